#include "chips/sheet_load.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "common/chip_number.h"

namespace vela {
namespace {

constexpr int kRowsPerPart = 100;
constexpr int kLabelColumn = 1;
constexpr int kChipNumberColumn = 2;
constexpr int kFirstRow = 2;  // row 1 holds the headings
constexpr const char* kDroppedRowMark = "NULL";

std::string Rows(std::size_t count) { return std::to_string(count) + (count == 1 ? " row" : " rows"); }

// Places the bytes of a new image at its start; the bytes after them keep
// what they held.
void Place(std::vector<std::uint8_t>& image, std::int32_t& last, const Bytes& bytes) {
  if (image.size() < bytes.size()) image.resize(bytes.size());
  std::copy(bytes.begin(), bytes.end(), image.begin());
  last = static_cast<std::int32_t>(bytes.size());
}

}  // namespace

std::optional<std::string> ChooseSpreadsheet(FileDialogs& fileDialogs) {
  auto path = fileDialogs.openFileName(FileFilter{"Excel Files (*.xlsx)", "*.xlsx"});
  if (!path || path->empty()) return std::nullopt;
  return path;
}

SheetLoad::SheetLoad(std::string path, SpreadsheetReader& reader, SheetLoadView& view, SheetState& sheet)
    : path_(std::move(path)), reader_(reader), view_(view), sheet_(sheet) {}

bool SheetLoad::Continue() {
  switch (stage_) {
    case Stage::Open:
      return Open();
    case Stage::Rows:
      if (ReadRows()) return true;
      if (readFailed_) return Fail();
      Finish();
      return false;
    case Stage::Done:
      break;
  }
  return false;
}

bool SheetLoad::Open() {
  captionBefore_ = view_.caption();
  statusBefore_ = view_.status();
  view_.setCaption(kLoadedCaption + path_);
  labels_.assign(kSheetRows, std::string());
  {
    // The numbers stay from load to load: a row of this file overwrites its
    // entry, the entries after the last row keep an earlier file's numbers.
    std::lock_guard lock(sheet_.mutex);
    chipNumbers_ = sheet_.SheetChipNumbers;
  }
  if (!reader_.open(path_)) return Fail();
  stage_ = Stage::Rows;
  return true;
}

// The next rows up to a multiple of 100; false when there are no more to
// read or the file failed.
bool SheetLoad::ReadRows() {
  for (int part = 0; part < kRowsPerPart; ++part) {
    if (!ReadRow()) return false;
  }
  return true;
}

// Row d; false when the reading ends before it.
bool SheetLoad::ReadRow() {
  if (d_ >= static_cast<int>(kSheetRows)) return false;
  const int row = d_ + kFirstRow;
  std::optional<std::string> label = reader_.cellText(row, kLabelColumn);
  if (!label) {
    readFailed_ = true;
    return false;
  }
  if (label->empty()) return false;
  std::optional<std::string> chipNumber = reader_.cellText(row, kChipNumberColumn);
  if (!chipNumber) {
    readFailed_ = true;
    return false;
  }
  if (*chipNumber == kDroppedRowMark) {
    // A dropped row leaves the empty number in the entry the next row takes.
    chipNumbers_[kept_] = kEmptyChipNumber;
  } else {
    if (chipNumber->empty()) *chipNumber = kEmptyChipNumber;
    if (chipNumber->size() == 10) *chipNumber += "00000";
    if (d_ % kRowsPerPart == 0) view_.showStatus("Loading Record " + std::to_string(d_));
    labels_[kept_] = std::move(*label);
    chipNumbers_[kept_] = std::move(*chipNumber);
    ++kept_;
  }
  ++d_;
  return true;
}

void SheetLoad::Finish() {
  reader_.close();
  view_.showStatus("Loaded Excel sheet");
  const SheetImages images = BuildSheetImages(labels_, chipNumbers_);
  Keep(images);
  ReportLeftOutRows(images);
  stage_ = Stage::Done;
}

void SheetLoad::Keep(const SheetImages& images) {
  std::lock_guard lock(sheet_.mutex);
  sheet_.SheetChipLabels.swap(labels_);
  sheet_.SheetChipNumbers.swap(chipNumbers_);
  Place(sheet_.ChipImage, sheet_.ChipImageLast, images.chipImage);
  Place(sheet_.LabelImage, sheet_.LabelImageLast, images.labelImage);
}

void SheetLoad::ReportLeftOutRows(const SheetImages& images) {
  std::string report;
  if (images.unfitRows > 0) {
    report += "Left out of the scanner tables of " + path_ + ": " + Rows(images.unfitRows) +
              " whose chip number does not fit a scanner record (a country code from 0 to 1023 followed by a "
              "national number below 274877906944).";
  }
  if (images.rowsLeftOut > 0) {
    if (!report.empty()) report += "\n\n";
    report += "Left out of the scanner tables of " + path_ + ": the last " + Rows(images.rowsLeftOut) +
              ", for which the tables have no room (100,000 chip numbers and 1,800,001 bytes of names at most).";
  }
  if (!report.empty()) view_.tell(report, BoxIcon::Exclamation);
}

bool SheetLoad::Fail() {
  const std::string reason = reader_.error();
  reader_.close();
  view_.setCaption(captionBefore_);
  view_.showStatus(statusBefore_);
  view_.tell("The spreadsheet " + path_ + " could not be loaded: " + reason +
                 ". The chip numbers and names loaded before are kept.",
             BoxIcon::Critical);
  stage_ = Stage::Done;
  return false;
}

}  // namespace vela
