#pragma once

#include <span>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/launcher.h"

namespace vela {

inline constexpr const char* kSystemInfoUnavailable = "System Information Is Unavailable At This Time";

// The desktop programs that show the computer's hardware and software, in
// the order they are looked for.
std::span<const std::string_view> SystemInfoViewers();

// Starts the first system-information viewer that is installed; when none
// is, or it does not start, says "System Information Is Unavailable At This
// Time".
void StartSysInfo(Launcher& launcher, Dialogs& dialogs);

}  // namespace vela
