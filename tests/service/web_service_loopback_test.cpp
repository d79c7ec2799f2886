#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/curl_http_client.h"
#include "service/web_service.h"
#include "service/web_service_error.h"
#include "service/web_service_replies.h"
#include "service/web_service_requests.h"
#include "sim/service/service_stand_in.h"
#include "state/app_state.h"
#include "support/event_loop_wait.h"
#include "support/service_stand_in_support.h"
#include "support/special_owner.h"

namespace vela {
namespace {

using namespace std::chrono_literals;

constexpr auto kGuard = 10s;  // a hang guard, never reached by a passing test

// The scanreg query of test::OwnerWithSpecialCharacters() with serial 1234567,
// byte for byte as the service receives it.
constexpr const char* kSpecialOwnerQuery =
    "d=Ann+%26+Bob+%2B+Co+100%25&a=&b=ann%2Dbob%2Ex%5Fy%7Ez%40mail%2Eexample&y=Sainte%2DH%E9l%E8ne&w=Essex&c=44"
    "&p=AA0+0AA&n=%2B44+1632+960471&s=1234567";

// A short alias so byte records read as data in the case tables.
Bytes Record(std::initializer_list<int> bytes) { return MakeBytes(bytes); }

class WebServiceTest : public ::testing::Test {
 protected:
  // listen returns the port it bound, with 0 meaning failure. The special-character owner makes
  // every registration request exercise value encoding.
  void SetUp() override {
    ASSERT_NE(standIn_.listen(), 0);
    state_.ServerBaseUrl = standIn_.baseUrl();
    state_.owner.Record = test::OwnerWithSpecialCharacters();
  }

  // The reply for one endpoint is replaced while the rest of the current script is kept.
  void Can(const std::string& endpoint, int status, Bytes body) {
    standIn_.changeScript([&](sim::ServiceScript& s) { s.canned[endpoint] = {status, std::move(body), false}; });
  }
  // The script is reset first, so nothing from an earlier case carries into the next.
  void Script(const std::function<void(sim::ServiceScript&)>& change) {
    standIn_.setScript({});
    standIn_.changeScript(change);
  }
  // The ticket lives until the function returns, so the request stays in flight while the event
  // loop runs until the callback fires or the guard expires; "(no answer)" marks a missing
  // callback.
  std::string SoftwareVersionText() {
    std::optional<std::string> text;
    HttpTicket ticket = service_.SoftwareVersionAsync([&](const std::string& t) { text = t; });
    EXPECT_TRUE(test::RunEventLoopUntil([&] { return text.has_value(); }, kGuard));
    return text.value_or("(no answer)");
  }

  sim::ServiceStandIn standIn_;
  CurlHttpClient http_;
  AppState state_;
  WebService service_{http_, state_};
};

TEST_F(WebServiceTest, SendsEveryRequestAsBuilt) {
  const std::vector<std::string> chips = {"985000000000123", "0123ABCDEF"};
  std::vector<std::string> organisationSlots(kOrganisationSlots);
  service_.ServerTime();
  service_.Register(1234567);
  service_.UploadScans(ScanUploadText(1234567, chips));
  service_.GetLost(1700000000, 44, "H1");
  service_.GetOrganisations(44, organisationSlots);
  SoftwareVersionText();

  const struct {
    const char* method;
    std::string target;
  } expected[] = {
      {"GET", "/beta/getscannertime.php"},
      {"GET", std::string("/beta/scanreg.php?") + kSpecialOwnerQuery},
      {"POST", "/beta/upscan.php"},
      {"GET", "/beta/getlost.php?d=1700000000&c=44&v=H1"},
      {"GET", "/beta/getorganisations.php?c=44"},
      {"GET", "/beta/softwareversion.php"},
  };
  const auto requests = standIn_.requests();
  ASSERT_EQ(requests.size(), std::size(expected));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].method, expected[i].method) << i;
    EXPECT_EQ(requests[i].target, expected[i].target) << i;
  }

  const RegistrationRecord owner = test::OwnerWithSpecialCharacters();
  const std::pair<const char*, std::string> values[] = {
      {"d", owner.OwnerName}, {"a", owner.AddressLine1}, {"b", owner.EmailAddress},
      {"y", owner.City},      {"w", owner.County},       {"c", "44"},
      {"p", owner.PostCode},  {"n", owner.PhoneNumber},  {"s", "1234567"},
  };
  for (const auto& [key, value] : values) EXPECT_EQ(requests[1].queryValue(key), value) << key;

  // The scan upload goes as a form-encoded POST body rather than in the query.
  EXPECT_EQ(requests[2].body, "serial number=1234567|985000000000123|0123ABCDEF|");
  EXPECT_EQ(requests[2].header("Content-Type"), "application/x-www-form-urlencoded");
}

