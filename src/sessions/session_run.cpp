/*
 * Gathers the steps every scanner session shares, working on the shared session state and flags.
 * Each risky call first puts a description in FailedCommand, clears it on success and throws
 * otherwise, so the session's catch can show what failed; steps_ fills the same string. Cache and
 * marker file names are made from SerialNumber, which ReadSerialNumber sets. BeginListChange and
 * EndListChange bracket changes to the scanner's list, leaving "ReWrite" on disk in between.
 */
#include "sessions/session_run.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "chips/scan_journal.h"
#include "scanner_memory/cache_file.h"
#include "scanner_memory/recovery_marker.h"
#include "sessions/resetting_progress.h"
#include "sessions/scan_records.h"
#include "sessions/session_errors.h"

namespace vela {
namespace {

constexpr double kShownSerialOffset = 60539;  // the serial number as printed on the scanner
constexpr int kWaitBeforeSleepMs = 2000;

bool IsKeyboardWedgeVersion(const std::string& version) { return !version.empty() && version[0] == 'W'; }

}  // namespace

SessionRun::SessionRun(const SessionContext& context, int port)
    : c_(context),
      session_(context.state.session),
      flags_(context.state.flags),
      steps_(context.link, session_.FailedCommand),
      port_(port) {}

void SessionRun::OpenPort() {
  c_.port.setPortNumber(port_);
  session_.FailedCommand = "Can't open port " + std::to_string(port_);
  if (!c_.port.open()) throw std::runtime_error(session_.FailedCommand);
  session_.FailedCommand.clear();
  // A new session starts from empty slots, so a chip list built up to the first empty entry shows
  // only this download.
  std::fill(session_.DownloadedChips.begin(), session_.DownloadedChips.end(), std::string());
}

void SessionRun::ClosePort() {
  if (c_.port.isOpen()) c_.port.close();
}

void SessionRun::ShowProgress(const std::string& caption) { c_.view.showStatus(caption); }

void SessionRun::ShowVerbose(const std::string& caption) {
  if (flags_.TestMode) ShowProgress(caption);
}

std::string SessionRun::ReadSerialNumber() {
  steps_.Send("SN");
  // Big-endian: reply bytes 1, 2, 3 give 65536 + 512 + 3 = 66051.
  session_.SerialNumber = ReplyByte(0) * 65536.0 + ReplyByte(1) * 256.0 + ReplyByte(2);
  serialNumberRead_ = true;
  c_.view.showScannerIdentity(session_.SerialNumber, session_.ScannerVersion);
  const std::string shown = std::to_string(static_cast<std::int64_t>(session_.SerialNumber + kShownSerialOffset));
  if (flags_.TestMode) {
    c_.view.showStatus("Progress: Got Serial number");
    c_.view.setCaption("Chip Sentinel, connected to serial number" + shown);
  }
  return shown;
}

void SessionRun::ReadVersion() {
  steps_.Send("VR");
  // A letter from byte 0 followed by the decimal text of byte 1: bytes 'H' and 1 make "H1".
  session_.ScannerVersion.assign(1, static_cast<char>(ReplyByte(0)));
  session_.ScannerVersion += std::to_string(ReplyByte(1));
  c_.view.showScannerIdentity(session_.SerialNumber, session_.ScannerVersion);
  if (session_.ScannerVersion != "H1") {
    session_.ScanAreaBank = 31;
    steps_.Send("VY" + MakeBytes({2}));
  } else {
    session_.ScanAreaBank = 7;
  }
  c_.view.setWedgeItemEnabled(IsKeyboardWedgeVersion(session_.ScannerVersion));
}

void SessionRun::PutScannerAway() {
  steps_.Send("EF");
  ShowVerbose("Progress: Putting to sleep");
  ChooseKeyboardMode();
  c_.clock.pauseMs(kWaitBeforeSleepMs);
  c_.link.SendCommand("LP");
  ShowProgress(session_.WedgeMode ? "Progress: Scanner connected, Keyboard mode"
                                  : "Progress: Scanner connected, safe to remove");
  // The port is closed first because the keyboard-wedge output opens the same port number.
  ClosePort();
  if (!session_.WedgeMode) return;
  // With nothing to type the numbers the window stays where the owner sees it.
  if (c_.view.startKeyboardOutput(port_)) c_.view.hideWindow();
}

// Keyboard mode when a wedge scanner's menu item carries its check mark; any
// other scanner takes the check mark away.
void SessionRun::ChooseKeyboardMode() {
  if (IsKeyboardWedgeVersion(session_.ScannerVersion)) {
    session_.WedgeMode = flags_.WedgeMenuChecked;
  } else {
    session_.WedgeMode = false;
    flags_.WedgeMenuChecked = false;
    c_.view.removeWedgeCheckMark();
  }
  if (session_.WedgeMode) steps_.Send("RO" + MakeBytes({1}), "KW");
}

void SessionRun::NoteRecordsBeyondDownload() { recordsSent_ = ScanRecordCount(c_.link.exchange()); }

bool SessionRun::KeepScannedChipsForRecordsNotListed() {
  // Records fill slots from 1, so one fewer than kDownloadSlots can be listed.
  constexpr std::size_t kListable = kDownloadSlots - 1;
  if (recordsSent_ <= kListable) return false;
  // The flag keeps the box to one showing per run, though both HandleRecoveryMarker and
  // ClearScannedChips may ask.
  if (!toldRecordsNotListed_) ShowRecordsNotListed(c_.view, recordsSent_, kListable);
  toldRecordsNotListed_ = true;
  return true;
}

void SessionRun::AddToJournal(const LocalDateTime& when, const std::string& reportLines) {
  if (!AddToScanJournal(c_.folder, when, reportLines))
    ShowJournalNotWritten(c_.view, c_.folder.fullPath(ScanJournalName(when)));
}

Bytes SessionRun::ReadFile(const std::string& name) {
  // The full path goes into FailedCommand so that the Software Error box can name the file.
  session_.FailedCommand = "Can't read file " + c_.folder.fullPath(name);
  std::optional<Bytes> content = c_.folder.read(name);
  if (!content) throw std::runtime_error(session_.FailedCommand);
  session_.FailedCommand.clear();
  return std::move(*content);
}

void SessionRun::WriteFile(const std::string& name, const Bytes& content) {
  session_.FailedCommand = "Can't write file " + c_.folder.fullPath(name);
  if (!c_.folder.write(name, content)) throw std::runtime_error(session_.FailedCommand);
  session_.FailedCommand.clear();
}

void SessionRun::RemoveFile(const std::string& name) {
  session_.FailedCommand = "Can't delete file " + c_.folder.fullPath(name);
  if (!c_.folder.remove(name)) throw std::runtime_error(session_.FailedCommand);
  session_.FailedCommand.clear();
}

void SessionRun::RemoveCacheFile() {
  const std::string name = CacheFileName(session_.SerialNumber);
  if (c_.folder.exists(name)) RemoveFile(name);
}

void SessionRun::LeaveMarker(const std::string& word) {
  session_.FailedCommand = "Can't write file " + c_.folder.fullPath(RecoveryMarkerFileName(session_.SerialNumber));
  if (!LeaveRecoveryMarker(c_.folder, session_.SerialNumber, word)) throw std::runtime_error(session_.FailedCommand);
  session_.FailedCommand.clear();
}

void SessionRun::BeginListChange() {
  // A nested call returns here, so the word saved by the first call is not replaced by the
  // "ReWrite" written since.
  if (listChanging_) return;
  const std::string name = RecoveryMarkerFileName(session_.SerialNumber);
  // A marker that cannot be read is taken to ask for the most.
  markerBeforeChange_ =
      c_.folder.exists(name) ? std::optional<Bytes>(c_.folder.read(name).value_or(kMarkerReWrite)) : std::nullopt;
  // Written only after the old word is saved; if the write throws, listChanging_ stays false and
  // EndListChange does nothing.
  LeaveMarker(kMarkerReWrite);
  listChanging_ = true;
}

void SessionRun::EndListChange() {
  if (!listChanging_) return;
  // Cleared first, so from here ListOwed depends on RebuildStillOwed alone.
  listChanging_ = false;
  if (RebuildStillOwed()) return;
  // Best effort: a "ReWrite" left in place costs the next sync a reset it
  // does not need, nothing else.
  const std::string name = RecoveryMarkerFileName(session_.SerialNumber);
  if (markerBeforeChange_) {
    c_.folder.write(name, *markerBeforeChange_);
  } else {
    c_.folder.remove(name);
  }
}

void SessionRun::KeepReWriteMarkerUntilReset() {
  // The "ReWrite" already on disk stands in for BeginListChange's write; with no saved word,
  // EndListChange after the reset removes the marker file.
  listChanging_ = true;
  markerBeforeChange_.reset();
}

std::string SessionRun::FailureMarkerWord() {
  return ListOwed() ? std::string(kMarkerReWrite) : RecoveryMarkerWord(session_.FailedCommand);
}

void SessionRun::ResetMemory() {
  BeginListChange();
  RemoveCacheFile();
  SendMemoryReset(steps_);
  // Cleared only after every reset step has gone through; a failed step throws first and the reset
  // stays pending.
  flags_.ResetPending = false;
  ShowResettingProgress(c_.view, c_.clock, kAfterReset);
  // Dropping the saved word makes EndListChange remove the marker rather than bring back a word
  // saved before the reset.
  markerBeforeChange_.reset();
  EndListChange();
}

int SessionRun::ReplyByte(std::size_t index) const { return c_.link.exchange().ReplyBuffer[index]; }

}  // namespace vela
