#include "about/ui/help_dialogs.h"

namespace vela {

HelpDialogs::HelpDialogs(const HelpServices& services, QWidget* dialogParent) : s_(services), parent_(dialogParent) {}

template <typename Dialog>
Dialog* HelpDialogs::Open(Dialog* dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  return dialog;
}

frmAbout* HelpDialogs::openAbout() {
  auto* about = Open(new frmAbout(AboutServices{s_.state, s_.http, s_.dialogs, s_.launcher, s_.lastScanner}, parent_));
  // The registration form opens once About has gone and the events it left
  // have run.
  connect(
      about, &QDialog::finished, this,
      [this](int result) {
        if (result == frmAbout::ChangeRegistration) openRegistration();
      },
      Qt::QueuedConnection);
  return about;
}

FrmUpdate* HelpDialogs::openUpdate() {
  return Open(new FrmUpdate(UpdateServices{s_.state, s_.http, s_.folder, s_.launcher, s_.dialogs}, parent_));
}

FrmStartupB* HelpDialogs::openRegistration() {
  return Open(new FrmStartupB(RegistrationServices{s_.state, s_.folder, s_.settings, s_.dialogs, s_.locale}, parent_));
}

}  // namespace vela
