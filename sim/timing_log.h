#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace vela::sim {

// When each command's bytes were read and its reply written, kept in memory
// while the line runs and written out at the end: "read T N", "command CODE
// A" (A: the moment its last byte reached the scanner on the modelled line),
// "wake T" (the wait before a write ended) and "write T N" (handed to the
// pseudo-terminal), times in seconds of the steady clock.
class TimingLog {
 public:
  explicit TimingLog(bool enabled) : enabled_(enabled) {}
  void add(const char* event, const std::string& detail, double time) {
    if (enabled_) events_.push_back({event, detail, time});
  }
  void save(const std::string& path) const {
    if (!enabled_) return;
    std::ofstream out(path);
    out.precision(9);
    for (const Event& e : events_) out << e.event << ' ' << std::fixed << e.time << ' ' << e.detail << '\n';
  }

 private:
  struct Event {
    const char* event;
    std::string detail;
    double time;
  };
  bool enabled_;
  std::vector<Event> events_;
};

}  // namespace vela::sim
