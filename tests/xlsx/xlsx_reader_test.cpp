/*
 * Tests XlsxReader, which reads cells of the first worksheet of an xlsx workbook as text.
 * Workbooks come either from libxlsxwriter through WriteXlsx, or from hand-laid zip parts through
 * WriteZip for layouts and damage a writer would not produce. ExpectCells opens a file, reads the
 * listed cells in order and closes it. The last test runs a SheetLoad of a good workbook and then
 * one of a bad file through the same reader, view and sheet state, and checks both the refusal
 * message and that the data loaded before is left as it was.
 */
#include "xlsx/xlsx_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chips/fake_sheet_load.h"
#include "chips/sheet_load.h"
#include "support/temp_folder.h"
#include "xlsx/xlsx_fixture.h"
#include "xlsx/xlsx_parts.h"

namespace vela {
namespace {

using test::FixtureRow;
using test::NoCell;
using test::RichText;

// Rows and columns count from 1, so 1, 1 is cell A1.
struct CellText {
  int row;
  int column;
  std::string text;
};

// Reads the listed cells in order; stops at the first failure.
void ExpectCells(XlsxReader& reader, const std::string& path, const std::vector<CellText>& expected) {
  // An ASSERT failure returns only from this helper; the calling test goes on to its next case.
  ASSERT_TRUE(reader.open(path)) << reader.error();
  for (const CellText& cell : expected) {
    const auto text = reader.cellText(cell.row, cell.column);
    ASSERT_TRUE(text) << reader.error();
    EXPECT_EQ(*text, cell.text) << "row " << cell.row << " column " << cell.column;
  }
  reader.close();
}

// Numbers come out in full digits (1e20 gives 21 digits) and truth values as TRUE and FALSE. UTF-8
// text comes back in a single-byte code page: each two-byte sequence in row 3 becomes one byte,
// and U+0141, absent from that page, becomes "?". Cells past the data, the empty row and the last
// row of a sheet, 1048576, read as empty.
TEST(XlsxReader, ReadsCellsAsASpreadsheetProgramShowsThem) {
  const std::vector<FixtureRow> rows = {
      {std::string("Name"), std::string("Chip number"), std::string("Note")},
      {std::string("Bob"), 724098100852272.0, true},
      {std::string("Bella \xC3\xA9t\xC3\xA9"), std::string("964000000000001"), false},
      {NoCell{}, 0.1, -42.0},
      {RichText{{{"Lucky ", false}, {"Star", true}}}, 1e20, std::string("")},
      // U+0141 is not in the code page; the euro sign is (0x80).
      {std::string("\xC5\x81ucja"),
       std::string("\xE2\x82\xAC"
                   "5"),
       1234567890.0},
      {},
      {std::string("After a gap"), NoCell{}, std::string("tab\there")},
  };
  const std::vector<CellText> expected = {
      {1, 1, "Name"},
      {1, 2, "Chip number"},
      {2, 1, "Bob"},
      {2, 2, "724098100852272"},
      {2, 3, "TRUE"},
      {3, 1, "Bella \xE9t\xE9"},
      {3, 2, "964000000000001"},
      {3, 3, "FALSE"},
      {4, 1, ""},
      {4, 2, "0.1"},
      {4, 3, "-42"},
      {5, 1, "Lucky Star"},
      {5, 2, "100000000000000000000"},
      {5, 3, ""},
      {5, 9, ""},
      {6, 1, "?ucja"},
      {6, 2,
       "\x80"
       "5"},
      {6, 3, "1234567890"},
      {7, 1, ""},
      {8, 1, "After a gap"},
      {8, 2, ""},
      {8, 3, "tab\there"},
      {9, 1, ""},
      {1048576, 1, ""},
  };
  test::TempFolder folder;
  // The same rows are written once with shared strings and once with inline strings, and both must
  // read alike.
  for (const bool inlineStrings : {false, true}) {
    SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
    const std::string path = (folder.path() / (inlineStrings ? "inline.xlsx" : "shared.xlsx")).string();
    ASSERT_TRUE(test::WriteXlsx(path, rows, inlineStrings));
    XlsxReader reader;
    ExpectCells(reader, path, expected);
  }
}

// Worked case for cells without references: the first row becomes row 1 with A1 and B1, the cell
// after B4 becomes C4, and the unnumbered row after row 4 becomes row 5. Phonetic runs are left
// out, _x000D_ becomes CR, and _x005F_ escapes the underscore, so "_x005F_x0041_" comes out as
// "_x0041_".
TEST(XlsxReader, ReadsWorkbooksAsOtherWritersLayThemOut) {
  struct Case {
    std::string name;
    test::ZipParts parts;
    std::vector<CellText> expected;
  };
  const std::string prefixedSheet = test::Xml(
      std::string("<x:worksheet xmlns:x=\"") + test::kMainNamespace +
      "\"><x:sheetData><x:row r=\"2\"><x:c r=\"A2\" t=\"s\"><x:v>0</x:v></x:c><x:c r=\"B2\"><x:v>5</x:v></x:c>"
      "</x:row></x:sheetData></x:worksheet>");
  // A target starting with "/" is resolved from the root of the zip, not from xl/.
  test::ZipParts prefixed = test::WorkbookFrame({{"Sheet1", "worksheet", "/xl/worksheets/sheet1.xml"}});
  prefixed.push_back({"xl/worksheets/sheet1.xml", prefixedSheet});
  prefixed.push_back({"xl/sharedStrings.xml", test::SharedStrings({"Prefixed"})});

  const Case cases[] = {
      {"numbers in exponent form",
       test::OneSheetWorkbook("<row r=\"2\"><c r=\"A2\"><v>7.24098100852272E+14</v></c>"
                              "<c r=\"B2\"><v>9.64000000000001E+14</v></c><c r=\"C2\"><v> 12 </v></c></row>"),
       {{2, 1, "724098100852272"}, {2, 2, "964000000000001"}, {2, 3, "12"}}},
      {"rows and cells without references follow the ones before",
       test::OneSheetWorkbook("<row><c><v>1</v></c><c><v>2</v></c></row>"
                              "<row r=\"4\"><c r=\"B4\"><v>3</v></c><c><v>4</v></c></row><row><c><v>5</v></c></row>"),
       {{1, 1, "1"}, {1, 2, "2"}, {4, 2, "3"}, {4, 3, "4"}, {5, 1, "5"}}},
      {"formula results, errors and truth values",
       test::OneSheetWorkbook("<row r=\"2\"><c r=\"A2\" t=\"str\"><f>B9</f><v>Bob</v></c>"
                              "<c r=\"B2\" t=\"e\"><v>#N/A</v></c><c r=\"C2\" t=\"b\"><v>1</v></c>"
                              "<c r=\"D2\"><f>1+1</f></c><c r=\"E2\" t=\"s\"/></row>"),
       {{2, 1, "Bob"}, {2, 2, "#N/A"}, {2, 3, "TRUE"}, {2, 4, ""}, {2, 5, ""}}},
      {"runs without their phonetic guides, escaped characters",
       test::OneSheetWorkbook(
           "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"inlineStr\"><is><r><t>Star</t></r>"
           "<rPh sb=\"0\" eb=\"1\"><t>suta</t></rPh><phoneticPr fontId=\"1\"/></is></c>"
           "<c r=\"C2\" t=\"s\"><v>1</v></c></row>",
           {"<r><rPr><b/></rPr><t xml:space=\"preserve\">Lucky </t></r><r><t>Star</t></r><rPh><t>x</t></rPh>",
            "Line_x000D__x005F_x0041_"}),
       {{2, 1, "Lucky Star"}, {2, 2, "Star"}, {2, 3, "Line\r_x0041_"}}},
      {"namespace prefixes and a target from the root", prefixed, {{2, 1, "Prefixed"}, {2, 2, "5"}}},
  };
  test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder.path() / "book.xlsx").string();
    ASSERT_TRUE(test::WriteZip(path, c.parts));
    XlsxReader reader;
    ExpectCells(reader, path, c.expected);
  }
}

