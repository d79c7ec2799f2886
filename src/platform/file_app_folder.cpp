#include "platform/file_app_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vela {
namespace {

// Writes a file and forces it to disk before it takes the place of the old one.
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

FileAppFolder::FileAppFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
}

std::optional<Bytes> FileAppFolder::read(const std::string& name) {
  std::ifstream in(folder_ / name, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return content;
}

bool FileAppFolder::write(const std::string& name, const Bytes& content) {
  const std::filesystem::path target = folder_ / name;
  const std::filesystem::path temporary = folder_ / ("." + name + ".new");
  if (!WriteDurably(temporary, content)) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

bool FileAppFolder::exists(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(folder_ / name, ignored);
}

bool FileAppFolder::remove(const std::string& name) {
  std::error_code error;
  std::filesystem::remove(folder_ / name, error);
  return !error;
}

std::string FileAppFolder::fullPath(const std::string& name) { return (folder_ / name).string(); }

}  // namespace vela
