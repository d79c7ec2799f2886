/*
 * Runs the startup step against a temporary folder and fake settings. The tests check how it reads
 * the wedge end key, resets flags and port states, picks the service address, loads the
 * registration record with its defaults, and handles the "Show" request.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include "platform/file_app_folder.h"
#include "registration/registration_file.h"
#include "support/fake_settings.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() : folder(dir.path()) {}
  // Start can run several times in one test on the same state, so each case shows what a repeated
  // startup overwrites.
  void Start(StartupOptions options = {}) { RunStartup(*state, settings, folder, options); }

  test::TempFolder dir;
  FileAppFolder folder;
  test::FakeSettings settings;
  std::unique_ptr<AppState> state = std::make_unique<AppState>();
};

TEST_F(StartupTest, WedgeEndKeyFromTheSetting) {
  struct Case {
    const char* stored;  // nullptr: absent
    int code;
  };
  // A stored value is rounded to the nearest whole number, with halves going to the even one (12.5
  // gives 12, 13.5 gives 14), and is kept only within 1 to 255. Absent, empty, text, zero,
  // negative or larger values fall back to 13.
  const Case cases[] = {{nullptr, 13}, {"255", 255}, {"256", 13},  {"0", 13}, {"-5", 13}, {"text", 13},
                        {"99999", 13}, {"12.5", 12}, {"13.5", 14}, {"", 13},  {"9", 9},   {"1", 1}};
  for (const Case& c : cases) {
    settings.values.clear();
    if (c.stored != nullptr) settings.values["WedgeEnd"] = c.stored;
    // Set to 77 first, so each case proves that startup wrote the value.
    state->flags.WedgeEndCode = 77;
    Start();
    EXPECT_EQ(state->flags.WedgeEndCode, c.code) << (c.stored ? c.stored : "(absent)");
  }
}

TEST_F(StartupTest, FlagsAndServiceAddress) {
  state->flags.ProgramPending = true;
  state->flags.ResetPending = true;
  state->flags.TestMode = true;
  state->PortState[9] = 2;
  Start();
  EXPECT_FALSE(state->flags.ProgramPending);
  EXPECT_FALSE(state->flags.ResetPending);
  EXPECT_FALSE(state->flags.TestMode);
  EXPECT_TRUE(state->flags.OfflineMode);
  EXPECT_EQ(state->PortState[9], 0);
  EXPECT_EQ(state->ServerBaseUrl, kDefaultServerBaseUrl);

  // With the online option and a base address, offline mode is off and a trailing slash is added
  // to the address.
  Start({true, "http://127.0.0.1:8080/beta"});
  EXPECT_FALSE(state->flags.OfflineMode);
  EXPECT_EQ(state->ServerBaseUrl, "http://127.0.0.1:8080/beta/");
}

TEST_F(StartupTest, RegistrationRecordWithItsDefaults) {
  Start();  // no registration file
  EXPECT_EQ(state->owner.Record.OwnerName, "Not Registered");
  EXPECT_EQ(state->owner.Record.PostCode, "AA0 0AA");
  EXPECT_EQ(state->owner.Record.CountryNumber, 1);
  // Country names are padded with spaces, here to eight characters.
  EXPECT_EQ(state->owner.CountryNames[37], "Chad    ");

  RegistrationRecord stored;
  stored.PostCode = "BT1 1AA";
  stored.CountryNumber = 84;
  ASSERT_TRUE(WriteRegistrationFile(folder, stored));
  Start();
  EXPECT_EQ(state->owner.Record.OwnerName, "Not Registered");  // only the empty name gets its default
  EXPECT_EQ(state->owner.Record.PostCode, "BT1 1AA");
  EXPECT_EQ(state->owner.Record.CountryNumber, 84);
}

TEST(ShowCheck, ShowsOnlyForExactlyTrueAndClearsTheRequest) {
  struct Case {
    const char* stored;
    bool shown;
    const char* after;
  };
  // Only the exact "True" shows the window and is answered with "False"; any other value,
  // including "true", is left as it was.
  const Case cases[] = {{"True", true, "False"}, {"true", false, "true"}, {"False", false, "False"}, {"", false, ""}};
  for (const Case& c : cases) {
    test::FakeSettings settings;
    settings.values["Show"] = c.stored;
    bool shown = false;
    ShowCheck(settings, [&] { shown = true; });
    EXPECT_EQ(shown, c.shown) << c.stored;
    EXPECT_EQ(settings.values["Show"], c.after) << c.stored;
  }
  test::FakeSettings settings;
  // The second launch's side writes "True" for the running instance's check to find.
  AskRunningInstanceToShow(settings);
  EXPECT_EQ(settings.values["Show"], "True");
}

}  // namespace
}  // namespace vela
