#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vela {

// The welcome page, "Vela Registration": a word of thanks and "Next", which
// closes it. The program does not open it by itself.
class WelcomePage : public QDialog {
  Q_OBJECT

 public:
  explicit WelcomePage(QWidget* parent = nullptr);

 private:
  QLabel* welcomeLabel_ = nullptr;
  QPushButton* nextButton_ = nullptr;
};

}  // namespace vela
