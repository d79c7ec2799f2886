#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sessions/sync_session.h"
#include "support/memory_app_folder.h"
#include "sync_rig.h"

namespace vela::test {
namespace {

const char* const kSoftwareErrorEnd = ", please close and restart the program";

// Text with one "*" standing for any text.
bool Matches(const std::string& pattern, const std::string& text) {
  const auto star = pattern.find('*');
  if (star == std::string::npos) return pattern == text;
  const std::string head = pattern.substr(0, star);
  const std::string tail = pattern.substr(star + 1);
  return text.size() >= head.size() + tail.size() && text.starts_with(head) && text.ends_with(tail);
}

struct Machine {
  Machine(sim::ScannerConfig config = {}) : m(world, std::move(config), &folder) {
    world.Script([](sim::ServiceScript& s) {
      s.serverTime = "1700000000";
      s.lostChanges = {Added("826000000000500", 1600000000), Added("826000000000501", 1600000000),
                       Added("826000000000502", 1600000000)};
      s.organisations[test::kOwnerCountry] = {{"Vale Racing Club", "01632 960001"}};
    });
  }

  // A first session that went well; the scanner plugged in again.
  void SyncOnce() {
    m.Run();
    ASSERT_TRUE(m.view.errorBoxes.empty());
    m.Replug();
    world.service.clearRequests();
  }
  // Changes the service publishes after the first session.
  void PublishChanges() {
    world.Script([](sim::ServiceScript& s) {
      s.serverTime = "1800000000";
      s.lostChanges.push_back(Removed("826000000000500", 1750000000));
      s.lostChanges.push_back(Added("826000000000503", 1750000000));
    });
  }

