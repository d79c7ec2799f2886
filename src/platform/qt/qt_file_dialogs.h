#pragma once

#include <QWidget>
#include <deque>

#include "platform/file_dialogs.h"

namespace vela {

// Qt's file dialogs. Tests script the chosen file ahead (setNextFileName): a
// scripted dialog is not shown.
class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  std::optional<std::string> saveFileName(const std::string& title, const FileFilter& filter,
                                          const std::string& proposedName) override;
  std::optional<std::string> openFileName(const FileFilter& filter) override;

  void setNextFileName(std::optional<std::string> name) { script_.push_back(std::move(name)); }

 private:
  std::optional<std::optional<std::string>> TakeScripted();

  QWidget* parent_;
  std::deque<std::optional<std::string>> script_;
};

}  // namespace vela