// What leaves the client, read off the socket without an HTTP library.
TEST_F(WebServiceTest, RegistrationRequestLineOnTheWire) {
  // A bare QTcpServer never answers, so the client's request line is seen exactly as written; the
  // ticket is cancelled at the end so the pending request does not outlive the test.
  QTcpServer raw;
  ASSERT_TRUE(raw.listen(QHostAddress::LocalHost));
  state_.ServerBaseUrl = "http://127.0.0.1:" + std::to_string(raw.serverPort()) + "/beta/";
  HttpTicket ticket =
      http_.getAsync(RegistrationUrl(state_.ServerBaseUrl, test::OwnerWithSpecialCharacters(), 1234567), 5s, {});

  QByteArray head;
  QTcpSocket* socket = nullptr;
  // The first pending connection is accepted, and bytes are gathered until the blank line that
  // ends the headers.
  ASSERT_TRUE(test::RunEventLoopUntil(
      [&] {
        if (socket == nullptr && raw.hasPendingConnections()) socket = raw.nextPendingConnection();
        if (socket != nullptr) head += socket->readAll();
        return head.contains("\r\n\r\n");
      },
      kGuard));
  EXPECT_EQ(head.left(head.indexOf("\r\n")).toStdString(),
            std::string("GET /beta/scanreg.php?") + kSpecialOwnerQuery + " HTTP/1.1");
  ticket.cancel();
}

// Leading digits are read, with blanks between them skipped (" 1 700 000 000\r\n" gives
// 1700000000). Letters, an empty body, a non-200 status, binary bytes or a 10 MB body all give 0.
TEST_F(WebServiceTest, ServerTimeIsTheLeadingNumberAndZeroMeansOffline) {
  const struct {
    const char* what;
    int status;
    Bytes body;
    double serverTime;
  } cases[] = {
      {"number", 200, "1700000123", 1700000123},
      {"digits then letters", 200, "12abc", 12},
      {"blanks and line end", 200, " 1 700 000 000\r\n", 1700000000},
      {"letters", 200, "abc", 0},
      {"zero", 200, "0", 0},
      {"empty", 200, "", 0},
      {"error page", 500, "1700000123", 0},
      {"random bytes", 200, Record({0xFF, 0x00, 0x13, 0x80, 0x31}), 0},
      {"10 MB", 200, Bytes(10 * 1024 * 1024, 'A'), 0},
  };
  for (const auto& c : cases) {
    Can("getscannertime.php", c.status, c.body);
    EXPECT_EQ(service_.ServerTime(), c.serverTime) << c.what;
  }

  // With a 300 ms timeout, an endpoint that never answers still returns 0 well inside the guard.
  standIn_.changeScript([](sim::ServiceScript& s) { s.canned["getscannertime.php"].neverAnswer = true; });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(service_.ServerTime(300ms), 0) << "never answers";
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGuard);

  state_.ServerBaseUrl = test::RefusingBaseUrl();
  EXPECT_EQ(service_.ServerTime(), 0) << "connection refused";
}

// A lost-list download as the sync session makes it: the reply, then the
// server time, then the decision.
struct LostOutcome {
  enum { Rejected, Error, Read } kind = Rejected;
  std::vector<std::pair<double, int>> added;
  std::vector<double> removed;
};

// As in the session, a reply the server time check refuses yields the default Rejected outcome,
// and a body that fails to decode becomes Error instead of escaping as an exception.
LostOutcome DownloadLost(WebService& service) {
  const Bytes reply = service.GetLost(1700000000, 44, "H1");
  if (!LostReplyAccepted(service.ServerTime(), reply)) return {};
  try {
    const LostListChanges changes = DecodeLostListChanges(reply);
    LostOutcome outcome{LostOutcome::Read, {}, changes.RemovedNumbers};
    for (const auto& a : changes.AddedNumbers) outcome.added.emplace_back(a.value, a.status);
    return outcome;
  } catch (const WebServiceError&) {
    return {LostOutcome::Error, {}, {}};
  }
}

