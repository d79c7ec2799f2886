/*
 * Parses the end-key text, falling back to 13 outside 1 to 255.
 */
#include "wedge/wedge_end_code.h"

#include "common/numeric_text.h"

namespace vela {

std::int16_t WedgeEndCodeFromText(std::string_view text) {
  const std::int16_t code = Int16OfText(text);
  return code < 1 || code > 255 ? kDefaultWedgeEndCode : code;
}

}  // namespace vela
