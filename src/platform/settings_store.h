#pragma once

#include <string>

namespace vela {

// The per-user settings of the program, section "Settings" under the
// application title. All values are text.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // The stored value, read afresh (another process may have written it), or
  // `fallback` when the key is absent.
  virtual std::string get(const std::string& key, const std::string& fallback) = 0;
  virtual void save(const std::string& key, const std::string& value) = 0;
};

}  // namespace vela
