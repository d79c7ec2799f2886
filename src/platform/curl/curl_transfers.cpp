#include "platform/curl/curl_transfers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/percent_escape.h"

namespace vela {

namespace {

constexpr long kMaxRedirects = 10;
// How long the transfer thread sleeps at most when nothing happens; libcurl
// wakes it sooner for its own timers and when a request is added.
constexpr int kIdleWaitMs = 1000;
constexpr const char* kStopped = "the HTTP client has stopped";
constexpr const char* kCancelled = "the request was cancelled";

HttpReply Unanswered(HttpOutcome outcome, std::string error) {
  HttpReply reply;
  reply.outcome = outcome;
  reply.error = std::move(error);
  return reply;
}

void InitialiseCurlOnce() {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  static_cast<void>(initialised);
}

// Whether a byte stands in a URL as it is: letters, digits, "-" "." "_" "~",
// the delimiters, and "%" of the escapes the URL already holds.
bool StandsInUrl(unsigned char byte) {
  constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         kOthers.find(static_cast<char>(byte)) != std::string_view::npos;
}

// The URL with every byte that cannot stand in it escaped as "%XX".
std::string WithStrayBytesEscaped(const std::string& url) {
  std::string escaped;
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (StandsInUrl(byte)) {
      escaped += c;
    } else {
      AppendPercentEscape(escaped, byte);
    }
  }
  return escaped;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool StartsWithWord(std::string_view line, std::string_view word) {
  return line.size() >= word.size() && std::equal(word.begin(), word.end(), line.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// "30 s", "10 min", "300 ms".
std::string DurationText(std::chrono::milliseconds duration) {
  const auto ms = duration.count();
  if (ms >= 60000 && ms % 60000 == 0) return std::to_string(ms / 60000) + " min";
  if (ms >= 1000 && ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

// The host of a URL in lower case; "" when it is not a URL.
std::string HostOf(CURLU* url) {
  char* host = nullptr;
  if (curl_url_get(url, CURLUPART_HOST, &host, 0) != CURLUE_OK) return {};
  std::string lower(host);
  curl_free(host);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Where a redirect's "Location" leads from the URL `from`: the whole URL
// and its host; both "" when it cannot be read.
struct RedirectTarget {
  std::string url;
  std::string host;
};
RedirectTarget ResolveRedirect(const char* from, std::string_view location) {
  CURLU* const url = curl_url();
  RedirectTarget target;
  char* whole = nullptr;
  if (curl_url_set(url, CURLUPART_URL, from, 0) == CURLUE_OK &&
      curl_url_set(url, CURLUPART_URL, std::string(location).c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_URL, &whole, 0) == CURLUE_OK) {
    target = {whole, HostOf(url)};
  }
  curl_free(whole);
  curl_url_cleanup(url);
  return target;
}

}  // namespace

struct CurlTransfers::Transfer {
  Transfer(const HttpRequest& request, HttpCallback done, std::size_t maxReplyBytes, const HttpWaits& waits)
      : request(request),
        done(std::move(done)),
        maxReplyBytes(request.maxBytes != 0 ? request.maxBytes : maxReplyBytes),
        waits(waits) {}
  ~Transfer() {
    curl_easy_cleanup(easy);
    curl_url_cleanup(url);
    curl_slist_free_all(headers);
    if (file != nullptr) std::fclose(file);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Sets the handle up for the request; false, with the reason, for a
  // request that cannot be sent.
  bool prepare(std::string& why) {
    // The URL goes out as it stands: libcurl adds, removes and changes no
    // escape unless asked to, and keeps "." and ".." segments as asked here.
    const CURLUcode parsed =
        curl_url_set(url, CURLUPART_URL, WithStrayBytesEscaped(request.url).c_str(), CURLU_PATH_AS_IS);
    if (parsed != CURLUE_OK) {
      why = "not a URL: " + request.url + " (" + curl_url_strerror(parsed) + ")";
      return false;
    }
    curl_easy_setopt(easy, CURLOPT_CURLU, url);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max<long>(1, static_cast<long>(request.timeout.count())));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(waits.connect.count()));
    // Less than a byte a second for that long: nothing is coming.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(waits.stall.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    if (!request.redirectsToOtherHosts) {
      askedHost = HostOf(url);
      curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::Header);
      curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    }
    if (!request.saveTo.empty()) {
      file = std::fopen(request.saveTo.c_str(), "wb");
      if (file == nullptr) {
        why = "cannot write " + request.saveTo + " (" + std::strerror(errno) + ")";
        return false;
      }
    }

    // libcurl would hold a body of more than 1 kB back behind an
    // "Expect: 100-continue" until the server invites it or a second passes.
    headers = curl_slist_append(headers, "Expect:");
    for (const std::string& line : request.headerLines) {
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::string_view whole(line);
      const std::string header =
          std::string(Trimmed(whole.substr(0, colon))) + ": " + std::string(Trimmed(whole.substr(colon + 1)));
      headers = curl_slist_append(headers, header.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    if (request.post) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    return true;
  }

  // The reply of a transfer that libcurl reports done with `result`.
  HttpReply reply(CURLcode result) {
    const bool saved = closeFile();
    if (tooLarge) {
      return Unanswered(HttpOutcome::Failed, "reply larger than " + std::to_string(maxReplyBytes) + " bytes");
    }
    if (!refusedRedirect.empty()) {
      return Unanswered(HttpOutcome::Failed, "redirected to another host: " + refusedRedirect);
    }
    if (!saved) return Unanswered(HttpOutcome::Failed, "cannot write " + request.saveTo + " (" + writeError + ")");
    if (result == CURLE_OPERATION_TIMEDOUT) return Unanswered(HttpOutcome::TimedOut, timeOutReason());
    if (result != CURLE_OK)
      return Unanswered(HttpOutcome::Failed, error[0] != '\0' ? error : curl_easy_strerror(result));
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* effectiveUrl = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
    HttpReply answer;
    answer.outcome = HttpOutcome::Answered;
    answer.status = static_cast<int>(status);
    answer.body = std::move(received);
    answer.url = effectiveUrl != nullptr ? effectiveUrl : request.url;
    return answer;
  }

  // Which of the waits ran out.
  std::string timeOutReason() const {
    curl_off_t total = 0;
    curl_off_t readyToSend = 0;  // a connection was made, or one was reused
    curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &total);
    curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &readyToSend);
    if (total >= std::chrono::microseconds(request.timeout).count())
      return "no complete reply within " + DurationText(request.timeout);
    if (readyToSend == 0) return "no connection within " + DurationText(waits.connect);
    return "nothing received for " + DurationText(waits.stall);
  }

  // Closes the file the body went to; false when it could not be written.
  bool closeFile() {
    if (file == nullptr) return writeError.empty();
    if (std::fclose(file) != 0 && writeError.empty()) writeError = std::strerror(errno);
    file = nullptr;
    return writeError.empty();
  }

  bool cancelled() const { return request.cancelled && *request.cancelled; }

  // libcurl's write callback: keeps the body or writes it to its file, or
  // ends the transfer once it would grow past the largest reply accepted.
  static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* self) {
    Transfer& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    if (bytes > transfer.maxReplyBytes - transfer.bodyBytes) {
      transfer.tooLarge = true;
      return 0;
    }
    transfer.bodyBytes += bytes;
    if (transfer.file == nullptr) {
      transfer.received.append(data, bytes);
    } else if (std::fwrite(data, 1, bytes, transfer.file) != bytes) {
      transfer.writeError = std::strerror(errno);
      return 0;
    }
    return bytes;
  }

  // libcurl's header callback, for requests that stay on the host asked:
  // ends the transfer at a redirect that would lead elsewhere.
  static std::size_t Header(char* data, std::size_t size, std::size_t count, void* self) {
    Transfer& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (StartsWithWord(line, "HTTP/")) {
      const auto space = line.find(' ');
      const std::string_view status = space == std::string_view::npos ? "" : line.substr(space + 1, 3);
      transfer.redirecting =
          status == "301" || status == "302" || status == "303" || status == "307" || status == "308";
    } else if (transfer.redirecting && StartsWithWord(line, "Location:")) {
      char* from = nullptr;
      curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &from);
      const std::string_view location = Trimmed(line.substr(std::string_view("Location:").size()));
      const RedirectTarget target = ResolveRedirect(from, location);
      if (target.host.empty() || target.host != transfer.askedHost) {
        transfer.refusedRedirect = target.url.empty() ? std::string(location) : target.url;
        return 0;
      }
    }
    return bytes;
  }

