#pragma once

#include <string>

namespace vela::sim {

// The simulated scanner's plug: a pseudo-terminal whose terminal side is
// linked at a path. Plugged in, the link names the terminal and the
// simulator keeps both sides open, so the line lives while the companion
// opens and closes it; unplugged, the link is gone and both sides are
// closed, so a program that still holds the terminal sees it hang up.
class PseudoTerminalPlug {
 public:
  explicit PseudoTerminalPlug(std::string link) : link_(std::move(link)) {}
  ~PseudoTerminalPlug() { unplug(); }
  PseudoTerminalPlug(const PseudoTerminalPlug&) = delete;
  PseudoTerminalPlug& operator=(const PseudoTerminalPlug&) = delete;

  // Opens a new pseudo-terminal in raw mode at 115200 baud and links it;
  // false, with the reason in `error`, when that fails.
  bool plugIn(std::string& error);
  void unplug();

  bool pluggedIn() const { return master_ >= 0; }
  // The scanner's side: what the companion writes is read here. -1 when unplugged.
  int scannerSide() const { return master_; }
  const std::string& link() const { return link_; }
  const std::string& terminalName() const { return terminalName_; }

 private:
  std::string link_;
  int master_ = -1;
  int terminal_ = -1;
  std::string terminalName_;
};

}  // namespace vela::sim
