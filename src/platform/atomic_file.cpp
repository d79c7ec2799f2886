#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace vela {
namespace {

bool WriteDurably(const std::filesystem::path& path, const Bytes& content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
  return ::close(fd) == 0 && synced;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, const Bytes& content) {
  std::string temporaryName = ".";
  temporaryName += path.filename().string();
  temporaryName += ".new";
  std::filesystem::path temporary = path;
  temporary.replace_filename(temporaryName);
  std::error_code error;
  if (!WriteDurably(temporary, content)) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
  }
  return !error;
}

}  // namespace vela
