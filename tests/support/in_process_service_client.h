#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/http_client.h"
#include "sim/service/service_script.h"

namespace vela::test {

// An HTTP client whose every request is answered at once, in the calling
// thread, by the web service stand-in's script, without Qt or a socket. A
// request the script never answers fails as timed out.
class InProcessServiceClient : public HttpClient {
 public:
  explicit InProcessServiceClient(sim::ServiceScript script) : script(std::move(script)) {}

  HttpReply get(const std::string& url, std::chrono::milliseconds) override { return Answer("GET", url, {}, {}); }
  HttpReply post(const std::string& url, const Bytes& body, const std::vector<std::string>& headerLines,
                 std::chrono::milliseconds) override {
    return Answer("POST", url, body, headerLines);
  }
  HttpTicket getAsync(const std::string& url, std::chrono::milliseconds timeout, HttpCallback done) override {
    done(get(url, timeout));
    return HttpTicket();
  }

  sim::ServiceScript script;

 private:
  HttpReply Answer(const std::string& method, const std::string& url, const Bytes& body,
                   const std::vector<std::string>& headerLines) {
    sim::ServiceRequest request;
    request.method = method;
    // The request target starts after "scheme://host".
    const std::size_t host = url.find("://");
    const std::size_t target = url.find('/', host == std::string::npos ? 0 : host + 3);
    request.target = target == std::string::npos ? "/" : url.substr(target);
    for (const std::string& line : headerLines) {
      const std::size_t colon = line.find(':');
      const std::size_t value = line.find_first_not_of(' ', colon + 1);
      request.headers.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
    }
    request.body = body;

    const sim::ServiceReply reply = sim::Answer(script, request);
    HttpReply answer;
    if (reply.neverAnswer) {
      answer.outcome = HttpOutcome::TimedOut;
      answer.error = "Operation timed out";
      return answer;
    }
    answer.outcome = HttpOutcome::Answered;
    answer.status = reply.status;
    answer.body = reply.body;
    return answer;
  }
};

}  // namespace vela::test
