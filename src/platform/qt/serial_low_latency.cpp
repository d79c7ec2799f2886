#include "platform/qt/serial_low_latency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace vela {

int SystemSerialControl(int descriptor, unsigned long request, void* argument) {
  return ::ioctl(descriptor, request, argument);
}

// The flag is one of those an ordinary user may change; the other settings
// are written back as the driver reported them.
bool RequestLowLatency(int descriptor, const SerialControl& control) {
  serial_struct line{};
  if (control(descriptor, TIOCGSERIAL, &line) != 0) return false;
  if ((line.flags & ASYNC_LOW_LATENCY) != 0) return true;
  line.flags |= ASYNC_LOW_LATENCY;
  return control(descriptor, TIOCSSERIAL, &line) == 0;
}

}  // namespace vela
