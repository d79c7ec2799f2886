#pragma once

#include <functional>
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
  // Opens the document at `path` with the application the desktop has for
  // its type, without waiting for it. When no application could open it,
  // `couldNotOpen` runs later, on the calling thread, from its event loop.
  virtual void openDocument(const std::string& path, std::function<void()> couldNotOpen) = 0;
  // Ends this program at once: no window closes and no closing step runs.
  virtual void endProgramAtOnce() = 0;
};

}  // namespace vela