  SyncWorld world;
  test::MemoryAppFolder folder;
  SyncMachine m;
};

Codes Join(std::initializer_list<Codes> parts) {
  Codes all;
  for (const Codes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::string kCache = "CSM00012345.csf";
const std::string kMarker = "CSM00012345.err";

std::optional<std::string> MarkerWord(const test::MemoryAppFolder& folder) {
  const auto found = folder.files.find(kMarker);
  if (found == folder.files.end()) return std::nullopt;
  return found->second;
}

// Every way a session can end early other than an unplug, and what it leaves
// for the next one. The session port is closed in every case.
TEST(SyncSessionErrors, EndWithTheRightBoxAndLeaveWhatTheNextSessionNeeds) {
  const struct {
    const char* name;
    std::function<void(Machine&)> arrange;
    std::vector<Box> boxes;  // texts may hold one "*"
    std::optional<std::string> marker;
    // Run before the next session, which must then leave the scanner with
    // the service's list.
    std::function<void(Machine&)> beforeRepair;
  } cases[] = {
      {"service gone before the registration",
       [](Machine& x) { x.m.state.ServerBaseUrl = test::InProcessService::kRefusingBaseUrl; },
       {{std::string("Software Error - scanreg.php: *") + kSoftwareErrorEnd, ""}},
       std::nullopt,
       nullptr},
      {"service gone after the scanner's list changed",
       [](Machine& x) {
         x.SyncOnce();
         x.PublishChanges();
         x.m.view.onStatus = [&x](const std::string& caption) {
           if (caption == "Progress: Updating Scanner")
             x.m.state.ServerBaseUrl = test::InProcessService::kRefusingBaseUrl;
         };
       },
       {{std::string("Software Error - getorganisations.php: *") + kSoftwareErrorEnd, ""}},
       "ReWrite",
       // The number just written to the scanner is withdrawn: a session that
       // trusted the old cache would never clear it.
       [](Machine& x) {
         x.world.Script([](sim::ServiceScript& s) { s.lostChanges.push_back(Removed("826000000000503", 1760000000)); });
       }},
      {"lost-list reply not made of whole records",
       [](Machine& x) {
         x.world.Script([](sim::ServiceScript& s) { s.canned["getlost.php"] = {200, Bytes(9, '\x01'), false}; });
       },
       {{std::string("Software Error - getlost reply of 9 bytes is not a whole number of records") + kSoftwareErrorEnd,
         ""}},
       std::nullopt,
       nullptr},
      {"cache cannot be written",
       [](Machine& x) { x.folder.failingWrites.insert(kCache); },
       {{std::string("Software Error - Can't write file /data/CSM00012345.csf") + kSoftwareErrorEnd, ""}},
       std::nullopt,
       nullptr},
      {"cache cannot be read",
       [](Machine& x) {
         x.SyncOnce();
         x.folder.failingReads.insert(kCache);
       },
       {{std::string("Software Error - Can't read file /data/CSM00012345.csf") + kSoftwareErrorEnd, ""}},
       std::nullopt,
       nullptr},
      {"cache cannot be deleted for a reset",
       [](Machine& x) {
         x.SyncOnce();
         x.folder.files[kMarker] = "ReWrite";
         x.folder.failingRemovals.insert(kCache);
       },
       {{std::string("Software Error - Can't delete file /data/CSM00012345.csf") + kSoftwareErrorEnd, ""}},
       "ReWrite",
       [](Machine& x) { x.folder.failingRemovals.clear(); }},
      {"marker cannot be read",
       [](Machine& x) {
         x.folder.files[kMarker] = "ClearScan";
         x.folder.failingReads.insert(kMarker);
       },
       {{std::string("Software Error - Can't read file /data/CSM00012345.err") + kSoftwareErrorEnd, ""}},
       "ClearScan",
       nullptr},
      // Without the marker on disk first, nothing is written to the list.
      {"marker cannot be written before the list changes",
       [](Machine& x) {
         x.SyncOnce();
         x.PublishChanges();
         x.folder.failingWrites.insert(kMarker);
         x.m.device().onCommand = [](const Bytes& command) { EXPECT_NE(command.substr(0, 2), "WR"); };
       },
       {{std::string("Software Error - Can't write file /data/CSM00012345.err") + kSoftwareErrorEnd, ""}},
       std::nullopt,
       [](Machine& x) {
         x.folder.failingWrites.clear();
         x.m.device().onCommand = nullptr;
       }},
      {"marker cannot be written",
       [](Machine& x) {
         x.m.device().stopAnsweringAt("SC");
         x.folder.failingWrites.insert(kMarker);
       },
       {{"Device Unplugged during write: SC", "USB Fail"},
        {std::string("Software Error - Failed to write to disk") + kSoftwareErrorEnd, ""}},
       std::nullopt,
       nullptr},
      // The reset is owed until it is done, even across a restart of the
      // program, which forgets ResetPending.
      {"unplugged during a reset",
       [](Machine& x) {
         x.SyncOnce();
         x.folder.files[kMarker] = "ReWrite";
         x.m.device().stopAnsweringAfter(6);  // "SN" "VR" "VY" "SC" "DL" "WE", then "CE" meets silence
       },
       {{"Device Unplugged during write: CE", "USB Fail"}},
       "ReWrite",
       [](Machine&) {}},
      {"scanner's list longer than the host's",
       [](Machine& x) {
         // 260000 cleared entries: they fit the reply buffer, not the host's list.
         x.m.device().storeMemory(0, Bytes(260000 * 7, '\0'));
       },
       {{std::string("Software Error - The scanner's lost list is longer than 250001 entries") + kSoftwareErrorEnd,
         ""}},
       std::nullopt,
       nullptr},
      {"port that cannot be opened",
       [](Machine& x) { x.m.sim.ports.unplug(SyncMachine::kPort); },
       {{std::string("Software Error - Can't open port 7") + kSoftwareErrorEnd, ""}},
       std::nullopt,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine x;
    c.arrange(x);

    x.m.Run();

    ASSERT_EQ(x.m.view.errorBoxes.size(), c.boxes.size());
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_TRUE(Matches(c.boxes[i].text, x.m.view.errorBoxes[i].text)) << x.m.view.errorBoxes[i].text;
      EXPECT_EQ(x.m.view.errorBoxes[i].title, c.boxes[i].title);
    }
    EXPECT_EQ(MarkerWord(x.folder), c.marker);
    EXPECT_FALSE(x.m.sim.port.isOpen());
    if (!c.beforeRepair) continue;

    c.beforeRepair(x);
    x.m.Restart();
    x.m.state.ServerBaseUrl = x.world.service.baseUrl();
    x.m.view.errorBoxes.clear();
    x.m.view.onStatus = nullptr;
    x.m.Replug();
    x.m.Run();
    EXPECT_TRUE(x.m.view.errorBoxes.empty());
    EXPECT_FALSE(MarkerWord(x.folder));
    EXPECT_EQ(test::ListedValues(x.m.ReadBack()), test::ServiceList(x.world.CurrentScript()));
  }
}

TEST(SyncSessionErrors, PortNumbersAbove254OpenNothing) {
  Machine x;
  x.m.Run(255);
  EXPECT_TRUE(x.m.Codes().empty());
  EXPECT_TRUE(x.world.Endpoints().empty());
  EXPECT_TRUE(x.m.view.errorBoxes.empty());
  EXPECT_TRUE(x.m.view.statuses.empty());
}

// After a failed organisation write ("CO") or time stamp ("TW") the next
// sync resets the scanner only when this one sent a command that changed
// its list: changes the scanner already holds (a number present, one
// absent, one added and removed at once) leave nothing to repair.
TEST(SyncSessionErrors, FailedCoOrTwAsksForAResetOnlyAfterTheListWasWritten) {
  const struct {
    const char* name;
    std::vector<sim::LostChange> changes;
    const char* failing;  // "CO" or "TW"
    std::string marker;
  } cases[] = {
      {"nothing for the scanner, CO fails",
       {Added("826000000000500", 1750000000), Removed("826000000000999", 1750000000),
        Added("826000000000777", 1750000000), Removed("826000000000777", 1750000000)},
       "CO",
       "ok"},
      {"nothing for the scanner, TW fails", {Added("826000000000501", 1750000000)}, "TW", "ok"},
      {"a number appended, CO fails", {Added("826000000000503", 1750000000)}, "CO", "ReWrite"},
      {"a number cleared, TW fails", {Removed("826000000000502", 1750000000)}, "TW", "ReWrite"},
  };
  const int organisations = 31 * 65536 + 0xE000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine x;
    x.SyncOnce();
    x.world.Script([&](sim::ServiceScript& s) {
      s.serverTime = "1800000000";
      s.lostChanges.insert(s.lostChanges.end(), c.changes.begin(), c.changes.end());
      if (std::string(c.failing) == "CO") s.organisations[kOwnerCountry].push_back({"North Greyhounds", "2"});
    });
    x.m.device().onCommand = [&](const Bytes& command) {
      const std::string code = command.substr(0, 2);
      const bool organisationRead =
          code == "RD" && (ByteAt(command, 2) << 16 | ByteAt(command, 3) << 8) >= organisations;
      if ((std::string(c.failing) == "CO" && organisationRead) || code == c.failing) x.m.device().stopAnsweringAfter(0);
    };

    x.m.Run();

    EXPECT_EQ(x.m.view.errorBoxes,
              (std::vector<Box>{{std::string("Device Unplugged during write: ") + c.failing, "USB Fail"}}));
    EXPECT_EQ(MarkerWord(x.folder), c.marker);

    x.m.device().onCommand = nullptr;
    x.m.Replug();
    x.m.view.errorBoxes.clear();
    const std::size_t before = x.m.Codes().size();
    x.m.Run();
    EXPECT_TRUE(x.m.view.errorBoxes.empty());
    const Codes codes = x.m.CodesFrom(before);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "CE"), c.marker == "ReWrite" ? 1 : 0);
    EXPECT_EQ(test::ListedValues(x.m.ReadBack()), test::ServiceList(x.world.CurrentScript()));
  }
}

// Only a faulty scanner sends more records than a download holds: the owner
// is told how many were not listed, and the session clears nothing, not
// even a clear an earlier session left undone, whose marker outlives the
// session's change to the lost list; it still ends with "EF" and "LP".
TEST(SyncSessionErrors, MoreRecordsThanADownloadHoldsAreNotCleared) {
  for (const bool clearLeftUndone : {false, true}) {
    SCOPED_TRACE(clearLeftUndone ? "clear left undone" : "no marker");
    Machine x;
    x.SyncOnce();
    Bytes reply;
    for (int k = 1; k <= 3103; ++k) {
      const ScanRecord record = sim::ScanRecordOf(ZeroPadded(826000000000000u + static_cast<unsigned>(k), 15));
      reply.append(record.begin(), record.end());
    }
    x.m.device().setReply("SC", reply + Bytes(6, '\xFF'));
    if (clearLeftUndone) x.folder.files[kMarker] = kMarkerClearScan;
    x.PublishChanges();
    const std::size_t before = x.m.Codes().size();

    x.m.Run();

    EXPECT_EQ(x.m.view.errorBoxes,
              (std::vector<Box>{{"The scanner sent 3103 chip records, more than one download can list: 3 of them are "
                                 "not listed. The scanned chips are not cleared from the scanner, so that none of "
                                 "them is lost; please contact +44(0) 1632 960471 for assistance",
                                 ""}}));
    EXPECT_EQ(x.m.view.listLines.size(), 3100u);
    const Codes codes = x.m.CodesFrom(before);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "CC"), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "SE"), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "WR"), 2);  // one number cleared, one appended
    EXPECT_EQ(Codes(codes.end() - 2, codes.end()), (Codes{"EF", "LP"}));
    EXPECT_EQ(MarkerWord(x.folder), clearLeftUndone ? std::optional<std::string>(kMarkerClearScan) : std::nullopt);
  }
}

