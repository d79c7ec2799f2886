#pragma once

#include <QObject>
#include <functional>
#include <future>

#include "app/ui/main_window.h"
#include "platform/dialogs.h"
#include "platform/qt/call_queue.h"
#include "scanner/connection_poll.h"
#include "scanner/link_clock.h"
#include "sessions/session_view.h"

namespace vela {

// The main window as the scanner link's thread sees it: every call becomes
// work posted to `windowThread`, a queue that lives on the window's thread;
// boxes that need an answer wait for it through the link's clock. Once the
// link is stopping the window is going away: no box is shown any more, and
// one still open is taken as closed. Keyboard-mode output is the link's own
// business and goes to `startKeyboardOutput`.
class WindowBridge : public SessionView, public PollView, public Dialogs {
 public:
  WindowBridge(MainWindow& window, CallQueue& windowThread, Dialogs& dialogs, LinkClock& linkClock,
               std::function<bool(int)> startKeyboardOutput);

  void showStatus(const std::string& caption) override;
  void setCaption(const std::string& caption) override;
  void setUpdateLabel(const std::string& text) override;
  void clearChipList() override;
  void insertChipLine(int position, const std::string& line) override;
  void keepChipList(const std::vector<std::string>& scannedChips, const std::string& sessionText) override;
  void setWedgeItemEnabled(bool enabled) override;
  void removeWedgeCheckMark() override;
  void hideWindow() override;
  void showScannerIdentity(double serialNumber, const std::string& version) override;
  void showErrorBox(const std::string& text, const std::string& title) override;
  bool askYesNo(const std::string& text, const std::string& title) override;
  bool startKeyboardOutput(int port) override;

  void setScannerIcon(ScannerIcon icon, const std::string& tip) override;
  void showWindow() override;
  void reportPortPermission(const std::string& deviceName) override;

  BoxAnswer messageBox(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;

 private:
  void Post(std::function<void()> work);
  template <typename T>
  T Ask(std::function<T()> question, T whenClosed);

  MainWindow& window_;
  CallQueue& windowThread_;
  Dialogs& dialogs_;
  LinkClock& linkClock_;
  std::function<bool(int)> startKeyboardOutput_;
};

}  // namespace vela
