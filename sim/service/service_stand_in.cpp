#include "sim/service/service_stand_in.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace vela::sim {

namespace {

// Hands each connection to the HTTP server and keeps the bytes it received
// since its last request was handled: Qt HTTP Server hands over the request
// target only as a parsed URL, which reads escapes such as "%2D" as the
// characters they stand for.
class KeepingTcpServer : public QTcpServer {
 public:
  using QTcpServer::QTcpServer;

  // The request line of the request just parsed on `socket`; what the
  // connection receives next is kept afresh.
  QByteArray takeRequestLine(QTcpSocket* socket) {
    const QByteArray bytes = std::exchange(received_[socket], {});
    return bytes.left(bytes.indexOf("\r\n"));
  }

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    // Connected before the HTTP server's own handler, so it sees every byte
    // before the server reads it.
    connect(socket, &QTcpSocket::readyRead, this,
            [this, socket] { received_[socket] += socket->peek(socket->bytesAvailable()); });
    connect(socket, &QObject::destroyed, this, [this, socket] { received_.erase(socket); });
    addPendingConnection(socket);
  }

 private:
  std::map<QTcpSocket*, QByteArray> received_;
};

constexpr const char* kContentType = "text/plain; charset=windows-1252";
// A paced body goes out in a part every this many milliseconds.
constexpr int kPaceMs = 50;

// Writes a reply whose body does not go out at once: the head announces the
// whole body, which then follows at the delivery's pace, or only as far as
// the delivery sends it; the connection stays open either way.
void SendDelivered(QTcpSocket* socket, const ServiceReply& reply) {
  const auto body = std::make_shared<QByteArray>(QByteArray::fromStdString(reply.body));
  QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Reply\r\nContent-Type: " + kContentType +
                    "\r\nContent-Length: " + QByteArray::number(body->size()) + "\r\n\r\n";
  socket->write(head);
  const auto end = static_cast<qsizetype>(std::min(reply.delivery.sendOnly, static_cast<std::size_t>(body->size())));
  const qsizetype part =
      reply.delivery.bytesPerSecond == 0
          ? end
          : std::max<qsizetype>(1, static_cast<qsizetype>(reply.delivery.bytesPerSecond) * kPaceMs / 1000);
  auto sent = std::make_shared<qsizetype>(0);
  auto* pace = new QTimer(socket);
  QObject::connect(pace, &QTimer::timeout, socket, [socket, pace, body, sent, end, part] {
    const qsizetype count = std::min(part, end - *sent);
    socket->write(body->constData() + *sent, count);
    *sent += count;
    if (*sent >= end) pace->stop();
  });
  pace->start(reply.delivery.bytesPerSecond == 0 ? 0 : kPaceMs);
}

// "GET /beta/x.php?a=1 HTTP/1.1" gives "/beta/x.php?a=1".
std::string RequestTarget(const QByteArray& requestLine) {
  const QList<QByteArray> parts = requestLine.split(' ');
  return parts.size() == 3 ? parts[1].toStdString() : std::string();
}

}  // namespace

// Qt HTTP Server parses the requests; every one goes to the stand-in.
class StandInServer : public QAbstractHttpServer {
 public:
  explicit StandInServer(ServiceStandIn& standIn) : standIn_(standIn) {}

  // Listens on 127.0.0.1:`port`; the port, 0 on failure.
  std::uint16_t listenOnLoopback(std::uint16_t port) {
    tcp_ = new KeepingTcpServer(this);
    if (!tcp_->listen(QHostAddress::LocalHost, port)) return 0;
    bind(tcp_);
    return tcp_->serverPort();
  }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    const ServiceReply reply = standIn_.Receive(Recorded(request, socket));
    // Left unanswered, the connection stays open until the client gives up.
    if (reply.neverAnswer) return true;
    if (reply.delivery != Delivery{}) {
      SendDelivered(socket, reply);
      return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    const QByteArray body = QByteArray::fromStdString(reply.body);
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
    if (reply.location.empty()) {
      responder.write(body, {{"Content-Type", kContentType}}, status);
    } else {
      responder.write(body, {{"Content-Type", kContentType}, {"Location", QByteArray::fromStdString(reply.location)}},
                      status);
    }
    return true;
  }

  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
  }

 private:
  ServiceRequest Recorded(const QHttpServerRequest& request, QTcpSocket* socket) {
    ServiceRequest recorded;
    recorded.method =
        QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(static_cast<int>(request.method())))
            .toUpper()
            .toStdString();
    recorded.target = RequestTarget(tcp_->takeRequestLine(socket));
    for (const auto& [name, value] : request.headers())
      recorded.headers.emplace_back(name.toStdString(), value.toStdString());
    recorded.body = request.body().toStdString();
    return recorded;
  }

  ServiceStandIn& standIn_;
  KeepingTcpServer* tcp_ = nullptr;
};

ServiceStandIn::ServiceStandIn() : anchor_(new CallQueue) {
  thread_.setObjectName("vela-service-stand-in");
  anchor_->moveToThread(&thread_);
  thread_.start();
}

ServiceStandIn::~ServiceStandIn() {
  anchor_->call([this] {
    delete server_;
    delete anchor_;
  });
  thread_.quit();
  thread_.wait();
}

std::uint16_t ServiceStandIn::listen(std::uint16_t port) {
  anchor_->call([this, port] {
    if (server_ == nullptr) server_ = new StandInServer(*this);
    port_ = server_->listenOnLoopback(port);
  });
  return port_;
}

std::string ServiceStandIn::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/beta/"; }

void ServiceStandIn::setScript(ServiceScript script) {
  std::lock_guard lock(mutex_);
  script_ = std::move(script);
}

void ServiceStandIn::changeScript(const std::function<void(ServiceScript&)>& change) {
  std::lock_guard lock(mutex_);
  change(script_);
}

void ServiceStandIn::setScriptSource(std::function<ServiceScript()> source) {
  std::lock_guard lock(mutex_);
  source_ = std::move(source);
}

void ServiceStandIn::setRequestObserver(std::function<void(const ServiceRequest&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::vector<ServiceRequest> ServiceStandIn::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void ServiceStandIn::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

bool ServiceStandIn::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

ServiceReply ServiceStandIn::Receive(const ServiceRequest& request) {
  std::lock_guard lock(mutex_);
  if (source_) script_ = source_();
  if (observer_) observer_(request);
  requests_.push_back(request);
  arrived_.notify_all();
  return Answer(script_, request);
}

}  // namespace vela::sim
