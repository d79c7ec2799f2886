/*
 * Feeds one zip entry through a namespace-aware expat parser in 64 KiB chunks, passing local
 * element names and attributes to an XmlHandler. After each callback the handler's failure is
 * checked and the parser stopped, so parseChunk reports the handler's reason instead of expat's.
 * The unpacked size is capped by limit_, and the entry's checksum is checked when it closes.
 * open() must succeed before parseChunk() or parseAll() is called.
 */
#include "xlsx/xlsx_xml_part.h"

#include <algorithm>

namespace vela {
namespace {

constexpr int kChunkSize = 64 * 1024;
// With namespace processing, expat reports names as "uri local" joined by this space; LocalName
// keeps what follows the last one.
constexpr XML_Char kNamespaceSeparator = ' ';

std::string_view LocalName(std::string_view name) {
  const auto separator = name.rfind(kNamespaceSeparator);
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

}  // namespace

std::string_view AttributeValue(const XML_Char** attributes, std::string_view name) {
  // The array holds name, value pairs ending in a null name. An absent attribute and an empty one
  // both give an empty view, and only unprefixed attributes keep plain names that match here.
  for (; attributes[0] != nullptr; attributes += 2) {
    if (name == attributes[0]) return attributes[1];
  }
  return {};
}

std::string_view NamespacedAttributeValue(const XML_Char** attributes, std::string_view name) {
  for (; attributes[0] != nullptr; attributes += 2) {
    const std::string_view attribute = attributes[0];
    const auto separator = attribute.rfind(kNamespaceSeparator);
    if (separator != std::string_view::npos && attribute.substr(separator + 1) == name) return attributes[1];
  }
  return {};
}

XmlPart::XmlPart(QuaZip& zip, qint64 limit, XmlHandler& handler) : file_(&zip), limit_(limit), handler_(handler) {}

XmlPart::~XmlPart() {
  if (parser_ != nullptr) XML_ParserFree(parser_);
}

void XmlPart::OnStart(void* part, const XML_Char* name, const XML_Char** attributes) {
  auto& self = *static_cast<XmlPart*>(part);
  self.handler_.startElement(LocalName(name), attributes);
  self.StopOnFailure();
}

void XmlPart::OnEnd(void* part, const XML_Char* name) {
  auto& self = *static_cast<XmlPart*>(part);
  self.handler_.endElement(LocalName(name));
  self.StopOnFailure();
}

void XmlPart::OnCharacters(void* part, const XML_Char* text, int length) {
  auto& self = *static_cast<XmlPart*>(part);
  self.handler_.characters(std::string_view(text, static_cast<std::size_t>(length)));
  self.StopOnFailure();
}

void XmlPart::StopOnFailure() {
  if (!handler_.failure.empty()) XML_StopParser(parser_, XML_FALSE);
}

XmlPart::Opened XmlPart::open(const QString& name) {
  name_ = name;
  // Entry names match regardless of case; an absent entry is Missing, not an error.
  if (!file_.getZip()->setCurrentFile(name, QuaZip::csInsensitive)) return Opened::Missing;
  if (!file_.open(QIODevice::ReadOnly)) {
    Fail("its part " + name.toStdString() + " cannot be unpacked");
    return Opened::Failed;
  }
  parser_ = XML_ParserCreateNS(nullptr, kNamespaceSeparator);
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser_, OnCharacters);
  return Opened::Yes;
}

XmlPart::Step XmlPart::parseChunk() {
  // A failure is final: every later call returns Failed.
  if (!problem_.empty()) return Step::Failed;
  void* buffer = XML_GetBuffer(parser_, kChunkSize);
  if (buffer == nullptr) return Fail("the computer has not enough memory for it");
  // Asking for at most limit_ + 1 - read_ bytes exposes an overflow of a single byte without
  // unpacking more. E.g. with 10 bytes left under the limit, 11 are asked for; if all arrive,
  // read_ passes limit_.
  const qint64 got = file_.read(static_cast<char*>(buffer), std::min<qint64>(kChunkSize, limit_ + 1 - read_));
  if (got < 0) return Fail("its part " + name_.toStdString() + " is damaged (it cannot be unpacked)");
  read_ += got;
  if (read_ > limit_) {
    return Fail("its part " + name_.toStdString() + " unpacks to more than " + std::to_string(limit_ >> 20) +
                " MiB, more than any sound workbook needs");
  }
  // A read of zero bytes is the end of the entry, passed to expat as the final buffer.
  const bool last = got == 0;
  if (XML_ParseBuffer(parser_, static_cast<int>(got), last) != XML_STATUS_OK) {
    if (!handler_.failure.empty()) return Fail(handler_.failure);
    return Fail("its part " + name_.toStdString() + " is damaged (line " +
                std::to_string(XML_GetCurrentLineNumber(parser_)) + ": " + XML_ErrorString(XML_GetErrorCode(parser_)) +
                ")");
  }
  if (!last) return Step::More;
  file_.close();
  // The checksum is known only after the whole entry is read, so a damaged part can parse fully
  // and still fail here.
  if (file_.getZipError() != UNZ_OK) {
    return Fail("its part " + name_.toStdString() + " is damaged (its checksum does not match)");
  }
  return Step::Done;
}

bool XmlPart::parseAll() {
  Step step = Step::More;
  while (step == Step::More) step = parseChunk();
  return step == Step::Done;
}

XmlPart::Step XmlPart::Fail(std::string problem) {
  problem_ = std::move(problem);
  return Step::Failed;
}

}  // namespace vela
