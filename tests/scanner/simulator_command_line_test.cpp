/*
 * Runs the two simulator executables, whose paths come from the VELA_SCANNER_SIM and
 * VELA_SERVICE_SIM macros, as child processes over a table of command lines. Each case expects a
 * normal exit, with code 0 for help or 2 for a usage error, and standard error matching the
 * expected text exactly. Every error text is the program name, the problem and a hint to try
 * --help. Successful runs must also print a usage line on standard output that names the program's
 * file name.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "support/qt_printers.h"

namespace vela {
namespace {

// The simulators as a person starts them: --help answers on standard output
// with success, and a wrong command line says what is wrong.
TEST(SimulatorCommandLine, HelpSucceedsAndErrorsSayWhatIsWrong) {
  struct Case {
    QString program;
    QStringList arguments;
    int status;
    QString standardError;  // exactly; for --help, standard output begins with the usage line instead
  };
  const QString scanner = VELA_SCANNER_SIM;
  const QString service = VELA_SERVICE_SIM;
  const auto error = [](const char* program, const QString& problem) {
    return QString("%1: %2\nTry '%1 --help' for more information.\n").arg(program, problem);
  };
  // The second case shows that --help is still honoured when it follows other options.
  const Case cases[] = {
      {scanner, {"--help"}, 0, ""},
      {scanner, {"--link", "/tmp/x", "--help"}, 0, ""},
      {scanner, {}, 2, error("vela-scanner-sim", "--link PATH is needed: where to link the simulated scanner's port")},
      {scanner, {"--link", "/tmp/x", "--frob", "1"}, 2, error("vela-scanner-sim", "unknown option '--frob'")},
      {scanner, {"--link", "/tmp/x", "--chip"}, 2, error("vela-scanner-sim", "--chip needs a value")},
      {scanner, {"--link", "/tmp/x", "extra"}, 2, error("vela-scanner-sim", "unexpected argument 'extra'")},
      {scanner,
       {"--link", "/tmp/x", "--adapter-latency", "0"},
       2,
       error("vela-scanner-sim", "--adapter-latency takes milliseconds above 0, not '0'")},
      {scanner,
       {"--link", "/tmp/x", "--data", "/nonexistent/scanner.txt"},
       2,
       error("vela-scanner-sim", "--data: cannot read /nonexistent/scanner.txt")},
      {service, {"--help"}, 0, ""},
      {service, {}, 2, error("vela-service-sim", "--port N is needed: the port to listen on (0 picks a free one)")},
      {service, {"--port"}, 2, error("vela-service-sim", "--port needs a value")},
      {service, {"--port", "http"}, 2, error("vela-service-sim", "--port takes a number from 0 to 65535, not 'http'")},
      {service,
       {"--port", "65536"},
       2,
       error("vela-service-sim", "--port takes a number from 0 to 65535, not '65536'")},
      {service, {"--port", "0", "--verbose"}, 2, error("vela-service-sim", "unknown option '--verbose'")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.program + " " + c.arguments.join(' ')).toStdString());
    QProcess process;
    process.start(c.program, c.arguments);
    // Ten seconds bounds a hung simulator. ASSERT returns from the whole test, so a timeout skips
    // the remaining cases.
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.status);
    // For --help the expected standard error is empty, so any text printed there fails the case.
    EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()), c.standardError);
    if (c.status == 0) {
      const QString usage = QString::fromLocal8Bit(process.readAllStandardOutput());
      // section('/', -1) keeps the last path segment, so the build path of the executable reduces
      // to its bare program name.
      EXPECT_TRUE(usage.startsWith("Usage: " + c.program.section('/', -1) + " --")) << usage.toStdString();
    }
  }
}

}  // namespace
}  // namespace vela
