#include "sessions/sync_session.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "scanner_memory/cache_file.h"
#include "scanner_memory/lost_entry.h"
#include "scanner_memory/lost_list_readback.h"
#include "scanner_memory/lost_list_update.h"
#include "scanner_memory/memory_layout.h"
#include "scanner_memory/organisations_writer.h"
#include "scanner_memory/recovery_marker.h"
#include "service/web_service_error.h"
#include "service/web_service_replies.h"
#include "service/web_service_requests.h"
#include "sessions/chip_list_lines.h"
#include "sessions/chip_remarks.h"
#include "sessions/last_update_text.h"
#include "sessions/session_errors.h"
#include "sessions/session_run.h"
#include "sessions/sync_download.h"

namespace vela {
namespace {

constexpr int kLastPort = 254;
constexpr const char* kRecoverFromFail = "Recover from fail, please contact +44(0) 1632 960471 for assistance";
// The scanner keeps its time stamp in four bytes.
constexpr double kTimeStampLimit = 4294967296.0;

class SyncSessionRun : public SessionRun {
 public:
  SyncSessionRun(const SessionContext& context, WebService& service, int port)
      : SessionRun(context, port), service_(service), lost_(context.state.lost) {}

  // Every step in order; the first failed scanner step takes the failure
  // path. Other errors are left to the caller.
  void Run() {
    try {
      CopyCountryNumber();
      OpenPort();
      IdentifyScanner();
      DownloadScannedChips();
      HandleRecoveryMarker();
      ResetIfPending();
      ReadTimeStamp();
      if (CacheHoldsScannerList()) {
        RepairErasedFirstSector();
      } else {
        RebuildCacheFromScanner();
        Register();
      }
      ShowLastUpdate();
      UploadScans();
      if (std::optional<LostListChanges> changes = DownloadLostListChanges()) {
        if (UpdateScannerList(std::move(*changes))) {
          WriteOrganisationTexts();
          WriteTimeStamp();
        }
        RecountLostList();
      }
      RefreshChipList();
      ShowVerbose("Progress: Saving File");
      WriteCacheFile();
      ClearScannedChips();
      PutScannerAway();
      if (CountryChanged()) LeaveMarker(kMarkerReWrite);
      TellListFull();
    } catch (const StepFailed&) {
      TakeFailurePath();
    }
  }

  // Anything but a failed scanner step: the box names what went wrong.
  void EndWithSoftwareError(std::optional<std::string> cause = std::nullopt) {
    if (cause) session_.FailedCommand = std::move(*cause);
    ClosePort();
    // Best effort: the box below already tells the user something failed.
    try {
      ListDownloadAtRisk();
    } catch (...) {
      // The chips are in the day's journal all the same.
    }
    if (ListOwed() && serialNumberRead()) LeaveRecoveryMarker(c_.folder, session_.SerialNumber, kMarkerReWrite);
    ShowSoftwareError(c_.view, session_.FailedCommand);
  }

 private:
  // The lost-list requests use the country of the owner as the session
  // starts, whatever the registration form does meanwhile.
  void CopyCountryNumber() {
    std::lock_guard lock(c_.state.owner.mutex);
    country_ = c_.state.owner.Record.CountryNumber;
  }

  void IdentifyScanner() {
    ReadSerialNumber();
    ReadVersion();
    layout_ = MemoryLayoutForBank(session_.ScanAreaBank);
  }

  void DownloadScannedChips() {
    steps_.Send("SC");
    NoteRecordsBeyondDownload();
    uploadText_ = ScanUploadText(session_.SerialNumber, StoreSyncDownload(c_.link.exchange(), session_));
    ShowVerbose("Got scanned chips");
  }

  // What a failed earlier session left undone: "ReWrite" asks for a reset,
  // and stays until the reset is done; "ClearScan" clears the scanned chips
  // again before anything else is written, the download safe first. The
  // marker is removed once dealt with; a failed repair leaves it again. A
  // scanner holding chips no download can list is not cleared: the marker
  // waits.
  void HandleRecoveryMarker() {
    if (!c_.folder.exists(MarkerFile())) return;
    const Bytes word = ReadFile(MarkerFile());
    if (word == kMarkerReWrite) {
      flags_.ResetPending = true;
      KeepReWriteMarkerUntilReset();
      return;
    }
    if (word == kMarkerClearScan) {
      if (KeepScannedChipsForRecordsNotListed()) return;
      SecureDownload();
      steps_.Send("DL");
      SendScanAreaClear(steps_, session_.ScanAreaBank);
    }
    RemoveFile(MarkerFile());
  }

