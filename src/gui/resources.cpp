/*
 * Finds a resource file in the share/vela-companion directory one level above the executable's
 * directory, and returns an empty QString when the file is absent.
 */
#include "gui/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vela {

QString ResourcePath(const QString& name) {
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("../share/vela-companion/" + name);
  return QFileInfo::exists(path) ? QDir::cleanPath(path) : QString();
}

}  // namespace vela
