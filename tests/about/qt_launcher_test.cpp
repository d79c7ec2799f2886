#include "platform/qt/qt_launcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <QFile>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/file_app_folder.h"
#include "support/event_loop_wait.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

TEST(QtLauncher, FindsInstalledProgramsOnTheSearchPath) {
  QtLauncher launcher;
  const auto shell = launcher.findProgram("sh");
  ASSERT_TRUE(shell.has_value());
  EXPECT_TRUE(std::filesystem::path(*shell).is_absolute());
  EXPECT_EQ(std::filesystem::path(*shell).filename(), "sh");
  EXPECT_EQ(launcher.findProgram("vela-no-such-program"), std::nullopt);
}

TEST(QtLauncher, StartsOnlyWhatCanRun) {
  test::TempFolder temp;
  FileAppFolder folder(temp.path());
  ASSERT_TRUE(folder.write("plain.txt", "not a program"));
  QtLauncher launcher;
  // A file that is not executable is no program; one that does not exist
  // cannot be made one.
  EXPECT_FALSE(launcher.startProgram(folder.fullPath("plain.txt")));
  EXPECT_FALSE(launcher.startDownloadedProgram(folder.fullPath("missing.exe")));
}

// The desktop's opener as a stub on the search path: it notes its process id
// and the document it was given, then acts as `body` says.
class StubOpener {
 public:
  explicit StubOpener(const std::optional<std::string>& body) : oldPath_(::getenv("PATH")) {
    std::filesystem::create_directory(folder_.path() / "bin");
    if (body) {
      const auto script = folder_.path() / "bin" / "xdg-open";
      std::ofstream(script) << "#!/bin/sh\necho \"$$ $1\" > " << noted().string() << "\n" << *body << "\n";
      std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    ::setenv("PATH", (folder_.path() / "bin").c_str(), 1);
  }
  ~StubOpener() { ::setenv("PATH", oldPath_.c_str(), 1); }

  std::filesystem::path noted() const { return folder_.path() / "opened"; }
  // "PID DOCUMENT" once the opener has run; "" before.
  std::string note() const {
    std::ifstream in(noted());
    std::string line;
    std::getline(in, line);
    return line;
  }
  pid_t pid() const { return static_cast<pid_t>(std::stol(note())); }

 private:
  test::TempFolder folder_;
  std::string oldPath_;
};

// A process is there until it has ended and been reaped.
bool ProcessExists(pid_t pid) { return std::filesystem::exists("/proc/" + std::to_string(pid)); }

TEST(QtLauncher, OpensADocumentAndTellsOnlyWhenNothingCouldOpenIt) {
  using namespace std::chrono_literals;
  const struct {
    const char* name;
    std::optional<std::string> opener;  // the opener's script after its note; none: no opener installed
    bool told;
  } cases[] = {
      {"a viewer opened it", "exit 0", false},          {"no application for PDF files", "exit 3", true},
      {"the application found failed", "exit 4", true}, {"the viewer's own status after it ran", "exit 1", false},
      {"no opener installed", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StubOpener stub(c.opener);
    QtLauncher launcher;
    int told = 0;
    launcher.openDocument("/usr/share/vela companion/UserGuide.pdf", [&] { ++told; });
    EXPECT_EQ(told, 0) << "told from the event loop, never at once";
    if (c.opener) {
      ASSERT_TRUE(test::RunEventLoopUntil([&] { return !stub.note().empty(); }, 10s));
      EXPECT_EQ(stub.note().substr(stub.note().find(' ') + 1), "/usr/share/vela companion/UserGuide.pdf");
      const pid_t pid = stub.pid();
      EXPECT_TRUE(test::RunEventLoopUntil([&] { return !ProcessExists(pid) || told > 0; }, 10s));
      EXPECT_TRUE(test::RunEventLoopUntil([&] { return !ProcessExists(pid); }, 10s)) << "the opener is reaped";
    } else {
      test::RunEventLoopUntil([&] { return told > 0; }, 10s);
    }
    EXPECT_EQ(told, c.told ? 1 : 0);
  }
}

TEST(QtLauncher, AnOpenerThatRunsAsLongAsItsViewerIsNotWaitedFor) {
  using namespace std::chrono_literals;
  StubOpener stub("exec /bin/sleep 60");
  std::optional<QtLauncher> launcher(std::in_place);
  bool told = false;
  launcher->openDocument("/tmp/guide.pdf", [&] { told = true; });
  ASSERT_TRUE(test::RunEventLoopUntil([&] { return !stub.note().empty(); }, 10s));
  const pid_t viewer = stub.pid();
  launcher.reset();  // the program ends while the viewer is open
  EXPECT_TRUE(ProcessExists(viewer)) << "the viewer stays open";
  EXPECT_FALSE(told);
  ::kill(viewer, SIGTERM);
}

}  // namespace
}  // namespace vela
