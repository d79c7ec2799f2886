#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "scanner/status_line.h"
#include "state/app_state.h"
#include "state/tray_icon_record.h"

namespace vela {

// What the connection poll shows in the main window.
class PollView : public virtual StatusLine {
 public:
  // The window's and the tray's icon and the tray tip.
  virtual void setScannerIcon(ScannerIcon icon, const std::string& tip) = 0;
  virtual void showWindow() = 0;
  // A USB serial port the user may not open; told once per device.
  virtual void reportPortPermission(const std::string& deviceName) = 0;
};

// The sessions the poll runs for a recognised scanner, and the keyboard-wedge
// output it ends when the scanner's port disappears.
class ScannerServices {
 public:
  virtual ~ScannerServices() = default;
  virtual void ReadSession(int port) = 0;
  virtual void SyncSession(int port) = 0;
  // The service's current time; 0 when it does not answer.
  virtual double ServerTime() = 0;
  virtual bool WedgeTimerEnabled() = 0;
  // Closes the keyboard-mode port and stops its timer.
  virtual void StopWedgeOutput() = 0;
};

// PortState values.
enum : std::int16_t { kPortUnknown = 0, kPortNotScanner = 1, kPortServed = 2, kPortRecognised = 3 };

// Finds newly plugged-in scanners once a second, serves each once with a
// session, and notices when they are unplugged.
class ConnectionPoll {
 public:
  static constexpr int kFirstSearchedPort = 5;
  static constexpr int kLastSearchedPort = 255;
  static constexpr double kProbeWait = 1.0;
  static constexpr std::size_t kProbeAnswerLength = 5;

  ConnectionPoll(AppState& state, SerialPort& probePort, Clock& clock, SettingsStore& settings, PollView& view,
                 ScannerServices& services);

  void PollScanner();

 private:
  void DiscoverPort(int port);
  void ForgetPort(int port);
  bool Probe(int port);
  std::string AskProbe();
  void ServePort(int port, bool& internetReachable);
  void ShowSummary(bool internetReachable);

  AppState& state_;
  SerialPort& probePort_;
  Clock& clock_;
  SettingsStore& settings_;
  PollView& view_;
  ScannerServices& services_;
  std::set<std::string> permissionReported_;
};

}  // namespace vela
