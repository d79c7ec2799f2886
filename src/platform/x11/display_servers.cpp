/*
 * Opens and holds an X display connection, and probes a Wayland socket by trying to connect to it.
 */
#include "platform/x11/display_servers.h"

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace vela {

// XOpenDisplay gives null on failure; opened() reports that, and the destructor then has nothing
// to close.
XDisplayConnection::XDisplayConnection(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}

XDisplayConnection::~XDisplayConnection() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

bool WaylandSocketAnswers(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its terminating zero must fit in sun_path. A path too long for it counts as no
  // answer.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A successful connect means something listens on the socket. The probe socket is closed either
  // way.
  const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return answers;
}

}  // namespace vela