  // Erases the scanner and forgets its cache: the session then rebuilds the
  // cache from the empty list and downloads the whole lost list. Until the
  // reset is done it is owed, also to a later run of the program.
  void ResetIfPending() {
    if (!flags_.ResetPending) return;
    SecureDownload();
    ResetMemory();
  }

  void ReadTimeStamp() {
    steps_.Send("TN");
    lost_.ScannerTimeStamp = ReplyByte(0) * 16777216.0 + ReplyByte(1) * 65536.0 + ReplyByte(2) * 256.0 + ReplyByte(3);
    ShowVerbose("Got time stamp");
  }

  // Loads the cache. True when it holds the list the scanner has (the same
  // time stamp). A missing cache, one cut short, or one older than the
  // scanner does not: the session rebuilds it. So does one newer than a
  // scanner holding the reset time stamp: the scanner was reset since (on
  // another computer), which erased everything the cache describes. One
  // newer than any other time stamp means the scanner lost writes the cache
  // remembers, or was written by something this computer cannot account
  // for: the session stops, and the next one resets the scanner and writes
  // the service's list anew, so that the stop does not repeat at every plug.
  bool CacheHoldsScannerList() {
    lost_.CacheTimeStamp = 0;
    if (!LoadCache()) return false;
    if (lost_.CacheTimeStamp > lost_.ScannerTimeStamp) {
      if (lost_.ScannerTimeStamp == kResetTimeStamp) return false;
      session_.FailedCommand = kRecoverFromFail;
      scannerBehindCache_ = true;
      throw StepFailed{};
    }
    return lost_.CacheTimeStamp == lost_.ScannerTimeStamp;
  }

  // A read session erases the lost list's first sector ("SE" at 0), on this
  // computer or another, and leaves the time stamp as it was. When the
  // scanner's first entries read back erased although the cache holds a
  // list, the entries of that sector are written again from the cache
  // before anything else changes. Entry 585 runs into the next sector: its
  // bytes there are written again with the values they hold.
  void RepairErasedFirstSector() {
    if (lost_.LostListCount <= 0) return;
    if (!ReadsErased(0)) return;
    BeginListChange();
    steps_.Send("DL");
    for (std::int32_t p = 0; p < lost_.LostListCount && SectorOfEntry(p) == 0; ++p) {
      const auto at = static_cast<std::size_t>(p);
      if (WriteLostEntry(c_.link, p, LostEntryChip(lost_.LostList[at]), lost_.LostStatus[at])) {
        session_.FailedCommand = kRewriteStep;
        throw StepFailed{};
      }
    }
    EndListChange();
  }

  // "RD": the 32 bytes from `address` are all erased.
  bool ReadsErased(std::uint32_t address) {
    steps_.Send("RD" + AddressBytes(address));
    const auto& reply = c_.link.exchange().ReplyBuffer;
    constexpr std::size_t kRead = 32;
    return std::all_of(reply.begin(), reply.begin() + kRead, [](std::uint8_t b) { return b == 0xFF; });
  }

  bool LoadCache() {
    if (!c_.folder.exists(CacheFile())) return false;
    ShowVerbose("loading file");
    return DecodeCacheFile(ReadFile(CacheFile()), lost_);
  }

  // The cache made anew from the list the scanner holds ("UP"). The host
  // does not know the scanner's organisation slots, so it keeps none: the
  // organisation write then brings them all in line.
  //
  // "UP" reads up to the first erased entry. A read session erases the
  // list's first sector (on a computer without the cache, or on another
  // one), so a list that reads back empty may go on past that sector: what
  // is left there cannot be placed, and writing a list over it would keep
  // stale numbers and program new ones over old ones. The scanner is then
  // reset. A list that reads back empty gets the whole list from the
  // service, whatever its time stamp says: that stamp vouches for numbers
  // the erase may have taken.
  void RebuildCacheFromScanner() {
    ShowVerbose("Progress: Creating new file");
    ReadScannerList();
    if (lost_.LostListCount == 0 && !ReadsErased(MemoryLayout::kSectorSize)) {
      flags_.ResetPending = true;
      ResetIfPending();
      ReadTimeStamp();
      ReadScannerList();
    }
    ShowVerbose("Progress: converting chips finished");
    std::fill(lost_.OrganisationSlots.begin(), lost_.OrganisationSlots.end(), std::string());
    lost_.CacheTimeStamp = lost_.LostListCount == 0 ? kResetTimeStamp : lost_.ScannerTimeStamp;
    ShowVerbose("Progress: Creating new file 2");
    WriteCacheFile();
  }

