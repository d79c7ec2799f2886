#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "registration/registration_defaults.h"
#include "registration/registration_file.h"
#include "registration/registration_form.h"
#include "support/fake_dialogs.h"
#include "support/fake_settings.h"
#include "support/fixed_locale_info.h"
#include "support/memory_app_folder.h"
#include "sync_rig.h"

namespace vela::test {
namespace {

std::string Numbered(std::uint64_t first, std::size_t n) { return ZeroPadded(first + n, 15); }

// `n` numbers of a country's list, published at `time`.
std::vector<sim::LostChange> Published(std::int16_t country, std::uint64_t first, std::size_t n, double time) {
  std::vector<sim::LostChange> changes;
  for (std::size_t i = 0; i < n; ++i) {
    changes.push_back({country, time, sim::LostRecord(ParseChipNumber(Numbered(first, i)), 1, 1)});
  }
  return changes;
}

// The scanner's flash holds the service's list for `country`, and nothing
// else, and the cache file describes it.
void ExpectFlashListAsService(SyncMachine& m, const SyncWorld& world, std::int16_t country = kOwnerCountry) {
  EXPECT_EQ(ListedValues(m.FlashEntries()), ServiceList(world.CurrentScript(), country));
  const auto cache = m.Cache();
  ASSERT_TRUE(cache);
  EXPECT_EQ(CachedEntries(*cache), m.ReadBack());
  EXPECT_EQ(cache->CacheTimeStamp, m.device().timeStamp());
}

// What serves the scanner between syncs: this computer, or another one
// with files of its own (and the same service).
enum class Step {
  kSync,
  kRead,
  kReadWithReset,
  kLeaveReWrite,  // as a failed sync leaves it
  kSyncElsewhere,
  kReadWithResetElsewhere,
};

// This computer and another, one scanner plugged into one or the other.
struct TwoComputers {
  // Runs a step on the computer it names, the scanner plugged in there;
  // returns that computer.
  SyncMachine& Serve(Step step) {
    const bool elsewhere = step == Step::kSyncElsewhere || step == Step::kReadWithResetElsewhere;
    SyncMachine& m = elsewhere ? other : here;
    if (elsewhere) other.sim.device = here.device();
    m.Replug();
    m.view.errorBoxes.clear();
    m.state.flags.ResetPending = step == Step::kReadWithReset || step == Step::kReadWithResetElsewhere;
    if (step == Step::kLeaveReWrite) {
      EXPECT_TRUE(world.files.write(m.MarkerName(), kMarkerReWrite));
    } else if (step == Step::kSync || step == Step::kSyncElsewhere) {
      m.Run();
    } else {
      m.device().addScannedChip("826000000100005");
      m.RunRead();
      EXPECT_EQ(m.view.listLines, (Codes{"826000000100005          "}));
    }
    if (elsewhere) here.sim.device = other.device();
    return m;
  }

  SyncWorld world;
  SyncMachine here{world};
  MemoryAppFolder otherFolder;
  SyncMachine other{world, {}, &otherFolder};
};

// A scanner served offline (or while the service did not answer), reset, or
// served by another computer between syncs. Every read session erases the
// lost list's first sector; one with a reset erases the whole memory. A sync
// that trusted its cache, or rebuilt it from what "UP" reads back (up to the
// first erased entry), would leave the scanner with part of the list, or
// stale numbers beyond it; one that met a cache newer than the scanner
// would stop. Whatever the sequence, the last sync leaves the scanner's
// flash holding the service's list and nothing else.
TEST(SessionSequences, WhateverServedTheScannerBetweenSyncsTheNextSyncLeavesTheServicesList) {
  const struct {
    const char* name;
    std::size_t listLength;
    std::vector<Step> steps;
    Codes lastSyncFrom;  // the commands of the last sync after "SC"
    long resets;         // in the last sync
    long writes;         // "WR" in the last sync; -1: not counted
  } cases[] = {
      // Only the erased sector is written again, from the cache: 586
      // entries, 14 of which cross a page (600 "WR"), and one clear, one
      // append.
      {"read session", 700, {Step::kSync, Step::kRead, Step::kSync}, {"TN", "RD", "DL", "WR"}, 0, 600 + 2},
      // The reset removed the cache: the sync rebuilds it from the empty
      // list, finds nothing past the first sector, and asks for the whole
      // list.
      {"read session with a reset", 700, {Step::kSync, Step::kReadWithReset, Step::kSync}, {"TN", "UP", "RD"}, 0, -1},
      // The reset did what the marker asked for: no second reset.
      {"marker left by a failed sync, then a read session with a reset",
       700,
       {Step::kSync, Step::kLeaveReWrite, Step::kReadWithReset, Step::kSync},
       {"TN", "UP", "RD"},
       0,
       -1},
      // The cache here is newer than the reset time stamp: it describes
      // nothing the scanner holds, and is rebuilt.
      {"read session with a reset on another computer",
       700,
       {Step::kSync, Step::kReadWithResetElsewhere, Step::kSync},
       {"TN", "UP", "RD"},
       0,
       -1},
      // No cache there: "UP" reads nothing, but the list goes on past the
      // erased sector. The scanner is reset and gets the whole list.
      {"read session, then a first sync on another computer",
       700,
       {Step::kSync, Step::kRead, Step::kSyncElsewhere},
       {"TN", "UP", "RD", "DL", "WE", "CE", "CC", "TW", "TN", "UP", "DL"},
       1,
       -1},
      // The whole list was in the erased sector: it reads back empty, and
      // the whole list is asked for, although the time stamp says the
      // scanner had it.
      {"short list, read session, then a first sync on another computer",
       20,
       {Step::kSync, Step::kRead, Step::kSyncElsewhere},
       {"TN", "UP", "RD", "DL"},
       0,
       20},
      // The cache here is older than the scanner: rebuilt from "UP", which
      // meets the erased sector.
      {"synced on another computer since, then a read session",
       700,
       {Step::kSync, Step::kSyncElsewhere, Step::kRead, Step::kSync},
       {"TN", "UP", "RD", "DL", "WE", "CE", "CC", "TW", "TN", "UP", "DL"},
       1,
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoComputers computers;
    SyncWorld& world = computers.world;
    world.Script([&](sim::ServiceScript& s) {
      s.serverTime = "1700000000";
      s.lostChanges = Published(kOwnerCountry, 826000000100000, c.listLength, 1600000000);
      s.organisations[kOwnerCountry] = {{"Vale Racing Club", "01632 960001"}};
    });
    SyncMachine* last = nullptr;
    std::size_t before = 0;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      if (i > 0 && (step == Step::kSync || step == Step::kSyncElsewhere)) {
        // The service publishes a change each way before every later sync.
        world.Script([i](sim::ServiceScript& s) {
          const double time = 1700000000 + 10000000.0 * static_cast<double>(i);
          s.serverTime = std::to_string(static_cast<std::int64_t>(time));
          s.lostChanges.push_back(Removed(Numbered(826000000100000, i), time - 1));
          s.lostChanges.push_back(Added(Numbered(826000000200000, i), time - 1));
        });
      }
      world.service.clearRequests();
      before = computers.here.Codes().size();
      last = &computers.Serve(step);
      EXPECT_TRUE(last->view.errorBoxes.empty());
    }

    const Codes codes = last->CodesFrom(before);
    ASSERT_GE(codes.size(), 4 + c.lastSyncFrom.size());
    EXPECT_EQ(Codes(codes.begin() + 4, codes.begin() + 4 + static_cast<std::ptrdiff_t>(c.lastSyncFrom.size())),
              c.lastSyncFrom);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "CE"), c.resets);
    if (c.writes >= 0) {
      EXPECT_EQ(std::count(codes.begin(), codes.end(), "WR"), c.writes);
    }
    ExpectFlashListAsService(*last, world);
    EXPECT_FALSE(last->Marker());
  }
}

