#include "sessions/read_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_app_folder.h"
#include "sessions/session_steps.h"
#include "support/fake_session_view.h"
#include "support/fixed_date_time.h"
#include "support/simulated_scanner.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

using Box = test::FakeSessionView::Box;
using Commands = std::vector<Bytes>;

constexpr int kPort = test::SimulatedScanner::kPort;

std::string Spaces(std::size_t n) { return std::string(n, ' '); }
Bytes Record(std::initializer_list<int> r0ToR5) { return MakeBytes(r0ToR5); }
const Bytes kEndOfRecords(6, '\xFF');

// A computer with one simulated scanner plugged in at kPort, the main window,
// the application folder and the shared state, ready to run read sessions.
struct Machine {
  explicit Machine(sim::ScannerConfig config = {})
      : sim(std::move(config)), link(sim.port, sim.clock, view), folder(appFolder.path()) {}

  void RunSession(int port = kPort) { ReadSession({state, link, sim.port, sim.clock, view, folder, dateTime}, port); }

  std::optional<Bytes> File(const std::string& name) { return folder.read(name); }
  const Commands& Received() const { return sim.device.commands(); }

  test::SimulatedScanner sim;
  test::FakeSessionView view;
  ScannerLink link;
  AppState state;
  test::TempFolder appFolder;
  FileAppFolder folder;
  test::FixedDateTime dateTime;
};

sim::ScannerConfig Scanner(const std::string& version, std::uint32_t serialNumber = 12345) {
  sim::ScannerConfig config;
  config.version = version;
  config.serialNumber = serialNumber;
  return config;
}

Bytes ScanAreaErase(int bank, int sector) { return "SE" + MakeBytes({bank, sector, 0}); }

Commands ScanAreaClear(int bank) {
  return {"CC", ScanAreaErase(bank, 160), ScanAreaErase(bank, 176), ScanAreaErase(bank, 192), ScanAreaErase(bank, 208)};
}

