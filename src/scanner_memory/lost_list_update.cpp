#include "scanner_memory/lost_list_update.h"

#include <algorithm>
#include <bit>

#include "scanner_memory/lost_entry.h"

namespace vela {
namespace {

constexpr std::int32_t kNone = -1;
// A sector holds 585 whole entries; it is compacted when more than half of
// them are holes.
constexpr double kCompactionHoles = 292.5;

enum SectorMark : std::uint8_t { kUntouched = 0, kMostlyHoles = 1, kRewrite = 2 };

// For every value above 0 in positions 0..end-1 of a list, its positions in
// ascending order: a hash table from each value to its first position, and a
// link from each position to the next one holding the same value. The update
// only ever takes away the first position of a value (by clearing or
// cancelling it), which makes the next one the first. The table is one flat
// array with open addressing, so that a lookup costs about one cache line
// even for a quarter of a million values.
class FirstPositions {
 public:
  template <typename ValueOf>
  FirstPositions(std::int32_t end, ValueOf valueOf) : next_(static_cast<std::size_t>(std::max(end, 0)), kNone) {
    while (slots_.size() < 2 * next_.size()) {
      slots_.resize(slots_.size() * 2);
      --shift_;
    }
    for (std::int32_t p = end - 1; p >= 0; --p) {
      const double value = valueOf(p);
      if (!(value > 0)) continue;
      Slot& slot = slots_[Find(value)];
      if (slot.value == value) next_[static_cast<std::size_t>(p)] = slot.first;
      slot = Slot{value, p};
    }
  }

  std::int32_t first(double value) const {
    if (!(value > 0)) return kNone;
    const Slot& slot = slots_[Find(value)];
    return slot.value == value ? slot.first : kNone;
  }

  void takeFirst(double value) {
    if (!(value > 0)) return;
    Slot& slot = slots_[Find(value)];
    if (slot.value == value && slot.first != kNone) slot.first = next_[static_cast<std::size_t>(slot.first)];
  }

 private:
  struct Slot {
    double value = 0;  // 0: a free slot
    std::int32_t first = kNone;
  };

  // The slot holding the value, or the free one where it goes.
  std::size_t Find(double value) const {
    constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15ULL;
    const std::size_t mask = slots_.size() - 1;
    auto i = static_cast<std::size_t>((std::bit_cast<std::uint64_t>(value) * kGoldenRatio) >> shift_);
    while (slots_[i].value != 0 && slots_[i].value != value) i = (i + 1) & mask;
    return i;
  }

  std::vector<Slot> slots_ = std::vector<Slot>(16);  // a power of two, at most half full
  int shift_ = 60;                                   // 64 - log2 of the table size
  std::vector<std::int32_t> next_;
};

// The ten steps of one update, in the order they reach the scanner. Every
// search goes through an index, so the host work grows with the sizes of the
// list and the changes, not with their product.
class Update {
 public:
  Update(const LostListWriter& writer, LostListChanges& changes, LostListState& lost, std::string& failedCommand)
      : writer_(writer),
        added_(changes.AddedNumbers),
        removed_(changes.RemovedNumbers),
        lost_(lost),
        failedCommand_(failedCommand),
        count_(lost.LostListCount),
        capacity_(std::min<std::int32_t>(writer.layout.listEntries(), static_cast<std::int32_t>(lost.LostList.size()))),
        marks_(static_cast<std::size_t>(writer.layout.lastListSector() + 1), kUntouched),
        holes_(marks_.size(), 0) {}

  bool Run() {
    if (count_ < 0 || count_ > capacity_) return Fail(kListFullStep);
    CancelPairs();
    ClearRemoved();
    // 3. The scanner gets ready for memory writes.
    if (writer_.link.SendCommand("DL")) return Fail("DL");
    if (WriteClearedPositions()) return true;
    DropAddedAlreadyPresent();
    SurveyHoles();
    FillHoles();
    if (EraseFilledSectors()) return true;
    if (RewriteFilledSectors()) return true;
    return Append();
  }

 private:
  // 1. A number both added and removed is neither: each removed number
  // cancels the first added one still equal to it.
  void CancelPairs() {
    FirstPositions addedAt(static_cast<std::int32_t>(added_.size()),
                           [this](std::int32_t b) { return added_[static_cast<std::size_t>(b)].value; });
    for (double& removed : removed_) {
      const std::int32_t b = addedAt.first(removed);
      if (b == kNone) continue;
      addedAt.takeFirst(removed);
      added_[static_cast<std::size_t>(b)].value = 0;
      removed = 0;
    }
  }

  // 2. Each removed number clears the first position holding it, looking up
  // to LostListCount itself.
  void ClearRemoved() {
    for (double removed : removed_) {
      if (!(removed > 0)) continue;
      std::int32_t p = listed_.first(removed);
      if (p != kNone) {
        listed_.takeFirst(removed);
      } else if (count_ < capacity_ && Value(count_) == removed) {
        p = count_;
      } else {
        continue;
      }
      // The host keeps what the scanner will hold: the empty entry, status 0.
      Value(p) = 0;
      Status(p) = 0;
      cleared_.push_back(p);
    }
  }

