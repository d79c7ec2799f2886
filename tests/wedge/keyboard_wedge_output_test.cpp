/*
 * Tests how the keyboard-wedge output turns the bytes a scanner sends into keystrokes.
 * RecordedWedge pairs a keystroke recorder with a test WedgeMachine, and each Tick returns only
 * the key events typed during that one machine tick. Tests put the machine into keyboard mode, set
 * the end key, limit how many bytes the port holds per tick through chunkSize, and make the
 * simulated device scan chip numbers. They then compare the typed keys, the status captions, the
 * output buffer and the bytes still waiting in the port. Other tests cover wedge mode switched
 * off, unplugging and replugging, desktops whose keys cannot reach every program, and a port that
 * cannot be reopened.
 */
#include "wedge/keyboard_wedge_output.h"

#include <gtest/gtest.h>

#include "support/recording_keystrokes.h"
#include "support/wedge_machine.h"

namespace vela {
namespace {

using test::KeyEvent;

// Both are 15 digits, so one scan leaves 16 bytes in the port, the 16th ending the number; the
// chunk sizes and the 16u check below are counted from this.
constexpr const char* kChipA = "982000123456789";
constexpr const char* kChipB = "982000000000042";

// Joins the parts in order, to build the expected text of several scans typed on one tick.
std::string Cat(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += p;
  return out;
}

// A scanner in keyboard mode whose output is typed into a recorder.
struct RecordedWedge {
  // keys is declared before machine, so it is constructed before machine is handed it; swapping
  // the two fields would pass machine an unbuilt recorder.
  RecordedWedge() : machine(keys) {}

  // One tick's key events.
  std::vector<KeyEvent> Tick() {
    // Cleared first so the returned copy holds only the events of this tick, not those of earlier
    // ticks.
    keys.events.clear();
    machine.Tick();
    return keys.events;
  }

