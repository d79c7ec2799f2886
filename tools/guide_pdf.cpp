// vela-guide-pdf: turns the Markdown user guide, with its pictures, into the
// PDF that Help > User Guide opens. Runs at build time, needs no display.
//
//   vela-guide-pdf GUIDE.md OUT.pdf
//
// Pictures are named relative to the guide's folder. A picture that cannot be
// read fails the build rather than leaving a hole in the guide.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// QTextDocument::print keeps the text 2 cm inside a 2 mm page margin.
constexpr double kMarginMm = 22.0;
constexpr double kScreenDpi = 96.0;  // the resolution the document lays pictures out in

// The widest a picture may be, in the document's layout pixels: the text
// width of an A4 page.
double TextWidth() {
  const double widthMm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter).width() - 2 * kMarginMm;
  return widthMm / 25.4 * kScreenDpi;
}

struct Picture {
  QTextCursor place;
  QTextImageFormat format;
};

// Each picture is read into the document, which prints from a copy that
// finds pictures only there, and gets its natural size, shrunk to the text
// width when wider. False (after saying which) when one cannot be read.
bool EmbedPictures(QTextDocument& document) {
  std::vector<Picture> pictures;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const QTextCharFormat format = fragment.fragment().charFormat();
      if (!format.isImageFormat()) continue;
      QTextCursor place(&document);
      place.setPosition(fragment.fragment().position());
      place.setPosition(fragment.fragment().position() + fragment.fragment().length(), QTextCursor::KeepAnchor);
      pictures.push_back({place, format.toImageFormat()});
    }
  }
  bool allRead = true;
  for (Picture& picture : pictures) {
    const QUrl name(picture.format.name());
    const QImage image = document.resource(QTextDocument::ImageResource, name).value<QImage>();
    if (image.isNull()) {
      std::fprintf(stderr, "vela-guide-pdf: cannot read the picture %s\n", qPrintable(picture.format.name()));
      allRead = false;
      continue;
    }
    document.addResource(QTextDocument::ImageResource, name, image);
    const double scale = std::min(1.0, TextWidth() / image.width());
    picture.format.setWidth(image.width() * scale);
    picture.format.setHeight(image.height() * scale);
    picture.place.setCharFormat(picture.format);
  }
  return allRead;
}

QString Title(const QTextDocument& document) {
  const QString title = document.metaInformation(QTextDocument::DocumentTitle);
  return title.isEmpty() ? document.firstBlock().text() : title;
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts and pictures need a GUI application, but not a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: vela-guide-pdf GUIDE.md OUT.pdf\n");
    return 2;
  }
  const QFileInfo guide(arguments[1]);
  QFile source(guide.filePath());
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "vela-guide-pdf: cannot read %s\n", qPrintable(guide.filePath()));
    return 1;
  }

  QTextDocument document;
  document.setBaseUrl(QUrl::fromLocalFile(guide.absoluteDir().absolutePath() + "/"));
  QFont font("DejaVu Sans");
  font.setPointSizeF(10.5);
  document.setDefaultFont(font);
  document.setMarkdown(QString::fromUtf8(source.readAll()));
  if (!EmbedPictures(document)) return 1;

  const QString output = arguments[2];
  QFile::remove(output);
  {
    QPdfWriter writer(output);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setTitle(Title(document));
    writer.setCreator("vela-guide-pdf");
    document.print(&writer);
  }
  if (QFileInfo(output).size() == 0) {
    std::fprintf(stderr, "vela-guide-pdf: cannot write %s\n", qPrintable(output));
    return 1;
  }
  return 0;
}
