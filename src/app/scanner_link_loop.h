#pragma once

#include "platform/app_folder.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/keystroke_injector.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "scanner/connection_poll.h"
#include "scanner/link_timers.h"
#include "scanner/scanner_link.h"
#include "service/web_service.h"
#include "sessions/session_context.h"
#include "sessions/session_view.h"
#include "state/app_state.h"
#include "wedge/keyboard_wedge_output.h"

namespace vela {

// What the scanner link works with, all of it used on the link's thread:
// its three serial ports, the platform's services, and the main window as
// the sessions, the poll and the boxes see it.
struct ScannerLinkParts {
  SerialPort& sessionPort;
  SerialPort& probePort;
  SerialPort& keyboardPort;
  SettingsStore& settings;
  KeystrokeInjector& keys;
  AppFolder& folder;
  DateTimeSource& dateTime;
  HttpClient& http;
  SessionView& sessionView;
  PollView& pollView;
  Dialogs& dialogs;
};

// What the scanner link's thread runs: the connection poll every second with
// the sessions it starts, and the keyboard-wedge output every half second.
// Everything waits through `clock`, whose waits are to run RunDueWedgeTick
// (a LinkClock), so that a scanner in keyboard mode types while another one
// is served; once the clock says the link is stopping, a running session
// ends through its failure path and Run returns.
class ScannerLinkLoop : private ScannerServices {
 public:
  // The first poll falls due a second after this.
  ScannerLinkLoop(AppState& state, const ScannerLinkParts& parts, Clock& clock);

  // Polls until the link is stopping, then closes the three ports.
  void Run();
  // Runs whatever is due now.
  void RunDue() { timers_.RunDue(); }
  // A keyboard-wedge tick that has fallen due, for the clock's waits.
  void RunDueWedgeTick() { timers_.RunDueWedgeTick(); }
  // The read session left a scanner in keyboard mode on `port`: its output
  // is typed from now on. False when its port cannot be opened again (the
  // owner has been told).
  bool StartKeyboardOutput(int port);

  bool WedgeTimerEnabled() override { return timers_.WedgeTimer.enabled(); }

 private:
  void ReadSession(int port) override;
  void SyncSession(int port) override;
  double ServerTime() override;
  void StopWedgeOutput() override;

  ScannerLinkParts parts_;
  Clock& clock_;
  LinkTimers timers_;
  ScannerLink link_;
  SessionContext session_;
  WebService service_;
  KeyboardWedgeOutput wedge_;
  ConnectionPoll poll_;
};

}  // namespace vela
