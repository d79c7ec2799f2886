/*
 * Checks what a second launch prints when it hands over to a companion that is already running,
 * and how it leaves the shared "Show" setting that the running one polls.
 */
#include "app/ui/hand_over.h"

#include <gtest/gtest.h>

#include "support/fake_settings.h"
#include "support/qt_printers.h"

namespace vela {
namespace {

TEST(HandOverToRunningInstance, AsksForTheWindowAndSaysWhichOptionsAreNotApplied) {
  const QString front = "vela-companion: the companion is already running; its window is brought to the front.\n";
  const QString notApplied = "vela-companion: not applied, as the running companion keeps its own options: ";
  struct Case {
    QStringList options;
    bool hidden;
    QString told;
    std::string show;  // the "Show" setting afterwards
  };
  // Each case gives the options after the program path, whether --hidden was given, the expected
  // message and the "Show" value afterwards. An option holding a space, such as the data folder,
  // comes back in single quotes. A hidden start leaves "Show" unset, so the default "" is read.
  const Case cases[] = {
      {{}, false, front, "True"},
      {{"--online", "--data-dir", "/home/me/My Chips", "--serial-port", "5=/dev/ttyUSB0"},
       false,
       front + notApplied + "--online --data-dir '/home/me/My Chips' --serial-port 5=/dev/ttyUSB0\n",
       "True"},
      // As at login: the running companion is left hidden or shown, as it is.
      {{"--hidden"}, true, "vela-companion: the companion is already running; it is left as it is (--hidden).\n", ""},
      {{"--hidden", "--online"},
       true,
       "vela-companion: the companion is already running; it is left as it is (--hidden).\n" + notApplied +
           "--online\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString());
    test::FakeSettings settings;
    EXPECT_EQ(HandOverToRunningInstance(settings, QStringList{"/usr/bin/vela-companion"} + c.options, c.hidden),
              c.told);
    EXPECT_EQ(settings.get("Show", ""), c.show);
  }
}

}  // namespace
}  // namespace vela
