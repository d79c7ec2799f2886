#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace vela {

// The files the program keeps in its application folder (registration,
// cache and recovery marker files, downloaded installer, the scan journal),
// named relative to the folder.
class AppFolder {
 public:
  virtual ~AppFolder() = default;

  // The whole content; nothing when the file is missing or cannot be read.
  virtual std::optional<Bytes> read(const std::string& name) = 0;
  // The first `maxBytes` bytes (all of a shorter file), read no further;
  // nothing when the file is missing or cannot be read.
  virtual std::optional<Bytes> readStart(const std::string& name, std::size_t maxBytes) = 0;
  // Replaces the whole content. The old content stays intact until the new
  // one is completely on disk. False when it could not be written.
  virtual bool write(const std::string& name, const Bytes& content) = 0;
  // Adds to the end of the file, creating it (and a folder its name holds)
  // when missing; the bytes are on disk when it returns true.
  virtual bool append(const std::string& name, const Bytes& content) = 0;
  virtual bool exists(const std::string& name) = 0;
  // True when the file is gone afterwards (also when it never existed).
  virtual bool remove(const std::string& name) = 0;
  // The names of the files directly in the application folder.
  virtual std::vector<std::string> names() = 0;
  virtual std::string fullPath(const std::string& name) = 0;
};

}  // namespace vela
