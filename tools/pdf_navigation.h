#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace guide {

// A heading as a PDF reader finds it: an outline entry and a named
// destination, placed on its page (counted from 0) at a point in PDF user
// space.
struct Bookmark {
  std::string title;  // UTF-8
  int level;          // deeper levels nest under the entry before them
  std::string name;   // the destination's name: what "#name" links jump to
  int page;
  double x;
  double y;
};

// Writes `pdf`, as Qt's PDF writer made it, to `output` with what that writer
// cannot make:
// - a named destination and an outline entry for each bookmark, the outline
//   shown when the document opens;
// - links to "#name" (which Qt writes as web links) made into jumps to the
//   destination of that name;
// - the creation date `created`, when given, for a build that gives the same
//   bytes each time; the file's ID is derived from its content.
// False, with the reason in `error`, when the PDF cannot be read or written,
// or a link names no destination.
bool WriteWithNavigation(const std::string& pdf, const std::vector<Bookmark>& bookmarks,
                         std::optional<std::time_t> created, const std::string& output, std::string& error);

}  // namespace guide
