/*
 * Builds and installs the desktop autostart entry. AutostartArguments rewrites the command line
 * for a start at login, and DesktopExecValue quotes each word by the Exec rules and then escapes
 * the whole line as an entry string. AutostartEntry wraps that line in the entry's other keys.
 * InstallAutostart and RemoveAutostart write or delete the entry file in a given folder.
 */
#include "app/autostart_entry.h"

#include <string_view>
#include <system_error>

#include "platform/atomic_file.h"

namespace vela {
namespace {

constexpr std::string_view kAutostartOption = "--autostart";
constexpr std::string_view kHiddenOption = "--hidden";

bool NeedsQuotes(const std::string& word) {
  // An empty word is quoted so that it still arrives as an empty argument.
  return word.empty() || word.find_first_of(" \t\n\r\"'\\><~|&;$*?#()`") != std::string::npos;
}

// Quoting of one word of the Exec line; percent signs are literal.
std::string ExecWord(const std::string& word) {
  std::string out;
  const bool quoted = NeedsQuotes(word);
  if (quoted) out += '"';
  for (char c : word) {
    if (c == '%') {
      // Percent signs are doubled whether or not the word is quoted: "50%" becomes "50%%".
      out += "%%";
      continue;
    }
    // Inside double quotes these four characters get a backslash: a"b becomes "a\"b".
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quoted) out += '"';
  return out;
}

// The escapes of a desktop entry string value, applied after the quoting.
std::string EntryString(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      // The backslashes that ExecWord added are doubled again here: the word C:\x becomes "C:\\x"
      // after quoting and "C:\\\\x" in the file.
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> AutostartArguments(const std::vector<std::string>& given) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < given.size(); ++i) {
    const std::string& word = given[i];
    // For example, {"--autostart", "on", "-v", "--hidden"} gives {"-v", "--hidden"}. A trailing
    // "--autostart" simply pushes i past the end.
    if (word == kAutostartOption) {
      ++i;  // and its value
    } else if (!word.starts_with(std::string(kAutostartOption) + "=") && word != kHiddenOption) {
      kept.push_back(word);
    }
  }
  // "--hidden" is dropped wherever it was given and added once here, so it never appears twice.
  kept.emplace_back(kHiddenOption);
  return kept;
}

std::string DesktopExecValue(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += ExecWord(word);
  }
  return EntryString(line);
}

std::string AutostartEntry(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Vela Scanner\n"
         "Comment=Starts the Vela Scanner companion in the notification area\n"
         "Exec=" +
         DesktopExecValue(words) +
         "\n"
         "Icon=" +
         kDesktopId +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool InstallAutostart(const std::filesystem::path& folder, const std::string& entry) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The file is written only when creating the folder reported no error; a folder that already
  // exists reports none.
  return !error && WriteFileAtomically(folder / kAutostartFileName, entry);
}

bool RemoveAutostart(const std::filesystem::path& folder) {
  std::error_code error;
  // Removing a file that is not there reports no error, so a missing entry also yields true.
  std::filesystem::remove(folder / kAutostartFileName, error);
  return !error;
}

}  // namespace vela
