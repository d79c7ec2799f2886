#pragma once

#include <functional>
#include <string>

#include "platform/app_folder.h"
#include "platform/settings_store.h"
#include "state/app_state.h"

namespace vela {

// The maker's service; `--server` replaces it.
inline constexpr const char* kDefaultServerBaseUrl = "http://www.chipsentinel.com/beta/";

struct StartupOptions {
  bool online = false;        // start with OfflineMode clear
  std::string serverBaseUrl;  // "" = the maker's service
};

// Brings the shared state up, step by step; a step that fails is skipped
// and the next one runs. The hand-over to a running instance and the timers
// belong to the program and its window.
void RunStartup(AppState& state, SettingsStore& settings, AppFolder& folder, const StartupOptions& options);

// A second start asks the running instance to show its window.
void AskRunningInstanceToShow(SettingsStore& settings);

// The show check of every half second: shows the window when a second start
// asked for it, then clears the request.
void ShowCheck(SettingsStore& settings, const std::function<void()>& showWindow);

}  // namespace vela