  test::RecordingKeystrokes keys;
  test::WedgeMachine machine;
};

// Each character gives a press and then a release; the second field of the release is the press
// code with 0x80 added (0x0A to 0x8A, 0x1C to 0x9C), even when the code is 0.
TEST(KeyboardWedgeOutput, EachCharacterPressesAndReleasesTheKeyOfItsCode) {
  struct Case {
    std::uint8_t character;
    std::vector<KeyEvent> events;
  };
  const Case cases[] = {
      {'9', {{57, 0x0A, 0}, {57, 0x8A, 2}}},
      {13, {{13, 0x1C, 0}, {13, 0x9C, 2}}},
      {'A', {{65, 0x1E, 0}, {65, 0x9E, 2}}},
      {'Z', {{90, 0x00, 0}, {90, 0x80, 2}}},  // no scan code known for it
  };
  for (const Case& c : cases) {
    test::RecordingKeystrokes keys;
    // A fresh recorder per case keeps events from earlier cases out of the comparison.
    TypeCharacter(keys, c.character);
    EXPECT_EQ(keys.events, c.events) << int(c.character);
  }
}

// Worked case "a number and the start of the next": chunk 16 + 5 lets tick 0 hold the first scan
// and 5 digits of the second, so only a + CR is typed and the 5 digits are kept until tick 1
// brings the rest of b.
TEST(KeyboardWedgeOutput, TypesEachWholeNumberFollowedByTheEndKeyAndKeepsAnUnfinishedOne) {
  struct Scan {
    std::string chip;
    bool nulBefore = false;
    bool nulAfter = false;
  };
  struct Case {
    const char* what;
    std::int16_t endCode;
    std::vector<Scan> scans;
    std::size_t bytesPerTick;              // most bytes the port holds at a tick; 0 = all sent
    std::vector<std::string> keysPerTick;  // virtual keys typed on each tick
    std::vector<std::string> statusShown;  // the status line after each tick that typed
  };
  const std::string a = kChipA, b = kChipB;
  // The status line always shows the number followed by CR, even when the end key typed is Tab;
  // with NULs, 18 + 4 puts one whole NUL-wrapped scan and 4 bytes of the next in the first tick.
  const Case cases[] = {
      {"a number and its CR in one tick", 13, {{a}}, 0, {a + "\r"}, {a + "\r"}},
      {"the CR arrives on the next tick", 13, {{a}}, 15, {"", a + "\r"}, {a + "\r"}},
      {"NULs before and after are dropped", 13, {{a, true, true}}, 0, {a + "\r"}, {a + "\r"}},
      {"end key Tab", 9, {{a}}, 0, {a + "\t"}, {a + "\r"}},
      {"two numbers in one tick", 13, {{a}, {b}}, 0, {Cat({a, "\r", b, "\r"})}, {Cat({a, "\r", b, "\r"})}},
      {"two numbers in one tick, end key Tab", 9, {{a}, {b}}, 0, {Cat({a, "\t", b, "\t"})}, {Cat({a, "\r", b, "\r"})}},
      {"a number and the start of the next", 13, {{a}, {b}}, 16 + 5, {a + "\r", b + "\r"}, {a + "\r", b + "\r"}},
      {"fast scanning with NULs, end key Tab",
       9,
       {{a, true, true}, {b, true, true}},
       18 + 4,
       {a + "\t", b + "\t"},
       {a + "\r", b + "\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordedWedge wedge;
    ASSERT_TRUE(wedge.machine.EnterKeyboardMode());
    // Set after entering keyboard mode; 13 is CR and 9 is Tab.
    wedge.machine.state->flags.WedgeEndCode = c.endCode;
    wedge.machine.scanner.line.options.chunkSize = c.bytesPerTick;
    for (const Scan& s : c.scans) ASSERT_TRUE(wedge.machine.scanner.device.typeChip(s.chip, s.nulBefore, s.nulAfter));

    for (std::size_t tick = 0; tick < c.keysPerTick.size(); ++tick) {
      // An empty string in keysPerTick expects no events at all on that tick.
      EXPECT_EQ(wedge.Tick(), wedge.keys.Typed(c.keysPerTick[tick])) << "tick " << tick;
    }
    // After the last tick nothing may be left unfinished: no text in the output buffer and no
    // bytes in the port.
    EXPECT_EQ(wedge.machine.status.captions, c.statusShown);
    EXPECT_EQ(wedge.machine.output.buffer().text(), "");
    EXPECT_EQ(wedge.machine.scanner.port.bytesWaiting(), 0u);
  }
}

TEST(KeyboardWedgeOutput, NothingIsTypedWhileWedgeModeIsOffAndTheDataWaitsInThePort) {
  RecordedWedge wedge;
  ASSERT_TRUE(wedge.machine.EnterKeyboardMode());
  // Cleared after keyboard mode is entered, so the port is open but the ticks leave its bytes
  // unread.
  wedge.machine.state->session.WedgeMode = false;
  ASSERT_TRUE(wedge.machine.scanner.device.typeChip(kChipA));

  EXPECT_TRUE(wedge.Tick().empty());
  EXPECT_TRUE(wedge.machine.status.captions.empty());
  // All 16 bytes of the scan are still waiting; switching wedge mode back on types the held number
  // on the next tick.
  EXPECT_EQ(wedge.machine.scanner.port.bytesWaiting(), 16u);

  wedge.machine.state->session.WedgeMode = true;
  EXPECT_EQ(wedge.Tick(), wedge.keys.Typed(std::string(kChipA) + "\r"));
}

TEST(KeyboardWedgeOutput, StartOpensTheKeyboardPortStopClosesItAndAnUnfinishedNumberDoesNotOutliveItsScanner) {
  RecordedWedge wedge;
  ASSERT_TRUE(wedge.machine.EnterKeyboardMode());
  EXPECT_TRUE(wedge.machine.scanner.port.isOpen());
  EXPECT_EQ(wedge.machine.scanner.port.portNumber(), test::SimulatedScanner::kPort);
  EXPECT_TRUE(wedge.machine.dialogs.shown.empty());

  // Unplugged halfway through a number: the poll stops the output.
  wedge.machine.scanner.line.options.chunkSize = 6;
  ASSERT_TRUE(wedge.machine.scanner.device.typeChip(kChipA));
  // With a chunk of 6 only part of the number has arrived, so nothing is typed yet.
  EXPECT_TRUE(wedge.Tick().empty());
  wedge.machine.scanner.ports.unplug(test::SimulatedScanner::kPort);
  // Start fails on the unplugged port; Stop then closes it, and the later tick types nothing.
  EXPECT_FALSE(wedge.machine.output.Start(test::SimulatedScanner::kPort));
  wedge.machine.output.Stop();
  EXPECT_FALSE(wedge.machine.scanner.port.isOpen());
  EXPECT_TRUE(wedge.Tick().empty());
  EXPECT_TRUE(wedge.machine.state->session.WedgeMode);  // kept until the next session decides

  // Plugged in again: its first number is typed as it is.
  wedge.machine.scanner.device.replug();
  wedge.machine.scanner.ports.plug(test::SimulatedScanner::kPort, wedge.machine.scanner.device);
  // A chunk of 0 lets the whole of b arrive in one tick; the typed keys show that no digits of the
  // earlier half-read number are put in front of it.
  wedge.machine.scanner.line.options.chunkSize = 0;
  ASSERT_TRUE(wedge.machine.EnterKeyboardMode());
  ASSERT_TRUE(wedge.machine.scanner.device.typeChip(kChipB));
  EXPECT_EQ(wedge.Tick(), wedge.keys.Typed(std::string(kChipB) + "\r"));
}

TEST(KeyboardWedgeOutput, ADesktopWhoseKeysDoNotReachEveryProgramIsToldOnceARunWhenKeyboardModeStarts) {
  struct Case {
    KeystrokeReach reach;
    std::string told;  // a phrase of the one message; empty for none
  };
  const Case cases[] = {
      {KeystrokeReach::Everywhere, ""},
      {KeystrokeReach::Nowhere, "cannot type chip numbers on this desktop"},
      {KeystrokeReach::X11ProgramsOnly, "log out, choose an X11 session at the login screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    RecordedWedge wedge;
    wedge.keys.keysReach = c.reach;
    ASSERT_TRUE(wedge.machine.EnterKeyboardMode());
    EXPECT_TRUE(wedge.machine.scanner.port.isOpen());
    // A reference, so it also sees any box the restart at the end of the case might add.
    const auto& shown = wedge.machine.dialogs.shown;
    if (c.told.empty()) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(c.told), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(shown[0].buttons, BoxButtons::Ok);

    // Stopping and starting again in the same run must not show the message a second time.
    wedge.machine.output.Stop();
    EXPECT_TRUE(wedge.machine.output.Start(test::SimulatedScanner::kPort));
    EXPECT_EQ(shown.size(), 1u);
  }
}

TEST(KeyboardWedgeOutput, APortThatCannotBeOpenedAgainIsToldAndStartsNothing) {
  RecordedWedge wedge;
  // Start is called directly here, without entering keyboard mode first.
  wedge.machine.scanner.ports.setInUse(test::SimulatedScanner::kPort, true);  // taken by another program
  EXPECT_FALSE(wedge.machine.output.Start(test::SimulatedScanner::kPort));
  EXPECT_FALSE(wedge.machine.scanner.port.isOpen());
  ASSERT_EQ(wedge.machine.dialogs.shown.size(), 1u);
  EXPECT_EQ(wedge.machine.dialogs.shown[0].text,
            "The scanner is in keyboard mode, but its port could not be opened again, so the chip numbers it reads "
            "cannot be typed. Unplug the scanner, wait for it to switch off, and plug it back in.");
  EXPECT_EQ(wedge.machine.dialogs.shown[0].icon, BoxIcon::Exclamation);
}

}  // namespace
}  // namespace vela
