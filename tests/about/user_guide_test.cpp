/*
 * Checks that opening the user guide passes the guide's path to the launcher, and that a notice
 * naming the file appears only once the launcher reports it could not open the document. Each case
 * sets whether the fake launcher's document opens and calls OpenUserGuide. It then fires the
 * launcher's unopened report and counts the dialogs shown.
 */
#include "about/user_guide.h"

#include <gtest/gtest.h>

#include "support/fake_dialogs.h"
#include "support/fake_launcher.h"

namespace vela {
namespace {

TEST(UserGuide, OpensTheGuideAndTellsWhereItIsWhenNothingCouldOpenIt) {
  const std::string guide = "/usr/share/vela-companion/UserGuide.pdf";
  const struct {
    const char* name;
    std::string guidePath;
    bool documentOpens;
    std::vector<std::string> documents;
    bool told;
  } cases[] = {
      {"a viewer opens it", guide, true, {guide}, false},
      {"no application could open it", guide, false, {guide}, true},
      {"a program without its guide does nothing", "", true, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeLauncher launcher;
    launcher.documentOpens = c.documentOpens;
    test::FakeDialogs dialogs;
    OpenUserGuide(c.guidePath, launcher, dialogs);
    EXPECT_EQ(launcher.documents, c.documents);
    EXPECT_TRUE(dialogs.shown.empty()) << "nothing is said before the opener has ended";
    // Nothing may be shown before this report. An empty guide path sends no document to the
    // launcher and stays silent even after it.
    launcher.tellUnopened();
    ASSERT_EQ(dialogs.shown.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(dialogs.shown[0].text,
                "No application could open the user guide. It is the file\n\n"
                "/usr/share/vela-companion/UserGuide.pdf\n\n"
                "Open it with a PDF viewer, or install one (and xdg-utils) to open it from the Help menu.");
      EXPECT_EQ(dialogs.shown[0].title, "");
      EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Information);
      EXPECT_EQ(dialogs.shown[0].buttons, BoxButtons::Ok);
    }
  }
}

}  // namespace
}  // namespace vela
