#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

extern char** environ;

namespace vela::test {

// Text in runs, each plain or bold: a rich-text cell.
struct RichText {
  std::vector<std::pair<std::string, bool>> runs;
};
struct NoCell {};
// A cell of a test workbook; texts are UTF-8.
using FixtureCell = std::variant<NoCell, std::string, double, bool, RichText>;
using FixtureRow = std::vector<FixtureCell>;

// The rows as xlsx-fixture-writer reads them: a line per row, cells
// separated by tabs, each cell a kind letter and its value; backslash
// escapes tab, line feed, "|" and itself.
inline std::string FixtureDescription(const std::vector<FixtureRow>& rows) {
  const auto escaped = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\t') {
        out += "\\t";
      } else if (c == '\n') {
        out += "\\n";
      } else if (c == '\\' || c == '|') {
        out += '\\';
        out += c;
      } else {
        out += c;
      }
    }
    return out;
  };
  std::string description;
  for (const FixtureRow& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) description += '\t';
      const FixtureCell& cell = row[c];
      if (const auto* text = std::get_if<std::string>(&cell)) {
        description += 's';
        description += escaped(*text);
      } else if (const auto* number = std::get_if<double>(&cell)) {
        char digits[40];
        std::snprintf(digits, sizeof digits, "%.17g", *number);
        description += 'n';
        description += digits;
      } else if (const auto* truth = std::get_if<bool>(&cell)) {
        description += *truth ? "b1" : "b0";
      } else if (const auto* rich = std::get_if<RichText>(&cell)) {
        description += "r";
        for (std::size_t r = 0; r < rich->runs.size(); ++r) {
          if (r > 0) description += '|';
          description += rich->runs[r].second ? '*' : '-';  // bold or plain
          description += escaped(rich->runs[r].first);
        }
      }
    }
    description += '\n';
  }
  return description;
}

// Writes a workbook of one worksheet, the rows from row 1 down, with
// libxlsxwriter: a writer independent of the reader under test. It runs as
// a program of its own, because libxlsxwriter's minizip and QuaZip's copy of
// it export the same names and cannot share a process. With
// `inlineStrings` the texts are kept in the cells instead of the workbook's
// shared strings.
inline bool WriteXlsx(const std::string& path, const std::vector<FixtureRow>& rows, bool inlineStrings = false) {
  const std::string descriptionPath = path + ".rows";
  std::ofstream(descriptionPath, std::ios::binary) << FixtureDescription(rows);
  std::vector<std::string> arguments{VELA_XLSX_FIXTURE_WRITER, path, descriptionPath};
  if (inlineStrings) arguments.push_back("--inline-strings");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int status = -1;
  const bool ran =
      posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 && waitpid(child, &status, 0) == child;
  std::remove(descriptionPath.c_str());
  return ran && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vela::test
