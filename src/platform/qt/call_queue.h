#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <future>
#include <utility>

#include "platform/thread_sanitizer.h"

namespace vela {

// A QObject whose thread runs the functions handed to it, in the order they
// were posted, from its event loop. This is how one thread of this program
// gives work to another.
//
// The lock of Qt's event queue is inside the Qt library, where
// ThreadSanitizer cannot see it; so the hand-over is told to it here:
// whatever the posting thread did before `post` happens before the work runs.
class CallQueue : public QObject {
 public:
  explicit CallQueue(QObject* parent = nullptr) : QObject(parent) {}

  // Runs `work` on this object's thread once its event loop gets to it; any
  // thread may post. Work still queued when the object goes is dropped.
  void post(std::function<void()> work) {
    auto* call = new Call(std::move(work));
    HandOver(call);
    QCoreApplication::postEvent(this, call);
  }

  // Runs `work` on this object's thread and waits until it has run; never
  // called from that thread itself.
  void call(const std::function<void()>& work) {
    std::promise<void> done;
    post([&] {
      work();
      done.set_value();
    });
    done.get_future().wait();
  }

 protected:
  bool event(QEvent* event) override {
    TakeOver(event);  // before reading it, whatever its type
    if (event->type() != CallType()) return QObject::event(event);
    static_cast<Call*>(event)->work();
    return true;
  }

 private:
  struct Call : QEvent {
    explicit Call(std::function<void()> w) : QEvent(CallType()), work(std::move(w)) {}
    std::function<void()> work;
  };

  static QEvent::Type CallType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
};

}  // namespace vela
