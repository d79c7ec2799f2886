#pragma once

#include <string>
#include <vector>

#include "app/app_state.h"
#include "scanner/scanner_link.h"
#include "sessions/lost_entry.h"
#include "sessions/lost_list_readback.h"
#include "sessions/lost_list_update.h"
#include "sessions/memory_layout.h"
#include "support/recording_status.h"
#include "support/simulated_scanner.h"

namespace vela::test {

// A scanner with real flash behaviour on the session port, and the host's
// lost list that the memory writer keeps in step with it.
struct MemoryWriterRig {
  explicit MemoryWriterRig(const std::string& version = "H2")
      : sim(sim::ScannerConfig{12345, version}),
        link(sim.port, sim.clock, status),
        layout(MemoryLayoutForVersion(version)) {
    sim.port.open();
  }

  // The list an earlier session left: on the host and in the scanner's flash.
  void StoreList(const std::vector<LostEntry>& entries) {
    std::fill(lost.LostList.begin(), lost.LostList.end(), -1.0);
    std::fill(lost.LostStatus.begin(), lost.LostStatus.end(), std::int16_t{0});
    Bytes image;
    image.reserve(entries.size() * MemoryLayout::kLostEntrySize);
    for (std::size_t p = 0; p < entries.size(); ++p) {
      lost.LostList[p] = entries[p].value;
      lost.LostStatus[p] = entries[p].status;
      const LostEntryBytes bytes = EncodeLostEntry(LostEntryText(entries[p].value), entries[p].status);
      image.append(bytes.begin(), bytes.end());
    }
    sim.device.storeMemory(0, image);
    lost.LostListCount = static_cast<std::int32_t>(entries.size());
  }

  bool Update(LostListChanges changes, bool verbose = false) {
    return UpdateLostList(LostListWriter{link, status, layout, verbose}, std::move(changes), lost, failed);
  }

  // The host list up to its last written position (the recount the session
  // makes after an update).
  std::vector<LostEntry> HostList() const {
    std::size_t end = lost.LostList.size();
    while (end > 0 && lost.LostList[end - 1] < 0) --end;
    std::vector<LostEntry> entries;
    for (std::size_t p = 0; p < end; ++p) entries.push_back(LostEntry{lost.LostList[p], lost.LostStatus[p]});
    return entries;
  }

  // The scanner's list as "UP" reads it back.
  std::vector<LostEntry> ReadBack() {
    if (link.SendCommand("UP")) return {};
    LostListState back;
    if (!ReadLostListReply(link.exchange(), back)) return {};
    std::vector<LostEntry> entries;
    for (std::int32_t p = 0; p < back.LostListCount; ++p) {
      entries.push_back(
          LostEntry{back.LostList[static_cast<std::size_t>(p)], back.LostStatus[static_cast<std::size_t>(p)]});
    }
    return entries;
  }

  SimulatedScanner sim;
  RecordingStatus status;
  ScannerLink link;
  MemoryLayout layout;
  LostListState lost;
  std::string failed;
};

}  // namespace vela::test
