#pragma once

#include <QObject>
#include <QThread>
#include <cstddef>

#include "platform/http_client.h"

namespace vela {

class HttpNetworkWorker;

// The HTTP client over QNetworkAccessManager. The manager lives on a thread
// of its own, so the same client serves the scanner link's worker thread
// (which waits for the reply without running an event loop) and the windows
// (which are called back on their own thread and never wait).
class QtHttpClient final : public HttpClient {
 public:
  explicit QtHttpClient(std::size_t maxReplyBytes = kMaxHttpReplyBytes);
  // Ends every request still under way as failed, then stops the thread.
  ~QtHttpClient() override;
  QtHttpClient(const QtHttpClient&) = delete;
  QtHttpClient& operator=(const QtHttpClient&) = delete;

  HttpReply get(const std::string& url, std::chrono::milliseconds timeout) override;
  HttpReply post(const std::string& url, const Bytes& body, const std::vector<std::string>& headerLines,
                 std::chrono::milliseconds timeout) override;
  HttpTicket getAsync(const std::string& url, std::chrono::milliseconds timeout, HttpCallback done) override;

 private:
  QThread thread_;
  HttpNetworkWorker* worker_;  // lives on thread_
};

}  // namespace vela
