#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings_store.h"
#include "state/app_state.h"

namespace vela {

// What the wedge setup dialog's entry shows when it opens: the end key's code.
std::string WedgeEndEntry(const SharedFlags& flags);

// The dialog's OK: the end key read from the entry takes effect from the next
// typed number on and is saved as "WedgeEnd". The code in force is returned.
std::int16_t ApplyWedgeEndEntry(std::string_view entry, SharedFlags& flags, SettingsStore& settings);

}  // namespace vela
