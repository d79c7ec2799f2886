#pragma once

#include <string>
#include <vector>

namespace vela::sim {

// Where vela-scanner-sim reads its commands, one a line: standard input
// ("-"), or a named pipe that anyone may write to (`echo replug > PIPE`),
// made when missing and removed again at the end. With no source at all
// nothing is read, so the simulator can run in the background of an
// interactive shell without being stopped for reading the terminal.
class CommandInput {
 public:
  CommandInput() = default;
  ~CommandInput();
  CommandInput(const CommandInput&) = delete;
  CommandInput& operator=(const CommandInput&) = delete;

  // False, with the reason in `error`, when the source cannot be opened.
  bool open(const std::string& source, std::string& error);

  // The descriptor to wait on; -1 when there is nothing (more) to read.
  int fd() const { return fd_; }
  // Reads what has arrived and returns the lines it completes. An end of
  // standard input ends the reading.
  std::vector<std::string> readLines();

 private:
  int fd_ = -1;
  std::string madePipe_;
  std::string pending_;
};

}  // namespace vela::sim
