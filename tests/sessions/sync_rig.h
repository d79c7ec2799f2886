#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/app_folder.h"
#include "platform/file_app_folder.h"
#include "scanner/scanner_link.h"
#include "scanner_memory/cache_file.h"
#include "scanner_memory/lost_entry.h"
#include "scanner_memory/lost_list_readback.h"
#include "scanner_memory/memory_layout.h"
#include "scanner_memory/organisations_writer.h"
#include "scanner_memory/recovery_marker.h"
#include "service/web_service.h"
#include "sessions/read_session.h"
#include "sessions/sync_download.h"
#include "sessions/sync_session.h"
#include "state/app_state.h"
#include "support/fake_session_view.h"
#include "support/fixed_date_time.h"
#include "support/in_process_service.h"
#include "support/simulated_scanner.h"
#include "support/temp_folder.h"

namespace vela {

// How a failed check shows a lost-list entry.
inline void PrintTo(const LostEntry& entry, std::ostream* out) {
  *out << ChipNumberText(LostEntryChip(entry.value)) << "/" << entry.status;
}

}  // namespace vela

namespace vela::test {

using Box = FakeSessionView::Box;
using Codes = std::vector<std::string>;

inline constexpr std::int16_t kOwnerCountry = 826;
inline constexpr double kResetTimeStampValue = 1186743942;

inline RegistrationRecord Owner() {
  RegistrationRecord owner;
  owner.OwnerName = "Ann Smith";
  owner.AddressLine1 = "1 High St";
  owner.EmailAddress = "ann@example.org";
  owner.City = "Newmarket";
  owner.County = "Suffolk";
  owner.CountryNumber = kOwnerCountry;
  owner.PostCode = "CB8 0AA";
  owner.PhoneNumber = "01632 960000";
  return owner;
}

// A change of the owner's country's lost list, published at `time`.
inline sim::LostChange Added(const std::string& chip, double time, int status = 1) {
  return {kOwnerCountry, time, sim::LostRecord(ParseChipNumber(chip), 1, static_cast<std::uint8_t>(status))};
}
inline sim::LostChange Removed(const std::string& chip, double time) {
  return {kOwnerCountry, time, sim::LostRecord(ParseChipNumber(chip), 100, 0)};
}

// A country's lost list as the service holds it (the owner's unless said
// otherwise): every number whose last change added it, in ascending order.
inline std::vector<double> ServiceList(const sim::ServiceScript& script, std::int16_t country = kOwnerCountry) {
  std::map<double, bool> listed;
  for (const sim::LostChange& change : script.lostChanges) {
    if (change.country != country) continue;
    const LostEntry entry = DecodeLostEntry(change.record.data());
    if (change.record[6] == 1 || change.record[6] == 2) listed[entry.value] = true;
    if (change.record[6] == 100 || change.record[6] == 102) listed[entry.value] = false;
  }
  std::vector<double> values;
  for (const auto& [value, present] : listed) {
    if (present) values.push_back(value);
  }
  return values;
}

// Non-empty entries' values, in ascending order, duplicates kept.
inline std::vector<double> ListedValues(const std::vector<LostEntry>& entries) {
  std::vector<double> values;
  for (const LostEntry& entry : entries) {
    if (entry.value > 0) values.push_back(entry.value);
  }
  std::sort(values.begin(), values.end());
  return values;
}

// The lost list a cache file holds, positions 0..LostListCount-1.
inline std::vector<LostEntry> CachedEntries(const LostListState& cache) {
  std::vector<LostEntry> entries;
  for (std::int32_t p = 0; p < cache.LostListCount; ++p) {
    entries.push_back({cache.LostList[static_cast<std::size_t>(p)], cache.LostStatus[static_cast<std::size_t>(p)]});
  }
  return entries;
}

// The web service (the stand-in, answering in-process) and the application
// folder: what the scanners of one test share.
class SyncWorld {
 public:
  void Script(const std::function<void(sim::ServiceScript&)>& change) { change(service.script); }
  sim::ServiceScript CurrentScript() const { return service.script; }
  std::vector<std::string> Endpoints() const {
    std::vector<std::string> endpoints;
    for (const sim::ServiceRequest& request : service.requests()) endpoints.push_back(request.endpoint());
    return endpoints;
  }
  std::optional<sim::ServiceRequest> Request(const std::string& endpoint) const {
    for (const sim::ServiceRequest& request : service.requests()) {
      if (request.endpoint() == endpoint) return request;
    }
    return std::nullopt;
  }

  InProcessService service;
  TempFolder temp;
  FileAppFolder files{temp.path()};
};

// A session view that can act when a caption appears.
class WatchedSessionView : public FakeSessionView {
 public:
  void showStatus(const std::string& caption) override {
    FakeSessionView::showStatus(caption);
    if (onStatus) onStatus(caption);
  }
  std::function<void(const std::string&)> onStatus;
};

// A computer with one simulated scanner plugged in, online, with the
// companion's shared state, running sync sessions against the world's
// service and folder (or a folder of the test's own).
class SyncMachine {
 public:
  static constexpr int kPort = SimulatedScanner::kPort;