  const HttpRequest request;
  const HttpCallback done;
  const std::size_t maxReplyBytes;
  const HttpWaits waits;
  CURL* const easy = curl_easy_init();
  CURLU* const url = curl_url();
  curl_slist* headers = nullptr;
  Bytes received;
  std::size_t bodyBytes = 0;
  std::FILE* file = nullptr;  // where the body goes, when it is saved
  std::string writeError;
  bool tooLarge = false;
  std::string askedHost;
  bool redirecting = false;  // the response now being read is a redirect
  std::string refusedRedirect;
  char error[CURL_ERROR_SIZE] = {};
};

CurlTransfers::CurlTransfers(std::size_t maxReplyBytes, HttpWaits waits)
    : maxReplyBytes_(maxReplyBytes), waits_(waits), multi_((InitialiseCurlOnce(), curl_multi_init())) {
  thread_ = std::thread([this] { run(); });
}

CurlTransfers::~CurlTransfers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    curl_multi_wakeup(multi_);
  }
  thread_.join();
  curl_multi_cleanup(multi_);
}

void CurlTransfers::start(const HttpRequest& request, HttpCallback done) {
  auto transfer = std::make_unique<Transfer>(request, std::move(done), maxReplyBytes_, waits_);
  std::string why;
  if (!transfer->prepare(why)) return transfer->done(Unanswered(HttpOutcome::Failed, why));
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      queued_.push_back(std::move(transfer));
      curl_multi_wakeup(multi_);
      return;
    }
  }
  transfer->done(Unanswered(HttpOutcome::Failed, kStopped));
}

