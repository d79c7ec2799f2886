/*
 * Keeps the program's settings as text in a per-user INI file through QSettings, all under the
 * "Settings/" group. get() syncs before reading so that it sees what another process wrote, and
 * save() syncs right after writing so that others see it.
 */
#include "platform/qt/qt_settings_store.h"

#include "state/app_identity.h"

namespace vela {
namespace {
// Every key gets the "Settings/" prefix: "port" becomes "Settings/port", which is a key of the
// [Settings] section in the INI file.
QString KeyOf(const std::string& key) { return "Settings/" + QString::fromStdString(key); }
}  // namespace

QtSettingsStore::QtSettingsStore() : settings_(QSettings::IniFormat, QSettings::UserScope, kAppTitle, kAppTitle) {}

std::string QtSettingsStore::get(const std::string& key, const std::string& fallback) {
  settings_.sync();  // another instance may have written it
  const QVariant value = settings_.value(KeyOf(key));
  // Only an absent key gives the fallback. A key stored as an empty text returns "".
  return value.isValid() ? value.toString().toStdString() : fallback;
}

void QtSettingsStore::save(const std::string& key, const std::string& value) {
  settings_.setValue(KeyOf(key), QString::fromStdString(value));
  settings_.sync();
}

}  // namespace vela
