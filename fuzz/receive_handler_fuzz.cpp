// The receive handler fed arbitrary chunks while one command waits for its
// reply, the way the session port delivers them.
//
// Input: the first byte chooses the command (see kCommands); then chunks,
// each a length byte followed by that many bytes. The length byte 255 stands
// for a long chunk that fills the reply buffer up to the number of bytes
// given by the next byte, with copies of the byte after it: the chunks that
// follow then reach the end of the buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "common/bytes.h"
#include "fuzz_check.h"
#include "scanner/scanner_link.h"
#include "sim/virtual_clock.h"

namespace vela {
namespace {

// Every command the scanner link sends, with arguments as the sessions send
// them, and one that no reply rule knows. "FP" goes through WritePage.
const Bytes kPageWrite = "FP";
const std::vector<Bytes> kCommands = {
    "SN",
    "VR",
    "VY\x02",
    "SC",
    "UP",
    "CN",
    "TN",
    "PA",
    "EF",
    "DL",
    "LP",
    "WE",
    "CE",
    "CC",
    "RO\x01",
    "RD" + AddressBytes(0x1F0000),
    "SE" + AddressBytes(0),
    "WR" + AddressBytes(0x100) + MakeBytes({1, 2, 3, 4, 5, 6, 7}),
    "TW" + BigEndian32(1186743942),
    kPageWrite,
    "QQ",
};

constexpr std::uint8_t kFillToNearEnd = 255;

std::deque<Bytes> ReadChunks(const std::uint8_t* data, std::size_t size) {
  std::deque<Bytes> chunks;
  std::size_t total = 0;
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t length = data[at++];
    Bytes chunk;
    if (length == kFillToNearEnd) {
      if (size - at < 2) break;
      const std::size_t room = data[at++];
      const char filler = static_cast<char>(data[at++]);
      if (total + room < ExchangeState::kReplyCapacity) {
        chunk.assign(ExchangeState::kReplyCapacity - room - total, filler);
      }
    } else {
      const std::size_t n = std::min<std::size_t>(length, size - at);
      chunk.assign(reinterpret_cast<const char*>(data + at), n);
      at += n;
    }
    // A read that returns nothing delivers no chunk.
    if (!chunk.empty()) {
      total += chunk.size();
      chunks.push_back(std::move(chunk));
    }
  }
  return chunks;
}

// The session port with a scanner that answers the next command with the
// given chunks, one chunk per read, once the command has been written.
class ChunkPort : public SerialPort {
 public:
  void answerNextCommandWith(std::deque<Bytes> chunks) {
    chunks_ = std::move(chunks);
    written_ = false;
    delivered_.clear();
  }

  void setPortNumber(int) override {}
  int portNumber() const override { return 5; }
  bool open() override { return true; }
  OpenFailure lastOpenFailure() const override { return OpenFailure::None; }
  void close() override {}
  bool isOpen() const override { return true; }
  bool write(const Bytes&) override {
    written_ = true;
    return true;
  }
  Bytes readAll() override {
    if (bytesWaiting() == 0) return {};
    Bytes chunk = std::move(chunks_.front());
    chunks_.pop_front();
    delivered_ += chunk;
    return chunk;
  }
  std::size_t bytesWaiting() override { return written_ && !chunks_.empty() ? chunks_.front().size() : 0; }
  std::string deviceName() override { return "USB Serial Port"; }
  PortStatus portStatus(int) override { return PortStatus::InUse; }

  bool answering() const { return !chunks_.empty(); }
  const Bytes& delivered() const { return delivered_; }

 private:
  std::deque<Bytes> chunks_;
  bool written_ = false;
  Bytes delivered_;
};

// Virtual time that runs out the reply's time-out at once when the scanner
// has nothing more to send.
class ReplyClock : public sim::VirtualClock {
 public:
  explicit ReplyClock(const ChunkPort& port) : port_(port) {}
  void yield() override {
    sim::VirtualClock::yield();
    if (!port_.answering()) advance(1000);
  }

 private:
  const ChunkPort& port_;
};

class NoStatus : public StatusLine {
 public:
  void showStatus(const std::string&) override {}
};

}  // namespace
}  // namespace vela

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  if (size == 0) return 0;
  // One link serves every input, as one link serves every command in the
  // program; its 2 MB reply buffer is not worth allocating each time.
  static ChunkPort port;
  static ReplyClock clock(port);
  static NoStatus status;
  static ScannerLink link(port, clock, status);
  const Bytes& command = kCommands[data[0] % kCommands.size()];
  port.answerNextCommandWith(ReadChunks(data + 1, size - 1));

  if (command == kPageWrite) {
    link.WritePage(0x1000, Bytes(256, '\x5A'));
  } else {
    link.SendCommand(command);
  }

  const ExchangeState& exchange = link.exchange();
  const Bytes& delivered = port.delivered();
  VELA_FUZZ_CHECK(exchange.ReplyCount >= 0);
  VELA_FUZZ_CHECK(static_cast<std::size_t>(exchange.ReplyCount) <= exchange.ReplyBuffer.size());
  VELA_FUZZ_CHECK(exchange.ReplyBuffer.size() == ExchangeState::kReplyCapacity);
  if (exchange.ReplyOverflow) {
    // Only a reply that truly does not fit is discarded, and it never counts
    // as complete.
    VELA_FUZZ_CHECK(delivered.size() > ExchangeState::kReplyCapacity);
    VELA_FUZZ_CHECK(!exchange.ReplyComplete);
  } else {
    // Every byte delivered is stored, in order.
    VELA_FUZZ_CHECK(static_cast<std::size_t>(exchange.ReplyCount) == delivered.size());
    VELA_FUZZ_CHECK(std::memcmp(exchange.ReplyBuffer.data(), delivered.data(), delivered.size()) == 0);
  }
  VELA_FUZZ_CHECK(exchange.PendingCommand.empty());
  return 0;
}
