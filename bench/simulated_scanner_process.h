#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vela::bench {

// A vela-scanner-sim program on a pseudo-terminal, started for one scenario
// and ended with it.
class SimulatedScannerProcess {
 public:
  // Starts the program with its link at `link`; returns once the link exists.
  // Throws when the program does not come up.
  SimulatedScannerProcess(const std::string& program, const std::string& link, const std::vector<std::string>& options);
  ~SimulatedScannerProcess();

  SimulatedScannerProcess(const SimulatedScannerProcess&) = delete;
  SimulatedScannerProcess& operator=(const SimulatedScannerProcess&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace vela::bench
