#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace vela::test {

// While it lives, no file may be created in a folder, though its files may
// be written: read-only for an ordinary user; immutable for root, whom
// permissions do not stop.
class NoNewFilesIn {
 public:
  explicit NoNewFilesIn(const std::filesystem::path& folder) : folder_(folder) {
    if (::geteuid() == 0) {
      SetImmutable(true);
    } else {
      std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
  }
  ~NoNewFilesIn() {
    if (::geteuid() == 0) {
      SetImmutable(false);
    } else {
      std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    }
  }
  NoNewFilesIn(const NoNewFilesIn&) = delete;
  NoNewFilesIn& operator=(const NoNewFilesIn&) = delete;

  // Why such a folder refuses a new file, as the system says it.
  static std::errc Refusal() {
    return ::geteuid() == 0 ? std::errc::operation_not_permitted : std::errc::permission_denied;
  }

 private:
  void SetImmutable(bool on) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    const bool set =
        fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
        ::ioctl(fd, FS_IOC_SETFLAGS, &(flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL)) == 0;
    if (fd >= 0) ::close(fd);
    EXPECT_TRUE(set) << "this file system lets root make no folder immutable";
  }

  std::filesystem::path folder_;
};

}  // namespace vela::test
