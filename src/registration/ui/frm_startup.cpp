/*
 * Builds the welcome dialog: the welcome text in a wrapping label, two scanner pictures above it
 * and a default "Next" button that accepts.
 */
#include "registration/ui/frm_startup.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/cp1252.h"
#include "registration/ui/dialog_parts.h"
#include "registration/welcome_text.h"

namespace vela {

FrmStartup::FrmStartup(QWidget* parent) : QDialog(parent) {
  setObjectName("FrmStartup");
  setWindowTitle("Vela Registration");

  // The text is decoded from CP1252, and its CRLF pairs become single newlines for the label.
  Label1 = new QLabel(FromCp1252(kWelcomeText).replace("\r\n", "\n"), this);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  Label1->setMinimumWidth(480);
  SetPointSize(Label1, 14);

  Command1 = new QPushButton("Next", this);
  Command1->setObjectName("Command1");
  Command1->setAccessibleName("Next");
  Command1->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

  auto* pictures = new QHBoxLayout;
  pictures->addWidget(MakeScannerPicture(this, "Image1", 96));
  pictures->addStretch(1);
  // The smaller picture sits at the bottom of the row, and the stretch pushes it to the right.
  pictures->addWidget(MakeScannerPicture(this, "Image3", 48), 0, Qt::AlignBottom);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pictures);
  layout->addWidget(Label1);
  layout->addWidget(Command1, 0, Qt::AlignRight);
}

}  // namespace vela
