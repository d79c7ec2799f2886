#include "guide_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <set>

namespace guide {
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

// Each picture is read into the document now, so that one that cannot be
// read is found before printing, and gets its natural size, shrunk to the
// text width when wider. False (after saying which) when one cannot be read.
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

// GitHub's anchor of a heading: lower case, punctuation dropped, spaces
// made hyphens.
QString AnchorOf(const QString& title) {
  static const QRegularExpression punctuation("[^\\w\\- ]", QRegularExpression::UseUnicodePropertiesOption);
  return title.toLower().remove(punctuation).replace(' ', '-');
}

}  // namespace

bool ReadGuide(const QString& path, QTextDocument& document) {
  const QFileInfo guide(path);
  QFile source(guide.filePath());
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "vela-guide-pdf: cannot read %s\n", qPrintable(guide.filePath()));
    return false;
  }
  document.setBaseUrl(QUrl::fromLocalFile(guide.absoluteDir().absolutePath() + "/"));
  QFont font("DejaVu Sans");
  font.setPointSizeF(10.5);
  document.setDefaultFont(font);
  document.setMarkdown(QString::fromUtf8(source.readAll()));
  return EmbedPictures(document);
}

QString Title(const QTextDocument& document) {
  const QString title = document.metaInformation(QTextDocument::DocumentTitle);
  return title.isEmpty() ? document.firstBlock().text() : title;
}

std::vector<Heading> Headings(const QTextDocument& document) {
  std::vector<Heading> headings;
  std::set<QString> taken;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const int level = block.blockFormat().headingLevel();
    if (level == 0) continue;
    // A second heading of the same text gets "-1", a third "-2", as on GitHub.
    const QString base = AnchorOf(block.text());
    QString anchor = base;
    for (int n = 1; taken.count(anchor); ++n) anchor = base + "-" + QString::number(n);
    taken.insert(anchor);
    headings.push_back({block, level, block.text(), anchor});
  }
  return headings;
}

std::vector<QString> InternalLinks(const QTextDocument& document) {
  std::vector<QString> anchors;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const QString href = fragment.fragment().charFormat().anchorHref();
      if (href.startsWith('#')) anchors.push_back(href.mid(1));
    }
  }
  return anchors;
}

}  // namespace guide
