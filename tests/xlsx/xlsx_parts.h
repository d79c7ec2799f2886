#pragma once

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vela::test {

// A part of a zip written as given; `blanksInside` bytes of `fill` repeated
// (spaces unless given) go between `head` and `tail` without ever being held
// in memory (a zip bomb, a huge cell, millions of shared strings).
struct ZipPart {
  ZipPart(std::string name, std::string head, std::int64_t blanksInside = 0, std::string tail = {},
          std::string fill = " ")
      : name(std::move(name)),
        head(std::move(head)),
        blanksInside(blanksInside),
        tail(std::move(tail)),
        fill(std::move(fill)) {}

  std::string name;
  std::string head;
  std::int64_t blanksInside;
  std::string tail;
  std::string fill;
};
using ZipParts = std::vector<ZipPart>;

// Writes the parts as a zip with QuaZip, for workbooks laid out as no
// spreadsheet writer would, or broken on purpose.
inline bool WriteZip(const std::string& path, const ZipParts& parts) {
  QuaZip zip(QString::fromStdString(path));
  if (!zip.open(QuaZip::mdCreate)) return false;
  for (const ZipPart& part : parts) {
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromStdString(part.name)), nullptr, 0, Z_DEFLATED,
                   Z_BEST_SPEED)) {
      return false;
    }
    file.write(part.head.data(), static_cast<qint64>(part.head.size()));
    QByteArray blanks;
    while (blanks.size() < (1 << 20)) blanks.append(part.fill.data(), static_cast<qsizetype>(part.fill.size()));
    blanks.truncate(blanks.size() / static_cast<qsizetype>(part.fill.size()) *
                    static_cast<qsizetype>(part.fill.size()));
    for (std::int64_t left = part.blanksInside; left > 0; left -= blanks.size()) {
      file.write(blanks.constData(), std::min<std::int64_t>(left, blanks.size()));
    }
    file.write(part.tail.data(), static_cast<qint64>(part.tail.size()));
    file.close();
    if (file.getZipError() != UNZ_OK) return false;
  }
  zip.close();
  return zip.getZipError() == UNZ_OK;
}

inline const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const char* kRelationshipsNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const char* kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

inline std::string Xml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + body;
}

// A worksheet holding `rows` (the <row> elements) as its cell data.
inline std::string Worksheet(const std::string& rows) {
  return Xml(std::string("<worksheet xmlns=\"") + kMainNamespace + "\"><dimension ref=\"A1\"/><sheetData>" + rows +
             "</sheetData><pageMargins left=\"0.7\"/></worksheet>");
}

// Shared strings, each a plain text or an <si> body when it starts with "<".
inline std::string SharedStrings(const std::vector<std::string>& items) {
  std::string body = std::string("<sst xmlns=\"") + kMainNamespace + "\">";
  for (const std::string& item : items)
    body += "<si>" + (item.starts_with("<") ? item : "<t>" + item + "</t>") + "</si>";
  return Xml(body + "</sst>");
}

struct WorkbookSheetEntry {
  std::string name;
  std::string type;    // "worksheet" or "chartsheet"
  std::string target;  // relative to xl/, or from the root with "/"
};

inline std::string Relationships(const std::vector<std::pair<std::string, std::string>>& typeAndTarget) {
  std::string body = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < typeAndTarget.size(); ++i) {
    body += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + kRelationshipTypes +
            typeAndTarget[i].first + "\" Target=\"" + typeAndTarget[i].second + "\"/>";
  }
  return Xml(body + "</Relationships>");
}

// The package relationships, the workbook at xl/workbook.xml listing the
// sheets in order, and its relationships (the shared strings last).
inline ZipParts WorkbookFrame(const std::vector<WorkbookSheetEntry>& sheets, bool withSharedStrings = true) {
  std::string workbook =
      std::string("<workbook xmlns=\"") + kMainNamespace + "\" xmlns:r=\"" + kRelationshipsNamespace + "\"><sheets>";
  std::vector<std::pair<std::string, std::string>> relationships;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    workbook += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId" +
                std::to_string(i + 1) + "\"/>";
    relationships.emplace_back(sheets[i].type, sheets[i].target);
  }
  if (withSharedStrings) relationships.emplace_back("sharedStrings", "sharedStrings.xml");
  return {{"_rels/.rels", Relationships({{"officeDocument", "xl/workbook.xml"}})},
          {"xl/workbook.xml", Xml(workbook + "</sheets></workbook>")},
          {"xl/_rels/workbook.xml.rels", Relationships(relationships)}};
}

// A one-sheet workbook: "Sheet1" with `rows`, and the shared strings.
inline ZipParts OneSheetWorkbook(const std::string& rows, const std::vector<std::string>& sharedStrings = {}) {
  ZipParts parts = WorkbookFrame({{"Sheet1", "worksheet", "worksheets/sheet1.xml"}});
  parts.push_back({"xl/worksheets/sheet1.xml", Worksheet(rows)});
  parts.push_back({"xl/sharedStrings.xml", SharedStrings(sharedStrings)});
  return parts;
}

}  // namespace vela::test
