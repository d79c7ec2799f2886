#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vela {

// The single outstanding scanner command and its reply.
struct ExchangeState {
  static constexpr std::size_t kReplyCapacity = 2000001;

  // The command whose reply is awaited, without its CR ("" = none). For a
  // page write it holds the whole header including its CR.
  std::string PendingCommand;
  std::vector<std::uint8_t> ReplyBuffer = std::vector<std::uint8_t>(kReplyCapacity);
  std::int32_t ReplyCount = 0;
  bool ReplyComplete = false;
  // Set when a reply would run past the buffer: the rest is discarded and
  // the wait ends as failed.
  bool ReplyOverflow = false;
};

}  // namespace vela
