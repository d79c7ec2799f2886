#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

namespace vela::test {

// A control's text as a screen reader reads it: for a label, what it shows,
// with any markup it took for rich text already rendered away.
inline QString ShownText(QWidget* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible == nullptr ? QString() : accessible->text(QAccessible::Name);
}

}  // namespace vela::test
