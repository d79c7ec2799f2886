#pragma once

#include <QObject>
#include <functional>

#include "platform/launcher.h"

namespace vela {

// Programs started through QProcess, detached from this one, so they keep
// running after it ends. Documents are opened by the desktop's opener,
// xdg-open, whose end is awaited in the event loop.
class QtLauncher : public Launcher {
 public:
  // Ends the process at once, skipping every exit handler.
  static void EndProcessAtOnce();

  // `endProgram` is how the program ends at once; tests pass a recorder.
  explicit QtLauncher(std::function<void()> endProgram = EndProcessAtOnce) : endProgram_(std::move(endProgram)) {}

  std::optional<std::string> findProgram(const std::string& name) override;
  bool startProgram(const std::string& path) override;
  bool startDownloadedProgram(const std::string& path) override;
  void openDocument(const std::string& path, std::function<void()> couldNotOpen) override;
  void endProgramAtOnce() override { endProgram_(); }

 private:
  std::function<void()> endProgram_;
  // The watches of the openers still running; one that outlives this
  // program is left to run.
  QObject openers_;
};

}  // namespace vela
