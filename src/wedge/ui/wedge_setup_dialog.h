#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/settings_store.h"
#include "state/app_state.h"

namespace vela {

// Keyboard Wedge Setup: the code of the key typed after each chip number in
// keyboard-wedge mode. OK stores and saves it; Cancel or closing changes nothing.
class WedgeSetupDialog : public QDialog {
  Q_OBJECT

 public:
  WedgeSetupDialog(SharedFlags& flags, SettingsStore& settings, QWidget* parent = nullptr);

 private:
  void AcceptEndCode();

  SharedFlags& flags_;
  SettingsStore& settings_;

  QLabel* endCodeLabel_ = nullptr;
  QLineEdit* endCodeText_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QLabel* keyboardPicture_ = nullptr;
};

// Advanced > Keyboard Wedge Setup: the dialog, modal over `parent`.
void ShowWedgeSetup(SharedFlags& flags, SettingsStore& settings, QWidget* parent);

}  // namespace vela
