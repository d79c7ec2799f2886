#pragma once

#include <QObject>
#include <QWidget>
#include <functional>

#include "about/ui/about_dialog.h"
#include "about/ui/update_dialog.h"
#include "registration/ui/registration_dialog.h"

namespace vela {

// Everything the Help menu's dialogs use.
struct HelpServices {
  AppState& state;
  HttpClient& http;
  AppFolder& folder;
  SettingsStore& settings;
  Dialogs& dialogs;
  LocaleInfo& locale;
  Launcher& launcher;
  std::function<ScannerIdentity()> lastScanner;
};

// Opens the About and update dialogs, and the registration form that About
// leads to. Each is modal to the whole program, is shown without waiting and
// goes when it closes. Opens the user guide too.
class HelpDialogs : public QObject {
  Q_OBJECT

 public:
  // The dialogs open over `dialogParent`, the main window.
  HelpDialogs(const HelpServices& services, QWidget* dialogParent);

  AboutDialog* openAbout();
  UpdateDialog* openUpdate();
  RegistrationDialog* openRegistration();
  // Help > User Guide: the guide that ships with the program, in the
  // desktop's PDF viewer; where there is none, the user is told where it is.
  void openUserGuide();

 private:
  template <typename Dialog>
  Dialog* Open(Dialog* dialog);

  HelpServices s_;
  QWidget* parent_;
};

}  // namespace vela
