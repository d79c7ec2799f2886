#pragma once

#include <optional>
#include <string>

namespace vela {

// A file type offered by a file dialog: its label and its pattern, such as
// "All Files (*.txt)" and "*.txt".
struct FileFilter {
  std::string label;
  std::string pattern;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path, exactly as the user gave it (no extension is added);
  // nothing when cancelled.
  virtual std::optional<std::string> saveFileName(const std::string& title, const FileFilter& filter,
                                                  const std::string& proposedName) = 0;
  virtual std::optional<std::string> openFileName(const FileFilter& filter) = 0;
};

}  // namespace vela
