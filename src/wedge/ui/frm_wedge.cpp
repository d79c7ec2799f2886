/*
 * Builds the Keyboard Wedge Setup dialog. The picture sits on the left; on the right is the
 * end-code field, filled from the shared flags, above OK and Cancel. OK hands the field's text to
 * ApplyWedgeEndEntry and closes the dialog; Cancel closes it without applying anything.
 */
#include "wedge/ui/frm_wedge.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>

#include "gui/cp1252.h"
#include "gui/resources.h"
#include "wedge/wedge_setup.h"

namespace vela {

frmWedge::frmWedge(SharedFlags& flags, SettingsStore& settings, QWidget* parent)
    : QDialog(parent), flags_(flags), settings_(settings) {
  setObjectName("frmWedge");
  setWindowTitle("Keyboard Wedge Setup");
  setModal(true);

  Image3 = new QLabel(this);
  Image3->setObjectName("Image3");
  Image3->setAccessibleName("Keyboard with its end key");
  Image3->setPixmap(QPixmap(ResourcePath("wedge-setup.png")));

  Label1 = new QLabel("Wedge end character code", this);
  Label1->setObjectName("Label1");
  // The stored end entry is read as Windows-1252 and converted for display.
  Text1 = new QLineEdit(FromCp1252(WedgeEndEntry(flags_)), this);
  Text1->setObjectName("Text1");
  Text1->setAccessibleName("Wedge end character code");
  Label1->setBuddy(Text1);

  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setAccessibleName("OK");
  // As the default button, OK is pressed when Enter is typed in the field.
  OKButton->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setAccessibleName("Cancel");
  connect(OKButton, &QPushButton::clicked, this, &frmWedge::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QGridLayout(this);
  // The picture spans all three rows of column 0, and column 1 takes all spare width.
  layout->addWidget(Image3, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(Label1, 0, 1);
  layout->addWidget(Text1, 1, 1);
  layout->addLayout(buttons, 2, 1, Qt::AlignBottom);
  layout->setColumnStretch(1, 1);
}

void frmWedge::OKButton_Click() {
  // The text is converted back to Windows-1252 before it is applied, matching the encoding that
  // WedgeEndEntry gave.
  ApplyWedgeEndEntry(ToCp1252(Text1->text()), flags_, settings_);
  accept();
}

void ShowWedgeSetup(SharedFlags& flags, SettingsStore& settings, QWidget* parent) {
  frmWedge dialog(flags, settings, parent);
  dialog.exec();
}

}  // namespace vela