void CurlTransfers::cancel(std::atomic<bool>& cancelled) {
  cancelled = true;
  curl_multi_wakeup(multi_);
}

void CurlTransfers::run() {
  while (addQueued()) {
    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    finishCompleted();
    finishCancelled();
    curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
  }
  endAll();
}

// Hands the requests started since the last round to libcurl; false once
// the transfers are stopping.
bool CurlTransfers::addQueued() {
  std::vector<std::unique_ptr<Transfer>> arrived;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    arrived.swap(queued_);
  }
  for (std::unique_ptr<Transfer>& transfer : arrived) {
    curl_multi_add_handle(multi_, transfer->easy);
    CURL* const easy = transfer->easy;
    running_.emplace(easy, std::move(transfer));
  }
  return true;
}

void CurlTransfers::finishCompleted() {
  int waiting = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &waiting)) {
    if (message->msg != CURLMSG_DONE) continue;
    const CURLcode result = message->data.result;
    const auto found = running_.find(message->easy_handle);
    const std::unique_ptr<Transfer> transfer = std::move(found->second);
    running_.erase(found);
    curl_multi_remove_handle(multi_, transfer->easy);
    transfer->done(transfer->reply(result));
  }
}

void CurlTransfers::finishCancelled() {
  for (auto it = running_.begin(); it != running_.end();) {
    if (!it->second->cancelled()) {
      ++it;
      continue;
    }
    const std::unique_ptr<Transfer> transfer = std::move(it->second);
    it = running_.erase(it);
    curl_multi_remove_handle(multi_, transfer->easy);
    transfer->done(Unanswered(HttpOutcome::Failed, kCancelled));
  }
}

void CurlTransfers::endAll() {
  for (auto& [easy, transfer] : running_) {
    curl_multi_remove_handle(multi_, easy);
    transfer->done(Unanswered(HttpOutcome::Failed, kStopped));
  }
  running_.clear();
  std::vector<std::unique_ptr<Transfer>> queued;
  {
    std::lock_guard lock(mutex_);
    queued.swap(queued_);
  }
  for (const std::unique_ptr<Transfer>& transfer : queued) transfer->done(Unanswered(HttpOutcome::Failed, kStopped));
}

}  // namespace vela
