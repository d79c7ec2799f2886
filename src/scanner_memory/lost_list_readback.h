#pragma once

#include "scanner/exchange_state.h"
#include "state/app_state.h"

namespace vela {

// Rebuilds the host's lost list from the reply to "UP": 7-byte entries from
// the start of the reply, taken while an entry starts at most 8 bytes before
// the reply's end (the six 255s that end it are no entry). Entry n goes to
// position n; LostListCount becomes the number of entries, and every later
// position is marked never written (-1, status 0). Returns false, changing
// nothing, when the reply holds more entries than the host list has positions.
bool ReadLostListReply(const ExchangeState& reply, LostListState& lost);

}  // namespace vela
