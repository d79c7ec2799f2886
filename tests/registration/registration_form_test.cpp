/*
 * Tests RegistrationForm, the dialog logic without widgets. Open resets the shared owner record
 * and returns the inputs to show, Finish validates and stores inputs, and Close handles leaving. A
 * Setting bundles state, locale, a temp folder, fake settings and fake dialogs, whose shown boxes
 * and scripted answers the checks inspect. ReadOnlyFolder refuses writes so that failure paths
 * run. Each test calls Open before Finish or Close.
 */
#include "registration/registration_form.h"

#include <gtest/gtest.h>

#include "platform/file_app_folder.h"
#include "registration/registration_file.h"
#include "registration_record_printer.h"
#include "support/fake_dialogs.h"
#include "support/fake_settings.h"
#include "support/fixed_locale_info.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

// A data folder that cannot be written to.
class ReadOnlyFolder : public FileAppFolder {
 public:
  using FileAppFolder::FileAppFolder;
  // Only write is refused; reads, exists and the other calls reach the real folder.
  bool write(const std::string&, const Bytes&) override { return false; }
};

struct Setting {
  // temp is declared before folder, so folder receives the path of an already built TempFolder.
  explicit Setting(std::string localeCode = "44") : locale(std::move(localeCode)), folder(temp.path()) {}
  RegistrationServices services() { return {state, folder, settings, dialogs, locale}; }
  // Copies the shared owner record while holding its mutex.
  RegistrationRecord Record() {
    std::lock_guard lock(state.owner.mutex);
    return state.owner.Record;
  }

  AppState state;
  test::FixedLocaleInfo locale;
  test::TempFolder temp;
  FileAppFolder folder;
  test::FakeSettings settings;
  test::FakeDialogs dialogs;
};

// fieldTexts uses the dialog's FieldText numbering: 0 is the name and 5 the post code.
RegistrationInputs Filled(std::string name, std::string postCode, std::string countryText,
                          std::optional<std::int16_t> country) {
  RegistrationInputs inputs;
  inputs.fieldTexts[0] = std::move(name);
  inputs.fieldTexts[5] = std::move(postCode);
  inputs.countryText = std::move(countryText);
  inputs.selectedCountry = country;
  return inputs;
}

TEST(RegistrationFormLogic, FinishTellsTheFirstMissingThingInOrder) {
  // Checks run name, then post code, then country, and only the first failure is shown, so an
  // empty name wins even with a valid country. "Select Country" with no selection asks for a
  // country. Any other text without a selection, empty text included, asks the owner to use the
  // drop-down. Blanks pass.
  const struct {
    RegistrationInputs inputs;
    const char* message;  // nullptr: it passes
  } cases[] = {
      {Filled("", "", "Select Country", std::nullopt), "You must enter a name"},
      {Filled("", "AB1", "France", 64), "You must enter a name"},
      {Filled("Ann", "", "Select Country", std::nullopt), "You must enter a postcode"},
      {Filled("Ann", "AB1", "Select Country", std::nullopt), "You must select a country"},
      {Filled("Ann", "AB1", "Frnace", std::nullopt), "Please use the drop down to select the country"},
      {Filled("Ann", "AB1", "", std::nullopt), "Please use the drop down to select the country"},
      {Filled(" ", " ", "France", 64), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "passes");
    Setting s;
    RegistrationForm form(s.services());
    form.Open();
    // Finish returns true, and finished() turns true, only when every check passes.
    EXPECT_EQ(form.Finish(c.inputs), c.message == nullptr);
    EXPECT_EQ(form.finished(), c.message == nullptr);
    if (c.message) {
      ASSERT_EQ(s.dialogs.shown.size(), 1u);
      EXPECT_EQ(s.dialogs.shown[0].text, c.message);
      EXPECT_EQ(s.dialogs.shown[0].title, "Missing information");
      EXPECT_EQ(s.dialogs.shown[0].icon, BoxIcon::Exclamation);
      EXPECT_EQ(s.dialogs.shown[0].buttons, BoxButtons::Ok);
      // A failed Finish stores nothing and sets no setting.
      EXPECT_EQ(s.Record(), RegistrationRecord{});
      EXPECT_TRUE(s.settings.values.empty());
    } else {
      EXPECT_TRUE(s.dialogs.shown.empty());
      EXPECT_EQ(s.Record().OwnerName, " ");
      EXPECT_EQ(s.settings.values["StartUp"], "Registered");
    }
  }
}

TEST(RegistrationFormLogic, OpeningReplacesTheRecordStartUpGave) {
  Setting s;
  {
    std::lock_guard lock(s.state.owner.mutex);
    // The record start-up defaults leave when no file exists, as in the defaults test.
    s.state.owner.Record = {"Not Registered", "", "", "", "", 1, "AA0 0AA", ""};
  }
  RegistrationForm form(s.services());
  const RegistrationInputs shown = form.Open();
  // Open clears the record to empty and offers the locale's country, 44 giving United Kingdom with
  // number 1.
  EXPECT_EQ(s.Record(), RegistrationRecord{});
  EXPECT_EQ(shown, Filled("", "", "United Kingdom", 1));
}

