#pragma once

#include <functional>

namespace vela {

// The terminal control calls (ioctl) the serial adapter makes on an open
// device, as one function so that a test can record them.
using SerialControl = std::function<int(int descriptor, unsigned long request, void* argument)>;

// The system's ioctl.
int SystemSerialControl(int descriptor, unsigned long request, void* argument);

// Asks the driver of an open serial device to hand received bytes over at
// once instead of gathering them (the line's low-latency flag; a USB serial
// adapter of the FTDI kind then drops its latency timer from 16 ms to 1 ms).
// Every command waits for its reply, so each round trip would otherwise wait
// out the adapter's timer. True when the flag is set; false where the driver
// has no such setting (a pseudo-terminal) or refuses it, and the device is
// used as it is.
bool RequestLowLatency(int descriptor, const SerialControl& control);

}  // namespace vela
