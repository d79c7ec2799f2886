#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "state/app_state.h"
#include "platform/settings_store.h"

namespace vela {

// Keyboard Wedge Setup: the code of the key typed after each chip number in
// keyboard-wedge mode. OK stores and saves it; Cancel or closing changes nothing.
class frmWedge : public QDialog {
  Q_OBJECT

 public:
  frmWedge(SharedFlags& flags, SettingsStore& settings, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QLabel* Image3 = nullptr;

 private:
  void OKButton_Click();

  SharedFlags& flags_;
  SettingsStore& settings_;
};

// Advanced > Keyboard Wedge Setup: the dialog, modal over `parent`.
void ShowWedgeSetup(SharedFlags& flags, SettingsStore& settings, QWidget* parent);

}  // namespace vela
