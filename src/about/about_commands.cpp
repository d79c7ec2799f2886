/*
 * Gathers what the About dialog shows and runs its buttons. Fill hands the view labels built from
 * the owner record and the last scanner, then asks the web service for its time and sets the
 * database label once that answer's callback runs.
 */
#include "about/about_commands.h"

#include <mutex>

#include "about/system_info.h"

namespace vela {

AboutCommands::AboutCommands(AboutView& view, AppState& state, HttpClient& http, Dialogs& dialogs, Launcher& launcher,
                             std::function<ScannerIdentity()> lastScanner)
    : view_(view),
      state_(state),
      service_(http, state),
      dialogs_(dialogs),
      launcher_(launcher),
      lastScanner_(std::move(lastScanner)) {}

AboutFacts AboutCommands::Facts() {
  // The owner's name and country number are read together under the owner's lock.
  const std::lock_guard lock(state_.owner.mutex);
  return AboutFacts{lastScanner_(), state_.owner.Record.OwnerName, state_.owner.Record.CountryNumber};
}

void AboutCommands::Fill() {
  view_.showLabels(AboutLabelsFor(Facts(), state_.owner.CountryNames));
  serverTime_ =
      service_.ServerTimeAsync([this](double serverTime) { view_.showDatabaseLabel(DatabaseLabel(serverTime)); });
}

bool AboutCommands::ConfirmChangeRegistration() {
  return dialogs_.messageBox(kChangeRegistrationQuestion, "", BoxIcon::None, BoxButtons::YesNo) == BoxAnswer::Yes;
}

void AboutCommands::SystemInfo() { StartSysInfo(launcher_, dialogs_); }

}  // namespace vela
