#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/file_dialogs.h"

namespace vela::test {

// Answers file dialogs from a script and remembers what the last one showed.
class FakeFileDialogs : public FileDialogs {
 public:
  std::optional<std::string> saveFileName(const std::string& title, const FileFilter& filter,
                                          const std::string& proposedName) override {
    lastTitle = title;
    lastFilter = filter;
    lastProposedName = proposedName;
    return Next();
  }
  // Only lastFilter changes here, so lastTitle and lastProposedName still hold what the last save
  // dialog was given.
  std::optional<std::string> openFileName(const FileFilter& filter) override {
    lastFilter = filter;
    return Next();
  }

  std::deque<std::optional<std::string>> names;
  std::string lastTitle;
  FileFilter lastFilter;
  std::string lastProposedName;

 private:
  std::optional<std::string> Next() {
    if (names.empty()) return std::nullopt;
    auto name = names.front();
    names.pop_front();
    return name;
  }
};

}  // namespace vela::test
