// The indexed lost-list update against the plain transcription of its ten
// steps, on thousands of random lists and change sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "lost_list_update_reference.h"
#include "memory_writer_rig.h"

namespace vela {
namespace {

using test::MemoryWriterRig;
using UpdateFunction = bool (*)(const LostListWriter&, LostListChanges, LostListState&, std::string&);

// One generated scenario: the scanner version, an optional smaller layout, the starting list, the
// changes, and the injected faults that the update must survive.
struct RandomCase {
  std::string version = "H2";
  std::optional<MemoryLayout> layout;  // a smaller scanner, to reach the end of the list region
  std::vector<LostEntry> list;
  std::optional<double> atCount;  // a value left at position LostListCount
  LostListChanges changes;
  bool verbose = false;
  std::optional<int> answers;  // commands answered before the scanner falls silent
};

class CaseMaker {
 public:
  // A fixed seed makes the case sequence repeat, so a failing "case n" can be rerun exactly.
  explicit CaseMaker(std::uint64_t seed) : rng_(seed) {}

  RandomCase Make() {
    RandomCase c;
    std::int32_t size = 0;
    // Kind 0 (one case in 20) uses the small layout, near its 5851-entry capacity, so the
    // list-full path is reached. Kind 1 uses H1 and the rest use H2.
    const int kind = Uniform(0, 19);
    if (kind == 0) {
      // A 64 KiB scanner: 5851 entries fit its list region.
      c.layout = MemoryLayout{0, 15};
      size = Uniform(5700, 5851);
    } else {
      c.version = kind == 1 ? "H1" : "H2";
      // 15% of cases get 0..40 entries. Of the others, 75% get up to 1300 entries and the rest
      // 1300..2400.
      size = Chance(0.15) ? Uniform(0, 40) : Chance(0.75) ? Uniform(0, 1300) : Uniform(1300, 2400);
    }

    // The pool has fewer values than the list has positions, so duplicates in the list are common.
    // It keeps at least 3 values, so Pick never sees an empty pool.
    std::vector<double> pool(static_cast<std::size_t>(std::max(3, size / Uniform(1, 4) + Uniform(0, 40))));
    for (double& v : pool) v = RandomChip();
    for (std::int32_t p = 0; p < size; ++p) c.list.push_back({Pick(pool), RandomStatus()});
    if (kind != 0 || Chance(0.3)) MakeHoles(c.list);

    const int removedCount = Chance(0.2) ? 0 : Uniform(1, 300);
    for (int r = 0; r < removedCount; ++r) {
      // Draws 0..4 take a value present in the list, 5..7 a pool value that may or may not be
      // listed, and 8..9 a fresh chip that is almost surely absent.
      const int from = Uniform(0, 9);
      c.changes.RemovedNumbers.push_back(from < 5 && !c.list.empty() ? c.list[Index(c.list.size())].value
                                         : from < 8                  ? Pick(pool)
                                                                     : RandomChip());
    }
    const int addedCount = Chance(0.1) ? 0 : Uniform(1, kind == 0 ? 400 : 700);
    std::vector<double> fresh(static_cast<std::size_t>(std::max(1, addedCount * 9 / 10)));
    for (double& v : fresh) v = RandomChip();
    for (int a = 0; a < addedCount; ++a) {
      // Draws 0..2 re-add a listed value, 3..5 a removed one (the cancel-pair path), and 6 a pool
      // value; otherwise a fresh one. There are 90% as many fresh values as additions, so some
      // additions repeat.
      const int from = Uniform(0, 19);
      double value = Pick(fresh);
      if (from < 3 && !c.list.empty()) value = c.list[Index(c.list.size())].value;
      if (from >= 3 && from < 6 && !c.changes.RemovedNumbers.empty()) value = Pick(c.changes.RemovedNumbers);
      if (from == 6) value = Pick(pool);
      c.changes.AddedNumbers.push_back({value, RandomStatus()});
    }

    c.verbose = Chance(0.3);
    // Letting 0..600 commands through makes the scanner fall silent at every step in turn, so each
    // failure path is exercised.
    if (Chance(0.2)) c.answers = Uniform(0, 600);
    // Puts a removed number just past the list in the host array, where clearing still looks
    // (position LostListCount).
    if (Chance(0.05) && !c.changes.RemovedNumbers.empty()) c.atCount = Pick(c.changes.RemovedNumbers);
    return c;
  }

 private:
  // Holes per sector from none to full, many of them right about half full,
  // and now and then the entries straddling a sector boundary.
  void MakeHoles(std::vector<LostEntry>& list) {
    const auto size = static_cast<std::int32_t>(list.size());
    // Covers sectors 0 up to the one holding the last entry. The max keeps an empty list at sector
    // 0 rather than a negative position.
    for (int sector = 0; sector <= SectorOfEntry(std::max(size - 1, 0)); ++sector) {
      std::vector<std::int32_t> whole;
      for (std::int32_t p = 0; p < size; ++p) {
        if (SectorOfEntry(p) == sector && !EntryStraddlesSectors(p)) whole.push_back(p);
      }
      const int choice = Uniform(0, 5);
      // Three draws in six give 289..296 holes, straddling the point where a sector becomes worth
      // compacting. One in six gives none, and the rest give anywhere from 0 to 585.
      const int wanted = choice < 3 ? Uniform(289, 296) : choice == 3 ? 0 : Uniform(0, 585);
      std::shuffle(whole.begin(), whole.end(), rng_);
      for (std::size_t h = 0; h < whole.size() && h < static_cast<std::size_t>(wanted); ++h) {
        // A hole is value 0; its status may stay nonzero, so the update must go by the value
        // alone.
        list[static_cast<std::size_t>(whole[h])] = {0, Chance(0.5) ? std::int16_t{0} : RandomStatus()};
      }
    }
    for (std::int32_t p = 0; p < size; ++p) {
      // Straddling entries never count as a sector's holes, but they are emptied half the time
      // anyway to test that they are not filled.
      if (EntryStraddlesSectors(p) && Chance(0.5)) list[static_cast<std::size_t>(p)] = {};
    }
  }

