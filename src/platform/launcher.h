#pragma once

#include <optional>
#include <string>

namespace vela {

// Starting other programs, and ending this one.
class Launcher {
 public:
  virtual ~Launcher() = default;

  // The full path of the installed program `name` found on the search path;
  // nothing when it is not installed.
  virtual std::optional<std::string> findProgram(const std::string& name) = 0;
  // Starts the program at `path` on its own, without waiting for it; false
  // when it could not be started.
  virtual bool startProgram(const std::string& path) = 0;
  // Starts a file this program has downloaded: it is made executable for its
  // owner first. False when it could not be started.
  virtual bool startDownloadedProgram(const std::string& path) = 0;
  // Ends this program at once: no window closes and no closing step runs.
  virtual void endProgramAtOnce() = 0;
};

}  // namespace vela
