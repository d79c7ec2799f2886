#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/x11/display_servers.h"

namespace vela {

// The exit status of a start where no window can be shown.
inline constexpr int kNoGraphicalSessionStatus = 1;

// What the environment says of the display the windows would go to.
struct DisplayEnvironment {
  std::string qtPlatform;      // QT_QPA_PLATFORM: "" for Qt's choice, or a list such as "wayland;xcb"
  std::string x11Display;      // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY: a socket's name in runtimeDir, or its path
  std::string runtimeDir;      // XDG_RUNTIME_DIR
};

// How the display servers are reached.
struct DisplayProbes {
  std::function<bool(const std::string& display)> xDisplayOpens;
  std::function<bool(const std::string& socketPath)> waylandSocketAnswers;
};

// Why no window can be shown, in the user's words; nothing when the X or
// Wayland display that Qt would use can be reached, or when QT_QPA_PLATFORM
// names a platform that needs neither (offscreen, for example).
std::optional<std::string> MissingGraphicalSession(const DisplayEnvironment& environment, const DisplayProbes& probes);

// The program's check, made before any window is: where there is no
// graphical session it says so on standard error ("vela-companion: ...").
// The X display it reached stays open while the check lives: a display
// server resets itself when its last client leaves, and Qt connects after
// the check.
class GraphicalSessionCheck {
 public:
  GraphicalSessionCheck();
  bool passed() const { return passed_; }

 private:
  std::optional<XDisplayConnection> x11_;
  bool passed_ = false;
};

}  // namespace vela
