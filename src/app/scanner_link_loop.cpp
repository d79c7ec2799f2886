/*
 * Runs the scanner link's thread. LinkTimers fires the connection poll and the keyboard-wedge
 * ticks through the clock. The poll calls back into this object through ScannerServices to run
 * read and sync sessions, ask the server's time and stop wedge output, and Run closes all three
 * ports once the timers stop.
 */
#include "app/scanner_link_loop.h"

#include "sessions/read_session.h"
#include "sessions/sync_session.h"

namespace vela {

ScannerLinkLoop::ScannerLinkLoop(AppState& state, const ScannerLinkParts& parts, Clock& clock)
    : parts_(parts),
      clock_(clock),
      timers_(
          clock, [this] { poll_.PollScanner(); }, [this] { wedge_.Tick(); }),
      link_(parts.sessionPort, clock, parts.sessionView),
      session_{state, link_, parts.sessionPort, clock, parts.sessionView, parts.folder, parts.dateTime},
      service_(parts.http, state),
      wedge_(state, parts.keyboardPort, parts.sessionView, parts.keys, parts.dialogs),
      poll_(state, parts.probePort, clock, parts.settings, parts.pollView, *this) {
  // Only the poll timer starts here; the wedge timer waits until StartKeyboardOutput succeeds.
  timers_.PollTimer.setEnabled(true, clock.now());
}

void ScannerLinkLoop::Run() {
  timers_.Run();
  // The ports are closed only after the timers have returned, so no session or tick is still using
  // them.
  parts_.sessionPort.close();
  parts_.probePort.close();
  parts_.keyboardPort.close();
}

bool ScannerLinkLoop::StartKeyboardOutput(int port) {
  // If the wedge cannot open its port, the wedge timer stays off and false is returned.
  if (!wedge_.Start(port)) return false;
  timers_.WedgeTimer.setEnabled(true, clock_.now());
  return true;
}

void ScannerLinkLoop::ReadSession(int port) { vela::ReadSession(session_, port); }

void ScannerLinkLoop::SyncSession(int port) { vela::SyncSession(session_, service_, port); }

double ScannerLinkLoop::ServerTime() { return service_.ServerTime(kOnlineCheckTimeout); }

void ScannerLinkLoop::StopWedgeOutput() {
  wedge_.Stop();
  // Output is stopped before its timer is switched off, so no further tick types anything.
  timers_.WedgeTimer.setEnabled(false, clock_.now());
}

}  // namespace vela
