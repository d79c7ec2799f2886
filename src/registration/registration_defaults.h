#pragma once

#include "state/registration_record.h"

namespace vela {

// Start-up fills what the registration file left open: an empty OwnerName
// becomes "Not Registered", an empty PostCode "AA0 0AA" and CountryNumber 0
// becomes 1 (United Kingdom).
void ApplyStartupDefaults(RegistrationRecord& record);

}  // namespace vela
