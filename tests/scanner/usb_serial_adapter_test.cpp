#include "sim/scanner/usb_serial_adapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace vela::sim {
namespace {

struct Arrival {
  std::size_t bytes;
  double at;
};
struct HandOver {
  double at;
  std::size_t bytes;
};

// What the host receives when the line brings `arrivals` (in time order),
// with the host taking each hand-over as soon as it is due.
std::vector<HandOver> Delivered(double latency, const std::vector<Arrival>& arrivals) {
  UsbSerialAdapter adapter(latency);
  std::vector<HandOver> delivered;
  const auto takeDueBy = [&](double limit) {
    while (adapter.handOverAt() <= limit) {
      const double at = adapter.handOverAt();
      delivered.push_back({at, adapter.handOver(at).size()});
    }
  };
  for (const Arrival& arrival : arrivals) {
    takeDueBy(std::nextafter(arrival.at, 0.0));  // what was due before this arrival
    adapter.receive(Bytes(arrival.bytes, 'x'), arrival.at);
  }
  takeDueBy(1e9);
  return delivered;
}

TEST(UsbSerialAdapter, HandsOverAFullPacketAtOnceAndTheRestWhenItsTimerRunsOut) {
  const struct {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<HandOver> delivered;
  } cases[] = {
      // A one-byte reply 1.2 ms after the command waits out the timer.
      {"short reply", {{1, 0.0012}}, {{0.016, 1}}},
      // The timer runs on while nothing waits: a byte waits for its next end.
      {"after a quiet second", {{1, 1.0005}}, {{1.008, 1}}},
      {"a reply in two parts", {{1, 0.001}, {2, 0.010}}, {{0.016, 3}}},
      {"parts on both sides of the timer's end", {{1, 0.001}, {1, 0.020}}, {{0.016, 1}, {0.032, 1}}},
      // A full packet goes at once and restarts the timer.
      {"62 bytes", {{62, 0.005}}, {{0.005, 62}}},
      {"a full packet and one more", {{62, 0.005}, {1, 0.006}}, {{0.005, 62}, {0.021, 1}}},
      {"100 bytes at once", {{100, 0.002}}, {{0.002, 62}, {0.018, 38}}},
      {"filled byte by byte", {{61, 0.001}, {1, 0.0101}}, {{0.0101, 62}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<HandOver> delivered = Delivered(0.016, c.arrivals);
    ASSERT_EQ(delivered.size(), c.delivered.size());
    for (std::size_t i = 0; i < delivered.size(); ++i) {
      EXPECT_NEAR(delivered[i].at, c.delivered[i].at, 1e-9) << i;
      EXPECT_EQ(delivered[i].bytes, c.delivered[i].bytes) << i;
    }
  }
}

TEST(UsbSerialAdapter, GivesNothingBeforeItsTime) {
  UsbSerialAdapter adapter(0.001);
  EXPECT_TRUE(std::isinf(adapter.handOverAt()));
  adapter.receive("Z", 0.0102);
  EXPECT_DOUBLE_EQ(adapter.handOverAt(), 0.011);
  EXPECT_EQ(adapter.handOver(0.0109), "");
  EXPECT_EQ(adapter.handOver(0.0111), "Z");
  EXPECT_TRUE(std::isinf(adapter.handOverAt()));
}

}  // namespace
}  // namespace vela::sim