// Of the country 44 changes after d, actions 1 and 2 come back as additions with their status and
// actions 100 and 102 as removals, in reply order; the action 0 record, the earlier one and the
// country 45 one yield nothing.
TEST_F(WebServiceTest, LostListRepliesAreReadAsRecordsOrRejected) {
  const IsoChip a{985, 123}, b{985, 124}, c{985, 125}, d{985, 126}, e{985, 127};
  const auto lost = [](std::int16_t country, double time, const IsoChip& chip, int action, int status) {
    return sim::LostChange{country, time,
                           sim::LostRecord(chip, static_cast<std::uint8_t>(action), static_cast<std::uint8_t>(status))};
  };
  const auto canned = [](int status, Bytes body, std::string serverTime = "1700000500") {
    return [=](sim::ServiceScript& s) {
      s.canned["getlost.php"] = {status, body, false};
      s.serverTime = serverTime;
    };
  };
  const Bytes oneRecord = Record({0xF6, 0x40, 0, 0, 0, 0x7B, 1, 7});

  const struct {
    const char* what;
    std::function<void(sim::ServiceScript&)> script;
    LostOutcome expected;
  } cases[] = {
      {"changes since d for country c",
       [&](sim::ServiceScript& s) {
         s.serverTime = "1700000500";
         s.lostChanges = {lost(44, 1600000000, a, 1, 1),   lost(44, 1700000001, b, 0, 2),
                          lost(44, 1700000002, c, 1, 3),   lost(44, 1700000003, d, 2, 4),
                          lost(44, 1700000004, e, 100, 0), lost(44, 1700000005, a, 102, 0),
                          lost(45, 1700000006, b, 1, 5)};
       },
       {LostOutcome::Read, {{985000000000125.0, 3}, {985000000000126.0, 4}}, {985000000000127.0, 985000000000123.0}}},
      {"byte 0 of 255, byte 1 of 0x40: country 1",
       canned(200, Record({0xFF, 0x40, 0, 0, 0, 5, 1, 9})),
       {LostOutcome::Read, {{1000000000005.0, 9}}, {}}},
      {"<html in lower case is read as records",
       canned(200, "<html>\x01\x05" + Record({0xFF, 0x40, 0, 0, 0, 7, 102, 0})),
       {LostOutcome::Read, {{241173752020030.0, 5}}, {1000000000007.0}}},
      {"no changes", canned(200, ""), {}},
      {"7 bytes", canned(200, Bytes(7, '\x01')), {}},
      {"<HTML error page", canned(200, "<HTML><BODY>Server busy</BODY></HTML>"), {}},
      {"server time 0", canned(200, oneRecord, "0"), {}},
      {"server time not a number", canned(200, oneRecord, "offline"), {}},
      {"error status", canned(500, oneRecord), {}},
      {"9 bytes", canned(200, oneRecord + "x"), {LostOutcome::Error, {}, {}}},
  };
  for (const auto& c : cases) {
    Script(c.script);
    const LostOutcome got = DownloadLost(service_);
    EXPECT_EQ(got.kind, c.expected.kind) << c.what;
    EXPECT_EQ(got.added, c.expected.added) << c.what;
    EXPECT_EQ(got.removed, c.expected.removed) << c.what;
  }
}

// The fixed seed makes the 10 MB body the same on every run, and the bound shows that each record
// yields at most one change.
TEST_F(WebServiceTest, LostListOfTenMegabytesOfRandomBytesIsReadWithoutHarm) {
  std::mt19937 random(9);
  Bytes body(10 * 1024 * 1024, '\0');
  for (char& byte : body) byte = static_cast<char>(random() & 0xFF);
  Script([&](sim::ServiceScript& s) { s.canned["getlost.php"] = {200, body, false}; });

  const LostOutcome got = DownloadLost(service_);
  EXPECT_EQ(got.kind, LostOutcome::Read);
  EXPECT_LE(got.added.size() + got.removed.size(), body.size() / kLostRecordBytes);
}

