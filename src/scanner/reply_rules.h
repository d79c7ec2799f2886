#pragma once

#include <string_view>

#include "common/bytes.h"
#include "scanner/exchange_state.h"

namespace vela {

// How a reply is recognised as complete.
enum class ReplyKind {
  Terminator,   // ends with six bytes of 255 ("SC", "UP")
  Count,        // exactly `count` bytes
  Acknowledge,  // first byte is "Z"
  AnyByte,      // anything received
};

struct ReplyRule {
  std::string_view code;
  bool wholeMatch;  // PendingCommand equals the code; else its first two characters do
  ReplyKind kind;
  int count = 0;
};

// The rule that applies to a pending command, or nullptr when none does
// (then no reply is ever complete and the wait times out).
const ReplyRule* RuleFor(std::string_view pendingCommand);

// Re-evaluates ReplyComplete after `chunk` has been stored.
void ApplyReplyRule(const ReplyRule& rule, const Bytes& chunk, ExchangeState& exchange);

}  // namespace vela
