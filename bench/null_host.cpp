/*
 * Opens the device raw at 115200 baud, makes one untimed exchange to be sure the simulator
 * answers, then times `exchanges` more and returns their mean less the line time of their bytes.
 */
#include "null_host.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace vela::bench {
namespace {

// Ten bit times per byte at 115200 baud, about 86.8 µs a byte.
constexpr double kSecondsPerByte = 10.0 / 115200.0;
constexpr char kCommand[] = "EF\r";
// sizeof counts the closing NUL, so this is 3.
constexpr std::size_t kCommandLength = sizeof kCommand - 1;

bool OneExchange(int terminal) {
  if (::write(terminal, kCommand, kCommandLength) != static_cast<ssize_t>(kCommandLength)) return false;
  pollfd in{terminal, POLLIN, 0};
  char answer;
  // False on a short write, no answer within a second, or a failed read.
  return ::poll(&in, 1, 1000) == 1 && ::read(terminal, &answer, 1) == 1;
}

}  // namespace

std::optional<double> NullHostRoundTrip(const std::string& device, std::size_t exchanges) {
  const int terminal = ::open(device.c_str(), O_RDWR | O_NOCTTY);
  if (terminal < 0) return std::nullopt;
  termios raw{};
  ::tcgetattr(terminal, &raw);
  ::cfmakeraw(&raw);
  ::cfsetspeed(&raw, B115200);
  ::tcsetattr(terminal, TCSANOW, &raw);

  bool answered = OneExchange(terminal);  // the simulator is listening
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; answered && i < exchanges; ++i) answered = OneExchange(terminal);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  ::close(terminal);
  if (!answered) return std::nullopt;
  // Four bytes (three sent, one answered) take about 347 µs on the line; that is taken off each
  // mean.
  return took.count() / static_cast<double>(exchanges) - (kCommandLength + 1) * kSecondsPerByte;
}

}  // namespace vela::bench
