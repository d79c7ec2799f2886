/*
 * Checks that LinkTimers, driven from a virtual clock, fires the poll callback once a second and
 * the wedge callback only while its timer is enabled. Ticks that fall due while a poll is still
 * running are dropped, not queued. The test calls RunDue every 10 ms of virtual time.
 */
#include "scanner/link_timers.h"

#include <gtest/gtest.h>

#include "sim/virtual_clock.h"

namespace vela {
namespace {

TEST(LinkTimers, PollEverySecondAndTicksDueDuringALongPollAreSkipped) {
  sim::VirtualClock clock;
  std::vector<double> polls;
  double pollTakes = 0;
  int wedgeTicks = 0;
  LinkTimers timers(
      clock,
      [&] {
        polls.push_back(clock.now());
        clock.advance(pollTakes);  // a session runs inside the poll
      },
      [&] { ++wedgeTicks; });
  const double start = clock.now();
  timers.PollTimer.setEnabled(true, start);

  auto runFor = [&](double seconds) {
    const double end = clock.now() + seconds;
    while (clock.now() < end) {
      timers.RunDue();
      clock.advance(0.01);
    }
  };
  runFor(3.02);
  ASSERT_EQ(polls.size(), 3u);
  EXPECT_NEAR(polls[0] - start, 1.0, 0.011);
  EXPECT_NEAR(polls[2] - start, 3.0, 0.011);

  pollTakes = 3.5;  // the next poll runs 3.5 s: the three ticks that fall due meanwhile are dropped
  runFor(1.0);
  ASSERT_EQ(polls.size(), 4u);
  runFor(0.1);
  EXPECT_EQ(polls.size(), 4u);
  pollTakes = 0;
  runFor(0.5);
  ASSERT_EQ(polls.size(), 5u);
  // Poll 4 starts near 4 s and returns near 7.5 s. The ticks at 5, 6 and 7 s are skipped, so poll
  // 5 lands on the 8 s tick, 4 s after poll 4.
  EXPECT_NEAR(polls[4] - polls[3], 4.0, 0.011);

  EXPECT_EQ(wedgeTicks, 0);
  timers.WedgeTimer.setEnabled(true, clock.now());
  runFor(1.02);
  EXPECT_EQ(wedgeTicks, 2);
  timers.WedgeTimer.setEnabled(false, clock.now());
  runFor(1.0);
  EXPECT_EQ(wedgeTicks, 2);
}

}  // namespace
}  // namespace vela
