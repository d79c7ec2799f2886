#include "about/update_commands.h"

#include "about/update_check.h"

namespace vela {

UpdateCommands::UpdateCommands(UpdateView& view, AppState& state, HttpClient& http, AppFolder& folder,
                               Launcher& launcher, Dialogs& dialogs)
    : view_(view),
      state_(state),
      http_(http),
      service_(http, state),
      folder_(folder),
      launcher_(launcher),
      dialogs_(dialogs) {}

void UpdateCommands::Open() {
  view_.setUpdateButton("Update", false);
  view_.showCurrentVersion(CurrentVersionLabel());
  request_ = service_.SoftwareVersionAsync([this](const std::string& versionText) {
    LatestVersionText = versionText;
    const UpdateOffer offer = OfferFor(LatestVersionText);
    view_.showLatestVersion(offer.availableLabel);
    view_.setUpdateButton("Update", offer.updateEnabled);
  });
}

void UpdateCommands::Update() {
  // A second click while the download runs would start a second one.
  view_.setUpdateButton("Please Wait", false);
  if (!IsSafeVersionText(LatestVersionText)) {
    // Nothing was written under such a name, so nothing is removed either.
    dialogs_.messageBox(kDownloadFailed, "Error", BoxIcon::None, BoxButtons::Ok);
    ShowUpdateButton();
    return;
  }
  request_ = http_.getAsync(InstallerSourceUrl(state_.ServerBaseUrl, LatestVersionText), kInstallerDownloadTimeout,
                            [this](const HttpReply& reply) { Downloaded(reply); });
}

void UpdateCommands::Downloaded(const HttpReply& reply) {
  // An empty body is no installer, whatever the status said.
  const bool saved =
      reply.succeeded() && !reply.body.empty() && folder_.write(InstallerFileName(LatestVersionText), reply.body);
  if (saved) {
    StartInstaller();
  } else {
    DownloadFailed();
  }
}

// The installer came over plain HTTP: it runs only once the user has seen
// what it is and where it lies.
void UpdateCommands::StartInstaller() {
  const std::string path = folder_.fullPath(InstallerFileName(LatestVersionText));
  const std::string question = "The new version has been downloaded from " +
                               InstallerSourceUrl(state_.ServerBaseUrl, LatestVersionText) + " and saved as:\n" + path +
                               "\n\nStart this program now? Vela Scanner closes when it starts.";
  if (dialogs_.messageBox(question, "Start Update", BoxIcon::Question, BoxButtons::YesNo) != BoxAnswer::Yes) {
    ShowUpdateButton();
    return;
  }
  if (!launcher_.startDownloadedProgram(path)) {
    dialogs_.messageBox("Unable to start " + path, "Error", BoxIcon::None, BoxButtons::Ok);
    ShowUpdateButton();
    return;
  }
  launcher_.endProgramAtOnce();
}

void UpdateCommands::DownloadFailed() {
  folder_.remove(InstallerFileName(LatestVersionText));  // it may never have been written
  dialogs_.messageBox(kDownloadFailed, "Error", BoxIcon::None, BoxButtons::Ok);
  ShowUpdateButton();
}

void UpdateCommands::ShowUpdateButton() { view_.setUpdateButton("Update", true); }

}  // namespace vela
