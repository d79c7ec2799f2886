#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <vector>

namespace guide {

// A heading of the guide with the anchor that links to it, made as GitHub
// makes them, so the links work on the web page too: "Starting at login" is
// "#starting-at-login".
struct Heading {
  QTextBlock block;
  int level;
  QString title;
  QString anchor;
};

// Reads the Markdown guide into `document` with its pictures, named relative
// to the guide's folder. False, after saying what is wrong, when the guide or
// a picture cannot be read: a missing picture fails the build rather than
// leaving a hole in the guide.
bool ReadGuide(const QString& path, QTextDocument& document);

// The document's title: its title meta information, or its first line.
QString Title(const QTextDocument& document);

// Every heading, in document order, each with an anchor of its own.
std::vector<Heading> Headings(const QTextDocument& document);

// The anchors that the guide's links point to within it ("troubleshooting"
// for a link to "#troubleshooting"), in document order.
std::vector<QString> InternalLinks(const QTextDocument& document);

}  // namespace guide
