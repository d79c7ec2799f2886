#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/bytes.h"
#include "common/chip_number.h"

namespace vela::sim {

// One change of a country's lost-animal list as the service sends it: an
// 8-byte record, published at `time` (seconds since 1970).
struct LostChange {
  std::int16_t country = 0;  // the owner's country number the list belongs to
  double time = 0;
  std::array<std::uint8_t, 8> record{};
};

// The record of a chip number with an action (1 or 2 added, 100 or 102
// removed) and a status byte.
std::array<std::uint8_t, 8> LostRecord(const IsoChip& chip, std::uint8_t action, std::uint8_t status);

struct Organisation {
  std::string name;
  std::string phone;
};

// How a reply's body goes out: at once, as a slow link carries it, or cut
// off part-way with the connection left open (a link that stalls).
struct Delivery {
  static constexpr std::size_t kWhole = static_cast<std::size_t>(-1);
  std::size_t bytesPerSecond = 0;  // 0: at once
  std::size_t sendOnly = kWhole;   // the bytes sent of a body announced whole
  bool operator==(const Delivery&) const = default;
};

// A reply given on an endpoint in place of the one made from the data: error
// pages, malformed or huge bodies, redirects, slow or stalling links, or no
// answer at all.
struct CannedReply {
  int status = 200;
  Bytes body;
  bool neverAnswer = false;
  std::string location{};  // sent as the "Location" header (a redirect's target) when not empty
  Delivery delivery{};
};

// What the stand-in answers.
struct ServiceScript {
  std::string serverTime = "1700000000";  // the getscannertime.php body
  std::string softwareVersion = "1.2";    // the softwareversion.php body
  std::vector<LostChange> lostChanges;
  std::map<std::int16_t, std::vector<Organisation>> organisations;
  std::map<std::string, CannedReply> canned;  // by endpoint, e.g. "getlost.php"
};

// A request as the stand-in received it, byte for byte.
struct ServiceRequest {
  std::string method;  // "GET", "POST"
  std::string target;  // the request target as sent, e.g. "/beta/getlost.php?d=0&c=44&v=H1"
  std::vector<std::pair<std::string, std::string>> headers;
  Bytes body;

  // The target up to the "?", e.g. "/beta/getlost.php".
  std::string path() const;
  // The target after the "?"; "" when there is none.
  std::string query() const;
  // The last segment of the path, e.g. "getlost.php".
  std::string endpoint() const;
  // The value of a header, matching its name in any case; "" when absent.
  std::string header(const std::string& name) const;
  // The query value of `key`, decoded; "" when absent.
  std::string queryValue(const std::string& key) const;
};

struct ServiceReply {
  int status = 200;
  Bytes body;
  bool neverAnswer = false;
  std::string location{};
  Delivery delivery{};
};

// The stand-in's answer to a request:
// - getscannertime.php and softwareversion.php: the scripted texts;
// - scanreg.php and upscan.php: "OK";
// - getlost.php?d=T&c=C: the records of country C published after T, in order;
// - getorganisations.php?c=C: the name and phone of each organisation of
//   country C, encoded and separated by "|";
// - a canned reply for the endpoint overrides all of these; other paths get
//   a "404 Not Found" page.
ServiceReply Answer(const ServiceScript& script, const ServiceRequest& request);

}  // namespace vela::sim
