// vela-service-sim: the web service stand-in as a program, for a person or an
// end-to-end test to point the companion at (--server).
#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "common/numeric_text.h"
#include "sim/service/service_data_folder.h"
#include "sim/service/service_stand_in.h"

namespace {

// The usage says the data is read again before every answer; main does this through the script
// source, which reloads the folder on each call.
const char* kUsage =
    "Usage: vela-service-sim --port N [options]\n"
    "Serves the web service endpoints on 127.0.0.1:N (0 picks a free port) under any path,\n"
    "e.g. http://127.0.0.1:N/beta/, and prints the URL, then every request it receives.\n"
    "\nOptions:\n"
    "  --port N     the port to listen on\n"
    "  --data DIR   what to answer, read again before every answer: DIR/service.txt with lines\n"
    "                 server-time=TEXT, software-version=TEXT,\n"
    "                 lost=COUNTRY TIME CHIPNUMBER ACTION STATUS,\n"
    "                 organisation=COUNTRY NAME|PHONE, status=ENDPOINT CODE, never-answer=ENDPOINT\n"
    "               and files named after endpoints (getlost.php, ...) sent verbatim as their body\n"
    "  --help       print this text and exit\n";

// Both stay empty until given; a port is required after parsing, while without data no script
// source is set.
struct Options {
  std::optional<int> port;
  std::optional<std::filesystem::path> data;
};

// A port number: digits only, 0 to 65535.
std::optional<int> PortNumber(const std::string& text) {
  // The cap of 5 characters keeps std::stoi from overflowing, so one range check remains: "70000"
  // passes the digit test and is turned away below, "123456" by its length.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int port = std::stoi(text);
  if (port > 65535) return std::nullopt;
  return port;
}

// The options, or what is wrong with them.
std::variant<Options, std::string> ParseOptions(int argc, char** argv) {
  // A repeated option keeps the last value given.
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << kUsage;
      std::exit(0);
    }
    // Any other argument is an error: one starting with "--" is reported as an unknown option,
    // anything else as an unexpected argument.
    if (arg != "--port" && arg != "--data") {
      return arg.rfind("--", 0) == 0 ? "unknown option '" + arg + "'" : "unexpected argument '" + arg + "'";
    }
    if (i + 1 >= argc) return arg + " needs a value";
    const std::string value = argv[++i];
    if (arg == "--data") {
      options.data = value;
    } else if (!(options.port = PortNumber(value))) {
      return "--port takes a number from 0 to 65535, not '" + value + "'";
    }
  }
  if (!options.port) return std::string("--port N is needed: the port to listen on (0 picks a free one)");
  return options;
}

// Printable form of a request body: bytes outside printable ASCII as \xHH.
std::string Printable(const std::string& bytes) {
  std::string out;
  char escaped[5];
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      out.push_back(static_cast<char>(c));
    } else {
      // Each byte outside 32..126 becomes four characters, e.g. a newline becomes \x0A; the buffer
      // of 5 holds those four and the terminating zero.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Made before anything else; app.exec at the end runs its event loop until the program is ended.
  QCoreApplication app(argc, argv);
  const auto parsed = ParseOptions(argc, argv);
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    std::cerr << "vela-service-sim: " << *problem << "\nTry 'vela-service-sim --help' for more information.\n";
    return 2;
  }
  const Options& options = std::get<Options>(parsed);

  vela::sim::ServiceStandIn standIn;
  if (options.data) {
    const std::filesystem::path folder = *options.data;
    // Shared by this scope and the lambda, so the last script that loaded without error survives a
    // later bad edit: a failing reload leaves *last as it was, and that is answered.
    auto last = std::make_shared<vela::sim::ServiceScript>();
    try {
      *last = vela::sim::LoadServiceFolder(folder);
    } catch (const std::exception& e) {
      // A folder that cannot be read at start is a usage error with exit code 2, like a bad
      // option.
      std::cerr << "vela-service-sim: " << folder << ": " << e.what() << "\n";
      return 2;
    }
    // Reloads the whole folder on each call, so edits to service.txt or the body files take effect
    // without a restart.
    standIn.setScriptSource([folder, last] {
      try {
        *last = vela::sim::LoadServiceFolder(folder);
      } catch (const std::exception& e) {
        std::cerr << "vela-service-sim: " << folder << ": " << e.what() << " (answering from the last good data)\n";
      }
      return *last;
    });
  }
  // Each request becomes one line of method and target, with the body escaped; std::endl flushes
  // so a reader of the output sees it at once.
  standIn.setRequestObserver([](const vela::sim::ServiceRequest& request) {
    std::cout << request.method << " " << request.target;
    if (!request.body.empty()) std::cout << " body=" << Printable(request.body);
    std::cout << std::endl;
  });

  // listen gives back the port in use, which differs from the one asked when 0 was given; 0 back
  // means listening failed.
  const std::uint16_t port = standIn.listen(static_cast<std::uint16_t>(*options.port));
  if (port == 0) {
    std::cerr << "vela-service-sim: cannot listen on 127.0.0.1:" << *options.port << "\n";
    return 1;
  }
  std::cout << "vela-service-sim listening on http://127.0.0.1:" << port << "/" << std::endl;
  return app.exec();
}
