#include "platform/durable_append.h"

#include <fcntl.h>

#include <system_error>

#include "platform/posix_file.h"

namespace vela {
namespace {

// Creates the folders that are missing on the way to `folder`, each one's
// name forced to disk in the folder that holds it.
bool MakeFolders(const std::filesystem::path& folder) {
  std::error_code error;
  if (folder.empty() || std::filesystem::is_directory(folder, error)) return true;
  if (!MakeFolders(folder.parent_path())) return false;
  if (!std::filesystem::create_directory(folder, error) && error) return false;
  return posix::SyncFolder(folder.parent_path().empty() ? "." : folder.parent_path());
}

}  // namespace

bool AppendFileDurably(const std::filesystem::path& path, const Bytes& content) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  if (!MakeFolders(folder)) return false;
  std::error_code error;
  const bool created = !std::filesystem::exists(path, error);
  posix::Descriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (!fd.valid() || posix::WriteAll(fd.get(), content) || posix::SyncAndClose(fd)) return false;
  return !created || posix::SyncFolder(folder);
}

}  // namespace vela
