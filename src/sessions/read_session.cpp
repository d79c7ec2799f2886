#include "sessions/read_session.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "chips/sheet_images.h"
#include "common/chip_number.h"
#include "scanner_memory/recovery_marker.h"
#include "sessions/chip_list_lines.h"
#include "sessions/chip_remarks.h"
#include "sessions/resetting_progress.h"
#include "sessions/scan_records.h"
#include "sessions/session_errors.h"
#include "sessions/session_run.h"

namespace vela {
namespace {

constexpr int kFirstNonPort = 255;
constexpr std::size_t kPageSize = 256;

// The part of an image that one page write carries; the link pads a page that
// runs past the image's end with erased-flash bytes (255).
Bytes ImagePage(const Bytes& image, std::size_t offset) {
  return offset < image.size() ? image.substr(offset, kPageSize) : Bytes();
}

class ReadSessionRun : public SessionRun {
 public:
  ReadSessionRun(const SessionContext& context, int port) : SessionRun(context, port) {}

  // Every step in order; the first failed scanner step takes the failure
  // path. Other errors are left to the caller.
  void Run() {
    try {
      OpenPort();
      IdentifyScanner();
      DownloadScannedChips();
      ResetIfPending();
      EraseFirstSector();
      ProgramIfPending();
      KeepDownload();
      AskToClearScannedChips();
      PutScannerAway();
    } catch (const StepFailed&) {
      TakeFailurePath();
    }
  }

  void EndWithSoftwareError() {
    ClosePort();
    ShowSoftwareError(c_.view, session_.FailedCommand);
  }

 private:
  void IdentifyScanner() {
    c_.view.showStatus("Progress: Scanner connected S/N" + ReadSerialNumber());
    ReadVersion();
  }

  // The k-th record (from 1) goes to DownloadedChips[k], its value to
  // DownloadedChipValues[k - 1], or 0 to [k] for a three-group chip. Records
  // beyond the 3100th are dropped.
  void DownloadScannedChips() {
    steps_.Send("SC");
    NoteRecordsBeyondDownload();
    ForEachScanRecord(c_.link.exchange(), [this](std::size_t k, const ScanRecord& record) {
      const DecodedChip chip = DecodeScanRecord(record);
      session_.DownloadedChips[k] = chip.text;
      if (record[5] != 0) {
        session_.DownloadedChipValues[k - 1] = chip.value;
      } else {
        session_.DownloadedChipValues[k] = 0;
      }
    });
    ShowVerbose("Got scanned chips");
  }

  // The full erase takes the scanned chips and the lost list with it. The
  // chips are listed first. The cache file, which describes a list the
  // scanner no longer holds, goes, so that the next sync rebuilds it from
  // the empty list and asks for the whole list; a reset cut short is owed,
  // also to a later run of the program, and a completed one leaves no
  // repair owed for the next sync.
  void ResetIfPending() {
    if (!flags_.ResetPending) return;
    KeepDownload();
    ResetMemory();
  }

  // This erases the lost list's first sector too; the next sync finds it
  // erased and writes it again from its cache, or, without one, gives the
  // scanner the whole list.
  void EraseFirstSector() {
    steps_.Send("DL");
    steps_.Send("SE" + AddressBytes(0));
    c_.clock.pauseMs(500);
  }

  // Writes the chip and label tables of a loaded spreadsheet. They take the
  // place of the scanned chips, which are listed first, and of the lost
  // list: the next sync resets the scanner and writes the list anew
  // ("ReWrite", left before the erase). The images are copied under the
  // sheet's lock, so the window can load another sheet without waiting for
  // the scanner.
  void ProgramIfPending() {
    if (!flags_.ProgramPending) return;
    KeepDownload();
    LeaveMarker(kMarkerReWrite);
    steps_.Send("DL");
    steps_.Send("WE");
    steps_.Send("CE");
    steps_.Send("CC");
    ShowResettingProgress(c_.view, c_.clock, kBeforeProgramming);
    Bytes chipImage;
    Bytes labelImage;
    std::int32_t chipImageLast = 0;
    std::int32_t labelImageLast = 0;
    {
      std::lock_guard lock(c_.state.sheet.mutex);
      const SheetState& sheet = c_.state.sheet;
      chipImage.assign(sheet.ChipImage.begin(), sheet.ChipImage.end());
      labelImage.assign(sheet.LabelImage.begin(), sheet.LabelImage.end());
      chipImageLast = sheet.ChipImageLast;
      labelImageLast = sheet.LabelImageLast;
    }
    WriteImage(chipImage, chipImageLast, 0);
    WriteImage(labelImage, labelImageLast, kLabelImageAddress);
    flags_.ProgramPending = false;
  }

  void WriteImage(const Bytes& image, std::int32_t last, std::uint32_t address) {
    for (std::int64_t offset = 0; offset <= last; offset += kPageSize) {
      c_.link.WritePage(address + static_cast<std::uint32_t>(offset), ImagePage(image, offset));
      ShowProgress("Progress: Writing sector " + std::to_string(offset));
    }
  }

  // One line per chip up to the first empty entry; three-group chips
  // without a remark, hexadecimal chips marked when lost, ISO chips with
  // their spreadsheet label. Chip texts of other lengths are not listed.
  void RefreshChipList(const LocalDateTime& when) {
    ChipRemarks remarks(c_.state.lost, c_.state.sheet, session_.DownloadedChips);
    ChipListRefresh list(session_, c_.view, DownloadTimeText(when, c_.dateTime.separators()));
    for (std::size_t k = 1; k < kDownloadSlots; ++k) {
      const std::string& chip = session_.DownloadedChips[k];
      if (chip.empty()) break;
      if (chip.size() == 11) {
        list.Add(chip, kNoRemark);
      } else if (chip.size() == 10) {
        list.Add(chip, remarks.ForChipValue(HexChipValue(chip)));
      } else if (chip.size() == kIsoChipTextLength) {
        list.Add(chip, remarks.ForSheetChip(chip));
      }
    }
    list.Finish();
  }

  // The download reaches the list, the run's scan log and the day's journal
  // before anything can erase it from the scanner: the clear, or the full
  // erase of a reset or a programming run. Once a session.
  void KeepDownload() {
    if (downloadKept_) return;
    downloadKept_ = true;
    const LocalDateTime now = c_.dateTime.now();
    RefreshChipList(now);
    AddToJournal(now, session_.SessionText);
  }

  void AskToClearScannedChips() {
    if (KeepScannedChipsForRecordsNotListed()) return;
    if (!c_.view.askYesNo("Do you want to clear the scanned chips from memory?", "Clearing Scanned Chips")) return;
    SendScanAreaClear(steps_, session_.ScanAreaBank);
  }

  // The scanner stopped answering: leave the marker that tells the next sync
  // session what to repair (never replacing one that asks for more), then
  // tell the user. The marker comes first so that it is on disk while the
  // box waits, whatever ends the program meanwhile. Without a serial number
  // there is no scanner to leave it for. A marker that cannot be written
  // ends the session without a further message.
  void TakeFailurePath() {
    ClosePort();
    if (serialNumberRead()) LeaveRecoveryMarker(c_.folder, session_.SerialNumber, FailureMarkerWord());
    ShowUsbFail(c_.view, session_.FailedCommand);
  }

  bool downloadKept_ = false;
};

}  // namespace

void ReadSession(const SessionContext& context, int port) {
  if (port < 0 || port >= kFirstNonPort) return;
  ReadSessionRun session(context, port);
  try {
    session.Run();
  } catch (...) {
    session.EndWithSoftwareError();
  }
}

}  // namespace vela
