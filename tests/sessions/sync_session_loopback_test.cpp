#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/qt/curl_http_client.h"
#include "service/web_service_replies.h"
#include "sessions/sync_session.h"
#include "sim/service/service_stand_in.h"
#include "support/memory_app_folder.h"
#include "sync_rig.h"

namespace vela::test {
namespace {

using namespace std::chrono_literals;

// The sync session's case tables run against the stand-in in-process; these
// run whole syncs through the program's HTTP client and the stand-in serving
// on loopback, as the program does. The client waits for the service as
// `waits` say.
struct LoopbackWorld {
  explicit LoopbackWorld(HttpWaits waits = {}) : http(kMaxHttpReplyBytes, waits) { standIn.listen(); }

  void Script(const std::function<void(sim::ServiceScript&)>& change) { standIn.changeScript(change); }
  sim::ServiceScript CurrentScript() {
    sim::ServiceScript copy;
    standIn.changeScript([&](sim::ServiceScript& s) { copy = s; });
    return copy;
  }
  std::vector<std::string> Endpoints() const {
    std::vector<std::string> endpoints;
    for (const sim::ServiceRequest& request : standIn.requests()) endpoints.push_back(request.endpoint());
    return endpoints;
  }

  sim::ServiceStandIn standIn;
  CurlHttpClient http;
  MemoryAppFolder folder;
};

TEST(SyncSessionLoopback, FirstSyncThroughTheHttpClientWritesTheServicesList) {
  LoopbackWorld world;
  world.Script([](sim::ServiceScript& s) {
    s.serverTime = "1700000000";
    s.lostChanges = {Added("826000000000111", 1600000000, 3), Added("826000000000500", 1600000000),
                     Removed("826000000000500", 1650000000), Added("826000000000501", 1650000000)};
    s.organisations[kOwnerCountry] = {{"Vale Racing Club", "01632 960001"}};
  });
  SyncMachine m(world.http, world.standIn.baseUrl(), world.folder);
  m.device().addScannedChip("826000000000111");

  m.Run();

  EXPECT_EQ(world.Endpoints(),
            (Codes{"scanreg.php", "upscan.php", "getlost.php", "getscannertime.php", "getorganisations.php"}));
  EXPECT_TRUE(m.view.errorBoxes.empty());
  EXPECT_EQ(m.view.listLines, (std::vector<std::string>{"826000000000111       Yes"}));
  EXPECT_EQ(ListedValues(m.ReadBack()), ServiceList(world.CurrentScript()));
  EXPECT_EQ(m.OrganisationTexts(), (std::vector<std::string>{kMakerContactText, "Vale Racing Club 01632 960001"}));
}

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

std::vector<double> BothLost() {
  return {ChipValue(ParseChipNumber(kFirstLost)), ChipValue(ParseChipNumber(kSecondLost))};
}

// A farm on a slow link: the whole list at 40 KB/s takes some 50 s, far
// more than the 30 s the client allows a pause. The session waits for it as
// long as bytes keep coming.
TEST(SyncSessionSlowLink, ReceivesTheWholeListAtFortyKilobytesASecond) {
  LoopbackWorld world;
  world.Script([](sim::ServiceScript& s) {
    s.canned["getlost.php"] = {200, WholeListReply(), false, {}, {40 * 1000}};
  });
  SyncMachine m(world.http, world.standIn.baseUrl(), world.folder);

  m.Run();

  EXPECT_TRUE(m.view.errorBoxes.empty()) << m.view.errorBoxes.front().text;
  EXPECT_EQ(ListedValues(m.ReadBack()), BothLost());
}

// The link stops part-way through the list: once nothing has come for the
// client's stall limit (made short here), the session ends with the step's
// message. Nothing was written to the scanner's list yet, so no marker is
// left, and the next session, on a link that works, brings the list over.
TEST(SyncSessionSlowLink, ALinkThatStopsPartWayEndsTheSessionAfterTheStallLimit) {
  LoopbackWorld world(HttpWaits{kHttpConnectTimeout, 1s});
  world.Script([](sim::ServiceScript& s) {
    s.canned["getlost.php"] = {200, WholeListReply(), false, {}, {0, kWholeListBytes / 2}};
  });
  SyncMachine m(world.http, world.standIn.baseUrl(), world.folder);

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
  EXPECT_EQ(ListedValues(m.ReadBack()), BothLost());
}

}  // namespace
}  // namespace vela::test
