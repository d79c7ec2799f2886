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
class frmAbout : public QDialog, private AboutView {
  Q_OBJECT

 public:
  // The dialog's result when the user goes on to the registration form.
  static constexpr int ChangeRegistration = 2;

  explicit frmAbout(const AboutServices& services, QWidget* parent = nullptr);

  QLabel* lblVersion = nullptr;
  QLabel* lblSerialNumber = nullptr;
  QLabel* lblScannerVersionLabel = nullptr;
  QLabel* lblDatabaseLabel = nullptr;
  QLabel* RegNameLabel = nullptr;
  QLabel* CountryLabel = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* RegistrationButton = nullptr;
  QPushButton* cmdSysInfo = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showLabels(const AboutLabels& labels) override;
  void showDatabaseLabel(const std::string& text) override;

  AboutCommands commands_;
};

}  // namespace vela
