#include "app/startup.h"

#include <exception>

#include "wedge/wedge_end_code.h"

namespace vela {
namespace {

void SkipOnFailure(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception&) {
    // Start-up never stops on an error: the value keeps its default.
  }
}

}  // namespace

void RunStartup(AppState& state, SettingsStore& settings, AppFolder& folder, const StartupOptions& options) {
  (void)folder;
  SkipOnFailure([&] { state.flags.ProgramPending = false; });
  SkipOnFailure([&] {
    state.session.WedgeMode = false;
    state.flags.TestMode = false;
    state.flags.OfflineMode = !options.online;
  });
  SkipOnFailure([&] { state.flags.WedgeEndCode = WedgeEndCodeFromText(settings.get("WedgeEnd", "13")); });
  SkipOnFailure([&] {
    state.ServerBaseUrl = options.serverBaseUrl.empty() ? kDefaultServerBaseUrl : options.serverBaseUrl;
    if (state.ServerBaseUrl.back() != '/') state.ServerBaseUrl.push_back('/');
  });
  SkipOnFailure([&] { state.PortState.fill(0); });
  SkipOnFailure([&] { state.flags.ResetPending = false; });
}

void AskRunningInstanceToShow(SettingsStore& settings) { settings.save("Show", "True"); }

void ShowCheck(SettingsStore& settings, const std::function<void()>& showWindow) {
  if (settings.get("Show", "") != "True") return;
  showWindow();
  settings.save("Show", "False");
}

}  // namespace vela
