/*
 * Replaces only empty or zero fields with start-up values; whatever the file set stays as it is.
 */
#include "registration/registration_defaults.h"

namespace vela {

void ApplyStartupDefaults(RegistrationRecord& record) {
  if (record.OwnerName.empty()) record.OwnerName = "Not Registered";
  if (record.PostCode.empty()) record.PostCode = "AA0 0AA";
  if (record.CountryNumber == 0) record.CountryNumber = 1;
}

}  // namespace vela
