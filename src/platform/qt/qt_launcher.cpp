#include "platform/qt/qt_launcher.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

namespace vela {
namespace {

QString PathOf(const std::string& path) { return QString::fromLocal8Bit(path); }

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

}  // namespace vela
