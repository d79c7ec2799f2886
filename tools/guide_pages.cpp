#include "guide_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextFrame>
#include <QTextLayout>
#include <cmath>

namespace guide {
namespace {

constexpr double kScreenDpi = 96.0;                    // the resolution the document is laid out in
constexpr double kTextMargin = 2 / 2.54 * kScreenDpi;  // 2 cm, in the document's pixels

// One page: the slice of the laid-out document that falls on it, and its number.
void PrintPage(int index, QPainter& painter, QTextDocument& document, const QRectF& body, const QPointF& numberAt) {
  painter.save();
  painter.translate(body.left(), body.top() - index * body.height());
  const QRectF view(0, index * body.height(), body.width(), body.height());
  QAbstractTextDocumentLayout::PaintContext context;
  painter.setClipRect(view);
  context.clip = view;
  context.palette.setColor(QPalette::Text, Qt::black);
  document.documentLayout()->draw(&painter, context);
  painter.setClipping(false);
  painter.setFont(document.defaultFont());
  const QString number = QString::number(index + 1);
  painter.drawText(qRound(numberAt.x() - painter.fontMetrics().horizontalAdvance(number)),
                   qRound(numberAt.y() + view.top()), number);
  painter.restore();
}

}  // namespace

std::vector<PagePlace> PrintPages(QTextDocument& document, QPdfWriter& writer, const std::vector<QTextBlock>& blocks) {
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
  QPainter painter(&writer);

  // The layout measures on the writer; the root frame's margins are in the
  // document's pixels and scaled to the writer's by the layout.
  document.documentLayout()->setPaintDevice(&writer);
  QTextFrameFormat frame = document.rootFrame()->frameFormat();
  frame.setMargin(std::floor(kTextMargin));
  document.rootFrame()->setFrameFormat(frame);
  const QRectF body(0, 0, writer.width(), writer.height());
  document.setPageSize(body.size());

  const double toDevice = writer.logicalDpiY() / kScreenDpi;
  const QPointF numberAt(body.width() - std::floor(kTextMargin) * toDevice,
                         body.height() - std::floor(kTextMargin) * toDevice +
                             QFontMetrics(document.defaultFont(), &writer).ascent() + 5 * writer.logicalDpiY() / 72.0);
  for (int page = 0; page < document.pageCount(); ++page) {
    if (page > 0) writer.newPage();
    PrintPage(page, painter, document, body, numberAt);
  }

  // From the writer's device pixels to points on the page.
  const QRectF paper = writer.pageLayout().fullRectPoints();
  const QRectF printable = writer.pageLayout().paintRect(QPageLayout::Point);
  const double toPoints = 72.0 / writer.resolution();
  std::vector<PagePlace> places;
  for (const QTextBlock& block : blocks) {
    const QPointF line = block.layout()->position() + block.layout()->lineAt(0).position();
    const int page = static_cast<int>(line.y() / body.height());
    const double top = printable.top() + (line.y() - page * body.height()) * toPoints;
    places.push_back({page, printable.left() + line.x() * toPoints, paper.height() - top});
  }
  return places;
}

}  // namespace guide