  // Country 0..999 (a few in 0..3) and a 38-bit identifier, never the one
  // whose entry would be all 255s.
  double RandomChip() {
    const int country = Chance(0.1) ? Uniform(0, 3) : Uniform(0, 999);
    // Identifiers start at 1, so no generated chip equals a hole's value of 0.
    const auto id = std::uniform_int_distribution<std::uint64_t>(1, (1ULL << 38) - 2)(rng_);
    return static_cast<double>(country) * 1e12 + static_cast<double>(id);
  }
  std::int16_t RandomStatus() { return static_cast<std::int16_t>(Uniform(0, 255)); }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  // n must be at least 1; callers check for an empty list, and the pools always hold at least one
  // value.
  std::size_t Index(std::size_t n) { return static_cast<std::size_t>(Uniform(0, static_cast<int>(n) - 1)); }
  double Pick(const std::vector<double>& values) { return values[Index(values.size())]; }

  std::mt19937_64 rng_;
};

// Everything observable from one run, compared field by field between the two implementations.
struct Outcome {
  bool failed = false;
  std::string failedCommand;
  std::vector<Bytes> commands;
  std::vector<std::string> captions;
  std::vector<double> list;
  std::vector<std::int16_t> status;
  std::int32_t count = 0;
  bool flashHoldsHostList = true;  // checked after every whole update
};

// The index of the first command that differs, or the length when none does.
std::size_t FirstDifference(const std::vector<Bytes>& a, const std::vector<Bytes>& b) {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

// The rig is reused across cases and reset for each one by these calls before the update runs.
Outcome RunUpdate(MemoryWriterRig& rig, const RandomCase& c, UpdateFunction update, bool readBack) {
  rig.Plug(c.version);
  if (c.layout) rig.layout = *c.layout;
  rig.StoreList(c.list);
  if (c.atCount) rig.lost.LostList[c.list.size()] = *c.atCount;
  if (c.answers) rig.device().stopAnsweringAfter(*c.answers);

  Outcome out;
  out.failed = update(LostListWriter{*rig.link, rig.status, rig.layout, c.verbose}, c.changes, rig.lost, rig.failed);
  out.failedCommand = rig.failed;
  out.commands = rig.device().commands();
  out.captions = rig.status.captions;
  // Nothing but the list, the position after it and the appended ones can change.
  const auto end = static_cast<std::ptrdiff_t>(c.list.size() + c.changes.AddedNumbers.size() + 1);
  out.list.assign(rig.lost.LostList.begin(), rig.lost.LostList.begin() + end);
  out.status.assign(rig.lost.LostStatus.begin(), rig.lost.LostStatus.begin() + end);
  out.count = rig.lost.LostListCount;
  // The flash is read back only for complete runs. An atCount value exists only in the host array,
  // so flash and host would differ there by design.
  if (readBack && !out.failed && !c.atCount && !c.answers) out.flashHoldsHostList = rig.ReadBack() == rig.HostList();
  return out;
}

TEST(LostListUpdateDifferentialTest, IndexedUpdateMatchesThePlainStepsOnRandomCases) {
  constexpr int kCases = 2000;
  // The 2000 cases are the same on every run.
  CaseMaker maker(20261212);
  // One rig per implementation, so neither run sees the other's flash or commands.
  MemoryWriterRig indexedRig;
  MemoryWriterRig referenceRig;
  int compacted = 0;
  int full = 0;
  int failed = 0;
  for (int n = 0; n < kCases; ++n) {
    SCOPED_TRACE("case " + std::to_string(n));
    const RandomCase c = maker.Make();
    const Outcome indexed = RunUpdate(indexedRig, c, &UpdateLostList, true);
    const Outcome reference = RunUpdate(referenceRig, c, &test::ReferenceUpdateLostList, false);

    ASSERT_EQ(indexed.failed, reference.failed);
    ASSERT_EQ(indexed.failedCommand, reference.failedCommand);
    ASSERT_EQ(indexed.commands.size(), reference.commands.size());
    // On failure, the index reported here points at the first command where the two streams
    // diverge.
    ASSERT_EQ(FirstDifference(indexed.commands, reference.commands), indexed.commands.size());
    ASSERT_EQ(indexed.captions, reference.captions);
    ASSERT_TRUE(indexed.list == reference.list);
    ASSERT_TRUE(indexed.status == reference.status);
    ASSERT_EQ(indexed.count, reference.count);
    ASSERT_TRUE(indexed.flashHoldsHostList) << "\"UP\" does not read back the host list";

    const auto codes = [&] {
      std::vector<std::string> out;
      for (const Bytes& command : indexed.commands) out.push_back(command.substr(0, 2));
      return out;
    }();
    // These counters let the checks below show the generator reached compaction (any "SE"), the
    // list-full refusal and the other failures.
    compacted += std::count(codes.begin(), codes.end(), "SE") > 0;
    full += indexed.failedCommand == kListFullStep;
    failed += indexed.failed && indexed.failedCommand != kListFullStep;
  }
  // The generator reaches every path it is meant to.
  EXPECT_GT(compacted, kCases / 10);
  EXPECT_GT(full, 10);
  EXPECT_GT(failed, kCases / 20);
}

}  // namespace
}  // namespace vela