// Slot 0 always receives kMakerContactText, and each name and phone pair fills the next slot
// joined by a space and cut to 31 characters. An unpaired trailing field, a reply for another
// country or an error page leaves the later slots as they were.
TEST_F(WebServiceTest, OrganisationRepliesFillTheSlots) {
  const struct {
    const char* what;
    std::function<void(sim::ServiceScript&)> script;
    std::vector<std::string> organisationSlots;  // organisationSlots 0..2 afterwards
  } cases[] = {
      {"three fields",
       [](sim::ServiceScript& s) {
         s.canned["getorganisations.php"] = {200, "North+Vets|01632+960001|Orphan", false};
       },
       {kMakerContactText, "North Vets 01632 960001", "old2"}},
      {"a pair of 40 characters",
       [](sim::ServiceScript& s) {
         s.organisations[44] = {{"Royal Veterinary College", "01632 960000 x9"}};
       },
       {kMakerContactText, "Royal Veterinary College 01632 ", "old2"}},
      {"encoded texts",
       [](sim::ServiceScript& s) {
         s.organisations[44] = {{"Paws & Claws", "+44 1632"}, {"100% Pets", "01632"}};
       },
       {kMakerContactText, "Paws & Claws +44 1632", "100% Pets 01632"}},
      {"other country only",
       [](sim::ServiceScript& s) {
         s.organisations[45] = {{"Elsewhere", "1"}};
       },
       {kMakerContactText, "old1", "old2"}},
      {"error page",
       [](sim::ServiceScript& s) {
         s.canned["getorganisations.php"] = {500, "<html>a|b</html>", false};
       },
       {kMakerContactText, "old1", "old2"}},
      {"10 MB",
       [](sim::ServiceScript& s) {
         s.canned["getorganisations.php"] = {200, Bytes(10 * 1024 * 1024, '|'), false};
       },
       {kMakerContactText, " ", " "}},
  };
  for (const auto& c : cases) {
    Script(c.script);
    // Pre-filling every slot shows which ones a reply overwrites.
    std::vector<std::string> organisationSlots(kOrganisationSlots, "old");
    organisationSlots[1] = "old1";
    organisationSlots[2] = "old2";
    service_.GetOrganisations(44, organisationSlots);
    EXPECT_EQ(std::vector<std::string>(organisationSlots.begin(), organisationSlots.begin() + 3), c.organisationSlots)
        << c.what;
  }
}

// A non-200 status and a refused connection both deliver an empty text to the callback rather than
// no callback.
TEST_F(WebServiceTest, SoftwareVersionArrivesVerbatim) {
  Can("softwareversion.php", 200, "1.3\r\n");
  EXPECT_EQ(SoftwareVersionText(), "1.3\r\n");
  Can("softwareversion.php", 404, "<html>Not Found</html>");
  EXPECT_EQ(SoftwareVersionText(), "");
  state_.ServerBaseUrl = test::RefusingBaseUrl();
  EXPECT_EQ(SoftwareVersionText(), "");
}

// An HTTP error status is an answer, so Register and UploadScans do not throw; only a refused
// connection throws.
TEST_F(WebServiceTest, SessionRequestsWithoutAnAnswerAreErrors) {
  for (const char* endpoint : {"scanreg.php", "upscan.php"}) Can(endpoint, 500, "<html>busy</html>");
  std::vector<std::string> organisationSlots(kOrganisationSlots);
  EXPECT_NO_THROW(service_.Register(1));
  EXPECT_NO_THROW(service_.UploadScans("serial number=1|"));

  state_.ServerBaseUrl = test::RefusingBaseUrl();
  EXPECT_THROW(service_.Register(1), WebServiceError);
  EXPECT_THROW(service_.UploadScans("serial number=1|"), WebServiceError);
  EXPECT_THROW(service_.GetLost(0, 44, "H1"), WebServiceError);
  EXPECT_THROW(service_.GetOrganisations(44, organisationSlots), WebServiceError);
  // Slot 0 stays empty, so the failed request did not write the maker text first.
  EXPECT_EQ(organisationSlots[0], "");
}

}  // namespace
}  // namespace vela
