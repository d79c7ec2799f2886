#include "about/update_commands.h"

#include <optional>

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
    ShowFailure("the published version cannot name a file");
    return;
  }
  request_ = http_.downloadAsync(InstallerSourceUrl(state_.ServerBaseUrl, LatestVersionText),
                                 folder_.fullPath(InstallerFileName(LatestVersionText)), kMaxInstallerBytes,
                                 kInstallerDownloadTimeout, [this](const HttpReply& reply) { Downloaded(reply); });
}

void UpdateCommands::Downloaded(const HttpReply& reply) {
  const std::string problem = DownloadProblem(reply);
  if (problem.empty()) {
    StartInstaller(reply.url);
  } else {
    DownloadFailed(problem);
  }
}

// Why the download is no installer; "" when it is one.
std::string UpdateCommands::DownloadProblem(const HttpReply& reply) {
  if (!reply.answered()) return reply.error;
  if (!reply.succeeded()) return "the server answered with status " + std::to_string(reply.status);
  // An empty body is no installer, whatever the status said.
  const std::optional<Bytes> start = folder_.readStart(InstallerFileName(LatestVersionText), 1);
  if (!start) return "the downloaded file cannot be read";
  if (start->empty()) return "the server sent an empty file";
  return {};
}

// The installer came over plain HTTP: it runs only once the user has seen
// what it is and where it came from (a redirect may have led elsewhere).
void UpdateCommands::StartInstaller(const std::string& source) {
  const std::string path = folder_.fullPath(InstallerFileName(LatestVersionText));
  const std::string question = "The new version has been downloaded from " + source + " and saved as:\n" + path +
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

void UpdateCommands::DownloadFailed(const std::string& reason) {
  folder_.remove(InstallerFileName(LatestVersionText));  // it may never have been written
  ShowFailure(reason);
}

void UpdateCommands::ShowFailure(const std::string& reason) {
  dialogs_.messageBox(std::string(kDownloadFailed) + "\n\nReason: " + reason, "Error", BoxIcon::None, BoxButtons::Ok);
  ShowUpdateButton();
}

void UpdateCommands::ShowUpdateButton() { view_.setUpdateButton("Update", true); }

}  // namespace vela
