#pragma once

#include <filesystem>
#include <system_error>
#include <utility>

#include "common/bytes.h"

// The plain POSIX file steps that the crash-safe writes of the data folder
// are made of.
namespace vela::posix {

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes it now; false when the last of the data could not be written.
  bool close();

 private:
  int fd_;
};

// The reason the last system call failed.
std::error_code LastError();

// Writes all of `content` at the descriptor's position, again where a write
// was interrupted or cut short; the first failure's reason.
std::error_code WriteAll(int fd, const Bytes& content);

// Forces the file's content to disk and closes it; the first failure's reason.
std::error_code SyncAndClose(Descriptor& fd);

// Forces the folder's entries (names made, renamed or removed in it) to disk.
bool SyncFolder(const std::filesystem::path& folder);

}  // namespace vela::posix
