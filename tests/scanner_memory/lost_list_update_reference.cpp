/*
 * A plain ten-step lost-list update, checked against UpdateLostList in the differential test. The
 * first two steps work only on the host copy: they cancel numbers both added and removed, then
 * blank removed ones in the list. The scanner then gets "DL", a write for each cleared position
 * and a hole survey per 4096-byte sector. Holes are filled only in sectors with more than 292
 * whole holes; those sectors are erased, every entry touching them is rewritten, and the rest is
 * appended only if it all fits. The first failed command returns true with its step name; host
 * changes made before it remain.
 */
#include "lost_list_update_reference.h"

#include <algorithm>

#include "scanner_memory/lost_entry.h"

namespace vela::test {

bool ReferenceUpdateLostList(const LostListWriter& writer, LostListChanges changes, LostListState& lost,
                             std::string& failedCommand) {
  auto& list = lost.LostList;
  auto& status = lost.LostStatus;
  const int count = lost.LostListCount;
  // Capacity is the smaller of the scanner's list region and the host array.
  const int capacity = std::min(writer.layout.listEntries(), static_cast<int>(list.size()));
  const auto fail = [&](const char* step) {
    failedCommand = step;
    return true;
  };
  const auto verbose = [&](const std::string& caption) {
    if (writer.verbose) writer.status.showStatus(caption);
  };
  // A count outside 0..capacity is refused before any command is sent.
  if (count < 0 || count > capacity) return fail(kListFullStep);

  // The added list with one unfilled position after the last, which holds 0.
  const int na = static_cast<int>(changes.AddedNumbers.size());
  // The extra trailing 0 is reached by the loops that run to b <= na.
  std::vector<double> added(static_cast<std::size_t>(na) + 1, 0.0);
  std::vector<std::int16_t> addedStatus(static_cast<std::size_t>(na) + 1, 0);
  for (int b = 0; b < na; ++b) {
    added[b] = changes.AddedNumbers[b].value;
    addedStatus[b] = changes.AddedNumbers[b].status;
  }
  std::vector<double>& removed = changes.RemovedNumbers;
  const int nr = static_cast<int>(removed.size());

  // 1. Cancel pairs.
  for (int r = 0; r < nr; ++r) {
    for (int b = 0; b <= na; ++b) {
      // Stops at the first match and zeroes both sides, so each removed number cancels at most one
      // addition. With added {A, B} and removed {A}, added becomes {0, B, 0}.
      if (added[b] == removed[r]) {
        added[b] = 0;
        removed[r] = 0;
        break;
      }
    }
  }

  // 2. Clear removed numbers, looking up to LostListCount itself while that
  // is a position inside the list region.
  std::vector<int> cleared;
  // Position count itself is searched unless it lies past the region. With count 5851 and capacity
  // 5851, the search stops at 5850.
  const int lastLooked = std::min(count, capacity - 1);
  for (int r = 0; r < nr; ++r) {
    const double v = removed[r];
    // Skips numbers zeroed by cancelling in step 1.
    if (!(v > 0)) continue;
    for (int p = 0; p <= lastLooked; ++p) {
      if (list[p] == v) {
        list[p] = 0;
        status[p] = 0;
        cleared.push_back(p);
        break;
      }
    }
  }

  // 3.
  if (writer.link.SendCommand("DL")) return fail("DL");

  // 4.
  for (std::size_t n = 0; n < cleared.size(); ++n) {
    verbose("Progress: Chip Sentinel Writing" + std::to_string(n));
    // An empty chip with status 0 writes the all-zero hole entry.
    if (WriteLostEntry(writer.link, cleared[n], IsoChip{}, 0)) return fail("WC1");
  }

  // 5. Drop added numbers already present.
  for (int b = 0; b < na; ++b) {
    for (int p = 0; p <= count - 1; ++p) {
      if (added[b] == list[p]) {
        added[b] = 0;
        break;
      }
    }
  }

  // 6. Survey.
  std::vector<int> sectorState(513, 0);
  std::vector<int> holeCount(513, 0);
  for (int w = 0; w <= count - 1; ++w) {
    // offset <= 4089 means all 7 bytes lie in one sector, so straddling entries never count as
    // holes. Position 585 starts at 4095 and is skipped.
    const int offset = w * 7 % 4096;
    const int sector = w * 7 / 4096;
    if (offset <= 4089 && list[w] == 0) {
      holeCount[sector] = holeCount[sector] + 1;
      // More than 292 whole holes marks the sector as worth compacting (state 1).
      if (holeCount[sector] > 292.5) sectorState[sector] = 1;
    }
  }

  // 7. Fill holes.
  for (int k = 0; k <= count - 1; ++k) {
    const int offset = k * 7 % 4096;
    const int sector = k * 7 / 4096;
    // Only sectors that actually received a number move to state 2, and only those are erased.
    if (offset <= 4089 && list[k] == 0 && (sectorState[sector] == 1 || sectorState[sector] == 2)) {
      for (int b = 0; b <= na; ++b) {
        if (added[b] > 0) {
          list[k] = added[b];
          status[k] = addedStatus[b];
          added[b] = 0;
          sectorState[sector] = 2;
          break;
        }
      }
    }
  }

  // 8. Erase.
  for (int r = 0; r <= writer.layout.lastSector - 6; ++r) {
    if (sectorState[r] == 2) {
      // High, middle and low bytes of r × 4096. Sector 17 is 69632, which gives {1, 16, 0}.
      const Bytes address = MakeBytes({r * 4096 / 65536, r * 4096 % 65536 / 256, 0});
      if (writer.link.SendCommand("SE" + address)) return fail("SE");
    }
  }

  // 9. Rewrite every entry with a byte in an erased sector.
  verbose("Progress: Programming Scanner");
  for (int j = 0; j <= count - 1; ++j) {
    // Checks the sectors of the first and last byte, so an entry straddling into an erased sector
    // is also rewritten.
    if (sectorState[j * 7 / 4096] == 2 || sectorState[(j * 7 + 6) / 4096] == 2) {
      verbose("Progress: Chip Sentinel removing" + std::to_string(j));
      if (WriteLostEntry(writer.link, j, LostEntryChip(list[j]), status[j])) return fail("WC2");
    }
  }

  // 10. Append, when everything fits.
  int remaining = 0;
  for (int b = 0; b <= na; ++b) {
    if (added[b] > 0) remaining = remaining + 1;
  }
  // Nothing is appended unless all of it fits. Hole fills and rewrites already sent stay.
  if (count + remaining > capacity) return fail(kListFullStep);
  int i = count;
  for (int b = 0; b <= na; ++b) {
    if (added[b] > 0) {
      list[i] = added[b];
      status[i] = addedStatus[b];
      if (WriteLostEntry(writer.link, i, LostEntryChip(added[b]), addedStatus[b])) return fail("WC3");
      i = i + 1;
      // A caption appears only for every 100th index that still holds a number, and shows i after
      // the increment. With count 10 and b = 0, 100, 200, the captions read sector11, sector111
      // and sector211.
      if (b % 100 == 0) writer.status.showStatus("Progress: Chip Sentinel sector" + std::to_string(i));
    }
  }
  return false;
}

}  // namespace vela::test
