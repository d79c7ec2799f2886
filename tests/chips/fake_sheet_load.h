#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chips/sheet_load_view.h"
#include "platform/spreadsheet_reader.h"

namespace vela::test {

// A spreadsheet held in memory: cells by row and column; a file can be made
// to fail at opening or from a row on.
class FakeSpreadsheetReader : public SpreadsheetReader {
 public:
  bool open(const std::string& path) override {
    openedPath = path;
    isOpen = !failOpen;
    return isOpen;
  }
  std::optional<std::string> cellText(int row, int column) override {
    rowsAsked.push_back(row);
    if (failFromRow && row >= *failFromRow) return std::nullopt;
    const auto cell = cells.find({row, column});
    return cell == cells.end() ? std::string() : cell->second;
  }
  Opening continueOpening() override {
    if (openingParts == 0) return Opening::Ready;
    --openingParts;
    return Opening::More;
  }
  void close() override { isOpen = false; }
  std::string error() const override { return "it is damaged"; }

  // Column A and B of rows from row 2 down.
  void setRows(const std::vector<std::pair<std::string, std::string>>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      cells[{static_cast<int>(i) + 2, 1}] = rows[i].first;
      cells[{static_cast<int>(i) + 2, 2}] = rows[i].second;
    }
  }

  std::map<std::pair<int, int>, std::string> cells;
  bool failOpen = false;
  int openingParts = 0;  // the parts its opening takes after open()
  std::optional<int> failFromRow;
  std::string openedPath;
  bool isOpen = false;
  std::vector<int> rowsAsked;
};

// The main window as a load sees it: its caption, status line and boxes.
class FakeSheetLoadView : public SheetLoadView {
 public:
  struct Box {
    std::string text;
    BoxIcon icon;
  };
  std::string caption() const override { return currentCaption; }
  void setCaption(const std::string& caption) override { currentCaption = caption; }
  std::string status() const override { return currentStatus; }
  void showStatus(const std::string& caption) override {
    currentStatus = caption;
    statuses.push_back(caption);
  }
  void tell(const std::string& text, BoxIcon icon) override { boxes.push_back({text, icon}); }

  std::string currentCaption = "Vela Scanner V1.2";
  std::string currentStatus = "Progress: No scanner detected";
  std::vector<std::string> statuses;
  std::vector<Box> boxes;
};

}  // namespace vela::test
