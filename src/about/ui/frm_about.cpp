/*
 * Builds the About window under the name frmAbout, with public label and button pointers, and
 * implements AboutView so AboutCommands can write label text into it. The constructor fills the
 * labels once all of them exist, and a later resize by the user fills them again. Change
 * Registration ends the dialog with ChangeRegistration only when the user confirms.
 */
#include "about/ui/frm_about.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "gui/cp1252.h"
#include "registration/ui/dialog_parts.h"

namespace vela {

frmAbout::frmAbout(const AboutServices& services, QWidget* parent)
    : QDialog(parent),
      commands_(*this, services.state, services.http, services.dialogs, services.launcher, services.lastScanner) {
  setObjectName("frmAbout");
  auto* layout = new QVBoxLayout(this);
  // Each label shows its design text until showLabels runs; the database label reads Offline until
  // the service answers.
  const auto add = [&](const char* name, const char* designText) {
    auto* label = new QLabel(designText, this);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
  };
  lblVersion = add("lblVersion", "Version");
  lblSerialNumber = add("lblSerialNumber", "Scanner S/N: Not Connected");
  lblScannerVersionLabel = add("lblScannerVersionLabel", "Scanner Version: Not Connected");
  lblDatabaseLabel = add("lblDatabaseLabel", "Chip Sentinel Database Offline");
  RegNameLabel = add("RegNameLabel", "Registered Name: Not Registered");
  CountryLabel = add("CountryLabel", "Registration Country: United Kingdom");

  const auto button = [&](const char* name, const char* caption, const char* accessibleName) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAccessibleName(accessibleName);
    return b;
  };
  cmdOK = button("cmdOK", "OK", "OK");
  RegistrationButton = button("RegistrationButton", "Change Registration", "Change Registration");
  cmdSysInfo = button("cmdSysInfo", "&System Info...", "System Info...");
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(RegistrationButton, &QPushButton::clicked, this, [this] {
    // Any answer other than Yes leaves the dialog open.
    if (commands_.ConfirmChangeRegistration()) done(ChangeRegistration);
  });
  connect(cmdSysInfo, &QPushButton::clicked, this, [this] { commands_.SystemInfo(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdOK);
  buttons->addWidget(RegistrationButton);
  buttons->addWidget(cmdSysInfo);
  layout->addLayout(buttons);
  layout->addWidget(MakeScannerPicture(this, "Image3", 96));

  commands_.Fill();
}

// Fill also replaces the pending service request, so each resize by the user asks the service
// again.
void frmAbout::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The first size a window gets is no resize by the user.
  if (event->oldSize().isValid()) commands_.Fill();
}

void frmAbout::showLabels(const AboutLabels& labels) {
  setWindowTitle(FromCp1252(labels.title));
  lblVersion->setText(FromCp1252(labels.lblVersion));
  lblSerialNumber->setText(FromCp1252(labels.lblSerialNumber));
  lblScannerVersionLabel->setText(FromCp1252(labels.lblScannerVersionLabel));
  RegNameLabel->setText(FromCp1252(labels.RegNameLabel));
  CountryLabel->setText(FromCp1252(labels.CountryLabel));
}

// This runs whenever the service's time arrives, after the constructor has set lblDatabaseLabel.
void frmAbout::showDatabaseLabel(const std::string& text) { lblDatabaseLabel->setText(FromCp1252(text)); }

}  // namespace vela
