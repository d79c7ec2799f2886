#pragma once

#include <QSettings>

#include "platform/settings_store.h"

namespace vela {

// Settings in the user's configuration folder, under the application title.
class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();

  std::string get(const std::string& key, const std::string& fallback) override;
  void save(const std::string& key, const std::string& value) override;

 private:
  QSettings settings_;
};

}  // namespace vela
