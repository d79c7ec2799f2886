#include <gtest/gtest.h>

#include "platform/qt/curl_http_client.h"
#include "service/web_service_replies.h"
#include "sessions/sync_session.h"
#include "sim/service/service_stand_in.h"
#include "sync_rig.h"

namespace vela::test {
namespace {

// The sync session's case tables run against the stand-in in-process; this
// one runs a whole first sync through the program's HTTP client and the
// stand-in serving on loopback, as the program does.
TEST(SyncSessionLoopback, FirstSyncThroughTheHttpClientWritesTheServicesList) {
  sim::ServiceStandIn standIn;
  ASSERT_NE(standIn.listen(), 0);
  standIn.changeScript([](sim::ServiceScript& s) {
    s.serverTime = "1700000000";
    s.lostChanges = {Added("826000000000111", 1600000000, 3), Added("826000000000500", 1600000000),
                     Removed("826000000000500", 1650000000), Added("826000000000501", 1650000000)};
    s.organisations[kOwnerCountry] = {{"Vale Racing Club", "01632 960001"}};
  });
  CurlHttpClient http;
  TempFolder temp;
  FileAppFolder files(temp.path());
  SyncMachine m(http, standIn.baseUrl(), files);
  m.device().addScannedChip("826000000000111");

  m.Run();

  std::vector<std::string> endpoints;
  for (const sim::ServiceRequest& request : standIn.requests()) endpoints.push_back(request.endpoint());
  EXPECT_EQ(endpoints,
            (Codes{"scanreg.php", "upscan.php", "getlost.php", "getscannertime.php", "getorganisations.php"}));
  EXPECT_TRUE(m.view.errorBoxes.empty());
  EXPECT_EQ(m.view.listLines, (std::vector<std::string>{"826000000000111       Yes"}));
  sim::ServiceScript script;
  standIn.changeScript([&](sim::ServiceScript& s) { script = s; });
  EXPECT_EQ(ListedValues(m.ReadBack()), ServiceList(script));
  EXPECT_EQ(m.OrganisationTexts(), (std::vector<std::string>{kMakerContactText, "Vale Racing Club 01632 960001"}));
}

}  // namespace
}  // namespace vela::test
