#pragma once

#include <cstdint>
#include <string>

namespace vela {

// The scanner owner's registration; texts are single-byte (Windows-1252).
struct RegistrationRecord {
  std::string OwnerName;
  std::string AddressLine1;
  std::string EmailAddress;
  std::string City;
  std::string County;
  std::int16_t CountryNumber = 0;  // 0 = none chosen
  std::string PostCode;
  std::string PhoneNumber;

  bool operator==(const RegistrationRecord&) const = default;
};

}  // namespace vela
