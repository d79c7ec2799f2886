/*
 * Follows the login entry from the program's own arguments, through the quoted Exec line, to the
 * entry text and the file written into an autostart folder. The pure functions are checked against
 * tables. The folder tests work in a temporary folder and read the files back byte for byte.
 */
#include "app/autostart_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace vela {
namespace {

using Words = std::vector<std::string>;

// Every form of --autostart and its value is dropped, and other options keep their order. Earlier
// --hidden words collapse so exactly one --hidden ends the list; e.g. {--hidden, --autostart=on,
// --hidden} yields just {--hidden}.
TEST(AutostartArguments, KeepTheOtherOptionsAndAddHidden) {
  struct Case {
    Words given;
    Words atLogin;
  };
  const Case cases[] = {
      {{"--autostart", "on"}, {"--hidden"}},
      {{"--autostart=on"}, {"--hidden"}},
      {{"--serial-port", "5=/dev/ttyS0", "--autostart", "on"}, {"--serial-port", "5=/dev/ttyS0", "--hidden"}},
      {{"--autostart", "on", "--data-dir", "/srv/vela", "--online"},
       {"--data-dir", "/srv/vela", "--online", "--hidden"}},
      {{"--hidden", "--autostart=on", "--hidden"}, {"--hidden"}},
      // A value that merely looks like the option is an option's value, kept.
      {{"--data-dir", "--autostart-files", "--autostart", "on"}, {"--data-dir", "--autostart-files", "--hidden"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AutostartArguments(c.given), c.atLogin) << testing::PrintToString(c.given);
  }
}

// Words with spaces, &, ~ or nothing at all are wrapped in double quotes, and % is doubled whether
// quoted or not. Worked example: a$b is quoted, $ gets a backslash giving a\$b, then that
// backslash is doubled to a\\$b, which the C++ literal writes with four backslashes.
TEST(DesktopExecValue, QuotesAndEscapesAsTheEntryFormatAsks) {
  struct Case {
    Words words;
    std::string exec;
  };
  const Case cases[] = {
      {{"/usr/bin/vela-companion", "--hidden"}, "/usr/bin/vela-companion --hidden"},
      {{"/usr/bin/vela-companion", "--serial-port", "5=/dev/ttyUSB0"},
       "/usr/bin/vela-companion --serial-port 5=/dev/ttyUSB0"},
      {{"/opt/Vela Scanner/vela-companion"}, "\"/opt/Vela Scanner/vela-companion\""},
      {{"prog", "--server", "http://host/beta/?a=1&b=2"}, "prog --server \"http://host/beta/?a=1&b=2\""},
      {{"prog", "100%"}, "prog 100%%"},
      {{"prog", "50% off"}, "prog \"50%% off\""},
      {{"prog", ""}, "prog \"\""},
      {{"prog", "~/scans"}, "prog \"~/scans\""},
      // Inside quotes " ` $ \ get a backslash; then every backslash is
      // doubled as the entry's string escape.
      {{"prog", "a$b"}, "prog \"a\\\\$b\""},
      {{"prog", "say \"hi\""}, "prog \"say \\\\\"hi\\\\\"\""},
      {{"prog", "back\\slash"}, "prog \"back\\\\\\\\slash\""},
      {{"prog", "`x`"}, "prog \"\\\\`x\\\\`\""},
      {{"prog", "it's"}, "prog \"it's\""},
      {{"prog", "line\nbreak\tand tab"}, "prog \"line\\nbreak\\tand tab\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DesktopExecValue(c.words), c.exec) << testing::PrintToString(c.words);
  }
}

// The autostart option itself is stripped, so only --hidden follows the executable on the Exec
// line.
TEST(AutostartEntry, StartsTheProgramHiddenAtLogin) {
  EXPECT_EQ(AutostartEntry("/usr/bin/vela-companion", AutostartArguments({"--autostart", "on"})),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Vela Scanner\n"
            "Comment=Starts the Vela Scanner companion in the notification area\n"
            "Exec=/usr/bin/vela-companion --hidden\n"
            "Icon=com.chipsentinel.VelaScanner\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

// Reads the file in binary mode so the bytes compare exactly, with no line-ending translation.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(AutostartFolder, InstallReplacesAndRemoveTakesOut) {
  test::TempFolder home;
  // Installing has to create both missing folder levels itself.
  const auto folder = home.path() / "config" / "autostart";  // neither exists yet
  const auto entry = folder / kAutostartFileName;

  ASSERT_TRUE(InstallAutostart(folder, "first\n"));
  EXPECT_EQ(FileText(entry), "first\n");
  ASSERT_TRUE(InstallAutostart(folder, "second\n"));
  EXPECT_EQ(FileText(entry), "second\n");
  // Counting the folder's entries shows that replacing the entry left no temporary or backup file
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no leftover beside the entry";

  EXPECT_TRUE(RemoveAutostart(folder));
  EXPECT_FALSE(std::filesystem::exists(entry));
  // Removal counts as success when the entry or the whole folder is already absent.
  EXPECT_TRUE(RemoveAutostart(folder)) << "already gone";
  EXPECT_TRUE(RemoveAutostart(home.path() / "nowhere")) << "no autostart folder at all";
}

TEST(AutostartFolder, FailuresAreReported) {
  test::TempFolder home;
  const auto notAFolder = home.path() / "autostart";
  // A regular file where the folder should be makes both installing and removing fail.
  std::ofstream(notAFolder) << "a file where the folder should be";
  EXPECT_FALSE(InstallAutostart(notAFolder, "entry\n"));
  EXPECT_FALSE(RemoveAutostart(notAFolder));

  // An entry that cannot be deleted: its folder is read-only (not for root,
  // who may delete anything).
  if (::geteuid() != 0) {
    const auto folder = home.path() / "locked";
    ASSERT_TRUE(InstallAutostart(folder, "entry\n"));
    // Read and execute without write keep the entry visible but forbid deleting or creating names
    // in the folder, so both calls fail.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(RemoveAutostart(folder));
    EXPECT_FALSE(InstallAutostart(folder, "other\n"));
    // Write permission is restored so the temporary folder can be deleted afterwards.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  }
}

}  // namespace
}  // namespace vela
