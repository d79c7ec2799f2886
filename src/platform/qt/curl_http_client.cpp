#include "platform/qt/curl_http_client.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <utility>

#include "platform/qt/call_queue.h"

namespace vela {
namespace {

HttpRequest Get(const std::string& url, std::chrono::milliseconds timeout) {
  HttpRequest request;
  request.url = url;
  request.timeout = timeout;
  return request;
}

}  // namespace

CurlHttpClient::CurlHttpClient(std::size_t maxReplyBytes, HttpWaits waits, ReplyWait wait)
    : wait_(std::move(wait)), transfers_(maxReplyBytes, waits) {}

HttpReply CurlHttpClient::get(const std::string& url, std::chrono::milliseconds timeout) {
  return sendAndWait(Get(url, timeout));
}

HttpReply CurlHttpClient::post(const std::string& url, const Bytes& body, const std::vector<std::string>& headerLines,
                               std::chrono::milliseconds timeout) {
  HttpRequest request = Get(url, timeout);
  request.post = true;
  request.body = body;
  request.headerLines = headerLines;
  return sendAndWait(request);
}

HttpTicket CurlHttpClient::getAsync(const std::string& url, std::chrono::milliseconds timeout, HttpCallback done) {
  return startAsync(Get(url, timeout), std::move(done));
}

HttpTicket CurlHttpClient::downloadAsync(const std::string& url, const std::string& path, std::size_t maxBytes,
                                         std::chrono::milliseconds timeout, HttpCallback done) {
  HttpRequest request = Get(url, timeout);
  request.saveTo = path;
  request.maxBytes = maxBytes;
  request.redirectsToOtherHosts = true;
  return startAsync(request, std::move(done));
}

HttpTicket CurlHttpClient::startAsync(const HttpRequest& request, HttpCallback done) {
  auto wanted = std::make_shared<std::atomic<bool>>(true);
  // Lives on the calling thread, so the answer is handed over there.
  auto* receiver = new CallQueue;
  transfers_.start(request, [receiver, wanted, done = std::move(done)](const HttpReply& reply) {
    receiver->post([receiver, wanted, done, reply] {
      if (*wanted) done(reply);
      receiver->deleteLater();
    });
  });
  return HttpTicket(wanted);
}

HttpReply CurlHttpClient::sendAndWait(HttpRequest request) {
  auto promise = std::make_shared<std::promise<HttpReply>>();
  std::future<HttpReply> reply = promise->get_future();
  const auto send = [&] { transfers_.start(request, [promise](const HttpReply& r) { promise->set_value(r); }); };
  // Without a wait of its own the caller waits for the reply, or for the
  // client to be destroyed, which ends the request: nothing of the client is
  // touched once the request has started.
  if (!wait_) {
    send();
    return reply.get();
  }
  request.cancelled = std::make_shared<std::atomic<bool>>(false);
  send();
  if (wait_([&reply] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; })) {
    return reply.get();
  }
  // The transfer ends on its own thread; its reply is wanted no more.
  transfers_.cancel(*request.cancelled);
  HttpReply abandoned;
  abandoned.outcome = HttpOutcome::Failed;
  abandoned.error = "the reply is no longer awaited";
  return abandoned;
}

}  // namespace vela
