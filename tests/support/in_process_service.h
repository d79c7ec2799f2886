/*
 * HTTP client for tests, answered by the service script in the calling thread. Each call, whether
 * synchronous or asynchronous, goes through Answer. Answer refuses other hosts, records the parsed
 * request and turns the script's reply into an HttpReply. The asynchronous calls run their
 * callback before returning an empty ticket. downloadAsync also limits the size and writes the
 * body to the file.
 */
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/http_client.h"
#include "sim/service/service_script.h"

namespace vela::test {

// The web service stand-in answering in the calling thread, without Qt or a
// socket: an HTTP client whose requests to `baseUrl()` are answered at once
// by the stand-in's script and recorded. Other hosts refuse the connection;
// a request the script never answers fails as timed out.
class InProcessService : public HttpClient {
 public:
  static constexpr const char* kHost = "http://service.test";
  // Where no service answers: its connections are refused.
  static constexpr const char* kRefusingBaseUrl = "http://refusing.test/beta/";

  explicit InProcessService(sim::ServiceScript script = {}) : script(std::move(script)) {}

  std::string baseUrl() const { return std::string(kHost) + "/beta/"; }
  // Requests are kept in the order they were sent, until clearRequests is called.
  const std::vector<sim::ServiceRequest>& requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }

  HttpReply get(const std::string& url, std::chrono::milliseconds) override { return Answer("GET", url, {}, {}); }
  HttpReply post(const std::string& url, const Bytes& body, const std::vector<std::string>& headerLines,
                 std::chrono::milliseconds) override {
    return Answer("POST", url, body, headerLines);
  }
  HttpTicket getAsync(const std::string& url, std::chrono::milliseconds timeout, HttpCallback done) override {
    done(get(url, timeout));
    return HttpTicket();
  }
  HttpTicket downloadAsync(const std::string& url, const std::string& path, std::size_t maxBytes,
                           std::chrono::milliseconds timeout, HttpCallback done) override {
    HttpReply reply = get(url, timeout);
    // An answered body larger than maxBytes is not written. The reply is replaced by a fresh one
    // that carries only the size error.
    if (reply.answered() && reply.body.size() > maxBytes) {
      reply = HttpReply{};
      reply.error = "the file is larger than " + std::to_string(maxBytes) + " bytes";
    } else if (reply.answered()) {
      // The body goes to `path` and is then cleared, so the callback sees the status but no body.
      // A reply that was not answered passes through unchanged and writes no file.
      std::ofstream(path, std::ios::binary).write(reply.body.data(), static_cast<std::streamsize>(reply.body.size()));
      reply.body.clear();
    }
    done(reply);
    return HttpTicket();
  }

  sim::ServiceScript script;

 private:
  HttpReply Answer(const std::string& method, const std::string& url, const Bytes& body,
                   const std::vector<std::string>& headerLines) {
    HttpReply answer;
    if (url.rfind(std::string(kHost) + "/", 0) != 0) {
      answer.outcome = HttpOutcome::Failed;
      answer.error = "Connection refused";
      return answer;
    }
    sim::ServiceRequest request;
    request.method = method;
    request.target = url.substr(std::string(kHost).size());
    for (const std::string& line : headerLines) {
      const std::size_t colon = line.find(':');
      // The header value starts after the first colon, with leading spaces skipped. "Accept:  a"
      // gives ("Accept", "a"), and a value of only spaces gives "".
      const std::size_t value = line.find_first_not_of(' ', colon + 1);
      request.headers.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
    }
    request.body = body;
    // The request is recorded before the script runs, so a request that times out still shows in
    // requests().
    requests_.push_back(request);

    const sim::ServiceReply reply = sim::Answer(script, request);
    if (reply.neverAnswer) {
      answer.outcome = HttpOutcome::TimedOut;
      answer.error = "Operation timed out";
      return answer;
    }
    answer.outcome = HttpOutcome::Answered;
    // The URL is set only on an answered reply; a refused or timed-out reply carries none.
    answer.url = url;
    answer.status = reply.status;
    answer.body = reply.body;
    return answer;
  }

  std::vector<sim::ServiceRequest> requests_;
};

}  // namespace vela::test
