/*
 * Decides, before Qt starts, whether a window could be shown. It reads QT_QPA_PLATFORM, DISPLAY,
 * WAYLAND_DISPLAY and XDG_RUNTIME_DIR and uses probes that try each display server.
 * MissingGraphicalSession takes the environment and the probes as arguments. GraphicalSessionCheck
 * fills both from the real process, prints the reason when there is one and records whether the
 * check passed.
 */
#include "app/ui/graphical_session.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "state/app_identity.h"

namespace vela {
namespace {

// The platforms QT_QPA_PLATFORM lists, each without its options
// ("xcb:option=1;wayland" gives xcb and wayland).
std::vector<std::string> ListedPlatforms(const std::string& list) {
  std::vector<std::string> platforms;
  std::istringstream in(list);
  // Empty entries, as in "xcb;;wayland" or after a trailing ";", are skipped.
  for (std::string entry; std::getline(in, entry, ';');) {
    if (!entry.empty()) platforms.push_back(entry.substr(0, entry.find(':')));
  }
  return platforms;
}

// This is a prefix match, so "wayland-egl" also counts as Wayland.
bool IsWayland(const std::string& platform) { return platform.rfind("wayland", 0) == 0; }

std::string WaylandSocketPath(const DisplayEnvironment& environment) {
  // Called only with a non-empty name. An absolute path is used as it is; otherwise the name is
  // joined to the runtime folder, so "wayland-0" with "/run/user/1000" gives
  // "/run/user/1000/wayland-0".
  if (environment.waylandDisplay.front() == '/') return environment.waylandDisplay;
  return environment.runtimeDir + "/" + environment.waylandDisplay;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

}  // namespace

std::optional<std::string> MissingGraphicalSession(const DisplayEnvironment& environment, const DisplayProbes& probes) {
  bool x11 = true;
  bool wayland = true;
  // An unset or all-empty list leaves both kinds possible, since Qt may choose either.
  if (const auto listed = ListedPlatforms(environment.qtPlatform); !listed.empty()) {
    x11 = wayland = false;
    for (const std::string& platform : listed) {
      if (platform == "xcb") {
        x11 = true;
      } else if (IsWayland(platform)) {
        wayland = true;
      } else {
        return std::nullopt;  // a platform with a display of its own kind, or none
      }
    }
  }
  std::vector<std::string> found;
  // X is tried first. The first display that answers ends the check with no problem, and each one
  // that fails adds a reason.
  if (x11) {
    if (environment.x11Display.empty()) {
      found.push_back("DISPLAY is not set");
    } else if (probes.xDisplayOpens(environment.x11Display)) {
      return std::nullopt;
    } else {
      found.push_back("the X display " + environment.x11Display + " cannot be opened");
    }
  }
  if (wayland) {
    if (environment.waylandDisplay.empty()) {
      found.push_back("WAYLAND_DISPLAY is not set");
    } else if (probes.waylandSocketAnswers(WaylandSocketPath(environment))) {
      return std::nullopt;
    } else {
      found.push_back("the Wayland display " + environment.waylandDisplay + " does not answer");
    }
  }
  std::string reasons;
  // Reasons are joined with ", ", for example "DISPLAY is not set, WAYLAND_DISPLAY is not set".
  for (const std::string& reason : found) reasons += (reasons.empty() ? "" : ", ") + reason;
  return "cannot show its window: there is no graphical session (" + reasons + "). Start it from a desktop session.";
}

GraphicalSessionCheck::GraphicalSessionCheck() {
  const DisplayEnvironment environment{Variable("QT_QPA_PLATFORM"), Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"),
                                       Variable("XDG_RUNTIME_DIR")};
  // The X probe keeps its connection in x11_, so it stays open after the probe returns; emplace
  // replaces any earlier connection.
  const DisplayProbes probes{[this](const std::string& display) { return x11_.emplace(display).opened(); },
                             WaylandSocketAnswers};
  const auto missing = MissingGraphicalSession(environment, probes);
  // Only a failing check prints anything.
  if (missing) std::fprintf(stderr, "%s: %s\n", kProgramName, missing->c_str());
  passed_ = !missing;
}

}  // namespace vela
