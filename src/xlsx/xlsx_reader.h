#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/spreadsheet_reader.h"
#include "xlsx/xlsx_package.h"

class QuaZip;

namespace vela {

class XmlPart;

// The first worksheet of an Excel workbook (.xlsx): a zip of XML parts. The
// first worksheet is the first sheet the workbook lists that is a worksheet,
// found through the workbook's relationships. The shared strings are read
// when the file is opened; the worksheet is unpacked and parsed as its rows
// are asked for, so a load holds only a chunk of it at a time.
//
// Every part is checked on the way: a part that unpacks to more than the
// part limit (a zip bomb), damaged XML, a shared string that is not there, a
// cell of more than 32,767 characters or a number that cannot be read each
// end the reading with a reason. Nothing grows past what a load can use: a
// cell stops as soon as it passes what a cell can hold, the shared strings as
// soon as they pass their limits, and the cells to the right of the last
// column asked for are passed over.
struct XlsxLimits {
  static constexpr int kLastColumn = 16384;  // XFD

  std::int64_t part = std::int64_t{256} * 1024 * 1024;
  int lastColumn = kLastColumn;
  // More texts than a worksheet has rows, more text than the scanner's
  // tables hold many times over.
  SharedStringLimits sharedStrings = {1048576, std::size_t{32} * 1024 * 1024};
};

class XlsxReader : public SpreadsheetReader {
 public:
  static constexpr std::int64_t kPartLimit = XlsxLimits{}.part;

  explicit XlsxReader(XlsxLimits limits = {});
  ~XlsxReader() override;

  bool open(const std::string& path) override;
  Opening continueOpening() override;
  std::optional<std::string> cellText(int row, int column) override;
  void close() override;
  std::string error() const override { return error_; }

 private:
  class SheetHandler;

  bool Fail(std::string reason);
  Opening FailOpening();
  enum class PartRead { Read, Missing, Failed };
  PartRead ReadPart(const QString& name, XmlHandler& handler, std::int64_t limit);
  std::optional<std::vector<XlsxRelationship>> ReadRelationships(const QString& ofPart);
  bool FindFirstWorksheet();
  enum class NextPart { Started, NoneLeft, Failed };
  NextPart StartNextStringsPart();
  bool OpenWorksheet();
  std::optional<std::string> TextOf(int row, int column, char kind, const std::string& value);

  const XlsxLimits limits_;
  std::unique_ptr<QuaZip> zip_;
  SharedStrings sharedStrings_;
  // While opening: the shared strings parts still to read, the one being
  // read, and the worksheet to open after them.
  std::deque<QString> stringsParts_;
  std::unique_ptr<SharedStringsHandler> stringsHandler_;
  std::unique_ptr<XmlPart> strings_;
  QString worksheetPart_;
  std::string worksheetMissing_;
  std::unique_ptr<SheetHandler> sheetHandler_;
  std::unique_ptr<XmlPart> sheet_;
  bool sheetRead_ = false;
  int lastRowAsked_ = 0;
  std::string error_;
};

}  // namespace vela
