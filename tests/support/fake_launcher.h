#pragma once

#include <map>
#include <optional>
#include <string>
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
  void endProgramAtOnce() override { ++ends; }

  std::map<std::string, std::string> installed;  // name -> full path
  bool startSucceeds = true;
  std::vector<std::string> started;
  int ends = 0;
};

}  // namespace vela::test
