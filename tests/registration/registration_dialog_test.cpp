/*
 * Drives the Qt registration dialog and the welcome page end to end. Each case builds a Setting
 * with its own temp data folder, fake settings and locale, and may write a registration file
 * first. It then opens the dialog, edits child widgets found by object name, and finishes or
 * closes it with box answers queued in advance. The checks read back the boxes shown, the form's
 * visibility, the reset flag, the StartUp setting, the file bytes and the shared owner record,
 * taken under its mutex. Further tests pin the empty file written on No, the label and input
 * layout, and the welcome page.
 */
#include "registration/ui/registration_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/file_app_folder.h"
#include "platform/qt/qt_dialogs.h"
#include "registration/registration_file.h"
#include "registration/ui/welcome_page.h"
#include "registration_record_printer.h"
#include "support/child_widget.h"
#include "support/fake_settings.h"
#include "support/fixed_locale_info.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

const std::string kQuestion =
    "By not registering, missing animal microchips in your country will not be downloaded to the scanner. Are you "
    "sure you want to exit without registering?";
const std::string kChanged =
    "The registration country of the scanner has been changed, the scanner will now be set for this country.";
const std::string kUnplug =
    "Please unplug any attached scanners, then click OK and wait for 5 seconds before plugging the scanner back in.";

// Only text and title are compared, so expected boxes need not state icons or buttons.
struct Box {
  std::string text;
  std::string title;
  bool operator==(const Box&) const = default;
};
// gtest finds this through argument-dependent lookup, so a failed comparison of box lists prints
// each text and title.
void PrintTo(const Box& box, std::ostream* out) { *out << ::testing::PrintToString(box.text) << " / " << box.title; }

// The pair of untitled boxes a change of scanner country shows, in this order.
const std::vector<Box> kCountryChangeBoxes = {{kChanged, ""}, {kUnplug, ""}};
const Box kQuestionBox{kQuestion, "Registration not complete"};

// A full record with country 64. The French cases expect the combo to open on France for it.
RegistrationRecord France() {
  return {"Ann", "1 Rue Haute", "ann@example.fr", "Paris", "Ile-de-France", 64, "75001", "01 02 03 04"};
}

RegistrationRecord Record(std::string name, std::int16_t country, std::string postCode) {
  RegistrationRecord r;
  r.OwnerName = std::move(name);
  r.CountryNumber = country;
  r.PostCode = std::move(postCode);
  return r;
}

// The program's state, data folder, settings and boxes around the form.
struct Setting {
  // temp is declared before folder, so it is built first and folder gets the path of an existing
  // TempFolder. Reordering the members would hand folder a path from an unbuilt object.
  explicit Setting(const std::string& localeCode) : locale(localeCode), folder(temp.path()) {}

  // The checks read the form's effects back from these same members, so a Setting must outlive
  // every form opened from it.
  RegistrationServices services() { return {*state, folder, settings, dialogs, locale}; }
  // The form is shown so that isVisible tells whether Finish or close really closed it.
  std::unique_ptr<RegistrationDialog> Open() {
    auto form = std::make_unique<RegistrationDialog>(services());
    form->show();
    return form;
  }
  // Keeps text and title of each box in the order the dialogs recorded them.
  std::vector<Box> Shown() const {
    std::vector<Box> boxes;
    for (const auto& shown : dialogs.shown()) boxes.push_back({shown.text, shown.title});
    return boxes;
  }

  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  test::FixedLocaleInfo locale;
  test::TempFolder temp;
  FileAppFolder folder;
  test::FakeSettings settings;
  QtDialogs dialogs;
};

// findText returns -1 for an unknown name, and setCurrentIndex(-1) clears the selection instead of
// choosing anything.
void Choose(RegistrationDialog& form, const char* country) {
  auto* countries = test::Child<QComboBox>(form, "CountryCombo");
  countries->setCurrentIndex(countries->findText(country));
}

