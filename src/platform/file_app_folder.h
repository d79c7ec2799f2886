#pragma once

#include <filesystem>
#include <system_error>

#include "platform/app_folder.h"

namespace vela {

// Makes `folder`, and the folders above it, when missing, and checks that a
// new file can be written in it: the system's reason when it cannot.
std::error_code MakeWritableFolder(const std::filesystem::path& folder);

// The application folder on the local file system.
class FileAppFolder : public AppFolder {
 public:
  explicit FileAppFolder(std::filesystem::path folder);

  std::optional<Bytes> read(const std::string& name) override;
  std::optional<Bytes> readStart(const std::string& name, std::size_t maxBytes) override;
  bool write(const std::string& name, const Bytes& content) override;
  bool append(const std::string& name, const Bytes& content) override;
  bool exists(const std::string& name) override;
  bool remove(const std::string& name) override;
  std::vector<std::string> names() override;
  std::string fullPath(const std::string& name) override;

 private:
  std::filesystem::path folder_;
};

}  // namespace vela
