#include "registration/registration_file.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>

namespace vela {
namespace {

constexpr std::size_t kMaxTextLength = 0xFFFF;
// Seven texts of the longest length with their lengths, and CountryNumber:
// no byte after these can belong to a record.
constexpr std::size_t kLongestRecord = 7 * (2 + kMaxTextLength) + 2;

void PutUint16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void PutText(Bytes& out, const std::string& text) {
  const std::size_t length = std::min(text.size(), kMaxTextLength);
  PutUint16(out, static_cast<std::uint16_t>(length));
  out.append(text, 0, length);
}

// Reads fields from the start of a byte string. A number cut short by the
// end reads as 0 and a text as empty; a text whose length runs past the end
// holds the bytes that are there.
class FieldReader {
 public:
  explicit FieldReader(const Bytes& bytes) : bytes_(bytes) {}

  std::optional<std::uint16_t> uint16() {
    if (bytes_.size() - position_ < 2) {
      position_ = bytes_.size();
      return std::nullopt;
    }
    const auto value = static_cast<std::uint16_t>(ByteAt(bytes_, position_) | ByteAt(bytes_, position_ + 1) << 8);
    position_ += 2;
    return value;
  }

  std::string text() {
    const std::optional<std::uint16_t> length = uint16();
    if (!length) return {};
    const std::size_t available = std::min<std::size_t>(*length, bytes_.size() - position_);
    std::string value = bytes_.substr(position_, available);
    position_ += available;
    return value;
  }

  std::int16_t int16() { return static_cast<std::int16_t>(uint16().value_or(0)); }

 private:
  const Bytes& bytes_;
  std::size_t position_ = 0;
};

// The file's content as far as a record can reach; empty when it is missing
// or cannot be read. A file made larger than that (by accident or on
// purpose) is not read further.
Bytes StoredBytes(AppFolder& folder) {
  return folder.readStart(kRegistrationFileName, kLongestRecord).value_or(Bytes());
}

}  // namespace

Bytes EncodeRegistrationRecord(const RegistrationRecord& record) {
  Bytes out;
  for (const std::string* text :
       {&record.OwnerName, &record.AddressLine1, &record.EmailAddress, &record.City, &record.County})
    PutText(out, *text);
  PutUint16(out, static_cast<std::uint16_t>(record.CountryNumber));
  PutText(out, record.PostCode);
  PutText(out, record.PhoneNumber);
  return out;
}

RegistrationRecord DecodeRegistrationRecord(const Bytes& bytes) {
  FieldReader reader(bytes);
  RegistrationRecord record;
  for (std::string* text :
       {&record.OwnerName, &record.AddressLine1, &record.EmailAddress, &record.City, &record.County})
    *text = reader.text();
  record.CountryNumber = reader.int16();
  record.PostCode = reader.text();
  record.PhoneNumber = reader.text();
  return record;
}

RegistrationRecord ReadRegistrationFile(AppFolder& folder) { return DecodeRegistrationRecord(StoredBytes(folder)); }

bool WriteRegistrationFile(AppFolder& folder, const RegistrationRecord& record) {
  Bytes content = EncodeRegistrationRecord(record);
  const Bytes old = StoredBytes(folder);
  if (old.size() > content.size()) content.append(old, content.size());
  return folder.write(kRegistrationFileName, content);
}

}  // namespace vela
