#pragma once

#include <QLockFile>
#include <QString>

namespace vela {

// Tells whether this is the only running copy of the program for this user.
// The lock belongs to a process: a crashed copy's lock is taken over.
class SingleInstance {
 public:
  explicit SingleInstance(const QString& lockPath);
  bool isFirst() const { return first_; }

 private:
  QLockFile lock_;
  bool first_ = false;
};

}  // namespace vela
