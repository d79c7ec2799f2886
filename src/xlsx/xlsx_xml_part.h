#pragma once

#include <expat.h>
#include <quazip.h>
#include <quazipfile.h>

#include <QString>
#include <string>
#include <string_view>

namespace vela {

// What the elements of an XML part say, as expat reports them. Names come
// without their namespace; `attributes` holds name/value pairs, up to a
// null, in which a namespaced attribute is named "namespace name".
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void startElement(std::string_view name, const XML_Char** attributes) = 0;
  virtual void endElement(std::string_view name) = 0;
  virtual void characters(std::string_view text) = 0;

  // A reason set by a handler stops the parse: the part has content that
  // cannot be used.
  std::string failure;
};

// The value of the attribute `name` outside any namespace; empty when absent.
std::string_view AttributeValue(const XML_Char** attributes, std::string_view name);
// The value of the attribute `name` in some namespace, whatever its prefix.
std::string_view NamespacedAttributeValue(const XML_Char** attributes, std::string_view name);

// One part of a zip, parsed with expat as it unpacks, a chunk at a time.
// Unpacking stops with a failure once the part passes `limit` bytes,
// whatever its header claims: a zip bomb never fills the memory.
class XmlPart {
 public:
  enum class Opened { Yes, Missing, Failed };
  enum class Step { More, Done, Failed };

  XmlPart(QuaZip& zip, qint64 limit, XmlHandler& handler);
  ~XmlPart();
  XmlPart(const XmlPart&) = delete;
  XmlPart& operator=(const XmlPart&) = delete;

  Opened open(const QString& name);
  // Unpacks and parses the next chunk. Done once the whole part was read and
  // found sound (well-formed, its checksum matching).
  Step parseChunk();
  // The whole part; false on failure.
  bool parseAll();
  // Why the part failed, as a phrase that completes "could not be loaded: ...".
  const std::string& problem() const { return problem_; }

 private:
  static void OnStart(void* part, const XML_Char* name, const XML_Char** attributes);
  static void OnEnd(void* part, const XML_Char* name);
  static void OnCharacters(void* part, const XML_Char* text, int length);
  void StopOnFailure();
  Step Fail(std::string problem);

  QuaZipFile file_;
  const qint64 limit_;
  XmlHandler& handler_;
  XML_Parser parser_ = nullptr;
  QString name_;
  qint64 read_ = 0;
  std::string problem_;
};

}  // namespace vela
