#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "memory_app_folder.h"
#include "sessions/sync_session.h"
#include "sync_rig.h"

namespace vela::test {
namespace {

using namespace std::chrono_literals;

// The whole lost list after a reset or a first sync is about 2 MB: here
// 262,144 records, all but the last two of an action the session skips.
constexpr std::size_t kWholeListBytes = 2 * 1024 * 1024;
const std::string kFirstLost = "826000000000901";
const std::string kSecondLost = "826000000000902";

Bytes WholeListReply() {
  Bytes body(kWholeListBytes - 16, '\0');
  for (std::size_t at = 0; at < body.size(); at += 8) body[at + 1] = '\x40';  // country 1, action 0: skipped
  for (const std::string& chip : {kFirstLost, kSecondLost}) {
    const auto record = sim::LostRecord(ParseChipNumber(chip), 1, 1);
    body.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return body;
}

// A farm on a slow link: the whole list at 40 KB/s takes some 50 s, far
// more than the 30 s the client allows a pause. The session waits for it as
// long as bytes keep coming.
TEST(SyncSessionSlowLink, ReceivesTheWholeListAtFortyKilobytesASecond) {
  SyncWorld world;
  world.Script([](sim::ServiceScript& s) {
    s.canned["getlost.php"] = {200, WholeListReply(), false, {}, {40 * 1000}};
  });
  MemoryAppFolder folder;
  SyncMachine m(world, {}, &folder);

  m.Run();

  EXPECT_TRUE(m.view.errorBoxes.empty()) << m.view.errorBoxes.front().text;
  EXPECT_EQ(ListedValues(m.ReadBack()),
            (std::vector<double>{ChipValue(ParseChipNumber(kFirstLost)), ChipValue(ParseChipNumber(kSecondLost))}));
}

// The link stops part-way through the list: once nothing has come for the
// client's stall limit (made short here), the session ends with the step's
// message. Nothing was written to the scanner's list yet, so no marker is
// left, and the next session, on a link that works, brings the list over.
TEST(SyncSessionSlowLink, ALinkThatStopsPartWayEndsTheSessionAfterTheStallLimit) {
  SyncWorld world(HttpWaits{kHttpConnectTimeout, 1s});
  world.Script([](sim::ServiceScript& s) {
    s.canned["getlost.php"] = {200, WholeListReply(), false, {}, {0, kWholeListBytes / 2}};
  });
  MemoryAppFolder folder;
  SyncMachine m(world, {}, &folder);

  m.Run();

  ASSERT_EQ(m.view.errorBoxes.size(), 1u);
  EXPECT_EQ(m.view.errorBoxes[0].text,
            "Software Error - getlost.php: nothing received for 1 s, please close and restart the program");
  EXPECT_FALSE(m.Marker());
  EXPECT_FALSE(m.sim.port.isOpen());

  world.Script([](sim::ServiceScript& s) { s.canned["getlost.php"].delivery = {}; });
  m.Restart();
  m.view.errorBoxes.clear();
  m.Replug();
  m.Run();
  EXPECT_TRUE(m.view.errorBoxes.empty());
  EXPECT_EQ(ListedValues(m.ReadBack()),
            (std::vector<double>{ChipValue(ParseChipNumber(kFirstLost)), ChipValue(ParseChipNumber(kSecondLost))}));
}

}  // namespace
}  // namespace vela::test
