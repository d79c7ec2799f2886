#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "state/app_identity.h"

namespace vela {

// The login entry's file name in the desktop's autostart folder.
inline constexpr const char* kAutostartFileName = "vela-companion.desktop";

// The program's arguments for a start at login: those given along with
// `--autostart`, without it, then `--hidden`, so the window waits in the tray.
std::vector<std::string> AutostartArguments(const std::vector<std::string>& given);

// The value of a desktop entry's Exec key that runs these words: a word is
// quoted when it holds a character the entry format reserves (or is empty),
// '%' is doubled, and the whole is escaped as an entry string.
std::string DesktopExecValue(const std::vector<std::string>& words);

// The autostart desktop entry that runs the program with these arguments.
std::string AutostartEntry(const std::string& program, const std::vector<std::string>& arguments);

// Puts the entry into the autostart folder, creating the folder when missing.
// False when it could not be written.
bool InstallAutostart(const std::filesystem::path& folder, const std::string& entry);

// Takes the entry out of the autostart folder; true when it is gone
// afterwards (also when it was never there).
bool RemoveAutostart(const std::filesystem::path& folder);

}  // namespace vela
