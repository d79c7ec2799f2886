#include "platform/file_app_folder.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/atomic_file.h"

namespace vela {

FileAppFolder::FileAppFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
}

std::optional<Bytes> FileAppFolder::read(const std::string& name) {
  if (!exists(name)) return std::nullopt;  // missing, or a folder in its place
  try {
    std::ifstream in(folder_ / name, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return content;
  } catch (const std::exception&) {
    return std::nullopt;  // the stream library throws on some read errors
  }
}

bool FileAppFolder::write(const std::string& name, const Bytes& content) {
  return WriteFileAtomically(folder_ / name, content);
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