  // 4. The cleared positions become empty entries in the scanner.
  bool WriteClearedPositions() {
    for (std::size_t n = 0; n < cleared_.size(); ++n) {
      Verbose("Progress: Chip Sentinel Writing" + std::to_string(n));
      Changing();
      if (WriteLostEntry(writer_.link, cleared_[n], IsoChip{}, 0)) return Fail(kClearStep);
    }
    return false;
  }

  // 5. An added number that the list already holds is not added again.
  void DropAddedAlreadyPresent() {
    for (AddedNumber& number : added_) {
      if (number.value > 0 && listed_.first(number.value) != kNone) number.value = 0;
    }
  }

  // 6. Sectors with more than half of their whole entries as holes. The entry
  // that straddles into the next sector is never a hole to fill.
  void SurveyHoles() {
    for (std::int32_t w = 0; w < count_; ++w) {
      if (!IsFillableHole(w)) continue;
      const auto sector = static_cast<std::size_t>(SectorOfEntry(w));
      if (++holes_[sector] > kCompactionHoles) marks_[sector] = kMostlyHoles;
    }
  }

  // 7. The holes of those sectors take the first remaining added numbers; a
  // sector that receives one is to be rewritten.
  void FillHoles() {
    std::size_t next = 0;
    for (std::int32_t k = 0; k < count_; ++k) {
      const auto sector = static_cast<std::size_t>(SectorOfEntry(k));
      if (!IsFillableHole(k) || marks_[sector] == kUntouched) continue;
      while (next < added_.size() && !(added_[next].value > 0)) ++next;
      if (next == added_.size()) return;
      Value(k) = added_[next].value;
      Status(k) = added_[next].status;
      added_[next].value = 0;
      marks_[sector] = kRewrite;
    }
  }

  // 8. The sectors that received numbers are erased.
  bool EraseFilledSectors() {
    for (std::size_t sector = 0; sector < marks_.size(); ++sector) {
      if (marks_[sector] != kRewrite) continue;
      const auto address = static_cast<std::uint32_t>(sector) * MemoryLayout::kSectorSize;
      Changing();
      if (writer_.link.SendCommand("SE" + AddressBytes(address))) return Fail(kEraseStep);
    }
    return false;
  }

  // 9. Every entry with a byte in an erased sector is written again, holes as
  // empty entries. That includes the entry straddling in from the sector
  // before: its tail was erased with this sector.
  bool RewriteFilledSectors() {
    Verbose("Progress: Programming Scanner");
    for (std::int32_t j = 0; j < count_; ++j) {
      if (marks_[static_cast<std::size_t>(SectorOfEntry(j))] != kRewrite &&
          marks_[static_cast<std::size_t>(LastSectorOfEntry(j))] != kRewrite) {
        continue;
      }
      Verbose("Progress: Chip Sentinel removing" + std::to_string(j));
      Changing();
      if (WriteLostEntry(writer_.link, j, LostEntryChip(Value(j)), Status(j))) return Fail(kRewriteStep);
    }
    return false;
  }

  // 10. The remaining added numbers go after the last position, provided all
  // of them fit in the scanner's list region and the host's positions.
  bool Append() {
    const auto remaining =
        std::count_if(added_.begin(), added_.end(), [](const AddedNumber& n) { return n.value > 0; });
    if (remaining > capacity_ - count_) return Fail(kListFullStep);
    std::int32_t i = count_;
    for (std::size_t b = 0; b < added_.size(); ++b) {
      const AddedNumber& number = added_[b];
      if (!(number.value > 0)) continue;
      Value(i) = number.value;
      Status(i) = number.status;
      Changing();
      if (WriteLostEntry(writer_.link, i, LostEntryChip(number.value), number.status)) return Fail(kAppendStep);
      ++i;
      if (b % 100 == 0) writer_.status.showStatus("Progress: Chip Sentinel sector" + std::to_string(i));
    }
    return false;
  }

  bool IsFillableHole(std::int32_t position) { return Value(position) == 0 && !EntryStraddlesSectors(position); }
  double& Value(std::int32_t position) { return lost_.LostList[static_cast<std::size_t>(position)]; }
  std::int16_t& Status(std::int32_t position) { return lost_.LostStatus[static_cast<std::size_t>(position)]; }

  void Changing() {
    if (writer_.changing) writer_.changing();
  }

  void Verbose(const std::string& caption) {
    if (writer_.verbose) writer_.status.showStatus(caption);
  }

  bool Fail(const char* step) {
    failedCommand_ = step;
    return true;
  }

  const LostListWriter& writer_;
  std::vector<AddedNumber>& added_;
  std::vector<double>& removed_;
  LostListState& lost_;
  std::string& failedCommand_;
  const std::int32_t count_;
  const std::int32_t capacity_;
  // Positions 0..LostListCount-1 by value; kept in step with ClearRemoved.
  FirstPositions listed_{std::clamp(count_, 0, capacity_), [this](std::int32_t p) { return Value(p); }};
  std::vector<std::int32_t> cleared_;
  std::vector<std::uint8_t> marks_;
  std::vector<int> holes_;
};

}  // namespace

bool UpdateLostList(const LostListWriter& writer, LostListChanges changes, LostListState& lost,
                    std::string& failedCommand) {
  return Update(writer, changes, lost, failedCommand).Run();
}

}  // namespace vela
