#include "platform/qt/curl_http_client.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "sim/service/service_stand_in.h"
#include "support/event_loop_wait.h"
#include "support/service_stand_in_support.h"

namespace vela {
namespace {

using namespace std::chrono_literals;

// A hang guard for waiting on answers that arrive in well under a second.
constexpr auto kGuard = 10s;
// How much later than its time-out a request may end.
constexpr auto kTimeOutSlack = 2s;

class CurlHttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(standIn_.listen(), 0); }

  void Can(const std::string& endpoint, sim::CannedReply reply) {
    standIn_.changeScript([&](sim::ServiceScript& s) { s.canned[endpoint] = reply; });
  }
  std::string Url(const std::string& endpoint) const { return standIn_.baseUrl() + endpoint; }

  sim::ServiceStandIn standIn_;
  CurlHttpClient client_;
};

Bytes AllByteValues() {
  Bytes all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  return all;
}

TEST_F(CurlHttpClientTest, AnswersCarryTheirStatusAndExactBody) {
  const struct {
    int status;
    Bytes body;
    bool succeeded;
  } cases[] = {
      {200, AllByteValues(), true},
      {200, "", true},
      {200, Bytes(10 * 1024 * 1024, 'x'), true},
      {404, "<HTML><BODY>Not Found</BODY></HTML>", false},
      {500, "<html>Internal error</html>", false},
  };
  for (const auto& c : cases) {
    Can("getlost.php", {c.status, c.body, false});
    const HttpReply reply = client_.get(Url("getlost.php"), kDefaultHttpTimeout);
    EXPECT_EQ(reply.outcome, HttpOutcome::Answered) << reply.error;
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.succeeded(), c.succeeded);
    EXPECT_TRUE(reply.body == c.body) << c.status << ": " << reply.body.size() << " bytes";
  }
}

TEST_F(CurlHttpClientTest, RequestsWithoutAnAnswerFail) {
  Can("getlost.php", {200, "", true});
  CurlHttpClient small(1000);
  Can("softwareversion.php", {200, Bytes(5000, '1'), false});

  const struct {
    const char* what;
    std::function<HttpReply()> send;
    HttpOutcome outcome;
  } cases[] = {
      {"connection refused", [&] { return client_.get(test::RefusingBaseUrl() + "getlost.php", 5s); },
       HttpOutcome::Failed},
      {"never answered", [&] { return client_.get(Url("getlost.php"), 300ms); }, HttpOutcome::TimedOut},
      {"never answered, POST",
       [&] { return client_.post(Url("getlost.php"), "x", {"Content-Type: text/plain"}, 300ms); },
       HttpOutcome::TimedOut},
      {"larger than allowed", [&] { return small.get(Url("softwareversion.php"), 5s); }, HttpOutcome::Failed},
      {"not a URL", [&] { return client_.get("no url at all", 5s); }, HttpOutcome::Failed},
      {"not HTTP", [&] { return client_.get("ftp://127.0.0.1/x", 5s); }, HttpOutcome::Failed},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const HttpReply reply = c.send();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(reply.outcome, c.outcome) << c.what;
    EXPECT_FALSE(reply.answered()) << c.what;
    EXPECT_FALSE(reply.error.empty()) << c.what;
    EXPECT_TRUE(reply.body.empty()) << c.what;
    EXPECT_LT(took, kGuard) << c.what;
    if (c.outcome == HttpOutcome::TimedOut) {
      // libcurl counts whole milliseconds on a clock of its own: allow it a few.
      EXPECT_GE(took, 295ms) << c.what;
      EXPECT_LT(took, 300ms + kTimeOutSlack) << c.what;
    }
  }
}

// The URL's path and query reach the server byte for byte: no escape is
// added, removed or changed, even where a URL could do without it. Only bytes
// that cannot stand in a URL at all are escaped.
TEST_F(CurlHttpClientTest, SendsTheRequestTargetAsBuilt) {
  const struct {
    std::string url;  // after the base URL
    std::string arrives;
  } cases[] = {
      {"scanreg.php?d=A+B%2D%2E%5F%7E%2B%25%26%3D%E9&a=&b=&s=1", ""},  // escapes of "-" "." "_" "~" and others
      {"scanreg.php?d=%41%62%30%7e%e9", ""},                           // escapes of letters and digits, lower-case hex
      {"./old/../getlost.php?d=0&c=44", ""},                           // dot segments
      {"getlost.php?", ""},                                            // an empty query
      {"a%2Fb%20c/getlost.php?x=1?y=/%2F:@!$'()*,;", ""},              // escapes in the path, delimiters in the query
      {"setup1.3\r\n x<y>\"|\xE9.exe", "setup1.3%0D%0A%20x%3Cy%3E%22%7C%E9.exe"},
  };
  for (const auto& c : cases) {
    standIn_.clearRequests();
    const HttpReply reply = client_.get(Url(c.url), 5s);
    EXPECT_TRUE(reply.answered()) << c.url << ": " << reply.error;
    const auto requests = standIn_.requests();
    ASSERT_EQ(requests.size(), 1u) << c.url;
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/beta/" + (c.arrives.empty() ? c.url : c.arrives));
  }
}

