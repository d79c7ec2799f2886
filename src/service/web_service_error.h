#pragma once

#include <stdexcept>

namespace vela {

// A web service request inside the sync session that failed, or a reply it
// cannot read: the session ends through its general error path.
class WebServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vela
