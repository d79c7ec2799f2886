/*
 * Gives the simulated scanner a serial line: plugIn opens a fresh pseudo-terminal pair, sets the
 * terminal side raw at 115200 baud and points the link at it, and unplug removes the link and
 * closes both sides.
 */
#include "sim/scanner/pseudo_terminal_plug.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vela::sim {

bool PseudoTerminalPlug::plugIn(std::string& error) {
  // Plugging in again first drops any earlier pair, so each plug-in gets a new terminal name
  // behind the same link.
  unplug();
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    error = std::string("pseudo-terminal: ") + std::strerror(errno);
    unplug();
    return false;
  }
  terminalName_ = ptsname(master_);
  terminal_ = ::open(terminalName_.c_str(), O_RDWR | O_NOCTTY);
  if (terminal_ < 0) {
    error = terminalName_ + ": " + std::strerror(errno);
    unplug();
    return false;
  }
  termios t{};
  tcgetattr(terminal_, &t);
  cfmakeraw(&t);
  cfsetspeed(&t, B115200);
  tcsetattr(terminal_, TCSANOW, &t);
  ::unlink(link_.c_str());
  // Any old link was removed just above, so a link left by an earlier run does not make symlink
  // fail.
  if (::symlink(terminalName_.c_str(), link_.c_str()) != 0) {
    error = link_ + ": " + std::strerror(errno);
    unplug();
    return false;
  }
  return true;
}

void PseudoTerminalPlug::unplug() {
  if (master_ < 0) return;
  ::unlink(link_.c_str());
  if (terminal_ >= 0) ::close(terminal_);
  ::close(master_);
  terminal_ = master_ = -1;
}

}  // namespace vela::sim
