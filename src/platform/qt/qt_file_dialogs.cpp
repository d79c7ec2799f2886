/*
 * Asks for a file to save or open through Qt's file dialogs, both starting in the home directory,
 * unless a test has queued a name. Both calls first take the front of the one shared script, in
 * which a queued nullopt acts as a cancelled dialog. Chosen paths come back in the local 8-bit
 * encoding, and a cancelled dialog or an empty choice gives nullopt.
 */
#include "platform/qt/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>

namespace vela {
namespace {

// Only the filter's label is passed, so it serves as Qt's name filter string as it stands.
QString QtFilter(const FileFilter& filter) { return QString::fromStdString(filter.label); }

std::optional<std::string> Chosen(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return path.toLocal8Bit().toStdString();
}

}  // namespace

std::optional<std::string> QtFileDialogs::saveFileName(const std::string& title, const FileFilter& filter,
                                                       const std::string& proposedName) {
  if (auto scripted = TakeScripted()) return *scripted;
  QFileDialog dialog(parent_, QString::fromStdString(title), QDir::homePath(), QtFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // With no default suffix, nothing is appended to a name typed without an extension.
  dialog.setDefaultSuffix(QString());  // the file gets exactly the name given
  dialog.selectFile(QString::fromStdString(proposedName));
  // A rejected dialog or one with nothing selected gives nullopt.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return Chosen(dialog.selectedFiles().first());
}

std::optional<std::string> QtFileDialogs::openFileName(const FileFilter& filter) {
  if (auto scripted = TakeScripted()) return *scripted;
  return Chosen(QFileDialog::getOpenFileName(parent_, QString(), QDir::homePath(), QtFilter(filter)));
}

// The outer optional is empty when nothing is scripted; an inner nullopt is a scripted cancel,
// which is why the two levels are kept apart.
std::optional<std::optional<std::string>> QtFileDialogs::TakeScripted() {
  if (script_.empty()) return std::nullopt;
  auto name = script_.front();
  script_.pop_front();
  return name;
}

}  // namespace vela
