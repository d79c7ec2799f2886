// Spreadsheets made by independent writers, loaded through the .xlsx reader,
// down to the scanner's memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chips/fake_sheet_load.h"
#include "chips/sheet_load.h"
#include "platform/file_app_folder.h"
#include "sessions/read_session.h"
#include "support/fake_session_view.h"
#include "support/fixed_date_time.h"
#include "support/simulated_scanner.h"
#include "support/temp_folder.h"
#include "xlsx/xlsx_fixture.h"
#include "xlsx/xlsx_reader.h"

namespace vela {
namespace {

using test::FixtureRow;
using test::NoCell;
using Rows = std::vector<std::pair<std::string, std::string>>;

// The heading row fills sheet row 1, so data starts at row 2.
const FixtureRow kHeadings = {std::string("Name"), std::string("Chip number")};

// Continue returns true while parts remain, so the loop runs the load to its end. Any failure
// shows up in the view's boxes.
void Load(const std::string& path, SheetState& sheet, test::FakeSheetLoadView& view) {
  XlsxReader reader;
  SheetLoad load(path, reader, view, sheet);
  while (load.Continue()) {
  }
}

// Stops at the first empty label, and at kSheetRows.
Rows Loaded(const SheetState& sheet) {
  Rows rows;
  for (std::size_t i = 0; i < kSheetRows && !sheet.SheetChipLabels[i].empty(); ++i) {
    rows.emplace_back(sheet.SheetChipLabels[i], sheet.SheetChipNumbers[i]);
  }
  return rows;
}

// Only the first ChipImageLast bytes belong to this load. The bytes after them may be left over
// from an earlier load.
Bytes ChipImage(const SheetState& sheet) {
  return Bytes(sheet.ChipImage.begin(), sheet.ChipImage.begin() + sheet.ChipImageLast);
}
Bytes LabelImage(const SheetState& sheet) {
  return Bytes(sheet.LabelImage.begin(), sheet.LabelImage.begin() + sheet.LabelImageLast);
}

// A record is six chip bytes followed by the address of its label in the scanner's label table.
Bytes Record(std::initializer_list<int> sixBytes, std::uint32_t labelAddress) {
  return MakeBytes(sixBytes) + AddressBytes(labelAddress);
}

TEST(SheetFixtures, WorkbooksOfAnIndependentWriterGiveTheScannerTables) {
  struct Case {
    std::string name;
    std::vector<FixtureRow> sheet;
    Rows kept;
    Bytes chipImage;
    Bytes labelImage;
  };
  // Each label address is the one before it plus that label's length with its 0 byte. For example,
  // "Bob\0" is 4 bytes, so Kim's label is at 0x100004, and "Zero\0" is 5 bytes, so Three's is at
  // 0x100005.
  const Case cases[] = {
      {"A2 empty loads nothing",
       {kHeadings, {NoCell{}, 724098100852272.0}, {std::string("Later"), 964000000000001.0}},
       {},
       "",
       ""},
      {"the first kept row, and the next label after its 0 byte",
       {kHeadings, {std::string("Bob"), 724098100852272.0}, {std::string("Kim"), std::string("826012345678901")}},
       {{"Bob", "724098100852272"}, {"Kim", "826012345678901"}},
       Record({0xB5, 0x16, 0xD7, 0x44, 0x36, 0x30}, 0x100000) + Record({0xCE, 0x82, 0xDF, 0xDC, 0x1C, 0x35}, 0x100004),
       Bytes("Bob\0Kim\0", 8)},
      {"a 10-digit number after NULL rows",
       {kHeadings,
        {std::string("Gone"), std::string("NULL")},
        {std::string("Gone too"), std::string("NULL")},
        {std::string("Alf"), 9640001234.0}},
       {{"Alf", "964000123400000"}},
       Record({0xF1, 0x00, 0x07, 0x5A, 0xEF, 0x40}, 0x100000),
       Bytes("Alf\0", 4)},
      {"country codes 0 to 3 start with 255",
       {kHeadings,
        {std::string("Zero"), std::string("000000000000000")},
        {std::string("Three"), std::string("003000000000001")}},
       {{"Zero", "000000000000000"}, {"Three", "003000000000001"}},
       Record({0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x100000) + Record({0xFF, 0xC0, 0x00, 0x00, 0x00, 0x01}, 0x100005),
       Bytes("Zero\0Three\0", 11)},
      {"an empty chip number",
       {kHeadings, {std::string("Bob")}},
       {{"Bob", "000000000000000"}},
       Record({0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x100000),
       Bytes("Bob\0", 4)},
      {"names in and outside the code page",
       {kHeadings,
        {std::string("Bella \xC3\xA9t\xC3\xA9"), 724098100852272.0},
        {std::string("\xC5\x81ucja"), 724098100852272.0}},
       {{"Bella \xE9t\xE9", "724098100852272"}, {"?ucja", "724098100852272"}},
       Record({0xB5, 0x16, 0xD7, 0x44, 0x36, 0x30}, 0x100000) + Record({0xB5, 0x16, 0xD7, 0x44, 0x36, 0x30}, 0x10000A),
       Bytes("Bella \xE9t\xE9\0?ucja\0", 16)},
  };
  // Every case writes to the same path, and each new workbook replaces the one before.
  test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder.path() / "horses.xlsx").string();
    ASSERT_TRUE(test::WriteXlsx(path, c.sheet));
    // A fresh state for each case, so no earlier case's data can remain in the images.
    auto sheet = std::make_unique<SheetState>();
    test::FakeSheetLoadView view;

    Load(path, *sheet, view);

    EXPECT_EQ(view.currentCaption, "Vela Scanner - Loaded " + path);
    EXPECT_EQ(view.currentStatus, "Loaded Excel sheet");
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(Loaded(*sheet), c.kept);
    EXPECT_EQ(ChipImage(*sheet), c.chipImage);
    EXPECT_EQ(LabelImage(*sheet), c.labelImage);
  }
}

// Unlike the other fixtures, this workbook is a file stored with the test data, named by
// VELA_TEST_DATA.
TEST(SheetFixtures, AWorkbookSavedByLibreOfficeCalc) {
  // Typed in LibreOffice Calc: chip numbers as numbers, an empty chip
  // number, a row marked NULL, a name with an accent.
  auto sheet = std::make_unique<SheetState>();
  test::FakeSheetLoadView view;

  Load(VELA_TEST_DATA "/chips_libreoffice.xlsx", *sheet, view);

  // The message is built only when the check fails, which means boxes[0] is read only when a box
  // exists.
  EXPECT_TRUE(view.boxes.empty()) << view.boxes[0].text;
  EXPECT_EQ(Loaded(*sheet), (Rows{{"Bob", "724098100852272"},
                                  {"Bella \xE9t\xE9", "826012345678901"},
                                  {"No chip yet", "000000000000000"},
                                  {"Alf", "964000123400000"}}));
  // The addresses follow the label lengths with their 0 bytes: Bob takes 4, the accented name 10
  // and "No chip yet" 12. That puts the last three labels at 0x100004, 0x10000E and 0x10001A, and
  // the whole label image comes to 30 bytes.
  EXPECT_EQ(ChipImage(*sheet), Record({0xB5, 0x16, 0xD7, 0x44, 0x36, 0x30}, 0x100000) +
                                   Record({0xCE, 0x82, 0xDF, 0xDC, 0x1C, 0x35}, 0x100004) +
                                   Record({0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x10000E) +
                                   Record({0xF1, 0x00, 0x07, 0x5A, 0xEF, 0x40}, 0x10001A));
  EXPECT_EQ(LabelImage(*sheet), Bytes("Bob\0Bella \xE9t\xE9\0No chip yet\0Alf\0", 30));
}

// Loads a two-row sheet, then runs a read session with a programming request pending against a
// simulated scanner.
TEST(SheetFixtures, AfterProgramTheReadSessionWritesTheTablesIntoTheScanner) {
  test::TempFolder folder;
  const std::string path = (folder.path() / "horses.xlsx").string();
  ASSERT_TRUE(test::WriteXlsx(
      path,
      {kHeadings, {std::string("Bob"), 724098100852272.0}, {std::string("Kim"), std::string("826012345678901")}}));
  test::SimulatedScanner sim;
  // This scanned number matches Kim's row, so the list can show Kim's name.
  sim.device.addScannedChip("826012345678901");
  test::FakeSessionView view;
  ScannerLink link(sim.port, sim.clock, view);
  auto state = std::make_unique<AppState>();
  FileAppFolder appFolder(folder.path().string());
  test::FixedDateTime dateTime;
  test::FakeSheetLoadView window;
  Load(path, state->sheet, window);

  state->flags.ProgramPending = true;
  // The session writes the images and clears ProgramPending once they are in.
  ReadSession({*state, link, sim.port, sim.clock, view, appFolder, dateTime}, test::SimulatedScanner::kPort);

  EXPECT_FALSE(state->flags.ProgramPending);
  const auto& memory = sim.device.memory();
  const Bytes chipImage = ChipImage(state->sheet);
  const Bytes labelImage = LabelImage(state->sheet);
  // Two rows of 9 bytes each make 18.
  ASSERT_EQ(chipImage.size(), 18u);
  EXPECT_EQ(Bytes(memory.begin(), memory.begin() + 18), chipImage);
  // The label table sits at 0x100000 in the scanner's memory, the base from which the record
  // addresses count.
  EXPECT_EQ(Bytes(memory.begin() + 0x100000, memory.begin() + 0x100000 + 8), labelImage);
  // The scanned chip is listed with its name from the sheet.
  ASSERT_FALSE(view.listLines.empty());
  // A list line holds the chip number, seven spaces, and then the label from the sheet.
  EXPECT_EQ(view.listLines[0], "826012345678901" + std::string(7, ' ') + "Kim");
}

}  // namespace
}  // namespace vela