// The chart sheet is skipped, and "Second" is found through its relationship rId2, which points to
// sheets/sheet2.xml; paths are resolved from the workbook's own folder, book/.
TEST(XlsxReader, TakesTheFirstWorksheetTheWorkbookLists) {
  // Listed: a chart sheet, then "Second" (stored as sheet2.xml), then
  // "First"; the workbook itself is not where Excel keeps it.
  test::ZipParts parts = {
      {"_rels/.rels", test::Relationships({{"officeDocument", "book/main.xml"}})},
      {"book/main.xml", test::Xml(std::string("<workbook xmlns=\"") + test::kMainNamespace + "\" xmlns:rel=\"" +
                                  test::kRelationshipsNamespace +
                                  "\"><sheets><sheet name=\"Chart\" sheetId=\"3\" rel:id=\"rId3\"/>"
                                  "<sheet name=\"Second\" sheetId=\"2\" rel:id=\"rId2\"/>"
                                  "<sheet name=\"First\" sheetId=\"1\" rel:id=\"rId1\"/></sheets></workbook>")},
      {"book/_rels/main.xml.rels", test::Relationships({{"worksheet", "sheets/sheet1.xml"},
                                                        {"worksheet", "sheets/sheet2.xml"},
                                                        {"chartsheet", "charts/sheet1.xml"}})},
      {"book/sheets/sheet1.xml",
       test::Worksheet("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>First</t></is></c></row>")},
      {"book/sheets/sheet2.xml",
       test::Worksheet("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Second</t></is></c></row>")},
      {"book/charts/sheet1.xml", test::Xml("<chartsheet/>")},
  };
  test::TempFolder folder;
  const std::string path = (folder.path() / "order.xlsx").string();
  ASSERT_TRUE(test::WriteZip(path, parts));
  XlsxReader reader;
  ExpectCells(reader, path, {{2, 1, "Second"}});
}

