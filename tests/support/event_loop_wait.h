#pragma once

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace vela::test {

// Runs this thread's event loop until `finished` holds or `limit` has passed
// (a guard against a hang, not a timing rule); returns `finished()`.
inline bool RunEventLoopUntil(const std::function<bool()>& finished, std::chrono::milliseconds limit) {
  if (finished()) return true;
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (finished()) loop.quit();
  });
  check.start(5);
  QTimer::singleShot(limit, &loop, &QEventLoop::quit);
  loop.exec();
  return finished();
}

}  // namespace vela::test
