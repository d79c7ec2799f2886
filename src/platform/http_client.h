#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/bytes.h"

namespace vela {

// How long a request may take in all before the client gives up on it: a
// whole lost list (about 2 MB) still arrives over a slow link.
inline constexpr std::chrono::milliseconds kDefaultHttpTimeout{std::chrono::minutes(10)};
// A request fails sooner when no connection is made within this time...
inline constexpr std::chrono::milliseconds kHttpConnectTimeout{std::chrono::seconds(30)};
// ...or when, connected, nothing arrives for this long.
inline constexpr std::chrono::seconds kHttpStallTimeout{30};

// The largest reply body the client accepts; a larger one is refused as a
// failure. The largest reply the service sends, a whole lost list, is about
// 2 MB.
inline constexpr std::size_t kMaxHttpReplyBytes = 32 * 1024 * 1024;

// How a request ended.
enum class HttpOutcome {
  Answered,  // a complete reply arrived, whatever its status code
  Failed,    // no connection, connection lost, reply too large, bad URL
  TimedOut,  // no connection, no byte for too long, or no complete reply within the request's time-out
};

struct HttpReply {
  HttpOutcome outcome = HttpOutcome::Failed;
  int status = 0;     // the HTTP status code of an answered request
  Bytes body;         // the body, one char per byte
  std::string error;  // why a request was not answered
  std::string url;    // where an answered request's reply came from, after any redirect

  bool answered() const { return outcome == HttpOutcome::Answered; }
  // Answered with a 2xx status: the body is the service's answer rather
  // than an error page.
  bool succeeded() const { return answered() && status >= 200 && status < 300; }
};

using HttpCallback = std::function<void(const HttpReply&)>;

// Keeps an asynchronous request's answer wanted. Dropping the ticket (or
// cancelling it) means the answer is no longer wanted: its callback is then
// never called, so a window that closes first is never called back.
class HttpTicket {
 public:
  HttpTicket() = default;
  explicit HttpTicket(std::shared_ptr<std::atomic<bool>> wanted) : wanted_(std::move(wanted)) {}
  HttpTicket(HttpTicket&&) = default;
  HttpTicket& operator=(HttpTicket&& other) {
    if (this != &other) {
      cancel();
      wanted_ = std::move(other.wanted_);
    }
    return *this;
  }
  HttpTicket(const HttpTicket&) = delete;
  HttpTicket& operator=(const HttpTicket&) = delete;
  ~HttpTicket() { cancel(); }

  void cancel() {
    if (wanted_) *wanted_ = false;
    wanted_.reset();
  }

 private:
  std::shared_ptr<std::atomic<bool>> wanted_;
};

// The HTTP client of the system. The body of a reply is both its text and
// its bytes: text is single-byte, one char per byte.
//
// A URL goes on the wire as it stands, every escape in it unchanged; only the
// bytes that cannot stand in a URL at all (controls, space, bytes above 127,
// "<", "|" and the like) are sent escaped as "%" and two upper-case hex digits.
//
// A request waits at most kHttpConnectTimeout for its connection and
// kHttpStallTimeout for each next byte, and its time-out for the whole reply.
// Redirects are followed as long as they stay on the host that was asked; one
// to another host fails the request (downloads excepted).
//
// get() and post() wait for the whole reply or the time-out; they are for the
// scanner link's worker thread and never for the GUI thread. getAsync()
// and downloadAsync() return at once and call back on the thread that called
// them, which must run an event loop (the windows).
class HttpClient {
 public:
  virtual ~HttpClient() = default;

  virtual HttpReply get(const std::string& url, std::chrono::milliseconds timeout) = 0;
  // Posts `body` unchanged, with header lines of the form "Name: value".
  virtual HttpReply post(const std::string& url, const Bytes& body, const std::vector<std::string>& headerLines,
                         std::chrono::milliseconds timeout) = 0;
  virtual HttpTicket getAsync(const std::string& url, std::chrono::milliseconds timeout, HttpCallback done) = 0;
  // Fetches `url` into the file at `path`, written as the body arrives and
  // never held in memory; a body of more than `maxBytes` fails the download.
  // Redirects to other hosts are followed: the reply's url names where the
  // file came from. The reply's body is empty; a failed download leaves the
  // file as far as it got.
  virtual HttpTicket downloadAsync(const std::string& url, const std::string& path, std::size_t maxBytes,
                                   std::chrono::milliseconds timeout, HttpCallback done) = 0;
};

}  // namespace vela
