/*
 * Implements the POSIX steps as small calls that report the first failure's reason instead of
 * throwing. WriteAll loops until every byte is out, SyncAndClose runs fsync and then close, and
 * SyncFolder opens a folder read-only to sync its entries the same way.
 */
#include "platform/posix_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vela::posix {

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

bool Descriptor::close() {
  // Setting fd_ to -1 first keeps the destructor from closing it again.
  const int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0;
}

std::error_code LastError() { return {errno, std::system_category()}; }

std::error_code WriteAll(int fd, const Bytes& content) {
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    // A write of zero bytes would loop forever, so it counts as an I/O error.
    if (n == 0) return std::make_error_code(std::errc::io_error);
    written += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code SyncAndClose(Descriptor& fd) {
  std::error_code error;
  if (::fsync(fd.get()) != 0) error = LastError();
  // The close still runs after a failed fsync, so the descriptor is never left open; the fsync
  // reason is kept.
  if (!fd.close() && !error) error = LastError();
  return error;
}

bool SyncFolder(const std::filesystem::path& folder) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.valid() && SyncAndClose(fd) == std::error_code();
}

}  // namespace vela::posix
