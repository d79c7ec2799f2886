/*
 * Brings the shared application state to its starting values as a series of separate steps, each
 * wrapped so that an exception from one step is swallowed and the next step still runs. It also
 * carries the show request between two starts through the settings store. A second start writes
 * "Show" as "True". The running instance's half-second ShowCheck sees that value, shows its window
 * and writes "False" back.
 */
#include "app/startup.h"

#include <exception>

#include "registration/country_table.h"
#include "registration/registration_defaults.h"
#include "registration/registration_file.h"
#include "wedge/wedge_end_code.h"

namespace vela {
namespace {

// Runs the step and drops any std::exception it throws; exceptions of other types still propagate
// to the caller.
void SkipOnFailure(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception&) {
    // Start-up never stops on an error: the value keeps its default.
  }
}

}  // namespace

void RunStartup(AppState& state, SettingsStore& settings, AppFolder& folder, const StartupOptions& options) {
  SkipOnFailure([&] { state.flags.ProgramPending = false; });
  SkipOnFailure([&] { BuildCountryNames(state.owner.CountryNames); });
  SkipOnFailure([&] {
    state.session.WedgeMode = false;
    state.flags.TestMode = false;
    state.flags.OfflineMode = !options.online;
  });
  // When the settings have no WedgeEnd entry, the text "13" is converted instead.
  SkipOnFailure([&] { state.flags.WedgeEndCode = WedgeEndCodeFromText(settings.get("WedgeEnd", "13")); });
  SkipOnFailure([&] {
    // An empty option means no server was given on the command line, so the default base address
    // is used.
    state.ServerBaseUrl = options.serverBaseUrl.empty() ? kDefaultServerBaseUrl : options.serverBaseUrl;
    if (state.ServerBaseUrl.back() != '/') state.ServerBaseUrl.push_back('/');
  });
  SkipOnFailure([&] { state.PortState.fill(0); });
  SkipOnFailure([&] { state.flags.ResetPending = false; });
  SkipOnFailure([&] {
    // The record is read and given its defaults under the owner's mutex, so other code locking
    // that mutex never sees it half filled.
    const std::lock_guard lock(state.owner.mutex);
    state.owner.Record = ReadRegistrationFile(folder);
    ApplyStartupDefaults(state.owner.Record);
  });
}

void AskRunningInstanceToShow(SettingsStore& settings) { settings.save("Show", "True"); }

void ShowCheck(SettingsStore& settings, const std::function<void()>& showWindow) {
  // Any value other than exactly "True", including a missing entry read as "", leaves the window
  // as it is.
  if (settings.get("Show", "") != "True") return;
  showWindow();
  // The request is cleared only after the window is shown, so each request shows the window once.
  settings.save("Show", "False");
}

}  // namespace vela
