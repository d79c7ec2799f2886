/*
 * Builds the scanner picture label and sets a widget's point size for the registration dialogs.
 */
#include "registration/ui/dialog_parts.h"

#include <QPixmap>

#include "gui/resources.h"

namespace vela {

QLabel* MakeScannerPicture(QWidget* parent, const char* objectName, int size) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(objectName);
  picture->setAccessibleName("Vela Scanner");
  picture->setAlignment(Qt::AlignCenter);
  QPixmap pixmap;
  // A missing resource or an image that fails to load leaves the label without a picture, and the
  // label is still returned.
  if (const QString path = ResourcePath("icons/scanner-on-128.png"); !path.isEmpty() && pixmap.load(path)) {
    picture->setPixmap(pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  return picture;
}

void SetPointSize(QWidget* widget, int pointSize) {
  QFont font = widget->font();
  font.setPointSize(pointSize);
  widget->setFont(font);
}

}  // namespace vela
