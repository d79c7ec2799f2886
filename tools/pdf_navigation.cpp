/*
 * Loads the PDF bytes that Qt printed with qpdf, adds navigation, and writes the result to
 * `output`. Every bookmark's anchor name becomes a named destination in the catalog's /Dests name
 * tree. Bookmarks also form an outline nested by heading level, and Qt's "#name" link actions are
 * rewritten to jump to those same names. WriteWithNavigation checks every bookmark's page and
 * every internal link before it adds anything, so a bad heading or link fails before the writer is
 * made. The creation date and file ID are fixed so that equal inputs give equal bytes.
 */
#include "pdf_navigation.h"

#include <exception>
#include <limits>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>

namespace guide {
namespace {

using Object = QPDFObjectHandle;

// [page /XYZ left top null]: the page at that point, the zoom as it is.
Object DestinationArray(const Object& page, const Bookmark& bookmark) {
  Object destination = Object::newArray();
  destination.appendItem(page);
  destination.appendItem(Object::newName("/XYZ"));
  // The coordinates are kept to one decimal place of a point.
  destination.appendItem(Object::newReal(bookmark.x, 1));
  destination.appendItem(Object::newReal(bookmark.y, 1));
  destination.appendItem(Object::newNull());
  return destination;
}

void AddDestinations(QPDF& pdf, const std::vector<Object>& pages, const std::vector<Bookmark>& bookmarks) {
  auto tree = QPDFNameTreeObjectHelper::newEmpty(pdf);
  // Anchors are made unique when the headings are collected, so no insert overwrites another
  // bookmark's destination; the page index was checked beforehand, so `at` does not throw here.
  for (const Bookmark& bookmark : bookmarks)
    tree.insert(bookmark.name, DestinationArray(pages.at(bookmark.page), bookmark));
  Object names = Object::newDictionary();
  names.replaceKey("/Dests", tree.getObjectHandle());
  pdf.getRoot().replaceKey("/Names", names);
}

// Links the entries that follow, up to the next one of `parentLevel` or
// less, to `parent` and to each other, each with the deeper ones after it
// below it. Returns how many entries that makes, every level open.
std::size_t LinkEntries(QPDF& pdf, Object parent, int parentLevel, const std::vector<Bookmark>& bookmarks,
                        std::size_t& next) {
  std::size_t count = 0;
  Object previous;
  // Levels 2, 3, 3, 2 under the top: the first 2 becomes an entry, and the recursion with
  // parentLevel 2 takes both 3s and returns 2. The loop then reaches the second 2 as a sibling,
  // and the count is 4.
  while (next < bookmarks.size() && bookmarks[next].level > parentLevel) {
    const Bookmark& bookmark = bookmarks[next++];
    Object entry = pdf.makeIndirectObject(Object::newDictionary());
    entry.replaceKey("/Title", Object::newUnicodeString(bookmark.title));
    entry.replaceKey("/Parent", parent);
    entry.replaceKey("/Dest", Object::newUnicodeString(bookmark.name));
    if (previous.isInitialized()) {
      previous.replaceKey("/Next", entry);
      entry.replaceKey("/Prev", previous);
    } else {
      parent.replaceKey("/First", entry);
    }
    parent.replaceKey("/Last", entry);
    previous = entry;
    // Recursing with this entry's level consumes its deeper followers as its children, which
    // advances `next` past them.
    const std::size_t below = LinkEntries(pdf, entry, bookmark.level, bookmarks, next);
    // A positive /Count marks the entry as open; entries without children get no /Count.
    if (below > 0) entry.replaceKey("/Count", Object::newInteger(static_cast<long long>(below)));
    count += 1 + below;
  }
  return count;
}

void AddOutline(QPDF& pdf, const std::vector<Bookmark>& bookmarks) {
  if (bookmarks.empty()) return;
  Object outlines = pdf.makeIndirectObject(Object::newDictionary());
  outlines.replaceKey("/Type", Object::newName("/Outlines"));
  std::size_t next = 0;
  // The lowest int as the level lets every bookmark's level exceed it, so the top loop runs until
  // the list ends.
  const std::size_t count = LinkEntries(pdf, outlines, std::numeric_limits<int>::min(), bookmarks, next);
  outlines.replaceKey("/Count", Object::newInteger(static_cast<long long>(count)));
  pdf.getRoot().replaceKey("/Outlines", outlines);
  // Makes readers show the outline panel when the file opens.
  pdf.getRoot().replaceKey("/PageMode", Object::newName("/UseOutlines"));
}

// Qt writes a link to "#name" as /A << /S /URI /URI (#name) >>; it becomes
// /Dest (name). False, naming it in `error`, for a name with no destination.
bool MakeInternalLinksJump(const std::vector<Object>& pages, const std::set<std::string>& names, std::string& error) {
  for (Object page : pages) {
    Object annotations = page.getKey("/Annots");
    if (!annotations.isArray()) continue;
    for (Object annotation : annotations.aitems()) {
      Object action = annotation.getKey("/A");
      // Only URI actions are touched; any other link kind stays as Qt wrote it.
      if (!action.isDictionary() || !action.getKey("/S").isNameAndEquals("/URI")) continue;
      const std::string uri = action.getKey("/URI").getStringValue();
      if (uri.empty() || uri[0] != '#') continue;
      const std::string name = uri.substr(1);
      if (!names.count(name)) {
        error = "the link to " + uri + " names no heading";
        return false;
      }
      annotation.removeKey("/A");
      // The string names a key in the /Dests tree that AddDestinations adds afterwards.
      annotation.replaceKey("/Dest", Object::newUnicodeString(name));
    }
  }
  return true;
}

// D:YYYYMMDDHHmmSSZ, in UTC.
std::string PdfDate(std::time_t time) {
  std::tm utc{};
  // POSIX gmtime_r converts to UTC without a shared static buffer.
  gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "D:%Y%m%d%H%M%SZ", &utc);
  return text;
}

}  // namespace

bool WriteWithNavigation(const std::string& pdf, const std::vector<Bookmark>& bookmarks,
                         std::optional<std::time_t> created, const std::string& output, std::string& error) {
  try {
    QPDF document;
    document.processMemoryFile("user guide", pdf.data(), pdf.size());
    std::vector<Object> pages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages())
      pages.push_back(page.getObjectHandle());
    std::set<std::string> names;
    for (const Bookmark& bookmark : bookmarks) {
      // The page must be checked here, because AddDestinations indexes `pages` with it.
      if (bookmark.page < 0 || static_cast<std::size_t>(bookmark.page) >= pages.size()) {
        error = "the heading \"" + bookmark.title + "\" is on no page";
        return false;
      }
      names.insert(bookmark.name);
    }
    if (!MakeInternalLinksJump(pages, names, error)) return false;
    AddDestinations(document, pages, bookmarks);
    AddOutline(document, bookmarks);
    if (created) {
      Object info = document.getTrailer().getKey("/Info");
      // The date is set only when Qt wrote an Info dictionary; none is created.
      if (info.isDictionary()) info.replaceKey("/CreationDate", Object::newString(PdfDate(*created)));
    }
    // An ID drawn at random would make every build differ.
    document.getTrailer().removeKey("/ID");
    QPDFWriter writer(document, output.c_str());
    // The ID is derived from the file's content rather than drawn at random.
    writer.setDeterministicID(true);
    writer.write();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace guide
