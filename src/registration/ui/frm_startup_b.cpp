/*
 * Builds a registration dialog from kRows: a grid with a label and an input per row, a country
 * list filled from CountryList with each CountryNumber as item data, then "Finish" and a picture.
 * Construction opens a RegistrationForm and shows what Open returns. Finish and every way of
 * closing go through the form, which decides whether the dialog closes.
 */
#include "registration/ui/frm_startup_b.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/cp1252.h"
#include "registration/country_table.h"
#include "registration/ui/dialog_parts.h"

namespace vela {
namespace {

constexpr int kLargePointSize = 14;

// Row by row: the label and the input beside it, by RegText index; -1 is
// the country list.
struct Row {
  const char* label;
  const char* accessibleName;
  int regText;
};
// The country list sits at row 5, between County and Post Code. From row 6 on, row positions and
// input indexes therefore differ by one.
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

FrmStartupB::FrmStartupB(const RegistrationServices& services, QWidget* parent) : QDialog(parent), form_(services) {
  setObjectName("FrmStartupB");
  setWindowTitle("Vela Scanner Registration");
  BuildRows();
  // Open reads the registration file, so the inputs are filled only after BuildRows has made every
  // widget.
  Show(form_.Open());
}

void FrmStartupB::BuildRows() {
  auto* rows = new QGridLayout;
  for (std::size_t r = 0; r < kRows.size(); ++r) {
    Label1[r] = new QLabel(kRows[r].label, this);
    Label1[r]->setObjectName(QString("Label1_%1").arg(r));
    QWidget* input;
    if (kRows[r].regText < 0) {
      CountryCombo = new QComboBox(this);
      CountryCombo->setObjectName("CountryCombo");
      // Editable, so a name can be typed; NoInsert keeps typed text out of the list.
      CountryCombo->setEditable(true);
      CountryCombo->setInsertPolicy(QComboBox::NoInsert);
      CountryCombo->setMaxVisibleItems(20);
      for (const CountryListEntry& entry : CountryList()) {
        // The item data carries the CountryNumber that findData and itemData use later.
        CountryCombo->addItem(FromCp1252(std::string(entry.name)), int(entry.number));
      }
      input = CountryCombo;
    } else {
      auto* text = new QLineEdit(this);
      text->setObjectName(QString("RegText_%1").arg(kRows[r].regText));
      RegText[kRows[r].regText] = text;
      input = text;
    }
    input->setAccessibleName(kRows[r].accessibleName);
    Label1[r]->setBuddy(input);
    if (r < kLargeRows) {
      SetPointSize(Label1[r], kLargePointSize);
      SetPointSize(input, kLargePointSize);
    }
    rows->addWidget(Label1[r], int(r), 0, Qt::AlignRight);
    rows->addWidget(input, int(r), 1);
  }
  rows->setColumnMinimumWidth(1, 320);

  Command1 = new QPushButton("Finish", this);
  Command1->setObjectName("Command1");
  Command1->setAccessibleName("Finish");
  Command1->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, [this] {
    // accept() leads to done(), so the form's Close also runs after a successful Finish.
    if (form_.Finish(inputs())) accept();
  });
  Image1 = MakeScannerPicture(this, "Image1", 96);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Image1);
  bottom->addStretch(1);
  bottom->addWidget(Command1, 0, Qt::AlignBottom);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addLayout(bottom);
}

void FrmStartupB::Show(const RegistrationInputs& inputs) {
  for (std::size_t i = 0; i < RegText.size(); ++i) RegText[i]->setText(FromCp1252(inputs.RegText[i]));
  // findData gives -1 for a number that no entry carries. setCurrentIndex rewrites the edit text,
  // so the stored text must be set after it.
  CountryCombo->setCurrentIndex(inputs.selectedCountry ? CountryCombo->findData(int(*inputs.selectedCountry)) : -1);
  CountryCombo->setEditText(FromCp1252(inputs.countryText));
}

RegistrationInputs FrmStartupB::inputs() const {
  RegistrationInputs in;
  for (std::size_t i = 0; i < RegText.size(); ++i) in.RegText[i] = ToCp1252(RegText[i]->text());
  in.countryText = ToCp1252(CountryCombo->currentText());
  // A text typed over the chosen entry no longer chooses it.
  const int chosen = CountryCombo->currentIndex();
  // Choosing Germany and then editing the text to "Germ" can leave the index on Germany. The texts
  // differ, though, so no country is chosen.
  if (chosen >= 0 && CountryCombo->currentText() == CountryCombo->itemText(chosen)) {
    in.selectedCountry = static_cast<std::int16_t>(CountryCombo->itemData(chosen).toInt());
  }
  return in;
}

void FrmStartupB::done(int result) {
  // When Close returns false, nothing happens and the dialog stays open. After a successful
  // Finish, the result is Accepted whichever way the dialog closed.
  if (form_.Close(inputs())) QDialog::done(form_.finished() ? Accepted : result);
}

}  // namespace vela
