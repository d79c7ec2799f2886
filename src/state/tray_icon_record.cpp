/*
 * Builds the tray tip's fixed-width field and maps tray mouse messages to the actions they ask
 * for.
 */
#include "state/tray_icon_record.h"

namespace vela {

std::string TrayIconRecord::TipField(const std::string& text) {
  // At most 63 characters are kept so the NUL fits: "abc" becomes abc, a NUL and 60 spaces.
  std::string field = text.substr(0, kTipSize - 1);
  field.push_back('\0');
  field.resize(kTipSize, ' ');
  return field;
}

std::string TrayIconRecord::tipText() const { return tip.substr(0, tip.find('\0')); }

TrayAction ActionForTrayMessage(int message) {
  switch (message) {
    case 514:  // left button released
    case 515:  // left button double-clicked
      return TrayAction::Restore;
    case 517:  // right button released
      return TrayAction::PopUpMenu;
    default:
      return TrayAction::None;
  }
}

}  // namespace vela
