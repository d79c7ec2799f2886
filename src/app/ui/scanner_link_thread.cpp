/*
 * Runs the scanner link on a thread of its own. run() builds the ports, settings store, keystroke
 * injector, clock, window bridge and web client as locals of the thread, wires them into a
 * ScannerLinkLoop and runs it until it returns. The window is reached only through the bridge,
 * which posts work to windowThread_. The stopping_ flag is shared with the caller's thread and
 * read by the link's clock. stop() only sets that flag; stopAndWait() and the destructor also
 * block until run() has returned.
 */
#include "app/ui/scanner_link_thread.h"

#include <memory>
#include <utility>

#include "app/scanner_link_loop.h"
#include "app/ui/window_bridge.h"
#include "platform/qt/curl_http_client.h"
#include "platform/qt/port_directory.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/steady_clock.h"
#include "platform/thread_sanitizer.h"
#include "platform/x11/xtest_keystroke_injector.h"
#include "scanner/link_clock.h"

namespace vela {

ScannerLinkThread::ScannerLinkThread(AppState& state, MainWindow& window, Dialogs& dialogs, AppFolder& folder,
                                     DateTimeSource& dateTime, QStringList serialPorts)
    : state_(state),
      window_(window),
      dialogs_(dialogs),
      folder_(folder),
      dateTime_(dateTime),
      serialPorts_(std::move(serialPorts)) {}

// Stopping and waiting here keeps a running link from outliving the references and fields it reads
// through this object.
ScannerLinkThread::~ScannerLinkThread() { stopAndWait(); }

void ScannerLinkThread::stop() { stopping_ = true; }

// Setting the flag first is what lets wait() return: the link's waits end on it.
void ScannerLinkThread::stopAndWait() {
  stop();
  wait();
  TakeOver(this);  // QThread signals its end inside Qt
}

void ScannerLinkThread::run() {
  PortDirectory directory;
  for (const QString& entry : std::as_const(serialPorts_)) directory.addExplicit(entry);
  PortInputWait inputWait;
  QtSerialPort sessionPort(directory, &inputWait);
  QtSerialPort probePort(directory, &inputWait);
  QtSerialPort keyboardPort(directory, &inputWait);
  QtSettingsStore settings;
  XTestKeystrokeInjector keys;
  // The clock's sleeps and all three ports go through the same PortInputWait.
  SteadyClock time([&inputWait](std::chrono::microseconds limit) { inputWait.wait(limit); });

  // Declared before the clock and the bridge because their callbacks call into it. The lambdas
  // capture the pointer by reference and dereference it only when called, so neither callback may
  // fire before the loop is created below.
  std::unique_ptr<ScannerLinkLoop> loop;
  LinkClock clock(time, stopping_, [&loop] { loop->RunDueWedgeTick(); });
  WindowBridge bridge(window_, windowThread_, dialogs_, clock,
                      [&loop](int port) { return loop->StartKeyboardOutput(port); });
  // The web requests of the link wait through its clock too, and end when it stops.
  CurlHttpClient http(kMaxHttpReplyBytes, {},
                      [&clock](const std::function<bool()>& arrived) { return clock.waitUntil(arrived); });
  // The bridge fills three of the parts, one for each role it implements.
  loop = std::make_unique<ScannerLinkLoop>(state_,
                                           ScannerLinkParts{sessionPort, probePort, keyboardPort, settings, keys,
                                                            folder_, dateTime_, http, bridge, bridge, bridge},
                                           clock);
  loop->Run();
  HandOver(this);
}

}  // namespace vela
