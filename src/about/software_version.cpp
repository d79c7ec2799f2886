/*
 * Builds the version from major and minor as "major.minor" text and as major plus minor tenths.
 */
#include "about/software_version.h"

#include "state/app_identity.h"

namespace vela {

std::string SoftwareVersionText() { return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor); }

double SoftwareVersionNumber() { return kVersionMajor + kVersionMinor / 10.0; }

}  // namespace vela
