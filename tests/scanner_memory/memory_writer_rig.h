#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "scanner/scanner_link.h"
#include "scanner_memory/lost_entry.h"
#include "scanner_memory/lost_list_readback.h"
#include "scanner_memory/lost_list_update.h"
#include "scanner_memory/memory_layout.h"
#include "state/app_state.h"
#include "support/recording_status.h"
#include "support/simulated_scanner.h"

namespace vela::test {

// A scanner with real flash behaviour on the session port, and the host's
// lost list that the memory writer keeps in step with it. One rig serves many
// cases: Plug gives it a fresh scanner, StoreList a fresh list.
class MemoryWriterRig {
 public:
  explicit MemoryWriterRig(const std::string& version = "H2") {
    std::fill(lost.LostList.begin(), lost.LostList.end(), -1.0);
    Plug(version);
  }

  // A newly plugged-in scanner of that version, its flash erased.
  void Plug(const std::string& version) {
    link.reset();
    sim = std::make_unique<SimulatedScanner>(sim::ScannerConfig{12345, version});
    link = std::make_unique<ScannerLink>(sim->port, sim->clock, status);
    sim->port.open();
    layout = MemoryLayoutForVersion(version);
    status.captions.clear();
    failed.clear();
  }

  sim::ScannerModel& device() { return sim->device; }

  // The list an earlier session left: on the host and in the scanner's flash.
  void StoreList(const std::vector<LostEntry>& entries) {
    const std::size_t written = std::min(HostEnd() + 1, lost.LostList.size());  // what earlier cases used
    std::fill(lost.LostList.begin(), lost.LostList.begin() + static_cast<std::ptrdiff_t>(written), -1.0);
    std::fill(lost.LostStatus.begin(), lost.LostStatus.begin() + static_cast<std::ptrdiff_t>(written), 0);
    Bytes image;
    for (std::size_t p = 0; p < entries.size(); ++p) {
      lost.LostList[p] = entries[p].value;
      lost.LostStatus[p] = entries[p].status;
      const LostEntryBytes bytes = EncodeLostEntry(LostEntryChip(entries[p].value), entries[p].status);
      image.append(bytes.begin(), bytes.end());
    }
    device().storeMemory(0, image);
    lost.LostListCount = static_cast<std::int32_t>(entries.size());
  }

  bool Update(LostListChanges changes, bool verbose = false) {
    return UpdateLostList(LostListWriter{*link, status, layout, verbose}, std::move(changes), lost, failed);
  }

  // The host list after an update, up to its last written position (the
  // recount the session makes): appends run on from LostListCount.
  std::vector<LostEntry> HostList() const {
    std::vector<LostEntry> entries;
    for (std::size_t p = 0; p < HostEnd(); ++p) entries.push_back(LostEntry{lost.LostList[p], lost.LostStatus[p]});
    return entries;
  }

  // The scanner's list as "UP" reads it back.
  std::vector<LostEntry> ReadBack() {
    if (link->SendCommand("UP") || !ReadLostListReply(link->exchange(), back)) return {};
    std::vector<LostEntry> entries;
    for (std::size_t p = 0; p < static_cast<std::size_t>(back.LostListCount); ++p) {
      entries.push_back(LostEntry{back.LostList[p], back.LostStatus[p]});
    }
    return entries;
  }

  std::unique_ptr<SimulatedScanner> sim;
  RecordingStatus status;
  std::unique_ptr<ScannerLink> link;
  MemoryLayout layout;
  LostListState lost;
  std::string failed;

 private:
  std::size_t HostEnd() const {
    std::size_t end = static_cast<std::size_t>(std::max(lost.LostListCount, 0));
    while (end < lost.LostList.size() && lost.LostList[end] >= 0) ++end;
    return end;
  }

  LostListState back;
};

}  // namespace vela::test
