// vela-hostile-inputs: outside input made to hurt (a spreadsheet with a cell
// of a gigabyte, one with 15 million shared strings, a registration file
// grown to 3 GB, a web service that redirects to another host, a 100 MB
// installer), each handled the program's way in a process of its own. The
// table gives what the owner is told and that process's peak resident memory
// (VmHWM), which includes the process's own floor (the first row).
//
//   vela-hostile-inputs [DIR]   fixtures in DIR (default: a temporary folder)
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "about/update_commands.h"
#include "chips/fake_sheet_load.h"
#include "chips/sheet_load.h"
#include "peak_resident.h"
#include "platform/file_app_folder.h"
#include "platform/qt/curl_http_client.h"
#include "registration/registration_file.h"
#include "sessions/sync_rig.h"
#include "sim/service/service_stand_in.h"
#include "support/event_loop_wait.h"
#include "support/fake_dialogs.h"
#include "support/fake_launcher.h"
#include "xlsx/xlsx_parts.h"
#include "xlsx/xlsx_reader.h"

namespace vela::bench {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kGuard = 120s;  // a hang guard for the downloads
constexpr std::int64_t kGigabyte = std::int64_t{1} << 30;
constexpr std::int64_t kInstallerBytes = 100 * 1000 * 1000;

struct Outcome {
  std::string told;           // what the owner is told, or what became of the input
  double longestStepMs = -1;  // the longest the window waits for the load, where it loads
};

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

// --- the fixtures, written by the driver -------------------------------

std::string SheetStart() {
  return test::Xml(std::string("<worksheet xmlns=\"") + test::kMainNamespace + "\"><sheetData>") +
         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>";
}

// A heading row, then a name whose cell holds a gigabyte of blanks.
bool WriteGigabyteCellSheet(const std::string& path) {
  test::ZipParts parts = test::OneSheetWorkbook("");
  parts[3] = {"xl/worksheets/sheet1.xml", SheetStart() + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>", kGigabyte,
              "</t></is></c><c r=\"B2\"><v>1</v></c></row></sheetData></worksheet>"};
  return test::WriteZip(path, parts);
}

// 15 million one-letter shared strings, the sheet using the first.
bool WriteManyStringsSheet(const std::string& path) {
  test::ZipParts parts = test::OneSheetWorkbook(
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\"><v>1</v></c></row>");
  const std::string item = "<si><t>a</t></si>";
  parts[4] = {"xl/sharedStrings.xml", test::Xml(std::string("<sst xmlns=\"") + test::kMainNamespace + "\">"),
              static_cast<std::int64_t>(15000000 * item.size()), "</sst>", item};
  return test::WriteZip(path, parts);
}

// A registration record, then 3 GB of nothing (a sparse file).
bool WriteSparseRegistrationFile(const fs::path& folder) {
  RegistrationRecord owner = test::Owner();
  FileAppFolder files(folder);
  if (!WriteRegistrationFile(files, owner)) return false;
  std::error_code error;
  fs::resize_file(folder / kRegistrationFileName, 3 * static_cast<std::uintmax_t>(kGigabyte), error);
  return !error;
}

// --- the cases, each run in a process of its own ------------------------

Outcome LoadSheet(const std::string& path) {
  auto sheet = std::make_unique<SheetState>();
  test::FakeSheetLoadView view;
  XlsxReader reader{XlsxLimits{.lastColumn = kLastSheetColumn}};
  SheetLoad load(path, reader, view, *sheet);
  Outcome outcome;
  for (bool more = true; more;) {
    const auto start = std::chrono::steady_clock::now();
    more = load.Continue();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    outcome.longestStepMs = std::max(outcome.longestStepMs, took.count());
  }
  outcome.told = view.boxes.empty() ? "loaded " + std::to_string(sheet->ChipImageLast / 9) + " rows"
                                    : "refused: \"" + view.boxes[0].text + "\"";
  return outcome;
}

// Start-up reads the file; the registration form rewrites it.
Outcome ReadAndRewriteRegistration(const fs::path& folder) {
  FileAppFolder files(folder);
  const auto start = std::chrono::steady_clock::now();
  const RegistrationRecord owner = ReadRegistrationFile(files);
  const std::chrono::duration<double, std::milli> read = std::chrono::steady_clock::now() - start;
  const bool rewritten = WriteRegistrationFile(files, owner);
  return {"record read (owner \"" + owner.OwnerName + "\") in " + std::to_string(static_cast<int>(read.count())) +
          " ms; rewritten " + (rewritten ? "" : "NOT ") + "as " +
          std::to_string(fs::file_size(folder / kRegistrationFileName)) + " bytes"};
}

// getlost.php answers with a redirect to another host, which holds a list
// of its own.
Outcome SyncRedirectedToAnotherHost() {
  sim::ServiceStandIn other;
  other.listen();
  other.changeScript([](sim::ServiceScript& s) { s.lostChanges = {test::Added("826000000000666", 1600000000)}; });
  test::SyncWorld world;
  world.Script([&](sim::ServiceScript& s) {
    s.canned["getlost.php"] = {302, "", false, "http://localhost:" + std::to_string(other.port()) + "/getlost.php"};
  });
  test::SyncMachine machine(world);
  machine.Run();
  const std::string box = machine.view.errorBoxes.empty() ? "no box" : machine.view.errorBoxes[0].text;
  return {"\"" + box + "\"; the other host was asked " + std::to_string(other.requests().size()) +
          " times; the scanner's lost list holds " + std::to_string(test::ListedValues(machine.ReadBack()).size()) +
          " numbers"};
}

class QuietUpdateView : public UpdateView {
 public:
  void showCurrentVersion(const std::string&) override {}
  void showLatestVersion(const std::string& text) override { latest = text; }
  void setUpdateButton(const std::string&, bool) override {}
  std::string latest;
};

// Help > Check For Updates, then "Update", against the service at
// `baseUrl`; the question to start the installer is answered No.
Outcome DownloadUpdate(const std::string& baseUrl, const fs::path& folder) {
  auto state = std::make_unique<AppState>();
  state->ServerBaseUrl = baseUrl;
  CurlHttpClient http;
  FileAppFolder files(folder);
  test::FakeLauncher launcher;
  test::FakeDialogs dialogs;
  QuietUpdateView view;
  UpdateCommands update(view, *state, http, files, launcher, dialogs);
  update.Open();
  if (!test::RunEventLoopUntil([&] { return !view.latest.empty(); }, kGuard)) return {"no version published"};
  update.Update();
  if (!test::RunEventLoopUntil([&] { return !dialogs.shown.empty(); }, kGuard)) return {"no answer"};
  std::uintmax_t size = 0;
  for (const auto& entry : fs::directory_iterator(folder)) size += entry.file_size();
  return {"\"" + dialogs.shown[0].text + "\"; " + std::to_string(size) + " bytes on disk"};
}

Outcome InstallerRedirectedToAnotherHost(const fs::path& folder) {
  sim::ServiceStandIn mirror;
  mirror.listen();
  mirror.changeScript([](sim::ServiceScript& s) { s.canned["setup2.exe"] = {200, Bytes(5000, 'i'), false}; });
  sim::ServiceStandIn service;
  service.listen();
  service.changeScript([&](sim::ServiceScript& s) {
    s.softwareVersion = "2";
    s.canned["setup2.exe"] = {302, "", false,
                              "http://localhost:" + std::to_string(mirror.port()) + "/mirror/setup2.exe"};
  });
  return DownloadUpdate(service.baseUrl(), folder);
}

// The 100 MB installer comes from a service in a process of its own, so that
// the body it holds is not counted here.
Outcome LargeInstaller(const fs::path& folder) {
  QProcess server;
  server.start(QCoreApplication::applicationFilePath(), {"--serve-installer"});
  if (!server.waitForReadyRead(30000)) return {"the service did not start"};
  const std::string baseUrl = server.readLine().trimmed().toStdString();
  Outcome outcome = DownloadUpdate(baseUrl, folder);
  server.kill();
  server.waitForFinished();
  return outcome;
}

int ServeInstaller() {
  sim::ServiceStandIn service;
  service.listen();
  service.changeScript([](sim::ServiceScript& s) {
    s.softwareVersion = "2";
    s.canned["setup2.exe"] = {200, Bytes(static_cast<std::size_t>(kInstallerBytes), 'i'), false};
  });
  std::cout << service.baseUrl() << std::endl;
  return QCoreApplication::exec();
}

struct Case {
  std::string name;
  std::string input;  // what it is, for the table
  std::function<Outcome(const fs::path& fixtures)> run;
};

std::vector<Case> Cases() {
  return {
      {"floor", "nothing (the measuring process itself)", [](const fs::path&) { return Outcome{"-"}; }},
      {"gigabyte-cell", "spreadsheet: a name cell of 1 GB (blanks)",
       [](const fs::path& f) { return LoadSheet((f / "gigabyte-cell.xlsx").string()); }},
      {"many-strings", "spreadsheet: 15,000,000 one-letter shared strings",
       [](const fs::path& f) { return LoadSheet((f / "many-strings.xlsx").string()); }},
      {"registration", "registration file of 3 GB (sparse) behind its record",
       [](const fs::path& f) { return ReadAndRewriteRegistration(f / "registration"); }},
      {"sync-redirect", "sync session: getlost.php redirected (302) to another host",
       [](const fs::path&) { return SyncRedirectedToAnotherHost(); }},
      {"installer-redirect", "update: installer redirected (302) to another host",
       [](const fs::path& f) { return InstallerRedirectedToAnotherHost(f / "installer-redirect"); }},
      {"large-installer", "update: an installer of 100 MB",
       [](const fs::path& f) { return LargeInstaller(f / "large-installer"); }},
  };
}

bool WriteFixtures(const fs::path& dir) {
  for (const char* folder : {"registration", "installer-redirect", "large-installer"})
    fs::create_directories(dir / folder);
  return WriteGigabyteCellSheet((dir / "gigabyte-cell.xlsx").string()) &&
         WriteManyStringsSheet((dir / "many-strings.xlsx").string()) &&
         WriteSparseRegistrationFile(dir / "registration");
}

std::string SizeOnDisk(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? "" : " (" + std::to_string(size / 1024) + " KiB on disk)";
}

}  // namespace
}  // namespace vela::bench

