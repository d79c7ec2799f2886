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

// A scanner served offline (or while the service did not answer) between
// two syncs. Every read session erases the lost list's first sector; one
// with a reset erases the whole memory. The list is longer than that sector
// (586 entries), so a sync that trusted its cache, or rebuilt it from what
// "UP" reads, would leave the scanner with part of it.
TEST(SessionSequences, SyncThenReadSessionThenSyncLeavesTheServicesList) {
  const struct {
    const char* name;
    bool reset;
    Codes nextSyncFrom;  // the commands of the next sync after "SC"
  } cases[] = {
      // Only the erased sector is written again, from the cache: 586
      // entries, 14 of which cross a page (600 "WR").
      {"read session", false, {"TN", "RD", "DL", "WR"}},
      // The reset removed the cache: the sync rebuilds it from the empty
      // list and asks for the whole list.
      {"read session with a reset", true, {"TN", "UP"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SyncWorld world;
    world.Script([](sim::ServiceScript& s) {
      s.serverTime = "1700000000";
      s.lostChanges = Published(kOwnerCountry, 826000000100000, 700, 1600000000);
      s.organisations[kOwnerCountry] = {{"Vale Racing Club", "01632 960001"}};
    });
    SyncMachine m(world);
    m.Run();
    m.Replug();
    ASSERT_EQ(ListedValues(m.FlashEntries()).size(), 700u);

    m.device().addScannedChip("826000000100005");
    m.state.flags.ResetPending = c.reset;
    m.RunRead();
    m.Replug();
    ASSERT_TRUE(m.view.errorBoxes.empty());
    EXPECT_EQ(m.view.listLines, (Codes{"826000000100005          "}));

    world.Script([](sim::ServiceScript& s) {
      s.serverTime = "1800000000";
      s.lostChanges.push_back(Removed(Numbered(826000000100000, 3), 1750000000));
      s.lostChanges.push_back(Added("826000000200000", 1750000000));
    });
    world.service.clearRequests();
    const std::size_t before = m.Codes().size();

    m.Run();

    EXPECT_TRUE(m.view.errorBoxes.empty());
    const Codes codes = m.CodesFrom(before);
    EXPECT_EQ(Codes(codes.begin() + 4, codes.begin() + 4 + static_cast<std::ptrdiff_t>(c.nextSyncFrom.size())),
              c.nextSyncFrom);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "CE"), 0);  // no reset of its own
    if (!c.reset) {
      EXPECT_EQ(std::count(codes.begin(), codes.end(), "WR"), 600 + 2);  // and one clear, one append
    }
    ExpectFlashListAsService(m, world);
    EXPECT_FALSE(m.Marker());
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
