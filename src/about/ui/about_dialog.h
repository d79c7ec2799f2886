#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "about/about_commands.h"

namespace vela {

struct AboutServices {
  AppState& state;
  HttpClient& http;
  Dialogs& dialogs;
  Launcher& launcher;
  // The scanner last read, as the main window keeps it.
  std::function<ScannerIdentity()> lastScanner;
};

// The About dialog, "About Vela Scanner": six labels, "OK", "Change
// Registration", "System Info..." and a picture. Resizing it fills every
// label afresh.
class AboutDialog : public QDialog, private AboutView {
  Q_OBJECT

 public:
  // The dialog's result when the user goes on to the registration form.
  static constexpr int ChangeRegistration = 2;

  explicit AboutDialog(const AboutServices& services, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showLabels(const AboutLabels& labels) override;
  void showDatabaseLabel(const std::string& text) override;

  AboutCommands commands_;

  QLabel* versionLabel_ = nullptr;
  QLabel* serialNumberLabel_ = nullptr;
  QLabel* scannerVersionLabel_ = nullptr;
  QLabel* databaseLabel_ = nullptr;
  QLabel* ownerNameLabel_ = nullptr;
  QLabel* countryLabel_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* registrationButton_ = nullptr;
  QPushButton* systemInfoButton_ = nullptr;
};

}  // namespace vela
