#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_client.h"

namespace vela {

struct HttpRequest {
  // Sent as it stands, no escape added, removed or changed; only bytes that
  // cannot stand in a URL are escaped.
  std::string url;
  bool post = false;
  Bytes body;
  std::vector<std::string> headerLines;  // "Name: value"
  std::chrono::milliseconds timeout{};   // for the whole transfer
  // Where the body goes as it arrives; "" keeps it in the reply.
  std::string saveTo;
  // The largest body accepted; 0 for the transfers' own bound.
  std::size_t maxBytes = 0;
  // Whether a redirect may lead away from the host that was asked; one that
  // may not ends the transfer as failed.
  bool redirectsToOtherHosts = false;
  // When given: the transfer ends at once, as failed, once this is set
  // through CurlTransfers::cancel.
  std::shared_ptr<std::atomic<bool>> cancelled;
};

// How long a transfer may wait, besides its own time-out: for the
// connection, and for the next byte once connected.
struct HttpWaits {
  std::chrono::milliseconds connect = kHttpConnectTimeout;
  std::chrono::seconds stall = kHttpStallTimeout;
};

// Runs HTTP transfers with libcurl on a thread of its own, any number at
// once, each with its own time-out.
class CurlTransfers {
 public:
  CurlTransfers(std::size_t maxReplyBytes, HttpWaits waits);
  // Ends every transfer still under way as failed, at once, then stops the
  // thread.
  ~CurlTransfers();
  CurlTransfers(const CurlTransfers&) = delete;
  CurlTransfers& operator=(const CurlTransfers&) = delete;

  // Starts a transfer from any thread. `done` is called exactly once: on the
  // transfer thread, or at once on the calling thread for a request that
  // cannot start (not an HTTP URL, the transfers have stopped).
  void start(const HttpRequest& request, HttpCallback done);
  // Ends the transfer whose request carries `cancelled` at once, as failed
  // (its `done` is called with that), from any thread.
  void cancel(std::atomic<bool>& cancelled);

 private:
  struct Transfer;

  void run();
  bool addQueued();
  void finishCompleted();
  void finishCancelled();
  void endAll();

  const std::size_t maxReplyBytes_;
  const HttpWaits waits_;
  CURLM* const multi_;

  std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> queued_;  // guarded by mutex_
  bool stopping_ = false;                          // guarded by mutex_

  std::map<CURL*, std::unique_ptr<Transfer>> running_;  // used on the transfer thread only
  std::thread thread_;
};

}  // namespace vela
