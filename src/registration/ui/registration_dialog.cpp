/*
 * Builds the registration dialog from kRows: a grid with a label and an input per row, plus a
 * country list carrying each CountryNumber as item data, then "Finish" and a picture. The
 * constructor fills the inputs from RegistrationForm::Open. Finish and every closing path hand the
 * current inputs to the form, which decides whether the window closes.
 */
#include "registration/ui/registration_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/cp1252.h"
#include "registration/country_table.h"
#include "registration/ui/dialog_parts.h"

namespace vela {
namespace {

constexpr int kLargePointSize = 14;

// Row by row: the label and the input beside it, by the index of its text in the inputs; -1 is
// the country list.
struct Row {
  const char* label;
  const char* accessibleName;
  int fieldText;
};
// Row 5 is the country list, so from Post Code on, a row's position is one more than its text's
// index.
constexpr std::array<Row, 9> kRows = {{
    {"Name:", "Name", 0},
    {"Address Line 1:", "Address Line 1", 1},
    {"Address Line 2:", "Address Line 2", 2},
    {"City:", "City", 3},
    {"County:", "County", 4},
    {"Country:", "Country", -1},
    {"Post Code:", "Post Code", 5},
    {"Phone Number:", "Phone Number", 6},
    {"Email Address:", "Email Address", 7},
}};
// Rows 1 to 8 are shown large; the last keeps the usual size.
constexpr std::size_t kLargeRows = 8;

}  // namespace

RegistrationDialog::RegistrationDialog(const RegistrationServices& services, QWidget* parent)
    : QDialog(parent), form_(services) {
  setObjectName("RegistrationDialog");
  setWindowTitle("Vela Scanner Registration");
  BuildRows();
  // The widgets must exist before Open's result is shown, because Show writes into every one of
  // them.
  Show(form_.Open());
}

void RegistrationDialog::BuildRows() {
  auto* rows = new QGridLayout;
  for (std::size_t r = 0; r < kRows.size(); ++r) {
    fieldLabels_[r] = new QLabel(kRows[r].label, this);
    fieldLabels_[r]->setObjectName(QString("FieldLabel_%1").arg(r));
    QWidget* input;
    if (kRows[r].fieldText < 0) {
      countryCombo_ = new QComboBox(this);
      countryCombo_->setObjectName("CountryCombo");
      countryCombo_->setEditable(true);
      // Text can be typed over the list, but NoInsert never adds it as an entry.
      countryCombo_->setInsertPolicy(QComboBox::NoInsert);
      countryCombo_->setMaxVisibleItems(20);
      for (const CountryListEntry& entry : CountryList()) {
        // The CountryNumber stored as item data links an entry to the record's number.
        countryCombo_->addItem(FromCp1252(std::string(entry.name)), int(entry.number));
      }
      input = countryCombo_;
    } else {
      auto* text = new QLineEdit(this);
      text->setObjectName(QString("FieldText_%1").arg(kRows[r].fieldText));
      fieldTexts_[kRows[r].fieldText] = text;
      input = text;
    }
    input->setAccessibleName(kRows[r].accessibleName);
    fieldLabels_[r]->setBuddy(input);
    if (r < kLargeRows) {
      SetPointSize(fieldLabels_[r], kLargePointSize);
      SetPointSize(input, kLargePointSize);
    }
    rows->addWidget(fieldLabels_[r], int(r), 0, Qt::AlignRight);
    rows->addWidget(input, int(r), 1);
  }
  // Keeps the inputs at least 320 pixels wide however short their texts are.
  rows->setColumnMinimumWidth(1, 320);

  finishButton_ = new QPushButton("Finish", this);
  finishButton_->setObjectName("FinishButton");
  finishButton_->setAccessibleName("Finish");
  finishButton_->setDefault(true);
  connect(finishButton_, &QPushButton::clicked, this, [this] {
    // On success, accept() calls done(), which runs Close without the question about leaving.
    if (form_.Finish(inputs())) accept();
  });
  picture_ = MakeScannerPicture(this, "ScannerPicture", 96);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(picture_);
  bottom->addStretch(1);
  bottom->addWidget(finishButton_, 0, Qt::AlignBottom);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addLayout(bottom);
}

void RegistrationDialog::Show(const RegistrationInputs& inputs) {
  for (std::size_t i = 0; i < fieldTexts_.size(); ++i) fieldTexts_[i]->setText(FromCp1252(inputs.fieldTexts[i]));
  // An unknown number makes findData return -1, choosing nothing. The edit text is set afterwards
  // because choosing an entry replaces it.
  countryCombo_->setCurrentIndex(inputs.selectedCountry ? countryCombo_->findData(int(*inputs.selectedCountry)) : -1);
  countryCombo_->setEditText(FromCp1252(inputs.countryText));
}

RegistrationInputs RegistrationDialog::inputs() const {
  RegistrationInputs in;
  for (std::size_t i = 0; i < fieldTexts_.size(); ++i) in.fieldTexts[i] = ToCp1252(fieldTexts_[i]->text());
  in.countryText = ToCp1252(countryCombo_->currentText());
  // A text typed over the chosen entry no longer chooses it.
  const int chosen = countryCombo_->currentIndex();
  // If Netherlands was chosen and its text then edited to "Nether", the index may stay, but the
  // texts no longer match, so nothing is chosen.
  if (chosen >= 0 && countryCombo_->currentText() == countryCombo_->itemText(chosen)) {
    in.selectedCountry = static_cast<std::int16_t>(countryCombo_->itemData(chosen).toInt());
  }
  return in;
}

void RegistrationDialog::done(int result) {
  // A false answer from Close keeps the window open. Once Finish has succeeded, the dialog ends
  // Accepted even when closed by Escape or the close control.
  if (form_.Close(inputs())) QDialog::done(form_.finished() ? Accepted : result);
}

}  // namespace vela
