#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/http_client.h"
#include "sim/service/service_script.h"

namespace vela::test {

// An HTTP client whose every request is answered at once, in the calling
// thread, by the web service stand-in's script, without Qt or a socket. A
// request the script never answers fails as timed out. The requests are
// recorded.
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
  std::vector<sim::ServiceRequest> requests;

 private:
  HttpReply Answer(const std::string& method, const std::string& url, const Bytes& body,
                   const std::vector<std::string>& headerLines) {
    sim::ServiceRequest request;
    request.method = method;
    // The path starts after "scheme://host"; the query after "?".
    const std::size_t host = url.find("://");
    const std::size_t path = url.find('/', host == std::string::npos ? 0 : host + 3);
    const std::string target = path == std::string::npos ? "/" : url.substr(path);
    const std::size_t question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos) request.query = target.substr(question + 1);
    for (const std::string& line : headerLines) {
      const std::size_t colon = line.find(':');
      const std::size_t value = line.find_first_not_of(' ', colon + 1);
      request.headers.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
    }
    request.body = body;
    requests.push_back(request);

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
