#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/xlsx_xml_part.h"

namespace vela {

// What a spreadsheet cell can hold.
inline constexpr std::size_t kCellTextLimit = 32767;
// The most XML text such a cell can take: "_xHHHH_" stands for one character.
inline constexpr std::size_t kCellXmlLimit = 7 * kCellTextLimit;

// A text of a workbook (UTF-8, with "_xHHHH_" standing for characters XML
// cannot carry) as the system holds texts: single-byte, "?" for characters
// the code page lacks.
std::string SheetText(const std::string& utf8);

// Collects the text of string items (<si>) and inline strings (<is>): their
// <t> elements, directly or in runs, but not those of phonetic guides
// (<rPh>).
class TextCollector {
 public:
  void start(std::string_view name);
  void end(std::string_view name);
  bool collecting() const { return collecting_; }

 private:
  int phonetic_ = 0;
  bool collecting_ = false;
};

// A relationship of a part to another: its id, its type (a URI) and the
// name of the part it leads to.
struct XlsxRelationship {
  std::string id;
  std::string type;
  QString target;
};

// Whether a relationship type names this kind ("/worksheet",
// "/sharedStrings", ...), in the transitional or the strict namespace.
bool HasType(const XlsxRelationship& relationship, std::string_view kind);

// Where the relationships of a part are kept; those of the package itself
// (the empty part name) in "_rels/.rels".
QString RelationshipsPart(const QString& ofPart);

// The relationships of a part, external ones left out.
class RelationshipsHandler : public XmlHandler {
 public:
  explicit RelationshipsHandler(const QString& ofPart) : ofPart_(ofPart) {}
  void startElement(std::string_view name, const XML_Char** attributes) override;
  void endElement(std::string_view) override {}
  void characters(std::string_view) override {}

  std::vector<XlsxRelationship> relationships;

 private:
  const QString& ofPart_;
};

struct WorkbookSheet {
  std::string name;
  std::string relationshipId;
};

// The sheets a workbook lists, in its order.
class WorkbookHandler : public XmlHandler {
 public:
  void startElement(std::string_view name, const XML_Char** attributes) override;
  void endElement(std::string_view) override {}
  void characters(std::string_view) override {}

  std::vector<WorkbookSheet> sheets;
};

// A workbook's shared strings as single-byte texts, held one after another
// in one block.
class SharedStrings {
 public:
  void add(std::string_view text);
  std::size_t size() const { return ends_.size(); }
  std::size_t textBytes() const { return texts_.size(); }
  std::string_view operator[](std::size_t index) const;
  void clear();

 private:
  std::string texts_;
  std::vector<std::size_t> ends_;
};

// How much of a shared strings table a load can use.
struct SharedStringLimits {
  std::size_t count = 0;
  std::size_t textBytes = 0;
};

// The workbook's shared strings, appended to `strings`. The parse stops as
// soon as the table passes `limits`, or a string passes what a cell can
// hold.
class SharedStringsHandler : public XmlHandler {
 public:
  SharedStringsHandler(SharedStrings& strings, SharedStringLimits limits) : strings_(strings), limits_(limits) {}
  void startElement(std::string_view name, const XML_Char** attributes) override;
  void endElement(std::string_view name) override;
  void characters(std::string_view text) override;

 private:
  SharedStrings& strings_;
  const SharedStringLimits limits_;
  bool inItem_ = false;
  TextCollector collector_;
  std::string text_;
};

}  // namespace vela
