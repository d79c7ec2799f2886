#pragma once

#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "scanner/exchange_state.h"
#include "scanner/reply_rules.h"
#include "scanner/status_line.h"

namespace vela {

// Time-outs of a command's reply, in seconds.
double ReplyTimeout(const std::string& command);

// The command exchange with a scanner on the session port: one
// command at a time, its reply collected by the receive handler until the
// command's reply rule holds or its time-out passes.
class ScannerLink {
 public:
  static constexpr double kPageWriteTimeout = 3.0;

  ScannerLink(SerialPort& sessionPort, Clock& clock, StatusLine& status);

  // Sends code + argument bytes + CR and waits for the reply. Returns true
  // when the command failed (no complete reply in time, or the link is
  // stopping); "EF" and "DL" never fail. The reply stays in
  // exchange().ReplyBuffer.
  bool SendCommand(const Bytes& command);

  // Programs one 256-byte page at a scanner address: the header "FP" +
  // address + CR in one write, then the data one byte per write. The outcome
  // is not examined. A stopping link writes nothing.
  void WritePage(std::uint32_t address, const Bytes& page);

  // The receive handler: stores a received chunk while a command is pending
  // and re-evaluates its reply rule. Bytes arriving while nothing is pending
  // are dropped.
  void OnReceive(const Bytes& chunk);

  ExchangeState& exchange() { return exchange_; }
  const ExchangeState& exchange() const { return exchange_; }

 private:
  void Begin(const Bytes& pendingCommand);
  void WaitForReply(double timeoutSeconds);
  void DeliverReceived();
  void DiscardIdleInput();
  void ShowUploadProgress(std::int32_t countBefore);
  void End();
  const ReplyRule* ActiveRule();

  SerialPort& port_;
  Clock& clock_;
  StatusLine& status_;
  ExchangeState exchange_;
  std::string ruleCommand_;  // the command rule_ was looked up for
  const ReplyRule* rule_ = nullptr;
};

}  // namespace vela
