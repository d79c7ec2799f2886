#pragma once

#include <atomic>

#include "platform/http_client.h"

namespace vela::test {

// Passes every request to `http` and counts the asynchronous answers once
// their callback has run, so a test can wait until a window has taken in a
// reply even when its text does not change.
class DeliveryCountingHttpClient : public HttpClient {
 public:
  explicit DeliveryCountingHttpClient(HttpClient& http) : http_(http) {}

  HttpReply get(const std::string& url, std::chrono::milliseconds timeout) override { return http_.get(url, timeout); }
  HttpReply post(const std::string& url, const Bytes& body, const std::vector<std::string>& headerLines,
                 std::chrono::milliseconds timeout) override {
    return http_.post(url, body, headerLines, timeout);
  }
  HttpTicket getAsync(const std::string& url, std::chrono::milliseconds timeout, HttpCallback done) override {
    return http_.getAsync(url, timeout, Counted(std::move(done)));
  }
  HttpTicket downloadAsync(const std::string& url, const std::string& path, std::size_t maxBytes,
                           std::chrono::milliseconds timeout, HttpCallback done) override {
    return http_.downloadAsync(url, path, maxBytes, timeout, Counted(std::move(done)));
  }

  std::atomic<int> delivered{0};

 private:
  HttpCallback Counted(HttpCallback done) {
    return [this, done = std::move(done)](const HttpReply& reply) {
      done(reply);
      ++delivered;
    };
  }

  HttpClient& http_;
};

}  // namespace vela::test
