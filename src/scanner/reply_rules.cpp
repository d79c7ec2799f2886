/*
 * Decides when a scanner reply is complete. RuleFor picks the first table entry whose code matches
 * the pending command, either whole or by its first two characters. ApplyReplyRule then sets
 * ReplyComplete from that rule's kind after each stored chunk. Terminator replies are checked
 * against the stored buffer rather than the chunk alone, so a run of six 255 bytes split across
 * chunks still ends the reply.
 */
#include "scanner/reply_rules.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vela {
namespace {

constexpr std::uint8_t kAcknowledge = 'Z';
constexpr std::uint8_t kTerminatorByte = 255;
constexpr int kTerminatorLength = 6;

// In the order the receive handler evaluates them.
constexpr std::array kRules{
    ReplyRule{"UP", true, ReplyKind::Terminator},   ReplyRule{"CN", true, ReplyKind::Count, 3},
    ReplyRule{"VR", true, ReplyKind::Count, 2},     ReplyRule{"RO", false, ReplyKind::Acknowledge},
    ReplyRule{"FP", false, ReplyKind::Acknowledge}, ReplyRule{"VY", false, ReplyKind::Acknowledge},
    ReplyRule{"SC", true, ReplyKind::Terminator},   ReplyRule{"EF", true, ReplyKind::Count, 1},
    ReplyRule{"SN", true, ReplyKind::Count, 3},     ReplyRule{"TN", true, ReplyKind::Count, 4},
    ReplyRule{"PA", true, ReplyKind::Count, 5},     ReplyRule{"RD", false, ReplyKind::Count, 32},
    ReplyRule{"SE", false, ReplyKind::Acknowledge}, ReplyRule{"WR", false, ReplyKind::Acknowledge},
    ReplyRule{"DL", false, ReplyKind::Acknowledge}, ReplyRule{"TW", false, ReplyKind::Acknowledge},
    ReplyRule{"CC", false, ReplyKind::Acknowledge}, ReplyRule{"LP", false, ReplyKind::AnyByte},
    ReplyRule{"WE", false, ReplyKind::Acknowledge}, ReplyRule{"CE", false, ReplyKind::Acknowledge},
};

// The reply ends when the last 255 of this chunk closes a run of six stored
// 255 bytes; bytes after it within the chunk do not matter.
bool EndsWithTerminator(const Bytes& chunk, const ExchangeState& exchange) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(chunk.data());
  const auto* end = begin + chunk.size();
  const auto last = std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), kTerminatorByte);
  // No 255 in this chunk, or fewer than six bytes stored in all, means the reply cannot have ended
  // yet.
  if (last == std::make_reverse_iterator(begin) || exchange.ReplyCount < kTerminatorLength) return false;
  const auto bytesAfterLast = static_cast<std::int32_t>(last - std::make_reverse_iterator(end));
  // Example: 100 bytes stored, and the chunk ends with a 255 followed by two other bytes. Then
  // bytesAfterLast is 2 and end255 is 98, so stored bytes 92 to 97 must all be 255.
  const std::int32_t end255 = exchange.ReplyCount - bytesAfterLast;  // index of that 255, plus one
  if (end255 - kTerminatorLength < 0) return false;
  const auto* run = exchange.ReplyBuffer.data() + end255 - kTerminatorLength;
  return std::all_of(run, run + kTerminatorLength, [](std::uint8_t b) { return b == kTerminatorByte; });
}

}  // namespace

const ReplyRule* RuleFor(std::string_view pendingCommand) {
  for (const ReplyRule& rule : kRules) {
    // A prefix entry also matches a command that carries argument bytes after its code; the first
    // entry that matches wins.
    const bool matches = rule.wholeMatch ? pendingCommand == rule.code : pendingCommand.substr(0, 2) == rule.code;
    if (matches) return &rule;
  }
  return nullptr;
}

void ApplyReplyRule(const ReplyRule& rule, const Bytes& chunk, ExchangeState& exchange) {
  switch (rule.kind) {
    case ReplyKind::Terminator:
      exchange.ReplyComplete = EndsWithTerminator(chunk, exchange);
      break;
    case ReplyKind::Count:
      // The total must be exact. A reply that overshoots, such as 6 bytes for "PA", never
      // completes and its wait times out.
      exchange.ReplyComplete = exchange.ReplyCount == rule.count;
      break;
    case ReplyKind::Acknowledge:
      // Only the first stored byte is looked at, so a leading "Z" completes the reply however many
      // bytes follow it.
      exchange.ReplyComplete = exchange.ReplyBuffer[0] == kAcknowledge;
      break;
    case ReplyKind::AnyByte:
      exchange.ReplyComplete = true;
      break;
  }
}

}  // namespace vela
