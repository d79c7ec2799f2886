/*
 * Starts the vela-service-sim program as a child process on a data folder and talks to it over
 * real HTTP. It reads the listening address from the program's first output line, then checks each
 * endpoint's reply against the data file, that the file is read again for each request, and that
 * each request is logged on standard output in order. A data file it cannot parse makes the
 * program exit with code 2 and a usage hint on standard error.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <fstream>
#include <string>

#include "common/bytes.h"
#include "platform/qt/curl_http_client.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

using namespace std::chrono_literals;

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the program reads it.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// vela-service-sim started on a free port with a data folder.
class ServiceSimProcess {
 public:
  // Port 0 lets the system choose a free port; the program reports the port it got in its banner
  // line.
  explicit ServiceSimProcess(const std::filesystem::path& data) {
    process_.start(VELA_SERVICE_SIM, {"--port", "0", "--data", QString::fromStdString(data.string())});
  }
  // Terminating and waiting up to five seconds keeps the child from outliving the test.
  ~ServiceSimProcess() {
    process_.terminate();
    process_.waitForFinished(5000);
  }

  // The next line the program prints; "" when none comes.
  std::string NextLine() {
    // Waits in five-second steps until a whole line is buffered; if no more output arrives or the
    // process ends, readLine returns the partial text or nothing.
    while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
    }
    return process_.readLine().trimmed().toStdString();
  }

  QProcess& process() { return process_; }

 private:
  QProcess process_;
};

TEST(ServiceSimProgram, ServesItsDataFolderReadAgainBeforeEveryAnswer) {
  test::TempFolder data;
  Write(data.path() / "service.txt",
        "# the stand-in's data\n"
        "server-time=1700000500\n"
        "lost=44 1700000001 985000000000123 1 7\n"
        "lost=44 1600000000 985000000000124 1 8\n"
        "lost=45 1700000001 985000000000125 1 9\n"
        "organisation=44 Paws & Claws|+44 1632\n"
        "status=scanreg.php 503\n");
  Write(data.path() / "softwareversion.php", "1.3\r\n");
  ServiceSimProcess sim(data.path());

  const std::string banner = sim.NextLine();
  const std::string prefix = "vela-service-sim listening on http://127.0.0.1:";
  ASSERT_EQ(banner.rfind(prefix, 0), 0u) << banner;
  const std::string base = banner.substr(banner.find("http://")) + "beta/";

  CurlHttpClient http;
  const auto body = [&](const std::string& path) { return http.get(base + path, 5s).body; };
  EXPECT_EQ(body("getscannertime.php"), "1700000500");
  // Only the country 44 record dated after d comes back; the older one and the country 45 one are
  // left out.
  EXPECT_EQ(body("getlost.php?d=1700000000&c=44&v=H1"),
            MakeBytes({0xF6, 0x40, 0, 0, 0, 0x7B, 1, 7}));  // 985000000000123, action 1, status 7
  // Name and phone are separated by a bar, each query-encoded, so & becomes %26 and + becomes %2B.
  EXPECT_EQ(body("getorganisations.php?c=44"), "Paws+%26+Claws|%2B44+1632");
  EXPECT_EQ(body("softwareversion.php"), "1.3\r\n");
  EXPECT_EQ(http.get(base + "scanreg.php?d=x", 5s).status, 503);

  // Rewriting the file changes the very next answer, with no restart.
  Write(data.path() / "service.txt", "server-time=0\n");
  EXPECT_EQ(body("getscannertime.php"), "0");

  const std::string logged[] = {
      "GET /beta/getscannertime.php",        "GET /beta/getlost.php?d=1700000000&c=44&v=H1",
      "GET /beta/getorganisations.php?c=44", "GET /beta/softwareversion.php",
      "GET /beta/scanreg.php?d=x",           "GET /beta/getscannertime.php",
  };
  // The log lines follow the banner in the order the requests were made, including both
  // server-time requests.
  for (const std::string& line : logged) EXPECT_EQ(sim.NextLine(), line);
}

TEST(ServiceSimProgram, RefusesDataItCannotRead) {
  test::TempFolder data;
  Write(data.path() / "service.txt", "lost=44 not-a-record\n");
  ServiceSimProcess sim(data.path());
  // The bad lost line stops the program before it serves; the usage text names the five fields a
  // lost line must hold.
  ASSERT_TRUE(sim.process().waitForFinished(5000));
  EXPECT_EQ(sim.process().exitCode(), 2);
  EXPECT_NE(sim.process().readAllStandardError().indexOf("COUNTRY TIME CHIPNUMBER ACTION STATUS"), -1);
}

}  // namespace
}  // namespace vela
