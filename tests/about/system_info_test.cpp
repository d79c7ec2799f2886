/*
 * Tests StartSysInfo with a fake launcher and fake boxes. The function looks for viewers in a
 * fixed order and starts the first one it finds. It shows an "unavailable" box when none is
 * installed or when the start fails.
 */
#include "about/system_info.h"

#include <gtest/gtest.h>

#include "support/fake_dialogs.h"
#include "support/fake_launcher.h"

namespace vela {
namespace {

// A std::map sorts its keys alphabetically, yet the case with two viewers expects the later key to
// be started. So the order comes from StartSysInfo's own list, not from the map.
TEST(SystemInfo, StartsTheFirstInstalledViewerOrSaysThereIsNone) {
  const struct {
    const char* name;
    std::map<std::string, std::string> installed;
    bool startSucceeds;
    std::vector<std::string> started;
    bool unavailable;
  } cases[] = {
      {"none installed", {}, true, {}, true},
      {"one installed", {{"kinfocenter", "/usr/bin/kinfocenter"}}, true, {"/usr/bin/kinfocenter"}, false},
      {"the first in order wins",
       {{"gnome-system-monitor", "/usr/bin/gnome-system-monitor"}, {"hardinfo", "/usr/bin/hardinfo"}},
       true,
       {"/usr/bin/hardinfo"},
       false},
      {"it does not start", {{"hardinfo2", "/opt/bin/hardinfo2"}}, false, {"/opt/bin/hardinfo2"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeLauncher launcher;
    launcher.installed = c.installed;
    // When startSucceeds is false, the start is still recorded and the box is shown as well. The
    // last case checks both.
    launcher.startSucceeds = c.startSucceeds;
    test::FakeDialogs dialogs;
    StartSysInfo(launcher, dialogs);
    EXPECT_EQ(launcher.started, c.started);
    ASSERT_EQ(dialogs.shown.size(), c.unavailable ? 1u : 0u);
    if (c.unavailable) {
      EXPECT_EQ(dialogs.shown[0].text, "System Information Is Unavailable At This Time");
      // The box has no title and no icon, and offers only OK.
      EXPECT_EQ(dialogs.shown[0].title, "");
      EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::None);
      EXPECT_EQ(dialogs.shown[0].buttons, BoxButtons::Ok);
    }
  }
}

}  // namespace
}  // namespace vela