Commands Join(std::initializer_list<Commands> parts) {
  Commands all;
  for (const Commands& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Commands kIdentifyH1 = {"SN", "VR"};
const Commands kIdentify = {"SN", "VR", "VY\x02"};
const Commands kDownloadAndErase = {"SC", "DL", "SE" + MakeBytes({0, 0, 0})};

TEST(ReadSession, CommandsAndEndStateFollowVersionAnswerAndWedgeWish) {
  struct Case {
    std::string version;
    bool clearAnswer;
    bool wedgeWish;
    Commands expected;
    bool wedgeItemEnabled;
    bool keyboardMode;
    bool keyboardPortOpens = true;
  };
  const Case cases[] = {
      {"H1", true, false, Join({kIdentifyH1, kDownloadAndErase, ScanAreaClear(7), {"EF", "LP"}}), false, false},
      {"H2", true, false, Join({kIdentify, kDownloadAndErase, ScanAreaClear(31), {"EF", "LP"}}), false, false},
      {"H2", false, false, Join({kIdentify, kDownloadAndErase, {"EF", "LP"}}), false, false},
      // A wish left from an earlier wedge scanner does not apply to others.
      {"H2", false, true, Join({kIdentify, kDownloadAndErase, {"EF", "LP"}}), false, false},
      {"W1", true, false, Join({kIdentify, kDownloadAndErase, ScanAreaClear(31), {"EF", "LP"}}), true, false},
      {"W1", false, true, Join({kIdentify, kDownloadAndErase, {"EF", "RO\x01", "LP"}}), true, true},
      {"W1", true, true, Join({kIdentify, kDownloadAndErase, ScanAreaClear(31), {"EF", "RO\x01", "LP"}}), true, true},
      // Nothing would type its numbers: the window stays.
      {"W1", false, true, Join({kIdentify, kDownloadAndErase, {"EF", "RO\x01", "LP"}}), true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + (c.clearAnswer ? " Yes" : " No") + (c.wedgeWish ? " wedge wished" : "") +
                 (c.keyboardPortOpens ? "" : " port not reopened"));
    Machine m(Scanner(c.version));
    m.sim.device.addScannedChip("964000123456789");
    m.view.answerYes = c.clearAnswer;
    m.state.flags.WedgeMenuChecked = c.wedgeWish;
    m.view.keyboardPortOpens = c.keyboardPortOpens;
    const double start = m.sim.clock.now();

    m.RunSession();

    EXPECT_EQ(m.Received(), c.expected);
    EXPECT_EQ(m.view.questions,
              (std::vector<Box>{{"Do you want to clear the scanned chips from memory?", "Clearing Scanned Chips"}}));
    EXPECT_EQ(m.view.wedgeItemEnabled, c.wedgeItemEnabled);
    const std::string endCaption =
        c.keyboardMode ? "Progress: Scanner connected, Keyboard mode" : "Progress: Scanner connected, safe to remove";
    EXPECT_EQ(m.view.statuses, (std::vector<std::string>{"Progress: Scanner connected S/N72884", endCaption}));
    EXPECT_TRUE(m.view.errorBoxes.empty());
    EXPECT_FALSE(m.sim.port.isOpen());
    EXPECT_EQ(m.state.session.WedgeMode, c.keyboardMode);
    EXPECT_EQ(m.sim.device.inKeyboardMode(), c.keyboardMode);
    EXPECT_EQ(m.sim.device.asleep(), !c.keyboardMode);
    EXPECT_EQ(m.view.hidden, c.keyboardMode && c.keyboardPortOpens);
    EXPECT_EQ(m.view.keyboardOutputPort, c.keyboardMode ? std::optional<int>(kPort) : std::nullopt);
    // Only a scanner that cannot type loses the check mark.
    EXPECT_EQ(m.view.checkMarkRemovals, c.wedgeItemEnabled ? 0 : 1);
    EXPECT_EQ(m.state.flags.WedgeMenuChecked, c.wedgeWish && c.wedgeItemEnabled);
    EXPECT_EQ(m.state.session.ScanAreaBank, c.version == "H1" ? 7 : 31);
    const bool chipsStayInScanner = m.sim.device.memory()[m.sim.device.scanAreaStart()] != 0xFF;
    EXPECT_EQ(chipsStayInScanner, !c.clearAnswer);
    EXPECT_FALSE(m.File("CSM00012345.err"));
    // The 500 ms pause after the first erase and the 2 s wait before "LP".
    EXPECT_NEAR(m.sim.clock.now() - start, 2.5, 0.05);
  }
}

TEST(ReadSession, SerialNumberIsShownAsPrintedOnTheScanner) {
  struct Case {
    std::uint32_t serialNumber;
    bool testMode;
    std::vector<std::string> statuses;
    std::vector<std::string> captions;
  };
  const Case cases[] = {
      {258, false, {"Progress: Scanner connected S/N60797", "Progress: Scanner connected, safe to remove"}, {}},
      {16777215, false, {"Progress: Scanner connected S/N16837754", "Progress: Scanner connected, safe to remove"}, {}},
      {258,
       true,
       {"Progress: Got Serial number", "Progress: Scanner connected S/N60797", "Got scanned chips",
        "Progress: Putting to sleep", "Progress: Scanner connected, safe to remove"},
       {"Chip Sentinel, connected to serial number60797"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.serialNumber) + (c.testMode ? " test mode" : ""));
    Machine m(Scanner("H2", c.serialNumber));
    m.state.flags.TestMode = c.testMode;
    m.RunSession();
    EXPECT_EQ(m.state.session.SerialNumber, c.serialNumber);
    EXPECT_EQ(m.view.statuses, c.statuses);
    EXPECT_EQ(m.view.captions, c.captions);
  }
}

TEST(ReadSession, ListsEachKindOfChipWithItsReportLineAndRemark) {
  struct Case {
    Bytes record;            // r0..r5 as the scanner sends it
    std::string listLine;    // "" = not listed
    std::string reportLine;  // in SessionText and ScanLog
  };
  const std::string at = "06/12/26 22:45";
  const Case cases[] = {
      // Three groups.
      {Record({154, 2, 89, 1, 12, 0}), "012*345*666" + Spaces(33) + "   ",
       "012*345*666" + Spaces(12) + at + Spaces(4) + "   \r\n"},
      // Hexadecimal, not lost: the lost list's entry after LostListCount does not count.
      {Record({5, 4, 3, 2, 0x41, 255}), "4102030405" + Spaces(33) + "   ",
       "4102030405" + Spaces(12) + at + Spaces(4) + "   \r\n"},
      // Hexadecimal, lost: its value is at LostList[LostListCount].
      {Record({6, 4, 3, 2, 0x41, 255}), "4102030406" + Spaces(33) + "Yes",
       "4102030406" + Spaces(12) + at + Spaces(4) + "Yes\r\n"},
      // ISO with a label in the last row of the sheet.
      {Record({0x15, 0xCD, 0x5B, 0x07, 0x00, 241}), "964000123456789" + Spaces(7) + "Bella",
       "964000123456789" + Spaces(4) + at + Spaces(4) + "Bella\r\n"},
      // ISO without a label.
      {Record({0x15, 0xCD, 0x5B, 0x07, 0x80, 241}), "966000123456789" + Spaces(7) + "   ",
       "966000123456789" + Spaces(4) + at + Spaces(4) + "   \r\n"},
      // Country code 1000: 16 characters, not listed.
      {Record({1, 2, 3, 4, 5, 250}), "", ""},
      // A group of 1000: 12 characters, not listed.
      {Record({0, 0, 0xE8, 0x03, 7, 0}), "", ""},
      // Three groups of 15 characters are matched like an ISO number; the first sheet row wins.
      {Record({255, 255, 255, 255, 255, 0}), "255*65535*65535" + Spaces(7) + "Gelding 7",
       "255*65535*65535" + Spaces(4) + at + Spaces(4) + "Gelding 7\r\n"},
  };
  Machine m;
  Bytes reply;
  std::vector<std::string> listLines;
  std::string report;
  for (const Case& c : cases) {
    reply += c.record;
    if (c.listLine.empty()) continue;
    listLines.push_back(c.listLine);
    report += c.reportLine;
  }
  m.sim.device.setReply("SC", reply + kEndOfRecords);
  m.state.lost.LostList[5] = 1004328719366;  // 4102030406
  m.state.lost.LostList[6] = 1004328719365;  // 4102030405, past the end of the list
  m.state.lost.LostListCount = 5;
  m.state.sheet.SheetChipNumbers[100000] = "964000123456789";
  m.state.sheet.SheetChipLabels[100000] = "Bella";
  m.state.sheet.SheetChipNumbers[3] = "255*65535*65535";
  m.state.sheet.SheetChipLabels[3] = "Gelding 7";
  m.state.sheet.SheetChipNumbers[4] = "255*65535*65535";
  m.state.sheet.SheetChipLabels[4] = "Later row";
  m.view.keptScanLog = "earlier download\r\n";
  std::fill(m.state.session.DownloadedChipValues.begin(), m.state.session.DownloadedChipValues.end(), 77.0);
  m.view.listLines = {"line of the last session"};

  m.RunSession();

  EXPECT_EQ(m.view.listLines, listLines);
  EXPECT_EQ(m.state.session.SessionText, report);
  EXPECT_EQ(m.view.keptScanLog, "earlier download\r\n" + report);
  const std::vector<std::string> listed = {"012*345*666",     "4102030405",      "4102030406",
                                           "964000123456789", "966000123456789", "255*65535*65535"};
  EXPECT_EQ(m.view.keptChips, listed);
  EXPECT_EQ(m.state.session.ScannedChipCount, 6);
  EXPECT_EQ(std::vector<std::string>(m.state.session.ScannedChips.begin(), m.state.session.ScannedChips.begin() + 6),
            listed);
  // The k-th record's value lands at k - 1, a three-group record's 0 at k;
  // entries no record reaches keep what they held.
  const std::vector<double> values = {
      77, 1004328719365, 1004328719366, 964000123456789, 966000123456789, 1000021542142465, 77, 0, 0, 77};
  EXPECT_EQ(std::vector<double>(m.state.session.DownloadedChipValues.begin(),
                                m.state.session.DownloadedChipValues.begin() + 10),
            values);
  EXPECT_EQ(m.state.session.DownloadedChips[6], "1000021542142465");
  EXPECT_EQ(m.state.session.DownloadedChips[9], "");
}

TEST(ReadSession, EachDownloadReplacesTheListAndAddsToTheScanLog) {
  // Three chips, cleared from the scanner; then a session with none.
  Machine m;
  for (const char* chip : {"964000000000001", "964000000000002", "964000000000003"}) m.sim.device.addScannedChip(chip);
  m.RunSession();
  ASSERT_EQ(m.view.listLines.size(), 3u);
  const std::string logAfterFirst = m.view.keptScanLog;
  EXPECT_EQ(std::count(logAfterFirst.begin(), logAfterFirst.end(), '\n'), 3);

  m.sim.device.replug();
  m.RunSession();
  EXPECT_EQ(m.Received().back(), "LP");
  EXPECT_TRUE(m.view.listLines.empty());
  EXPECT_TRUE(m.view.keptChips.empty());
  EXPECT_EQ(m.state.session.ScannedChipCount, 0);
  EXPECT_EQ(m.state.session.SessionText, "");
  EXPECT_EQ(m.view.keptScanLog, logAfterFirst);
  EXPECT_EQ(std::count(m.state.session.DownloadedChips.begin(), m.state.session.DownloadedChips.end(), ""),
            static_cast<std::ptrdiff_t>(kDownloadSlots));
}

// Only a faulty scanner sends more records than a download holds. The
// owner is told how many were not listed, and the scanner is not cleared
// (nor asked about), so that those stay in it.
TEST(ReadSession, KeepsTheFirst3100RecordsOfALongerDownloadAndDoesNotClear) {
  for (const int records : {3100, 3105}) {
    SCOPED_TRACE(records);
    Machine m;
    Bytes reply;
    for (int k = 1; k <= records; ++k) {
      const int low = k % 1000;
      reply += Record({low % 256, low / 256, k / 1000, 0, 0, 0});  // three groups 000*00t*hhh
    }
    m.sim.device.setReply("SC", reply + kEndOfRecords);
    m.RunSession();
    ASSERT_EQ(m.view.listLines.size(), 3100u);
    EXPECT_EQ(m.view.listLines.front(), "000*000*001" + Spaces(33) + "   ");
    EXPECT_EQ(m.view.listLines.back(), "000*003*100" + Spaces(33) + "   ");
    EXPECT_EQ(m.state.session.DownloadedChips[3100], "000*003*100");
    EXPECT_EQ(m.state.session.ScannedChipCount, 3100);
    if (records == 3100) {
      EXPECT_EQ(m.view.questions.size(), 1u);
      EXPECT_TRUE(m.view.errorBoxes.empty());
      EXPECT_EQ(m.Received(), Join({kIdentify, kDownloadAndErase, ScanAreaClear(31), {"EF", "LP"}}));
    } else {
      EXPECT_TRUE(m.view.questions.empty());
      EXPECT_EQ(m.view.errorBoxes,
                (std::vector<Box>{{"The scanner sent 3105 chip records, more than one download can list: 5 of them "
                                   "are not listed. The scanned chips are not cleared from the scanner, so that none "
                                   "of them is lost; please contact +44(0) 1632 960471 for assistance",
                                   ""}}));
      EXPECT_EQ(m.Received(), Join({kIdentify, kDownloadAndErase, {"EF", "LP"}}));
    }
  }
}

TEST(ReadSession, ResetAndProgrammingEraseWaitAndWrite) {
  struct Case {
    std::string name;
    bool reset;
    bool program;
    Commands expected;
    std::vector<std::pair<std::size_t, std::string>> resettingCaptions;  // index among them, percentage
    std::size_t resettingCaptionCount;
    double seconds;  // of waiting, on the virtual clock
  };
  const Bytes resetStamp = "TW" + MakeBytes({70, 188, 70, 134});
  const Commands reset = {"DL", "WE", "CE", "CC", resetStamp};
  const Commands program = {
      "DL", "WE", "CE", "CC", "FP" + MakeBytes({0, 0, 0}), "FP" + MakeBytes({0, 1, 0}), "FP" + MakeBytes({16, 0, 0})};
  const Commands end = Join({ScanAreaClear(31), {"EF", "LP"}});
  const Case cases[] = {
      {.name = "reset",
       .reset = true,
       .program = false,
       .expected = Join({kIdentify, {"SC"}, reset, {"DL", "SE" + MakeBytes({0, 0, 0})}, end}),
       .resettingCaptions = {{0, "00%"}, {1, "03%"}, {2, "07%"}, {3, "10%"}, {15, "50%"}, {30, "100%"}},
       .resettingCaptionCount = 31,
       .seconds = 31 + 2.5},
      {.name = "programming",
       .reset = false,
       .program = true,
       .expected = Join({kIdentify, kDownloadAndErase, program, end}),
       .resettingCaptions = {{0, "00%"}, {1, "02%"}, {3, "05%"}, {30, "50%"}, {60, "100%"}},
       .resettingCaptionCount = 61,
       .seconds = 61 + 2.5},
      {.name = "both",
       .reset = true,
       .program = true,
       .expected = Join({kIdentify, {"SC"}, reset, {"DL", "SE" + MakeBytes({0, 0, 0})}, program, end}),
       .resettingCaptions = {{0, "00%"}, {30, "100%"}, {31, "00%"}, {91, "100%"}},
       .resettingCaptionCount = 92,
       .seconds = 92 + 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::ScannerConfig config;
    config.timeStamp = 5;
    Machine m(config);
    m.state.flags.ResetPending = c.reset;
    m.state.flags.ProgramPending = c.program;
    // Images shorter than a page's reach show what is sent past their end.
    Bytes chipImage;
    for (int i = 0; i < 300; ++i) chipImage.push_back(static_cast<char>(i * 7 % 255));
    m.state.sheet.ChipImage.assign(chipImage.begin(), chipImage.end());
    m.state.sheet.ChipImageLast = 299;
    const Bytes labelImage = "Bella Star";
    m.state.sheet.LabelImage.assign(labelImage.begin(), labelImage.end());
    m.state.sheet.LabelImageLast = 9;
    const double start = m.sim.clock.now();

    m.RunSession();

    EXPECT_EQ(m.Received(), c.expected);
    EXPECT_TRUE(m.view.errorBoxes.empty());
    std::vector<std::string> resetting;
    std::vector<std::string> writing;
    for (const std::string& caption : m.view.statuses) {
      if (caption.starts_with("Progress: Resetting Scanner ")) resetting.push_back(caption);
      if (caption.starts_with("Progress: Writing sector ")) writing.push_back(caption);
    }
    ASSERT_EQ(resetting.size(), c.resettingCaptionCount);
    for (const auto& [index, percent] : c.resettingCaptions) {
      EXPECT_EQ(resetting[index], "Progress: Resetting Scanner " + percent) << index;
    }
    EXPECT_NEAR(m.sim.clock.now() - start, c.seconds, 0.2);
    EXPECT_FALSE(m.state.flags.ResetPending);
    EXPECT_FALSE(m.state.flags.ProgramPending);
    EXPECT_EQ(m.sim.device.timeStamp(), c.reset ? kResetTimeStamp : 5u);
    if (!c.program) continue;

    EXPECT_EQ(writing, (std::vector<std::string>{"Progress: Writing sector 0", "Progress: Writing sector 256",
                                                 "Progress: Writing sector 0"}));
    const auto& memory = m.sim.device.memory();
    EXPECT_EQ(Bytes(memory.begin(), memory.begin() + 300), chipImage);
    EXPECT_EQ(Bytes(memory.begin() + 1048576, memory.begin() + 1048576 + 10), labelImage);
    // The second page of the chip image: its last 44 bytes, then erased flash.
    const auto& writes = m.sim.line.hostWrites();
    const auto header = std::find(writes.begin(), writes.end(), "FP" + MakeBytes({0, 1, 0}) + "\r");
    ASSERT_GE(writes.end() - header, 257);
    Bytes page;
    for (auto it = header + 1; it != header + 257; ++it) page += *it;
    EXPECT_EQ(page, chipImage.substr(256) + Bytes(212, '\xFF'));
  }
}

TEST(ReadSession, FailedStepStopsTheSessionAndLeavesItsMarker) {
  // A wedge scanner with a reset due, keyboard mode wished and the chips to
  // be cleared: every step of a session but programming is taken.
  const Commands full = {"SN",
                         "VR",
                         "VY\x02",
                         "SC",
                         "DL",
                         "WE",
                         "CE",
                         "CC",
                         "TW" + MakeBytes({70, 188, 70, 134}),
                         "DL",
                         "SE" + MakeBytes({0, 0, 0}),
                         "CC",
                         ScanAreaErase(31, 160),
                         ScanAreaErase(31, 176),
                         ScanAreaErase(31, 192),
                         ScanAreaErase(31, 208),
                         "EF",
                         "RO\x01",
                         "LP"};
  constexpr std::size_t kResetStarts = 4;  // the chip list is refreshed just before
  constexpr std::size_t kAfterReset = 9;
  struct Case {
    int answered;            // commands answered before the scanner falls silent
    std::string failedStep;  // "" = the session ends normally
    std::size_t failedAt;    // index in `full` of the last command sent
    std::string marker;      // "" = no marker file
  };
  const Case cases[] = {
      // Without a serial number there is no scanner to leave a marker for.
      {0, "SN", 0, ""},
      {1, "VR", 1, "ok"},
      {2, "VY", 2, "ok"},
      {3, "SC", 3, "ok"},
      // A reset cut short is owed: the next sync resets again. An unanswered
      // "DL" counts as done; the next step fails.
      {4, "WE", 5, "ReWrite"},
      {5, "WE", 5, "ReWrite"},
      {6, "CE", 6, "ReWrite"},
      {7, "CC", 7, "ReWrite"},
      {8, "TW", 8, "ReWrite"},
      {9, "SE", 10, "ReWrite"},
      {10, "SE", 10, "ReWrite"},
      {11, "CC", 11, "ClearScan"},
      {12, "SE1", 12, "ClearScan"},
      {13, "SE2", 13, "ClearScan"},
      {14, "SE3", 14, "ClearScan"},
      {15, "SE4", 15, "ClearScan"},
      // An unanswered "EF" counts as done.
      {16, "KW", 17, "ok"},
      {17, "KW", 17, "ok"},
      // Whether "LP" is answered does not matter.
      {18, "", 18, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("silent after " + std::to_string(c.answered) + " commands");
    Machine m(Scanner("W1", 12345));
    m.sim.device.addScannedChip("964000123456789");
    m.sim.device.stopAnsweringAfter(c.answered);
    m.state.flags.ResetPending = true;
    m.state.flags.WedgeMenuChecked = true;
    // The scanner served before this one left a marker.
    m.state.session.SerialNumber = 777;
    m.folder.write("CSM00000777.err", "ClearScan");
    m.view.listLines = {"line of the last session"};
    std::optional<Bytes> markerWhileBoxOpen;
    m.view.onErrorBox = [&] { markerWhileBoxOpen = m.File("CSM00012345.err"); };

    m.RunSession();

    EXPECT_EQ(m.Received(), Commands(full.begin(), full.begin() + c.failedAt + 1));
    EXPECT_FALSE(m.sim.port.isOpen());
    EXPECT_EQ(m.File("CSM00000777.err"), "ClearScan");
    EXPECT_EQ(m.File("CSM00012345.err"), c.marker.empty() ? std::nullopt : std::optional<Bytes>(c.marker));
    EXPECT_EQ(m.state.flags.ResetPending, c.failedAt < kAfterReset);
    const bool listed = c.failedAt >= kResetStarts;
    EXPECT_EQ(m.view.listLines, listed ? std::vector<std::string>{"964000123456789" + Spaces(7) + "   "}
                                       : std::vector<std::string>{"line of the last session"});
    if (c.failedStep.empty()) {
      EXPECT_TRUE(m.view.errorBoxes.empty());
      EXPECT_EQ(m.view.statuses.back(), "Progress: Scanner connected, Keyboard mode");
      EXPECT_EQ(m.view.keyboardOutputPort, kPort);
      continue;
    }
    EXPECT_EQ(m.state.session.FailedCommand, c.failedStep);
    EXPECT_EQ(m.view.errorBoxes, (std::vector<Box>{{"Device Unplugged during write: " + c.failedStep, "USB Fail"}}));
    EXPECT_EQ(markerWhileBoxOpen, m.File("CSM00012345.err")) << "the marker is on disk before the box waits";
    for (const char* end :
         {"Progress: Scanner connected, Keyboard mode", "Progress: Scanner connected, safe to remove"}) {
      EXPECT_EQ(std::count(m.view.statuses.begin(), m.view.statuses.end(), end), 0);
    }
    EXPECT_FALSE(m.view.keyboardOutputPort);
    EXPECT_FALSE(m.view.hidden);
  }
}

// A reset or a programming run erases the whole scanner memory, the scanned
// chips with it, before the chip list of the session is shown. Wherever the
// scanner falls silent, every chip it held is either still in its scan area
// or listed, in the run's scan log and in the day's journal, once; and the
// requests the session did not carry out stay pending.
TEST(ReadSession, UnplugAtAnyStepOfAResetOrProgrammingLosesNoChip) {
  const std::vector<std::string> chips = {"964000123456789", "826012345678901", "250269604012345"};
  const struct {
    const char* name;
    bool reset;
    bool program;
    std::size_t commands;         // in the whole session
    std::size_t carriedOutAfter;  // answers the request needs before it is done
  } scenarios[] = {{"reset", true, false, 18, 9}, {"programming", false, true, 19, 10}};
  for (const auto& scenario : scenarios) {
    for (std::size_t answered = 0; answered <= scenario.commands; ++answered) {
      SCOPED_TRACE(std::string(scenario.name) + ", silent after " + std::to_string(answered) + " commands");
      Machine m;
      for (const std::string& chip : chips) m.sim.device.addScannedChip(chip);
      m.sim.device.stopAnsweringAfter(static_cast<int>(answered));
      m.state.flags.ResetPending = scenario.reset;
      m.state.flags.ProgramPending = scenario.program;
      m.state.sheet.ChipImageLast = 0;
      m.state.sheet.LabelImageLast = 0;

      m.RunSession();

      const std::string journal = m.File("scans/2026-12-06.txt").value_or("");
      std::vector<std::string> inScanArea;
      const auto& memory = m.sim.device.memory();
      for (auto at = memory.begin() + m.sim.device.scanAreaStart();
           !std::all_of(at, at + 6, [](std::uint8_t b) { return b == 0xFF; }); at += 6) {
        inScanArea.emplace_back(at, at + 6);
      }
      for (const std::string& chip : chips) {
        SCOPED_TRACE(chip);
        const auto timesLogged = [&](const std::string& text) {
          std::size_t n = 0;
          for (std::size_t at = text.find(chip); at != std::string::npos; at = text.find(chip, at + 1)) ++n;
          return n;
        };
        const ScanRecord record = sim::ScanRecordOf(chip);
        const bool inScanner =
            std::count(inScanArea.begin(), inScanArea.end(), std::string(record.begin(), record.end())) == 1;
        const bool listed = std::count(m.view.keptChips.begin(), m.view.keptChips.end(), chip) == 1;
        EXPECT_TRUE(inScanner || (listed && timesLogged(m.view.keptScanLog) == 1 && timesLogged(journal) == 1));
        EXPECT_LE(timesLogged(m.view.keptScanLog), 1u);
      }
      EXPECT_EQ(journal, m.view.keptScanLog);
      EXPECT_EQ(m.state.flags.ResetPending || m.state.flags.ProgramPending, answered < scenario.carriedOutAfter);
      if (scenario.program) {
        // The tables lie where the lost list did: from the moment the scanner
        // may have been erased, the next sync must rebuild its list.
        const bool erased = std::count(m.Received().begin(), m.Received().end(), "CE") > 0;
        if (erased) {
          EXPECT_EQ(m.File("CSM00012345.err"), "ReWrite");
        }
      }
    }
  }
}

// The journal is on disk before anything can erase the chips from the
// scanner: at the first "CE" or "CC" it holds every chip, in the saved
// file's line format.
TEST(ReadSession, JournalHoldsTheChipsBeforeTheScannerIsErased) {
  const struct {
    const char* name;
    bool reset;
    bool program;
  } cases[] = {{"clear", false, false}, {"reset", true, false}, {"programming", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.sim.device.addScannedChip("964000123456789");
    m.sim.device.addScan({5, 4, 3, 2, 0x41, 255});
    m.state.flags.ResetPending = c.reset;
    m.state.flags.ProgramPending = c.program;
    m.state.sheet.ChipImageLast = 0;
    m.state.sheet.LabelImageLast = 0;
    std::optional<std::optional<Bytes>> journalAtErase;  // as the first erasing command arrived
    m.sim.device.onCommand = [&](const Bytes& command) {
      const std::string code = command.substr(0, 2);
      if ((code == "CE" || code == "CC") && !journalAtErase) journalAtErase = m.File("scans/2026-12-06.txt");
    };

    m.RunSession();

    const std::string at = "06/12/26 22:45";
    ASSERT_TRUE(journalAtErase);
    EXPECT_EQ(*journalAtErase, "964000123456789" + Spaces(4) + at + Spaces(7) + "\r\n" + "4102030405" + Spaces(12) +
                                   at + Spaces(7) + "\r\n");
    EXPECT_EQ(m.File("scans/2026-12-06.txt"), m.view.keptScanLog);
  }
}

TEST(ReadSession, PortNumbersFrom255OnStartNothing) {
  for (int port : {255, 256, 1000}) {
    SCOPED_TRACE(port);
    Machine m;
    m.RunSession(port);
    EXPECT_TRUE(m.sim.line.hostWrites().empty());
    EXPECT_FALSE(m.sim.port.isOpen());
    EXPECT_TRUE(m.view.statuses.empty());
    EXPECT_TRUE(m.view.errorBoxes.empty());
  }
}

TEST(ReadSession, UnexpectedErrorIsReportedAndTheNextSessionCanOpenThePort) {
  struct Case {
    std::string name;
    std::function<void(Machine&)> cause;
    std::function<void(Machine&)> cure;
    std::string box;
    Commands received;
  };
  const Case cases[] = {
      {"the window fails while asking",
       [](Machine& m) { m.view.onQuestion = [] { throw std::runtime_error("window closed"); }; },
       [](Machine& m) { m.view.onQuestion = nullptr; }, "Software Error - , please close and restart the program",
       Join({kIdentify, kDownloadAndErase})},
      {"another program holds the port",
       [](Machine& m) { m.sim.ports.setInUse(kPort, true); },
       [](Machine& m) { m.sim.ports.setInUse(kPort, false); },
       "Software Error - Can't open port 7, please close and restart the program",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    c.cause(m);
    m.RunSession();
    EXPECT_EQ(m.view.errorBoxes, (std::vector<Box>{{c.box, ""}}));
    EXPECT_EQ(m.Received(), c.received);
    EXPECT_FALSE(m.sim.port.isOpen());
    EXPECT_FALSE(m.File("CSM00012345.err"));

    c.cure(m);
    m.sim.device.replug();
    m.RunSession();
    EXPECT_EQ(m.view.errorBoxes.size(), 1u);
    EXPECT_EQ(m.view.statuses.back(), "Progress: Scanner connected, safe to remove");
  }
}

TEST(ReadSession, MarkerThatCannotBeWrittenEndsTheSessionQuietly) {
  Machine m;
  // The application folder has become a file.
  std::filesystem::remove_all(m.appFolder.path());
  std::ofstream(m.appFolder.path()) << "not a folder";
  m.sim.device.stopAnsweringAt("SC");
  m.RunSession();
  EXPECT_EQ(m.view.errorBoxes, (std::vector<Box>{{"Device Unplugged during write: SC", "USB Fail"}}));
  EXPECT_FALSE(m.sim.port.isOpen());
  EXPECT_FALSE(m.File("CSM00012345.err"));
}

}  // namespace
}  // namespace vela
