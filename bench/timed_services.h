/*
 * Wraps a web client and an application folder so that a benchmark can measure the wall time a
 * session spends waiting on them. Each wrapper passes every call on to the object it was given.
 * The blocking calls go through a CallTime member, which counts the call and adds its steady-clock
 * duration: get and post on the client, and read, readStart, write and append on the folder. All
 * other calls are passed on untimed. Both wrappers hold their targets by reference, so the targets
 * must outlive them.
 */
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_folder.h"
#include "platform/http_client.h"

namespace vela::bench {

// Wall time spent inside the calls of a service the session waits on.
struct CallTime {
  int calls = 0;
  double seconds = 0;

  // Runs the callable and hands back its result, adding to totals kept across calls. For example,
  // calls of 0.25 s and 0.5 s leave calls at 2 and seconds at 0.75. A call that throws adds
  // neither time nor a count.
  template <typename Call>
  auto operator()(Call call) {
    const auto start = std::chrono::steady_clock::now();
    auto result = call();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++calls;
    return result;
  }
};

// The session's requests to the web service, timed (the asynchronous ones
// are the windows' and not used by a session).
class TimedHttpClient : public HttpClient {
 public:
  explicit TimedHttpClient(HttpClient& http) : http_(http) {}

  HttpReply get(const std::string& url, std::chrono::milliseconds timeout) override {
    return requests([&] { return http_.get(url, timeout); });
  }
  HttpReply post(const std::string& url, const Bytes& body, const std::vector<std::string>& headerLines,
                 std::chrono::milliseconds timeout) override {
    return requests([&] { return http_.post(url, body, headerLines, timeout); });
  }
  HttpTicket getAsync(const std::string& url, std::chrono::milliseconds timeout, HttpCallback done) override {
    // Passed on untimed, so requests counts only the session's blocking get and post.
    return http_.getAsync(url, timeout, std::move(done));
  }
  HttpTicket downloadAsync(const std::string& url, const std::string& path, std::size_t maxBytes,
                           std::chrono::milliseconds timeout, HttpCallback done) override {
    return http_.downloadAsync(url, path, maxBytes, timeout, std::move(done));
  }

  CallTime requests;

 private:
  HttpClient& http_;
};

// The application folder with its file writes and reads timed.
class TimedAppFolder : public AppFolder {
 public:
  explicit TimedAppFolder(AppFolder& folder) : folder_(folder) {}

  std::optional<Bytes> read(const std::string& name) override {
    return files([&] { return folder_.read(name); });
  }
  std::optional<Bytes> readStart(const std::string& name, std::size_t maxBytes) override {
    return files([&] { return folder_.readStart(name, maxBytes); });
  }
  bool write(const std::string& name, const Bytes& content) override {
    return files([&] { return folder_.write(name, content); });
  }
  bool append(const std::string& name, const Bytes& content) override {
    return files([&] { return folder_.append(name, content); });
  }
  // Untimed, so files counts only reads and writes of file content.
  bool exists(const std::string& name) override { return folder_.exists(name); }
  bool remove(const std::string& name) override { return folder_.remove(name); }
  std::vector<std::string> names() override { return folder_.names(); }
  std::string fullPath(const std::string& name) override { return folder_.fullPath(name); }

  CallTime files;

 private:
  AppFolder& folder_;
};

}  // namespace vela::bench
