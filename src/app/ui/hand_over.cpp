/*
 * Tells a second start what became of it while the companion is already running. Unless --hidden
 * was given, it posts the show request for the running instance. It also lists the other arguments
 * given, which the running instance does not take up.
 */
#include "app/ui/hand_over.h"

#include <QRegularExpression>

#include "app/startup.h"
#include "state/app_identity.h"

namespace vela {
namespace {

// The options as typed, quoted where a shell would need it.
QString AsTyped(const QStringList& options) {
  // These are characters a shell leaves alone. Any other option is wrapped in single quotes, with
  // each quote inside written as '\'' so the shell rejoins it.
  static const QRegularExpression plain("^[A-Za-z0-9_./=:,+@%-]+$");
  QStringList typed;
  for (const QString& option : options) {
    typed << (plain.match(option).hasMatch() ? option : "'" + QString(option).replace("'", "'\\''") + "'");
  }
  return typed.join(' ');
}

}  // namespace

QString HandOverToRunningInstance(SettingsStore& settings, const QStringList& arguments, bool hidden) {
  QString told = QString(kProgramName) + ": the companion is already running; ";
  if (hidden) {
    told += "it is left as it is (--hidden).\n";
  } else {
    AskRunningInstanceToShow(settings);
    told += "its window is brought to the front.\n";
  }
  // mid(1) drops the program's own path.
  QStringList notApplied = arguments.mid(1);
  // Every exact "--hidden" is removed, since it was already honoured above.
  notApplied.removeAll("--hidden");
  if (!notApplied.isEmpty()) {
    told += QString(kProgramName) +
            ": not applied, as the running companion keeps its own options: " + AsTyped(notApplied) + "\n";
  }
  return told;
}

}  // namespace vela
