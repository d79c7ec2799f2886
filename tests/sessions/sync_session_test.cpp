/*
 * Runs whole sync sessions between a simulated scanner, an in-memory file store and a scripted
 * lost-list service, then checks the exact scanner commands, the service endpoints and requests,
 * what the view shows, the cache file, the recovery marker and the list read back from the
 * scanner. SyncWorld holds the service script and files, and SyncMachine drives one scanner
 * through Run, with Replug between sessions. AfterFirstSync gives the later tests a scanner that
 * has already synced once. Commands are counted before a session so that CodesFrom returns only
 * that session's commands. Cases cover a first sync, a trusted cache, a stale, short, absent or
 * newer cache, rejected replies, test mode, the last list slot and each recovery marker.
 */
#include "sessions/sync_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/memory_app_folder.h"
#include "sync_rig.h"

namespace vela::test {
namespace {

// The scanner's time stamp must equal the latest server time after a good sync, and a later sync
// sends the first time as the getlost.php "d" value.
constexpr double kFirstServerTime = 1700000000;
constexpr double kSecondServerTime = 1800000000;

// Scanned chips: ISO and hexadecimal, each once on the lost list and once not.
const std::string kLostIso = "826000000000111";
const std::string kIso = "826000000000222";
const ScanRecord kLostHexRecord = {5, 4, 3, 2, 0x41, 255};  // "4102030405": country 1, on the list as below
// The service lists the hex chip under this ISO form, and the cache saves the chip as
// 1004328719365, the same number without its leading zeros.
const std::string kLostHexAsIso = "001004328719365";
// The cache saves this record as 151587081, which is 0x09090909.
const ScanRecord kHexRecord = {9, 9, 9, 9, 0, 0};  // "0009090909"

// Repeat and Join build expected command sequences: Join concatenates its parts in the order
// given.
Codes Repeat(const std::string& code, std::size_t n) { return Codes(n, code); }
Codes Join(std::initializer_list<Codes> parts) {
  Codes all;
  for (const Codes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Every session here starts with these four commands, and a session that runs to the end finishes
// with kClearAndSleep; the tests place each step's commands between the two.
const Codes kIdentifyAndDownload = {"SN", "VR", "VY", "SC"};
const Codes kClearAndSleep = {"CC", "SE", "SE", "SE", "SE", "EF", "LP"};

// The service as the first sync finds it: four numbers on the owner's
// country's list (one added and removed again), one of another country, and
// two organisations.
void ScriptFirstSync(SyncWorld& world) {
  world.Script([](sim::ServiceScript& s) {
    s.serverTime = "1700000000";
    // 826000000000600 is added and later removed, so four owner-country numbers remain, which
    // gives the cache's LostListCount of 4 below. The third argument of the first Added becomes
    // LostStatus[0] == 3. The entry with first field 250 is built as a raw record.
    s.lostChanges = {Added(kLostIso, 1600000000, 3),
                     Added("826000000000500", 1600000000),
                     Added("826000000000600", 1600000000),
                     {250, 1600000000, sim::LostRecord(ParseChipNumber("250000000000777"), 1, 1)},
                     Added(kLostHexAsIso, 1600000000, 9),
                     Removed("826000000000600", 1650000000),
                     Added("826000000000501", 1650000000)};
    // The cache's organisation slots hold a fixed "Chip Sentinel" entry first and then these two,
    // in this order.
    s.organisations[test::kOwnerCountry] = {{"Vale Racing Club", "01632 960001"}, {"North Greyhounds", "01632 960002"}};
  });
}

// A scanner after its first sync, plugged in again.
struct AfterFirstSync {
  // Replug after the first Run lets each test's own Run start a fresh session on the same scanner
  // and folder.
  AfterFirstSync() {
    ScriptFirstSync(world);
    m.Run();
    m.Replug();
  }
  // world must stay declared before m, because members are built in declaration order and m is
  // built from world.
  SyncWorld world;
  SyncMachine m{world};
};

// The upload body lists the chips in this order: the ISO numbers as given, then the hex records in
// their ten-digit text form.
void ScanChips(SyncMachine& m) {
  m.device().addScannedChip(kLostIso);
  m.device().addScannedChip(kIso);
  m.device().addScan(kLostHexRecord);
  m.device().addScan(kHexRecord);
}

// The scanner's list read back equals the cache and holds what the service
// lists, each number once.
void ExpectScannerListAsService(SyncMachine& m, SyncWorld& world) {
  const std::vector<LostEntry> scanner = m.ReadBack();
  const auto cache = m.Cache();
  ASSERT_TRUE(cache);
  EXPECT_EQ(test::CachedEntries(*cache), scanner);
  EXPECT_EQ(test::ListedValues(scanner), test::ServiceList(world.CurrentScript()));
  // An equal time stamp in cache and scanner is what lets a later session trust the cache.
  EXPECT_EQ(cache->CacheTimeStamp, m.device().timeStamp());
}

TEST(SyncSession, FirstSyncOfANewScannerRebuildsRegistersUploadsAndWritesTheList) {
  SyncWorld world;
  ScriptFirstSync(world);
  SyncMachine m(world);
  ScanChips(m);

  m.Run();

  // The list reads back empty: a look past the first sector finds no
  // more of it.
  EXPECT_EQ(m.Codes(), Join({kIdentifyAndDownload,
                             {"TN", "UP", "RD", "DL"},
                             Repeat("WR", 4),
                             {"RD", "SE", "SE"},
                             Repeat("WR", 15),
                             {"TW"},
                             kClearAndSleep}));
  // A new scanner is registered before anything else, so scanreg.php comes first and is sent only
  // once.
  EXPECT_EQ(world.Endpoints(),
            (Codes{"scanreg.php", "upscan.php", "getlost.php", "getscannertime.php", "getorganisations.php"}));
  const auto registration = world.Request("scanreg.php");
  const RegistrationRecord owner = test::Owner();
  // Each registration query key must carry the matching owner field; the country goes as "826" and
  // the serial as "12345".
  const std::pair<const char*, std::string> values[] = {
      {"d", owner.OwnerName}, {"a", owner.AddressLine1}, {"b", owner.EmailAddress},
      {"y", owner.City},      {"w", owner.County},       {"c", "826"},
      {"p", owner.PostCode},  {"n", owner.PhoneNumber},  {"s", "12345"},
  };
  for (const auto& [key, value] : values) EXPECT_EQ(registration->queryValue(key), value) << key;
  // Each field, the serial included, ends with '|'.
  EXPECT_EQ(world.Request("upscan.php")->body,
            "serial number=12345|826000000000111|826000000000222|4102030405|0009090909|");
  // A new scanner sends d=1186743942; after a first sync, d is the last server time (see the
  // later-sync test).
  EXPECT_EQ(world.Request("getlost.php")->query(), "d=1186743942&c=826&v=H2");
  EXPECT_EQ(world.Request("getorganisations.php")->query(), "c=826");

  // An ISO number is padded by 7 spaces before "Yes" or 10 spaces when not lost; a hex number
  // takes 33 spaces before "Yes" or before three blanks. The hex record counts as lost through
  // kLostHexAsIso.
  EXPECT_EQ(m.view.listLines, (std::vector<std::string>{kLostIso + "       Yes", kIso + "          ",
                                                        "4102030405" + std::string(33, ' ') + "Yes",
                                                        "0009090909" + std::string(33, ' ') + "   "}));
  EXPECT_EQ(m.view.updateLabel, "Last Update: 10/08/07 11:05:42");
  EXPECT_EQ(m.view.statuses, (Codes{"Progress: Updating Scanner", "Progress: Chip Sentinel sector1",
                                    "Progress: Scanner connected, safe to remove"}));
  EXPECT_TRUE(m.view.errorBoxes.empty());
  EXPECT_FALSE(m.sim.port.isOpen());
  EXPECT_TRUE(m.device().asleep());
  EXPECT_TRUE(m.ScannedChipsCleared());
  EXPECT_FALSE(m.Marker());

  EXPECT_EQ(m.device().timeStamp(), kFirstServerTime);
  EXPECT_EQ(m.OrganisationTexts(),
            (Codes{"Chip Sentinel 01632 960471", "Vale Racing Club 01632 960001", "North Greyhounds 01632 960002"}));
  const auto cache = m.Cache();
  ASSERT_TRUE(cache);
  // Four entries, because 826000000000600 was removed and the 250 entry belongs to another
  // country's list.
  EXPECT_EQ(cache->LostListCount, 4);
  EXPECT_EQ(
      std::vector<std::string>(cache->OrganisationSlots.begin(), cache->OrganisationSlots.begin() + 4),
      (Codes{"Chip Sentinel 01632 960471", "Vale Racing Club 01632 960001", "North Greyhounds 01632 960002", ""}));
  EXPECT_EQ(std::vector<double>(cache->SavedChipValues.begin(), cache->SavedChipValues.begin() + 4),
            (std::vector<double>{826000000000111, 826000000000222, 1004328719365, 151587081}));
  // This comes from the status 3 given to kLostIso in ScriptFirstSync.
  EXPECT_EQ(cache->LostStatus[0], 3);
  ExpectScannerListAsService(m, world);
}

TEST(SyncSession, LaterSyncTrustsAnEqualCacheAndAsksOnlyForNewChanges) {
  AfterFirstSync synced;
  auto& [world, m] = synced;
  m.device().addScannedChip(kIso);
  world.service.clearRequests();
  // The commands count from the first sync, so that CodesFrom(before) returns only this session's
  // commands.
  const std::size_t before = m.Codes().size();
  world.Script([](sim::ServiceScript& s) {
    s.serverTime = "1800000000";
    // Removing 500 clears its entry in place and adding kIso appends one, which gives the two WR
    // commands expected below.
    s.lostChanges.push_back(Removed("826000000000500", 1750000000));
    s.lostChanges.push_back(Added(kIso, 1750000000, 4));
  });

  m.Run();

  const Codes codes = m.CodesFrom(before);
  // A look at the list's first entries (intact), one clear in place, one
  // append, all 256 organisation slots compared equal.
  EXPECT_EQ(codes,
            Join({kIdentifyAndDownload, {"TN", "RD", "DL", "WR", "WR"}, Repeat("RD", 256), {"TW"}, kClearAndSleep}));
  EXPECT_EQ(world.Endpoints(), (Codes{"upscan.php", "getlost.php", "getscannertime.php", "getorganisations.php"}));
  // Only changes after the first server time are asked for.
  EXPECT_EQ(world.Request("getlost.php")->query(), "d=1700000000&c=826&v=H2");
  // Only the chip scanned since the last sync is uploaded, because the first sync cleared the
  // scanner's chips.
  EXPECT_EQ(world.Request("upscan.php")->body, "serial number=12345|826000000000222|");
  EXPECT_EQ(m.view.updateLabel, "Last Update: 14/11/23 22:13:20");
  EXPECT_EQ(m.view.listLines, (Codes{kIso + "       Yes"}));
  EXPECT_EQ(m.device().timeStamp(), kSecondServerTime);
  EXPECT_TRUE(m.view.errorBoxes.empty());
  EXPECT_FALSE(m.Marker());
  ExpectScannerListAsService(m, world);
}

// The cache's time stamp is its first field.
void SetTimeStamp(Bytes& cacheFile, double stamp) { std::memcpy(cacheFile.data(), &stamp, sizeof stamp); }

// How the cache's time stamp compares with the scanner's decides between
// trusting it, rebuilding it, and stopping. A stop is not repeated at every
// plug: the next sync resets the scanner and writes the service's list.
TEST(SyncSession, CacheOlderOrCutShortIsRebuiltAndNewerStopsTheSessionOnce) {
  const struct {
    const char* name;
    std::function<void(Bytes&)> change;
    bool rebuilt;
  } cases[] = {
      {"older", [](Bytes& file) { SetTimeStamp(file, kFirstServerTime - 1); }, true},
      {"cut short", [](Bytes& file) { file.resize(file.size() - 1); }, true},
      {"missing", [](Bytes& file) { file.clear(); }, true},
      {"newer", [](Bytes& file) { SetTimeStamp(file, kFirstServerTime + 1); }, false},
  };
  // Each case starts from a fresh first sync, so changes to the cache never carry over between
  // cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AfterFirstSync synced;
    auto& [world, m] = synced;
    Bytes file = *world.files.read(m.CacheName());
    c.change(file);
    // An empty result stands for the "missing" case: the file is removed rather than written
    // empty.
    if (file.empty()) {
      world.files.remove(m.CacheName());
    } else {
      world.files.write(m.CacheName(), file);
    }
    world.service.clearRequests();
    const std::size_t before = m.Codes().size();
    // The flash snapshot lets the "newer" case prove that the scanner's memory is left untouched.
    const std::vector<std::uint8_t> flash = m.device().memory();

    m.Run();

    const Codes codes = m.CodesFrom(before);
    // A rebuilt cache registers and uploads again after TN, just as a new scanner does.
    if (c.rebuilt) {
      EXPECT_EQ(Codes(codes.begin(), codes.begin() + 6), Join({kIdentifyAndDownload, {"TN", "UP"}}));
      EXPECT_EQ(world.Endpoints().front(), "scanreg.php");
      EXPECT_TRUE(m.view.errorBoxes.empty());
      ExpectScannerListAsService(m, world);
    } else {
      // A cache newer than the scanner stops the session right after TN, with no service call, and
      // leaves a ReWrite marker.
      EXPECT_EQ(codes, Join({kIdentifyAndDownload, {"TN"}}));
      EXPECT_TRUE(world.Endpoints().empty());
      EXPECT_EQ(m.view.errorBoxes,
                (std::vector<Box>{{"Device Unplugged during write: Recover from fail, please contact +44(0) 1632 "
                                   "960471 for assistance",
                                   "USB Fail"}}));
      EXPECT_EQ(m.Marker(), "ReWrite");
      EXPECT_EQ(m.device().memory(), flash);
      EXPECT_EQ(*world.files.read(m.CacheName()), file);
      EXPECT_FALSE(m.sim.port.isOpen());

      // The next session acts on that marker before TN and ends with the scanner matching the
      // service.
      m.Replug();
      m.view.errorBoxes.clear();
      const std::size_t next = m.Codes().size();
      m.Run();
      const Codes repair = m.CodesFrom(next);
      EXPECT_EQ(Codes(repair.begin(), repair.begin() + 10),
                Join({kIdentifyAndDownload, {"DL", "WE", "CE", "CC", "TW", "TN"}}));
      EXPECT_TRUE(m.view.errorBoxes.empty());
      EXPECT_FALSE(m.Marker());
      ExpectScannerListAsService(m, world);
    }
  }
}

// A lost-list reply that is too short, an error page, or that comes while
// the service has no time does not touch the scanner's list, organisation
// slots or time stamp; the rest of the session runs as usual.
TEST(SyncSession, RejectedLostListReplyStillListsSavesAndClears) {
  const struct {
    const char* name;
    std::function<void(sim::ServiceScript&)> change;
  } cases[] = {
      {"7 bytes",
       [](sim::ServiceScript& s) {
         s.canned["getlost.php"] = {200, Bytes(7, '\x01'), false};
       }},
      {"error page",
       [](sim::ServiceScript& s) {
         s.canned["getlost.php"] = {200, "<HTML><body>busy</body>", false};
       }},
      {"server time 0", [](sim::ServiceScript& s) { s.serverTime = "0"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AfterFirstSync synced;
    auto& [world, m] = synced;
    m.device().addScannedChip(kLostIso);
    // c is captured by reference and stays alive until the lambda runs. The added number means an
    // accepted reply would have changed the list.
    world.Script([&](sim::ServiceScript& s) {
      s.lostChanges.push_back(Added("826000000000999", 1750000000));
      c.change(s);
    });
    world.service.clearRequests();
    const std::size_t before = m.Codes().size();
    const std::vector<LostEntry> listBefore = m.ReadBack();
    m.Replug();

    m.Run();

    const Codes codes = m.CodesFrom(before + 1);
    // Apart from the single RD, no list, organisation or time-stamp command is sent; only the
    // clear-and-sleep tail follows.
    EXPECT_EQ(codes, Join({kIdentifyAndDownload, {"TN", "RD"}, kClearAndSleep}));
    // With the list rejected, getorganisations.php is never called.
    EXPECT_EQ(world.Endpoints(), (Codes{"upscan.php", "getlost.php", "getscannertime.php"}));
    EXPECT_EQ(m.view.listLines, (Codes{kLostIso + "       Yes"}));
    EXPECT_TRUE(m.ScannedChipsCleared());
    EXPECT_EQ(m.device().timeStamp(), kFirstServerTime);
    const auto cache = m.Cache();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->CacheTimeStamp, kFirstServerTime);
    EXPECT_EQ(cache->SavedChipValues[0], 826000000000111);
    EXPECT_EQ(m.ReadBack(), listBefore);
    EXPECT_TRUE(m.view.errorBoxes.empty());
  }
}

TEST(SyncSession, TestModeSendsNoRegistrationNorUploadButWritesTheListAndSaysMore) {
  SyncWorld world;
  ScriptFirstSync(world);
  SyncMachine m(world);
  // The flag must be set before Run, because it decides which requests are sent and how many
  // statuses are shown.
  m.state.flags.TestMode = true;
  m.device().addScannedChip(kIso);

  m.Run();

  EXPECT_EQ(world.Endpoints(), (Codes{"getlost.php", "getscannertime.php", "getorganisations.php"}));
  EXPECT_EQ(m.view.captions, (Codes{"Chip Sentinel, connected to serial number72884"}));
  EXPECT_EQ(
      m.view.statuses,
      (Codes{"Progress: Got Serial number", "Got scanned chips", "Got time stamp", "Progress: Creating new file",
             "Progress: Creating new file 1", "Progress: converting chips finished", "Progress: Creating new file 2",
             "Progress: Getting server database", "Progress: Getting server time", "Progress: Added/Removed numbers",
             "Progress: Programming Scanner", "Progress: Chip Sentinel sector1", "Progress: Writing Organisation",
             "Progress: Writing Time Stamp", "Progress: Saving File", "Progress: Clearing Scanned chips",
             "Progress: Putting to sleep", "Progress: Scanner connected, safe to remove"}));
  // kIso is padded without "Yes" because the first sync did not list it.
  EXPECT_EQ(m.view.listLines, (Codes{kIso + "          "}));
  ExpectScannerListAsService(m, world);
}

// A list that uses the very last host position still matches chips there,
// and the search for a chip ends at that position.
TEST(SyncSession, ChipOnTheLastPositionOfAFullHostListIsMarkedLost) {
  AfterFirstSync synced;
  auto& [world, m] = synced;
  auto cache = m.Cache();
  ASSERT_TRUE(cache);
  // Putting kIso's value in the last slot and counting every slot as used makes the search run to
  // the end of the list.
  cache->LostList.back() = 826000000000222;
  cache->LostListCount = static_cast<std::int32_t>(kLostListSlots);
  // The rewritten cache keeps the scanner's time stamp, so the session trusts it instead of
  // rebuilding.
  ASSERT_TRUE(world.files.write(m.CacheName(), EncodeCacheFile(*cache)));
  world.Script([](sim::ServiceScript& s) { s.lostChanges.clear(); });  // an empty reply: rejected
  m.device().addScannedChip(kIso);

  m.Run();

  EXPECT_TRUE(m.view.errorBoxes.empty());
  EXPECT_EQ(m.view.listLines, (Codes{kIso + "       Yes"}));
}

// The marker a failed session left is dealt with first and then removed.
TEST(SyncSession, RecoveryMarkerIsActedOnBeforeAnythingElse) {
  const struct {
    const char* word;
    Codes afterDownload;  // the commands between "SC" and "TN"
    bool rebuilt;
  } cases[] = {
      {"ok", {}, false},
      {"something else", {}, false},
      {"ClearScan", {"DL", "CC", "SE", "SE", "SE", "SE"}, false},
      {"ReWrite", {"DL", "WE", "CE", "CC", "TW"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    AfterFirstSync synced;
    auto& [world, m] = synced;
    // A marker word that is not "ClearScan" or "ReWrite" adds no commands, but it is still
    // removed.
    ASSERT_TRUE(world.files.write(m.MarkerName(), c.word));
    world.service.clearRequests();
    // Clearing statuses first means only this session's "Resetting Scanner" lines are counted.
    m.view.statuses.clear();
    const std::size_t before = m.Codes().size();

    m.Run();

    const Codes codes = m.CodesFrom(before);
    // The first four commands identify and download, then come the marker's commands, then TN.
    EXPECT_EQ(Codes(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(5 + c.afterDownload.size())),
              Join({kIdentifyAndDownload, c.afterDownload, {"TN"}}));
    EXPECT_FALSE(m.Marker());
    EXPECT_TRUE(m.view.errorBoxes.empty());
    EXPECT_FALSE(m.state.flags.ResetPending);
    const auto resetting = std::count_if(m.view.statuses.begin(), m.view.statuses.end(), [](const std::string& s) {
      return s.starts_with("Progress: Resetting Scanner ");
    });
    // A rebuild reports 31 progress steps, from 00% to 100%.
    EXPECT_EQ(resetting, c.rebuilt ? 31 : 0);
    if (c.rebuilt) {
      EXPECT_EQ(m.view.statuses.front(), "Progress: Resetting Scanner 00%");
      EXPECT_EQ(m.view.statuses[30], "Progress: Resetting Scanner 100%");
      EXPECT_EQ(world.Endpoints().front(), "scanreg.php");
      // After a ReWrite the list is fetched whole again with the new-scanner d value; otherwise
      // only changes since the first server time are asked for.
      EXPECT_EQ(world.Request("getlost.php")->queryValue("d"), "1186743942");
    } else {
      EXPECT_EQ(world.Request("getlost.php")->queryValue("d"), "1700000000");
    }
    ExpectScannerListAsService(m, world);
  }
}

}  // namespace
}  // namespace vela::test
