#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace vela::test {

// Boxes answered from a script; every box shown is recorded. An unscripted
// box answers as if the user closed it.
class FakeDialogs : public Dialogs {
 public:
  struct Shown {
    std::string text;
    std::string title;
    BoxIcon icon;
    BoxButtons buttons;
  };

  BoxAnswer messageBox(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) override {
    shown.push_back({text, title, icon, buttons});
    // With the script used up, a YesNo box answers No, an OkCancel box answers Cancel, and any
    // other box answers Ok.
    if (answers.empty())
      return buttons == BoxButtons::YesNo      ? BoxAnswer::No
             : buttons == BoxButtons::OkCancel ? BoxAnswer::Cancel
                                               : BoxAnswer::Ok;
    const BoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string&) override {
    // An input box is recorded with no icon and OkCancel buttons, so `shown` lists it among the
    // message boxes.
    shown.push_back({prompt, title, BoxIcon::None, BoxButtons::OkCancel});
    if (inputs.empty()) return std::nullopt;
    auto input = inputs.front();
    inputs.pop_front();
    return input;
  }

  std::deque<BoxAnswer> answers;
  // Each entry is optional, so a script can put a cancelled input (nullopt) between typed ones.
  std::deque<std::optional<std::string>> inputs;
  std::vector<Shown> shown;
};

}  // namespace vela::test
