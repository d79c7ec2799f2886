/*
 * Tests four behaviours of the recovery marker: which word a failed scanner command leaves behind,
 * how the marker file is named from a serial number, how a new word is weighed against the one
 * already in the file, and how every cached scanner list is marked for rebuild. Each test that
 * touches files works in its own temporary folder through FileAppFolder, so no marker from one
 * case is seen by another.
 */
#include "scanner_memory/recovery_marker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_app_folder.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

// Only the exact texts CC and SE1 to SE4 give ClearScan, and WC1, SE, WC2 and WC3 give ReWrite.
// Matching is case sensitive ("se1" is ok), and an unknown, empty or long free text also falls
// back to ok.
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
  // The serial is zero-padded to eight digits: 0 becomes CSM00000000, and 16777215 fills all
  // eight. ScannerFileName builds the same stem with any extension.
  EXPECT_EQ(RecoveryMarkerFileName(12345), "CSM00012345.err");
  EXPECT_EQ(RecoveryMarkerFileName(0), "CSM00000000.err");
  EXPECT_EQ(RecoveryMarkerFileName(16777215), "CSM16777215.err");
  EXPECT_EQ(ScannerFileName(12345, ".csf"), "CSM00012345.csf");

  test::TempFolder temp;
  FileAppFolder folder(temp.path());
  // The file holds only the word, with no line end, which is what the read-back compares against.
  ASSERT_TRUE(LeaveRecoveryMarker(folder, 12345, "ok"));
  EXPECT_EQ(folder.read("CSM00012345.err"), "ok");
}

// A session that fails before it has dealt with an earlier session's marker
// must not make the next one forget the repair that marker asks for.
TEST(RecoveryMarker, AMarkerIsNeverReplacedByOneAskingForLess) {
  // The cases rank ReWrite above ClearScan above ok. A file holding an unrecognised text counts
  // for less than ok, so "something else" is replaced by ok.
  const struct {
    std::optional<Bytes> left;  // the file's content before; nothing: no file
    std::string word;
    Bytes kept;
  } cases[] = {
      {std::nullopt, "ok", "ok"},          {std::nullopt, "ClearScan", "ClearScan"},
      {"ok", "ClearScan", "ClearScan"},    {"ok", "ok", "ok"},
      {"something else", "ok", "ok"},      {"ClearScan", "ok", "ClearScan"},
      {"ClearScan", "ReWrite", "ReWrite"}, {"ReWrite", "ok", "ReWrite"},
      {"ReWrite", "ClearScan", "ReWrite"}, {"ReWrite", "ReWrite", "ReWrite"},
  };
  // A fresh folder for each case means a missing optional really is a missing file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left.value_or("(none)") + " then " + c.word);
    test::TempFolder temp;
    FileAppFolder folder(temp.path());
    if (c.left) {
      ASSERT_TRUE(folder.write("CSM00012345.err", *c.left));
    }
    EXPECT_TRUE(LeaveRecoveryMarker(folder, 12345, c.word));
    EXPECT_EQ(folder.read("CSM00012345.err"), c.kept);
  }
}

// Every scanner whose list this computer keeps is asked to rebuild it; other
// files are left alone.
TEST(RecoveryMarker, CachedScannersAreMarkedForRebuild) {
  // Only names of the form CSM, eight digits, .csf count as cached scanners; CSLREG, CSM123 and
  // CSM0000000x are skipped.
  test::TempFolder temp;
  FileAppFolder folder(temp.path());
  for (const char* name : {"CSM00012345.csf", "CSM00000007.csf", "CSM00000008.csf", "CSLREG.csf", "CSM123.csf",
                           "CSM0000000x.csf", "CSM00000009.err"}) {
    ASSERT_TRUE(folder.write(name, "x"));
  }
  // An existing ClearScan marker is raised to ReWrite, while the .err for serial 9, which has no
  // .csf, keeps its "x".
  ASSERT_TRUE(folder.write("CSM00000008.err", "ClearScan"));

  EXPECT_TRUE(MarkCachedScannersForRebuild(folder));

  std::vector<std::string> markers;
  for (const std::string& name : folder.names()) {
    if (name.ends_with(".err")) markers.push_back(name + "=" + *folder.read(name));
  }
  std::sort(markers.begin(), markers.end());
  EXPECT_EQ(markers, (std::vector<std::string>{"CSM00000007.err=ReWrite", "CSM00000008.err=ReWrite",
                                               "CSM00000009.err=x", "CSM00012345.err=ReWrite"}));
}

}  // namespace
}  // namespace vela