  void ReadScannerList() {
    steps_.Send("UP");
    ShowVerbose("Progress: Creating new file 1");
    session_.FailedCommand = "The scanner's lost list is longer than " + std::to_string(kLostListSlots) + " entries";
    if (!ReadLostListReply(c_.link.exchange(), lost_)) throw std::runtime_error(session_.FailedCommand);
    session_.FailedCommand.clear();
  }

  void Register() {
    if (!flags_.TestMode) service_.Register(session_.SerialNumber);
  }

  void ShowLastUpdate() { c_.view.setUpdateLabel(LastUpdateText(lost_.CacheTimeStamp, c_.dateTime.separators())); }

  void UploadScans() {
    if (!flags_.TestMode) service_.UploadScans(uploadText_);
  }

  // The changes since the cache's time stamp, or nothing when the reply is
  // rejected (the service is offline, the reply is too short or an error
  // page): the scanner's list, organisation slots and time stamp then stay.
  std::optional<LostListChanges> DownloadLostListChanges() {
    ShowVerbose("Progress: Getting server database");
    const Bytes reply = service_.GetLost(lost_.CacheTimeStamp, country_, session_.ScannerVersion);
    ShowVerbose("Progress: Getting server time");
    lost_.ServerTime = std::floor(service_.ServerTime());
    if (!LostReplyAccepted(lost_.ServerTime, reply)) return std::nullopt;
    if (lost_.ServerTime >= kTimeStampLimit) {
      throw WebServiceError("getscannertime.php: time " + std::to_string(lost_.ServerTime) + " out of range");
    }
    LostListChanges changes = DecodeLostListChanges(reply);
    ShowProgress(flags_.TestMode ? "Progress: Added/Removed numbers" : "Progress: Updating Scanner");
    return changes;
  }

  // False when the scanner has no room for the list: what was cleared
  // stays cleared and the rest waits; the organisation texts and the time
  // stamp are left as they are, so that the next sync asks for the same
  // changes again.
  bool UpdateScannerList(LostListChanges changes) {
    const LostListWriter writer{c_.link, c_.view, layout_, flags_.TestMode, [this] { BeginListChange(); }};
    if (!UpdateLostList(writer, std::move(changes), lost_, session_.FailedCommand)) return true;
    if (session_.FailedCommand != kListFullStep) throw StepFailed{};
    session_.FailedCommand.clear();
    listFull_ = true;
    return false;
  }

  void WriteOrganisationTexts() {
    ShowVerbose("Progress: Writing Organisation");
    service_.GetOrganisations(country_, lost_.OrganisationSlots);
    if (WriteOrganisations(c_.link, c_.clock, layout_, lost_.OrganisationSlots)) {
      session_.FailedCommand = "CO";
      throw StepFailed{};
    }
  }

  // The server time is positive here: a reply is accepted only then.
  void WriteTimeStamp() {
    ShowVerbose("Progress: Writing Time Stamp");
    lost_.ScannerTimeStamp = lost_.ServerTime;
    lost_.CacheTimeStamp = lost_.ServerTime;
    steps_.Send("TW" + BigEndian32(static_cast<std::uint32_t>(lost_.ServerTime)));
    // The cache file is now older than the scanner: the next sync would
    // rebuild it from the list the scanner holds, which is whole.
    EndListChange();
  }

  // LostListCount: one past the last position written since the list was
  // rebuilt; unchanged when there is none.
  void RecountLostList() {
    for (std::size_t p = lost_.LostList.size(); p-- > 0;) {
      if (lost_.LostList[p] >= 0) {
        lost_.LostListCount = static_cast<std::int32_t>(p + 1);
        return;
      }
    }
  }

  // One line per hexadecimal or ISO chip up to the first empty entry, "Yes"
  // when the chip is on the lost list as the computer knows it now.
  std::vector<ListedChip> ChipsToList() {
    ChipRemarks remarks(lost_, c_.state.sheet);
    std::vector<ListedChip> chips;
    for (std::size_t k = 1; k < kDownloadSlots; ++k) {
      const std::string& chip = session_.DownloadedChips[k];
      if (chip.empty()) break;
      if (chip.size() == 10) {
        chips.push_back({chip, remarks.ForChipValue(HexChipValue(chip))});
      } else if (chip.size() == kIsoChipTextLength) {
        chips.push_back({chip, remarks.ForChipValue(ChipValue(ParseChipNumber(chip)))});
      }
    }
    return chips;
  }

