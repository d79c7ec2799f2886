/*
 * Builds the About window's labels, buttons and picture, and implements AboutView so AboutCommands
 * can write label text into it. The constructor fills the labels once everything exists, and a
 * later resize by the user fills them again. Change Registration closes the dialog with the
 * ChangeRegistration result only after the user confirms; System Info hands off to the commands.
 */
#include "about/ui/about_dialog.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "gui/cp1252.h"
#include "registration/ui/dialog_parts.h"

namespace vela {

AboutDialog::AboutDialog(const AboutServices& services, QWidget* parent)
    : QDialog(parent),
      commands_(*this, services.state, services.http, services.dialogs, services.launcher, services.lastScanner) {
  setObjectName("AboutDialog");
  auto* layout = new QVBoxLayout(this);
  // Each label shows its design text until showLabels replaces it; the database label reads
  // Offline until the service's answer arrives.
  const auto add = [&](const char* name, const char* designText) {
    auto* label = new QLabel(designText, this);
    label->setObjectName(name);
    // The owner's name and the scanner's version are shown as received, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
  };
  versionLabel_ = add("lblVersion", "Version");
  serialNumberLabel_ = add("lblSerialNumber", "Scanner S/N: Not Connected");
  scannerVersionLabel_ = add("lblScannerVersionLabel", "Scanner Version: Not Connected");
  databaseLabel_ = add("lblDatabaseLabel", "Chip Sentinel Database Offline");
  ownerNameLabel_ = add("RegNameLabel", "Registered Name: Not Registered");
  countryLabel_ = add("CountryLabel", "Registration Country: United Kingdom");

  // The accessible name differs from the caption only for System Info, whose caption carries the &
  // mnemonic marker.
  const auto button = [&](const char* name, const char* caption, const char* accessibleName) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAccessibleName(accessibleName);
    return b;
  };
  okButton_ = button("cmdOK", "OK", "OK");
  registrationButton_ = button("RegistrationButton", "Change Registration", "Change Registration");
  systemInfoButton_ = button("cmdSysInfo", "&System Info...", "System Info...");
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(registrationButton_, &QPushButton::clicked, this, [this] {
    if (commands_.ConfirmChangeRegistration()) done(ChangeRegistration);
  });
  connect(systemInfoButton_, &QPushButton::clicked, this, [this] { commands_.SystemInfo(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(okButton_);
  buttons->addWidget(registrationButton_);
  buttons->addWidget(systemInfoButton_);
  layout->addLayout(buttons);
  layout->addWidget(MakeScannerPicture(this, "ScannerPicture", 96));

  // Called last, so that showLabels and showDatabaseLabel find every label pointer set.
  commands_.Fill();
}

void AboutDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The first size a window gets is no resize by the user.
  if (event->oldSize().isValid()) commands_.Fill();
}

void AboutDialog::showLabels(const AboutLabels& labels) {
  setWindowTitle(FromCp1252(labels.title));
  versionLabel_->setText(FromCp1252(labels.lblVersion));
  serialNumberLabel_->setText(FromCp1252(labels.lblSerialNumber));
  scannerVersionLabel_->setText(FromCp1252(labels.lblScannerVersionLabel));
  ownerNameLabel_->setText(FromCp1252(labels.RegNameLabel));
  countryLabel_->setText(FromCp1252(labels.CountryLabel));
}

// This can run well after construction, whenever the service's time arrives.
void AboutDialog::showDatabaseLabel(const std::string& text) { databaseLabel_->setText(FromCp1252(text)); }

}  // namespace vela
