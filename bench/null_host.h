#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vela::bench {

// The test rig's own share of a command: a host that is nothing but raw file
// descriptors on the pseudo-terminal of a paced vela-scanner-sim at `device`
// sends the smallest exchange there is, "EF" + CR answered by one byte, and
// waits for the answer with poll: no session code, no serial adapter. The
// mean time of one exchange less the line's time for its four bytes is what
// the rig adds to every round trip: the hand-over through the
// pseudo-terminal in each direction, the wake-ups at both ends and the
// simulator's own lateness. Nothing when the device cannot be used.
std::optional<double> NullHostRoundTrip(const std::string& device, std::size_t exchanges);

}  // namespace vela::bench
