#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "state/registration_record.h"

namespace vela {

// Sizes of the shared tables.
inline constexpr std::size_t kDownloadSlots = 3101;     // DownloadedChips 0..3100
inline constexpr std::size_t kScannedChipSlots = 5001;  // ScannedChips 0..5000
inline constexpr std::size_t kLostListSlots = 250001;   // LostList 0..250000
inline constexpr std::size_t kOrganisationSlots = 257;  // OrganisationSlots 0..256
inline constexpr std::size_t kSheetRows = 100001;       // SheetChipNumbers 0..100000
inline constexpr std::size_t kChipImageSize = 900001;
inline constexpr std::size_t kLabelImageSize = 1800001;
inline constexpr std::size_t kPortStates = 256;

// Requests and flags that the windows set and the scanner link reads: they
// cross threads, so they are atomics.
struct SharedFlags {
  std::atomic<bool> OfflineMode{true};
  std::atomic<bool> TestMode{false};
  std::atomic<bool> ResetPending{false};
  std::atomic<bool> ProgramPending{false};
  std::atomic<std::int16_t> WedgeEndCode{13};
  // The check mark of "Keyboard Wedge On", the user's wish for keyboard mode.
  std::atomic<bool> WedgeMenuChecked{false};
};

// What the sessions know about the scanner they serve and its chips. Owned by
// the scanner link's thread.
struct SessionState {
  std::string FailedCommand;
  double SerialNumber = 0;
  std::string ScannerVersion;
  std::int16_t ScanAreaBank = 31;
  std::vector<std::string> DownloadedChips = std::vector<std::string>(kDownloadSlots);
  std::vector<double> DownloadedChipValues = std::vector<double>(kDownloadSlots);
  std::vector<std::string> ScannedChips = std::vector<std::string>(kScannedChipSlots);
  std::int16_t ScannedChipCount = 0;
  // The report lines of the last download; the window keeps the run's
  // ScanLog.
  std::string SessionText;
  bool WedgeMode = false;
  // The scanners (by serial number) whose full lost list the owner has been
  // told of in this run of the program.
  std::set<double> ToldListFull;
};

// The host's copy of the scanner's lost-animal list. Owned by the link.
struct LostListState {
  std::vector<double> LostList = std::vector<double>(kLostListSlots);
  std::vector<std::int16_t> LostStatus = std::vector<std::int16_t>(kLostListSlots);
  std::int32_t LostListCount = 0;
  std::vector<std::string> OrganisationSlots = std::vector<std::string>(kOrganisationSlots);
  double CacheTimeStamp = 0;
  double ScannerTimeStamp = 0;
  double ServerTime = 0;
  std::vector<double> SavedChipValues = std::vector<double>(kDownloadSlots);
};

// Chip numbers and labels loaded from a spreadsheet, and the memory images
// built from them. Written by the loader on the GUI thread, read by the
// read session while programming; guarded by `mutex`.
struct SheetState {
  std::mutex mutex;
  std::vector<std::string> SheetChipNumbers = std::vector<std::string>(kSheetRows);
  std::vector<std::string> SheetChipLabels = std::vector<std::string>(kSheetRows);
  std::vector<std::uint8_t> ChipImage = std::vector<std::uint8_t>(kChipImageSize);
  std::int32_t ChipImageLast = 0;
  std::vector<std::uint8_t> LabelImage = std::vector<std::uint8_t>(kLabelImageSize);
  std::int32_t LabelImageLast = 0;
};

// The owner's registration: written by the registration form, read by the
// sync session and the About dialog; guarded by `mutex`.
struct OwnerState {
  std::mutex mutex;
  RegistrationRecord Record;
  std::array<std::string, 256> CountryNames;
};

// Every piece of the program's shared state, created once by the program
// (or by a test) and handed by reference to each part.
struct AppState {
  SharedFlags flags;
  SessionState session;
  LostListState lost;
  SheetState sheet;
  OwnerState owner;
  std::array<std::int16_t, kPortStates> PortState{};
  std::string ServerBaseUrl;
};

}  // namespace vela
