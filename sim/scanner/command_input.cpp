#include "sim/scanner/command_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vela::sim {

CommandInput::~CommandInput() {
  if (fd_ > STDIN_FILENO) ::close(fd_);
  if (!madePipe_.empty()) ::unlink(madePipe_.c_str());
}

bool CommandInput::open(const std::string& source, std::string& error) {
  if (source == "-") {
    fd_ = STDIN_FILENO;
    return true;
  }
  if (::mkfifo(source.c_str(), 0600) == 0)
    madePipe_ = source;
  else if (errno != EEXIST) {
    error = source + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::stat(source.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
    error = source + ": not a named pipe";
    return false;
  }
  // Opened for writing too (as Linux allows), the pipe never reaches its
  // end when a writer closes it, and stays open for the next one.
  fd_ = ::open(source.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    error = source + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::vector<std::string> CommandInput::readLines() {
  std::vector<std::string> lines;
  if (fd_ < 0) return lines;
  char buffer[1024];
  const ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
    // A closed standard input is left out from now on: poll would report
    // its hang-up at every turn, and the loop would spin.
    if (fd_ > STDIN_FILENO) ::close(fd_);
    fd_ = -1;
  }
  if (n > 0) pending_.append(buffer, static_cast<std::size_t>(n));
  for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
    lines.push_back(pending_.substr(0, end));
    pending_.erase(0, end + 1);
  }
  return lines;
}

}  // namespace vela::sim
