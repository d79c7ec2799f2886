/*
 * Builds the "Check for Updates" dialog and acts as the view its UpdateCommands report to. The
 * constructor creates the labels and buttons, connects Update to the commands and Exit to reject,
 * arranges a picture beside the text column, and calls Open last. The three private overrides
 * decode the commands' Windows-1252 texts for the labels and the Update button. When the dialog is
 * deleted on closing, commands_ and its pending request go with it.
 */
#include "about/ui/update_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/cp1252.h"
#include "registration/ui/dialog_parts.h"

namespace vela {

// commands_ receives `*this` through the private UpdateView base. Its constructor only stores
// references, so the widgets may be created afterwards.
UpdateDialog::UpdateDialog(const UpdateServices& services, QWidget* parent)
    : QDialog(parent),
      commands_(*this, services.state, services.http, services.folder, services.launcher, services.dialogs) {
  setObjectName("UpdateDialog");
  setWindowTitle("Check for Updates");

  versionLabel_ = new QLabel("Current Version:", this);
  versionLabel_->setObjectName("VersionLabel");
  availableLabel_ = new QLabel("Latest Version:", this);
  availableLabel_->setObjectName("AvailableLabel");
  availableLabel_->setTextFormat(Qt::PlainText);  // the service's reply as received, never as markup
  updateButton_ = new QPushButton("Update", this);
  updateButton_->setObjectName("UpdateButton");
  cancelButton_ = new QPushButton("Exit", this);
  cancelButton_->setObjectName("CancelButton");
  cancelButton_->setAccessibleName("Exit");
  // The caption is the button's accessible name, so a screen reader hears "Please Wait" too.
  connect(updateButton_, &QPushButton::clicked, this, [this] { commands_.Update(); });
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(updateButton_);
  buttons->addWidget(cancelButton_);
  auto* texts = new QVBoxLayout;
  texts->addWidget(versionLabel_);
  texts->addWidget(availableLabel_);
  texts->addStretch(1);
  texts->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  // The scanner picture goes on the left and the labels and buttons on the right.
  layout->addWidget(MakeScannerPicture(this, "ScannerPicture", 96));
  layout->addLayout(texts);

  // Open immediately sets the button and the current version through the overrides below, so every
  // widget must already exist at this point.
  commands_.Open();
}

void UpdateDialog::showCurrentVersion(const std::string& text) { versionLabel_->setText(FromCp1252(text)); }

// The text comes from OfferFor and holds the service's reply; the label's plain-text format keeps
// it from being read as markup.
void UpdateDialog::showLatestVersion(const std::string& text) { availableLabel_->setText(FromCp1252(text)); }

void UpdateDialog::setUpdateButton(const std::string& caption, bool enabled) {
  updateButton_->setText(FromCp1252(caption));
  updateButton_->setEnabled(enabled);
}

}  // namespace vela
