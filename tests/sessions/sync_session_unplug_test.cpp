#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sessions/sync_session.h"
#include "support/memory_app_folder.h"
#include "sync_rig.h"

namespace vela::test {
namespace {

constexpr int kBank = 31;  // an "H2" scanner
const std::vector<std::string> kScannedChips = {"826000000000111", "826000000000222"};

std::string Numbered(std::uint64_t first, std::size_t n) { return ZeroPadded(first + n, 15); }

// The step a command belongs to, as the session names it when the command
// gets no answer; "" for commands whose failure the session does not notice.
// List writes are told apart by where they go: below `appendFrom` before a
// list sector is erased they clear, after it they rewrite; from `appendFrom`
// on they append.
std::vector<std::string> StepNames(const std::vector<Bytes>& commands, std::uint32_t appendFrom) {
  const std::uint32_t organisations = kBank * 65536 + 0xE000;
  bool listErased = false;
  std::vector<std::string> names;
  for (const Bytes& command : commands) {
    const std::string code = command.substr(0, 2);
    const std::uint32_t address =
        command.size() >= 5 ? (ByteAt(command, 2) << 16 | ByteAt(command, 3) << 8 | ByteAt(command, 4)) : 0;
    if (code == "DL" || code == "EF" || code == "LP") {
      names.push_back("");
    } else if (code == "RD" && address < organisations) {
      names.push_back("RD");  // the look at the list's first entries
    } else if (code == "RD" || ((code == "SE" || code == "WR") && address >= organisations)) {
      names.push_back("CO");
    } else if (code == "SE" && address >= kBank * 65536u + 0xA000) {
      names.push_back("SE" + std::to_string((address - kBank * 65536 - 0xA000) / 0x1000 + 1));
    } else if (code == "SE") {
      listErased = true;
      names.push_back("SE");
    } else if (code == "WR") {
      names.push_back(address >= appendFrom ? "WC3" : listErased ? "WC2" : "WC1");
    } else {
      names.push_back(code);
    }
  }
  return names;
}

// What the next sync session is told to repair.
std::optional<std::string> MarkerFor(const std::string& step) {
  if (step == "SN") return std::nullopt;  // no serial number: no scanner to leave a marker for
  if (step == "CC" || (step.starts_with("SE") && step.size() == 3)) return "ClearScan";
  if (step == "WC1" || step == "SE" || step == "WC2" || step == "WC3" || step == "CO" || step == "TW") return "ReWrite";
  return "ok";
}

// The first, middle and last command of every stretch of commands of one
// step.
std::vector<std::size_t> SampleOfEachStep(const std::vector<Bytes>& commands, const std::vector<std::string>& names) {
  std::vector<std::size_t> sample;
  for (std::size_t first = 0; first < commands.size();) {
    std::size_t end = first + 1;
    while (end < commands.size() && names[end] == names[first] &&
           commands[end].substr(0, 2) == commands[first].substr(0, 2))
      ++end;
    for (std::size_t k : {first, (first + end - 1) / 2, end - 1}) {
      if (sample.empty() || sample.back() != k) sample.push_back(k);
    }
    first = end;
  }
  return sample;
}

sim::ServiceRequest LastRequest(const SyncWorld& world, const std::string& endpoint) {
  const std::vector<sim::ServiceRequest> requests = world.service.requests();
  const auto last = std::find_if(requests.rbegin(), requests.rend(),
                                 [&](const sim::ServiceRequest& r) { return r.endpoint() == endpoint; });
  return last == requests.rend() ? sim::ServiceRequest{} : *last;
}

// A scanner in a given state, just plugged in with chips scanned, and the
// service's lists: each unplug case starts from it again.
struct Scenario {
  const char* name;
  // Sessions that bring scanner, folder and service to the starting point.
  std::function<void(SyncWorld&, SyncMachine&)> prepare;
  // The lost list's length before the session: list writes from there on append.
  std::uint32_t appendFrom;
};

void Publish(SyncWorld& world, double serverTime, const std::vector<sim::LostChange>& changes,
             std::vector<sim::Organisation> organisations) {
  world.Script([&](sim::ServiceScript& s) {
    s.serverTime = std::to_string(static_cast<std::int64_t>(serverTime));
    s.lostChanges.insert(s.lostChanges.end(), changes.begin(), changes.end());
    s.organisations[test::kOwnerCountry] = organisations;
  });
}

std::vector<sim::LostChange> AddedRange(std::uint64_t first, std::size_t n, double time) {
  std::vector<sim::LostChange> changes;
  for (std::size_t i = 0; i < n; ++i) changes.push_back(Added(Numbered(first, i), time, static_cast<int>(i % 7)));
  return changes;
}

const Scenario kScenarios[] = {
    {"first sync of a new scanner",
     [](SyncWorld& world, SyncMachine&) {
       Publish(world, 1700000000, AddedRange(826000000001000, 20, 1600000000), {{"Vale Racing Club", "01632 960001"}});
     },
     0},
    // 700 numbers, of which the first 293 (all in sector 0) were withdrawn:
    // the session clears two more, fills sector 0's holes with 293 of 300
    // new numbers (erasing and rewriting it) and appends the other seven.
    {"sync that clears, compacts and appends",
     [](SyncWorld& world, SyncMachine& m) {
       Publish(world, 1650000000, AddedRange(826000000100000, 700, 1600000000), {{"Vale Racing Club", "01632 960001"}});
       m.Run();
       m.Replug();
       std::vector<sim::LostChange> withdrawn;
       for (std::size_t i = 0; i < 293; ++i) withdrawn.push_back(Removed(Numbered(826000000100000, i), 1660000000));
       Publish(world, 1700000000, withdrawn, {{"Vale Racing Club", "01632 960001"}});
       m.Run();
       m.Replug();
       std::vector<sim::LostChange> changes = AddedRange(826000000200000, 300, 1750000000);
       changes.push_back(Removed(Numbered(826000000100000, 650), 1750000000));
       changes.push_back(Removed(Numbered(826000000100000, 651), 1750000000));
       Publish(world, 1800000000, changes,
               {{"Vale Racing Club", "01632 960001"}, {"North Greyhounds", "01632 960002"}});
     },
     700 * 7},
};

// The scanner goes silent at one command of the session after another. Each
// time the user sees which step failed and the right marker is left; after
// the service has published more changes and the scanner is plugged in
// again, the next session repairs what was left undone and ends with the
// scanner holding exactly the service's list, each scanned chip uploaded.
TEST(SyncSessionUnplug, AtEveryStepTheNextSessionRepairsToTheServicesList) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    SyncWorld world;
    test::MemoryAppFolder startFolder;
    sim::ScannerModel startScanner;
    {
      SyncMachine m(world, {}, &startFolder);
      scenario.prepare(world, m);
      ASSERT_TRUE(m.view.errorBoxes.empty());
      for (const std::string& chip : kScannedChips) m.device().addScannedChip(chip);
      startScanner = m.device();
    }
    const sim::ServiceScript script = world.CurrentScript();
    const std::size_t commandsBefore = startScanner.commands().size();

