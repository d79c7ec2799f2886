#pragma once

#include <cstdint>
#include <string_view>

namespace vela {

inline constexpr std::int16_t kDefaultWedgeEndCode = 13;

// The end key from its text (the "WedgeEnd" setting, the setup dialog's
// entry): the numeric value rounded half to even; anything that is not a
// whole number from 1 to 255 after rounding gives 13.
std::int16_t WedgeEndCodeFromText(std::string_view text);

}  // namespace vela