// The load reads columns A and B: what lies to their right is never kept,
// however large.
TEST(XlsxReader, PassesOverTheCellsRightOfTheLastColumnRead) {
  test::TempFolder folder;
  const std::string path = (folder.path() / "wide.xlsx").string();
  ASSERT_TRUE(test::WriteZip(
      path,
      test::OneSheetWorkbook("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Bob</t></is></c><c r=\"B2\"><v>7</v>"
                             "</c><c r=\"C2\" t=\"inlineStr\"><is><t>" +
                             std::string(300000, 'n') + "</t></is></c></row>")));
  // Limited to two columns, the reader skips the 300000 characters of C2, and asking for column 3
  // fails with the message checked below.
  XlsxReader twoColumns(XlsxLimits{.lastColumn = 2});
  ASSERT_TRUE(twoColumns.open(path)) << twoColumns.error();
  EXPECT_EQ(twoColumns.cellText(2, 1), "Bob") << twoColumns.error();
  EXPECT_EQ(twoColumns.cellText(2, 2), "7");
  EXPECT_EQ(twoColumns.cellText(2, 3), std::nullopt);
  EXPECT_EQ(twoColumns.error(), "column 3 was asked for, beyond the last one read");

  XlsxReader allColumns;
  ASSERT_TRUE(allColumns.open(path));
  // Without the limit, the row is refused as a whole because of C2, so even A2 cannot be read.
  EXPECT_EQ(allColumns.cellText(2, 1), std::nullopt);
  EXPECT_EQ(allColumns.error(), "cell C2 holds more than 32767 characters");
}

