/*
 * Puts text on the desktop clipboard after converting it from CP1252, failing only when the
 * application has no clipboard.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "gui/cp1252.h"

namespace vela {

bool QtClipboard::setText(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(FromCp1252(text), QClipboard::Clipboard);
  return true;
}

}  // namespace vela
