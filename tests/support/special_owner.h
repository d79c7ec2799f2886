#pragma once

#include "state/registration_record.h"

namespace vela::test {

// An owner whose details hold every character the query encoding treats
// specially: spaces, "&", "+", "%", "-", ".", "_", "~", accented letters
// (Windows-1252) and an empty field.
inline RegistrationRecord OwnerWithSpecialCharacters() {
  RegistrationRecord owner;
  owner.OwnerName = "Ann & Bob + Co 100%";
  owner.AddressLine1 = "";
  owner.EmailAddress = "ann-bob.x_y~z@mail.example";
  owner.City = "Sainte-H\xE9l\xE8ne";
  owner.County = "Essex";
  owner.CountryNumber = 44;
  owner.PostCode = "AA0 0AA";
  owner.PhoneNumber = "+44 1632 960471";
  return owner;
}

}  // namespace vela::test
