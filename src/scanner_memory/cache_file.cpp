/*
 * Converts the cache fields of LostListState to and from the fixed little-endian layout described
 * by CacheFileLayout. FieldWriter appends numbers, whole tables and length-prefixed texts.
 * FieldReader reads them back in the same order; a read running past the end clears its complete
 * flag, and every later read fails as well. Decoding first walks the file with HoldsEveryField,
 * skipping straight to the texts, so nothing in the target changes unless the whole file is
 * present.
 */
#include "scanner_memory/cache_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "scanner_memory/recovery_marker.h"

namespace vela {
namespace {

// The largest length that the two-byte prefix of a text can hold.
constexpr std::size_t kMaxTextLength = 0xFFFF;

// Appends fields in little-endian byte order.
class FieldWriter {
 public:
  explicit FieldWriter(std::size_t expectedSize) { bytes_.reserve(expectedSize); }

  void Unsigned(std::uint64_t value, int size) {
    // Example: value 0x1234 with size 2 appends the byte 0x34 and then 0x12.
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  void Double(double value) { Unsigned(std::bit_cast<std::uint64_t>(value), 8); }
  // A whole table of numbers; on a little-endian machine in one copy.
  template <typename T>
  void Numbers(const std::vector<T>& values) {
    if constexpr (std::endian::native == std::endian::little) {
      // On a little-endian host the table's memory already has the file's byte order.
      bytes_.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    } else {
      // Bits widens an int16 through uint16, so -1 is written as the two bytes FF FF.
      for (T value : values) Unsigned(Bits(value), sizeof(T));
    }
  }
  void Text(const std::string& text) {
    // Longer texts are cut, so the stored length always equals the number of bytes appended after
    // it.
    const std::size_t length = std::min(text.size(), kMaxTextLength);
    Unsigned(length, 2);
    bytes_.append(text, 0, length);
  }

  Bytes Take() { return std::move(bytes_); }

 private:
  static std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }
  static std::uint64_t Bits(std::int16_t value) { return static_cast<std::uint16_t>(value); }

  Bytes bytes_;
};

// Reads little-endian fields one after another; every read past the end
// marks the whole reading as failed.
class FieldReader {
 public:
  explicit FieldReader(const Bytes& bytes) : bytes_(bytes) {}

  std::uint64_t Unsigned(int size) {
    const std::size_t start = position_;
    // A failed take yields 0, so a short file gives zeros instead of a read beyond its end.
    if (!Take(static_cast<std::size_t>(size))) return 0;
    std::uint64_t value = 0;
    // Bytes are combined from the last one down, so the first byte in the file ends up as the
    // lowest.
    for (int i = size - 1; i >= 0; --i) value = value << 8 | ByteAt(bytes_, start + static_cast<std::size_t>(i));
    return value;
  }
  double Double() { return std::bit_cast<double>(Unsigned(8)); }
  // A whole table of numbers; on a little-endian machine in one copy.
  template <typename T>
  void Numbers(std::vector<T>& values) {
    if constexpr (std::endian::native == std::endian::little) {
      const std::size_t start = position_;
      // When the take fails, the table keeps its previous contents.
      if (Take(values.size() * sizeof(T))) std::memcpy(values.data(), bytes_.data() + start, values.size() * sizeof(T));
    } else {
      for (T& value : values) value = FromBits<T>(Unsigned(sizeof(T)));
    }
  }
  std::string Text() {
    // After an earlier failure the length reads as 0 and the take still fails, which gives an
    // empty text.
    const auto length = static_cast<std::size_t>(Unsigned(2));
    const std::size_t start = position_;
    if (!Take(length)) return {};
    return bytes_.substr(start, length);
  }
  void Skip(std::size_t size) { Take(size); }
  void SkipText() { Take(static_cast<std::size_t>(Unsigned(2))); }

  bool complete() const { return complete_; }

 private:
  template <typename T>
  static T FromBits(std::uint64_t bits) {
    if constexpr (std::is_same_v<T, double>) {
      return std::bit_cast<double>(bits);
    } else {
      return static_cast<T>(bits);
    }
  }

  bool Take(std::size_t size) {
    // The subtraction cannot wrap, because position_ only grows by sizes already checked to fit.
    // Once a take has failed, every later one fails too, even a take of zero bytes.
    if (!complete_ || bytes_.size() - position_ < size) {
      complete_ = false;
      return false;
    }
    position_ += size;
    return true;
  }

  const Bytes& bytes_;
  std::size_t position_ = 0;
  bool complete_ = true;
};

// Whether the file reaches to the end of its last organisation text.
bool HoldsEveryField(const Bytes& file) {
  FieldReader in(file);
  // The fixed-size numeric fields need no reading here; only the variable-length organisation
  // texts decide where a whole file ends.
  in.Skip(CacheFileLayout::kOrganisationsOffset);
  for (std::size_t slot = 0; slot < kOrganisationSlots; ++slot) in.SkipText();
  return in.complete();
}

}  // namespace

std::string CacheFileName(double serialNumber) { return ScannerFileName(serialNumber, kCacheFileExtension); }

Bytes EncodeCacheFile(const LostListState& lost) {
  // Room for the fixed fields plus 32 bytes per text only sizes the first allocation; the writer
  // grows past it when the texts are longer.
  FieldWriter out(CacheFileLayout::kSmallestSize + kOrganisationSlots * 32);
  out.Double(lost.CacheTimeStamp);
  out.Numbers(lost.LostList);
  out.Numbers(lost.LostStatus);
  out.Numbers(lost.SavedChipValues);
  // The count goes through uint32, so a negative value keeps its two's-complement bytes; decoding
  // casts it back to int32.
  out.Unsigned(static_cast<std::uint32_t>(lost.LostListCount), 4);
  for (const std::string& text : lost.OrganisationSlots) out.Text(text);
  return out.Take();
}

// Checked whole before anything is taken over, so that the tables are
// copied straight into `lost` (2.5 MB that need no second buffer).
bool DecodeCacheFile(const Bytes& file, LostListState& lost) {
  if (!HoldsEveryField(file)) return false;
  FieldReader in(file);
  lost.CacheTimeStamp = in.Double();
  // Each table is sized to its slot count before reading, because Numbers fills exactly as many
  // entries as the vector holds.
  lost.LostList.resize(kLostListSlots);
  in.Numbers(lost.LostList);
  lost.LostStatus.resize(kLostListSlots);
  in.Numbers(lost.LostStatus);
  lost.SavedChipValues.resize(kDownloadSlots);
  in.Numbers(lost.SavedChipValues);
  lost.LostListCount = static_cast<std::int32_t>(in.Unsigned(4));
  lost.OrganisationSlots.resize(kOrganisationSlots);
  for (std::string& text : lost.OrganisationSlots) text = in.Text();
  return true;
}

}  // namespace vela
