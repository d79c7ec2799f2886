/*
 * Decides from two environment variables whether the desktop session is Wayland.
 */
#include "platform/x11/wayland_session.h"

#include <cstdlib>
#include <string_view>

namespace vela {

bool IsWaylandSession() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* type = std::getenv("XDG_SESSION_TYPE");
  // An empty WAYLAND_DISPLAY counts as unset. XDG_SESSION_TYPE must equal "wayland" exactly, with
  // case significant.
  return (display != nullptr && *display != '\0') || (type != nullptr && std::string_view(type) == "wayland");
}

}  // namespace vela
