/*
 * Checks FileAppFolder against a fresh temporary folder in each test, so no state carries over
 * between them. It covers existence, reading, writing, removing and full paths, and shows that a
 * write which runs out of room leaves the earlier content in place.
 */
#include "platform/file_app_folder.h"

#include <gtest/gtest.h>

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
  // The second write is shorter than the first and holds a NUL and a carriage return, so reading
  // back exactly these four bytes shows the file was cut and written in binary.
  ASSERT_TRUE(folder.write("CSM00012345.err", Bytes("ok\0\r", 4)));  // replaced whole, never appended
  EXPECT_EQ(folder.read("CSM00012345.err"), Bytes("ok\0\r", 4));
  EXPECT_EQ(folder.fullPath("CSM00012345.err"), (dir.path() / "CSM00012345.err").string());

  EXPECT_TRUE(folder.remove("CSM00012345.err"));
  EXPECT_FALSE(folder.exists("CSM00012345.err"));
  // Removing a file that is already gone still reports success.
  EXPECT_TRUE(folder.remove("CSM00012345.err"));

  // A cache file's size: every byte value, across many blocks of a read.
  Bytes large(2532797, '\0');
  // Adding i / 256 to i * 7 shifts the pattern in each 256-byte block, so a block read out of
  // place would not match.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 256);
  ASSERT_TRUE(folder.write("CSM00012345.csf", large));
  EXPECT_EQ(folder.read("CSM00012345.csf"), large);
}

TEST(FileAppFolder, FailedWriteKeepsTheOldContent) {
  test::TempFolder dir;
  FileAppFolder folder(dir.path());
  ASSERT_TRUE(folder.write("CSLREG.csf", "old"));
  {
    // The limit lasts only for this block, so the later read is not limited.
    test::FileSizeLimit fullDisk(1024);
    EXPECT_FALSE(folder.write("CSLREG.csf", Bytes(4096, 'n')));
  }
  EXPECT_EQ(folder.read("CSLREG.csf"), Bytes("old"));
}

}  // namespace
}  // namespace vela
