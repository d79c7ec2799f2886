/*
 * Parses the guide parts of an xlsx package (relationship lists, the workbook's sheet list) and
 * its shared strings table through XmlHandler callbacks. Relationship targets become part names
 * resolved from the naming part's folder. Shared string texts are gathered by TextCollector and
 * converted by SheetText. SharedStringsHandler appends into a caller-owned SharedStrings and sets
 * failure as soon as a limit is passed.
 */
#include "xlsx/xlsx_package.h"

#include <QDir>
#include <algorithm>

#include "gui/cp1252.h"

namespace vela {
namespace {

// "_x005F_" stands for the underscore itself.
QString Unescaped(const QString& text) {
  // Texts without "_x" are returned without a copy.
  if (!text.contains(u"_x")) return text;
  QString plain;
  plain.reserve(text.size());
  for (qsizetype at = 0; at < text.size(); ++at) {
    // An escape is seven characters: "_x", four hex digits, "_". "_x000D_" becomes a CR and at
    // moves past all seven; anything that is not hex is copied as it stands.
    if (text[at] == u'_' && at + 6 < text.size() && text[at + 1] == u'x' && text[at + 6] == u'_') {
      bool ok = false;
      const ushort code = text.mid(at + 2, 4).toUShort(&ok, 16);
      if (ok) {
        plain.append(QChar(code));
        at += 6;
        continue;
      }
    }
    plain.append(text[at]);
  }
  return plain;
}

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The folder of a part, with its closing "/"; empty for the package root.
QString FolderOf(const QString& part) { return part.left(part.lastIndexOf(u'/') + 1); }

// A relationship's target as a part name: relative to the folder of the part
// that names it, or from the root when it starts with "/".
QString ResolveTarget(const QString& ofPart, const QString& target) {
  // E.g. "worksheets/sheet1.xml" named by "xl/workbook.xml" gives "xl/worksheets/sheet1.xml";
  // cleanPath folds "../", so "../media/a.png" from "xl/drawings/d.xml" gives "xl/media/a.png".
  return QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : FolderOf(ofPart) + target);
}

}  // namespace

std::string SheetText(const std::string& utf8) {
  // Plain ASCII without escapes, as most names and numbers are, reads as it
  // stands.
  const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (plain && utf8.find("_x") == std::string::npos) return utf8;
  return ToCp1252(Unescaped(QString::fromStdString(utf8)));
}

void TextCollector::start(std::string_view name) {
  // Phonetic guides can nest, so a depth count is kept rather than a flag; a <t> collects only at
  // depth zero.
  if (name == "rPh") {
    ++phonetic_;
  } else if (name == "t") {
    collecting_ = phonetic_ == 0;
  }
}

void TextCollector::end(std::string_view name) {
  if (name == "rPh") {
    --phonetic_;
  } else if (name == "t") {
    collecting_ = false;
  }
}

bool HasType(const XlsxRelationship& relationship, std::string_view kind) { return relationship.type.ends_with(kind); }

QString RelationshipsPart(const QString& ofPart) {
  // E.g. "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
  return FolderOf(ofPart) + "_rels/" + ofPart.mid(ofPart.lastIndexOf(u'/') + 1) + ".rels";
}

void RelationshipsHandler::startElement(std::string_view name, const XML_Char** attributes) {
  if (name != "Relationship" || AttributeValue(attributes, "TargetMode") == "External") return;
  relationships.push_back({std::string(AttributeValue(attributes, "Id")),
                           std::string(AttributeValue(attributes, "Type")),
                           ResolveTarget(ofPart_, FromUtf8(AttributeValue(attributes, "Target")))});
}

void WorkbookHandler::startElement(std::string_view name, const XML_Char** attributes) {
  if (name == "sheet") {
    // The sheet's id sits in the relationships namespace, so it is matched by local name; an
    // absent attribute gives an empty string.
    sheets.push_back(
        {std::string(AttributeValue(attributes, "name")), std::string(NamespacedAttributeValue(attributes, "id"))});
  }
}

void SharedStrings::add(std::string_view text) {
  // ends_ holds each text's end offset in texts_: adding "ab" then "cde" gives "abcde" and {2, 5}.
  texts_ += text;
  ends_.push_back(texts_.size());
}

std::string_view SharedStrings::operator[](std::size_t index) const {
  // In that example index 1 starts at 2 and spans 3, giving "cde"; the index is not checked, so
  // callers keep it below size().
  const std::size_t start = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(texts_).substr(start, ends_[index] - start);
}

void SharedStrings::clear() {
  texts_.clear();
  texts_.shrink_to_fit();
  ends_.clear();
  ends_.shrink_to_fit();
}

void SharedStringsHandler::startElement(std::string_view name, const XML_Char**) {
  if (name == "si") {
    // Checked as each item opens: with a count limit of N, the item after the Nth fails before any
    // of its text is read.
    if (strings_.size() == limits_.count) {
      failure =
          "its shared strings hold more than " + std::to_string(limits_.count) + " texts, more than a load can use";
      return;
    }
    inItem_ = true;
    text_.clear();
  } else if (inItem_) {
    collector_.start(name);
  }
}

void SharedStringsHandler::endElement(std::string_view name) {
  if (name == "si") {
    const std::string text = SheetText(text_);
    if (text.size() > kCellTextLimit) {
      failure = "its shared string " + std::to_string(strings_.size()) + " holds more than " +
                std::to_string(kCellTextLimit) + " characters";
      return;
    }
    // The byte limit covers all converted text so far, across every shared strings part filling
    // the same table.
    if (strings_.textBytes() + text.size() > limits_.textBytes) {
      failure = "its shared strings come to more than " + std::to_string(limits_.textBytes >> 20) +
                " MiB of text, more than a load can use";
      return;
    }
    strings_.add(text);
    inItem_ = false;
  } else if (inItem_) {
    collector_.end(name);
  }
}

void SharedStringsHandler::characters(std::string_view text) {
  if (!collector_.collecting()) return;
  // The raw XML may reach seven times the cell limit, as an escape takes seven characters for one;
  // the converted text is checked again when the item ends.
  if (text_.size() + text.size() > kCellXmlLimit) {
    failure = "its shared string " + std::to_string(strings_.size()) + " holds more than " +
              std::to_string(kCellTextLimit) + " characters";
    return;
  }
  text_ += text;
}

}  // namespace vela
