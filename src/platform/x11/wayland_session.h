#pragma once

namespace vela {

// The user's desktop session is a Wayland one (WAYLAND_DISPLAY is set, or
// XDG_SESSION_TYPE says "wayland"): X11 programs run there through XWayland,
// and keys typed through XTEST reach only them.
bool IsWaylandSession();

}  // namespace vela
