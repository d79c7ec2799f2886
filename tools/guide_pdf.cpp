// vela-guide-pdf: turns the Markdown user guide, with its pictures, into the
// PDF that Help > User Guide opens. Runs at build time, needs no display.
//
//   vela-guide-pdf GUIDE.md OUT.pdf
//
// Pictures are named relative to the guide's folder. The PDF has an outline
// of the guide's chapters, and its links to "#chapter" jump to the chapter.
// With SOURCE_DATE_EPOCH set, that is its creation date, and two builds give
// the same bytes.

#include <QBuffer>
#include <QGuiApplication>
#include <QHashSeed>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "guide_document.h"
#include "guide_pages.h"
#include "pdf_navigation.h"

namespace {

// SOURCE_DATE_EPOCH, the time the reproducible-builds convention gives a
// build, when set. Exits with a message when it is not a number of seconds.
std::optional<std::time_t> SourceDateEpoch() {
  const QByteArray value = qgetenv("SOURCE_DATE_EPOCH");
  if (value.isEmpty()) return std::nullopt;
  bool ok = false;
  const qlonglong seconds = value.toLongLong(&ok);
  if (!ok || seconds < 0) {
    std::fprintf(stderr, "vela-guide-pdf: SOURCE_DATE_EPOCH is not a number of seconds: %s\n", value.constData());
    std::exit(1);
  }
  return static_cast<std::time_t>(seconds);
}

// The chapters a reader jumps to: every heading but the guide's title.
std::vector<guide::Bookmark> Bookmarks(const std::vector<guide::Heading>& headings,
                                       const std::vector<guide::PagePlace>& places) {
  std::vector<guide::Bookmark> bookmarks;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (i == 0 && headings[i].level == 1) continue;
    bookmarks.push_back({headings[i].title.toStdString(), headings[i].level, headings[i].anchor.toStdString(),
                         places[i].page, places[i].x, places[i].y});
  }
  return bookmarks;
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts and pictures need a GUI application, but not a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's PDF writer lists the fonts in the order of a hash table; the seed
  // that is otherwise drawn at random would change it from run to run.
  QHashSeed::setDeterministicGlobalSeed();
  QGuiApplication app(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: vela-guide-pdf GUIDE.md OUT.pdf\n");
    return 2;
  }
  const std::optional<std::time_t> created = SourceDateEpoch();

  QTextDocument document;
  if (!guide::ReadGuide(arguments[1], document)) return 1;
  const std::vector<guide::Heading> headings = guide::Headings(document);
  std::vector<QTextBlock> headingBlocks;
  for (const guide::Heading& heading : headings) headingBlocks.push_back(heading.block);

  QBuffer printed;
  printed.open(QIODevice::WriteOnly);
  std::vector<guide::PagePlace> places;
  {
    QPdfWriter writer(&printed);
    writer.setTitle(guide::Title(document));
    writer.setCreator("vela-guide-pdf");
    places = guide::PrintPages(document, writer, headingBlocks);
  }

  std::string error;
  const std::string output = arguments[2].toStdString();
  if (!guide::WriteWithNavigation(printed.data().toStdString(), Bookmarks(headings, places), created, output, error)) {
    std::fprintf(stderr, "vela-guide-pdf: %s: %s\n", output.c_str(), error.c_str());
    std::remove(output.c_str());
    return 1;
  }
  return 0;
}
