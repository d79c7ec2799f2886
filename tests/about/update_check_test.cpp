/*
 * Tests the update check as pure functions. OfferFor turns the published version text into a label
 * and a flag that says whether an update is offered. The installer URL and file name are built
 * from that text, and IsSafeVersionText decides whether the text may be used in a file name at
 * all.
 */
#include "about/update_check.h"

#include <gtest/gtest.h>

namespace vela {
namespace {

TEST(UpdateCheck, OffersOnlyAPublishedVersionAboveThisOne) {
  const struct {
    std::string reply;
    UpdateOffer offer;
  } cases[] = {
      {"1.2", {"Latest Version: 1.2", false}},
      {"1.3", {"Latest Version: 1.3", true}},
      {"1.21", {"Latest Version: 1.21", true}},
      {"2", {"Latest Version: 2", true}},
      {"1.19", {"Latest Version: 1.19", false}},
      {"0.9", {"Latest Version: 0.9", false}},
      // Kept verbatim, trailing line break and words included.
      {"1.3\r\n", {"Latest Version: 1.3\r\n", true}},
      {"1.3 beta", {"Latest Version: 1.3 beta", true}},
      {" 1 .3", {"Latest Version:  1 .3", true}},
      {"", {"Latest Version: Not Available", false}},
      {"abc", {"Latest Version: Not Available", false}},
      {"0", {"Latest Version: Not Available", false}},
      {"-3", {"Latest Version: Not Available", false}},
      {"../x", {"Latest Version: Not Available", false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(OfferFor(c.reply), c.offer);
  }
  EXPECT_EQ(CurrentVersionLabel(), "Current Version: 1.2");
}

// The installer is fetched from the root of the host, with the base URL's path dropped. The URL
// keeps a trailing line break from the version, but the file name removes it.
TEST(UpdateCheck, InstallersLieAtTheRootOfTheServiceHost) {
  const struct {
    std::string baseUrl;
    std::string version;
    std::string url;
    std::string file;
  } cases[] = {
      {"http://www.chipsentinel.com/beta/", "1.3", "http://www.chipsentinel.com/setup1.3.exe", "setup1.3.exe"},
      {"http://127.0.0.1:8123/beta/", "2", "http://127.0.0.1:8123/setup2.exe", "setup2.exe"},
      {"http://example.net/a/b/", "1.3\r\n", "http://example.net/setup1.3\r\n.exe", "setup1.3.exe"},
      {"http://example.net/a/b/", "1.3\n", "http://example.net/setup1.3\n.exe", "setup1.3.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baseUrl + c.version);
    EXPECT_EQ(InstallerSourceUrl(c.baseUrl, c.version), c.url);
    EXPECT_EQ(InstallerFileName(c.version), c.file);
  }
  // The prefix is the host root followed by "setup". A version and ".exe" follow it to make the
  // full URL.
  EXPECT_EQ(UpdateUrlPrefix("http://www.chipsentinel.com/beta/"), "http://www.chipsentinel.com/setup");
}

// Accepted text may have spaces and at most one trailing line break. A slash, a backslash, "..", a
// tab, a NUL byte, DEL, a second line break or anything after a break makes it refused.
TEST(UpdateCheck, RefusesVersionTextsThatCouldLeaveTheFolder) {
  const struct {
    std::string text;
    bool safe;
  } cases[] = {
      {"1.3", true},
      {"1.3 beta", true},
      {"1.3\r\n", true},
      {"1.3\n", true},
      {"1.3\r", true},
      {"../x", false},
      {"1.3/evil", false},
      {"1.3\\..\\evil", false},
      {"1.3\\x", false},
      {"2..", false},
      {"..", false},
      {"1.3\n\n", false},
      {"1.3\nx", false},
      {"1.3\t", false},
      {std::string("1.3\0x", 5), false},
      {"1.3\x7F", false},
      {"1.3\r\n/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsSafeVersionText(c.text), c.safe);
  }
}

}  // namespace
}  // namespace vela
