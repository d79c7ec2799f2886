#pragma once

#include <string>
#include <vector>

#include "platform/date_time.h"
#include "sessions/session_view.h"
#include "state/app_state.h"

namespace vela {

// When a download was listed, as its report lines show it: "dd/mm/yy hh:mm"
// with the user's separators.
std::string DownloadTimeText(const LocalDateTime& when, const DateTimeSeparators& separators);

// One line of the chip list: the chip text, a gap (7 spaces after a
// 15-character text, 33 after a shorter one), the remark.
std::string ListLine(const std::string& chip, const std::string& remark);

// A chip as a session lists it, with its remark.
struct ListedChip {
  std::string chip;
  std::string remark;
};

// The report lines of those chips (see chips/scan_log.h), in order.
std::string ReportLines(const std::vector<ListedChip>& chips, const std::string& downloadTime);

// Rebuilds the chip list of a session: SessionText, the window's list and
// ScannedChips start empty, each chip added gets its report line (see
// chips/scan_log.h) and list line, and the finished report goes to the
// window, which keeps the run's scan log.
class ChipListRefresh {
 public:
  ChipListRefresh(SessionState& session, SessionView& view, std::string downloadTime);

  void Add(const std::string& chip, const std::string& remark);
  // Hands the list and SessionText to the window.
  void Finish();

 private:
  SessionState& session_;
  SessionView& view_;
  std::string downloadTime_;
};

}  // namespace vela
