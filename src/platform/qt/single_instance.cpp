#include "platform/qt/single_instance.h"

namespace vela {

SingleInstance::SingleInstance(const QString& lockPath) : lock_(lockPath) {
  lock_.setStaleLockTime(0);  // only a dead owner makes the lock stale, never its age
  first_ = lock_.tryLock(0);
}

}  // namespace vela
