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

#include "common/numeric_text.h"
#include "sim/service/service_data_folder.h"
#include "sim/service/service_stand_in.h"

namespace {

const char* kUsage =
    "Usage: vela-service-sim --port N [--data DIR]\n"
    "Serves the web service endpoints on 127.0.0.1:N (0 picks a free port) under any path,\n"
    "e.g. http://127.0.0.1:N/beta/, and prints the URL, then every request it receives.\n"
    "  --port N     the port to listen on\n"
    "  --data DIR   what to answer, read again before every answer: DIR/service.txt with lines\n"
    "                 server-time=TEXT, software-version=TEXT,\n"
    "                 lost=COUNTRY TIME CHIPNUMBER ACTION STATUS,\n"
    "                 organisation=COUNTRY NAME|PHONE, status=ENDPOINT CODE, never-answer=ENDPOINT\n"
    "               and files named after endpoints (getlost.php, ...) sent verbatim as their body\n";

struct Options {
  std::optional<int> port;
  std::optional<std::filesystem::path> data;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      options.port = static_cast<int>(vela::NumericValue(argv[++i]));
    } else if (arg == "--data" && hasValue) {
      options.data = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  if (!options.port || *options.port < 0 || *options.port > 65535) return std::nullopt;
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
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }

  vela::sim::ServiceStandIn standIn;
  if (options->data) {
    const std::filesystem::path folder = *options->data;
    auto last = std::make_shared<vela::sim::ServiceScript>();
    try {
      *last = vela::sim::LoadServiceFolder(folder);
    } catch (const std::exception& e) {
      std::cerr << "vela-service-sim: " << folder << ": " << e.what() << "\n";
      return 2;
    }
    standIn.setScriptSource([folder, last] {
      try {
        *last = vela::sim::LoadServiceFolder(folder);
      } catch (const std::exception& e) {
        std::cerr << "vela-service-sim: " << folder << ": " << e.what() << " (answering from the last good data)\n";
      }
      return *last;
    });
  }
  standIn.setRequestObserver([](const vela::sim::ServiceRequest& request) {
    std::cout << request.method << " " << request.target;
    if (!request.body.empty()) std::cout << " body=" << Printable(request.body);
    std::cout << std::endl;
  });

  const std::uint16_t port = standIn.listen(static_cast<std::uint16_t>(*options->port));
  if (port == 0) {
    std::cerr << "vela-service-sim: cannot listen on 127.0.0.1:" << *options->port << "\n";
    return 1;
  }
  std::cout << "vela-service-sim listening on http://127.0.0.1:" << port << "/" << std::endl;
  return app.exec();
}
