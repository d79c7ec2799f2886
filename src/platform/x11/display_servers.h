#pragma once

#include <string>

struct _XDisplay;

namespace vela {

// A connection to the X display `name` (":0", "host:10.0"), held while this
// object lives.
class XDisplayConnection {
 public:
  explicit XDisplayConnection(const std::string& name);
  ~XDisplayConnection();
  XDisplayConnection(const XDisplayConnection&) = delete;
  XDisplayConnection& operator=(const XDisplayConnection&) = delete;

  bool opened() const { return display_ != nullptr; }

 private:
  _XDisplay* display_;
};

// Whether a Wayland compositor listens on the socket at `path`.
bool WaylandSocketAnswers(const std::string& path);

}  // namespace vela
