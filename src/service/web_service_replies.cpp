/*
 * Reads the web service's lost-list and organisation replies into the program's own forms. A
 * lost-list reply is first judged by LostReplyAccepted, then cut into 8-byte records whose chip
 * bytes become chip values. An organisation reply is decoded from query encoding and split into
 * fields by FieldReader, and its pairs fill the slots.
 */
#include "service/web_service_replies.h"

#include <array>
#include <optional>

#include "common/chip_number.h"
#include "service/web_service_error.h"
#include "service/web_service_query.h"
#include "state/app_state.h"

namespace vela {
namespace {

enum LostAction : std::uint8_t { kAdded1 = 1, kAdded2 = 2, kRemovedD = 100, kRemovedF = 102 };

double RecordChipValue(const Bytes& reply, std::size_t at) {
  // A country byte of 255 counts as 0 before the high and low parts are joined into a chip.
  const int countryHigh = ByteAt(reply, at) == 255 ? 0 : ByteAt(reply, at);
  const std::array<std::uint8_t, 5> low{ByteAt(reply, at + 1), ByteAt(reply, at + 2), ByteAt(reply, at + 3),
                                        ByteAt(reply, at + 4), ByteAt(reply, at + 5)};
  return ChipValue(UnpackChip(countryHigh, low));
}

template <typename List>
void CheckRoom(const List& list) {
  // Called before each push, so a list never grows past kLostListSlots entries: the entry that
  // would go beyond that throws instead.
  if (list.size() >= kLostListSlots) throw WebServiceError("getlost reply holds more numbers than the lost list");
}

// Hands out the fields of a text separated by "|", one at a time.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : rest_(text) {}

  std::optional<std::string_view> next() {
    // Once the last field is out, every call returns nothing. "a|b|" yields "a", "b" and an empty
    // field, and an empty text yields one empty field.
    if (done_) return std::nullopt;
    const auto bar = rest_.find('|');
    const std::string_view field = rest_.substr(0, bar);
    if (bar == std::string_view::npos) {
      done_ = true;
    } else {
      rest_.remove_prefix(bar + 1);
    }
    return field;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

}  // namespace

bool LostReplyAccepted(double serverTime, const Bytes& reply) {
  // A 7-byte reply is not used, and neither is any reply when the server time is 0.
  return serverTime > 0 && reply.size() >= kLostRecordBytes && !reply.starts_with("<HTML");
}

LostListChanges DecodeLostListChanges(const Bytes& reply) {
  // A 16-byte reply holds two records; one of 12 bytes throws.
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

void ApplyOrganisationReply(std::string_view reply, std::vector<std::string>& organisationSlots) {
  const std::string decoded = DecodeQueryValue(reply);
  FieldReader fields(decoded);
  for (std::size_t slot = 1; slot < organisationSlots.size(); ++slot) {
    const auto name = fields.next();
    const auto phone = fields.next();
    // "A|1|B" fills slot 1 with "A 1", then stops at "B", which has no phone field.
    if (!name || !phone) break;
    std::string text = std::string(*name) + " " + std::string(*phone);
    if (text.size() > kOrganisationTextLimit) text.resize(kOrganisationTextLimit);
    organisationSlots[slot] = std::move(text);
  }
  // Set after the pairs, so slot 0 holds the maker's text whatever the reply says; an empty vector
  // is left as it is.
  if (!organisationSlots.empty()) organisationSlots[0] = kMakerContactText;
}

}  // namespace vela
