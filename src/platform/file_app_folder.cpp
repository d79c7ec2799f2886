#include "platform/file_app_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/durable_append.h"

namespace vela {

std::error_code MakeWritableFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return error;
  // Permissions alone do not tell: root ignores them, and the folder may be
  // on a read-only file system. A file made and removed again does.
  std::string probe = (folder / ".vela-write-check-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return {errno, std::system_category()};
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

FileAppFolder::FileAppFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
}

std::optional<Bytes> FileAppFolder::read(const std::string& name) {
  return readStart(name, std::numeric_limits<std::size_t>::max());
}

std::optional<Bytes> FileAppFolder::readStart(const std::string& name, std::size_t maxBytes) {
  if (!exists(name)) return std::nullopt;  // missing, or a folder in its place
  try {
    std::ifstream in(folder_ / name, std::ios::binary);
    if (!in) return std::nullopt;
    // As much as wanted with one read where the file's size is known (a
    // cache file is 2.5 MB), then whatever it has grown by meanwhile.
    std::error_code unknownSize;
    const auto size = std::filesystem::file_size(folder_ / name, unknownSize);
    Bytes content(unknownSize ? 0 : std::min<std::size_t>(size, maxBytes), '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    char block[4096];
    while (content.size() < maxBytes && in &&
           (in.read(block, static_cast<std::streamsize>(std::min(sizeof block, maxBytes - content.size()))) ||
            in.gcount() > 0))
      content.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return content;
  } catch (const std::exception&) {
    return std::nullopt;  // the stream library throws on some read errors
  }
}

bool FileAppFolder::write(const std::string& name, const Bytes& content) {
  return WriteFileAtomically(folder_ / name, content);
}

bool FileAppFolder::append(const std::string& name, const Bytes& content) {
  return AppendFileDurably(folder_ / name, content);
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

std::vector<std::string> FileAppFolder::names() {
  std::vector<std::string> found;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder_, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code notAFile;
    if (entry->is_regular_file(notAFile)) found.push_back(entry->path().filename().string());
  }
  return found;
}

std::string FileAppFolder::fullPath(const std::string& name) { return (folder_ / name).string(); }

}  // namespace vela
