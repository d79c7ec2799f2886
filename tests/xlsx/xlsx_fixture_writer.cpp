// xlsx-fixture-writer OUTPUT ROWS [--inline-strings]: writes the rows
// described in the file ROWS (see FixtureDescription in xlsx_fixture.h) as a
// one-sheet workbook with libxlsxwriter.
#include <xlsxwriter.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Splits at each `separator` that no backslash escapes; the escapes stay.
std::vector<std::string> SplitEscaped(const std::string& text, char separator) {
  // Starting with one empty part means an empty text gives one empty part, and a trailing
  // separator adds an empty last one.
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      // The escape pair is copied whole and both characters are skipped, so "a\|b|c" split at "|"
      // gives "a\|b" and "c"; a lone backslash at the end is kept as an ordinary character.
      parts.back() += text.substr(i++, 2);
    } else if (text[i] == separator) {
      parts.emplace_back();
    } else {
      parts.back() += text[i];
    }
  }
  return parts;
}

std::string Unescape(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      plain += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

void WriteRichText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const std::string& value, lxw_format* bold) {
  std::vector<std::string> texts;
  std::vector<lxw_format*> formats;
  for (const std::string& run : SplitEscaped(value, '|')) {
    formats.push_back(run.starts_with("*") ? bold : nullptr);  // "*" bold, "-" plain
    // The first character is the run's bold marker, so it is dropped from the text.
    texts.push_back(Unescape(run.substr(1)));
  }
  std::vector<lxw_rich_string_tuple> runs;
  // Each tuple points into texts and list points into runs, so neither vector may grow after the
  // pointers are taken; list ends in a null, as the call needs.
  for (std::size_t i = 0; i < texts.size(); ++i) runs.push_back(lxw_rich_string_tuple{formats[i], texts[i].data()});
  std::vector<lxw_rich_string_tuple*> list;
  for (auto& run : runs) list.push_back(&run);
  list.push_back(nullptr);
  worksheet_write_rich_string(sheet, row, column, list.data(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  lxw_workbook_options options{};
  // In constant_memory mode libxlsxwriter writes strings inline rather than as shared strings; it
  // also needs rows written in order, which the loop below does.
  options.constant_memory = argc > 3 && std::strcmp(argv[3], "--inline-strings") == 0 ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* workbook = workbook_new_opt(argv[1], &options);
  if (workbook == nullptr) return 1;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* bold = workbook_add_format(workbook);
  format_set_bold(bold);

  std::ifstream rows(argv[2], std::ios::binary);
  std::string line;
  for (lxw_row_t row = 0; std::getline(rows, line); ++row) {
    const std::vector<std::string> cells = SplitEscaped(line, '\t');
    for (lxw_col_t column = 0; column < cells.size(); ++column) {
      const std::string& cell = cells[column];
      // An empty part is a cell with nothing in it, and an empty line still yields one empty part,
      // so it leaves the row blank.
      if (cell.empty()) continue;
      const std::string value = cell.substr(1);
      switch (cell[0]) {
        case 's':
          worksheet_write_string(sheet, row, column, Unescape(value).c_str(), nullptr);
          break;
        case 'n':
          // Reads back the %.17g text that FixtureDescription wrote.
          worksheet_write_number(sheet, row, column, std::strtod(value.c_str(), nullptr), nullptr);
          break;
        case 'b':
          worksheet_write_boolean(sheet, row, column, value == "1", nullptr);
          break;
        case 'r':
          WriteRichText(sheet, row, column, value, bold);
          break;
        default:
          // An unknown kind letter exits with 2 without closing the workbook.
          return 2;
      }
    }
  }
  // Exit code 0 only when closing writes the workbook.
  return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