TEST(RegistrationForm, OpensFinishesAndClosesAsTheOwnerChooses) {
  enum class Leave { Finish, CloseYes, CloseNo };
  struct Case {
    const char* name;
    std::optional<RegistrationRecord> file;
    std::string localeCode;
    std::string openedName;
    std::string openedCountry;
    std::function<void(RegistrationDialog&)> edit;
    Leave leave;
    std::vector<Box> boxes;
    std::optional<RegistrationRecord> fileAfter;  // nothing: no file
    // resetPending is the expected AppState flags.ResetPending, and stillOpen the expected
    // visibility after leaving.
    bool resetPending;
    bool stillOpen;
  };
  // The post code is FieldText_5 because the field texts are numbered without the country combo,
  // which sits between County and Post Code.
  const auto fillNameAndPostCode = [](RegistrationDialog& f) {
    test::Child<QLineEdit>(f, "FieldText_0")->setText("Bob");
    test::Child<QLineEdit>(f, "FieldText_5")->setText("AB1 2CD");
  };
  RegistrationRecord bobInUk = Record("Bob", 1, "AB1 2CD");
  RegistrationRecord bobInFrance = Record("Bob", 64, "AB1 2CD");
  // Picking another country keeps every other typed field, so only the country differs from the
  // French record.
  RegistrationRecord franceToUk = France();
  franceToUk.CountryNumber = 1;
  // Three spaces as name and one as post code: the form checks for empty text, not blank text.
  RegistrationRecord spaces = Record("   ", 1, " ");

  const Case cases[] = {
      {.name = "no file, United Kingdom: no message, no reset",
       .file = std::nullopt,
       .localeCode = "44",
       .openedName = "",
       .openedCountry = "United Kingdom",
       .edit = fillNameAndPostCode,
       .leave = Leave::Finish,
       .boxes = {},
       .fileAfter = bobInUk,
       .resetPending = false,
       .stillOpen = false},
      {.name = "no file, another country: reset, both messages",
       .file = std::nullopt,
       .localeCode = "33",
       .openedName = "",
       .openedCountry = "France",
       .edit = fillNameAndPostCode,
       .leave = Leave::Finish,
       .boxes = kCountryChangeBoxes,
       .fileAfter = bobInFrance,
       .resetPending = true,
       .stillOpen = false},
      {.name = "France reopened unchanged: reset, no message",
       .file = France(),
       .localeCode = "44",
       .openedName = "Ann",
       .openedCountry = "France",
       .edit = nullptr,
       .leave = Leave::Finish,
       .boxes = {},
       .fileAfter = France(),
       .resetPending = true,
       .stillOpen = false},
      {.name = "France changed to United Kingdom: both messages and reset",
       .file = France(),
       .localeCode = "33",
       .openedName = "Ann",
       .openedCountry = "France",
       .edit = [](RegistrationDialog& f) { Choose(f, "United Kingdom"); },
       .leave = Leave::Finish,
       .boxes = kCountryChangeBoxes,
       .fileAfter = franceToUk,
       .resetPending = true,
       .stillOpen = false},
      {.name = "German locale, closed with Yes: the substitutions",
       .file = std::nullopt,
       .localeCode = "49",
       .openedName = "",
       .openedCountry = "Germany",
       .edit = [](RegistrationDialog& f) { test::Child<QLineEdit>(f, "FieldText_0")->setText("Typed, not kept"); },
       .leave = Leave::CloseYes,
       .boxes = {kQuestionBox, kCountryChangeBoxes[0], kCountryChangeBoxes[1]},
       .fileAfter = Record("Not Registered", 3, "Germany"),
       .resetPending = true,
       .stillOpen = false},
      {.name = "closed with No: stays open, the empty record is written",
       .file = std::nullopt,
       .localeCode = "44",
       .openedName = "",
       .openedCountry = "United Kingdom",
       .edit = fillNameAndPostCode,
       .leave = Leave::CloseNo,
       .boxes = {kQuestionBox},
       .fileAfter = RegistrationRecord{},
       .resetPending = false,
       .stillOpen = true},
      {.name = "no locale country, closed with Yes",
       .file = std::nullopt,
       .localeCode = "",
       .openedName = "",
       .openedCountry = "Select Country",
       .edit = nullptr,
       .leave = Leave::CloseYes,
       .boxes = {kQuestionBox},
       .fileAfter = Record("Not Registered", 0, "Select Country"),
       .resetPending = false,
       .stillOpen = false},
      {.name = "Address Line 2 is never kept",
       .file = France(),
       .localeCode = "44",
       .openedName = "Ann",
       .openedCountry = "France",
       .edit = [](RegistrationDialog& f) { test::Child<QLineEdit>(f, "FieldText_2")->setText("Flat 3"); },
       .leave = Leave::Finish,
       .boxes = {},
       .fileAfter = France(),
       .resetPending = true,
       .stillOpen = false},
      {.name = "a name of spaces passes",
       .file = std::nullopt,
       .localeCode = "44",
       .openedName = "",
       .openedCountry = "United Kingdom",
       .edit =
           [](RegistrationDialog& f) {
             // Non-empty blanks pass both the name and post code checks.
             test::Child<QLineEdit>(f, "FieldText_0")->setText("   ");
             test::Child<QLineEdit>(f, "FieldText_5")->setText(" ");
           },
       .leave = Leave::Finish,
       .boxes = {},
       .fileAfter = spaces,
       .resetPending = false,
       .stillOpen = false},
      {.name = "a typed country is no choice",
       .file = std::nullopt,
       .localeCode = "44",
       .openedName = "",
       .openedCountry = "United Kingdom",
       .edit =
           [&](RegistrationDialog& f) {
             // Typing into the editable combo changes only its edit text, not its selection.
             // Finish therefore stops with the drop-down message, writes no file and leaves the
             // form open.
             fillNameAndPostCode(f);
             test::Child<QComboBox>(f, "CountryCombo")->setEditText("Frnace");
           },
       .leave = Leave::Finish,
       .boxes = {{"Please use the drop down to select the country", "Missing information"}},
       .fileAfter = std::nullopt,
       .resetPending = false,
       .stillOpen = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Setting per case gives each case its own state, folder, settings and box record.
    Setting s(c.localeCode);
    if (c.file) {
      // If this write fails, none of the later checks can mean anything, so ASSERT ends the test
      // here.
      ASSERT_TRUE(WriteRegistrationFile(s.folder, *c.file));
    }
    auto form = s.Open();
    EXPECT_EQ(form->windowTitle(), "Vela Scanner Registration");
    EXPECT_EQ(test::Child<QLineEdit>(*form, "FieldText_0")->text().toStdString(), c.openedName);
    EXPECT_EQ(test::Child<QLineEdit>(*form, "FieldText_2")->text(), "");
    EXPECT_EQ(test::Child<QComboBox>(*form, "CountryCombo")->currentText().toStdString(), c.openedCountry);

    if (c.edit) c.edit(*form);
    if (c.leave == Leave::CloseYes) s.dialogs.setNextAnswer(BoxAnswer::Yes);
    if (c.leave == Leave::CloseNo) s.dialogs.setNextAnswer(BoxAnswer::No);
    // Yes or No is queued ahead of the Oks because the closing question comes before the two
    // country-change boxes.
    for (int i = 0; i < 4; ++i) s.dialogs.setNextAnswer(BoxAnswer::Ok);  // a box too many is seen, not waited for
    if (c.leave == Leave::Finish) {
      // Finish goes through a real button click so the dialog's own slot runs. The other ways out
      // use close(), which raises the closing question.
      test::Child<QPushButton>(*form, "FinishButton")->click();
    } else {
      form->close();
    }

    EXPECT_EQ(s.Shown(), c.boxes);
    EXPECT_EQ(form->isVisible(), c.stillOpen);
    EXPECT_EQ(s.state->flags.ResetPending, c.resetPending);
    // StartUp is set to "Registered" only by a Finish that also closed the form. A blocked Finish
    // or any close leaves it unset.
    const bool finished = c.leave == Leave::Finish && !c.stillOpen;
    EXPECT_EQ(s.settings.values.count("StartUp") ? s.settings.values["StartUp"] : "", finished ? "Registered" : "");
    const std::optional<Bytes> file = s.folder.read(kRegistrationFileName);
    ASSERT_EQ(file.has_value(), c.fileAfter.has_value());
    // With no file there is nothing to decode, and fileAfter was just checked to be empty as well.
    if (!file) continue;
    EXPECT_EQ(DecodeRegistrationRecord(*file), *c.fileAfter);
    EXPECT_EQ(file->find("Flat 3"), std::string::npos);
    // The shared owner record is guarded by its mutex, and the lock lasts to the end of the
    // iteration. The record must equal what the file holds.
    std::lock_guard lock(s.state->owner.mutex);
    EXPECT_EQ(s.state->owner.Record, *c.fileAfter);
  }
}

TEST(RegistrationForm, ClosedWithNoCreatesTheEmptySixteenByteFile) {
  Setting s("44");
  auto form = s.Open();
  s.dialogs.setNextAnswer(BoxAnswer::No);
  form->close();
  // The empty record encodes as seven two-byte zero lengths plus a two-byte zero country: 7 × 2 +
  // 2 = 16 bytes.
  EXPECT_EQ(s.folder.read(kRegistrationFileName), Bytes(16, '\0'));
  EXPECT_TRUE(form->isVisible());

  // Answering Yes afterwards closes it.
  s.dialogs.setNextAnswer(BoxAnswer::Yes);
  form->close();
  EXPECT_FALSE(form->isVisible());
}

// Each label must name its input as buddy, and the input's accessible name must match the label.
// Fonts and the country list are checked too.
TEST(RegistrationForm, RowsOneToEightAreLargeAndEveryControlIsNamed) {
  Setting s("44");
  auto form = s.Open();
  const QStringList labels = {"Name:",    "Address Line 1:", "Address Line 2:", "City:",         "County:",
                              "Country:", "Post Code:",      "Phone Number:",   "Email Address:"};
  // Row by row the input beside each label.
  const std::array<QWidget*, 9> inputs = {
      test::Child<QLineEdit>(*form, "FieldText_0"), test::Child<QLineEdit>(*form, "FieldText_1"),
      test::Child<QLineEdit>(*form, "FieldText_2"), test::Child<QLineEdit>(*form, "FieldText_3"),
      test::Child<QLineEdit>(*form, "FieldText_4"), test::Child<QComboBox>(*form, "CountryCombo"),
      test::Child<QLineEdit>(*form, "FieldText_5"), test::Child<QLineEdit>(*form, "FieldText_6"),
      test::Child<QLineEdit>(*form, "FieldText_7")};
  // Row 5 holds the country combo, so from row 6 on the FieldText number is one less than the row.
  for (int row = 0; row < 9; ++row) {
    SCOPED_TRACE(row + 1);
    EXPECT_EQ(test::Child<QLabel>(*form, "FieldLabel_" + QString::number(row))->text(), labels[row]);
    EXPECT_EQ(test::Child<QLabel>(*form, "FieldLabel_" + QString::number(row))->buddy(), inputs[row]);
    // The accessible name is the label without its trailing colon, e.g. "Post Code:" gives "Post
    // Code".
    EXPECT_EQ(inputs[row]->accessibleName(), QString(labels[row]).chopped(1));
    // Only the last row, Email Address, has a font size other than 14.
    const bool large = row < 8;
    EXPECT_EQ(test::Child<QLabel>(*form, "FieldLabel_" + QString::number(row))->font().pointSize() == 14, large);
    EXPECT_EQ(inputs[row]->font().pointSize() == 14, large);
  }
  EXPECT_EQ(test::Child<QPushButton>(*form, "FinishButton")->text(), "Finish");
  // 196 countries starting at Afghanistan. Each item's data is a country number, so findData(84)
  // finds the entry for number 84.
  EXPECT_EQ(test::Child<QComboBox>(*form, "CountryCombo")->count(), 196);
  EXPECT_EQ(test::Child<QComboBox>(*form, "CountryCombo")->itemText(0), "Afghanistan");
  EXPECT_EQ(test::Child<QComboBox>(*form, "CountryCombo")->itemText(185), "United Kingdom");
  EXPECT_EQ(test::Child<QComboBox>(*form, "CountryCombo")
                ->itemText(test::Child<QComboBox>(*form, "CountryCombo")->findData(84)),
            "Ireland {Republic}");
}

// Clicking Next hides the page.
TEST(WelcomePage, ShowsItsTextAndNextClosesIt) {
  WelcomePage page;
  page.show();
  EXPECT_EQ(page.windowTitle(), "Vela Registration");
  EXPECT_EQ(test::Child<QLabel>(page, "WelcomeLabel")->text(),
            "Thank you for your purchase and installing the Vela Scanner.\n\n"
            "By clicking next you are confirming that you have read and agreed to the terms and conditions on the use "
            "of this software. A copy of the term and conditions is included on the CD.\n\n"
            "To complete the installation and to register the scanner for the warranty, please click 'Next'");
  EXPECT_EQ(test::Child<QLabel>(page, "WelcomeLabel")->font().pointSize(), 14);
  EXPECT_EQ(test::Child<QPushButton>(page, "NextButton")->text(), "Next");
  test::Child<QPushButton>(page, "NextButton")->click();
  EXPECT_FALSE(page.isVisible());
}

}  // namespace
}  // namespace vela