    // The whole session once, undisturbed.
    std::vector<Bytes> commands;
    {
      test::MemoryAppFolder folder = startFolder;
      SyncMachine m(world, {}, &folder);
      m.sim.device = startScanner;
      m.Run();
      ASSERT_TRUE(m.view.errorBoxes.empty());
      commands.assign(m.device().commands().begin() + static_cast<std::ptrdiff_t>(commandsBefore),
                      m.device().commands().end());
    }
    const std::vector<std::string> names = StepNames(commands, scenario.appendFrom);

    for (std::size_t k : SampleOfEachStep(commands, names)) {
      const auto failing = std::find_if(names.begin() + static_cast<std::ptrdiff_t>(k), names.end(),
                                        [](const std::string& name) { return !name.empty(); });
      const std::string step = failing == names.end() ? "" : *failing;
      SCOPED_TRACE("silent from command " + std::to_string(k) + " (" + commands[k].substr(0, 2) + "), step " + step);
      world.service.script = script;
      world.service.clearRequests();
      test::MemoryAppFolder folder = startFolder;
      SyncMachine m(world, {}, &folder);
      m.sim.device = startScanner;
      m.device().stopAnsweringAfter(static_cast<int>(k));
      std::optional<std::string> markerWhileBoxOpen;
      m.view.onErrorBox = [&] {
        const auto left = folder.files.find(m.MarkerName());
        if (left != folder.files.end()) markerWhileBoxOpen = left->second;
      };

      m.Run();

      const std::vector<Box> boxes =
          step.empty() ? std::vector<Box>{} : std::vector<Box>{{"Device Unplugged during write: " + step, "USB Fail"}};
      EXPECT_EQ(m.view.errorBoxes, boxes);
      const std::optional<std::string> marker = step.empty() ? std::nullopt : MarkerFor(step);
      const auto found = folder.files.find(m.MarkerName());
      EXPECT_EQ(found == folder.files.end() ? std::nullopt : std::optional<std::string>(found->second), marker);
      EXPECT_EQ(markerWhileBoxOpen, marker) << "the marker is on disk before the box waits";
      EXPECT_FALSE(m.sim.port.isOpen());

      // More changes before the next session: one number withdrawn, one added.
      world.Script([](sim::ServiceScript& s) {
        s.serverTime = "1900000000";
        s.lostChanges.push_back(Removed(Numbered(826000000100000, 699), 1850000000));
        s.lostChanges.push_back(Added(Numbered(826000000300000, 0), 1850000000));
        s.lostChanges.push_back(Removed(Numbered(826000000001000, 19), 1850000000));
      });
      m.view.errorBoxes.clear();
      m.Replug();
      const std::size_t repairFrom = m.device().commands().size();

      m.Run();

      EXPECT_TRUE(m.view.errorBoxes.empty());
      EXPECT_FALSE(folder.files.count(m.MarkerName()));
      const Codes repair = m.CodesFrom(repairFrom);
      if (marker == "ClearScan") {
        EXPECT_EQ(Codes(repair.begin(), repair.begin() + 10),
                  (Codes{"SN", "VR", "VY", "SC", "DL", "CC", "SE", "SE", "SE", "SE"}));
      } else if (marker == "ReWrite") {
        EXPECT_EQ(Codes(repair.begin(), repair.begin() + 9),
                  (Codes{"SN", "VR", "VY", "SC", "DL", "WE", "CE", "CC", "TW"}));
        EXPECT_EQ(LastRequest(world, "getlost.php").queryValue("d"), "1186743942");
      }
      EXPECT_EQ(m.device().timeStamp(), 1900000000u);
      EXPECT_TRUE(m.ScannedChipsCleared());
      std::set<std::string> uploaded;
      for (const sim::ServiceRequest& request : world.service.requests()) {
        if (request.endpoint() != "upscan.php") continue;
        for (const std::string& chip : kScannedChips) {
          if (request.body.find(chip) != std::string::npos) uploaded.insert(chip);
        }
      }
      EXPECT_EQ(uploaded.size(), kScannedChips.size());
      const std::vector<LostEntry> scanner = m.ReadBack();
      EXPECT_EQ(test::ListedValues(scanner), test::ServiceList(world.CurrentScript()));
      const auto cache = m.Cache();
      ASSERT_TRUE(cache);
      EXPECT_EQ(test::CachedEntries(*cache), scanner);
    }
  }
}

}  // namespace
}  // namespace vela::test
