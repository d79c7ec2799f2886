/*
 * Creates the Help menu's dialogs from one shared HelpServices, each passed through Open, which
 * makes it application-modal, has it deleted when it closes and shows it without blocking. Closing
 * the About dialog with the ChangeRegistration result leads on to the registration form.
 */
#include "about/ui/help_dialogs.h"

#include "about/user_guide.h"
#include "gui/resources.h"

namespace vela {

HelpDialogs::HelpDialogs(const HelpServices& services, QWidget* dialogParent) : s_(services), parent_(dialogParent) {}

template <typename Dialog>
Dialog* HelpDialogs::Open(Dialog* dialog) {
  // Because the dialog is deleted on close, the pointer returned to callers is only valid while
  // the dialog is open.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  return dialog;
}

AboutDialog* HelpDialogs::openAbout() {
  auto* about =
      Open(new AboutDialog(AboutServices{s_.state, s_.http, s_.dialogs, s_.launcher, s_.lastScanner}, parent_));
  // The registration form opens once About has gone and the events it left
  // have run.
  connect(
      about, &QDialog::finished, this,
      [this](int result) {
        // Any other result, such as a plain close, opens nothing further.
        if (result == AboutDialog::ChangeRegistration) openRegistration();
      },
      Qt::QueuedConnection);
  return about;
}

UpdateDialog* HelpDialogs::openUpdate() {
  return Open(new UpdateDialog(UpdateServices{s_.state, s_.http, s_.folder, s_.launcher, s_.dialogs}, parent_));
}

RegistrationDialog* HelpDialogs::openRegistration() {
  return Open(
      new RegistrationDialog(RegistrationServices{s_.state, s_.folder, s_.settings, s_.dialogs, s_.locale}, parent_));
}

void HelpDialogs::openUserGuide() {
  // The resource path is converted to the local 8-bit encoding, because the launcher takes a
  // std::string path.
  OpenUserGuide(ResourcePath("UserGuide.pdf").toLocal8Bit().toStdString(), s_.launcher, s_.dialogs);
}

}  // namespace vela
