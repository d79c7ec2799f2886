#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/x11/wayland_session.h"
#include "platform/x11/xtest_keystroke_injector.h"
#include "support/qt_printers.h"
#include "support/wedge_machine.h"

namespace vela {
namespace {

// Puts an environment variable aside for the life of the object.
class EnvironmentChange {
 public:
  EnvironmentChange(const char* name, const char* value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    if (value == nullptr) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  ~EnvironmentChange() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

TEST(XTestKeystrokeInjector, WithoutAnXDisplayTypingIsUnavailableAndKeysGoNowhere) {
  for (const char* display : {static_cast<const char*>(nullptr), ":4242"}) {
    EnvironmentChange change("DISPLAY", display);
    XTestKeystrokeInjector keys;
    EXPECT_EQ(keys.reach(), KeystrokeReach::Nowhere) << (display ? display : "(no DISPLAY)");
    EXPECT_EQ(keys.scanCode('1'), 0);
    keys.keyEvent('1', 0, kKeyDown);
    keys.keyEvent('1', 0x80, kKeyUp);
  }
}

TEST(WaylandSession, IsToldByEitherOfTheSessionsVariables) {
  struct Case {
    const char* waylandDisplay;
    const char* sessionType;
    bool wayland;
  };
  const Case cases[] = {
      {nullptr, nullptr, false},       {nullptr, "x11", false},    {"", "tty", false},
      {"wayland-0", nullptr, true},    {"wayland-0", "x11", true}, {nullptr, "wayland", true},
      {nullptr, "Wayland-ish", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.waylandDisplay ? c.waylandDisplay : "(unset)") + " " +
                 (c.sessionType ? c.sessionType : "(unset)"));
    EnvironmentChange display("WAYLAND_DISPLAY", c.waylandDisplay);
    EnvironmentChange type("XDG_SESSION_TYPE", c.sessionType);
    EXPECT_EQ(IsWaylandSession(), c.wayland);
  }
}

// Virtual keys that toggle a lock.
constexpr std::uint8_t kNoLock = 0;
constexpr std::uint8_t kCapsLock = 20;
constexpr std::uint8_t kNumLock = 144;

// Chip numbers typed through XTEST into a real X window. Runs under xvfb-run
// once per keyboard layout (see CMakeLists.txt); elsewhere it is skipped.
TEST(XTestTyping, ChipNumbersArriveAsTypedWithTheirEndKey) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb)";
  struct Case {
    const char* chip;
    std::int16_t endCode;
    std::uint8_t lockOn;  // a lock the user has switched on
    QString arrives;
  };
  const Case cases[] = {
      {"982000123456789", 13, kNoLock, "982000123456789\n"},
      {"982000123456789", 9, kNoLock, "982000123456789\t"},
      // Letter keys come out in the case that Caps Lock gives; digits stay digits.
      {"0A1B2C3D4E", 13, kNoLock, "0a1b2c3d4e\n"},
      {"0A1B2C3D4E", 13, kCapsLock, "0A1B2C3D4E\n"},
      {"982000123456789", 9, kCapsLock, "982000123456789\t"},
      // The keypad's 1 as end key: the layout gives it while Num Lock is on.
      {"982000123456789", 97, kNumLock, "9820001234567891"},
  };
  // The X server here is Xvfb's, whatever session the tests were started from.
  EnvironmentChange noWaylandDisplay("WAYLAND_DISPLAY", nullptr);
  EnvironmentChange noSessionType("XDG_SESSION_TYPE", nullptr);
  XTestKeystrokeInjector keys;
  ASSERT_EQ(keys.reach(), KeystrokeReach::Everywhere);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chip) + " end key " + std::to_string(c.endCode) + " lock " + std::to_string(c.lockOn));
    QPlainTextEdit receiver;  // Enter and Tab both arrive as text here
    receiver.setWindowTitle("Receiver");
    receiver.show();
    receiver.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&receiver));
    receiver.setFocus();

    test::WedgeMachine machine(keys);
    ASSERT_TRUE(machine.EnterKeyboardMode());
    machine.state->flags.WedgeEndCode = c.endCode;
    ASSERT_TRUE(machine.scanner.device.typeChip(c.chip, true, true));
    if (c.lockOn != kNoLock) TypeCharacter(keys, c.lockOn);
    machine.Tick();
    if (c.lockOn != kNoLock) TypeCharacter(keys, c.lockOn);

    // The keys travel through the X server to the window.
    const bool arrived = QTest::qWaitFor([&] { return receiver.toPlainText().size() >= c.arrives.size(); }, 5000);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(receiver.toPlainText(), c.arrives);
  }
}

}  // namespace
}  // namespace vela
