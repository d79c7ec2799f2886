/*
 * Builds the registration welcome dialog. The text comes from kWelcomeText, converted from CP1252.
 * Two scanner pictures sit above the text and a default Next button below it; Next accepts the
 * dialog.
 */
#include "registration/ui/welcome_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/cp1252.h"
#include "registration/ui/dialog_parts.h"
#include "registration/welcome_text.h"

namespace vela {

WelcomePage::WelcomePage(QWidget* parent) : QDialog(parent) {
  setObjectName("WelcomePage");
  setWindowTitle("Vela Registration");

  // Each CR LF pair becomes a single LF before the text reaches the label.
  welcomeLabel_ = new QLabel(FromCp1252(kWelcomeText).replace("\r\n", "\n"), this);
  welcomeLabel_->setObjectName("WelcomeLabel");
  welcomeLabel_->setWordWrap(true);
  welcomeLabel_->setMinimumWidth(480);
  SetPointSize(welcomeLabel_, 14);

  nextButton_ = new QPushButton("Next", this);
  nextButton_->setObjectName("NextButton");
  nextButton_->setAccessibleName("Next");
  // As the default button, Next also answers Enter, which accepts the dialog through the clicked
  // connection.
  nextButton_->setDefault(true);
  connect(nextButton_, &QPushButton::clicked, this, &QDialog::accept);

  auto* pictures = new QHBoxLayout;
  pictures->addWidget(MakeScannerPicture(this, "ScannerPicture", 96));
  pictures->addStretch(1);
  // The stretch pushes the small picture to the right edge, and it sits at the bottom of the row.
  pictures->addWidget(MakeScannerPicture(this, "SmallScannerPicture", 48), 0, Qt::AlignBottom);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pictures);
  layout->addWidget(welcomeLabel_);
  layout->addWidget(nextButton_, 0, Qt::AlignRight);
}

}  // namespace vela