TEST_F(CurlHttpClientTest, PostsTheBodyUnchangedWithItsHeaderLines) {
  Bytes body = std::string("serial number=7|A+B %41\xE9|", 24) + std::string(1, '\0') + "|";
  for (int chip = 0; chip < 1000; ++chip)
    body += "985000000000123|";  // sent at once, not held back for a "100 Continue"
  const HttpReply reply =
      client_.post(Url("upscan.php"), body, {"Content-Type: application/x-www-form-urlencoded", "X-Extra:  two "}, 5s);
  ASSERT_TRUE(reply.succeeded()) << reply.error;

  const auto requests = standIn_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/beta/upscan.php");
  EXPECT_TRUE(requests[0].body == body);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].header("Content-Length"), std::to_string(body.size()));
  EXPECT_EQ(requests[0].header("Expect"), "");
  EXPECT_EQ(requests[0].header("X-Extra"), "two");
}

TEST_F(CurlHttpClientTest, AsynchronousAnswerArrivesLaterOnTheCallingThread) {
  standIn_.changeScript([](sim::ServiceScript& s) { s.serverTime = "1700000123"; });
  std::optional<HttpReply> got;
  QThread* calledOn = nullptr;
  HttpTicket ticket = client_.getAsync(Url("getscannertime.php"), 5s, [&](const HttpReply& reply) {
    got = reply;
    calledOn = QThread::currentThread();
  });
  EXPECT_FALSE(got.has_value());  // nothing is delivered before the event loop runs

  ASSERT_TRUE(test::RunEventLoopUntil([&] { return got.has_value(); }, kGuard));
  EXPECT_TRUE(got->succeeded());
  EXPECT_EQ(got->body, "1700000123");
  EXPECT_EQ(calledOn, QThread::currentThread());
}

TEST_F(CurlHttpClientTest, DroppedTicketIsNeverCalledBack) {
  Can("getlost.php", {200, "", true});
  bool droppedCalled = false;
  std::optional<HttpReply> kept;
  {
    HttpTicket dropped = client_.getAsync(Url("getlost.php"), 100ms, [&](const HttpReply&) { droppedCalled = true; });
  }
  // Its time-out falls due long before this one's, so had it been delivered,
  // it would have been by the time this one is.
  HttpTicket ticket = client_.getAsync(Url("getlost.php"), 600ms, [&](const HttpReply& r) { kept = r; });
  ASSERT_TRUE(test::RunEventLoopUntil([&] { return kept.has_value(); }, kGuard));
  EXPECT_EQ(kept->outcome, HttpOutcome::TimedOut);
  EXPECT_FALSE(droppedCalled);
}

TEST_F(CurlHttpClientTest, ServesAWaitingWorkerAndTheGuiThreadAtOnce) {
  auto silent = std::make_unique<sim::ServiceStandIn>();
  ASSERT_NE(silent->listen(), 0);
  silent->changeScript([](sim::ServiceScript& s) { s.canned["getlost.php"].neverAnswer = true; });
  HttpReply workerReply;
  std::atomic<bool> workerDone = false;
  std::thread worker([&, url = silent->baseUrl() + "getlost.php"] {
    workerReply = client_.get(url, kDefaultHttpTimeout);
    workerDone = true;
  });
  ASSERT_TRUE(silent->waitForRequests(1, kGuard));

  // The GUI thread's request is answered while the worker still waits.
  std::optional<HttpReply> guiReply;
  HttpTicket ticket = client_.getAsync(Url("softwareversion.php"), 5s, [&](const HttpReply& r) { guiReply = r; });
  ASSERT_TRUE(test::RunEventLoopUntil([&] { return guiReply.has_value(); }, kGuard));
  EXPECT_EQ(guiReply->body, "1.2");
  EXPECT_FALSE(workerDone);

  silent.reset();  // drops the connection the worker waits on
  worker.join();
  EXPECT_EQ(workerReply.outcome, HttpOutcome::Failed);
}

