#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "about/update_commands.h"

namespace vela {

struct UpdateServices {
  AppState& state;
  HttpClient& http;
  AppFolder& folder;
  Launcher& launcher;
  Dialogs& dialogs;
};

// The update dialog, "Check for Updates": this program's version, the
// published one, "Update" (enabled when that is newer), "Exit" and a
// picture.
class UpdateDialog : public QDialog, private UpdateView {
  Q_OBJECT

 public:
  explicit UpdateDialog(const UpdateServices& services, QWidget* parent = nullptr);

 private:
  void showCurrentVersion(const std::string& text) override;
  void showLatestVersion(const std::string& text) override;
  void setUpdateButton(const std::string& caption, bool enabled) override;

  UpdateCommands commands_;

  QLabel* versionLabel_ = nullptr;
  QLabel* availableLabel_ = nullptr;
  QPushButton* updateButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

}  // namespace vela
