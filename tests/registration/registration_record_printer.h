#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "state/registration_record.h"

namespace vela {

// Shows a record's fields when a check fails.
inline void PrintTo(const RegistrationRecord& r, std::ostream* out) {
  *out << "{" << ::testing::PrintToString(r.OwnerName) << ", " << ::testing::PrintToString(r.AddressLine1) << ", "
       << ::testing::PrintToString(r.EmailAddress) << ", " << ::testing::PrintToString(r.City) << ", "
       << ::testing::PrintToString(r.County) << ", " << r.CountryNumber << ", " << ::testing::PrintToString(r.PostCode)
       << ", " << ::testing::PrintToString(r.PhoneNumber) << "}";
}

}  // namespace vela
