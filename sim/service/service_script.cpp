#include "sim/service/service_script.h"

#include <algorithm>
#include <cctype>

#include "common/numeric_text.h"
#include "service/web_service_query.h"

namespace vela::sim {
namespace {

// Compares byte by byte ignoring case; strings of different length never match.
bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

Bytes LostListReply(const ServiceScript& script, const ServiceRequest& request) {
  const double since = NumericValue(request.queryValue("d"));
  const auto country = static_cast<std::int16_t>(NumericValue(request.queryValue("c")));
  Bytes body;
  for (const LostChange& change : script.lostChanges) {
    // A change published exactly at time d is left out; only later ones count. The records come
    // out in script order, each as its 8 raw bytes.
    if (change.country != country || change.time <= since) continue;
    body.append(reinterpret_cast<const char*>(change.record.data()), change.record.size());
  }
  return body;
}

Bytes OrganisationsReply(const ServiceScript& script, const ServiceRequest& request) {
  const auto country = static_cast<std::int16_t>(NumericValue(request.queryValue("c")));
  const auto found = script.organisations.find(country);
  if (found == script.organisations.end()) return {};
  Bytes body;
  for (const Organisation& organisation : found->second) {
    // The bar separates organisations as well as name from phone, so the body is a flat list
    // alternating name and phone, e.g. "A|1|B|2".
    if (!body.empty()) body += "|";
    body += EncodeQueryValue(organisation.name) + "|" + EncodeQueryValue(organisation.phone);
  }
  return body;
}

}  // namespace

std::array<std::uint8_t, 8> LostRecord(const IsoChip& chip, std::uint8_t action, std::uint8_t status) {
  const std::uint64_t id = chip.identifier;
  // The country's low 10 bits are split, the top 8 into byte 0 and the low 2 into the top of byte
  // 1; then come the identifier's 38 bits, 6 in byte 1 and 32 in bytes 2 to 5, high byte first.
  // E.g. country 826 gives byte 0 = 206 and 826 & 3 = 2, shifted to 0x80.
  return {static_cast<std::uint8_t>(chip.country >> 2),
          static_cast<std::uint8_t>(((chip.country & 3) << 6) | ((id >> 32) & 0x3F)),
          static_cast<std::uint8_t>(id >> 24),
          static_cast<std::uint8_t>(id >> 16),
          static_cast<std::uint8_t>(id >> 8),
          static_cast<std::uint8_t>(id),
          action,
          status};
}

// Without a "?", find gives npos and the whole target is the path.
std::string ServiceRequest::path() const { return target.substr(0, target.find('?')); }

std::string ServiceRequest::query() const {
  const auto mark = target.find('?');
  return mark == std::string::npos ? "" : target.substr(mark + 1);
}

std::string ServiceRequest::endpoint() const {
  const std::string whole = path();
  // Without a "/", rfind gives npos and npos + 1 wraps to 0, so the whole path is the endpoint.
  return whole.substr(whole.rfind('/') + 1);
}

std::string ServiceRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return value;
  }
  return {};
}

std::string ServiceRequest::queryValue(const std::string& key) const {
  const std::string query = this->query();
  std::size_t start = 0;
  // The <= lets an empty query or a trailing "&" still be visited as an empty pair. Each step
  // jumps past the "&", so the loop stops once start passes the length. A pair without "=" is
  // compared whole and gives "". For a repeated key the first wins. E.g. "d=0&c=44" with key "c"
  // skips "d=0", then reads "c=44" from start 4.
  while (start <= query.size()) {
    const std::size_t end = std::min(query.find('&', start), query.size());
    const std::string pair = query.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (pair.substr(0, equals) == key)
      return equals == std::string::npos ? "" : DecodeQueryValue(pair.substr(equals + 1));
    start = end + 1;
  }
  return {};
}

ServiceReply Answer(const ServiceScript& script, const ServiceRequest& request) {
  const std::string endpoint = request.endpoint();
  // A canned entry replaces the whole reply, so an entry made only by never-answer still carries
  // status 200 and an empty body.
  if (const auto canned = script.canned.find(endpoint); canned != script.canned.end()) {
    const CannedReply& reply = canned->second;
    return {reply.status, reply.body, reply.neverAnswer, reply.location, reply.delivery};
  }
  if (endpoint == "getscannertime.php") return {200, script.serverTime};
  if (endpoint == "softwareversion.php") return {200, script.softwareVersion};
  if (endpoint == "scanreg.php" || endpoint == "upscan.php") return {200, "OK"};
  if (endpoint == "getlost.php") return {200, LostListReply(script, request)};
  if (endpoint == "getorganisations.php") return {200, OrganisationsReply(script, request)};
  return {404, "<HTML><HEAD><TITLE>404 Not Found</TITLE></HEAD><BODY>Not Found</BODY></HTML>"};
}

}  // namespace vela::sim
