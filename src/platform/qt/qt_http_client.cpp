/*
 * Runs HTTP requests on a thread of the client's own, where the worker owns the
 * QNetworkAccessManager. Each call builds a request spec that Dispatch posts to the worker's call
 * queue; the worker starts the request, arms a deadline timer and a size check, and reports
 * through its callback from finish, giveUp's abort, or stop. get and post block the caller on a
 * future, while getAsync returns at once and relays the reply to a CallQueue on the calling
 * thread. The destructor has the worker stop, failing every request still pending, before the
 * thread quits.
 */
#include "platform/qt/qt_http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <future>
#include <map>
#include <memory>
#include <utility>

#include "platform/qt/call_queue.h"

namespace vela {

namespace {

// Everything a request needs, copied into the call posted to the worker thread.
struct HttpRequestSpec {
  bool post = false;
  std::string url;
  Bytes body;
  std::vector<std::string> headerLines;
  std::chrono::milliseconds timeout{};
};

// A reply with neither a status nor a body, only an outcome and a message.
HttpReply Unanswered(HttpOutcome outcome, std::string error) {
  HttpReply reply;
  reply.outcome = outcome;
  reply.error = std::move(error);
  return reply;
}

// Whether a reply with this error still arrived complete: there is no error,
// or the error only reflects an HTTP error status.
bool IsCompleteReply(QNetworkReply::NetworkError error) {
  // The two ranges are Qt's content errors (HTTP 4xx) and server errors (5xx), where the body did
  // arrive and is returned with its status.
  return error == QNetworkReply::NoError ||
         (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
         (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

void SetHeaderLines(QNetworkRequest& request, const std::vector<std::string>& headerLines) {
  for (const std::string& line : headerLines) {
    const auto colon = line.find(':');
    // Lines without a colon are skipped; "Content-Type: text/plain" sets Content-Type to
    // text/plain, with both sides trimmed.
    if (colon == std::string::npos) continue;
    request.setRawHeader(QByteArray::fromStdString(line.substr(0, colon)).trimmed(),
                         QByteArray::fromStdString(line.substr(colon + 1)).trimmed());
  }
}

}  // namespace

// Owns the QNetworkAccessManager and runs every request; used only on the
// client's network thread.
class HttpNetworkWorker : public CallQueue {
 public:
  // Size limit checked against the bytes received so far, not against any declared length.
  explicit HttpNetworkWorker(std::size_t maxReplyBytes) : maxReplyBytes_(maxReplyBytes) {}

  // Starts a request; `done` is called exactly once, on the network thread.
  void start(const HttpRequestSpec& spec, HttpCallback done) {
    // After stop, requests fail at once without reaching the network.
    if (stopped_) return done(Unanswered(HttpOutcome::Failed, "the HTTP client has stopped"));
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(spec.url));
    // Refuses, for example, file: or ftp: URLs before any reply object exists.
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) {
      return done(Unanswered(HttpOutcome::Failed, "not an HTTP URL: " + spec.url));
    }
    QNetworkRequest request(url);
    SetHeaderLines(request, spec.headerLines);
    QNetworkReply* reply =
        spec.post ? manager()->post(request, QByteArray::fromStdString(spec.body)) : manager()->get(request);
    // Registered before the signals are connected, so giveUp and finish can find the entry.
    inFlight_[reply].done = std::move(done);

    // Parented to the reply, so the timer goes when the reply is deleted.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    deadline->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5% early
    // giveUp only marks the reason and aborts; abort ends in finished, where finish turns the mark
    // into the outcome.
    connect(deadline, &QTimer::timeout, reply, [this, reply] { giveUp(reply, &InFlight::timedOut); });
    deadline->start(spec.timeout);
    connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64) {
      // Aborts as soon as the running count passes the limit, not after the whole body has
      // arrived.
      if (static_cast<std::size_t>(received) > maxReplyBytes_) giveUp(reply, &InFlight::tooLarge);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
  }

  // Ends every request under way as failed; no request starts afterwards.
  void stop() {
    stopped_ = true;
    std::vector<QNetworkReply*> replies;
    for (const auto& [reply, flight] : inFlight_) replies.push_back(reply);
    // The replies are copied out first because an abort can run finish, which erases from
    // inFlight_.
    for (QNetworkReply* reply : replies) reply->abort();  // finishes each one
    // Fails whatever the aborts did not finish; the map is emptied first, so any later finished
    // signal finds nothing.
    for (auto& [reply, flight] : std::exchange(inFlight_, {})) {
      flight.done(Unanswered(HttpOutcome::Failed, "the HTTP client has stopped"));
    }
    delete manager_;
    manager_ = nullptr;
  }

 private:
  struct InFlight {
    HttpCallback done;
    bool timedOut = false;
    bool tooLarge = false;
  };

  // Created on the first request, which runs on the worker thread, so the manager lives there too.
  QNetworkAccessManager* manager() {
    if (manager_ == nullptr) manager_ = new QNetworkAccessManager(this);
    return manager_;
  }

  // The member pointer picks the flag to set, timedOut or tooLarge; a reply already finished is
  // ignored.
  void giveUp(QNetworkReply* reply, bool InFlight::*reason) {
    const auto it = inFlight_.find(reply);
    if (it == inFlight_.end()) return;
    it->second.*reason = true;
    reply->abort();
  }

  void finish(QNetworkReply* reply) {
    const auto it = inFlight_.find(reply);
    if (it == inFlight_.end()) return;
    // Taken out and erased before done runs, so a second finished or giveUp for this reply finds
    // nothing.
    const InFlight flight = std::move(it->second);
    inFlight_.erase(it);
    // deleteLater, because the reply is still read below.
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The give-up reasons come before the network error, because an aborted reply would otherwise
    // report only the abort.
    if (flight.timedOut) return flight.done(Unanswered(HttpOutcome::TimedOut, "no reply within the time-out"));
    if (flight.tooLarge) {
      return flight.done(
          Unanswered(HttpOutcome::Failed, "reply larger than " + std::to_string(maxReplyBytes_) + " bytes"));
    }
    // No status means no HTTP answer at all, such as a refused connection.
    if (!status.isValid() || !IsCompleteReply(reply->error())) {
      return flight.done(Unanswered(HttpOutcome::Failed, reply->errorString().toStdString()));
    }
    HttpReply answer;
    answer.outcome = HttpOutcome::Answered;
    answer.status = status.toInt();
    // The body is returned for 4xx and 5xx statuses as well as for success.
    answer.body = reply->readAll().toStdString();
    flight.done(answer);
  }

  const std::size_t maxReplyBytes_;
  QNetworkAccessManager* manager_ = nullptr;
  std::map<QNetworkReply*, InFlight> inFlight_;
  bool stopped_ = false;
};

namespace {

void Dispatch(HttpNetworkWorker* worker, HttpRequestSpec spec, HttpCallback done) {
  // The spec and callback move into the posted call, and start runs on the worker thread.
  worker->post([worker, spec = std::move(spec), done = std::move(done)] { worker->start(spec, done); });
}

HttpReply SendAndWait(HttpNetworkWorker* worker, HttpRequestSpec spec) {
  // The promise is shared with the callback, and get blocks until the worker calls it.
  auto promise = std::make_shared<std::promise<HttpReply>>();
  std::future<HttpReply> reply = promise->get_future();
  Dispatch(worker, std::move(spec), [promise](const HttpReply& r) { promise->set_value(r); });
  return reply.get();
}

}  // namespace

// The worker has no parent so it can move to thread_; deleteLater on finished frees it once the
// thread's loop ends.
QtHttpClient::QtHttpClient(std::size_t maxReplyBytes) : worker_(new HttpNetworkWorker(maxReplyBytes)) {
  thread_.setObjectName("vela-http");
  worker_->moveToThread(&thread_);
  QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.start();
}

QtHttpClient::~QtHttpClient() {
  // stop is posted to the worker before the thread is told to quit and joined.
  worker_->call([worker = worker_] { worker->stop(); });
  thread_.quit();
  thread_.wait();
}

HttpReply QtHttpClient::get(const std::string& url, std::chrono::milliseconds timeout) {
  // A GET carries no body and no header lines.
  return SendAndWait(worker_, {.post = false, .url = url, .body = {}, .headerLines = {}, .timeout = timeout});
}

HttpReply QtHttpClient::post(const std::string& url, const Bytes& body, const std::vector<std::string>& headerLines,
                             std::chrono::milliseconds timeout) {
  return SendAndWait(worker_, {.post = true, .url = url, .body = body, .headerLines = headerLines, .timeout = timeout});
}

HttpTicket QtHttpClient::getAsync(const std::string& url, std::chrono::milliseconds timeout, HttpCallback done) {
  // Shared with the returned ticket and read on the calling thread just before done would run.
  auto wanted = std::make_shared<std::atomic<bool>>(true);
  // Lives on the calling thread, so the answer is handed over there.
  auto* receiver = new CallQueue;
  Dispatch(worker_, {.post = false, .url = url, .body = {}, .headerLines = {}, .timeout = timeout},
           [receiver, wanted, done = std::move(done)](const HttpReply& reply) {
             // The reply is copied into a call that runs on receiver's thread, not on the network
             // thread.
             receiver->post([receiver, wanted, done, reply] {
               if (*wanted) done(reply);
               // The receiver is deleted whether or not done ran, one per request.
               receiver->deleteLater();
             });
           });
  return HttpTicket(wanted);
}

}  // namespace vela
