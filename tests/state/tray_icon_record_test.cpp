/*
 * Checks the fixed-width tip text of a tray icon record and how tray message codes map to tray
 * actions.
 */
#include "state/tray_icon_record.h"

#include <gtest/gtest.h>

namespace vela {
namespace {

TEST(TrayIconRecord, TipIsTextNulAndSpacesToSixtyFour) {
  const TrayIconRecord record;
  // The default tip is 20 characters, a NUL and 43 spaces, which makes 64.
  EXPECT_EQ(record.tip, std::string("Vela Scanner offline") + '\0' + std::string(43, ' '));
  EXPECT_EQ(record.tip.size(), 64u);
  EXPECT_EQ(record.tipText(), "Vela Scanner offline");
  EXPECT_EQ(TrayIconRecord::TipField("Vela Scanner connected").substr(0, 23),
            std::string("Vela Scanner connected") + '\0');
  // An 80-character tip is cut to the same 64-character width.
  EXPECT_EQ(TrayIconRecord::TipField(std::string(80, 'x')).size(), 64u);
}

TEST(ActionForTrayMessage, LeftButtonRestoresRightButtonPopsUpTheMenu) {
  const std::pair<int, TrayAction> cases[] = {
      {514, TrayAction::Restore}, {515, TrayAction::Restore}, {517, TrayAction::PopUpMenu}, {512, TrayAction::None},
      {513, TrayAction::None},    {516, TrayAction::None},    {518, TrayAction::None}};
  for (const auto& [message, action] : cases) EXPECT_EQ(ActionForTrayMessage(message), action) << message;
}

}  // namespace
}  // namespace vela
