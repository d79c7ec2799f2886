#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vela {

// The welcome page, "Vela Registration": a word of thanks and "Next", which
// closes it. The program does not open it by itself.
class FrmStartup : public QDialog {
  Q_OBJECT

 public:
  explicit FrmStartup(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QPushButton* Command1 = nullptr;
};

}  // namespace vela
