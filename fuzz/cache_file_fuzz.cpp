// The cache file reader, and a sync session that trusts what it read. The
// cache is a file of the data folder: whatever it holds, a file that is cut
// short must change nothing, a file that is read must hold exactly the
// fields the session saves again, and the session must go through with the
// numbers it read (or say the list is full) without tripping over them.
//
// The input is a cache file whose three tables (lost list, statuses, saved
// chip values) are cut to their first 64 entries; the target fills the rest
// of each table with zero bytes. Inputs so stay small, while every field of
// a whole file, and a file ending anywhere, are within reach.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "scanner_memory/cache_file.h"
#include "service/web_service.h"
#include "sessions/sync_session.h"
#include "support/fake_session_view.h"
#include "support/fixed_date_time.h"
#include "support/in_process_service.h"
#include "support/memory_app_folder.h"
#include "support/simulated_scanner.h"

namespace vela {
namespace {

constexpr std::size_t kKeptEntries = 64;
constexpr std::int16_t kCountry = 826;
// Later than any time stamp a cache can be trusted with, so that the
// service's changes always reach the list.
constexpr double kChangeTime = 4294967295.0;
// The seeds' first entry, a number the service adds, and one it never lists.
constexpr const char* kScannedChips[] = {"826000000000123", "826000000000999", "964000123456789"};

// The cache file the input stands for.
Bytes CacheFileOf(const Bytes& input) {
  struct Table {
    std::size_t entrySize;
    std::size_t entries;
  };
  constexpr Table kTables[] = {{8, kLostListSlots}, {2, kLostListSlots}, {8, kDownloadSlots}};
  Bytes file;
  std::size_t at = 0;
  const auto take = [&](std::size_t count) {
    const std::size_t taken = std::min(count, input.size() - at);
    file.append(input, at, taken);
    at += taken;
    return taken == count;
  };
  if (!take(8)) return file;
  for (const Table& table : kTables) {
    if (!take(kKeptEntries * table.entrySize)) return file;
    file.append((table.entries - kKeptEntries) * table.entrySize, '\0');
  }
  file.append(input, at);  // the count, the organisation texts and anything after them
  return file;
}

bool SameCache(const LostListState& a, const LostListState& b) {
  const auto sameBits = [](const std::vector<double>& x, const std::vector<double>& y) {
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](double u, double v) {
             return std::bit_cast<std::uint64_t>(u) == std::bit_cast<std::uint64_t>(v);
           });
  };
  return std::bit_cast<std::uint64_t>(a.CacheTimeStamp) == std::bit_cast<std::uint64_t>(b.CacheTimeStamp) &&
         sameBits(a.LostList, b.LostList) && a.LostStatus == b.LostStatus &&
         sameBits(a.SavedChipValues, b.SavedChipValues) && a.LostListCount == b.LostListCount &&
         a.OrganisationSlots == b.OrganisationSlots;
}

// The reader on its own; what it read, or nothing.
const LostListState* CheckReader(const Bytes& file) {
  static const LostListState before = [] {
    LostListState kept;
    kept.CacheTimeStamp = 5;
    kept.LostList[0] = 9;
    kept.LostStatus[0] = 3;
    kept.SavedChipValues[0] = 7;
    kept.LostListCount = 1;
    kept.OrganisationSlots[0] = "kept";
    return kept;
  }();
  static LostListState read;
  read = before;
  if (!DecodeCacheFile(file, read)) {
    VELA_FUZZ_CHECK(SameCache(read, before));
    return nullptr;
  }
  // Read field by field, saved again field by field: the same bytes, up to
  // the end of the last field.
  const Bytes again = EncodeCacheFile(read);
  VELA_FUZZ_CHECK(again.size() <= file.size() && file.compare(0, again.size(), again) == 0);
  return &read;
}

// The service has a change for every step of the list update: a number
// added, one removed (the seeds' first entry), one both added and removed,
// and organisations to write.
sim::ServiceScript Service() {
  sim::ServiceScript script;
  script.serverTime = "4294967295";
  const auto change = [](const char* chip, std::uint8_t action) {
    return sim::LostChange{kCountry, kChangeTime, sim::LostRecord(ParseChipNumber(chip), action, 1)};
  };
  script.lostChanges = {change("826000000000999", 1), change("826000000000123", 100), change("964000000000777", 1),
                        change("964000000000777", 100)};
  script.organisations[kCountry] = {{"Vale Racing Club", "01632 960001"}, {"North Greyhounds", "01632 960002"}};
  return script;
}

// The scanner holds the cache's time stamp when it can, so that the session
// trusts the cache.
sim::ScannerConfig ScannerFor(double cacheTimeStamp) {
  sim::ScannerConfig config;
  if (cacheTimeStamp >= 0 && cacheTimeStamp < kChangeTime && cacheTimeStamp == std::floor(cacheTimeStamp)) {
    config.timeStamp = static_cast<std::uint32_t>(cacheTimeStamp);
  }
  return config;
}

void CheckSession(const Bytes& file, double cacheTimeStamp) {
  static test::InProcessService http(Service());
  static test::MemoryAppFolder folder;
  static AppState state;
  state.flags.OfflineMode = false;
  state.ServerBaseUrl = http.baseUrl();
  http.clearRequests();
  state.owner.Record.OwnerName = "Ann Smith";
  state.owner.Record.CountryNumber = kCountry;
  state.session = SessionState{};
  state.lost = LostListState{};
  folder.files.clear();

  test::SimulatedScanner sim(ScannerFor(cacheTimeStamp));
  const bool trusted = sim.device.timeStamp() == cacheTimeStamp;
  // Scanned chips, so that the chip list looks each up in the list read.
  for (const char* chip : kScannedChips) sim.device.addScannedChip(chip);
  const std::string cacheName = CacheFileName(sim.device.config().serialNumber);
  folder.files[cacheName] = file;
  test::FakeSessionView view;
  ScannerLink link(sim.port, sim.clock, view);
  test::FixedDateTime dateTime;
  WebService service(http, state);
  SyncSession({state, link, sim.port, sim.clock, view, folder, dateTime}, service, test::SimulatedScanner::kPort);

  // The scanner and the service answer everything: the session ends well,
  // or finds the list full, and leaves a whole cache either way.
  for (const test::FakeSessionView::Box& box : view.errorBoxes) {
    VELA_FUZZ_CHECK(box.text.starts_with("Lost list full") ||
                    box.text.starts_with("Device Unplugged during write: Recover from fail"));
  }
  // A cache with the scanner's time stamp is used as it is, never rebuilt
  // from the scanner's list.
  if (trusted) {
    const std::vector<std::string> codes = sim.device.commandCodes();
    VELA_FUZZ_CHECK(std::find(codes.begin(), codes.end(), "UP") == codes.end());
  }
  LostListState saved;
  VELA_FUZZ_CHECK(DecodeCacheFile(folder.files[cacheName], saved));
}

}  // namespace
}  // namespace vela

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  const Bytes file = CacheFileOf(fuzz::InputBytes(data, size));
  if (const LostListState* read = CheckReader(file)) CheckSession(file, read->CacheTimeStamp);
  return 0;
}
