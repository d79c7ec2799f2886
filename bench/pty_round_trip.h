#pragma once

#include <cstddef>

namespace vela::bench {

// The test rig's own share of every command: a pseudo-terminal pair as
// vela-scanner-sim makes it, a peer process on the master side that answers
// each byte at once, and on the terminal side a host that is nothing but raw
// file descriptors: write one byte, poll, read the answer. No session code,
// no serial adapter, no pacing. Returns the mean time of one such exchange in
// seconds (0 when the pair cannot be made).
double NullHostRoundTrip(std::size_t exchanges);

}  // namespace vela::bench