TEST(XlsxReader, BadFilesAreRefusedAndTheLoadedDataStays) {
  struct Case {
    std::string name;
    test::ZipParts parts;  // none: the file holds `content`
    std::string reason;    // whole, or the start of it when it ends in "("
    std::string content = {};
  };
  const std::string good = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>";
  const std::string horse =
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Bob</t></is></c><c r=\"B2\"><v>1</v></c></row>";
  test::ZipParts firstSheetMissing = test::OneSheetWorkbook(good);
  // OneSheetWorkbook lays out its parts as package relationships, workbook, workbook
  // relationships, worksheet and shared strings; index 3 is the worksheet, 1 the workbook and 4
  // the shared strings.
  firstSheetMissing.erase(firstSheetMissing.begin() + 3);
  test::ZipParts bomb = test::OneSheetWorkbook(horse);
  // kPartLimit blanks plus the head and tail make the unpacked part longer than the limit, while
  // the blanks are written a megabyte at a time and compress to little.
  bomb[3] = {"xl/worksheets/sheet1.xml",
             test::Xml(std::string("<worksheet xmlns=\"") + test::kMainNamespace + "\"><sheetData>" + horse),
             XlsxReader::kPartLimit, "</sheetData></worksheet>"};
  test::ZipParts damagedWorkbook = test::OneSheetWorkbook(horse);
  damagedWorkbook[1].head = test::Xml("<workbook><sheets><sheet name=\"Sheet1\"></workbook>");
  test::ZipParts damagedStrings = test::OneSheetWorkbook(horse);
  damagedStrings[4].head = test::Xml("<sst><si><t>Bob</si></sst>");
  // Shared strings and labels past what any load can use. (How soon a
  // cell of a gigabyte is refused, and in how much memory, is measured by
  // vela-hostile-inputs.)
  const std::string stringsStart = test::Xml(std::string("<sst xmlns=\"") + test::kMainNamespace + "\">");
  test::ZipParts hugeString = test::OneSheetWorkbook(horse);
  // 1 << 20 characters go inside shared string 1 (the second item, after "Bob"), far past 32767.
  hugeString[4] = {"xl/sharedStrings.xml", stringsStart + "<si><t>Bob</t></si><si><t>", 1 << 20, "</t></si></sst>"};
  test::ZipParts manyStrings = test::OneSheetWorkbook(horse);
  // The fill "<si><t>a</t></si>" is 17 bytes, so 1048577 × 17 bytes make 1048577 whole items, one
  // more than the limit.
  manyStrings[4] = {"xl/sharedStrings.xml", stringsStart, std::int64_t{1048577} * 17, "</sst>", "<si><t>a</t></si>"};
  const std::string longText = "<si><t>" + std::string(32000, 'x') + "</t></si>";
  test::ZipParts muchText = test::OneSheetWorkbook(horse);
  // Each item holds 32000 characters, under the cell limit, but 1100 of them come to 35,200,000
  // characters, more than 32 MiB (33,554,432).
  muchText[4] = {"xl/sharedStrings.xml", stringsStart, static_cast<std::int64_t>(1100 * longText.size()), "</sst>",
                 longText};
  // Rows 2 to 601 each label a chip with the 32000-character shared string 0: 600 × 32000 is
  // 19,200,000 characters, more than 16 MiB (16,777,216).
  std::string rowsOfLongLabels = good;
  for (int row = 2; row <= 601; ++row) {
    const std::string r = std::to_string(row);
    rowsOfLongLabels +=
        "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>0</v></c><c r=\"B" + r + "\"><v>1</v></c></row>";
  }

  // A case with no parts and empty content writes no file at all, which is how "no file" is
  // reached.
  const Case cases[] = {
      {"not a zip", {}, "it is not an Excel workbook (.xlsx)", "Name,Chip number\r\nBob,724098100852272\r\n"},
      {"no file", {}, "the file cannot be read (No such file or directory)", ""},
      {"a zip without a workbook", {{"notes.txt", "Bob"}}, "it is not an Excel workbook (.xlsx): it holds no workbook"},
      {"a workbook without sheets", test::WorkbookFrame({}), "its workbook has no worksheet"},
      {"its first sheet missing", firstSheetMissing, "its first worksheet, \"Sheet1\", is missing from the file"},
      {"damaged worksheet XML", test::OneSheetWorkbook(good + horse + "<row r=\"3\"><c r=\"A3\"><v>1</c></row>"),
       "its part xl/worksheets/sheet1.xml is damaged (line 2: mismatched tag)"},
      {"a worksheet cut short",
       {test::OneSheetWorkbook(good)[0],
        test::OneSheetWorkbook(good)[1],
        test::OneSheetWorkbook(good)[2],
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + horse}},
       "its part xl/worksheets/sheet1.xml is damaged (line 1: no element found)"},
      {"damaged workbook XML", damagedWorkbook, "its part xl/workbook.xml is damaged (line 2: mismatched tag)"},
      {"damaged shared strings", damagedStrings, "its part xl/sharedStrings.xml is damaged (line 2: mismatched tag)"},
      {"a shared string that is not there",
       test::OneSheetWorkbook(horse + "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>1</v></c></row>", {"Bob"}),
       "cell A3 refers to shared string \"1\", which the file does not hold"},
      {"a cell of 100,000 characters",
       test::OneSheetWorkbook(horse + "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>" + std::string(100000, 'x') +
                              "</t></is></c></row>"),
       "cell A3 holds more than 32767 characters"},
      {"a shared string of a megabyte", hugeString, "its shared string 1 holds more than 32767 characters"},
      {"more shared strings than a load can use", manyStrings,
       "its shared strings hold more than 1048576 texts, more than a load can use"},
      {"more shared text than a load can use", muchText,
       "its shared strings come to more than 32 MiB of text, more than a load can use"},
      {"more labels than a load can use", test::OneSheetWorkbook(rowsOfLongLabels, {std::string(32000, 'x')}),
       "its labels and chip numbers come to more than 16 MiB of text, more than a load can use"},
      {"cells out of order",
       test::OneSheetWorkbook("<row r=\"2\"><c r=\"B2\"><v>1</v></c><c r=\"A2\" t=\"inlineStr\"><is><t>Bob</t></is></c>"
                              "</row>"),
       "cell A2 of its first worksheet comes after cell B2"},
      {"a zip bomb", bomb,
       "its part xl/worksheets/sheet1.xml unpacks to more than 256 MiB, more than any sound "
       "workbook needs"},
      {"rows out of order", test::OneSheetWorkbook("<row r=\"3\"/>" + horse),
       "row 2 of its first worksheet comes after row 3"},
      {"a cell that is not named like one", test::OneSheetWorkbook("<row r=\"2\"><c r=\"A-2\"><v>1</v></c></row>"),
       "its first worksheet has a cell named \"A-2\""},
      {"a number that is none",
       test::OneSheetWorkbook("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Bob</t></is></c>"
                              "<c r=\"B2\"><v>12abc</v></c></row>"),
       "cell B2 holds the number \"12abc\", which cannot be read"},
  };

  test::TempFolder folder;
  const std::string goodPath = (folder.path() / "good.xlsx").string();
  // The good workbook holds a header row and one chip row, Bob with a number.
  ASSERT_TRUE(test::WriteXlsx(goodPath, {{std::string("Name")}, {std::string("Bob"), 724098100852272.0}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sheet = std::make_unique<SheetState>();
    test::FakeSheetLoadView view;
    XlsxReader reader;
    // Continue is called until it returns false, which steps the load through to its end.
    SheetLoad goodLoad(goodPath, reader, view, *sheet);
    while (goodLoad.Continue()) {
    }
    // Snapshots of what the good load left, up to its Last values, for comparison after the bad
    // load.
    ASSERT_EQ(sheet->ChipImageLast, 9);
    const std::vector<std::string> labels = sheet->SheetChipLabels;
    const std::vector<std::string> numbers = sheet->SheetChipNumbers;
    const std::vector<std::uint8_t> chipImage(sheet->ChipImage.begin(), sheet->ChipImage.begin() + 9);
    const std::vector<std::uint8_t> labelImage(sheet->LabelImage.begin(), sheet->LabelImage.begin() + 4);
    const std::string caption = view.currentCaption;

    const std::string path = (folder.path() / "bad.xlsx").string();
    // Removed so no earlier case's file remains, and so "no file" really finds none.
    std::filesystem::remove(path);
    if (!c.parts.empty()) {
      ASSERT_TRUE(test::WriteZip(path, c.parts));
    } else if (!c.content.empty()) {
      std::ofstream(path, std::ios::binary) << c.content;
    }
    // The bad load runs through the same reader, view and sheet as the good one.
    SheetLoad badLoad(path, reader, view, *sheet);
    while (badLoad.Continue()) {
    }

    // The view is new for each case, so this one box is the only box either load showed: the good
    // load showed none.
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].icon, BoxIcon::Critical);
    EXPECT_EQ(view.boxes[0].text, "The spreadsheet " + path + " could not be loaded: " + c.reason +
                                      ". The chip numbers and names loaded before are kept.");
    EXPECT_EQ(sheet->SheetChipLabels, labels);
    EXPECT_EQ(sheet->SheetChipNumbers, numbers);
    EXPECT_EQ(sheet->ChipImageLast, 9);
    EXPECT_EQ(sheet->LabelImageLast, 4);
    EXPECT_TRUE(std::equal(chipImage.begin(), chipImage.end(), sheet->ChipImage.begin()));
    EXPECT_TRUE(std::equal(labelImage.begin(), labelImage.end(), sheet->LabelImage.begin()));
    EXPECT_EQ(view.currentCaption, caption);
  }
}

}  // namespace
}  // namespace vela
