#pragma once

#include <string>

#include "scanner_memory/lost_list_update.h"
#include "state/app_state.h"

namespace vela::test {

// The ten steps of the lost-list update written down as plainly as they
// read, every search a scan from position 0. The yardstick that the indexed
// UpdateLostList is held to: same commands, same captions, same host list.
bool ReferenceUpdateLostList(const LostListWriter& writer, LostListChanges changes, LostListState& lost,
                             std::string& failedCommand);

}  // namespace vela::test
