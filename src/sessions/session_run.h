#pragma once

#include <optional>
#include <string>

#include "common/bytes.h"
#include "sessions/session_context.h"
#include "sessions/session_steps.h"

namespace vela {

// What every scanner session does with the scanner it serves: opening and
// closing the session port, showing progress, reading the scanner's identity
// and, at the end, putting the scanner to sleep or into keyboard mode.
class SessionRun {
 protected:
  SessionRun(const SessionContext& context, int port);
  virtual ~SessionRun() = default;

  // Opens the session port and empties DownloadedChips. A port that cannot be
  // opened throws, naming the port in FailedCommand.
  void OpenPort();
  void ClosePort();

  // A caption in the status line. The window shows it on its own thread, so
  // nothing is waited for: a yield here would only wait for serial input
  // that no command is about to bring (half a millisecond after every page
  // of a programming run).
  void ShowProgress(const std::string& caption);
  // The same, in test mode only.
  void ShowVerbose(const std::string& caption);

  // "SN": SerialNumber from the three reply bytes; in test mode the captions
  // that name it. Returns the serial number as printed on the scanner.
  std::string ReadSerialNumber();
  // "VR": ScannerVersion and ScanAreaBank; "VY" with 2 for every version but
  // "H1"; the keyboard-wedge menu item enabled for wedge scanners ("W...").
  void ReadVersion();

  // The end of a session: "EF"; keyboard mode ("RO" with 1, step "KW") when a
  // wedge scanner's menu item carries its check mark; after 2 seconds "LP"
  // (its result does not matter: the scanner may drop off the line as it
  // falls asleep); the closing caption; the port closed; in keyboard mode the
  // keyboard-wedge output started on the port and the window hidden.
  void PutScannerAway();

  // Notes how many records the "SC" reply just received holds, also past
  // the 3100th, the last a download keeps.
  void NoteRecordsBeyondDownload();
  // Those records stay in the scanner: the session does not clear it, and
  // tells the owner (once) how many were not listed instead. True when so.
  bool KeepScannedChipsForRecordsNotListed();

  // Adds a download's report lines to the day's scan journal, on disk before
  // it returns; tells the owner when they could not be written.
  void AddToJournal(const LocalDateTime& when, const std::string& reportLines);

  // A file of the data folder read, written or removed; one that cannot be
  // throws, naming it in FailedCommand.
  Bytes ReadFile(const std::string& name);
  void WriteFile(const std::string& name, const Bytes& content);
  void RemoveFile(const std::string& name);
  // Removes this scanner's cache file when there is one (see RemoveFile).
  void RemoveCacheFile();
  // Leaves `word` in this scanner's marker file (see LeaveRecoveryMarker).
  // A file that cannot be written throws, naming it in FailedCommand.
  void LeaveMarker(const std::string& word);

  // A command is about to leave the scanner's lost list (or its whole
  // memory) other than the cache file and the scanner's time stamp tell the
  // next sync. "ReWrite" goes to disk first, so that whatever ends the
  // session from here on, a failure, a crash or a power cut, the next sync
  // resets the scanner and writes the service's list anew instead of
  // trusting a cache that no longer describes it. Throws, naming the file,
  // when the marker cannot be written: nothing is changed then.
  void BeginListChange();
  // The scanner's list agrees again with what the next sync will find: the
  // marker file holds again what it held before the change (a clear still
  // owed, or nothing), unless RebuildStillOwed().
  void EndListChange();
  // The next sync resets the scanner: a "ReWrite" marker found in the
  // folder stays there until the reset it asks for is done.
  void KeepReWriteMarkerUntilReset();
  // True while the scanner needs a new list all the same: the marker then
  // stays "ReWrite" at the end of a change.
  virtual bool RebuildStillOwed() { return false; }
  // The next sync must reset the scanner and write the list anew: a change
  // of its list was cut short, or a new list is owed all the same.
  bool ListOwed() { return listChanging_ || RebuildStillOwed(); }
  // The marker a failed session leaves: "ReWrite" while the list is owed,
  // otherwise what the failed step left undone.
  std::string FailureMarkerWord();

  // Erases the whole scanner memory ("DL", "WE", "CE", "CC", the reset time
  // stamp) and waits the 31 seconds of the erase; ResetPending is cleared
  // once the time stamp is written. The scanner's cache file goes first,
  // so that the next sync rebuilds it from the empty list and asks for the
  // whole list. "ReWrite" is on disk from before the first command until
  // the wait is over; then no marker is left, since a reset does every
  // repair a marker can ask for.
  void ResetMemory();

  int ReplyByte(std::size_t index) const;
  bool serialNumberRead() const { return serialNumberRead_; }

  const SessionContext& c_;
  SessionState& session_;
  SharedFlags& flags_;
  SessionSteps steps_;
  const int port_;

 private:
  void ChooseKeyboardMode();

  bool serialNumberRead_ = false;
  // From BeginListChange (or a "ReWrite" marker kept) to EndListChange.
  bool listChanging_ = false;
  // What this scanner's marker file held as the change began; nothing when
  // there was no file.
  std::optional<Bytes> markerBeforeChange_;
  std::size_t recordsSent_ = 0;  // by the last "SC"
  bool toldRecordsNotListed_ = false;
};

}  // namespace vela
