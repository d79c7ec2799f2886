#include "platform/file_app_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

TEST(FileAppFolder, WritesReadsAndRemovesWholeFiles) {
  test::TempFolder dir;
  FileAppFolder folder(dir.path());
  EXPECT_FALSE(folder.exists("CSM00012345.err"));
  EXPECT_EQ(folder.read("CSM00012345.err"), std::nullopt);

  ASSERT_TRUE(folder.write("CSM00012345.err", "ReWrite"));
  ASSERT_TRUE(folder.write("CSM00012345.err", Bytes("ok\0\r", 4)));  // replaced whole, never appended
  EXPECT_EQ(folder.read("CSM00012345.err"), Bytes("ok\0\r", 4));
  EXPECT_EQ(folder.fullPath("CSM00012345.err"), (dir.path() / "CSM00012345.err").string());

  EXPECT_TRUE(folder.remove("CSM00012345.err"));
  EXPECT_FALSE(folder.exists("CSM00012345.err"));
  EXPECT_TRUE(folder.remove("CSM00012345.err"));

  // A cache file's size: every byte value, across many blocks of a read.
  Bytes large(2532797, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 256);
  ASSERT_TRUE(folder.write("CSM00012345.csf", large));
  EXPECT_EQ(folder.read("CSM00012345.csf"), large);
}

TEST(FileAppFolder, ReadsTheStartOfAFileNoFurtherThanAsked) {
  test::TempFolder dir;
  FileAppFolder folder(dir.path());
  Bytes content(10000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  ASSERT_TRUE(folder.write("CSLREG.csf", content));
  for (const std::size_t wanted :
       {std::size_t{0}, std::size_t{1}, std::size_t{4097}, std::size_t{10000}, std::size_t{20000}}) {
    EXPECT_EQ(folder.readStart("CSLREG.csf", wanted), content.substr(0, wanted)) << wanted;
  }
  EXPECT_EQ(folder.readStart("missing.csf", 10), std::nullopt);
}

TEST(FileAppFolder, FailedWriteKeepsTheOldContent) {
  test::TempFolder dir;
  FileAppFolder folder(dir.path());
  ASSERT_TRUE(folder.write("CSLREG.csf", "old"));
  {
    test::FileSizeLimit fullDisk(1024);
    EXPECT_FALSE(folder.write("CSLREG.csf", Bytes(4096, 'n')));
  }
  EXPECT_EQ(folder.read("CSLREG.csf"), Bytes("old"));
}

TEST(FileAppFolder, AppendAddsToTheEndCreatingTheFileAndItsFolder) {
  test::TempFolder dir;
  FileAppFolder folder(dir.path() / "data");
  ASSERT_TRUE(folder.append("scans/2026-12-06.txt", "first\r\n"));
  ASSERT_TRUE(folder.append("scans/2026-12-06.txt", Bytes("second\0\r\n", 9)));
  EXPECT_EQ(folder.read("scans/2026-12-06.txt"), Bytes("first\r\nsecond\0\r\n", 16));
  // A folder where the file should be: nothing is appended.
  std::filesystem::create_directories(dir.path() / "data" / "scans" / "2026-12-07.txt");
  EXPECT_FALSE(folder.append("scans/2026-12-07.txt", "lost?"));
  // A file where its folder should be.
  ASSERT_TRUE(folder.write("other", "x"));
  EXPECT_FALSE(folder.append("other/2026-12-06.txt", "lost?"));
}

TEST(FileAppFolder, NamesAreTheFilesDirectlyInTheFolder) {
  test::TempFolder dir;
  FileAppFolder folder(dir.path());
  EXPECT_TRUE(folder.names().empty());
  ASSERT_TRUE(folder.write("CSM00012345.csf", "cache"));
  ASSERT_TRUE(folder.write("CSLREG.csf", "record"));
  ASSERT_TRUE(folder.append("scans/2026-12-06.txt", "chip"));
  std::vector<std::string> names = folder.names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CSLREG.csf", "CSM00012345.csf"}));
}

}  // namespace
}  // namespace vela
