/*
 * Settings store kept in a map. get falls back when a key is absent, save overwrites the value,
 * and tests read or preset `values` directly.
 */
#pragma once

#include <map>
#include <string>

#include "platform/settings_store.h"

namespace vela::test {

class FakeSettings : public SettingsStore {
 public:
  std::string get(const std::string& key, const std::string& fallback) override {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
  void save(const std::string& key, const std::string& value) override { values[key] = value; }

  std::map<std::string, std::string> values;
};

}  // namespace vela::test
