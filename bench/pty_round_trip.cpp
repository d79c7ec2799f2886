/*
 * Measures the mean time of a one-byte echo over a pseudo-terminal pair. NullHostRoundTrip makes
 * the pair, sets the terminal side raw at 115200 baud and forks. The child echoes on the master
 * through Answer. The parent times OneExchange calls on the terminal, then closes it, signals the
 * child and reaps it.
 */
#include "pty_round_trip.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace vela::bench {
namespace {

// The peer: every byte read from the master is written back at once. It
// ends when the terminal side hangs up.
[[noreturn]] void Answer(int master) {
  char byte[64];
  for (;;) {
    const ssize_t n = ::read(master, byte, sizeof byte);
    // A read of zero or less, a read error or a short write ends the peer through _exit, which
    // skips the stdio flushing and exit handlers copied from the parent by fork.
    if (n <= 0 || ::write(master, byte, static_cast<std::size_t>(n)) != n) ::_exit(0);
  }
}

bool OneExchange(int terminal) {
  const char byte = 'Z';
  if (::write(terminal, &byte, 1) != 1) return false;
  pollfd in{terminal, POLLIN, 0};
  char answer;
  // The echo is awaited for at most 1000 ms; a timeout, a poll error or an empty read counts as a
  // failed exchange.
  return ::poll(&in, 1, 1000) == 1 && ::read(terminal, &answer, 1) == 1;
}

}  // namespace

double NullHostRoundTrip(std::size_t exchanges) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return 0;
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  if (terminal < 0) {
    ::close(master);
    return 0;
  }
  termios raw{};
  ::tcgetattr(terminal, &raw);
  ::cfmakeraw(&raw);
  ::cfsetspeed(&raw, B115200);
  ::tcsetattr(terminal, TCSANOW, &raw);

  // After this, only the child holds the master and only the parent holds the terminal, so the
  // parent's close of the terminal is what hangs the peer up.
  const pid_t peer = ::fork();
  if (peer == 0) {
    ::close(terminal);
    Answer(master);
  }
  ::close(master);
  double seconds = 0;
  if (peer > 0) {
    bool answered = OneExchange(terminal);  // the peer is running
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; answered && i < exchanges; ++i) answered = OneExchange(terminal);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Any failed exchange leaves the result at 0; for example, 1000 exchanges in 0.4 s give
    // 0.0004.
    if (answered) seconds = took.count() / static_cast<double>(exchanges);
  }
  ::close(terminal);
  // The terminal is already closed, so a peer still reading should fail and exit; SIGTERM and
  // waitpid make sure it is gone and reaped.
  if (peer > 0) {
    ::kill(peer, SIGTERM);
    ::waitpid(peer, nullptr, 0);
  }
  return seconds;
}

}  // namespace vela::bench
