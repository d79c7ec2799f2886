#pragma once

#include <string>

#include "platform/dialogs.h"
#include "platform/launcher.h"

namespace vela {

// What the user is told when no application could open the user guide.
std::string GuideNotOpenedText(const std::string& guidePath);

// Help > User Guide: opens the guide that ships with the program ("" when
// it has none, as a copy taken out of its installation) in the desktop's
// application for PDF files. Without a guide nothing happens; when no
// application could open it, the user is told where it is.
void OpenUserGuide(const std::string& guidePath, Launcher& launcher, Dialogs& dialogs);

}  // namespace vela
