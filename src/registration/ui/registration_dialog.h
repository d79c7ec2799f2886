#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "registration/registration_form.h"

namespace vela {

// The registration form, "Vela Scanner Registration": nine labelled inputs,
// "Finish" and a picture. It opens with the registration file's content and
// leaves every decision to RegistrationForm.
class RegistrationDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RegistrationDialog(const RegistrationServices& services, QWidget* parent = nullptr);

  // What the inputs hold now.
  RegistrationInputs inputs() const;

  // Every way of closing (Finish, the close control, Escape) ends here; the
  // form may keep the window open.
  void done(int result) override;

 private:
  void BuildRows();
  void Show(const RegistrationInputs& inputs);

  RegistrationForm form_;

  std::array<QLabel*, 9> fieldLabels_{};
  std::array<QLineEdit*, 8> fieldTexts_{};
  QComboBox* countryCombo_ = nullptr;
  QPushButton* finishButton_ = nullptr;
  QLabel* picture_ = nullptr;
};

}  // namespace vela
