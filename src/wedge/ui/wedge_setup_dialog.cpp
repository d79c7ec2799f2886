/*
 * Shows the Keyboard Wedge Setup dialog, where the user edits the code of the key typed after each
 * chip number. The field starts from the shared flags' current entry. OK passes the edited text to
 * ApplyWedgeEndEntry, together with the flags and the settings store, and then closes the dialog.
 * Cancel or closing the window applies nothing.
 */
#include "wedge/ui/wedge_setup_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>

#include "gui/cp1252.h"
#include "gui/resources.h"
#include "wedge/wedge_setup.h"

namespace vela {

WedgeSetupDialog::WedgeSetupDialog(SharedFlags& flags, SettingsStore& settings, QWidget* parent)
    : QDialog(parent), flags_(flags), settings_(settings) {
  setObjectName("WedgeSetupDialog");
  setWindowTitle("Keyboard Wedge Setup");
  setModal(true);

  keyboardPicture_ = new QLabel(this);
  keyboardPicture_->setObjectName("KeyboardPicture");
  keyboardPicture_->setAccessibleName("Keyboard with its end key");
  keyboardPicture_->setPixmap(QPixmap(ResourcePath("wedge-setup.png")));

  endCodeLabel_ = new QLabel("Wedge end character code", this);
  endCodeLabel_->setObjectName("EndCodeLabel");
  endCodeText_ = new QLineEdit(FromCp1252(WedgeEndEntry(flags_)), this);
  endCodeText_->setObjectName("EndCodeText");
  endCodeText_->setAccessibleName("Wedge end character code");
  endCodeLabel_->setBuddy(endCodeText_);

  okButton_ = new QPushButton("OK", this);
  okButton_->setObjectName("OKButton");
  okButton_->setAccessibleName("OK");
  // Enter typed in the field triggers OK, since it is the default button.
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("CancelButton");
  cancelButton_->setAccessibleName("Cancel");
  connect(okButton_, &QPushButton::clicked, this, &WedgeSetupDialog::AcceptEndCode);
  // Rejecting leaves the flags and the settings as they were.
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  auto* layout = new QGridLayout(this);
  // Column 0 holds only the picture across rows 0 to 2; the buttons sit in row 2 of column 1,
  // pushed right by the stretch.
  layout->addWidget(keyboardPicture_, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(endCodeLabel_, 0, 1);
  layout->addWidget(endCodeText_, 1, 1);
  layout->addLayout(buttons, 2, 1, Qt::AlignBottom);
  layout->setColumnStretch(1, 1);
}

void WedgeSetupDialog::AcceptEndCode() {
  // This conversion mirrors the one used to fill the field.
  ApplyWedgeEndEntry(ToCp1252(endCodeText_->text()), flags_, settings_);
  accept();
}

void ShowWedgeSetup(SharedFlags& flags, SettingsStore& settings, QWidget* parent) {
  // The dialog lives on the stack, and exec blocks until OK or Cancel closes it.
  WedgeSetupDialog dialog(flags, settings, parent);
  dialog.exec();
}

}  // namespace vela