// A change of country is noted for every scanner this computer has synced,
// where a restart of the program finds it: each then gets the new country's
// list at its next sync, whichever is plugged in first.
TEST(SessionSequences, CountryChangeThenRestartGivesEveryScannerTheNewList) {
  static constexpr std::int16_t kNewCountry = 64;  // France
  SyncWorld world;
  world.Script([](sim::ServiceScript& s) {
    s.serverTime = "1700000000";
    s.lostChanges = Published(kOwnerCountry, 826000000100000, 30, 1600000000);
    const auto french = Published(kNewCountry, 250000000100000, 20, 1650000000);
    s.lostChanges.insert(s.lostChanges.end(), french.begin(), french.end());
    s.organisations[kOwnerCountry] = {{"Vale Racing Club", "01632 960001"}};
    s.organisations[kNewCountry] = {{"Club Hippique", "01 23 45 67 89"}};
  });
  std::vector<std::unique_ptr<SyncMachine>> scanners;
  for (std::uint32_t serial : {12345u, 54321u}) {
    scanners.push_back(std::make_unique<SyncMachine>(world, sim::ScannerConfig{serial}));
    scanners.back()->Run();
    scanners.back()->Replug();
    ExpectFlashListAsService(*scanners.back(), world);
  }

  // The owner moves to France: the registration form, as the window runs it.
  ASSERT_TRUE(WriteRegistrationFile(world.files, Owner()));
  FakeSettings settings;
  FakeDialogs dialogs;
  FixedLocaleInfo locale;
  RegistrationForm form({scanners.front()->state, world.files, settings, dialogs, locale});
  RegistrationInputs inputs = form.Open();
  inputs.selectedCountry = kNewCountry;
  inputs.countryText = "France";
  ASSERT_TRUE(form.Finish(inputs));
  ASSERT_TRUE(form.Close(inputs));
  ASSERT_EQ(dialogs.shown.size(), 2u);  // the country change and the unplug request

  // The program ends before any scanner is plugged in again.
  world.service.clearRequests();
  for (auto& m : scanners) {
    m->Restart();
    m->state.owner.Record = ReadRegistrationFile(world.files);
    ApplyStartupDefaults(m->state.owner.Record);
    ASSERT_EQ(m->state.owner.Record.CountryNumber, kNewCountry);
  }

  for (auto& m : scanners) {
    SCOPED_TRACE(m->device().config().serialNumber);
    const std::size_t before = m->Codes().size();
    m->Run();
    EXPECT_TRUE(m->view.errorBoxes.empty());
    const Codes codes = m->CodesFrom(before);
    EXPECT_EQ(Codes(codes.begin() + 4, codes.begin() + 9), (Codes{"DL", "WE", "CE", "CC", "TW"}));
    ExpectFlashListAsService(*m, world, kNewCountry);
    EXPECT_EQ(m->OrganisationTexts(), (Codes{"Chip Sentinel 01632 960471", "Club Hippique 01 23 45 67 89"}));
    EXPECT_FALSE(m->Marker());
  }
  for (const sim::ServiceRequest& request : world.service.requests()) {
    if (request.endpoint() == "getlost.php") {
      EXPECT_EQ(request.query(), "d=1186743942&c=64&v=H2");
    }
  }
}

}  // namespace
}  // namespace vela::test
