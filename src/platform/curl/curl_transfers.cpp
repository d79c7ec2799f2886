#include "platform/curl/curl_transfers.h"

#include <algorithm>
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
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

struct CurlTransfers::Transfer {
  Transfer(const HttpRequest& request, HttpCallback done, std::size_t maxReplyBytes)
      : request(request), done(std::move(done)), maxReplyBytes(maxReplyBytes) {}
  ~Transfer() {
    curl_easy_cleanup(easy);
    curl_url_cleanup(url);
    curl_slist_free_all(headers);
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
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);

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
  HttpReply reply(CURLcode result) const {
    if (tooLarge) {
      return Unanswered(HttpOutcome::Failed, "reply larger than " + std::to_string(maxReplyBytes) + " bytes");
    }
    if (result == CURLE_OPERATION_TIMEDOUT) return Unanswered(HttpOutcome::TimedOut, "no reply within the time-out");
    if (result != CURLE_OK)
      return Unanswered(HttpOutcome::Failed, error[0] != '\0' ? error : curl_easy_strerror(result));
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    HttpReply answer;
    answer.outcome = HttpOutcome::Answered;
    answer.status = static_cast<int>(status);
    answer.body = received;
    return answer;
  }

  bool cancelled() const { return request.cancelled && *request.cancelled; }

  // libcurl's write callback: keeps the body, or ends the transfer once it
  // would grow past the largest reply accepted.
  static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* self) {
    Transfer& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    if (bytes > transfer.maxReplyBytes - transfer.received.size()) {
      transfer.tooLarge = true;
      return 0;
    }
    transfer.received.append(data, bytes);
    return bytes;
  }

  const HttpRequest request;
  const HttpCallback done;
  const std::size_t maxReplyBytes;
  CURL* const easy = curl_easy_init();
  CURLU* const url = curl_url();
  curl_slist* headers = nullptr;
  Bytes received;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};
};

CurlTransfers::CurlTransfers(std::size_t maxReplyBytes)
    : maxReplyBytes_(maxReplyBytes), multi_((InitialiseCurlOnce(), curl_multi_init())) {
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
  auto transfer = std::make_unique<Transfer>(request, std::move(done), maxReplyBytes_);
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
