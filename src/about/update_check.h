#pragma once

#include <string>

namespace vela {

// "Current Version: 1.2".
std::string CurrentVersionLabel();

// What the update dialog offers for the published version text (the
// softwareversion.php reply, kept verbatim): its leading number, when above
// 0, is shown as the whole text and, when greater than this program's
// version, enables "Update"; otherwise "Latest Version: Not Available".
struct UpdateOffer {
  std::string availableLabel;
  bool updateEnabled = false;

  bool operator==(const UpdateOffer&) const = default;
};
UpdateOffer OfferFor(const std::string& latestVersionText);

// Where the maker keeps its installers: "http://", the host of the web
// service and "/setup", at the root of that host. The installers are named
// the Windows way, "setup" + version + ".exe"; the service publishes them
// under those names, so the names are kept as they are.
std::string UpdateUrlPrefix(const std::string& serverBaseUrl);
std::string InstallerSourceUrl(const std::string& serverBaseUrl, const std::string& latestVersionText);
// The downloaded installer's name in the application folder; a line break
// at the end of the version text is left out of it.
std::string InstallerFileName(const std::string& latestVersionText);

// A version text that may go into the installer's names: one that could
// reach outside the application folder or the installers' location ("/",
// "\", "..") or holds control characters is refused. One line break at the
// end, as a service's reply may carry, is allowed.
bool IsSafeVersionText(const std::string& latestVersionText);

}  // namespace vela
