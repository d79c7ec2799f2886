#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "sessions/session_view.h"

namespace vela::test {

// A main window that remembers what a session showed and answers its
// question as told.
class FakeSessionView : public SessionView {
 public:
  struct Box {
    std::string text;
    std::string title;
    // Compares text and title, so a test can check whole lists of boxes with EXPECT_EQ.
    bool operator==(const Box&) const = default;
    // How a failed check shows a box.
    friend void PrintTo(const Box& box, std::ostream* out) {
      *out << "\"" << box.text << "\" / \"" << box.title << "\"";
    }
  };

  void showStatus(const std::string& caption) override { statuses.push_back(caption); }
  void setCaption(const std::string& caption) override { captions.push_back(caption); }
  void setUpdateLabel(const std::string& text) override { updateLabel = text; }
  void clearChipList() override { listLines.clear(); }
  void insertChipLine(int position, const std::string& line) override {
    // A position past the end, or a negative one once cast to an unsigned size, is clamped to the
    // list size, so the line is appended. For example, position 5 in a two-line list inserts at
    // index 2.
    const auto at = std::min<std::size_t>(static_cast<std::size_t>(position), listLines.size());
    listLines.insert(listLines.begin() + static_cast<std::ptrdiff_t>(at), line);
  }
  // keptChips is replaced on each call, but keptScanLog grows, so it holds the text of every
  // session kept.
  void keepChipList(const std::vector<std::string>& scannedChips, const std::string& sessionText) override {
    keptChips = scannedChips;
    keptScanLog += sessionText;
  }
  void setWedgeItemEnabled(bool enabled) override { wedgeItemEnabled = enabled; }
  void removeWedgeCheckMark() override { ++checkMarkRemovals; }
  void hideWindow() override { hidden = true; }
  void showScannerIdentity(double serialNumber, const std::string& version) override {
    identities.push_back({serialNumber, version});
  }
  void showErrorBox(const std::string& text, const std::string& title) override {
    errorBoxes.push_back({text, title});
    // The hook runs after the box is recorded, so it can already see the box in errorBoxes.
    if (onErrorBox) onErrorBox();
  }
  bool askYesNo(const std::string& text, const std::string& title) override {
    questions.push_back({text, title});
    // The hook runs before the answer is returned, while the session is still waiting on the
    // question.
    if (onQuestion) onQuestion();
    return answerYes;
  }
  bool startKeyboardOutput(int port) override {
    keyboardOutputPort = port;
    return keyboardPortOpens;
  }

  // How the user answers questions; onQuestion runs while a question is
  // open, onErrorBox while an error box is.
  bool answerYes = true;
  std::function<void()> onQuestion;
  std::function<void()> onErrorBox;
  // Whether the keyboard output can open the scanner's port again.
  bool keyboardPortOpens = true;

  std::vector<std::string> statuses;
  std::vector<std::string> captions;
  // Stays nullopt until setUpdateLabel is called.
  std::optional<std::string> updateLabel;
  std::vector<std::string> listLines;
  std::vector<std::string> keptChips;
  std::string keptScanLog;
  // Stays nullopt until setWedgeItemEnabled is called, which tells "never set" apart from "set to
  // false".
  std::optional<bool> wedgeItemEnabled;
  int checkMarkRemovals = 0;
  bool hidden = false;
  std::vector<std::pair<double, std::string>> identities;
  std::vector<Box> errorBoxes;
  std::vector<Box> questions;
  std::optional<int> keyboardOutputPort;
};

}  // namespace vela::test
