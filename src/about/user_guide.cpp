/*
 * Opens the user guide through the launcher and, if no application can open it, tells the user
 * where the file is.
 */
#include "about/user_guide.h"

namespace vela {

std::string GuideNotOpenedText(const std::string& guidePath) {
  return "No application could open the user guide. It is the file\n\n" + guidePath +
         "\n\nOpen it with a PDF viewer, or install one (and xdg-utils) to open it from the Help menu.";
}

void OpenUserGuide(const std::string& guidePath, Launcher& launcher, Dialogs& dialogs) {
  // An empty path means there is no guide, so nothing opens and no message appears.
  if (guidePath.empty()) return;
  // The path is captured by value and dialogs by reference, so dialogs must still exist whenever
  // the launcher runs this fallback.
  launcher.openDocument(guidePath, [guidePath, &dialogs] {
    dialogs.messageBox(GuideNotOpenedText(guidePath), "", BoxIcon::Information, BoxButtons::Ok);
  });
}

}  // namespace vela
