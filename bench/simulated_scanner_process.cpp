/*
 * Starts vela-scanner-sim as a child process with --link and any extra options. It returns once
 * the simulator has made the link as a symlink. The destructor sends the child SIGTERM and reaps
 * it.
 */
#include "simulated_scanner_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace vela::bench {

SimulatedScannerProcess::SimulatedScannerProcess(const std::string& program, const std::string& link,
                                                 const std::vector<std::string>& options) {
  // Any old link is removed first, so the wait below can succeed only on the link the new process
  // makes.
  std::filesystem::remove(link);
  std::vector<std::string> args{program, "--link", link};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // argv points into args, so args must stay alive until execv.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // In the child, stdin and stdout go to /dev/null; if execv fails, the child ends with status
  // 127.
  if (pid_ == 0) {
    // The program prints every command it receives; nobody reads that here.
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // The link is checked up to 500 times at 10 ms intervals, about 5 s, before the constructor
  // throws.
  for (int tries = 0; tries < 500; ++tries) {
    if (std::filesystem::is_symlink(link)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("vela-scanner-sim did not create " + link);
}

SimulatedScannerProcess::~SimulatedScannerProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

}  // namespace vela::bench
