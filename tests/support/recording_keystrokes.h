#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/keystroke_injector.h"

namespace vela::test {

struct KeyEvent {
  std::uint8_t virtualKey;
  std::uint8_t scanCode;
  std::uint32_t flags;
  bool operator==(const KeyEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const KeyEvent& e) {
  return out << "{vk " << int(e.virtualKey) << ", scan " << int(e.scanCode)
             << (e.flags == kKeyUp ? ", up}" : ", down}");
}

// Keeps every key event instead of typing it. Scan codes are those of a PC
// keyboard (set 1) for the keys the tests type; other keys have none (0).
class RecordingKeystrokes : public KeystrokeInjector {
 public:
  KeystrokeReach reach() override { return keysReach; }
  std::uint8_t scanCode(std::uint8_t virtualKey) override {
    const auto found = kScanCodes.find(virtualKey);
    return found == kScanCodes.end() ? 0 : found->second;
  }
  void keyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override {
    events.push_back({virtualKey, scanCode, flags});
  }

  // The events of pressing and releasing each key in turn, each named by its
  // virtual-key code.
  std::vector<KeyEvent> Typed(std::string_view virtualKeys) {
    std::vector<KeyEvent> out;
    for (const char c : virtualKeys) {
      const auto key = static_cast<std::uint8_t>(c);
      out.push_back({key, scanCode(key), kKeyDown});
      out.push_back({key, static_cast<std::uint8_t>(scanCode(key) | 0x80), kKeyUp});
    }
    return out;
  }

  KeystrokeReach keysReach = KeystrokeReach::Everywhere;
  std::vector<KeyEvent> events;

 private:
  inline static const std::map<std::uint8_t, std::uint8_t> kScanCodes{
      {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07}, {'7', 0x08},
      {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {'A', 0x1E}, {'B', 0x30}, {'C', 0x2E}, {'D', 0x20},
      {'E', 0x12}, {'F', 0x21}, {8, 0x0E},   {9, 0x0F},   {13, 0x1C},  {27, 0x01},  {32, 0x39}};
};

}  // namespace vela::test
