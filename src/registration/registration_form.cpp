/*
 * Moves the registration between the file, the shared owner record and the dialog's inputs. Open
 * must run first: it loads the file into the record and notes the stored and preselected country
 * numbers, which Close uses later. Finish checks the inputs and copies them into the record. Close
 * may fill in an unfinished record, then writes the file and reports a change of country. Every
 * access to the shared record holds its mutex; file writes and message boxes happen outside it.
 */
#include "registration/registration_form.h"

#include <algorithm>
#include <mutex>

#include "registration/country_table.h"
#include "registration/locale_country.h"
#include "registration/registration_file.h"
#include "scanner_memory/recovery_marker.h"

namespace vela {
namespace {

enum Input { kName = 0, kAddressLine1, kAddressLine2, kCity, kCounty, kPostCode, kPhoneNumber, kEmailAddress };

// A linear search of the list; nothing when no entry carries the number.
std::optional<std::string_view> ListName(std::int16_t CountryNumber) {
  const auto list = CountryList();
  const auto entry = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.number == CountryNumber; });
  if (entry == list.end()) return std::nullopt;
  return entry->name;
}

}  // namespace

RegistrationInputs RegistrationForm::Open() {
  // Cleared at each opening, so Close asks about leaving until Finish succeeds again.
  RegistrationFinished = false;
  RegistrationRecord record = ReadRegistrationFile(s_.folder);
  {
    const std::lock_guard lock(s_.state.owner.mutex);
    s_.state.owner.Record = record;
  }

  // A stored number that no entry carries (a damaged file) stays the
  // preselected one, with no entry chosen.
  PreselectedCountryNumber =
      record.CountryNumber != 0 ? record.CountryNumber : DefaultCountryFromLocale(s_.locale).value_or(0);
  RegistrationInputs inputs;
  // A number the list lacks, or 0 when neither the file nor the locale gave one, chooses no entry,
  // and the list shows "Select Country".
  if (const auto name = ListName(PreselectedCountryNumber)) {
    inputs.selectedCountry = PreselectedCountryNumber;
    inputs.countryText = *name;
  } else {
    inputs.countryText = kSelectCountry;
  }
  inputs.fieldTexts[kName] = record.OwnerName;
  inputs.fieldTexts[kAddressLine1] = record.AddressLine1;
  inputs.fieldTexts[kCity] = record.City;
  inputs.fieldTexts[kCounty] = record.County;
  inputs.fieldTexts[kPostCode] = record.PostCode;
  inputs.fieldTexts[kPhoneNumber] = record.PhoneNumber;
  inputs.fieldTexts[kEmailAddress] = record.EmailAddress;

  // This is the file's number, not the locale's. If the file held 0 and the locale gave 5,
  // LeaveUnfinished stores 5, and ReportCountryChange then sees a change.
  StoredCountryNumber = record.CountryNumber;
  return inputs;
}

// The checks run in order and stop at the first failure, which shows one message and returns false
// with the record untouched.
bool RegistrationForm::Finish(const RegistrationInputs& inputs) {
  const auto missing = [&](const char* text) {
    s_.dialogs.messageBox(text, "Missing information", BoxIcon::Exclamation, BoxButtons::Ok);
    return false;
  };
  // Only the empty text is missing: a text of spaces passes.
  if (inputs.fieldTexts[kName].empty()) return missing("You must enter a name");
  if (inputs.fieldTexts[kPostCode].empty()) return missing("You must enter a postcode");
  // The list still holds its initial text.
  if (inputs.countryText == kSelectCountry) return missing("You must select a country");
  // Other text with no chosen entry, such as a name typed or edited by hand.
  if (!inputs.selectedCountry) return missing("Please use the drop down to select the country");

  const std::int16_t CountryNumber = *inputs.selectedCountry;
  {
    const std::lock_guard lock(s_.state.owner.mutex);
    RegistrationRecord& record = s_.state.owner.Record;
    record.OwnerName = inputs.fieldTexts[kName];
    record.AddressLine1 = inputs.fieldTexts[kAddressLine1];
    record.EmailAddress = inputs.fieldTexts[kEmailAddress];
    record.City = inputs.fieldTexts[kCity];
    record.County = inputs.fieldTexts[kCounty];
    record.PostCode = inputs.fieldTexts[kPostCode];
    record.PhoneNumber = inputs.fieldTexts[kPhoneNumber];
    record.CountryNumber = CountryNumber;
  }
  // Any country but 1, the United Kingdom, asks for a scanner reset here, before Close writes the
  // file.
  if (CountryNumber > 1) s_.state.flags.ResetPending = true;
  s_.settings.save("StartUp", "Registered");
  // Set only after every check passed; Close reads it to skip the question about leaving.
  RegistrationFinished = true;
  return true;
}

