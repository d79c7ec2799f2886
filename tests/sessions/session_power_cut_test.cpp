#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/memory_app_folder.h"
#include "sync_rig.h"

namespace vela::test {
namespace {

const std::vector<std::string> kScannedChips = {"826000000000111", "826000000000222"};
const std::string kJournal = "scans/2026-12-06.txt";

std::string Numbered(std::uint64_t first, std::size_t n) { return ZeroPadded(first + n, 15); }

std::vector<sim::LostChange> Changes(std::uint64_t first, std::size_t n, double time, bool added) {
  std::vector<sim::LostChange> changes;
  for (std::size_t i = 0; i < n; ++i) {
    changes.push_back(added ? Added(Numbered(first, i), time, static_cast<int>(i % 7) + 1)
                            : Removed(Numbered(first, i), time));
  }
  return changes;
}

void Publish(SyncWorld& world, double serverTime, const std::vector<sim::LostChange>& changes) {
  world.Script([&](sim::ServiceScript& s) {
    s.serverTime = std::to_string(static_cast<std::int64_t>(serverTime));
    s.lostChanges.insert(s.lostChanges.end(), changes.begin(), changes.end());
    s.organisations[kOwnerCountry] = {{"Vale Racing Club", "01632 960001"}};
  });
}

// A scanner synced with a list of 700 numbers, longer than the list's first
// sector (586 entries), plugged in again.
void SyncedWith700(SyncWorld& world, SyncMachine& m) {
  Publish(world, 1650000000, Changes(826000000100000, 700, 1600000000, true));
  m.Run();
  m.Replug();
}

// One change each way, for the session the power cut interrupts.
void PublishOneEachWay(SyncWorld& world) {
  std::vector<sim::LostChange> changes = Changes(826000000200000, 1, 1750000000, true);
  changes.push_back(Removed(Numbered(826000000100000, 650), 1750000000));
  Publish(world, 1800000000, changes);
}

// A session that changes the scanner's lost list or erases its memory, from
// the state `prepare` brings a new scanner to.
struct Scenario {
  const char* name;
  std::function<void(SyncWorld&, SyncMachine&, AppFolder&)> prepare;
  bool readSession = false;
};

const Scenario kScenarios[] = {
    // The first 293 numbers (all in the first sector) were withdrawn: the
    // session clears one more, fills the first sector's holes (erasing and
    // rewriting it) and appends the other seven.
    {"list update that clears, compacts and appends",
     [](SyncWorld& world, SyncMachine& m, AppFolder&) {
       SyncedWith700(world, m);
       Publish(world, 1700000000, Changes(826000000100000, 293, 1660000000, false));
       m.Run();
       m.Replug();
       std::vector<sim::LostChange> changes = Changes(826000000200000, 300, 1750000000, true);
       changes.push_back(Removed(Numbered(826000000100000, 650), 1750000000));
       Publish(world, 1800000000, changes);
     }},
    {"first sector written again after a read session",
     [](SyncWorld& world, SyncMachine& m, AppFolder&) {
       SyncedWith700(world, m);
       m.RunRead();
       m.Replug();
       PublishOneEachWay(world);
     }},
    {"reset that a failed session asked for",
     [](SyncWorld& world, SyncMachine& m, AppFolder& folder) {
       SyncedWith700(world, m);
       ASSERT_TRUE(folder.write(m.MarkerName(), kMarkerReWrite));
       PublishOneEachWay(world);
     }},
    {"reset asked for from the menu",
     [](SyncWorld& world, SyncMachine& m, AppFolder&) {
       SyncedWith700(world, m);
       m.state.flags.ResetPending = true;
       PublishOneEachWay(world);
     }},
    {"read session with a reset",
     [](SyncWorld& world, SyncMachine& m, AppFolder&) {
       SyncedWith700(world, m);
       m.state.flags.ResetPending = true;
     },
     true},
    // Its first sector erased, the list cannot be read back: the session
    // resets the scanner and writes the whole list.
    {"first sync without a cache after a read session",
     [](SyncWorld& world, SyncMachine& m, AppFolder& folder) {
       SyncedWith700(world, m);
       m.RunRead();
       m.Replug();
       ASSERT_TRUE(folder.remove(m.CacheName()));
       PublishOneEachWay(world);
     }},
};

// The first, middle and last command of every run of one command code.
std::vector<std::size_t> CutPoints(const std::vector<Bytes>& commands) {
  std::vector<std::size_t> points;
  for (std::size_t first = 0; first < commands.size();) {
    std::size_t end = first + 1;
    while (end < commands.size() && commands[end].substr(0, 2) == commands[first].substr(0, 2)) ++end;
    for (std::size_t k : {first, (first + end - 1) / 2, end - 1}) {
      if (points.empty() || points.back() != k) points.push_back(k);
    }
    first = end;
  }
  return points;
}

std::size_t Occurrences(const std::string& text, const std::string& chip) {
  std::size_t n = 0;
  for (std::size_t at = text.find(chip); at != std::string::npos; at = text.find(chip, at + 1)) ++n;
  return n;
}

// The power goes (or the program crashes) just as the session sends one
// command after another: the scanner carries out nothing from that command
// on, the data folder keeps what was on disk at that moment, and what the
// program held in memory is gone. (The session runs on against a silent
// scanner, but nothing it does after the cut is kept.) Every scanned chip is
// then still in the scanner or in the day's journal; and the next sync,
// after a restart, leaves the scanner's flash holding exactly the service's
// list.
TEST(SessionPowerCut, TheNextSyncLeavesTheServicesListWhereverThePowerGoes) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    SyncWorld world;
    MemoryAppFolder startFolder;
    sim::ScannerModel startScanner;
    bool resetPending = false;
    {
      SyncMachine m(world, {}, &startFolder);
      scenario.prepare(world, m, startFolder);
      ASSERT_TRUE(m.view.errorBoxes.empty());
      for (const std::string& chip : kScannedChips) m.device().addScannedChip(chip);
      startScanner = m.device();
      resetPending = m.state.flags.ResetPending;
    }
    const sim::ServiceScript script = world.CurrentScript();
    // The scanner and the program as the interrupted session finds them.
    const auto plugIn = [&](SyncMachine& m) {
      m.sim.device = startScanner;
      m.state.flags.ResetPending = resetPending;
    };
    const auto runSession = [&](SyncMachine& m) { scenario.readSession ? m.RunRead() : m.Run(); };

