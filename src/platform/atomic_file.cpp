#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "platform/posix_file.h"

namespace vela {
namespace {

namespace fs = std::filesystem;
using posix::Descriptor;
using posix::LastError;
using posix::SyncAndClose;
using posix::SyncFolder;
using posix::WriteAll;

constexpr mode_t kNewFileMode = 0644;  // before the umask
constexpr int kMostLinksFollowed = 40;
constexpr int kNameAttempts = 100;

// The file that a path names once its symbolic links are followed, as an
// open() of the path would reach it; nothing for a loop of links.
std::optional<fs::path> FollowLinks(fs::path path) {
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

// A file beside `path` that no one else uses, created empty with `mode`
// (the umask applies to it, as to any new file).
Descriptor CreateBeside(const fs::path& path, mode_t mode, fs::path& created) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = ".";
    name += path.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(counter++);
    name += ".new";
    created = path;
    created.replace_filename(name);
    Descriptor fd(::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.valid() || errno != EEXIST) return fd;
  }
  return Descriptor(-1);
}

// How the crash-safe way went: the reason it failed, and whether it failed
// because no file may be created beside this one or replace it.
struct Replaced {
  std::error_code error;
  bool refusedBeside = false;
};

bool Refused(const std::error_code& error) {
  return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

// The crash-safe way: the new content goes to a file beside the old one, is
// forced to disk and renamed over it, so a failure part-way never leaves a
// truncated file where a good one was. The old file's mode is kept.
Replaced ReplaceFromBeside(const fs::path& path, const Bytes& content, const std::optional<mode_t>& keptMode) {
  fs::path temporary;
  Descriptor fd = CreateBeside(path, keptMode.value_or(kNewFileMode), temporary);
  if (!fd.valid()) {
    const std::error_code error = LastError();
    return {error, Refused(error)};
  }
  std::error_code error = WriteAll(fd.get(), content);
  // The umask took bits that the old file had.
  if (!error && keptMode && ::fchmod(fd.get(), *keptMode) != 0) error = LastError();
  const std::error_code closed = SyncAndClose(fd);
  if (!error) error = closed;
  if (error) {
    ::unlink(temporary.c_str());
    return {error};
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = LastError();
    ::unlink(temporary.c_str());
    return {error, Refused(error)};
  }
  // Best effort: the new content is whole under the name either way.
  SyncFolder(path.has_parent_path() ? path.parent_path() : fs::path("."));
  return {};
}

// Where no file can be made beside it, the file is written in place: the
// room for the new content is taken first, so that a full disk or a size
// limit fails before the old content is touched; the rest is cut off last.
std::error_code OverwriteInPlace(const fs::path& path, const Bytes& content) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (!fd.valid()) return LastError();
  if (!content.empty()) {
    if (const int failed = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(content.size())); failed != 0) {
      return {failed, std::system_category()};
    }
  }
  if (const std::error_code error = WriteAll(fd.get(), content)) return error;
  if (::ftruncate(fd.get(), static_cast<off_t>(content.size())) != 0) return LastError();
  return SyncAndClose(fd);
}

std::error_code WriteFile(const fs::path& path, const Bytes& content) {
  const std::optional<fs::path> file = FollowLinks(path);
  if (!file) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
  std::optional<mode_t> keptMode;
  struct stat old {};
  if (::stat(file->c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(old.st_mode)) return std::make_error_code(std::errc::operation_not_supported);
    keptMode = old.st_mode & 0777;  // its permissions; a set-user-ID bit is not carried to new content
  }
  const Replaced replaced = ReplaceFromBeside(*file, content, keptMode);
  // A folder the user may not create files in, or whose sticky bit keeps
  // the file of another user from being replaced, may still let this user
  // write the file itself.
  if (replaced.refusedBeside && keptMode) return OverwriteInPlace(*file, content);
  return replaced.error;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, const Bytes& content, std::error_code& error) {
  error = WriteFile(path, content);
  return !error;
}

bool WriteFileAtomically(const std::filesystem::path& path, const Bytes& content) {
  std::error_code ignored;
  return WriteFileAtomically(path, content, ignored);
}

}  // namespace vela
