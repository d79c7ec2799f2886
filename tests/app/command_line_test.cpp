/*
 * Tests ReadCommandLine, which turns the argument list into either a CommandLine of settings or an
 * EarlyExit holding an exit status and the text to print. Every usage error shares status 2 and
 * the form of the program name, the problem, then a hint line, while --version and --help exit
 * with status 0. The data-folder check really creates and writes in the folder. So the table runs
 * inside a temporary folder holding a plain file, a fresh path and a folder where new files are
 * refused.
 */
#include "app/ui/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/no_new_files.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace vela {

// Lets gtest print a CommandLine in failure messages, showing autostart as on, off, or '-' when
// the option was not given.
void PrintTo(const CommandLine& o, std::ostream* out) {
  *out << "ports=" << o.serialPorts.join(",").toStdString() << " dataDir=" << o.dataDir.toStdString()
       << " server=" << o.serverBaseUrl.toStdString() << " online=" << o.online
       << " spreadsheet=" << o.enableSpreadsheet << " hidden=" << o.hidden
       << " autostart=" << (o.autostart ? (*o.autostart ? "on" : "off") : "-");
}

namespace {

namespace fs = std::filesystem;

QString Try() { return "Try 'vela-companion --help' for more information.\n"; }

// Builds the exact text every usage error must carry; e.g. "--data-dir takes a folder" becomes the
// program name, a colon, the problem, a newline and the help hint.
QString UsageError(const QString& problem) { return "vela-companion: " + problem + "\n" + Try(); }

TEST(ReadCommandLine, ChecksEveryOptionBeforeAnythingStarts) {
  test::TempFolder temp;
  const QString tmp = QString::fromStdString(temp.path().string());
  std::ofstream(temp.path() / "a-file") << "not a folder";
  fs::create_directory(temp.path() / "locked");
  // Starts from default options and applies one change, so each expected value states only what
  // differs from the defaults.
  const auto with = [](std::function<void(CommandLine&)> set) {
    CommandLine options;
    set(options);
    return options;
  };
  struct Case {
    QStringList arguments;  // after the program's path; {tmp} stands for a fresh folder
    std::variant<CommandLine, EarlyExit> expected;
  };
  const Case cases[] = {
      {{}, CommandLine{}},
      {{"--version"}, EarlyExit{0, "vela-companion 1.2\n"}},
      {{"--online", "--enable-spreadsheet", "--hidden"}, with([](CommandLine& o) {
         o.online = true;
         o.enableSpreadsheet = true;
         o.hidden = true;
       })},
      // Usage errors: one form, one status.
      {{"--bogus"}, EarlyExit{2, UsageError("Unknown option 'bogus'.")}},
      {{"--server"}, EarlyExit{2, UsageError("Missing value after '--server'.")}},
      {{"--online=yes"}, EarlyExit{2, UsageError("Unexpected value after '--online'.")}},
      {{"extra"}, EarlyExit{2, UsageError("unexpected argument 'extra'")}},
      // Serial ports.
      {{"--serial-port", "5=/dev/ttyUSB0", "--serial-port", "255=/tmp/link"}, with([](CommandLine& o) {
         o.serialPorts = {"5=/dev/ttyUSB0", "255=/tmp/link"};
       })},
      {{"--serial-port", "256=/dev/ttyUSB0"},
       EarlyExit{2, UsageError("--serial-port takes N=PATH with N from 1 to 255, not '256=/dev/ttyUSB0'")}},
      {{"--serial-port", "0=/dev/ttyUSB0"},
       EarlyExit{2, UsageError("--serial-port takes N=PATH with N from 1 to 255, not '0=/dev/ttyUSB0'")}},
      {{"--serial-port", "/dev/ttyUSB0"},
       EarlyExit{2, UsageError("--serial-port takes N=PATH with N from 1 to 255, not '/dev/ttyUSB0'")}},
      // The web service's address.
      {{"--server", "http://127.0.0.1:8080/beta/"},
       with([](CommandLine& o) { o.serverBaseUrl = "http://127.0.0.1:8080/beta/"; })},
      {{"--server", "https://service.example"},
       with([](CommandLine& o) { o.serverBaseUrl = "https://service.example"; })},
      {{"--server", "www.chipsentinel.com/beta/"},
       EarlyExit{2, UsageError("--server takes the web service's http:// or https:// address, such as "
                               "http://www.chipsentinel.com/beta/, not 'www.chipsentinel.com/beta/'")}},
      {{"--server", "ftp://host/beta/"},
       EarlyExit{2, UsageError("--server takes the web service's http:// or https:// address, such as "
                               "http://www.chipsentinel.com/beta/, not 'ftp://host/beta/'")}},
      {{"--server", "http:///beta/"},
       EarlyExit{2, UsageError("--server takes the web service's http:// or https:// address, such as "
                               "http://www.chipsentinel.com/beta/, not 'http:///beta/'")}},
      {{"--server", "http://host/beta/?c=44"},
       EarlyExit{2, UsageError("--server takes the web service's http:// or https:// address, such as "
                               "http://www.chipsentinel.com/beta/, not 'http://host/beta/?c=44'")}},
      {{"--server", ""},
       EarlyExit{2, UsageError("--server takes the web service's http:// or https:// address, such as "
                               "http://www.chipsentinel.com/beta/, not ''")}},
      // The data folder: made when missing, and written to.
      {{"--data-dir", "{tmp}/new/data"}, with([&](CommandLine& o) { o.dataDir = tmp + "/new/data"; })},
      {{"--data-dir", "{tmp}/a-file"},
       EarlyExit{2, UsageError("--data-dir: cannot write in " + tmp + "/a-file: Not a directory")}},
      {{"--data-dir", "{tmp}/a-file/data"},
       EarlyExit{2, UsageError("--data-dir: cannot write in " + tmp + "/a-file/data: Not a directory")}},
      {{"--data-dir", "{tmp}/locked"},
       EarlyExit{2, UsageError("--data-dir: cannot write in " + tmp + "/locked: " +
                               QString::fromStdString(std::make_error_code(test::NoNewFilesIn::Refusal()).message()))}},
      {{"--data-dir", ""}, EarlyExit{2, UsageError("--data-dir takes a folder")}},
      // At login.
      {{"--autostart", "on", "--hidden"}, with([](CommandLine& o) {
         o.autostart = true;
         o.hidden = true;
       })},
      {{"--autostart", "off"}, with([](CommandLine& o) { o.autostart = false; })},
      {{"--autostart", "yes"}, EarlyExit{2, UsageError("--autostart takes on or off, not 'yes'")}},
  };
  // The refusal is set up only after the table is built, and the expected message takes its
  // wording from the same refusal's error code. The text therefore matches whatever the platform
  // calls that error.
  test::NoNewFilesIn locked(temp.path() / "locked");
  for (const Case& c : cases) {
    QStringList arguments{"/usr/bin/vela-companion"};
    // {tmp} is replaced in every argument, so the expected paths, also built from tmp, line up.
    for (const QString& argument : c.arguments) arguments << QString(argument).replace("{tmp}", tmp);
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const auto read = ReadCommandLine(arguments);
    // The kinds are compared first, so a parse that succeeds where it should fail stops here
    // before either alternative is read.
    ASSERT_EQ(read.index(), c.expected.index());
    if (const auto* exit = std::get_if<EarlyExit>(&read)) {
      EXPECT_EQ(exit->status, std::get<EarlyExit>(c.expected).status);
      EXPECT_EQ(exit->text, std::get<EarlyExit>(c.expected).text);
    } else {
      EXPECT_EQ(std::get<CommandLine>(read), std::get<CommandLine>(c.expected));
    }
  }
  // The fresh data folder stays in place but must be empty, which shows the write check removes
  // what it wrote.
  EXPECT_TRUE(fs::is_directory(temp.path() / "new" / "data"));
  EXPECT_TRUE(fs::is_empty(temp.path() / "new" / "data")) << "the check leaves nothing behind";
}

TEST(ReadCommandLine, HelpNamesTheProgramAndEveryOption) {
  const auto read = ReadCommandLine({"/usr/bin/vela-companion", "--help"});
  ASSERT_TRUE(std::holds_alternative<EarlyExit>(read));
  const EarlyExit& help = std::get<EarlyExit>(read);
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.text.startsWith("Usage: vela-companion [options]\nDesktop companion of the Vela Scanner"))
      << help.text.toStdString();
  for (const char* option : {"--help", "--version", "--serial-port <N=PATH>", "--data-dir <DIR>", "--server <URL>",
                             "--online", "--enable-spreadsheet", "--hidden", "--autostart <on|off>"}) {
    EXPECT_TRUE(help.text.contains(option)) << option;
  }
  // Help is produced before any Qt application exists, so Qt's own help options must not appear in
  // it.
  EXPECT_FALSE(help.text.contains("--help-all")) << "Qt's own options are not taken before the window starts";
}

}  // namespace
}  // namespace vela