  // The chips go to the list and the run's scan log, and to the day's
  // journal unless they are there already.
  void RefreshChipList() {
    const LocalDateTime now = c_.dateTime.now();
    ChipListRefresh list(session_, c_.view, DownloadTimeText(now, c_.dateTime.separators()));
    for (const ListedChip& listed : ChipsToList()) list.Add(listed.chip, listed.remark);
    list.Finish();
    listed_ = true;
    if (!journaled_) AddToJournal(now, session_.SessionText);
    journaled_ = true;
  }

  // Before a repeated clear or a reset erases the scanned chips ahead of
  // the chip list, the day's journal gets them (with the lost list known
  // then), and from here on a session that ends early lists them.
  void SecureDownload() {
    if (journaled_) return;
    const LocalDateTime now = c_.dateTime.now();
    AddToJournal(now, ReportLines(ChipsToList(), DownloadTimeText(now, c_.dateTime.separators())));
    journaled_ = true;
  }

  void ListDownloadAtRisk() {
    if (journaled_ && !listed_) RefreshChipList();
  }

  void ClearScannedChips() {
    if (KeepScannedChipsForRecordsNotListed()) return;
    ShowVerbose("Progress: Clearing Scanned chips");
    SendScanAreaClear(steps_, session_.ScanAreaBank);
  }

  // The cache as the host now holds it, with the chip values of this
  // download.
  void WriteCacheFile() {
    lost_.SavedChipValues = session_.DownloadedChipValues;
    WriteFile(CacheFile(), EncodeCacheFile(lost_));
    EndListChange();
  }

  // The scanner stopped answering (or holds less than the cache remembers):
  // leave the marker that tells the next sync session what to repair, then
  // tell the user. The marker comes first so that it is on disk while the
  // box waits, whatever ends the program meanwhile. Without a serial number
  // there is no scanner to leave it for.
  void TakeFailurePath() {
    ClosePort();
    ListDownloadAtRisk();
    const bool markerLeft =
        !serialNumberRead() || LeaveRecoveryMarker(c_.folder, session_.SerialNumber, FailureMarkerWord());
    ShowUsbFail(c_.view, session_.FailedCommand);
    if (markerLeft) return;
    session_.FailedCommand = "Failed to write to disk";
    throw std::runtime_error(session_.FailedCommand);
  }

  // The host's list agrees with the scanner's, whose time stamp is
  // unchanged: the cache keeps that, and every later session meets the same
  // full list until the service's list shrinks. The owner hears of it once
  // for each scanner in a run of the program.
  void TellListFull() {
    if (!listFull_ || !session_.ToldListFull.insert(session_.SerialNumber).second) return;
    ShowLostListFull(c_.view);
  }

  // The owner's country changed while the session wrote the old country's
  // list: the next sync must start again from a reset.
  bool CountryChanged() {
    std::lock_guard lock(c_.state.owner.mutex);
    return c_.state.owner.Record.CountryNumber != country_;
  }

  bool RebuildStillOwed() override { return scannerBehindCache_ || CountryChanged(); }

  std::string CacheFile() const { return CacheFileName(session_.SerialNumber); }
  std::string MarkerFile() const { return RecoveryMarkerFileName(session_.SerialNumber); }

  WebService& service_;
  LostListState& lost_;
  std::int16_t country_ = 0;
  MemoryLayout layout_;
  std::string uploadText_;
  // The cache is newer than the scanner's time stamp (not the reset one):
  // the next sync resets the scanner.
  bool scannerBehindCache_ = false;
  // The download is in the day's journal, and in the list.
  bool journaled_ = false;
  bool listed_ = false;
  bool listFull_ = false;
};

}  // namespace

void SyncSession(const SessionContext& context, WebService& service, int port) {
  if (port < 0 || port > kLastPort) return;
  SyncSessionRun session(context, service, port);
  try {
    session.Run();
  } catch (const WebServiceError& error) {
    session.EndWithSoftwareError(error.what());
  } catch (...) {
    session.EndWithSoftwareError();
  }
}

}  // namespace vela
