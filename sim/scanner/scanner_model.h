#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/chip_number.h"

namespace vela::sim {

struct ScannerConfig {
  std::uint32_t serialNumber = 12345;  // 24 bits
  std::string version = "H2";          // a letter and a decimal number: "H1" has 512 KiB, the rest 2 MiB
  std::uint32_t timeStamp = 1186743942;
  std::string probeReply = "Vela Scanner";
  bool probeAsksAgain = false;  // the first "PA" after waking is answered "?"
};

// A Vela Scanner as the host sees it over the serial line: the command set
// with its replies, NOR flash memory, the scan area, the lost list, the time
// stamp and keyboard-mode output, plus faults a test can inject.
class ScannerModel {
 public:
  static constexpr std::size_t kSectorSize = 4096;
  static constexpr std::size_t kPageSize = 256;

  explicit ScannerModel(ScannerConfig config = {});

  // Bytes from the host; each complete command is carried out at once.
  void receive(const Bytes& bytes);
  // Bytes the device has sent since the last call.
  Bytes takeOutput();

  const ScannerConfig& config() const { return config_; }
  int scanAreaBank() const;
  std::uint32_t scanAreaStart() const;
  std::vector<std::uint8_t>& memory() { return memory_; }
  const std::vector<std::uint8_t>& memory() const { return memory_; }
  std::uint32_t timeStamp() const { return timeStamp_; }

  // Stores a scanned chip in the next free record of the scan area.
  void addScan(const ScanRecord& record);
  // Stores a 15-digit chip number as a scan record.
  void addScannedChip(const std::string& chipNumber);
  // Copies bytes into memory as they are (test set-up, not a flash write).
  void storeMemory(std::uint32_t address, const Bytes& bytes);

  // After "RO" with 1 and then "LP" the scanner types what it reads.
  bool inKeyboardMode() const { return keyboardMode_; }
  // In keyboard mode: sends the text and a CR, optionally with NULs around.
  bool typeChip(const std::string& text, bool nulBefore = false, bool nulAfter = false);
  // After "LP" the scanner sleeps and answers nothing until it is plugged in again.
  bool asleep() const { return asleep_; }
  void replug();

  // Faults.
  void stopAnsweringAt(const std::string& code);  // from this command on it is silent (an unplug)
  void stopAnsweringAfter(int commands);          // answers this many commands, then silent
  void setReply(const std::string& code, const Bytes& reply);
  void appendToReply(const std::string& code, const Bytes& extra);

  // Every command received, code and arguments (a page write without its data).
  const std::vector<Bytes>& commands() const { return commands_; }
  // Called with each command as it arrives, before the scanner carries it out.
  std::function<void(const Bytes& command)> onCommand;
  std::vector<std::string> commandCodes() const;

 private:
  bool TakeCommand(Bytes& command, Bytes& pageData);
  Bytes Execute(const std::string& code, const Bytes& arguments, const Bytes& pageData);
  Bytes ScanReply() const;
  Bytes LostListReply() const;
  void Program(std::uint32_t address, const Bytes& data);
  void EraseSector(std::uint32_t address);
  std::uint32_t Address(const Bytes& arguments) const;

  ScannerConfig config_;
  std::vector<std::uint8_t> memory_;
  std::uint32_t timeStamp_;
  Bytes input_;
  Bytes output_;
  std::vector<Bytes> commands_;
  bool probeAnswered_ = false;
  bool keyboardArmed_ = false;
  bool keyboardMode_ = false;
  bool asleep_ = false;
  bool silent_ = false;
  std::optional<std::string> silentFrom_;
  std::optional<int> answersLeft_;
  std::map<std::string, Bytes> replies_;
  std::map<std::string, Bytes> extras_;
};

// The scan record of a 15-digit chip number (country bits 9..2 in r5).
ScanRecord ScanRecordOf(const std::string& chipNumber);

}  // namespace vela::sim
