/*
 * Checks that SaveScanLogCommand asks for a file name through the file dialogs, proposing a name
 * built from the given date and time. It writes the scan log and one more CR LF to exactly the
 * chosen path. When the write fails, it shows a single critical box that gives the system's
 * reason. The fakes queue the dialog's answers and record every box shown, and a temporary folder
 * holds the files.
 */
#include "chips/scan_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "support/fake_dialogs.h"
#include "support/fake_file_dialogs.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

// Reads in binary so that each CR LF arrives unchanged for the comparison.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fields are year, month, day, hour, minute and second. The proposed name takes day 01, month
// 02, the year's last two digits 27, then 09 and 05, and it drops the seconds, as the 59 in the
// second case shows.
const LocalDateTime kFeb1st{2027, 2, 1, 9, 5, 0};

TEST(ProposedScanLogName, DayMonthYearHourMinute) {
  EXPECT_EQ(ProposedScanLogName(kFeb1st), "01_02_27_09_05_Chip_Numbers");
  EXPECT_EQ(ProposedScanLogName({2026, 12, 6, 22, 45, 59}), "06_12_26_22_45_Chip_Numbers");
}

class SaveScanLogTest : public ::testing::Test {
 protected:
  // Queues the one answer the save dialog will give. An empty optional stands for Cancel.
  std::optional<std::string> Save(const std::string& scanLog, std::optional<std::string> name) {
    fileDialogs.names = {name};
    SaveScanLogCommand(scanLog, kFeb1st, fileDialogs, dialogs);
    return name;
  }

  test::TempFolder dir;
  test::FakeFileDialogs fileDialogs;
  test::FakeDialogs dialogs;
};

TEST_F(SaveScanLogTest, WritesTheScanLogAndAnEmptyLineUnderExactlyTheGivenName) {
  const std::string first =
      "964000123456789    01/02/27 09:05       \r\n"
      "964000123456780    01/02/27 09:05       \r\n"
      "964000123456781    01/02/27 09:05       \r\n";
  const std::string second =
      "4C0159029A            01/02/27 09:06    Yes\r\n"
      "012*345*666           01/02/27 09:06       \r\n";
  struct Case {
    std::string scanLog;
    std::string name;
  };
  // Even an empty log yields a file holding CR LF. The third case repeats the second to show that
  // saving over a file replaces it rather than appending to it.
  const Case cases[] = {
      {"", "01_02_27_09_05_Chip_Numbers"},  // before any download: only CR LF
      {first + second, "chips.txt"},        // two downloads, in order, then an empty line
      {first + second, "chips.txt"},        // saving again writes the same
  };
  for (const Case& c : cases) {
    const auto path = (dir.path() / c.name).string();
    Save(c.scanLog, path);
    EXPECT_EQ(fileDialogs.lastTitle, "Save As");
    EXPECT_EQ(fileDialogs.lastFilter.label, "All Files (*.txt)");
    EXPECT_EQ(fileDialogs.lastFilter.pattern, "*.txt");
    EXPECT_EQ(fileDialogs.lastProposedName, "01_02_27_09_05_Chip_Numbers");
    EXPECT_EQ(ReadFile(path), c.scanLog + "\r\n");
  }
  // The first case's name has no extension, and none is added even though the filter is *.txt.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "01_02_27_09_05_Chip_Numbers"));  // no extension added
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "01_02_27_09_05_Chip_Numbers.txt"));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SaveScanLogTest, CancelOrEmptyNameWritesNothing) {
  Save("x\r\n", std::nullopt);
  Save("x\r\n", "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SaveScanLogTest, FailedSaveKeepsTheOldFileAndSaysWhy) {
  const auto path = dir.path() / "chips.txt";
  Save("old\r\n", path.string());
  std::filesystem::create_directory(dir.path() / "a folder");
  struct Case {
    std::string name;
    std::filesystem::path path;
    // When set, a process file-size limit is in force during the save only.
    std::optional<rlim_t> sizeLimit;
    std::string reason;  // as the system says it
  };
  const Case cases[] = {
      {"the disk fills up", path, 1024, "File too large"},
      {"no such folder", dir.path() / "no-such-folder" / "chips.txt", {}, "No such file or directory"},
      {"a folder's name", dir.path() / "a folder", {}, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.shown.clear();
    {
      // The limit is lifted when the braces close, before the file is read back and before the
      // next case. A log of 4098 bytes is larger than the 1024-byte limit.
      std::optional<test::FileSizeLimit> fullDisk;
      if (c.sizeLimit) fullDisk.emplace(*c.sizeLimit);
      Save(std::string(4096, 'n') + "\r\n", c.path.string());
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "The chip numbers could not be saved to " + c.path.string() + ": " + c.reason + ".");
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Critical);
  }
  // The too-large save went to this same path, yet the first save's "old" plus its extra CR LF is
  // still there.
  EXPECT_EQ(ReadFile(path), "old\r\n\r\n");
}

}  // namespace
}  // namespace vela
