/*
 * Turns web service replies into program state. The lost-list reply is cut into fixed-size
 * records, and each record's action byte sorts its chip value into the added or the removed
 * numbers. The organisation reply is decoded, split on bars and paired into text slots. Replies
 * that cannot be used raise WebServiceError.
 */
#include "sessions/web_service_replies.h"

#include <array>

#include "app/app_state.h"
#include "common/chip_number.h"
#include "sessions/web_service_error.h"
#include "sessions/web_service_query.h"

namespace vela {
namespace {

enum LostAction : std::uint8_t { kAdded1 = 1, kAdded2 = 2, kRemovedD = 100, kRemovedF = 102 };

double RecordChipValue(const Bytes& reply, std::size_t at) {
  // A leading byte of 255 counts as country part 0; the five bytes after it give the low part.
  const int countryHigh = ByteAt(reply, at) == 255 ? 0 : ByteAt(reply, at);
  const std::array<std::uint8_t, 5> low{ByteAt(reply, at + 1), ByteAt(reply, at + 2), ByteAt(reply, at + 3),
                                        ByteAt(reply, at + 4), ByteAt(reply, at + 5)};
  return ChipValue(UnpackChip(countryHigh, low));
}

template <typename List>
void CheckRoom(const List& list) {
  // The check runs before each push, so a list can reach kLostListSlots entries; added and removed
  // numbers are counted separately.
  if (list.size() >= kLostListSlots) throw WebServiceError("getlost reply holds more numbers than the lost list");
}

std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', start)) {
    fields.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  // The text after the last bar is always a field, so "a|b|" gives three fields, the last one
  // empty, and empty text gives one empty field.
  fields.push_back(text.substr(start));
  return fields;
}

}  // namespace

bool LostReplyAccepted(double serverTime, const Bytes& reply) {
  return serverTime > 0 && reply.size() >= kLostRecordBytes && !reply.starts_with("<HTML");
}

LostListChanges DecodeLostListChanges(const Bytes& reply) {
  // An empty reply passes this check and yields no changes.
  if (reply.size() % kLostRecordBytes != 0) {
    throw WebServiceError("getlost reply of " + std::to_string(reply.size()) +
                          " bytes is not a whole number of records");
  }
  LostListChanges changes;
  for (std::size_t at = 0; at < reply.size(); at += kLostRecordBytes) {
    const std::uint8_t action = ByteAt(reply, at + 6);
    if (action == kAdded1 || action == kAdded2) {
      CheckRoom(changes.AddedNumbers);
      changes.AddedNumbers.push_back({RecordChipValue(reply, at), ByteAt(reply, at + 7)});
    } else if (action == kRemovedD || action == kRemovedF) {
      CheckRoom(changes.RemovedNumbers);
      changes.RemovedNumbers.push_back(RecordChipValue(reply, at));
    }
  }
  return changes;
}

void ApplyOrganisationReply(std::string_view reply, std::vector<std::string>& slots) {
  const std::string decoded = DecodeQueryValue(reply);
  const std::vector<std::string_view> fields = SplitFields(decoded);
  // Fields pair up from the front: with fields A, B, C, slot 1 becomes "A B" and the unpaired C is
  // dropped; slots past the last pair keep their old text.
  for (std::size_t k = 0; 2 * k + 1 < fields.size() && k + 1 < slots.size(); ++k) {
    std::string text = std::string(fields[2 * k]) + " " + std::string(fields[2 * k + 1]);
    if (text.size() > kOrganisationTextLimit) text.resize(kOrganisationTextLimit);
    slots[k + 1] = std::move(text);
  }
  // Slot 0 is set after the loop, whatever the reply held.
  if (!slots.empty()) slots[0] = kMakerContactText;
}

}  // namespace vela
