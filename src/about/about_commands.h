#pragma once

#include <functional>
#include <string>

#include "about/about_labels.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/launcher.h"
#include "service/web_service.h"
#include "state/app_state.h"

namespace vela {

// The About dialog's window as its commands see it.
class AboutView {
 public:
  virtual ~AboutView() = default;
  virtual void showLabels(const AboutLabels& labels) = 0;
  virtual void showDatabaseLabel(const std::string& text) = 0;
};

inline constexpr const char* kChangeRegistrationQuestion =
    "Changing registration country will require the scanner to be reset, do you want to continue?";

// What the About dialog does. Its labels show at once; the database label
// follows when the service's time arrives, while the dialog stays open.
class AboutCommands {
 public:
  AboutCommands(AboutView& view, AppState& state, HttpClient& http, Dialogs& dialogs, Launcher& launcher,
                std::function<ScannerIdentity()> lastScanner);

  // Fills every label from what is known now and asks the service whether it
  // is online; a fill before the answer arrived replaces its request.
  void Fill();
  // "Change Registration": true when the user wants to go on to the
  // registration form.
  bool ConfirmChangeRegistration();
  // "System Info...".
  void SystemInfo();

 private:
  AboutFacts Facts();

  AboutView& view_;
  AppState& state_;
  WebService service_;
  Dialogs& dialogs_;
  Launcher& launcher_;
  std::function<ScannerIdentity()> lastScanner_;
  HttpTicket serverTime_;
};

}  // namespace vela
