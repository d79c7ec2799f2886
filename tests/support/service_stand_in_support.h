#pragma once

#include <string>

#include "sim/service/service_stand_in.h"

namespace vela::test {

// A base URL on 127.0.0.1 where nothing listens: connections are refused.
inline std::string RefusingBaseUrl() {
  sim::ServiceStandIn gone;
  gone.listen();
  return gone.baseUrl();
}

}  // namespace vela::test
