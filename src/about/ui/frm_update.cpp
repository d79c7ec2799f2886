/*
 * Builds the "Check for Updates" dialog as the view of an UpdateCommands object. The constructor
 * lays out two labels, an Update and an Exit button and a picture, wires Update to the commands
 * and Exit to reject, and only then calls Open, which fills in the labels. The three show and set
 * methods take the commands' texts, decode them from Windows-1252 with FromCp1252, and put them
 * into the labels or the Update button.
 */
#include "about/ui/frm_update.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/cp1252.h"
#include "registration/ui/dialog_parts.h"

namespace vela {

// commands_ is handed `*this` as its view, but it is built before any widget exists; nothing calls
// back into the view until Open at the end of the constructor.
FrmUpdate::FrmUpdate(const UpdateServices& services, QWidget* parent)
    : QDialog(parent),
      commands_(*this, services.state, services.http, services.folder, services.launcher, services.dialogs) {
  setObjectName("FrmUpdate");
  setWindowTitle("Check for Updates");

  VersionLabel = new QLabel("Current Version:", this);
  VersionLabel->setObjectName("VersionLabel");
  AvailableLabel = new QLabel("Latest Version:", this);
  AvailableLabel->setObjectName("AvailableLabel");
  UpdateButton = new QPushButton("Update", this);
  UpdateButton->setObjectName("UpdateButton");
  CancelButton = new QPushButton("Exit", this);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setAccessibleName("Exit");
  // The caption is the button's accessible name, so a screen reader hears "Please Wait" too.
  connect(UpdateButton, &QPushButton::clicked, this, [this] { commands_.Update(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(UpdateButton);
  buttons->addWidget(CancelButton);
  auto* texts = new QVBoxLayout;
  texts->addWidget(VersionLabel);
  texts->addWidget(AvailableLabel);
  // The stretch takes the spare height, so the buttons sit at the bottom of the text column.
  texts->addStretch(1);
  texts->addLayout(buttons);
  // Giving the dialog as parent installs this as its top layout: the picture goes on the left and
  // the text column on the right.
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(MakeScannerPicture(this, "Image1", 96));
  layout->addLayout(texts);

  // Open calls setUpdateButton and showCurrentVersion straight away, so the labels and button must
  // exist first; the latest version arrives later, from the background request.
  commands_.Open();
}

void FrmUpdate::showCurrentVersion(const std::string& text) { VersionLabel->setText(FromCp1252(text)); }

void FrmUpdate::showLatestVersion(const std::string& text) { AvailableLabel->setText(FromCp1252(text)); }

void FrmUpdate::setUpdateButton(const std::string& caption, bool enabled) {
  UpdateButton->setText(FromCp1252(caption));
  UpdateButton->setEnabled(enabled);
}

}  // namespace vela
