#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/app_folder.h"
#include "platform/dialogs.h"
#include "platform/locale_info.h"
#include "platform/settings_store.h"
#include "state/app_state.h"

namespace vela {

// The country list's text before a country is chosen.
inline constexpr const char* kSelectCountry = "Select Country";

// What the registration form's inputs hold: fieldTexts 0..7 (name, address
// lines 1 and 2, city, county, post code, phone number, e-mail address) and
// the country list.
struct RegistrationInputs {
  std::array<std::string, 8> fieldTexts;
  std::string countryText;  // the list's text, chosen or typed
  // The CountryNumber of the chosen entry; nothing when no entry is chosen
  // (the text was typed, or is still "Select Country").
  std::optional<std::int16_t> selectedCountry;

  bool operator==(const RegistrationInputs&) const = default;
};

struct RegistrationServices {
  AppState& state;
  AppFolder& folder;
  SettingsStore& settings;
  Dialogs& dialogs;
  LocaleInfo& locale;
};

// What the registration form (RegistrationDialog) decides. The record in memory is
// the shared RegistrationRecord; each change of it and each write of the
// registration file happens here.
class RegistrationForm {
 public:
  explicit RegistrationForm(const RegistrationServices& services) : s_(services) {}

  // Opening: reads the registration file into the record and gives what the
  // inputs show, with the stored country chosen, else the locale's.
  RegistrationInputs Open();

  // "Finish": checks the inputs, telling the first thing missing; when they
  // pass, takes them into the record, asks for a reset for any country but
  // the United Kingdom, notes "StartUp" = "Registered" and returns true: the
  // form then closes.
  bool Finish(const RegistrationInputs& inputs);

  // Closing, by "Finish" or the window's close control: asks whether to
  // leave an unfinished registration, rewrites the registration file and
  // tells of a change of country, which asks for a reset. False when the user
  // chose to stay; the file is rewritten then too.
  bool Close(const RegistrationInputs& inputs);

  bool finished() const { return RegistrationFinished; }

 private:
  void LeaveUnfinished(const RegistrationInputs& inputs);
  void WriteRecord();
  void ReportCountryChange();

  RegistrationServices s_;
  bool RegistrationFinished = false;
  std::int16_t PreselectedCountryNumber = 0;
  std::int16_t StoredCountryNumber = 0;
};

}  // namespace vela