TEST(RegistrationFormLogic, AStoredCountryWithoutEntryIsKeptWhenLeftUnfinished) {
  Setting s;
  RegistrationRecord damaged;
  damaged.OwnerName = "Ann";
  // 300 has no entry in the country list.
  damaged.CountryNumber = 300;
  ASSERT_TRUE(WriteRegistrationFile(s.folder, damaged));
  RegistrationForm form(s.services());
  const RegistrationInputs shown = form.Open();
  EXPECT_EQ(shown.countryText, "Select Country");
  EXPECT_EQ(shown.selectedCountry, std::nullopt);

  s.dialogs.answers = {BoxAnswer::Yes};
  // Closing with Yes keeps the stored country 300 and puts the combo's text into the post code.
  EXPECT_TRUE(form.Close(shown));
  RegistrationRecord expected = damaged;
  expected.PostCode = "Select Country";
  EXPECT_EQ(s.Record(), expected);
  EXPECT_EQ(s.dialogs.shown.size(), 1u);  // the question, no change of country
  EXPECT_FALSE(s.state.flags.ResetPending);
}

TEST(RegistrationFormLogic, AFileThatCannotBeWrittenIsToldAndTheRecordStays) {
  Setting s;
  test::TempFolder temp;
  ReadOnlyFolder folder(temp.path());
  // Only the folder is swapped for the read-only one; state, settings, dialogs and locale stay
  // those of s.
  RegistrationForm form({s.state, folder, s.settings, s.dialogs, s.locale});
  form.Open();
  ASSERT_TRUE(form.Finish(Filled("Ann", "AB1", "France", 64)));

  // Closing with empty inputs after a successful Finish still succeeds.
  EXPECT_TRUE(form.Close({}));

  EXPECT_FALSE(folder.exists(kRegistrationFileName));
  // The in-memory record keeps the finished values even though the file was never written.
  EXPECT_EQ(s.Record(), (RegistrationRecord{"Ann", "", "", "", "", 64, "AB1", ""}));
  // A "Registration not saved" warning comes first, then the two country-change boxes, since the
  // country moved to 64.
  ASSERT_EQ(s.dialogs.shown.size(), 3u);
  EXPECT_EQ(s.dialogs.shown[0].title, "Registration not saved");
  EXPECT_EQ(s.dialogs.shown[0].icon, BoxIcon::Exclamation);
  // The change of country still asks for the reset.
  EXPECT_TRUE(s.state.flags.ResetPending);
}

// A change of country is noted in the data folder for every scanner this
// computer has synced (it has their cache files), so that a restart does
// not forget it; where that cannot be written the owner is told what to do.
TEST(RegistrationFormLogic, ACountryChangeAsksEverySyncedScannerForARebuild) {
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "writable folder" : "folder refusing writes");
    Setting s;
    RegistrationRecord stored;
    stored.OwnerName = "Ann";
    stored.PostCode = "AB1";
    stored.CountryNumber = 1;
    ASSERT_TRUE(WriteRegistrationFile(s.folder, stored));
    // Two synced scanners. The second already has an .err file, to show that it gets replaced.
    ASSERT_TRUE(s.folder.write("CSM00012345.csf", "cache"));
    ASSERT_TRUE(s.folder.write("CSM00000007.csf", "cache"));
    ASSERT_TRUE(s.folder.write("CSM00000007.err", "ClearScan"));
    // readOnly shares s.temp's path, so s.folder can read whatever the form managed to leave
    // there.
    ReadOnlyFolder readOnly(s.temp.path());
    // The cast gives both branches of ?: the common type AppFolder&.
    AppFolder& folder = writable ? static_cast<AppFolder&>(s.folder) : readOnly;
    RegistrationForm form({s.state, folder, s.settings, s.dialogs, s.locale});
    form.Open();
    ASSERT_TRUE(form.Finish(Filled("Ann", "AB1", "France", 64)));

    EXPECT_TRUE(form.Close({}));

    EXPECT_TRUE(s.state.flags.ResetPending);
    // Each scanner's .err file shares its .csf file's name and receives "ReWrite".
    EXPECT_EQ(s.folder.read("CSM00012345.err"), writable ? std::optional<Bytes>("ReWrite") : std::nullopt);
    EXPECT_EQ(s.folder.read("CSM00000007.err"), writable ? "ReWrite" : "ClearScan");
    std::vector<std::string> titles;
    for (const auto& shown : s.dialogs.shown) titles.push_back(shown.title);
    if (writable) {
      EXPECT_EQ(titles, (std::vector<std::string>{"", ""}));
    } else {
      // Not saved first, then the two untitled change boxes, and last the box saying the country
      // could not be noted.
      EXPECT_EQ(titles, (std::vector<std::string>{"Registration not saved", "", "", "Country not noted"}));
      EXPECT_EQ(s.dialogs.shown.back().text,
                "The change of country could not be noted for every scanner: the file of a scanner in the "
                "program's data folder cannot be written. Reset each scanner with Advanced > Reset Scanner when "
                "you next plug it in.");
    }
  }
}

}  // namespace
}  // namespace vela
