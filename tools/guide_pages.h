#pragma once

#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <vector>

namespace guide {

// Where a block's first line stands once printed: the page (counted from 0)
// and its top-left corner in PDF user space, in points from the page's
// bottom-left corner.
struct PagePlace {
  int page;
  double x;
  double y;
};

// Prints the document on A4 pages as QTextDocument::print does (the text 2 cm
// inside a 2 mm page margin, the page number at the foot), and returns where
// each of `blocks` stands on them.
std::vector<PagePlace> PrintPages(QTextDocument& document, QPdfWriter& writer, const std::vector<QTextBlock>& blocks);

}  // namespace guide