// A reply may take as long as it takes while bytes keep coming; once they
// stop for the stall limit, the request fails, long before its time-out.
TEST_F(CurlHttpClientTest, WaitsForASlowReplyButNotForOneThatStalls) {
  CurlHttpClient client(kMaxHttpReplyBytes, HttpWaits{kHttpConnectTimeout, 1s});
  const Bytes body(60000, 'x');

  Can("getlost.php", {200, body, false, {}, {20000}});  // 3 s
  const HttpReply slow = client.get(Url("getlost.php"), kDefaultHttpTimeout);
  EXPECT_TRUE(slow.succeeded()) << slow.error;
  EXPECT_TRUE(slow.body == body);

  Can("getlost.php", {200, body, false, {}, {0, 1000}});
  const auto start = std::chrono::steady_clock::now();
  const HttpReply stalled = client.get(Url("getlost.php"), kDefaultHttpTimeout);
  EXPECT_EQ(stalled.outcome, HttpOutcome::TimedOut);
  EXPECT_EQ(stalled.error, "nothing received for 1 s");
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGuard);
}

// The service's requests follow a redirect on the host they asked, and fail
// at one that leads to another host, which is never asked.
TEST_F(CurlHttpClientTest, ServiceRequestsAreRedirectedOnlyOnTheHostAsked) {
  sim::ServiceStandIn other;
  ASSERT_NE(other.listen(), 0);
  const std::string otherHost = "http://localhost:" + std::to_string(other.port());
  const struct {
    const char* name;
    std::string location;
    bool post;
    std::string error;  // "" when the redirect is followed
  } cases[] = {
      {"same host, absolute path", "/moved/softwareversion.php", false, ""},
      {"same host, whole URL", Url("softwareversion.php"), false, ""},
      {"same host, POST", "/moved/softwareversion.php", true, ""},
      {"other host", otherHost + "/beta/softwareversion.php", false,
       "redirected to another host: " + otherHost + "/beta/softwareversion.php"},
      {"other host, no scheme", "//localhost:" + std::to_string(other.port()) + "/x/softwareversion.php", false,
       "redirected to another host: " + otherHost + "/x/softwareversion.php"},
      {"other host, POST", otherHost + "/beta/softwareversion.php", true,
       "redirected to another host: " + otherHost + "/beta/softwareversion.php"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Can("getlost.php", {c.post ? 307 : 302, "", false, c.location});
    const HttpReply reply =
        c.post ? client_.post(Url("getlost.php"), "x", {}, 5s) : client_.get(Url("getlost.php"), 5s);
    if (c.error.empty()) {
      EXPECT_TRUE(reply.succeeded()) << reply.error;
      EXPECT_EQ(reply.body, "1.2");
      EXPECT_TRUE(reply.url.ends_with("softwareversion.php")) << reply.url;
    } else {
      EXPECT_EQ(reply.outcome, HttpOutcome::Failed);
      EXPECT_EQ(reply.error, c.error);
    }
  }
  EXPECT_TRUE(other.requests().empty());
}

// A download goes to its file as it arrives, wherever a redirect leads; the
// reply names where it came from.
TEST_F(CurlHttpClientTest, DownloadsIntoAFileAndTellsWhereItCameFrom) {
  sim::ServiceStandIn other;
  ASSERT_NE(other.listen(), 0);
  const Bytes installer(3 * 1024 * 1024 + 7, 'i');
  const std::string elsewhere = "http://localhost:" + std::to_string(other.port()) + "/files/setup2.exe";
  other.changeScript([&](sim::ServiceScript& s) { s.canned["setup2.exe"] = {200, installer, false}; });
  QTemporaryDir folder;
  const std::string path = folder.filePath("setup2.exe").toStdString();
  const auto download = [&](const std::string& url, std::size_t maxBytes, const std::string& to) {
    std::optional<HttpReply> got;
    HttpTicket ticket = client_.downloadAsync(url, to, maxBytes, 5s, [&](const HttpReply& r) { got = r; });
    EXPECT_TRUE(test::RunEventLoopUntil([&] { return got.has_value(); }, kGuard));
    return got.value_or(HttpReply());
  };
  const auto fileContent = [&] {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(none)");
  };

  Can("setup2.exe", {200, installer, false});
  HttpReply reply = download(Url("setup2.exe"), installer.size(), path);
  EXPECT_TRUE(reply.succeeded()) << reply.error;
  EXPECT_EQ(reply.url, Url("setup2.exe"));
  EXPECT_TRUE(reply.body.empty());
  EXPECT_TRUE(fileContent() == installer);

  Can("setup2.exe", {302, "", false, elsewhere});
  reply = download(Url("setup2.exe"), installer.size(), path);
  EXPECT_TRUE(reply.succeeded()) << reply.error;
  EXPECT_EQ(reply.url, elsewhere);
  EXPECT_TRUE(fileContent() == installer);

  reply = download(elsewhere, installer.size() - 1, path);
  EXPECT_EQ(reply.outcome, HttpOutcome::Failed);
  EXPECT_EQ(reply.error, "reply larger than " + std::to_string(installer.size() - 1) + " bytes");

  reply = download(elsewhere, installer.size(), folder.filePath("no/such/folder").toStdString());
  EXPECT_EQ(reply.outcome, HttpOutcome::Failed);
  EXPECT_TRUE(reply.error.starts_with("cannot write ")) << reply.error;
}

TEST(CurlHttpClient, DestroyingTheClientEndsARequestThatIsWaited) {
  sim::ServiceStandIn standIn;
  ASSERT_NE(standIn.listen(), 0);
  standIn.changeScript([](sim::ServiceScript& s) { s.canned["getlost.php"].neverAnswer = true; });
  auto client = std::make_unique<CurlHttpClient>();

  std::optional<HttpReply> reply;
  // The worker is handed the client itself: the unique_ptr is reset below.
  std::thread worker(
      [&, waited = client.get()] { reply = waited->get(standIn.baseUrl() + "getlost.php", kDefaultHttpTimeout); });
  ASSERT_TRUE(standIn.waitForRequests(1, kGuard));
  client.reset();
  worker.join();
  EXPECT_EQ(reply->outcome, HttpOutcome::Failed);
}

// The scanner link waits for its replies through its own clock, and gives a
// request up when the program ends: the request then ends at once as
// failed, long before its time-out, and the client goes on serving.
TEST(CurlHttpClient, WaitOfTheCallerDecidesWhenAReplyIsNoLongerWanted) {
  sim::ServiceStandIn standIn;
  ASSERT_NE(standIn.listen(), 0);
  standIn.changeScript([](sim::ServiceScript& s) { s.canned["getlost.php"].neverAnswer = true; });
  bool giveUp = false;
  int waits = 0;
  CurlHttpClient client(kMaxHttpReplyBytes, {}, [&](const std::function<bool()>& arrived) {
    ++waits;
    if (giveUp) {
      standIn.waitForRequests(2, kGuard);  // the request after the first is under way, never answered
      return arrived();
    }
    while (!arrived()) std::this_thread::yield();
    return true;
  });

  EXPECT_EQ(client.get(standIn.baseUrl() + "softwareversion.php", kDefaultHttpTimeout).body, "1.2");
  EXPECT_EQ(waits, 1);

  giveUp = true;
  const auto start = std::chrono::steady_clock::now();
  const HttpReply abandoned = client.get(standIn.baseUrl() + "getlost.php", kDefaultHttpTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGuard);  // a hang guard; the time-out is 30 s
  EXPECT_EQ(abandoned.outcome, HttpOutcome::Failed);
  EXPECT_EQ(abandoned.error, "the reply is no longer awaited");

  giveUp = false;
  EXPECT_EQ(client.get(standIn.baseUrl() + "softwareversion.php", kDefaultHttpTimeout).body, "1.2");
}

TEST(CurlTransfers, CancelledTransferEndsAtOnceAsFailed) {
  sim::ServiceStandIn standIn;
  ASSERT_NE(standIn.listen(), 0);
  standIn.changeScript([](sim::ServiceScript& s) { s.canned["getlost.php"].neverAnswer = true; });
  CurlTransfers transfers(kMaxHttpReplyBytes, HttpWaits{});
  HttpRequest request;
  request.url = standIn.baseUrl() + "getlost.php";
  request.timeout = kDefaultHttpTimeout;
  request.cancelled = std::make_shared<std::atomic<bool>>(false);
  std::promise<HttpReply> done;
  transfers.start(request, [&done](const HttpReply& reply) { done.set_value(reply); });
  ASSERT_TRUE(standIn.waitForRequests(1, kGuard));

  transfers.cancel(*request.cancelled);
  std::future<HttpReply> reply = done.get_future();
  ASSERT_EQ(reply.wait_for(kGuard), std::future_status::ready);  // a hang guard; the time-out is 30 s
  const HttpReply ended = reply.get();
  EXPECT_EQ(ended.outcome, HttpOutcome::Failed);
  EXPECT_EQ(ended.error, "the request was cancelled");
}

}  // namespace
}  // namespace vela
