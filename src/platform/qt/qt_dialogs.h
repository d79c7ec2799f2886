/*
 * Declares QtDialogs, whose two box calls share one log of requested boxes but draw scripted
 * answers from separate queues: message boxes from answers_, input boxes from inputs_. Each queue
 * is consumed front first, one entry per call, and parent_ decides which window the dialogs are
 * placed over.
 */
#pragma once

#include <QWidget>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace vela {

// Message and input boxes as Qt dialogs. Tests script the answers ahead
// (setNextAnswer, setNextInput): a scripted box is recorded, not shown.
class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  BoxAnswer messageBox(const std::string& text, const std::string& title, BoxIcon icon, BoxButtons buttons) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;

  // One requested box as logged; for input boxes, text holds the prompt.
  struct Shown {
    std::string text;
    std::string title;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
  };
  void setNextAnswer(BoxAnswer answer) { answers_.push_back(answer); }
  void setNextInput(std::optional<std::string> input) { inputs_.push_back(std::move(input)); }
  // Boxes in call order, kept until clearShown.
  const std::vector<Shown>& shown() const { return shown_; }
  void clearShown() { shown_.clear(); }

 private:
  // May be null, in which case dialogs open without a parent window.
  QWidget* parent_;
  std::deque<BoxAnswer> answers_;
  std::deque<std::optional<std::string>> inputs_;
  std::vector<Shown> shown_;
};

}  // namespace vela
