#include "sessions/read_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_app_folder.h"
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + (c.clearAnswer ? " Yes" : " No") + (c.wedgeWish ? " wedge wished" : ""));
    Machine m(Scanner(c.version));
    m.sim.device.addScannedChip("964000123456789");
    m.view.answerYes = c.clearAnswer;
    m.state.flags.WedgeMenuChecked = c.wedgeWish;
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
    EXPECT_EQ(m.view.hidden, c.keyboardMode);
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
  m.state.session.ScanLog = "earlier download\r\n";
  std::fill(m.state.session.DownloadedChipValues.begin(), m.state.session.DownloadedChipValues.end(), 77.0);
  m.view.listLines = {"line of the last session"};

  m.RunSession();

  EXPECT_EQ(m.view.listLines, listLines);
  EXPECT_EQ(m.state.session.SessionText, report);
  EXPECT_EQ(m.state.session.ScanLog, "earlier download\r\n" + report);
  EXPECT_EQ(m.view.keptScanLog, report);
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
  const std::string logAfterFirst = m.state.session.ScanLog;
  EXPECT_EQ(std::count(logAfterFirst.begin(), logAfterFirst.end(), '\n'), 3);

  m.sim.device.replug();
  m.RunSession();
  EXPECT_EQ(m.Received().back(), "LP");
  EXPECT_TRUE(m.view.listLines.empty());
  EXPECT_TRUE(m.view.keptChips.empty());
  EXPECT_EQ(m.state.session.ScannedChipCount, 0);
  EXPECT_EQ(m.state.session.SessionText, "");
  EXPECT_EQ(m.state.session.ScanLog, logAfterFirst);
  EXPECT_EQ(m.view.keptScanLog, logAfterFirst);
  EXPECT_EQ(std::count(m.state.session.DownloadedChips.begin(), m.state.session.DownloadedChips.end(), ""),
            static_cast<std::ptrdiff_t>(kDownloadSlots));
}

TEST(ReadSession, KeepsTheFirst3100RecordsOfALongerDownload) {
  Machine m;
  Bytes reply;
  for (int k = 1; k <= 3105; ++k) {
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
  EXPECT_EQ(m.Received().back(), "LP");
}

}  // namespace
}  // namespace vela
