#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scanner/scanner_link.h"
#include "scanner/status_line.h"
#include "scanner_memory/memory_layout.h"
#include "state/app_state.h"
#include "state/lost_list_changes.h"

namespace vela {

// Step names the update records in FailedCommand.
inline constexpr const char* kClearStep = "WC1";
inline constexpr const char* kEraseStep = "SE";
inline constexpr const char* kRewriteStep = "WC2";
inline constexpr const char* kAppendStep = "WC3";
// The list would grow past the scanner's lost-list region or the host's
// positions: nothing is appended.
inline constexpr const char* kListFullStep = "Lost list full";

// Who the update talks to and how much progress it shows.
struct LostListWriter {
  ScannerLink& link;
  StatusLine& status;
  MemoryLayout layout;
  bool verbose = false;  // test mode: a caption for every write
  // Told before each command that changes the scanner's list is sent: from
  // then on the scanner may hold what no cache file records yet.
  std::function<void()> changing = nullptr;
};

// Merges the changes into the host's list and the scanner's memory: numbers
// both added and removed cancel out; removed numbers are cleared in place;
// sectors that are more than half holes and receive added numbers are erased
// and rewritten with their holes filled; the remaining added numbers are
// appended after the last position. Returns true at the first failed command
// (or when the list is full), with the step's name in failedCommand.
// LostListCount is left for the caller to recount.
bool UpdateLostList(const LostListWriter& writer, LostListChanges changes, LostListState& lost,
                    std::string& failedCommand);

}  // namespace vela