int main(int argc, char** argv) {
  using namespace vela::bench;
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() > 1 && args[1] == "--serve-installer") return ServeInstaller();
  if (args.size() > 3 && args[1] == "--case") {
    for (const Case& c : Cases()) {
      if (c.name != args[2].toStdString()) continue;
      const Outcome outcome = c.run(args[3].toStdString());
      std::cout << OneLine(outcome.told) << '\t' << PeakResidentKiB() << '\t' << outcome.longestStepMs << std::endl;
      return 0;
    }
    return 2;
  }

  QTemporaryDir temporary;
  const fs::path fixtures =
      args.size() > 1 ? fs::path(args[1].toStdString()) : fs::path(temporary.path().toStdString());
  if (!WriteFixtures(fixtures)) {
    std::cerr << "vela-hostile-inputs: cannot write the fixtures in " << fixtures << "\n";
    return 1;
  }
  std::printf(
      "| Input | What the owner is told / what becomes of it | Peak resident (VmHWM) | Longest wait of the window |\n");
  std::printf("|---|---|---:|---:|\n");
  int failures = 0;
  for (const Case& c : Cases()) {
    QProcess child;
    child.start(app.applicationFilePath(),
                {"--case", QString::fromStdString(c.name), QString::fromStdString(fixtures)});
    child.waitForFinished(-1);
    const QStringList fields = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split('\t');
    if (child.exitCode() != 0 || fields.size() != 3) {
      std::fprintf(stderr, "%s: the case failed (%s)\n", c.name.c_str(), child.readAllStandardError().constData());
      ++failures;
      continue;
    }
    const double longest = fields[2].toDouble();
    std::printf("| %s%s | %s | %.1f MiB | %s |\n", c.input.c_str(),
                c.name.ends_with("cell") || c.name.ends_with("strings")
                    ? SizeOnDisk(fixtures / (c.name + ".xlsx")).c_str()
                    : "",
                fields[0].toStdString().c_str(), fields[1].toDouble() / 1024,
                longest < 0 ? "—" : (QString::number(longest, 'f', 1) + " ms").toStdString().c_str());
    std::fflush(stdout);
  }
  return failures == 0 ? 0 : 1;
}
