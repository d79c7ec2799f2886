/*
 * Reads cell texts from the first worksheet of an xlsx file, parsing the worksheet only as far as
 * the rows asked for. open() finds the workbook and worksheet through the relationship parts.
 * continueOpening() reads the shared strings in bounded steps, then opens the worksheet part.
 * cellText() parses further chunks into SheetHandler's row queue, dropping rows before the one
 * asked, so rows must be asked for in non-decreasing order. Every failure stores a reason in
 * error_, which error() reports.
 */
#include "xlsx/xlsx_reader.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>

#include "chips/sheet_number_text.h"
#include "xlsx/xlsx_package.h"
#include "xlsx/xlsx_xml_part.h"

namespace vela {
namespace {

constexpr int kLastColumn = XlsxLimits::kLastColumn;
// The highest row number a worksheet can have; higher numbers fail in StartRow.
constexpr int kLastRow = 1048576;
// The parts that only lead to the worksheet (relationships, the workbook's
// list of sheets) are a few kilobytes in any sound workbook.
constexpr std::int64_t kGuidePartLimit = std::int64_t{4} * 1024 * 1024;
// The shared strings are read this many parts of 64 KiB at a time.
constexpr int kStringChunksPerStep = 16;

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

template <typename Number>
bool ReadWhole(std::string_view text, Number& number) {
  // Succeeds only when the whole text is the number: "12" passes; "12a", "" and out-of-range
  // values fail.
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
  return problem == std::errc() && end == text.data() + text.size();
}

// The column of a cell reference such as "B12" (A is 1); 0 when it is not
// a cell reference.
int ReferenceColumn(std::string_view reference) {
  int column = 0;
  std::size_t at = 0;
  for (; at < reference.size() && reference[at] >= 'A' && reference[at] <= 'Z'; ++at) {
    // E.g. "AA7": A gives 1, then 1 × 26 + 1 = 27. Checking kLastColumn inside the loop keeps a
    // long letter run from overflowing.
    column = column * 26 + (reference[at] - 'A' + 1);
    if (column > kLastColumn) return 0;
  }
  // No letters, or no digits after them, is not a reference; the digits are checked only as
  // digits, not against the row being read.
  if (at == 0 || at == reference.size()) return 0;
  for (; at < reference.size(); ++at) {
    if (reference[at] < '0' || reference[at] > '9') return 0;
  }
  return column;
}

std::string CellName(int row, int column) {
  std::string name;
  // Column 28: 27 % 26 gives 'B', column becomes 1, which gives 'A', so row 3 yields "AB3"; column
  // 0 gives only the row digits.
  for (; column > 0; column = (column - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
  return name + std::to_string(row);
}

std::string TooLong(int row, int column) {
  return "cell " + CellName(row, column) + " holds more than " + std::to_string(kCellTextLimit) + " characters";
}

}  // namespace

// The rows of the worksheet's cell data (<sheetData>) as expat reads them,
// each with its cells up to `lastColumn`.
class XlsxReader::SheetHandler : public XmlHandler {
 public:
  explicit SheetHandler(int lastColumn) : lastColumn_(lastColumn) {}

  struct Cell {
    int column = 0;
    char kind = 'n';  // 'n' number, 's' shared string, 'b' truth value, 't' text
    std::string value;
  };
  struct Row {
    int number = 0;
    std::vector<Cell> cells;
  };

  void startElement(std::string_view name, const XML_Char** attributes) override {
    // Everything before <sheetData> and after its end is ignored. Elements other than row, c and v
    // (is, r, t, rPh, f) go to the text collector, so formula text in <f> is never collected.
    if (name == "sheetData") {
      inData_ = true;
    } else if (!inData_ || ended) {
      return;
    } else if (name == "row") {
      StartRow(attributes);
    } else if (name == "c") {
      StartCell(attributes);
    } else if (name == "v") {
      collectingValue_ = true;
    } else {
      text_.start(name);
    }
  }

  void endElement(std::string_view name) override {
    if (!inData_ || ended) return;
    if (name == "sheetData") {
      ended = true;
    } else if (name == "row") {
      // Rows are queued even with no kept cells; a queued row at or past the one asked is what
      // lets cellText stop parsing.
      rows.push_back(std::move(row_));
    } else if (name == "c") {
      if (keep_) row_.cells.push_back(std::move(cell_));
      keep_ = false;
    } else if (name == "v") {
      collectingValue_ = false;
    } else {
      text_.end(name);
    }
  }

  void characters(std::string_view text) override {
    // Text counts only inside <v> or a collected <t> of a kept cell. The limit is on raw XML,
    // since escapes are unfolded later in TextOf.
    if (!keep_ || !(collectingValue_ || text_.collecting())) return;
    if (cell_.value.size() + text.size() > kCellXmlLimit) {
      failure = TooLong(row_.number, cell_.column);
      return;
    }
    cell_.value += text;
  }

  std::deque<Row> rows;  // read, not yet passed
  bool ended = false;    // all cell data read

 private:
  // A row without a number follows the one before it.
  void StartRow(const XML_Char** attributes) {
    const std::string_view numberText = AttributeValue(attributes, "r");
    // E.g. after row 4, a <row> without r is row 5. An r must be a whole number from 1 to kLastRow
    // and above the previous row.
    int number = lastRow_ + 1;
    if (!numberText.empty() && (!ReadWhole(numberText, number) || number < 1 || number > kLastRow)) {
      failure = "its first worksheet has a row numbered " + Quoted(numberText);
      return;
    }
    if (number <= lastRow_) {
      failure = "row " + std::to_string(number) + " of its first worksheet comes after row " + std::to_string(lastRow_);
      return;
    }
    lastRow_ = number;
    lastCellColumn_ = 0;
    row_ = Row{number, {}};
  }

  // A cell without a reference follows the one before it.
  void StartCell(const XML_Char** attributes) {
    const std::string_view reference = AttributeValue(attributes, "r");
    // Columns restart with each row because StartRow zeroes lastCellColumn_. A cell without r
    // after column kLastColumn gets kLastColumn + 1 and fails below.
    const int column = reference.empty() ? lastCellColumn_ + 1 : ReferenceColumn(reference);
    if (column == 0 || column > kLastColumn) {
      failure = "its first worksheet has a cell named " +
                Quoted(reference.empty() ? CellName(row_.number, column) : std::string(reference));
      return;
    }
    if (column <= lastCellColumn_) {
      failure = "cell " + CellName(row_.number, column) + " of its first worksheet comes after cell " +
                CellName(row_.number, lastCellColumn_);
      return;
    }
    lastCellColumn_ = column;
    // Cells beyond lastColumn_ still advance lastCellColumn_, so their order is checked though
    // their text is dropped at </c>.
    keep_ = column <= lastColumn_;
    const std::string_view type = AttributeValue(attributes, "t");
    char kind = 't';  // inline strings, formula strings, errors, dates
    if (type.empty() || type == "n") {
      kind = 'n';
    } else if (type == "s") {
      kind = 's';
    } else if (type == "b") {
      kind = 'b';
    }
    cell_ = Cell{column, kind, {}};
  }

  const int lastColumn_;
  bool inData_ = false;
  int lastRow_ = 0;
  int lastCellColumn_ = 0;
  Row row_;
  Cell cell_;
  bool keep_ = false;  // the cell now read is within the columns kept
  bool collectingValue_ = false;
  TextCollector text_;
};

XlsxReader::XlsxReader(XlsxLimits limits) : limits_(limits) {}

XlsxReader::~XlsxReader() { close(); }

bool XlsxReader::Fail(std::string reason) {
  error_ = std::move(reason);
  return false;
}

bool XlsxReader::open(const std::string& path) {
  // Closing first lets a reader be reopened: the previous file's parts, handlers and shared
  // strings are dropped before the new one is read.
  close();
  error_.clear();
  const QString file = QString::fromLocal8Bit(path);
  // Opening the file once with QFile yields the system's reason when it cannot be read, rather
  // than the zip message below.
  QFile probe(file);
  if (!probe.open(QIODevice::ReadOnly)) {
    return Fail("the file cannot be read (" + probe.errorString().toStdString() + ")");
  }
  probe.close();
  zip_ = std::make_unique<QuaZip>(file);
  if (!zip_->open(QuaZip::mdUnzip)) {
    zip_.reset();
    return Fail("it is not an Excel workbook (.xlsx)");
  }
  if (!FindFirstWorksheet()) {
    FailOpening();
    return false;
  }
  return true;
}

// Reads the shared strings a few parts at a time, then opens the worksheet.
XlsxReader::Opening XlsxReader::continueOpening() {
  // sheet_ is set only by OpenWorksheet, so this is the ready state. A null zip_ means no open, or
  // a failed one whose reason is kept.
  if (sheet_) return Opening::Ready;
  if (!zip_) {
    if (error_.empty()) Fail("no workbook is open");
    return Opening::Failed;
  }
  // Each pass parses one chunk of the current part, so one call reads at most 16 chunks before
  // returning More. A finished part is dropped, and the next pass starts the next part.
  for (int chunk = 0; chunk < kStringChunksPerStep; ++chunk) {
    if (!strings_) {
      switch (StartNextStringsPart()) {
        case NextPart::Failed:
          return FailOpening();
        case NextPart::NoneLeft:
          return OpenWorksheet() ? Opening::Ready : FailOpening();
        case NextPart::Started:
          break;
      }
    }
    switch (strings_->parseChunk()) {
      case XmlPart::Step::Failed:
        Fail(strings_->problem());
        return FailOpening();
      case XmlPart::Step::Done:
        strings_.reset();
        stringsHandler_.reset();
        break;
      case XmlPart::Step::More:
        break;
    }
  }
  return Opening::More;
}

// Closes the file, keeping the reason.
XlsxReader::Opening XlsxReader::FailOpening() {
  close();
  return Opening::Failed;
}

void XlsxReader::close() {
  // Parts are released before their handlers and before the zip, since each XmlPart refers to
  // both. error_ is left alone, so a failure's reason survives closing.
  strings_.reset();
  stringsHandler_.reset();
  stringsParts_.clear();
  sheet_.reset();
  sheetHandler_.reset();
  if (zip_) zip_->close();
  zip_.reset();
  sharedStrings_.clear();
}

XlsxReader::PartRead XlsxReader::ReadPart(const QString& name, XmlHandler& handler, std::int64_t limit) {
  // A missing part is returned without setting error_, leaving the caller to decide whether it
  // matters.
  XmlPart part(*zip_, limit, handler);
  switch (part.open(name)) {
    case XmlPart::Opened::Missing:
      return PartRead::Missing;
    case XmlPart::Opened::Failed:
      break;
    case XmlPart::Opened::Yes:
      if (part.parseAll()) return PartRead::Read;
      break;
  }
  Fail(part.problem());
  return PartRead::Failed;
}

// The relationships of a part; none when it has no relationships part.
std::optional<std::vector<XlsxRelationship>> XlsxReader::ReadRelationships(const QString& ofPart) {
  RelationshipsHandler handler(ofPart);
  // A missing relationships part is not a failure: the handler's list stays empty.
  if (ReadPart(RelationshipsPart(ofPart), handler, kGuidePartLimit) == PartRead::Failed) return std::nullopt;
  return std::move(handler.relationships);
}

// Finds the workbook through the package's relationships (where Excel keeps
// it when there are none), reads its list of sheets and finds the first
// sheet that is a worksheet (chart sheets are passed over) and the shared
// strings; continueOpening() reads these and opens the worksheet.
bool XlsxReader::FindFirstWorksheet() {
  const auto package = ReadRelationships(QString());
  if (!package) return false;
  QString workbook = "xl/workbook.xml";
  for (const XlsxRelationship& relationship : *package) {
    if (HasType(relationship, "/officeDocument")) {
      workbook = relationship.target;
      break;
    }
  }
  WorkbookHandler workbookSheets;
  switch (ReadPart(workbook, workbookSheets, kGuidePartLimit)) {
    case PartRead::Failed:
      return false;
    case PartRead::Missing:
      return Fail("it is not an Excel workbook (.xlsx): it holds no workbook");
    case PartRead::Read:
      break;
  }
  const auto relationships = ReadRelationships(workbook);
  if (!relationships) return false;
  const auto partOf = [&](const std::string& id) -> const XlsxRelationship* {
    const auto found = std::find_if(relationships->begin(), relationships->end(),
                                    [&](const XlsxRelationship& relationship) { return relationship.id == id; });
    return found == relationships->end() ? nullptr : &*found;
  };
  const auto& sheets = workbookSheets.sheets;
  // A sheet whose id has no relationship counts as the first worksheet, so its loss is reported
  // below as a missing worksheet rather than skipped.
  const auto first = std::find_if(sheets.begin(), sheets.end(), [&](const WorkbookSheet& sheet) {
    const XlsxRelationship* part = partOf(sheet.relationshipId);
    return part == nullptr || HasType(*part, "/worksheet");
  });
  if (first == sheets.end()) return Fail("its workbook has no worksheet");
  // Kept for OpenWorksheet, which reports it if the zip lacks the named part.
  worksheetMissing_ = "its first worksheet, " + Quoted(first->name) + ", is missing from the file";
  const XlsxRelationship* worksheet = partOf(first->relationshipId);
  if (worksheet == nullptr) return Fail(worksheetMissing_);
  worksheetPart_ = worksheet->target;
  for (const XlsxRelationship& relationship : *relationships) {
    // Every shared strings relationship is queued in order; all of them fill the one
    // sharedStrings_ table, so their indices run on.
    if (HasType(relationship, "/sharedStrings")) stringsParts_.push_back(relationship.target);
  }
  return true;
}

// Shared strings the workbook names but the file lacks leave the table
// empty: a cell that refers to one fails.
XlsxReader::NextPart XlsxReader::StartNextStringsPart() {
  while (!stringsParts_.empty()) {
    const QString name = stringsParts_.front();
    stringsParts_.pop_front();
    // Each part gets a fresh handler, but its limits are compared with the whole table's size and
    // bytes, so they cover all parts together.
    stringsHandler_ = std::make_unique<SharedStringsHandler>(sharedStrings_, limits_.sharedStrings);
    strings_ = std::make_unique<XmlPart>(*zip_, limits_.part, *stringsHandler_);
    switch (strings_->open(name)) {
      case XmlPart::Opened::Yes:
        return NextPart::Started;
      case XmlPart::Opened::Failed:
        Fail(strings_->problem());
        return NextPart::Failed;
      case XmlPart::Opened::Missing:
        break;
    }
  }
  strings_.reset();
  stringsHandler_.reset();
  return NextPart::NoneLeft;
}

bool XlsxReader::OpenWorksheet() {
  sheetHandler_ = std::make_unique<SheetHandler>(limits_.lastColumn);
  sheet_ = std::make_unique<XmlPart>(*zip_, limits_.part, *sheetHandler_);
  switch (sheet_->open(worksheetPart_)) {
    case XmlPart::Opened::Missing:
      return Fail(worksheetMissing_);
    case XmlPart::Opened::Failed:
      return Fail(sheet_->problem());
    case XmlPart::Opened::Yes:
      break;
  }
  // Resetting these lets the first cellText call ask for any row.
  sheetRead_ = false;
  lastRowAsked_ = 0;
  return true;
}

std::optional<std::string> XlsxReader::cellText(int row, int column) {
  // Drives any unfinished opening to its end first, so a caller need not call continueOpening
  // itself.
  Opening opening = continueOpening();
  while (opening == Opening::More) opening = continueOpening();
  if (opening == Opening::Failed) return std::nullopt;
  // Rows already passed have been dropped from the queue, so an earlier row cannot be answered;
  // asking for the same row again is allowed.
  if (row < lastRowAsked_) {
    Fail("row " + std::to_string(row) + " was asked for after row " + std::to_string(lastRowAsked_));
    return std::nullopt;
  }
  // Cells past limits_.lastColumn were never stored, so they cannot be answered.
  if (column > limits_.lastColumn) {
    Fail("column " + std::to_string(column) + " was asked for, beyond the last one read");
    return std::nullopt;
  }
  lastRowAsked_ = row;
  auto& rows = sheetHandler_->rows;
  // Parses chunks until the queue holds a row at or after the one asked, or the cell data or the
  // part has ended.
  while (true) {
    while (!rows.empty() && rows.front().number < row) rows.pop_front();
    if (!rows.empty() || sheetHandler_->ended || sheetRead_) break;
    switch (sheet_->parseChunk()) {
      case XmlPart::Step::Failed:
        Fail(sheet_->problem());
        return std::nullopt;
      case XmlPart::Step::Done:
        sheetRead_ = true;
        break;
      case XmlPart::Step::More:
        break;
    }
  }
  // An absent row or cell is an empty text, not a failure. E.g. asking row 5 with rows 2 and 7
  // queued drops 2 and answers "", since 7 is not 5; row 7 stays for a later ask.
  if (rows.empty() || rows.front().number != row) return std::string();
  const auto& cells = rows.front().cells;
  const auto cell = std::find_if(cells.begin(), cells.end(), [column](const auto& c) { return c.column == column; });
  if (cell == cells.end()) return std::string();
  return TextOf(row, column, cell->kind, cell->value);
}

std::optional<std::string> XlsxReader::TextOf(int row, int column, char kind, const std::string& value) {
  // Shared indices, numbers and truth values are read trimmed; text cells go to SheetText
  // untouched, spaces kept. An empty value of any kind gives an empty text.
  const std::string_view trimmed = Trimmed(value);
  std::string text;
  if (kind == 's' && !trimmed.empty()) {
    std::size_t index = 0;
    // The index must be a whole non-negative number below the table's size, so "-1" and "2.0"
    // fail.
    if (!ReadWhole(trimmed, index) || index >= sharedStrings_.size()) {
      Fail("cell " + CellName(row, column) + " refers to shared string " + Quoted(trimmed) +
           ", which the file does not hold");
      return std::nullopt;
    }
    text = std::string(sharedStrings_[index]);
  } else if (kind == 'n' && !trimmed.empty()) {
    double number = 0;
    // from_chars accepts "inf" and "nan", so isfinite is what turns these away.
    if (!ReadWhole(trimmed, number) || !std::isfinite(number)) {
      Fail("cell " + CellName(row, column) + " holds the number " + Quoted(trimmed) + ", which cannot be read");
      return std::nullopt;
    }
    text = SheetNumberText(number);
  } else if (kind == 'b' && !trimmed.empty()) {
    if (trimmed != "1" && trimmed != "0") {
      Fail("cell " + CellName(row, column) + " holds the truth value " + Quoted(trimmed) + ", which cannot be read");
      return std::nullopt;
    }
    text = trimmed == "1" ? "TRUE" : "FALSE";
  } else if (kind == 't') {
    text = SheetText(value);
  }
  // The length check covers every kind, including text whose escapes were unfolded.
  if (text.size() > kCellTextLimit) {
    Fail(TooLong(row, column));
    return std::nullopt;
  }
  return text;
}

}  // namespace vela