  explicit SyncMachine(SyncWorld& world, sim::ScannerConfig config = {}, AppFolder* folder = nullptr)
      : SyncMachine(world.service, world.service.baseUrl(), folder ? *folder : world.files, std::move(config)) {}
  // Against a service of the test's own, through `http`.
  SyncMachine(HttpClient& http, const std::string& serverBaseUrl, AppFolder& folder, sim::ScannerConfig config = {})
      : http_(http), folder_(folder), sim(std::move(config)) {
    state.flags.OfflineMode = false;
    state.ServerBaseUrl = serverBaseUrl;
    state.owner.Record = Owner();
  }

  void Run(int port = kPort) {
    SyncSession({state, link, sim.port, sim.clock, view, folder_, dateTime}, service, port);
  }
  // The session the program runs instead while it is offline, or while the
  // service does not answer.
  void RunRead(int port = kPort) { ReadSession({state, link, sim.port, sim.clock, view, folder_, dateTime}, port); }

  // The program ended and started again: what it held in memory is gone.
  void Restart() {
    state.flags.ResetPending = false;
    state.session = {};
    state.lost = {};
  }

  // Unplugged and plugged in again: the scanner wakes and answers.
  void Replug() {
    sim.device.stopAnsweringAfter(1 << 30);
    sim.device.replug();
  }

  sim::ScannerModel& device() { return sim.device; }
  std::vector<std::string> Codes() const { return sim.device.commandCodes(); }
  // The codes of the commands received from the `first`-th on.
  std::vector<std::string> CodesFrom(std::size_t first) const {
    const std::vector<std::string> all = Codes();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end());
  }

  // The scanner's lost list as "UP" reads it back (the scanner is woken
  // for it).
  std::vector<LostEntry> ReadBack() {
    Replug();
    sim.port.open();
    LostListState back;
    const bool read = !link.SendCommand("UP") && ReadLostListReply(link.exchange(), back);
    sim.port.close();
    if (!read) return {};
    return CachedEntries(back);
  }

  // Every entry of the scanner's lost-list region up to the last one that is
  // not erased, read from its flash as it is: an erased entry between
  // others shows up too (as a number no list holds), where "UP" would stop.
  std::vector<LostEntry> FlashEntries() const {
    const MemoryLayout layout = MemoryLayoutForVersion(sim.device.config().version);
    const auto& memory = sim.device.memory();
    const auto erased = [&](std::int32_t p) {
      const auto at = memory.begin() + LostEntryAddress(p);
      return std::all_of(at, at + MemoryLayout::kLostEntrySize, [](std::uint8_t b) { return b == 0xFF; });
    };
    std::int32_t end = layout.listEntries();
    while (end > 0 && erased(end - 1)) --end;
    std::vector<LostEntry> entries;
    for (std::int32_t p = 0; p < end; ++p) entries.push_back(DecodeLostEntry(&memory[LostEntryAddress(p)]));
    return entries;
  }

  // The organisation texts in the scanner's slots, up to the first empty one.
  std::vector<std::string> OrganisationTexts() {
    const MemoryLayout layout = MemoryLayoutForVersion(sim.device.config().version);
    std::vector<std::string> texts;
    for (int slot = 0; slot < MemoryLayout::kOrganisationSlotCount; ++slot) {
      const std::string text = OrganisationSlotText(&sim.device.memory()[layout.organisationSlotAddress(slot)]);
      if (text.empty()) break;
      texts.push_back(text);
    }
    return texts;
  }

  // The chip numbers in the scanner's scan area, in order.
  std::vector<std::string> ChipsInScanArea() const {
    std::vector<std::string> chips;
    const auto& memory = sim.device.memory();
    for (auto at = memory.begin() + sim.device.scanAreaStart();
         !std::all_of(at, at + 6, [](std::uint8_t b) { return b == 0xFF; }); at += 6) {
      ScanRecord record;
      std::copy(at, at + 6, record.begin());
      chips.push_back(DecodeSyncScanRecord(record).text);
    }
    return chips;
  }

  bool ScannedChipsCleared() const {
    const auto& memory = sim.device.memory();
    const auto start = memory.begin() + sim.device.scanAreaStart();
    return std::all_of(start, start + 0x4000, [](std::uint8_t b) { return b == 0xFF; });
  }

  std::string CacheName() const { return CacheFileName(sim.device.config().serialNumber); }
  std::string MarkerName() const { return RecoveryMarkerFileName(sim.device.config().serialNumber); }
  std::optional<Bytes> Marker() { return folder_.read(MarkerName()); }
  // The cache file as read back; nothing when it is missing or no cache.
  std::unique_ptr<LostListState> Cache() {
    const std::optional<Bytes> file = folder_.read(CacheName());
    auto cache = std::make_unique<LostListState>();
    if (!file || !DecodeCacheFile(*file, *cache)) return nullptr;
    return cache;
  }

 private:
  HttpClient& http_;
  AppFolder& folder_;

 public:
  SimulatedScanner sim;
  WatchedSessionView view;
  ScannerLink link{sim.port, sim.clock, view};
  AppState state;
  WebService service{http_, state};
  FixedDateTime dateTime;
};

}  // namespace vela::test