    std::vector<Bytes> commands;
    {
      MemoryAppFolder folder = startFolder;
      SyncMachine m(world, {}, &folder);
      plugIn(m);
      runSession(m);
      ASSERT_TRUE(m.view.errorBoxes.empty());
      commands.assign(m.device().commands().begin() + static_cast<std::ptrdiff_t>(startScanner.commands().size()),
                      m.device().commands().end());
    }

    for (std::size_t k : CutPoints(commands)) {
      SCOPED_TRACE("power cut at command " + std::to_string(k) + " (" + commands[k].substr(0, 2) + ")");
      world.service.script = script;
      MemoryAppFolder folder = startFolder;
      std::optional<std::map<std::string, Bytes>> disk;  // as the power went
      sim::ScannerModel scanner;
      {
        SyncMachine m(world, {}, &folder);
        plugIn(m);
        std::size_t sent = 0;
        m.device().onCommand = [&](const Bytes&) {
          if (sent++ == k) disk = folder.files;
        };
        m.device().stopAnsweringAfter(static_cast<int>(k));
        runSession(m);
        scanner = m.device();
        scanner.onCommand = nullptr;
      }
      ASSERT_TRUE(disk);
      folder.files = *disk;

      // The program starts again. The service has published more: among
      // them the withdrawal of numbers the interrupted session wrote (the
      // first and the last it adds), so that a sync that redid the same
      // writes would not mend the scanner by chance.
      Publish(world, 1900000000,
              {Removed(Numbered(826000000100000, 699), 1850000000), Removed(Numbered(826000000200000, 0), 1850000000),
               Removed(Numbered(826000000200000, 299), 1850000000), Added(Numbered(826000000300000, 0), 1850000000)});
      SyncMachine next(world, {}, &folder);
      next.sim.device = scanner;
      next.Replug();
      const std::vector<std::string> inScanner = next.ChipsInScanArea();
      const std::string journal = folder.read(kJournal).value_or("");
      for (const std::string& chip : kScannedChips) {
        EXPECT_TRUE(std::count(inScanner.begin(), inScanner.end(), chip) == 1 || Occurrences(journal, chip) == 1)
            << chip;
        EXPECT_LE(Occurrences(journal, chip), 1u) << chip;
      }

      next.Run();

      EXPECT_TRUE(next.view.errorBoxes.empty());
      EXPECT_EQ(ListedValues(next.FlashEntries()), ServiceList(world.CurrentScript()));
      const auto cache = next.Cache();
      ASSERT_TRUE(cache);
      EXPECT_EQ(CachedEntries(*cache), next.ReadBack());
      EXPECT_EQ(cache->CacheTimeStamp, next.device().timeStamp());
      EXPECT_FALSE(next.Marker());
    }
  }
}

}  // namespace
}  // namespace vela::test
