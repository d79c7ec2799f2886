#include "scanner/scanner_link.h"

#include <algorithm>

#include "common/numeric_text.h"

namespace vela {
namespace {
constexpr char kCarriageReturn = '\r';
constexpr std::size_t kPageSize = 256;
}  // namespace

double ReplyTimeout(const std::string& command) {
  if (command == "UP") return 600.0;  // a read-back of the whole lost list
  if (command == "CE") return 10.0;   // a full memory erase
  return 2.0;
}

ScannerLink::ScannerLink(SerialPort& sessionPort, Clock& clock, StatusLine& status)
    : port_(sessionPort), clock_(clock), status_(status) {}

bool ScannerLink::SendCommand(const Bytes& command) {
  Begin(command);
  // A stopping link sends the scanner nothing more, so the step fails at once.
  if (!clock_.stopping()) {
    port_.write(command + kCarriageReturn);
    WaitForReply(ReplyTimeout(command));
  }
  const bool complete = exchange_.ReplyComplete;
  End();
  return !complete && command != "EF" && command != "DL";
}

void ScannerLink::WritePage(std::uint32_t address, const Bytes& page) {
  if (clock_.stopping()) return;
  Begin("FP" + AddressBytes(address) + kCarriageReturn);
  port_.write(exchange_.PendingCommand);
  for (std::size_t i = 0; i < kPageSize; ++i) {
    // Beyond the end of an image the page is padded with erased flash bytes.
    port_.write(Bytes(1, i < page.size() ? page[i] : '\xFF'));
  }
  WaitForReply(kPageWriteTimeout);
  End();
}

void ScannerLink::OnReceive(const Bytes& chunk) {
  if (exchange_.PendingCommand.empty() || exchange_.ReplyOverflow || chunk.empty()) return;
  const std::size_t stored = static_cast<std::size_t>(exchange_.ReplyCount);
  if (chunk.size() > ExchangeState::kReplyCapacity - stored) {
    // A reply that would run past the buffer can only be garbage or a broken
    // line: it is discarded whole and the wait fails.
    exchange_.ReplyOverflow = true;
    exchange_.ReplyComplete = false;
    return;
  }
  std::copy(chunk.begin(), chunk.end(), exchange_.ReplyBuffer.begin() + static_cast<std::ptrdiff_t>(stored));
  exchange_.ReplyCount += static_cast<std::int32_t>(chunk.size());
  if (exchange_.PendingCommand == "UP") ShowUploadProgress(static_cast<std::int32_t>(stored));
  if (const ReplyRule* rule = ActiveRule()) ApplyReplyRule(*rule, chunk, exchange_);
}

void ScannerLink::Begin(const Bytes& pendingCommand) {
  DiscardIdleInput();
  exchange_.PendingCommand = pendingCommand;
  exchange_.ReplyCount = 0;
  exchange_.ReplyComplete = false;
  exchange_.ReplyOverflow = false;
}

void ScannerLink::WaitForReply(double timeoutSeconds) {
  const double start = clock_.now();
  do {
    clock_.yield();
    DeliverReceived();
  } while (!exchange_.ReplyComplete && !exchange_.ReplyOverflow && clock_.now() - start < timeoutSeconds &&
           !clock_.stopping());
}

// One read: it returns nothing when nothing has arrived.
void ScannerLink::DeliverReceived() { OnReceive(port_.readAll()); }

// Whatever arrived while no command was pending (a late reply after a
// time-out, stray bytes) belongs to no command.
void ScannerLink::DiscardIdleInput() {
  if (port_.isOpen() && port_.bytesWaiting() > 0) port_.readAll();
}

void ScannerLink::ShowUploadProgress(std::int32_t countBefore) {
  const auto inThousands = [](std::int32_t count) { return static_cast<std::int64_t>(RoundHalfEven(count / 1000.0)); };
  const std::int64_t thousands = inThousands(exchange_.ReplyCount);
  // The caption changes once per thousand bytes; repeating an unchanged
  // caption would only flood the window, which repaints on its own thread.
  if (thousands == 0 || thousands == inThousands(countBefore)) return;
  status_.showStatus("Progress: Uploading:- " + std::to_string(thousands));
}

void ScannerLink::End() { exchange_.PendingCommand.clear(); }

const ReplyRule* ScannerLink::ActiveRule() {
  if (exchange_.PendingCommand != ruleCommand_) {
    ruleCommand_ = exchange_.PendingCommand;
    rule_ = RuleFor(ruleCommand_);
  }
  return rule_;
}

}  // namespace vela
