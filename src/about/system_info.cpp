/*
 * Starts the first installed system-information viewer from a fixed list, and tells the user when
 * it cannot.
 */
#include "about/system_info.h"

#include <array>
#include <string>

namespace vela {

std::span<const std::string_view> SystemInfoViewers() {
  static constexpr std::array<std::string_view, 6> kViewers = {
      "hardinfo2", "hardinfo", "kinfocenter", "cpu-x", "lshw-gtk", "gnome-system-monitor",
  };
  return kViewers;
}

void StartSysInfo(Launcher& launcher, Dialogs& dialogs) {
  for (std::string_view viewer : SystemInfoViewers()) {
    const auto path = launcher.findProgram(std::string(viewer));
    if (!path) continue;
    if (launcher.startProgram(*path)) return;
    // Only the first viewer found is tried; if it fails to start, the rest are skipped.
    break;
  }
  dialogs.messageBox(kSystemInfoUnavailable, "", BoxIcon::None, BoxButtons::Ok);
}

}  // namespace vela
