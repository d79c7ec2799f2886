#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/app_folder.h"
#include "platform/dialogs.h"
#include "platform/http_client.h"
#include "platform/launcher.h"
#include "service/web_service.h"
#include "state/app_state.h"

namespace vela {

// The update dialog's window as its commands see it.
class UpdateView {
 public:
  virtual ~UpdateView() = default;
  virtual void showCurrentVersion(const std::string& text) = 0;
  virtual void showLatestVersion(const std::string& text) = 0;
  virtual void setUpdateButton(const std::string& caption, bool enabled) = 0;
};

inline constexpr const char* kDownloadFailed = "Unable to download new version";

// An installer is larger than the service's replies; it may take a while.
inline constexpr std::chrono::milliseconds kInstallerDownloadTimeout{std::chrono::minutes(10)};
// It goes straight to disk; one larger than this is no installer of ours.
inline constexpr std::size_t kMaxInstallerBytes = std::size_t{256} * 1024 * 1024;

// What the update dialog does. The version request and the download run in
// the background: the dialog answers meanwhile, and closing it abandons them.
class UpdateCommands {
 public:
  UpdateCommands(UpdateView& view, AppState& state, HttpClient& http, AppFolder& folder, Launcher& launcher,
                 Dialogs& dialogs);

  // Opening: shows this program's version and asks for the published one;
  // "Update" is enabled when that is newer.
  void Open();
  // "Update": downloads the installer of the published version into the
  // application folder, asks the user to start it (naming the address it
  // came from), starts it and ends this program. A failed download leaves
  // no installer behind and says why.
  void Update();

 private:
  void Downloaded(const HttpReply& reply);
  std::string DownloadProblem(const HttpReply& reply);
  void StartInstaller(const std::string& source);
  void DownloadFailed(const std::string& reason);
  void ShowFailure(const std::string& reason);
  void ShowUpdateButton();

  UpdateView& view_;
  AppState& state_;
  HttpClient& http_;
  WebService service_;
  AppFolder& folder_;
  Launcher& launcher_;
  Dialogs& dialogs_;
  std::string LatestVersionText;
  HttpTicket request_;
};

}  // namespace vela
