#include "platform/qt/qt_launcher.h"

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cstdlib>

namespace vela {
namespace {

QString PathOf(const std::string& path) { return QString::fromLocal8Bit(path); }

// A descriptor of the child process `pid`. (Debian 12's C library declares
// pidfd_open without C linkage for C++, so the system call is made directly.)
int OpenProcessDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// xdg-open's statuses when no application could open the document: a tool
// it needs is missing (3), or the application found failed (4).
bool NothingOpened(int openerStatus) { return openerStatus == 3 || openerStatus == 4; }

// Watches a child process through a descriptor of its own and reaps it when
// it ends, telling its exit status. Gone with its owner, it leaves a child
// that still runs alone.
class ExitWatch : public QObject {
 public:
  ExitWatch(int pidfd, std::function<void(int status)> exited, QObject* owner)
      : QObject(owner), pidfd_(pidfd), notifier_(pidfd, QSocketNotifier::Read), exited_(std::move(exited)) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { Reap(); });
  }
  ~ExitWatch() override { ::close(pidfd_); }

 private:
  void Reap() {
    notifier_.setEnabled(false);
    siginfo_t info{};
    const bool exited = ::waitid(P_PIDFD, static_cast<id_t>(pidfd_), &info, WEXITED) == 0 && info.si_code == CLD_EXITED;
    const auto tell = std::move(exited_);
    deleteLater();
    if (exited) tell(info.si_status);
  }

  int pidfd_;
  QSocketNotifier notifier_;
  std::function<void(int)> exited_;
};

}  // namespace

void QtLauncher::EndProcessAtOnce() { std::_Exit(EXIT_SUCCESS); }

std::optional<std::string> QtLauncher::findProgram(const std::string& name) {
  const QString path = QStandardPaths::findExecutable(QString::fromStdString(name));
  if (path.isEmpty()) return std::nullopt;
  return path.toLocal8Bit().toStdString();
}

bool QtLauncher::startProgram(const std::string& path) { return QProcess::startDetached(PathOf(path), {}); }

bool QtLauncher::startDownloadedProgram(const std::string& path) {
  QFile file(PathOf(path));
  if (!file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser)) return false;
  return startProgram(path);
}

void QtLauncher::openDocument(const std::string& path, std::function<void()> couldNotOpen) {
  // xdg-open hands the document to the desktop's own opener, or finds the
  // application for its type itself. Where it runs that application, it
  // ends only when the application does: its end is watched, never waited
  // for. Like a program started on its own, it gets a session of its own and
  // none of this program's descriptors (a serial port among them).
  char opener[] = "xdg-open";
  std::string document = path;
  char* const arguments[] = {opener, document.data(), nullptr};
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = 0;
  const int failed = ::posix_spawnp(&pid, opener, &actions, &attributes, arguments, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    QMetaObject::invokeMethod(&openers_, std::move(couldNotOpen), Qt::QueuedConnection);
    return;
  }
  const int pidfd = OpenProcessDescriptor(pid);
  if (pidfd < 0) return;  // no process descriptors (Linux before 5.3): opened, as far as can be told
  new ExitWatch(
      pidfd,
      [couldNotOpen = std::move(couldNotOpen)](int status) {
        if (NothingOpened(status)) couldNotOpen();
      },
      &openers_);
}

}  // namespace vela
