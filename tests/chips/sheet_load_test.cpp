/*
 * Checks SheetLoad, which reads a spreadsheet through a SpreadsheetReader in parts, one for each
 * Continue call. Only in its last part does it replace the SheetState's labels and chip numbers
 * and rebuild the chip and label images, setting the caption and status. The fake reader serves
 * cells from a map and can be made to fail at opening or from a given row, and the fake view
 * records statuses and boxes. The tests cover which rows are kept, how big a part is, the row
 * limit, rows left out of the images, and a failing file that changes nothing. ChooseSpreadsheet's
 * file dialog is checked too.
 */
#include "chips/sheet_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chips/fake_sheet_load.h"
#include "support/fake_file_dialogs.h"

namespace vela {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Runs a whole load; returns how many parts it took.
int RunLoad(const std::string& path, SpreadsheetReader& reader, SheetLoadView& view, SheetState& sheet) {
  SheetLoad load(path, reader, view, sheet);
  // The count equals the number of Continue calls. A load that finishes on its first call counts
  // as 1.
  int parts = 1;
  while (load.Continue()) ++parts;
  return parts;
}

// The label and chip number entries up to the first empty label.
Rows Loaded(const SheetState& sheet) {
  Rows rows;
  for (std::size_t i = 0; i < kSheetRows && !sheet.SheetChipLabels[i].empty(); ++i) {
    rows.emplace_back(sheet.SheetChipLabels[i], sheet.SheetChipNumbers[i]);
  }
  return rows;
}

// True when every label from index first to the end is empty, which means the load cleared every
// label after the kept ones.
bool OnlyEmptyLabelsFrom(const SheetState& sheet, std::size_t first) {
  return std::all_of(sheet.SheetChipLabels.begin() + static_cast<std::ptrdiff_t>(first), sheet.SheetChipLabels.end(),
                     [](const std::string& text) { return text.empty(); });
}

TEST(ChooseSpreadsheet, OffersExcelFilesAndStopsWhenCancelled) {
  test::FakeFileDialogs dialogs;
  // A cancelled dialog and an empty name both give nullopt.
  dialogs.names = {"/data/horses.xlsx", std::nullopt, ""};
  EXPECT_EQ(ChooseSpreadsheet(dialogs), "/data/horses.xlsx");
  EXPECT_EQ(dialogs.lastFilter.label, "Excel Files (*.xlsx)");
  EXPECT_EQ(dialogs.lastFilter.pattern, "*.xlsx");
  EXPECT_EQ(ChooseSpreadsheet(dialogs), std::nullopt);
  EXPECT_EQ(ChooseSpreadsheet(dialogs), std::nullopt);
}

TEST(SheetLoad, KeepsRowsFromRowTwoDownToTheFirstEmptyLabel) {
  const std::string earlier = "826000000000001";
  struct Case {
    std::string name;
    Rows sheet;
    Rows kept;
    std::string numberAfterTheKeptRows;  // the entry that a dropped last row leaves its empty number in
  };
  // In the NULL case, the dropped Kim row leaves fifteen zeros in the entry after Alf. In the
  // other cases, that entry still holds the earlier load's number. The next case shows that "null"
  // and " NULL" are kept, and that any 10 characters, digits or not, get 00000 appended.
  const Case cases[] = {
      {"A2 empty", {{"", "724098100852272"}, {"Bob", "724098100852272"}}, {}, earlier},
      {"stops at the first empty label",
       {{"Bob", "724098100852272"}, {"", "964000000000001"}, {"Kim", "964000000000002"}},
       {{"Bob", "724098100852272"}},
       earlier},
      {"empty chip number", {{"Bob", ""}}, {{"Bob", "000000000000000"}}, earlier},
      {"NULL rows are dropped; a 10-character number gets 00000",
       {{"Gone", "NULL"}, {"Gone too", "NULL"}, {"Alf", "9640001234"}, {"Kim", "NULL"}},
       {{"Alf", "964000123400000"}},
       "000000000000000"},
      {"only exact NULL and 10 characters count",
       {{"A", "null"}, {"B", "ABCDEFGHIJ"}, {"C", "123456789"}, {"D", "12345678901"}, {"E", " NULL"}},
       {{"A", "null"}, {"B", "ABCDEFGHIJ00000"}, {"C", "123456789"}, {"D", "12345678901"}, {"E", " NULL"}},
       earlier},
      {"labels and numbers as they stand",
       {{" ", "964 000 000 001 "}, {"Bella \xE9t\xE9", "96400012345678"}},
       {{" ", "964 000 000 001 "}, {"Bella \xE9t\xE9", "96400012345678"}},
       earlier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sheet = std::make_unique<SheetState>();
    // An earlier load's rows: only their labels are reset by the next load.
    std::fill(sheet->SheetChipLabels.begin(), sheet->SheetChipLabels.begin() + 8, "Earlier");
    std::fill(sheet->SheetChipNumbers.begin(), sheet->SheetChipNumbers.begin() + 8, earlier);
    test::FakeSpreadsheetReader reader;
    reader.setRows(c.sheet);
    test::FakeSheetLoadView view;

    RunLoad("/data/horses.xlsx", reader, view, *sheet);

    EXPECT_EQ(reader.openedPath, "/data/horses.xlsx");
    EXPECT_FALSE(reader.isOpen);
    EXPECT_EQ(view.currentCaption, "Vela Scanner - Loaded /data/horses.xlsx");
    EXPECT_EQ(view.currentStatus, "Loaded Excel sheet");
    EXPECT_EQ(Loaded(*sheet), c.kept);
    EXPECT_TRUE(OnlyEmptyLabelsFrom(*sheet, c.kept.size()));
    EXPECT_EQ(sheet->SheetChipNumbers[c.kept.size()], c.numberAfterTheKeptRows);
    // Number entries past the rows the load writes are not cleared: entry 7 keeps its earlier
    // number, and entry 8 was never set.
    EXPECT_EQ(sheet->SheetChipNumbers[7], earlier);
    EXPECT_EQ(sheet->SheetChipNumbers[8], "");
    // Each kept row adds one 9-byte record.
    EXPECT_EQ(sheet->ChipImageLast, static_cast<std::int32_t>(9 * c.kept.size()));
    EXPECT_TRUE(view.boxes.empty());
  }
}

TEST(SheetLoad, ReadsAHundredRowsAPartAndKeepsTheDataOnlyAtTheEnd) {
  Rows rows;
  // The row at index 100 is NULL, so it is dropped from the kept rows.
  for (int d = 0; d < 250; ++d) rows.emplace_back("Horse " + std::to_string(d), d == 100 ? "NULL" : "964000000000001");
  test::FakeSpreadsheetReader reader;
  reader.setRows(rows);
  test::FakeSheetLoadView view;
  auto sheet = std::make_unique<SheetState>();
  SheetLoad load("/data/horses.xlsx", reader, view, *sheet);

  // Records how many cells each Continue call asks for.
  std::vector<std::size_t> rowsAskedPerPart;
  bool more = true;
  while (more) {
    EXPECT_EQ(sheet->SheetChipLabels[0], "") << "the loaded data is replaced only at the end";
    const std::size_t before = reader.rowsAsked.size();
    more = load.Continue();
    rowsAskedPerPart.push_back(reader.rowsAsked.size() - before);
  }

  // Opening; rows 0-99, 100-199, 200-249 with their two cells each (the end
  // is found at the first empty label); then the tables.
  EXPECT_EQ(rowsAskedPerPart, (std::vector<std::size_t>{0, 200, 200, 101}));
  // Every 100th row is reported, unless it is dropped.
  EXPECT_EQ(view.statuses, (std::vector<std::string>{"Loading Record 0", "Loading Record 200", "Loaded Excel sheet"}));
  // There are 249 rows because the NULL row is gone. Every row after it moves up one entry, so
  // Horse 101 lands in entry 100.
  EXPECT_EQ(Loaded(*sheet).size(), 249u);
  EXPECT_EQ(sheet->SheetChipLabels[100], "Horse 101");
}

TEST(SheetLoad, ReadsNoRowAfterSheetRow100002) {
  // The row at index 100000 sits in sheet row 100002, the last row the load reads.
  Rows rows(100005, {"Horse", "964000000000001"});
  rows[100000].first = "Last read";
  test::FakeSpreadsheetReader reader;
  reader.setRows(rows);
  test::FakeSheetLoadView view;
  auto sheet = std::make_unique<SheetState>();

  RunLoad("/data/big.xlsx", reader, view, *sheet);

  EXPECT_EQ(*std::max_element(reader.rowsAsked.begin(), reader.rowsAsked.end()), 100002);
  EXPECT_EQ(sheet->SheetChipLabels[100000], "Last read");
  EXPECT_EQ(view.statuses[view.statuses.size() - 2], "Loading Record 100000");
  // 100,001 rows are loaded; the scanner's chip table holds 100,000.
  EXPECT_EQ(sheet->ChipImageLast, 900000);
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(view.boxes[0].text,
            "Left out of the scanner tables of /data/big.xlsx: the last 1 row, for which the tables have no room "
            "(100,000 chip numbers and 1,800,001 bytes of names at most).");
}

TEST(SheetLoad, TellsHowManyRowsHaveNoRecordForm) {
  test::FakeSpreadsheetReader reader;
  // Both large numbers are above the national-number limit given in the box, so only Bob gets a
  // record, which is 9 bytes.
  reader.setRows({{"Bob", "724098100852272"}, {"Big", "999999999999999"}, {"Bigger", "999999999999998"}});
  test::FakeSheetLoadView view;
  auto sheet = std::make_unique<SheetState>();

  RunLoad("/data/horses.xlsx", reader, view, *sheet);

  EXPECT_EQ(Loaded(*sheet).size(), 3u) << "the rows stay for the names of scanned chips";
  EXPECT_EQ(sheet->ChipImageLast, 9);
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(view.boxes[0].text,
            "Left out of the scanner tables of /data/horses.xlsx: 2 rows whose chip number does not fit a scanner "
            "record (a country code from 0 to 1023 followed by a national number below 274877906944).");
}

// The second load writes the start of the images and leaves the bytes after it as they were.
TEST(SheetLoad, ImagesAreOverwrittenFromTheStartOnly) {
  auto sheet = std::make_unique<SheetState>();
  test::FakeSheetLoadView view;
  test::FakeSpreadsheetReader first;
  first.setRows({{"Bob", "724098100852272"}, {"Alf", "964000000000002"}});
  RunLoad("/data/first.xlsx", first, view, *sheet);
  const std::vector<std::uint8_t> firstChipImage(sheet->ChipImage.begin(), sheet->ChipImage.begin() + 18);

  test::FakeSpreadsheetReader second;
  second.setRows({{"Kim", "964000000000003"}});
  RunLoad("/data/second.xlsx", second, view, *sheet);

  EXPECT_EQ(sheet->ChipImageLast, 9);
  EXPECT_EQ(sheet->LabelImageLast, 4);
  // The last of the six chip bytes of 964000000000003.
  EXPECT_EQ(sheet->ChipImage[5], 3);
  EXPECT_TRUE(std::equal(firstChipImage.begin() + 9, firstChipImage.end(), sheet->ChipImage.begin() + 9));
  // Kim's label overwrites Bob's, and the first load's Alf label is still there after it.
  EXPECT_EQ(Bytes(sheet->LabelImage.begin(), sheet->LabelImage.begin() + 8), Bytes("Kim\0Alf\0", 8));
  // The images keep their fixed sizes no matter how many rows were loaded.
  EXPECT_EQ(sheet->ChipImage.size(), kChipImageSize);
  EXPECT_EQ(sheet->LabelImage.size(), kLabelImageSize);
}

TEST(SheetLoad, AFileThatFailsLeavesTheLoadedDataAndTheWindowAsTheyWere) {
  struct Case {
    std::string name;
    bool failOpen;
    std::optional<int> failFromRow;
  };
  // Row 160 fails during the second part of 100 rows, after the first part has already been read.
  const Case cases[] = {
      {"at opening", true, std::nullopt},
      {"on the first row", false, 2},
      {"part-way", false, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sheet = std::make_unique<SheetState>();
    test::FakeSheetLoadView view;
    test::FakeSpreadsheetReader good;
    good.setRows({{"Bob", "724098100852272"}, {"Alf", "964000000000002"}});
    RunLoad("/data/good.xlsx", good, view, *sheet);
    const std::vector<std::string> labels = sheet->SheetChipLabels;
    const std::vector<std::string> numbers = sheet->SheetChipNumbers;
    const std::vector<std::uint8_t> chipImage = sheet->ChipImage;
    const std::vector<std::uint8_t> labelImage = sheet->LabelImage;
    // A status that is not a loading message, so the test can see that a failing load leaves the
    // status line alone.
    view.currentStatus = "Progress: Scanner connected, safe to remove";
    view.boxes.clear();

    test::FakeSpreadsheetReader bad;
    bad.setRows(Rows(300, {"Horse", "964000000000009"}));
    bad.failOpen = c.failOpen;
    bad.failFromRow = c.failFromRow;
    RunLoad("/data/bad.xlsx", bad, view, *sheet);

    EXPECT_EQ(sheet->SheetChipLabels, labels);
    EXPECT_EQ(sheet->SheetChipNumbers, numbers);
    EXPECT_EQ(sheet->ChipImage, chipImage);
    EXPECT_EQ(sheet->LabelImage, labelImage);
    EXPECT_EQ(sheet->ChipImageLast, 18);
    EXPECT_EQ(sheet->LabelImageLast, 8);
    EXPECT_EQ(view.currentCaption, "Vela Scanner - Loaded /data/good.xlsx");
    EXPECT_EQ(view.currentStatus, "Progress: Scanner connected, safe to remove");
    // The reader is closed even when the load fails.
    EXPECT_FALSE(bad.isOpen);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].icon, BoxIcon::Critical);
    EXPECT_EQ(view.boxes[0].text,
              "The spreadsheet /data/bad.xlsx could not be loaded: it is damaged. The chip numbers and names loaded "
              "before are kept.");
  }
}

}  // namespace
}  // namespace vela
