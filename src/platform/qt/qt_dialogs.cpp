/*
 * Shows message and input boxes through Qt, or returns answers that tests queued ahead. Each call
 * first records the box it was asked for in shown_, then takes the front of the matching queue if
 * one is waiting; only when that queue is empty does a modal dialog open. Texts are converted from
 * CP1252 to QString on the way in, and input comes back converted to CP1252.
 */
#include "platform/qt/qt_dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

#include "gui/cp1252.h"
#include "state/app_identity.h"

namespace vela {
namespace {

// None has no Qt counterpart and falls through to the box without an icon.
QMessageBox::Icon IconOf(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Information:
      return QMessageBox::Information;
    case BoxIcon::Exclamation:
      return QMessageBox::Warning;
    case BoxIcon::Critical:
      return QMessageBox::Critical;
    case BoxIcon::Question:
      return QMessageBox::Question;
    case BoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// An empty title falls back to the application's title.
QString TitleOf(const std::string& title) { return title.empty() ? QString(kAppTitle) : FromCp1252(title); }

}  // namespace

BoxAnswer QtDialogs::messageBox(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) {
  // Recorded before the scripted answer is taken, so tests see every box, answered or shown.
  shown_.push_back(Shown{text, title, icon, buttons});
  if (!answers_.empty()) {
    const BoxAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  // Created with no buttons; each case below sets its own and reads its own result.
  QMessageBox box(IconOf(icon), TitleOf(title), FromCp1252(text), QMessageBox::NoButton, parent_);
  box.setTextFormat(Qt::PlainText);                        // texts may carry file names and replies: never markup
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);  // a path or a reason can be copied
  switch (buttons) {
    case BoxButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      // Only OK is offered, so however the box is closed the answer is Ok.
      box.exec();
      return BoxAnswer::Ok;
    case BoxButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      // Any way of closing the box other than OK, such as Escape, answers Cancel.
      return box.exec() == QMessageBox::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
    case BoxButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      return box.exec() == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
  }
  // Reached only for a buttons value outside the three cases above.
  return BoxAnswer::Cancel;
}

std::optional<std::string> QtDialogs::inputBox(const std::string& prompt, const std::string& title,
                                               const std::string& defaultText) {
  // Input boxes are logged with OkCancel and no icon, since BoxButtons has no value of their own.
  shown_.push_back(Shown{prompt, title, BoxIcon::None, BoxButtons::OkCancel});
  if (!inputs_.empty()) {
    // A scripted nullopt acts as a cancelled box.
    auto input = inputs_.front();
    inputs_.pop_front();
    return input;
  }
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, TitleOf(title), FromCp1252(prompt), QLineEdit::Normal,
                                             FromCp1252(defaultText), &ok);
  // ok is false only when the box was cancelled; an accepted empty field still returns an empty
  // string.
  if (!ok) return std::nullopt;
  return ToCp1252(text);
}

}  // namespace vela
