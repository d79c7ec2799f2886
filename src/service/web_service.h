#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "platform/http_client.h"
#include "state/app_state.h"

namespace vela {

// The connection poll's online test gives up sooner than other requests, so
// that a service that does not answer does not stall the poll.
inline constexpr std::chrono::milliseconds kOnlineCheckTimeout{5000};

// The requests of the Chip Sentinel web service under `ServerBaseUrl`.
//
// Numbers read from a reply are 0 when the request fails or the reply is an
// error page (a status other than 2xx). The requests of the sync session
// throw WebServiceError when they get no reply at all; an error page there
// reads as an empty reply.
class WebService {
 public:
  WebService(HttpClient& http, AppState& state) : http_(http), state_(state) {}

  // The server's current time (seconds since 1970); 0 means offline.
  double ServerTime(std::chrono::milliseconds timeout = kDefaultHttpTimeout);
  // The same without waiting, for the windows: `done` is called on the
  // calling thread while the ticket is kept.
  HttpTicket ServerTimeAsync(std::function<void(double serverTime)> done);
  // The published software version text exactly as received; "" when the
  // service does not answer.
  HttpTicket SoftwareVersionAsync(std::function<void(const std::string& versionText)> done);

  // Registers the owner of the registration record and the scanner's serial.
  // The reply is not read.
  void Register(double serialNumber);
  // Posts the scan upload body. The reply is not read.
  void UploadScans(const std::string& scanUploadText);
  // The changes of the lost-animal list of `country` since `cacheTimeStamp`,
  // as received (see LostReplyAccepted and DecodeLostListChanges).
  Bytes GetLost(double cacheTimeStamp, std::int16_t country, const std::string& scannerVersion);
  // Fetches the organisation texts of `country` into `organisationSlots` (see
  // ApplyOrganisationReply).
  void GetOrganisations(std::int16_t country, std::vector<std::string>& organisationSlots);

 private:
  HttpClient& http_;
  AppState& state_;
};

}  // namespace vela
