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

const std::vector<std::string> kScannedChips = {"826000000000111", "826000000000222", "4102030405"};
const std::string kJournal = "scans/2026-12-06.txt";

std::size_t Occurrences(const std::string& text, const std::string& chip) {
  std::size_t n = 0;
  for (std::size_t at = text.find(chip); at != std::string::npos; at = text.find(chip, at + 1)) ++n;
  return n;
}

// Every scanned chip is still in the scanner's scan area, or it is listed,
// in the run's scan log and in the day's journal, once each.
void ExpectEveryChipKept(SyncMachine& m, AppFolder& folder) {
  const std::vector<std::string> inScanner = m.ChipsInScanArea();
  const std::string journal = folder.read(kJournal).value_or("");
  for (const std::string& chip : kScannedChips) {
    SCOPED_TRACE(chip);
    const bool stillInScanner = std::count(inScanner.begin(), inScanner.end(), chip) == 1;
    const bool listed = std::count(m.view.keptChips.begin(), m.view.keptChips.end(), chip) == 1 &&
                        Occurrences(m.view.keptScanLog, chip) == 1 && Occurrences(journal, chip) == 1;
    EXPECT_TRUE(stillInScanner || listed);
    EXPECT_LE(Occurrences(m.view.keptScanLog, chip), 1u);
    EXPECT_LE(Occurrences(journal, chip), 1u);
  }
}

void ScanChips(sim::ScannerModel& scanner) {
  scanner.addScannedChip(kScannedChips[0]);
  scanner.addScannedChip(kScannedChips[1]);
  scanner.addScan({5, 4, 3, 2, 0x41, 255});  // "4102030405"
}

// A scanner synced once, plugged in again with chips scanned, and a session
// that erases the scan area before it lists the chips.
struct Scenario {
  const char* name;
  std::function<void(SyncMachine&, MemoryAppFolder&)> arrange;
};

const Scenario kScenarios[] = {
    {"reset asked for from the menu", [](SyncMachine& m, MemoryAppFolder&) { m.state.flags.ResetPending = true; }},
    {"reset asked for by a failed session",
     [](SyncMachine& m, MemoryAppFolder& folder) { folder.files[m.MarkerName()] = kMarkerReWrite; }},
    {"clear left undone by a failed session",
     [](SyncMachine& m, MemoryAppFolder& folder) { folder.files[m.MarkerName()] = kMarkerClearScan; }},
};

// The starting point of every case of a scenario, made once.
struct Start {
  explicit Start(const Scenario& scenario) {
    world.Script([](sim::ServiceScript& s) {
      s.serverTime = "1700000000";
      s.lostChanges = {Added("826000000000500", 1600000000), Added("826000000000111", 1600000000),
                       Added("001004328719365", 1600000000)};  // the hexadecimal chip
      s.organisations[kOwnerCountry] = {{"Vale Racing Club", "01632 960001"}};
    });
    SyncMachine m(world, {}, &folder);
    m.Run();
    m.Replug();
    ScanChips(m.device());
    scenario.arrange(m, folder);
    scanner = m.device();
    resetPending = m.state.flags.ResetPending;
    world.Script([](sim::ServiceScript& s) {
      s.serverTime = "1800000000";
      s.lostChanges.push_back(Added("826000000000222", 1750000000));
    });
    world.service.clearRequests();
  }

  // A machine in the starting state, with a folder of its own.
  std::unique_ptr<SyncMachine> Machine(MemoryAppFolder& own) {
    own = folder;
    auto m = std::make_unique<SyncMachine>(world, sim::ScannerConfig{}, &own);
    m->sim.device = scanner;
    m->state.flags.ResetPending = resetPending;
    return m;
  }

  SyncWorld world;
  MemoryAppFolder folder;
  sim::ScannerModel scanner;
  bool resetPending = false;
};

// Wherever the scanner falls silent, or the web service stops answering, in
// a session that erases the scan area before it lists the chips, no chip is
// lost; and the next session leaves the scanner with the service's list.
TEST(SyncSessionChips, NoChipIsLostWhereverASessionThatErasesFirstStops) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    Start start(scenario);
    const std::size_t before = start.scanner.commands().size();
    std::size_t commands = 0;
    {
      MemoryAppFolder folder;
      auto m = start.Machine(folder);
      m->Run();
      ASSERT_TRUE(m->view.errorBoxes.empty());
      ExpectEveryChipKept(*m, folder);
      EXPECT_EQ(m->view.keptChips, kScannedChips);
      commands = m->device().commands().size() - before;
    }
    const std::vector<std::string> endpoints = start.world.Endpoints();
    const sim::ServiceScript script = start.world.CurrentScript();

    struct Fault {
      std::string name;
      std::function<void(SyncMachine&, SyncWorld&)> cause;
    };
    std::vector<Fault> faults;
    for (std::size_t k = 0; k < commands; ++k) {
      faults.push_back({"silent after " + std::to_string(k) + " commands",
                        [k](SyncMachine& m, SyncWorld&) { m.device().stopAnsweringAfter(static_cast<int>(k)); }});
    }
    for (const std::string& endpoint : endpoints) {
      faults.push_back({endpoint + " never answers", [endpoint](SyncMachine&, SyncWorld& world) {
                          world.service.script.canned[endpoint] = {200, "", true};
                        }});
    }
    for (const Fault& fault : faults) {
      SCOPED_TRACE(fault.name);
      start.world.service.script = script;
      MemoryAppFolder folder;
      auto m = start.Machine(folder);
      fault.cause(*m, start.world);

      m->Run();

      EXPECT_LE(m->view.errorBoxes.size(), 1u);  // "EF" and "LP" need no answer
      ExpectEveryChipKept(*m, folder);

      start.world.service.script = script;
      m->Replug();
      m->view.errorBoxes.clear();
      m->Run();
      EXPECT_TRUE(m->view.errorBoxes.empty());
      EXPECT_EQ(ListedValues(m->ReadBack()), ServiceList(start.world.CurrentScript()));
    }
  }
}

// The journal is on disk before anything can erase the chips from the
// scanner: at the first "CE" or "CC" it holds every chip.
TEST(SyncSessionChips, JournalHoldsTheChipsBeforeTheScannerIsErased) {
  const Scenario plain{"nothing left undone", [](SyncMachine&, MemoryAppFolder&) {}};
  std::vector<const Scenario*> scenarios = {&plain};
  for (const Scenario& scenario : kScenarios) scenarios.push_back(&scenario);
  for (const Scenario* scenario : scenarios) {
    SCOPED_TRACE(scenario->name);
    Start start(*scenario);
    MemoryAppFolder folder;
    auto m = start.Machine(folder);
    std::optional<std::optional<Bytes>> journalAtErase;  // as the first erasing command arrived
    m->device().onCommand = [&](const Bytes& command) {
      const std::string code = command.substr(0, 2);
      if ((code == "CE" || code == "CC") && !journalAtErase) journalAtErase = folder.read(kJournal);
    };

    m->Run();

    ASSERT_TRUE(journalAtErase && *journalAtErase);
    for (const std::string& chip : kScannedChips) EXPECT_EQ(Occurrences(**journalAtErase, chip), 1u) << chip;
    EXPECT_EQ(folder.read(kJournal), *journalAtErase);
  }
}

}  // namespace
}  // namespace vela::test
