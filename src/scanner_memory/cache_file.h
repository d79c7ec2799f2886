#pragma once

#include <string>

#include "common/bytes.h"
#include "state/app_state.h"

namespace vela {

// The host's copy of a scanner's lost list, organisation slots and update
// time stamp, kept in the application folder as CSM + eight-digit serial +
// ".csf". Little-endian, no header, always read and written whole:
//
//   offset 0          CacheTimeStamp     double
//   offset 8          LostList           250001 doubles
//   offset 2000016    LostStatus         250001 signed 16-bit integers
//   offset 2500018    SavedChipValues    3101 doubles
//   offset 2524826    LostListCount      signed 32-bit integer
//   offset 2524830    OrganisationSlots  257 texts, each an unsigned 16-bit
//                                        length and that many bytes
struct CacheFileLayout {
  static constexpr std::size_t kTimeStampOffset = 0;
  static constexpr std::size_t kLostListOffset = 8;
  static constexpr std::size_t kLostStatusOffset = kLostListOffset + kLostListSlots * 8;
  static constexpr std::size_t kChipValuesOffset = kLostStatusOffset + kLostListSlots * 2;
  static constexpr std::size_t kCountOffset = kChipValuesOffset + kDownloadSlots * 8;
  static constexpr std::size_t kOrganisationsOffset = kCountOffset + 4;
  // The size with every organisation text empty: the least a whole file holds.
  static constexpr std::size_t kSmallestSize = kOrganisationsOffset + kOrganisationSlots * 2;
};

std::string CacheFileName(double serialNumber);

// The file's bytes for the cache fields of `lost`. A text longer than 65535
// bytes is stored cut to that length.
Bytes EncodeCacheFile(const LostListState& lost);

// Fills the cache fields of `lost` (CacheTimeStamp, LostList, LostStatus,
// SavedChipValues, LostListCount, OrganisationSlots) from a file's bytes.
// A file that ends before its last field is no cache: false, and `lost` is
// left as it was. Bytes after the last field are ignored.
bool DecodeCacheFile(const Bytes& file, LostListState& lost);

}  // namespace vela
