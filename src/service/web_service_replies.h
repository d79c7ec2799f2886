#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "state/lost_list_changes.h"

namespace vela {

// The maker's contact text, always organisation slot 0.
inline constexpr const char* kMakerContactText = "Chip Sentinel 01632 960471";
// An organisation slot holds at most this many characters.
inline constexpr std::size_t kOrganisationTextLimit = 31;
// One record of the lost-list reply.
inline constexpr std::size_t kLostRecordBytes = 8;

// Whether a lost-list reply is used at all: the server time fetched right
// after it is positive, it has at least one record's worth of bytes and it is
// not an error page (it does not begin with "<HTML").
bool LostReplyAccepted(double serverTime, const Bytes& reply);

// What an accepted lost-list reply changes: numbers added to the lost list
// (actions 1 and 2, each with its status byte) and numbers removed from it
// (actions 100 "d" and 102 "f"), in record order. Each 8-byte record holds
// country code bits 9..2 in byte 0 (255 read as 0), the two low country bits
// and the national identifier in bytes 1..5, the action in byte 6 and the
// status in byte 7; records with other actions are skipped. Throws WebServiceError when the
// reply is not a whole number of records, or holds more additions or removals
// than the lost list has positions.
LostListChanges DecodeLostListChanges(const Bytes& reply);

// Reads a getorganisations reply into `organisationSlots`: the decoded
// reply's fields separated by "|" are taken in pairs, pair k filling slot
// k + 1 with both fields separated by a space, cut to 31 characters; a last
// field without a partner and pairs beyond the last slot are ignored. Slot 0
// becomes the maker's contact text; slots that no pair reaches keep their
// text.
void ApplyOrganisationReply(std::string_view reply, std::vector<std::string>& organisationSlots);

}  // namespace vela
