/*
 * Turns each window call made on the link's thread into a closure posted to a queue that runs on
 * the window's thread. Plain calls copy their arguments into the closure, because the caller's
 * strings may be gone by the time the work runs. Calls that need an answer go through Ask, which
 * blocks the link on a promise while its clock keeps running what falls due. When the link is
 * stopping, Ask returns a fallback answer. startKeyboardOutput is never posted: it calls the loop
 * directly on the link's thread.
 */
#include "app/ui/window_bridge.h"

#include <chrono>

namespace vela {

WindowBridge::WindowBridge(MainWindow& window, CallQueue& windowThread, Dialogs& dialogs, LinkClock& linkClock,
                           std::function<bool(int)> startKeyboardOutput)
    : window_(window),
      windowThread_(windowThread),
      dialogs_(dialogs),
      linkClock_(linkClock),
      startKeyboardOutput_(std::move(startKeyboardOutput)) {}

void WindowBridge::Post(std::function<void()> work) { windowThread_.post(std::move(work)); }

// Runs a box on the window's thread and waits for its answer, while the
// link's clock runs what falls due. A link that is stopping gets
// `whenClosed` at once, as from a box the user closed.
template <typename T>
T WindowBridge::Ask(std::function<T()> question, T whenClosed) {
  // An already stopping link never posts the box at all.
  if (linkClock_.stopping()) return whenClosed;
  // Held by a shared pointer so the promise lives as long as the posted closure. This matters even
  // when Ask has already returned `whenClosed` and the box is answered later.
  auto answer = std::make_shared<std::promise<T>>();
  std::future<T> future = answer->get_future();
  Post([answer, question] { answer->set_value(question()); });
  // Each check reads readiness with a zero timeout, so it never blocks the clock. waitUntil
  // returns false when the link stops before the user answers.
  const bool answered =
      linkClock_.waitUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  return answered ? future.get() : whenClosed;
}

// The caption is copied into the closure by value; the reference given by the caller is not kept.
void WindowBridge::showStatus(const std::string& caption) {
  Post([this, caption] { window_.showStatus(caption); });
}

void WindowBridge::setCaption(const std::string& caption) {
  Post([this, caption] { window_.setCaption(caption); });
}

void WindowBridge::setUpdateLabel(const std::string& text) {
  Post([this, text] { window_.setUpdateLabel(text); });
}

void WindowBridge::clearChipList() {
  Post([this] { window_.clearChipList(); });
}

void WindowBridge::insertChipLine(int position, const std::string& line) {
  Post([this, position, line] { window_.insertChipLine(position, line); });
}

// Both the chip vector and the session text are copied whole for each call.
void WindowBridge::keepChipList(const std::vector<std::string>& scannedChips, const std::string& sessionText) {
  Post([this, scannedChips, sessionText] { window_.keepChipList(scannedChips, sessionText); });
}

void WindowBridge::setWedgeItemEnabled(bool enabled) {
  Post([this, enabled] { window_.setWedgeItemEnabled(enabled); });
}

void WindowBridge::removeWedgeCheckMark() {
  Post([this] { window_.removeWedgeCheckMark(); });
}

void WindowBridge::hideWindow() {
  Post([this] { window_.hide(); });
}

// The ScannerIdentity is built from the two values on the window's thread.
void WindowBridge::showScannerIdentity(double serialNumber, const std::string& version) {
  Post([this, serialNumber, version] { window_.showScannerIdentity({serialNumber, version}); });
}

void WindowBridge::showErrorBox(const std::string& text, const std::string& title) {
  messageBox(text, title, BoxIcon::Critical, BoxButtons::Ok);
}

bool WindowBridge::askYesNo(const std::string& text, const std::string& title) {
  return messageBox(text, title, BoxIcon::None, BoxButtons::YesNo) == BoxAnswer::Yes;
}

BoxAnswer WindowBridge::messageBox(const std::string& text, const std::string& title, BoxIcon icon,
                                   BoxButtons buttons) {
  // The answer used for a box closed by stopping: No for a Yes/No box, Cancel for any other. So
  // askYesNo reads a stop as No, and showErrorBox ignores it.
  const BoxAnswer closed = buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Cancel;
  return Ask<BoxAnswer>([this, text, title, icon, buttons] { return dialogs_.messageBox(text, title, icon, buttons); },
                        closed);
}

std::optional<std::string> WindowBridge::inputBox(const std::string& prompt, const std::string& title,
                                                  const std::string& defaultText) {
  return Ask<std::optional<std::string>>(
      [this, prompt, title, defaultText] { return dialogs_.inputBox(prompt, title, defaultText); }, std::nullopt);
}

// Called on the link's thread and runs there.
bool WindowBridge::startKeyboardOutput(int port) { return startKeyboardOutput_(port); }

void WindowBridge::setScannerIcon(ScannerIcon icon, const std::string& tip) {
  Post([this, icon, tip] { window_.setScannerIcon(icon, tip); });
}

void WindowBridge::showWindow() {
  Post([this] { window_.restore(); });
}

// Posted without waiting, so the link carries on while this box is open.
void WindowBridge::reportPortPermission(const std::string& deviceName) {
  Post([this, deviceName] {
    dialogs_.messageBox("The scanner's port " + deviceName +
                            " cannot be opened: this user may not use serial ports. Add the user to the "
                            "\"dialout\" group (sudo adduser $USER dialout), log out and in again, then plug the "
                            "scanner back in.",
                        "", BoxIcon::Exclamation, BoxButtons::Ok);
  });
}

}  // namespace vela
