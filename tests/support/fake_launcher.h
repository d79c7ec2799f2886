#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/launcher.h"

namespace vela::test {

// A computer with the programs listed in `installed`; it records what it was
// asked to start and whether the program was ended.
class FakeLauncher : public Launcher {
 public:
  std::optional<std::string> findProgram(const std::string& name) override {
    const auto program = installed.find(name);
    if (program == installed.end()) return std::nullopt;
    return program->second;
  }
  bool startProgram(const std::string& path) override {
    started.push_back(path);
    return startSucceeds;
  }
  bool startDownloadedProgram(const std::string& path) override { return startProgram(path); }
  // A document that no application opens is told later: by tellUnopened().
  void openDocument(const std::string& path, std::function<void()> couldNotOpen) override {
    documents.push_back(path);
    if (!documentOpens) unopened.push_back(std::move(couldNotOpen));
  }
  void tellUnopened() {
    for (auto& tell : std::exchange(unopened, {})) tell();
  }
  void endProgramAtOnce() override { ++ends; }

  std::map<std::string, std::string> installed;  // name -> full path
  bool startSucceeds = true;
  std::vector<std::string> started;
  bool documentOpens = true;
  std::vector<std::string> documents;
  std::vector<std::function<void()>> unopened;
  int ends = 0;
};

}  // namespace vela::test
