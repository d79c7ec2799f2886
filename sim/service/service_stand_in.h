#pragma once

#include <QObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/qt/call_queue.h"
#include "sim/service/service_script.h"

namespace vela::sim {

class StandInServer;

// The web service stand-in: serves the six endpoints on 127.0.0.1 on a
// thread of its own, answers from a script and records every request.
// Endpoints are matched by the last segment of the path, so any base path
// works; baseUrl() uses "/beta/" like the real service.
class ServiceStandIn {
 public:
  ServiceStandIn();
  // Stops serving; requests still waiting for an answer lose their connection.
  ~ServiceStandIn();
  ServiceStandIn(const ServiceStandIn&) = delete;
  ServiceStandIn& operator=(const ServiceStandIn&) = delete;

  // Listens on 127.0.0.1:`port` (0 picks a free port); the port, 0 on failure.
  std::uint16_t listen(std::uint16_t port = 0);
  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT/beta/"
  std::string baseUrl() const;

  void setScript(ServiceScript script);
  // Changes the script in place, e.g. [](ServiceScript& s) { s.serverTime = "0"; }.
  void changeScript(const std::function<void(ServiceScript&)>& change);
  // Called before each answer for the script to answer from (the program
  // re-reads its data folder there); replaces the script set above.
  void setScriptSource(std::function<ServiceScript()> source);
  // Called on the stand-in's thread with each request as it arrives.
  void setRequestObserver(std::function<void(const ServiceRequest&)> observer);

  std::vector<ServiceRequest> requests() const;
  void clearRequests();
  // Waits until at least `count` requests have arrived; false at the limit.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds limit) const;

 private:
  friend class StandInServer;
  // Records the request and answers it from the script.
  ServiceReply Receive(const ServiceRequest& request);

  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  ServiceScript script_;
  std::function<ServiceScript()> source_;
  std::function<void(const ServiceRequest&)> observer_;
  std::vector<ServiceRequest> requests_;

  QThread thread_;
  CallQueue* anchor_;  // lives on thread_; runs the calls that must happen there
  StandInServer* server_ = nullptr;
  std::uint16_t port_ = 0;
};

}  // namespace vela::sim
