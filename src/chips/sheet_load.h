#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chips/sheet_images.h"
#include "chips/sheet_load_view.h"
#include "platform/file_dialogs.h"
#include "platform/spreadsheet_reader.h"
#include "state/app_state.h"

namespace vela {

// The caption of the window once a spreadsheet is being loaded, followed by
// the file's full path.
inline constexpr const char* kLoadedCaption = "Vela Scanner - Loaded ";

// File > Open, first step: the open dialog for Excel files. Nothing when the
// user cancels or no file name comes back.
std::optional<std::string> ChooseSpreadsheet(FileDialogs& fileDialogs);

// File > Open, the rest: loads the labels (column A) and chip numbers
// (column B) of the first worksheet from row 2 down to the first empty label
// (at most 100,001 rows), then builds the scanner's chip and label tables
// from them. A row whose chip number is "NULL" is dropped; an empty chip
// number reads as "000000000000000" and a 10-character one gets "00000"
// appended. The labels start empty at each load; the chip numbers of the
// entries after the file's last row stay from earlier loads; the tables pass
// over them, as they have no label.
//
// The load works a part at a time, so that the window serves its message loop
// between parts: opening the workbook, then 100 rows each, then the tables.
// The new tables are built aside and replace the loaded ones, under the
// sheet's lock, only when the whole file was read; a file that cannot be read
// leaves the loaded data, the caption and the status line as they were and
// tells the user why.
class SheetLoad {
 public:
  SheetLoad(std::string path, SpreadsheetReader& reader, SheetLoadView& view, SheetState& sheet);

  // Does the next part of the load. False once the load is over, whether the
  // file was loaded or not.
  bool Continue();

 private:
  enum class Stage { Open, Rows, Done };

  bool Open();
  bool ReadRows();
  bool ReadRow();
  void Finish();
  bool Fail();
  void Keep(const SheetImages& images);
  void ReportLeftOutRows(const SheetImages& images);

  const std::string path_;
  SpreadsheetReader& reader_;
  SheetLoadView& view_;
  SheetState& sheet_;
  Stage stage_ = Stage::Open;
  std::string captionBefore_;
  std::string statusBefore_;
  std::vector<std::string> labels_;
  std::vector<std::string> chipNumbers_;
  int d_ = 0;             // the row being read, from 0 (sheet row d + 2)
  std::size_t kept_ = 0;  // rows kept so far
  bool readFailed_ = false;
};

}  // namespace vela
