#include "platform/qt/qt_launcher.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_app_folder.h"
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

}  // namespace
}  // namespace vela
