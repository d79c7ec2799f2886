#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/spreadsheet_reader.h"

class QuaZip;
class QString;

namespace vela {

class XmlHandler;
class XmlPart;
struct XlsxRelationship;

// The first worksheet of an Excel workbook (.xlsx): a zip of XML parts. The
// first worksheet is the first sheet the workbook lists that is a worksheet,
// found through the workbook's relationships. The shared strings are read
// when the file is opened; the worksheet is unpacked and parsed as its rows
// are asked for, so a load holds only a chunk of it at a time.
//
// Every part is checked on the way: a part that unpacks to more than
// `partLimit` bytes (a zip bomb), damaged XML, a shared string that is not
// there, a cell of more than 32,767 characters or a number that cannot be
// read each end the reading with a reason.
class XlsxReader : public SpreadsheetReader {
 public:
  static constexpr std::int64_t kPartLimit = std::int64_t{256} * 1024 * 1024;

  explicit XlsxReader(std::int64_t partLimit = kPartLimit);
  ~XlsxReader() override;

  bool open(const std::string& path) override;
  std::optional<std::string> cellText(int row, int column) override;
  void close() override;
  std::string error() const override { return error_; }

 private:
  class SheetHandler;

  bool Fail(std::string reason);
  enum class PartRead { Read, Missing, Failed };
  PartRead ReadPart(const QString& name, XmlHandler& handler);
  std::optional<std::vector<XlsxRelationship>> ReadRelationships(const QString& ofPart);
  bool OpenFirstWorksheet();
  std::optional<std::string> TextOf(int row, int column, char kind, const std::string& value);

  const std::int64_t partLimit_;
  std::unique_ptr<QuaZip> zip_;
  std::vector<std::string> sharedStrings_;
  std::unique_ptr<SheetHandler> sheetHandler_;
  std::unique_ptr<XmlPart> sheet_;
  bool sheetRead_ = false;
  int lastRowAsked_ = 0;
  std::string error_;
};

}  // namespace vela
