/*
 * Drives the menu and key commands through fake dialogs with queued answers and inputs, checking
 * each box shown in order and the shared flags each command sets.
 */
#include "app/main_commands.h"

#include <gtest/gtest.h>

#include "support/fake_dialogs.h"

namespace vela {
namespace {

TEST(ResetScannerCommand, OnlyOkMarksTheScannerForReset) {
  // Cancel must leave ResetPending false and show only the warning. Ok sets it and adds a second
  // box with the unplug instructions.
  for (BoxAnswer answer : {BoxAnswer::Cancel, BoxAnswer::Ok}) {
    test::FakeDialogs dialogs;
    SharedFlags flags;
    dialogs.answers = {answer};
    ResetScannerCommand(dialogs, flags);
    EXPECT_EQ(flags.ResetPending, answer == BoxAnswer::Ok);
    ASSERT_GE(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Are you Sure you want to reset the scanner?");
    EXPECT_EQ(dialogs.shown[0].title, "Loss of information");
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(dialogs.shown[0].buttons, BoxButtons::OkCancel);
    if (answer == BoxAnswer::Ok) {
      ASSERT_EQ(dialogs.shown.size(), 2u);
      EXPECT_EQ(dialogs.shown[1].text,
                "Please unplug any attached scanners and then click OK and wait for 5 seconds before plugging the "
                "scanner back in.");
      EXPECT_EQ(dialogs.shown[1].buttons, BoxButtons::Ok);
    } else {
      EXPECT_EQ(dialogs.shown.size(), 1u);
    }
  }
}

TEST(ToggleKeyboardWedge, SecondClickUnchecksAndAsksToUnplug) {
  test::FakeDialogs dialogs;
  // The function takes the current check state and returns the new one; only unchecking shows a
  // box.
  const bool first = ToggleKeyboardWedge(false, dialogs);
  EXPECT_TRUE(first);
  EXPECT_TRUE(dialogs.shown.empty());
  const bool second = ToggleKeyboardWedge(first, dialogs);
  EXPECT_FALSE(second);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Unplug the scanner and wait for it to switch off before plugging back into the computer");
  EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Information);
}

TEST(TestModeKeyPress, TheAccessCodeTogglesTestMode) {
  struct Case {
    std::optional<std::string> entry;
    bool toggles;
  };
  // The expected results show that the entry is read as a number that ignores spaces and stops at
  // the first non-digit, so "483916abc" matches while "4839160" is a different number. An empty
  // entry, a cancelled box (nullopt) or letters alone never toggle, yet both boxes are still
  // shown.
  const Case cases[] = {{"483916", true},   {"48 39 16", true},    {"483916abc", true},
                        {" 483916 ", true}, {"4839160", false},    {"483917", false},
                        {"", false},        {std::nullopt, false}, {"abc", false}};
  for (const Case& c : cases) {
    test::FakeDialogs dialogs;
    SharedFlags flags;
    dialogs.inputs = {c.entry};
    // Key code 10 opens the prompt; the next test shows that 13, 9, 97 and 0 show nothing.
    TestModeKeyPress(10, dialogs, flags);
    EXPECT_EQ(flags.TestMode, c.toggles) << c.entry.value_or("(cancel)");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "This will put the software in test mode until the program is restarted");
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::None);
    EXPECT_EQ(dialogs.shown[1].text, "Please enter code from Chip Sentinel");
    EXPECT_EQ(dialogs.shown[1].title, "Authorization code required");
  }
}

TEST(TestModeKeyPress, SecondCorrectEntrySwitchesBackOffAndOtherKeysDoNothing) {
  test::FakeDialogs dialogs;
  SharedFlags flags;
  // Two entries are queued, one per key press, so the second correct code switches test mode back
  // off.
  dialogs.inputs = {"483916", "483916"};
  TestModeKeyPress(10, dialogs, flags);
  EXPECT_TRUE(flags.TestMode);
  TestModeKeyPress(10, dialogs, flags);
  EXPECT_FALSE(flags.TestMode);
  dialogs.shown.clear();
  for (int code : {13, 9, 97, 0}) TestModeKeyPress(code, dialogs, flags);
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace vela
