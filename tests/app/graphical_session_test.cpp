/*
 * Tests MissingGraphicalSession, which gives nothing when a window can be shown, or else one
 * sentence naming each display that is missing or silent. The probes are injected, so no real X or
 * Wayland server is contacted: each lambda answers only for the names in the answering set. A bare
 * Wayland name is joined to the runtime folder before probing, while a name given as a path is
 * probed as it stands.
 */
#include "app/ui/graphical_session.h"

#include <gtest/gtest.h>

#include <set>

namespace vela {
namespace {

TEST(MissingGraphicalSession, NamesWhatIsMissingUnlessQtNeedsNoDisplay) {
  // The displays that answer on this imagined computer.
  const std::set<std::string> answering = {":0", "/run/user/1000/wayland-0"};
  // The first probe checks X display names and the second checks Wayland socket paths; both look
  // in the same set.
  const DisplayProbes probes{[&](const std::string& display) { return answering.count(display) > 0; },
                             [&](const std::string& socket) { return answering.count(socket) > 0; }};
  const std::string start = "cannot show its window: there is no graphical session (";
  const std::string end = "). Start it from a desktop session.";
  struct Case {
    DisplayEnvironment environment;
    std::optional<std::string> missing;
  };
  const Case cases[] = {
      {{"", ":0", "", "/run/user/1000"}, std::nullopt},
      {{"", "", "wayland-0", "/run/user/1000"}, std::nullopt},
      {{"", "", "/run/user/1000/wayland-0", ""}, std::nullopt},   // a socket named by its path
      {{"", ":5", "wayland-0", "/run/user/1000"}, std::nullopt},  // either will do
      {{"", "", "", "/run/user/1000"}, start + "DISPLAY is not set, WAYLAND_DISPLAY is not set" + end},
      {{"", ":5", "", "/run/user/1000"}, start + "the X display :5 cannot be opened, WAYLAND_DISPLAY is not set" + end},
      {{"", "", "wayland-1", "/run/user/1000"},
       start + "DISPLAY is not set, the Wayland display wayland-1 does not answer" + end},
      // QT_QPA_PLATFORM chooses: only the displays it lists count.
      {{"xcb", "", "wayland-0", "/run/user/1000"}, start + "DISPLAY is not set" + end},
      {{"wayland", ":0", "", "/run/user/1000"}, start + "WAYLAND_DISPLAY is not set" + end},
      {{"wayland-egl;xcb:nomitshm", ":0", "", "/run/user/1000"}, std::nullopt},
      // Platforms that need neither display, or have one of their own kind.
      {{"offscreen", "", "", ""}, std::nullopt},
      {{"vnc:size=800x600", "", "", ""}, std::nullopt},
      {{"eglfs", "", "", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("QT_QPA_PLATFORM=" + c.environment.qtPlatform + " DISPLAY=" + c.environment.x11Display +
                 " WAYLAND_DISPLAY=" + c.environment.waylandDisplay);
    // std::optional compares equal only when both sides are empty or both hold the same text.
    EXPECT_EQ(MissingGraphicalSession(c.environment, probes), c.missing);
  }
}

}  // namespace
}  // namespace vela
