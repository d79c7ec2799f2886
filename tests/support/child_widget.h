#pragma once

#include <QObject>
#include <stdexcept>
#include <string>

namespace vela::test {

// A window's widget found by its object name, as a test reaches the
// controls that the window keeps to itself. A missing one fails the test.
template <typename Widget>
Widget* Child(const QObject& window, const QString& name) {
  auto* child = window.findChild<Widget*>(name);
  if (child == nullptr) throw std::logic_error("the window has no " + name.toStdString());
  return child;
}

}  // namespace vela::test
