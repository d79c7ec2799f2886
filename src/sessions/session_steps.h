#pragma once

#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "scanner/scanner_link.h"

namespace vela {

// Ends a session's scanner steps at the first one that failed; the failed
// step is named in FailedCommand.
struct StepFailed {};

// The time stamp a reset writes into the scanner (bytes 70, 188, 70, 134).
inline constexpr std::uint32_t kResetTimeStamp = 1186743942;

// Sends a session's scanner steps one after another.
class SessionSteps {
 public:
  SessionSteps(ScannerLink& link, std::string& failedCommand) : link_(link), failedCommand_(failedCommand) {}

  // Sends a command; when it fails, FailedCommand = `stepName` and StepFailed
  // is thrown.
  void Send(const Bytes& command, const std::string& stepName);
  // A step named by its command code.
  void Send(const Bytes& command) { Send(command, command.substr(0, 2)); }

 private:
  ScannerLink& link_;
  std::string& failedCommand_;
};

// Erases the whole scanner memory and writes the reset time stamp: "DL",
// "WE", "CE", "CC", "TW".
void SendMemoryReset(SessionSteps& steps);

// Clears the scanned chips: "CC", then the four sectors of the scan area in
// memory bank `scanAreaBank` ("SE1".."SE4").
void SendScanAreaClear(SessionSteps& steps, int scanAreaBank);

}  // namespace vela
