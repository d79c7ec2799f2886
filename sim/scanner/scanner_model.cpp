/*
 * Simulates the scanner's side of the serial protocol: receive buffers host bytes, TakeCommand
 * cuts out each complete command, and Execute turns it into a reply that is appended to output_
 * until takeOutput hands it to the line. Memory is a flash array that starts erased (0xFF) and is
 * addressed by three-byte arguments, with the scan area in its last bank and the lost list below
 * it. Fault settings (silence, replaced or extended replies) are applied in receive around
 * Execute, and sleep or keyboard mode makes receive drop all input until replug.
 */
#include "sim/scanner/scanner_model.h"

#include <algorithm>

#include "common/numeric_text.h"

namespace vela::sim {
namespace {

constexpr char kCr = '\r';
const Bytes kAck = "Z";
// Six erased bytes end the scan and lost-list replies, the same bytes an empty record holds.
const Bytes kTerminator(6, '\xFF');
// The scan area begins 0xA000 bytes into its bank and spans 0x4000 bytes, room for 2730 six-byte
// records with 4 bytes left over.
constexpr std::uint32_t kScanAreaOffset = 0xA000;
constexpr std::uint32_t kScanAreaSize = 0x4000;
constexpr std::size_t kRecordSize = 6;
constexpr std::size_t kLostEntrySize = 7;

// Argument bytes that follow each code before its CR.
std::size_t ArgumentLength(const std::string& code) {
  // An unknown code counts as having no arguments, so "XY" followed by CR is still taken as a
  // command and gets an empty reply.
  if (code == "SE" || code == "RD" || code == "FP") return 3;
  if (code == "WR") return 10;
  if (code == "TW") return 4;
  if (code == "VY" || code == "RO") return 1;
  return 0;
}

bool AllErased(const std::uint8_t* bytes, std::size_t n) {
  return std::all_of(bytes, bytes + n, [](std::uint8_t b) { return b == 0xFF; });
}

}  // namespace

// Bits 0..37 of the identifier fill r0..r3 low byte first and the low 6 bits of r4; the country's
// low 2 bits go to r4's top and the rest to r5. Country 985 gives r4 = 0x40 | (bits 32..37) and r5
// = 246.
ScanRecord ScanRecordOf(const std::string& chipNumber) {
  const IsoChip chip = ParseChipNumber(chipNumber);
  const auto id = chip.identifier;
  return ScanRecord{static_cast<std::uint8_t>(id & 0xFF),
                    static_cast<std::uint8_t>((id >> 8) & 0xFF),
                    static_cast<std::uint8_t>((id >> 16) & 0xFF),
                    static_cast<std::uint8_t>((id >> 24) & 0xFF),
                    static_cast<std::uint8_t>(((chip.country % 4) << 6) | ((id >> 32) & 0x3F)),
                    static_cast<std::uint8_t>(chip.country / 4)};
}

ScannerModel::ScannerModel(ScannerConfig config)
    : config_(std::move(config)),
      memory_(config_.version == "H1" ? 8 * 65536 : 32 * 65536, 0xFF),
      timeStamp_(config_.timeStamp) {}

// The last bank: 7 of 8 for H1, 31 of 32 otherwise, so H1's scan area starts at 7 * 65536 + 0xA000
// = 0x7A000.
int ScannerModel::scanAreaBank() const { return config_.version == "H1" ? 7 : 31; }

std::uint32_t ScannerModel::scanAreaStart() const {
  return static_cast<std::uint32_t>(scanAreaBank()) * 65536 + kScanAreaOffset;
}

void ScannerModel::addScan(const ScanRecord& record) {
  // Takes the first record that reads all 0xFF; when all 2730 are used nothing is stored.
  for (std::uint32_t at = scanAreaStart(); at + kRecordSize <= scanAreaStart() + kScanAreaSize; at += kRecordSize) {
    if (AllErased(&memory_[at], kRecordSize)) {
      std::copy(record.begin(), record.end(), memory_.begin() + at);
      return;
    }
  }
}

void ScannerModel::addScannedChip(const std::string& chipNumber) { addScan(ScanRecordOf(chipNumber)); }

void ScannerModel::storeMemory(std::uint32_t address, const Bytes& bytes) {
  // A plain overwrite, unlike Program's AND, wrapping at the end of memory rather than of a page.
  for (std::size_t i = 0; i < bytes.size(); ++i) memory_[(address + i) % memory_.size()] = ByteAt(bytes, i);
}

bool ScannerModel::typeChip(const std::string& text, bool nulBefore, bool nulAfter) {
  // The text waits in output_ until the line collects it.
  if (!keyboardMode_) return false;
  if (nulBefore) output_.push_back('\0');
  output_ += text;
  output_.push_back(kCr);
  if (nulAfter) output_.push_back('\0');
  return true;
}

void ScannerModel::replug() {
  // Memory, time stamp, recorded commands and set replies are kept.
  asleep_ = false;
  keyboardMode_ = false;
  keyboardArmed_ = false;
  probeAnswered_ = false;
  silent_ = false;
  input_.clear();
}

void ScannerModel::stopAnsweringAt(const std::string& code) { silentFrom_ = code; }
void ScannerModel::stopAnsweringAfter(int commands) { answersLeft_ = commands; }
void ScannerModel::setReply(const std::string& code, const Bytes& reply) { replies_[code] = reply; }
void ScannerModel::appendToReply(const std::string& code, const Bytes& extra) { extras_[code] = extra; }

std::vector<std::string> ScannerModel::commandCodes() const {
  std::vector<std::string> codes;
  for (const Bytes& c : commands_) codes.push_back(c.substr(0, 2));
  return codes;
}

Bytes ScannerModel::takeOutput() {
  Bytes out;
  out.swap(output_);
  return out;
}

void ScannerModel::receive(const Bytes& bytes) {
  // Bytes arriving while asleep or typing are discarded, not buffered.
  if (keyboardMode_ || asleep_) return;  // nothing is listening
  input_ += bytes;
  Bytes command;
  Bytes pageData;
  while (TakeCommand(command, pageData)) {
    commands_.push_back(command);
    // Commands are recorded and reported before any fault is checked, so silenced ones still
    // appear in commands().
    if (onCommand) onCommand(command);
    const std::string code = command.substr(0, 2);
    if (silentFrom_ && *silentFrom_ == code) silent_ = true;
    // Silence lasts until replug. With stopAnsweringAfter(2) the counter reads 2, then 1, on the
    // first two commands, which are answered, and 0 on the third, which is silenced with all after
    // it.
    if (answersLeft_ && (*answersLeft_)-- <= 0) silent_ = true;
    if (silent_) continue;
    // A reply set with setReply replaces Execute entirely, so that command's effects (an erase, a
    // write, going to sleep) do not happen.
    Bytes reply = replies_.count(code) ? replies_[code] : Execute(code, command.substr(2), pageData);
    if (extras_.count(code)) reply += extras_[code];
    output_ += reply;
  }
}

// Cuts the next complete command off the input: code, arguments and CR, and
// for a page write the 256 data bytes after the CR. A malformed command is
// skipped up to the next CR.
bool ScannerModel::TakeCommand(Bytes& command, Bytes& pageData) {
  // For "RD" the arguments end at index 5, so the command needs its CR at index 5; with 5 bytes or
  // fewer it waits for more.
  while (input_.size() >= 2) {
    const std::string code = input_.substr(0, 2);
    const std::size_t argumentEnd = 2 + ArgumentLength(code);
    if (input_.size() <= argumentEnd) return false;
    // A wrong byte where the CR belongs drops everything through the first CR in the buffer, and
    // parsing starts again.
    if (input_[argumentEnd] != kCr) {
      const std::size_t cr = input_.find(kCr);
      if (cr == Bytes::npos) return false;
      input_.erase(0, cr + 1);
      continue;
    }
    const std::size_t dataLength = code == "FP" ? kPageSize : 0;
    // A page write stays buffered until all 256 data bytes have come.
    if (input_.size() < argumentEnd + 1 + dataLength) return false;
    command = input_.substr(0, argumentEnd);
    pageData = input_.substr(argumentEnd + 1, dataLength);
    input_.erase(0, argumentEnd + 1 + dataLength);
    return true;
  }
  return false;
}

std::uint32_t ScannerModel::Address(const Bytes& arguments) const {
  // Bytes 0x07 0xA0 0x00 give 0x7A000, the H1 scan area; larger values are reduced modulo the
  // memory size.
  const std::uint32_t a = (ByteAt(arguments, 0) << 16) | (ByteAt(arguments, 1) << 8) | ByteAt(arguments, 2);
  return a % static_cast<std::uint32_t>(memory_.size());
}

Bytes ScannerModel::Execute(const std::string& code, const Bytes& arguments, const Bytes& pageData) {
  if (code == "PA") {
    // The first PA after construction or replug is answered "?" and later ones get the probe
    // reply.
    const bool askAgain = config_.probeAsksAgain && !probeAnswered_;
    probeAnswered_ = true;
    return askAgain ? "?" : config_.probeReply;
  }
  if (code == "SN" || code == "CN") {
    const auto s = config_.serialNumber;
    return MakeBytes({static_cast<int>(s >> 16), static_cast<int>(s >> 8), static_cast<int>(s)});
  }
  if (code == "VR") {
    // "H2" answers 'H' and 2.
    return MakeBytes(
        {config_.version.empty() ? 0 : config_.version[0], static_cast<int>(NumericValue(config_.version.substr(1)))});
  }
  if (code == "SC") return ScanReply();
  if (code == "UP") return LostListReply();
  if (code == "TN") return BigEndian32(timeStamp_);
  if (code == "RD") {
    Bytes out;
    const std::uint32_t a = Address(arguments);
    // Reading wraps past the end of memory to address 0.
    for (std::size_t i = 0; i < 32; ++i) out.push_back(static_cast<char>(memory_[(a + i) % memory_.size()]));
    return out;
  }
  if (code == "SE") {
    EraseSector(Address(arguments));
    return kAck;
  }
  if (code == "CE") {
    std::fill(memory_.begin(), memory_.end(), 0xFF);
    return kAck;
  }
  if (code == "WR") {
    // The 10 argument bytes are 3 address bytes and 7 data bytes.
    Program(Address(arguments), arguments.substr(3));
    return kAck;
  }
  if (code == "FP") {
    Program(Address(arguments), pageData);
    return kAck;
  }
  if (code == "TW") {
    timeStamp_ = (ByteAt(arguments, 0) << 24) | (ByteAt(arguments, 1) << 16) | (ByteAt(arguments, 2) << 8) |
                 ByteAt(arguments, 3);
    return kAck;
  }
  if (code == "RO") {
    // Any value other than 1 disarms keyboard mode.
    keyboardArmed_ = ByteAt(arguments, 0) == 1;
    return kAck;
  }
  if (code == "LP") {
    // LP sleeps, or enters keyboard mode when armed by RO with 1; either way receive ignores the
    // host until replug.
    asleep_ = !keyboardArmed_;
    keyboardMode_ = keyboardArmed_;
    return kAck;
  }
  if (code == "VY" || code == "DL" || code == "WE" || code == "CC" || code == "EF") return kAck;
  return {};  // an unknown command gets no answer
}

// The scan area's records up to the first erased one, then six 255 bytes.
Bytes ScannerModel::ScanReply() const {
  Bytes out;
  // Stops at the first erased record; a full area sends all 2730 records.
  for (std::uint32_t at = scanAreaStart(); at + kRecordSize <= scanAreaStart() + kScanAreaSize; at += kRecordSize) {
    if (AllErased(&memory_[at], kRecordSize)) break;
    out.append(reinterpret_cast<const char*>(&memory_[at]), kRecordSize);
  }
  return out + kTerminator;
}

// The lost list's entries from address 0 up to the first erased entry, then
// six 255 bytes.
Bytes ScannerModel::LostListReply() const {
  Bytes out;
  const std::size_t regionEnd = scanAreaStart();  // the list's sectors end where the scan area begins
  // Entries are 7 bytes each and never reach into the scan area.
  for (std::size_t at = 0; at + kLostEntrySize <= regionEnd; at += kLostEntrySize) {
    if (AllErased(&memory_[at], kLostEntrySize)) break;
    out.append(reinterpret_cast<const char*>(&memory_[at]), kLostEntrySize);
  }
  return out + kTerminator;
}

// NOR flash programming: bits can only be cleared, and an address that runs
// past the end of its 256-byte page wraps to the page's start.
void ScannerModel::Program(std::uint32_t address, const Bytes& data) {
  // Address 0x1F0 with 32 bytes writes 0x1F0..0x1FF, then wraps to 0x100..0x10F.
  const std::uint32_t pageStart = address - address % kPageSize;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::uint32_t at = pageStart + (address - pageStart + i) % kPageSize;
    // AND only clears bits: 0xF0 over 0x0F gives 0x00, and only an erase brings 1 bits back.
    memory_[at] &= ByteAt(data, i);
  }
}

void ScannerModel::EraseSector(std::uint32_t address) {
  // Addresses come reduced by Address and memory holds whole 4096-byte sectors, so the fill stays
  // inside memory; 0x7A123 erases 0x7A000..0x7AFFF.
  const std::uint32_t start = address - address % kSectorSize;
  std::fill(memory_.begin() + start, memory_.begin() + start + kSectorSize, 0xFF);
}

}  // namespace vela::sim