// A list the scanner has no room for: what was cleared stays cleared and the
// cache says so; no time stamp is written, so the next sync asks for the
// same changes again. The chips are listed, the cache saved, the scanner
// cleared and put to sleep as in any session, and the owner is told once.
TEST(SyncSessionErrors, LostListFullStillListsClearsAndSleepsAndTellsOnce) {
  Machine x(sim::ScannerConfig{12345, "H1"});
  x.SyncOnce();
  // The cache of a scanner whose lost-list region (71387 entries) is full.
  auto cache = x.m.Cache();
  ASSERT_TRUE(cache);
  const std::int32_t capacity = MemoryLayoutForVersion("H1").listEntries();
  for (std::int32_t p = 3; p < capacity; ++p) cache->LostList[static_cast<std::size_t>(p)] = 827e12 + p;
  cache->LostListCount = capacity;
  x.folder.files[kCache] = EncodeCacheFile(*cache);
  x.PublishChanges();
  const std::vector<std::string> lines = {"827000000000003       Yes", "826000000000777          "};
  const std::size_t before = x.m.Codes().size();

  for (int plug = 1; plug <= 2; ++plug) {
    SCOPED_TRACE("plug " + std::to_string(plug));
    x.m.device().addScannedChip("827000000000003");
    x.m.device().addScannedChip("826000000000777");

    x.m.Run();

    EXPECT_EQ(x.m.view.errorBoxes,
              (std::vector<Box>{{"Lost list full: the scanner has no room for the whole lost-animal list, please "
                                 "contact +44(0) 1632 960471 for assistance",
                                 ""}}));
    EXPECT_EQ(x.m.view.listLines, lines);
    EXPECT_TRUE(x.m.ScannedChipsCleared());
    EXPECT_TRUE(x.m.device().asleep());
    EXPECT_EQ(x.m.view.statuses.back(), "Progress: Scanner connected, safe to remove");
    EXPECT_EQ(x.m.device().timeStamp(), 1700000000u);
    EXPECT_FALSE(MarkerWord(x.folder));
    EXPECT_FALSE(x.m.sim.port.isOpen());
    const auto saved = x.m.Cache();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->CacheTimeStamp, 1700000000);
    EXPECT_EQ(saved->LostList[0], 0);
    EXPECT_EQ(saved->LostListCount, capacity);
    EXPECT_EQ(saved->SavedChipValues[0], 827000000000003);
    EXPECT_EQ(DecodeLostEntry(&x.m.device().memory()[0]).value, 0);
    x.m.Replug();
  }
  // The removed number's position is cleared in the scanner, then nothing
  // more is written to the list; the next session finds nothing to clear.
  const Codes clearAndSleep = {"CC", "SE", "SE", "SE", "SE", "EF", "LP"};
  EXPECT_EQ(x.m.CodesFrom(before), Join({{"SN", "VR", "SC", "TN", "RD", "DL", "WR"},
                                         clearAndSleep,
                                         {"SN", "VR", "SC", "TN", "RD", "DL"},
                                         clearAndSleep}));
}

}  // namespace
}  // namespace vela::test