// After a successful Finish, the question is skipped and Close goes straight to writing.
bool RegistrationForm::Close(const RegistrationInputs& inputs) {
  bool closes = true;
  if (!RegistrationFinished) {
    const BoxAnswer answer = s_.dialogs.messageBox(
        "By not registering, missing animal microchips in your country will not be downloaded to the scanner. Are "
        "you sure you want to exit without registering?",
        "Registration not complete", BoxIcon::Information, BoxButtons::YesNo);
    if (answer == BoxAnswer::Yes) {
      LeaveUnfinished(inputs);
    } else {
      closes = false;
    }
  }
  WriteRecord();
  ReportCountryChange();
  return closes;
}

// The record as read at opening, with what a registration needs filled in;
// what was typed is not kept.
void RegistrationForm::LeaveUnfinished(const RegistrationInputs& inputs) {
  const std::lock_guard lock(s_.state.owner.mutex);
  RegistrationRecord& record = s_.state.owner.Record;
  if (record.OwnerName.empty()) record.OwnerName = "Not Registered";
  if (record.PostCode.empty()) record.PostCode = inputs.countryText;
  // The preselected number replaces the record's, so a country taken from the locale is stored
  // although none was chosen.
  record.CountryNumber = PreselectedCountryNumber;
}

void RegistrationForm::WriteRecord() {
  RegistrationRecord record;
  {
    const std::lock_guard lock(s_.state.owner.mutex);
    // Copied under the lock so that the file is written without holding the mutex.
    record = s_.state.owner.Record;
  }
  // On failure only a message follows; the record in memory keeps its values.
  if (WriteRegistrationFile(s_.folder, record)) return;
  s_.dialogs.messageBox(
      "The registration could not be saved: the file CSLREG.csf in the program's data folder cannot be written. "
      "It stays in effect until the program ends.",
      "Registration not saved", BoxIcon::Exclamation, BoxButtons::Ok);
}

// Going from no country to the United Kingdom is no change: the United
// Kingdom is what an unregistered scanner gets.
void RegistrationForm::ReportCountryChange() {
  std::int16_t CountryNumber;
  {
    const std::lock_guard lock(s_.state.owner.mutex);
    CountryNumber = s_.state.owner.Record.CountryNumber;
  }
  // Stored 0 and now 1 returns silently. Stored 0 and now 5, or stored 5 and now 1, goes on to the
  // messages.
  if (CountryNumber == StoredCountryNumber || (StoredCountryNumber == 0 && CountryNumber == 1)) return;
  s_.dialogs.messageBox(
      "The registration country of the scanner has been changed, the scanner will now be set for this country.", "",
      BoxIcon::None, BoxButtons::Ok);
  s_.dialogs.messageBox(
      "Please unplug any attached scanners, then click OK and wait for 5 seconds before plugging the scanner back "
      "in.",
      "", BoxIcon::None, BoxButtons::Ok);
  s_.state.flags.ResetPending = true;
  // ResetPending serves the next scanner and is forgotten at a restart; every
  // scanner holding a list from this computer needs the new country's.
  if (MarkCachedScannersForRebuild(s_.folder)) return;
  s_.dialogs.messageBox(
      "The change of country could not be noted for every scanner: the file of a scanner in the program's data "
      "folder cannot be written. Reset each scanner with Advanced > Reset Scanner when you next plug it in.",
      "Country not noted", BoxIcon::Exclamation, BoxButtons::Ok);
}

}  // namespace vela
