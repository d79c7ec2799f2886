#pragma once

#include <string>

#include "platform/date_time.h"
#include "sessions/session_view.h"
#include "state/app_state.h"

namespace vela {

// When a download was listed, as its report lines show it: "dd/mm/yy hh:mm"
// with the user's separators.
std::string DownloadTimeText(DateTimeSource& dateTime);

// One line of SessionText (and so of the saved file): the chip text, a gap
// (4 spaces after a 15-character text, 12 after a shorter one), the download
// time, 4 spaces, the remark, CR LF.
std::string ReportLine(const std::string& chip, const std::string& downloadTime, const std::string& remark);

// One line of the chip list: the chip text, a gap (7 spaces after a
// 15-character text, 33 after a shorter one), the remark.
std::string ListLine(const std::string& chip, const std::string& remark);

// Rebuilds the chip list of a session: SessionText, the window's list and
// ScannedChips start empty, each chip added gets its report line and list
// line, and the finished report is appended to ScanLog.
class ChipListRefresh {
 public:
  ChipListRefresh(SessionState& session, SessionView& view, std::string downloadTime);

  void Add(const std::string& chip, const std::string& remark);
  // Appends SessionText to ScanLog and hands the list to the window.
  void Finish();

 private:
  SessionState& session_;
  SessionView& view_;
  std::string downloadTime_;
};

}  // namespace vela
