#include "wedge/keyboard_wedge_output.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/fake_dialogs.h"
#include "support/recording_keystrokes.h"
#include "support/recording_status.h"
#include "support/simulated_scanner.h"

namespace vela {
namespace {

using test::KeyEvent;

constexpr const char* kChipA = "982000123456789";
constexpr const char* kChipB = "982000000000042";

std::string Cat(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += p;
  return out;
}

// A scanner left in keyboard mode by its read session, and the keyboard-wedge
// output reading it on MSComm3.
struct WedgeMachine {
  WedgeMachine() : sessionPort(scanner.ports), output(*state, scanner.port, status, keys, dialogs) {}

  // The end of a read session with "Keyboard Wedge On" checked: "RO" 1 and
  // "LP" on the session port, then keyboard mode on the same port.
  bool EnterKeyboardMode() {
    sessionPort.setPortNumber(test::SimulatedScanner::kPort);
    if (!sessionPort.open()) return false;
    sessionPort.write("RO" + MakeBytes({1}) + "\r");
    sessionPort.write("LP\r");
    sessionPort.readAll();
    sessionPort.close();
    state->session.WedgeMode = true;
    return output.Start(test::SimulatedScanner::kPort) && scanner.device.inKeyboardMode();
  }

  // One WedgeTimer tick, half a second after the previous one; the key events it sent.
  std::vector<KeyEvent> Tick() {
    keys.events.clear();
    scanner.clock.advance(0.5);
    output.Tick();
    return keys.events;
  }

  test::SimulatedScanner scanner;
  sim::SimulatedSerialPort sessionPort;
  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  test::RecordingStatus status;
  test::RecordingKeystrokes keys;
  test::FakeDialogs dialogs;
  KeyboardWedgeOutput output;
};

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
    TypeCharacter(keys, c.character);
    EXPECT_EQ(keys.events, c.events) << int(c.character);
  }
}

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
    WedgeMachine machine;
    ASSERT_TRUE(machine.EnterKeyboardMode());
    machine.state->flags.WedgeEndCode = c.endCode;
    machine.scanner.line.options.chunkSize = c.bytesPerTick;
    for (const Scan& s : c.scans) ASSERT_TRUE(machine.scanner.device.typeChip(s.chip, s.nulBefore, s.nulAfter));

    for (std::size_t tick = 0; tick < c.keysPerTick.size(); ++tick) {
      EXPECT_EQ(machine.Tick(), machine.keys.Typed(c.keysPerTick[tick])) << "tick " << tick;
    }
    EXPECT_EQ(machine.status.captions, c.statusShown);
    EXPECT_EQ(machine.output.buffer().text(), "");
    EXPECT_EQ(machine.scanner.port.bytesWaiting(), 0u);
  }
}

TEST(KeyboardWedgeOutput, NothingIsTypedWhileWedgeModeIsOffAndTheDataWaitsInThePort) {
  WedgeMachine machine;
  ASSERT_TRUE(machine.EnterKeyboardMode());
  machine.state->session.WedgeMode = false;
  ASSERT_TRUE(machine.scanner.device.typeChip(kChipA));

  EXPECT_TRUE(machine.Tick().empty());
  EXPECT_TRUE(machine.status.captions.empty());
  EXPECT_EQ(machine.scanner.port.bytesWaiting(), 16u);

  machine.state->session.WedgeMode = true;
  EXPECT_EQ(machine.Tick(), machine.keys.Typed(std::string(kChipA) + "\r"));
}

TEST(KeyboardWedgeOutput, StartOpensTheKeyboardPortAndStopClosesIt) {
  WedgeMachine machine;
  ASSERT_TRUE(machine.EnterKeyboardMode());
  EXPECT_TRUE(machine.scanner.port.isOpen());
  EXPECT_EQ(machine.scanner.port.portNumber(), test::SimulatedScanner::kPort);
  EXPECT_TRUE(machine.dialogs.shown.empty());

  ASSERT_TRUE(machine.scanner.device.typeChip(kChipA));
  machine.output.Stop();
  EXPECT_FALSE(machine.scanner.port.isOpen());
  EXPECT_TRUE(machine.Tick().empty());
  EXPECT_TRUE(machine.state->session.WedgeMode);  // kept until the next session decides

  machine.scanner.ports.unplug(test::SimulatedScanner::kPort);
  EXPECT_FALSE(machine.output.Start(test::SimulatedScanner::kPort));
}

TEST(KeyboardWedgeOutput, ADesktopThatCannotTypeIsToldOnceARun) {
  WedgeMachine machine;
  machine.keys.canType = false;
  ASSERT_TRUE(machine.EnterKeyboardMode());
  ASSERT_EQ(machine.dialogs.shown.size(), 1u);
  EXPECT_NE(machine.dialogs.shown[0].text.find("cannot type"), std::string::npos);
  EXPECT_EQ(machine.dialogs.shown[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(machine.dialogs.shown[0].buttons, BoxButtons::Ok);
  EXPECT_TRUE(machine.scanner.port.isOpen());

  machine.output.Stop();
  EXPECT_TRUE(machine.output.Start(test::SimulatedScanner::kPort));
  EXPECT_EQ(machine.dialogs.shown.size(), 1u);
}

}  // namespace
}  // namespace vela
