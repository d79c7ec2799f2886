#pragma once

#include "platform/app_folder.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/serial_port.h"
#include "scanner/scanner_link.h"
#include "sessions/session_view.h"
#include "state/app_state.h"

namespace vela {

// What a scanner session works with. `port` is the session port
// that `link` talks through; the session opens and closes it.
struct SessionContext {
  AppState& state;
  ScannerLink& link;
  SerialPort& port;
  Clock& clock;
  SessionView& view;
  AppFolder& folder;
  DateTimeSource& dateTime;
};

}  // namespace vela
