#include "scanner_memory/recovery_marker.h"

#include <gtest/gtest.h>

#include "platform/file_app_folder.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

TEST(RecoveryMarker, WordTellsWhatTheFailedStepLeftUndone) {
  const std::pair<const char*, const char*> cases[] = {
      {"CC", "ClearScan"},  {"SE1", "ClearScan"},
      {"SE2", "ClearScan"}, {"SE3", "ClearScan"},
      {"SE4", "ClearScan"}, {"WC1", "ReWrite"},
      {"SE", "ReWrite"},    {"WC2", "ReWrite"},
      {"WC3", "ReWrite"},   {"CO", "ok"},
      {"TW", "ok"},         {"EF", "ok"},
      {"SN", "ok"},         {"SC", "ok"},
      {"UP", "ok"},         {"TN", "ok"},
      {"DL", "ok"},         {"KW", "ok"},
      {"SE5", "ok"},        {"se1", "ok"},
      {"", "ok"},           {"Recover from fail, please contact +44(0) 1632 960471 for assistance", "ok"},
  };
  for (const auto& [failedCommand, word] : cases) EXPECT_EQ(RecoveryMarkerWord(failedCommand), word) << failedCommand;
}

TEST(RecoveryMarker, FileIsNamedAfterTheSerialNumberAndHoldsTheWordAlone) {
  EXPECT_EQ(RecoveryMarkerFileName(12345), "CSM00012345.err");
  EXPECT_EQ(RecoveryMarkerFileName(0), "CSM00000000.err");
  EXPECT_EQ(RecoveryMarkerFileName(16777215), "CSM16777215.err");
  EXPECT_EQ(ScannerFileName(12345, ".csf"), "CSM00012345.csf");

  test::TempFolder temp;
  FileAppFolder folder(temp.path());
  ASSERT_TRUE(WriteRecoveryMarker(folder, 12345, "WC2"));
  EXPECT_EQ(folder.read("CSM00012345.err"), "ReWrite");
  // A later marker replaces the whole earlier one.
  ASSERT_TRUE(WriteRecoveryMarker(folder, 12345, "SN"));
  EXPECT_EQ(folder.read("CSM00012345.err"), "ok");
}

}  // namespace
}  // namespace vela
