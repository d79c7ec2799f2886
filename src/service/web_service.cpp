/*
 * Wraps the server's endpoints: each method builds its URL from state_.ServerBaseUrl and sends it
 * through http_. Answers are read in one of two ways. AnswerText turns any failure into empty text
 * and serves the time and software-version queries. SessionAnswer serves the sync session's
 * requests: it throws WebServiceError when no reply arrived at all, and otherwise it too reads an
 * error page as empty text.
 */
#include "service/web_service.h"

#include <mutex>
#include <utility>

#include "common/numeric_text.h"
#include "service/web_service_error.h"
#include "service/web_service_replies.h"
#include "service/web_service_requests.h"

namespace vela {
namespace {

// The text of a reply that is read for its content: an error page or a
// failed request reads as empty text.
Bytes AnswerText(const HttpReply& reply) { return reply.succeeded() ? reply.body : Bytes(); }

// The answer of a request of the sync session, which ends the session when
// no reply came at all.
Bytes SessionAnswer(const HttpReply& reply, const char* endpoint) {
  if (!reply.answered()) throw WebServiceError(std::string(endpoint) + ": " + reply.error);
  return AnswerText(reply);
}

}  // namespace

double WebService::ServerTime(std::chrono::milliseconds timeout) {
  // A failed or unanswered request yields the NumericValue of empty text.
  return NumericValue(AnswerText(http_.get(ServerTimeUrl(state_.ServerBaseUrl), timeout)));
}

HttpTicket WebService::ServerTimeAsync(std::function<void(double serverTime)> done) {
  // done is moved into a callback that calls it for every reply, failed ones included.
  return http_.getAsync(ServerTimeUrl(state_.ServerBaseUrl), kDefaultHttpTimeout,
                        [done = std::move(done)](const HttpReply& reply) { done(NumericValue(AnswerText(reply))); });
}

HttpTicket WebService::SoftwareVersionAsync(std::function<void(const std::string& versionText)> done) {
  return http_.getAsync(SoftwareVersionUrl(state_.ServerBaseUrl), kDefaultHttpTimeout,
                        [done = std::move(done)](const HttpReply& reply) { done(AnswerText(reply)); });
}

void WebService::Register(double serialNumber) {
  RegistrationRecord owner;
  {
    // The record is copied under the owner mutex, so the lock is not held during the request.
    std::lock_guard lock(state_.owner.mutex);
    owner = state_.owner.Record;
  }
  // The answer itself is ignored. Only a request that got no reply at all ends the session; an
  // error page passes.
  SessionAnswer(http_.get(RegistrationUrl(state_.ServerBaseUrl, owner, serialNumber), kDefaultHttpTimeout),
                "scanreg.php");
}

void WebService::UploadScans(const std::string& scanUploadText) {
  SessionAnswer(
      http_.post(ScanUploadUrl(state_.ServerBaseUrl), scanUploadText, {kScanUploadHeader}, kDefaultHttpTimeout),
      "upscan.php");
}

Bytes WebService::GetLost(double cacheTimeStamp, std::int16_t country, const std::string& scannerVersion) {
  return SessionAnswer(
      http_.get(LostListUrl(state_.ServerBaseUrl, cacheTimeStamp, country, scannerVersion), kDefaultHttpTimeout),
      "getlost.php");
}

void WebService::GetOrganisations(std::int16_t country, std::vector<std::string>& organisationSlots) {
  const Bytes reply = SessionAnswer(http_.get(OrganisationsUrl(state_.ServerBaseUrl, country), kDefaultHttpTimeout),
                                    "getorganisations.php");
  ApplyOrganisationReply(reply, organisationSlots);
}

}  // namespace vela
