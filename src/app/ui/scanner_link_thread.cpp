#include "app/ui/scanner_link_thread.h"

#include <utility>

#include "app/ui/window_bridge.h"
#include "platform/qt/port_directory.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/steady_clock.h"
#include "platform/thread_sanitizer.h"
#include "platform/x11/xtest_keystroke_injector.h"
#include "scanner/connection_poll.h"
#include "scanner/link_timers.h"
#include "scanner/scanner_link.h"
#include "service/web_service.h"
#include "sessions/read_session.h"
#include "sessions/sync_session.h"
#include "wedge/keyboard_wedge_output.h"

namespace vela {
namespace {

// What the poll runs for a recognised scanner, on the link's thread.
class LinkServices : public ScannerServices {
 public:
  LinkServices(const SessionContext& session, WebService& service, LinkTimers& timers, KeyboardWedgeOutput& wedge)
      : session_(session), service_(service), timers_(timers), wedge_(wedge) {}

  void ReadSession(int port) override { vela::ReadSession(session_, port); }
  void SyncSession(int port) override { vela::SyncSession(session_, service_, port); }
  double ServerTime() override { return service_.ServerTime(kOnlineCheckTimeout); }
  bool WedgeTimerEnabled() override { return timers_.WedgeTimer.enabled(); }
  void StopWedgeOutput() override {
    wedge_.Stop();
    timers_.WedgeTimer.setEnabled(false, session_.clock.now());
  }

 private:
  const SessionContext& session_;
  WebService& service_;
  LinkTimers& timers_;
  KeyboardWedgeOutput& wedge_;
};

}  // namespace

ScannerLinkThread::ScannerLinkThread(AppState& state, MainWindow& window, Dialogs& dialogs, AppFolder& folder,
                                     DateTimeSource& dateTime, HttpClient& http, QStringList serialPorts)
    : state_(state),
      window_(window),
      dialogs_(dialogs),
      folder_(folder),
      dateTime_(dateTime),
      http_(http),
      serialPorts_(std::move(serialPorts)) {}

ScannerLinkThread::~ScannerLinkThread() { stopAndWait(); }

void ScannerLinkThread::stop() { stopping_ = true; }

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
  SteadyClock clock([&inputWait](std::chrono::microseconds limit) { inputWait.wait(limit); });

  std::unique_ptr<ConnectionPoll> poll;
  std::unique_ptr<KeyboardWedgeOutput> wedge;
  LinkTimers timers(
      clock, [&] { poll->PollScanner(); }, [&] { wedge->Tick(); });
  WindowBridge bridge(window_, windowThread_, dialogs_, stopping_, [&](int port) {
    if (!wedge->Start(port)) return false;
    timers.WedgeTimer.setEnabled(true, clock.now());
    return true;
  });
  XTestKeystrokeInjector keys;
  wedge = std::make_unique<KeyboardWedgeOutput>(state_, keyboardPort, bridge, keys, bridge);
  ScannerLink link(sessionPort, clock, bridge);
  const SessionContext session{state_, link, sessionPort, clock, bridge, folder_, dateTime_};
  WebService service(http_, state_);
  LinkServices services(session, service, timers, *wedge);
  poll = std::make_unique<ConnectionPoll>(state_, probePort, clock, settings, bridge, services);

  timers.PollTimer.setEnabled(true, clock.now());
  timers.Run(stopping_);
  sessionPort.close();
  probePort.close();
  keyboardPort.close();
  HandOver(this);
}

}  // namespace vela
