#pragma once

#include <QStringList>
#include <QThread>
#include <atomic>

#include "app/ui/main_window.h"
#include "platform/app_folder.h"
#include "platform/date_time.h"
#include "platform/dialogs.h"
#include "platform/qt/call_queue.h"
#include "state/app_state.h"

namespace vela {

// The scanner link's thread: it owns the three serial ports and its own web
// client, and runs the connection poll, the sessions and the keyboard-wedge
// output. It meets the window only through messages.
class ScannerLinkThread : public QThread {
 public:
  ScannerLinkThread(AppState& state, MainWindow& window, Dialogs& dialogs, AppFolder& folder, DateTimeSource& dateTime,
                    QStringList serialPorts);
  ~ScannerLinkThread() override;

  // Ends the thread promptly: every wait of the link ends at once, a running
  // session ends through its failure path without a box, and the ports are
  // closed.
  void stop();
  // Stops the thread and waits until it has ended; what it did is then seen
  // by the caller.
  void stopAndWait();

 protected:
  void run() override;

 private:
  AppState& state_;
  MainWindow& window_;
  Dialogs& dialogs_;
  AppFolder& folder_;
  DateTimeSource& dateTime_;
  QStringList serialPorts_;
  CallQueue windowThread_;  // made on the window's thread, so it runs the work posted there
  std::atomic<bool> stopping_{false};
};

}  // namespace vela
