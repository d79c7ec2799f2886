/*
 * Turns the published version text into the update dialog's label and button state, and into the
 * installer's download address and file name. It also decides whether that text may be used in
 * those names. OfferFor compares the text's leading number with this program's version, and the
 * address helpers keep only the host of the configured server. InstallerFileName and
 * IsSafeVersionText drop one trailing line break first, while InstallerSourceUrl uses the text
 * unchanged.
 */
#include "about/update_check.h"

#include <algorithm>

#include "about/software_version.h"
#include "common/numeric_text.h"

namespace vela {
namespace {

bool IsControlCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  // Codes 0 to 31 and 127 (DEL) count as control characters. The cast to unsigned char keeps bytes
  // of 128 and above out of the check.
  return code < 32 || code == 127;
}

std::string WithoutTrailingLineBreak(std::string text) {
  // Only one break is removed: "2.1\r\n" gives "2.1", but "2.1\n\n" gives "2.1\n".
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with('\n') || text.ends_with('\r')) {
    text.pop_back();
  }
  return text;
}

// "host[:port]" of "scheme://host[:port]/path".
std::string HostOf(const std::string& url) {
  const std::size_t schemeEnd = url.find("://");
  // Without "://" the whole text is taken as starting with the host.
  const std::size_t hostStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
  const std::size_t hostEnd = url.find('/', hostStart);
  return url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
}

}  // namespace

std::string CurrentVersionLabel() { return "Current Version: " + SoftwareVersionText(); }

UpdateOffer OfferFor(const std::string& latestVersionText) {
  const double latest = NumericValue(latestVersionText);
  // The negated comparison also refuses NaN, as well as 0 and negative values.
  if (!(latest > 0)) return {"Latest Version: Not Available", false};
  // For example, "2.1" against a program version of 2.0 shows "Latest Version: 2.1" and enables
  // Update.
  return {"Latest Version: " + latestVersionText, latest > SoftwareVersionNumber()};
}

std::string UpdateUrlPrefix(const std::string& serverBaseUrl) { return "http://" + HostOf(serverBaseUrl) + "/setup"; }

std::string InstallerSourceUrl(const std::string& serverBaseUrl, const std::string& latestVersionText) {
  return UpdateUrlPrefix(serverBaseUrl) + latestVersionText + ".exe";
}

std::string InstallerFileName(const std::string& latestVersionText) {
  return "setup" + WithoutTrailingLineBreak(latestVersionText) + ".exe";
}

bool IsSafeVersionText(const std::string& latestVersionText) {
  const std::string text = WithoutTrailingLineBreak(latestVersionText);
  return text.find('/') == std::string::npos && text.find('\\') == std::string::npos &&
         text.find("..") == std::string::npos && std::none_of(text.begin(), text.end(), IsControlCharacter);
}

}  // namespace vela
