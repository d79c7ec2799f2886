#pragma once

#include "common/bytes.h"
#include "platform/app_folder.h"
#include "state/registration_record.h"

namespace vela {

// The registration file in the application folder.
inline constexpr const char* kRegistrationFileName = "CSLREG.csf";

// The record as stored: the eight fields in order from byte 0, each text as
// a 16-bit little-endian length and its bytes, CountryNumber as a 16-bit
// little-endian signed integer. A text longer than 65535 bytes is stored cut
// to that length.
Bytes EncodeRegistrationRecord(const RegistrationRecord& record);

// The record at the start of `bytes`. Fields past the end are empty (texts)
// or 0 (CountryNumber); a text whose length runs past the end holds the
// bytes that are there. Anything after the record is ignored.
RegistrationRecord DecodeRegistrationRecord(const Bytes& bytes);

// The record in the registration file; the empty record when the file is
// missing or cannot be read. Only as much of the file is read as the longest
// record can take (458,761 bytes).
RegistrationRecord ReadRegistrationFile(AppFolder& folder);

// Lays the record over the start of the registration file, which keeps any
// longer old content behind it (as far as the longest record reaches),
// creating the file when it is missing. False when the file could not be
// written; it then keeps its old content.
bool WriteRegistrationFile(AppFolder& folder, const RegistrationRecord& record);

}  // namespace vela
