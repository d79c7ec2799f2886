#pragma once

#include <cstddef>
#include <functional>

#include "platform/curl/curl_transfers.h"
#include "platform/http_client.h"

namespace vela {

// How the caller of get() and post() waits for a reply: `wait(arrived)`
// returns true once arrived() holds, or false when the caller no longer
// wants the reply; the request then ends at once, as failed.
using ReplyWait = std::function<bool(const std::function<bool()>& arrived)>;

// The HTTP client over libcurl. The transfers run on a thread of their own,
// so the same client serves the scanner link's worker thread (which waits
// for the reply without running an event loop, through `wait` when given)
// and the windows (which are called back through their Qt event loop and
// never wait).
class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(std::size_t maxReplyBytes = kMaxHttpReplyBytes, HttpWaits waits = {},
                          ReplyWait wait = nullptr);
  // Ends every request still under way as failed, at once.
  ~CurlHttpClient() override = default;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpReply get(const std::string& url, std::chrono::milliseconds timeout) override;
  HttpReply post(const std::string& url, const Bytes& body, const std::vector<std::string>& headerLines,
                 std::chrono::milliseconds timeout) override;
  HttpTicket getAsync(const std::string& url, std::chrono::milliseconds timeout, HttpCallback done) override;
  HttpTicket downloadAsync(const std::string& url, const std::string& path, std::size_t maxBytes,
                           std::chrono::milliseconds timeout, HttpCallback done) override;

 private:
  HttpReply sendAndWait(HttpRequest request);
  HttpTicket startAsync(const HttpRequest& request, HttpCallback done);

  ReplyWait wait_;
  CurlTransfers transfers_;
};

}  // namespace vela
