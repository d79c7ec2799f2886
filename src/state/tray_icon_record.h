#pragma once

#include <cstdint>
#include <string>

namespace vela {

enum class ScannerIcon { Off, On };

// The notification-area icon: which picture and the tip, kept as the
// platform's record does: the text, one NUL, then spaces to 64 characters.
struct TrayIconRecord {
  static constexpr std::size_t kTipSize = 64;
  static constexpr std::uint32_t kCallbackMessage = 512;  // mouse move

  ScannerIcon icon = ScannerIcon::Off;
  std::string tip = TipField("Vela Scanner offline");

  static std::string TipField(const std::string& text);
  // The tip as shown: the field up to its NUL.
  std::string tipText() const;
};

// What a mouse message from the tray icon asks for.
enum class TrayAction { None, Restore, PopUpMenu };
TrayAction ActionForTrayMessage(int message);

}  // namespace vela
