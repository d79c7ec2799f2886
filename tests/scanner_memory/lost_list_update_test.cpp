/*
 * Tests UpdateLostList through MemoryWriterRig. Most cases use a 1300-entry list in sectors 0–2,
 * with Listed(p) numbers already present and Fresh(n) numbers to add. The cases check that the
 * merged host list and the scanner's flash agree and which sectors are erased. They also check the
 * captions in normal and verbose mode, and that each failing command stops the update under its
 * step name after the same command prefix. Appends must stop at the end of the list region or at
 * the host's last position.
 */
#include "scanner_memory/lost_list_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "memory_writer_rig.h"

namespace vela {
namespace {

using test::MemoryWriterRig;

// 1300 × 7 = 9100 bytes, inside the 12288 bytes of three sectors.
constexpr std::int32_t kListSize = 1300;  // positions in sectors 0, 1 and 2

// Listed numbers fall under country 964 and fresh ones under 985, so a fresh number never equals a
// listed one.
double Listed(std::int32_t position) { return 964000001000000.0 + position; }
double Fresh(int n) { return 985000000000000.0 + n; }

std::vector<LostEntry> ListWithHoles(std::int32_t size, const std::vector<std::int32_t>& holes) {
  std::vector<LostEntry> list;
  // Statuses run 1..200, never 0, so a cleared entry's status 0 stands out.
  for (std::int32_t p = 0; p < size; ++p) list.push_back({Listed(p), static_cast<std::int16_t>(1 + p % 200)});
  for (std::int32_t p : holes) list[static_cast<std::size_t>(p)] = {};
  return list;
}

// Positions from `first` on whose entry lies wholly in its sector.
std::vector<std::int32_t> WholeEntriesFrom(std::int32_t first, int n) {
  std::vector<std::int32_t> positions;
  // Skips straddling positions, for example 585, which starts at byte 4095.
  for (std::int32_t p = first; static_cast<int>(positions.size()) < n; ++p) {
    if (!EntryStraddlesSectors(p)) positions.push_back(p);
  }
  return positions;
}

std::vector<std::int32_t> Plus(std::vector<std::int32_t> a, const std::vector<std::int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<AddedNumber> FreshNumbers(int from, int n, std::int16_t status = 5) {
  std::vector<AddedNumber> numbers;
  for (int i = from; i < from + n; ++i) numbers.push_back({Fresh(i), status});
  return numbers;
}

std::vector<std::uint32_t> Erased(const sim::ScannerModel& device) {
  std::vector<std::uint32_t> sectors;
  for (const Bytes& c : device.commands()) {
    // The three address bytes after "SE" are rebuilt into a 24-bit address; dividing by 4096 gives
    // the sector.
    if (c.substr(0, 2) == "SE") sectors.push_back(((ByteAt(c, 2) << 16) | (ByteAt(c, 3) << 8) | ByteAt(c, 4)) / 4096);
  }
  return sectors;
}

long Writes(const sim::ScannerModel& device) {
  const auto codes = device.commandCodes();
  return std::count(codes.begin(), codes.end(), "WR");
}

struct MergeCase {
  const char* name;
  std::vector<LostEntry> list;
  LostListChanges changes;
  std::vector<std::uint32_t> erasedSectors;
  std::map<std::int32_t, LostEntry> changed;  // positions whose entry differs afterwards
  std::optional<long> writes;                 // "WR" commands, where it is simple to know
};

TEST(LostListUpdateTest, MergesChangesIntoHostAndFlashAlike) {
  const auto sector0 = WholeEntriesFrom(0, 293);
  // 586 is the first whole position in sector 1, since 585 straddles the boundary.
  const auto sector1 = WholeEntriesFrom(586, 293);
  const std::vector<std::int32_t> sector0Tail = WholeEntriesFrom(292, 293);  // 292..584
  auto twice = ListWithHoles(kListSize, {});
  // Position 20 repeats position 10's number, so only the first copy should be cleared.
  twice[20].value = Listed(10);

  const MergeCase cases[] = {
      {.name = "292 holes: the sector is left alone and the number appended",
       .list = ListWithHoles(kListSize, std::vector<std::int32_t>(sector1.begin(), sector1.begin() + 292)),
       .changes = {FreshNumbers(0, 1), {}},
       .erasedSectors = {},
       .changed = {{kListSize, {Fresh(0), 5}}},
       .writes = 1},
      {.name = "293 holes: the sector is compacted; the entry straddling in from sector 0 survives its erase",
       .list = ListWithHoles(kListSize, sector1),
       .changes = {FreshNumbers(0, 1), {}},
       .erasedSectors = {1},
       .changed = {{sector1[0], {Fresh(0), 5}}},
       .writes = {}},
      {.name = "a hole at 585 never counts: 292 whole holes are not enough",
       .list = ListWithHoles(kListSize, Plus(std::vector<std::int32_t>(sector0.begin(), sector0.begin() + 292), {585})),
       .changes = {FreshNumbers(0, 1), {}},
       .erasedSectors = {},
       .changed = {{kListSize, {Fresh(0), 5}}},
       .writes = 1},
      {.name = "584 is filled, 585 never",
       .list = ListWithHoles(kListSize, Plus(sector0Tail, {585})),
       .changes = {FreshNumbers(0, 294), {}},
       .erasedSectors = {0},
       .changed =
           [&] {
             std::map<std::int32_t, LostEntry> changed;
             for (int i = 0; i < 293; ++i) changed[sector0Tail[static_cast<std::size_t>(i)]] = {Fresh(i), 5};
             changed[kListSize] = {Fresh(293), 5};
             return changed;
           }(),
       .writes = {}},
      {.name = "a removed number that is absent changes nothing",
       .list = ListWithHoles(kListSize, {}),
       .changes = {{}, {Fresh(1)}},
       .erasedSectors = {},
       .changed = {},
       .writes = 0},
      {.name = "a removed number present twice clears only the first",
       .list = twice,
       .changes = {{}, {Listed(10)}},
       .erasedSectors = {},
       .changed = {{10, {0, 0}}},
       .writes = 1},
      {.name = "a number both added and removed is neither written nor cleared",
       .list = ListWithHoles(kListSize, {}),
       .changes = {{{Listed(10), 5}, {Fresh(7), 5}, {Fresh(8), 5}}, {Listed(10), Fresh(8)}},
       .erasedSectors = {},
       .changed = {{kListSize, {Fresh(7), 5}}},
       .writes = 1},
      {.name = "an added number already listed is not added again",
       .list = ListWithHoles(kListSize, {}),
       .changes = {{{Listed(5), 9}}, {}},
       .erasedSectors = {},
       .changed = {},
       .writes = 0},
      {.name = "an empty list grows from position 0",
       .list = {},
       .changes = {FreshNumbers(0, 2, 0), {}},
       .erasedSectors = {},
       .changed = {{0, {Fresh(0), 0}}, {1, {Fresh(1), 0}}},
       .writes = 2},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWriterRig rig;
    rig.StoreList(c.list);
    std::vector<LostEntry> expected = c.list;
    for (const auto& [position, entry] : c.changed) {
      // The expected list grows to cover appended positions.
      if (static_cast<std::size_t>(position) >= expected.size()) expected.resize(position + 1);
      expected[static_cast<std::size_t>(position)] = entry;
    }

    // Update returns true on failure, and rig.failed then names the step.
    ASSERT_FALSE(rig.Update(c.changes)) << rig.failed;
    EXPECT_EQ(Erased(rig.device()), c.erasedSectors);
    if (c.writes) {
      EXPECT_EQ(Writes(rig.device()), *c.writes);
    }
    EXPECT_TRUE(rig.HostList() == expected);
    EXPECT_TRUE(rig.ReadBack() == expected) << "the scanner's flash does not hold the host's list";
  }
}

TEST(LostListUpdateTest, ShowsAppendProgressAlwaysAndEveryWriteInTestMode) {
  struct CaptionCase {
    bool verbose;
    std::vector<std::string> captions;
  };
  const CaptionCase cases[] = {
      {false,
       {"Progress: Chip Sentinel sector11", "Progress: Chip Sentinel sector111", "Progress: Chip Sentinel sector211"}},
      {true,
       {"Progress: Chip Sentinel Writing0", "Progress: Chip Sentinel Writing1", "Progress: Programming Scanner",
        "Progress: Chip Sentinel sector11", "Progress: Chip Sentinel sector111", "Progress: Chip Sentinel sector211"}},
  };
  for (const CaptionCase& c : cases) {
    MemoryWriterRig rig;
    rig.StoreList(ListWithHoles(10, {}));
    // Ten listed entries, two removed and 201 fresh ones added: the two holes are too few to
    // compact, so all 201 are appended from position 10.
    ASSERT_FALSE(rig.Update({FreshNumbers(0, 201), {Listed(3), Listed(4)}}, c.verbose));
    EXPECT_EQ(rig.status.captions, c.captions);
  }

  // Test mode names every position rewritten after an erase, the straddling
  // entry 585 first.
  MemoryWriterRig rig;
  // The 293 holes in sector 1 trigger compaction. Rewrites run from 585, which straddles in from
  // sector 0, to 1170, whose bytes 8190..8196 cross into sector 2.
  rig.StoreList(ListWithHoles(kListSize, WholeEntriesFrom(586, 293)));
  ASSERT_FALSE(rig.Update({FreshNumbers(0, 1), {}}, true));
  const auto& captions = rig.status.captions;
  ASSERT_GE(captions.size(), 3u);
  EXPECT_EQ(captions[0], "Progress: Programming Scanner");
  EXPECT_EQ(captions[1], "Progress: Chip Sentinel removing585");
  EXPECT_EQ(captions[2], "Progress: Chip Sentinel removing586");
  EXPECT_EQ(captions.back(), "Progress: Chip Sentinel removing1170");
}

TEST(LostListUpdateTest, StopsAtTheFirstFailedCommandWithItsStepName) {
  // Clears position 50, compacts sector 1 and appends two numbers.
  const auto scenario = [](MemoryWriterRig& rig) {
    rig.StoreList(ListWithHoles(kListSize, WholeEntriesFrom(586, 293)));
    return rig.Update({FreshNumbers(0, 295), {Listed(50)}});
  };
  MemoryWriterRig whole;
  ASSERT_FALSE(scenario(whole));
  const std::vector<Bytes> stream = whole.device().commands();

  struct FailCase {
    Bytes command;  // the first command that gets no answer
    const char* step;
  };
  const FailCase cases[] = {
      {"WR" + AddressBytes(LostEntryAddress(50)), "WC1"},
      {"SE" + AddressBytes(4096), "SE"},
      {"WR" + AddressBytes(LostEntryAddress(585)), "WC2"},       // the head of a split entry
      {"WR" + AddressBytes(LostEntryAddress(1170) + 2), "WC2"},  // the tail of one
      {"WR" + AddressBytes(LostEntryAddress(kListSize + 1)), "WC3"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.step);
    const auto at = std::find_if(stream.begin(), stream.end(),
                                 [&](const Bytes& sent) { return sent.compare(0, c.command.size(), c.command) == 0; });
    ASSERT_NE(at, stream.end());
    MemoryWriterRig rig;
    // Commands up to and including the matched one are recorded, but that one gets no answer.
    rig.device().stopAnsweringAfter(static_cast<int>(at - stream.begin()));
    EXPECT_TRUE(scenario(rig));
    EXPECT_EQ(rig.failed, c.step);
    EXPECT_EQ(rig.device().commands(), std::vector<Bytes>(stream.begin(), at + 1));
  }
}

struct LimitCase {
  const char* version;
  std::int32_t listSize;
  int added;
  bool fails;
};

TEST(LostListUpdateTest, NeverAppendsPastTheListRegionOrTheHostPositions) {
  const LimitCase cases[] = {
      {"H1", 71380, 7, false},    // the last whole entry of the region is 71386
      {"H1", 71380, 8, true},     // one more would run into the scanned-chip sectors
      {"H2", 249990, 11, false},  // host positions end at 250000
      {"H2", 249990, 12, true},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.added));
    MemoryWriterRig rig(c.version);
    const auto list = ListWithHoles(c.listSize, {17});
    rig.StoreList(list);
    const std::vector<std::uint8_t> before = rig.device().memory();

    // The removed Listed(3) is cleared first, then the append is checked against the limit.
    EXPECT_EQ(rig.Update({FreshNumbers(0, c.added), {Listed(3)}}), c.fails);
    const auto& after = rig.device().memory();
    const auto regionEnd = static_cast<std::ptrdiff_t>(rig.layout.listRegionEnd());
    EXPECT_TRUE(std::equal(after.begin() + regionEnd, after.end(), before.begin() + regionEnd))
        << "flash beyond the lost-list region changed";
    if (c.fails) {
      // Changes already made stay in step; nothing is appended.
      EXPECT_EQ(rig.failed, kListFullStep);
      auto expected = list;
      expected[3] = {};
      EXPECT_TRUE(rig.HostList() == expected);
      // The one "WR" is the clearing of position 3.
      EXPECT_EQ(Writes(rig.device()), 1);
    } else {
      EXPECT_EQ(rig.HostList().size(), static_cast<std::size_t>(c.listSize + c.added));
    }
    EXPECT_TRUE(rig.ReadBack() == rig.HostList());
  }

  // A host list longer than the scanner's region is refused before anything is sent.
  MemoryWriterRig rig("H1");
  rig.StoreList(ListWithHoles(10, {}));
  // A count past the region must trigger the refusal even though the list itself is short.
  rig.lost.LostListCount = rig.layout.listEntries() + 1;
  EXPECT_TRUE(rig.Update({FreshNumbers(0, 1), {}}));
  EXPECT_EQ(rig.failed, kListFullStep);
  EXPECT_TRUE(rig.device().commands().empty());
}

}  // namespace
}  // namespace vela
