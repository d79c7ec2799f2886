#include "platform/durable_append.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace vela {
namespace {

bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

// Creates the folders that are missing on the way to `folder`, each one's
// name forced to disk in the folder that holds it.
bool MakeFolders(const std::filesystem::path& folder) {
  std::error_code error;
  if (folder.empty() || std::filesystem::is_directory(folder, error)) return true;
  if (!MakeFolders(folder.parent_path())) return false;
  if (!std::filesystem::create_directory(folder, error) && error) return false;
  return SyncFolder(folder.parent_path().empty() ? "." : folder.parent_path());
}

}  // namespace

bool AppendFileDurably(const std::filesystem::path& path, const Bytes& content) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  if (!MakeFolders(folder)) return false;
  std::error_code error;
  const bool created = !std::filesystem::exists(path, error);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  if (::close(fd) != 0 || !synced) return false;
  return !created || SyncFolder(folder);
}

}  // namespace vela
