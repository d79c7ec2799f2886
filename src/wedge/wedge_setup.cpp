#include "wedge/wedge_setup.h"

#include "wedge/wedge_end_code.h"

namespace vela {

std::string WedgeEndEntry(const SharedFlags& flags) { return std::to_string(flags.WedgeEndCode.load()); }

std::int16_t ApplyWedgeEndEntry(std::string_view entry, SharedFlags& flags, SettingsStore& settings) {
  const std::int16_t code = WedgeEndCodeFromText(entry);
  flags.WedgeEndCode = code;  // holds for the run even if saving fails
  settings.save("WedgeEnd", std::to_string(code));
  return code;
}

}  // namespace vela
