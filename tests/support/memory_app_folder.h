/*
 * Application folder held in a map for tests. Reads, writes and removals can each be made to fail
 * by name through the `failing` sets. readStart builds on read, and names() lists only the
 * top-level entries.
 */
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/app_folder.h"

namespace vela::test {

// An application folder held in memory, whose files can be made to fail.
class MemoryAppFolder : public AppFolder {
 public:
  std::optional<Bytes> read(const std::string& name) override {
    // A name in failingReads reads as absent even though its content is still held.
    if (!files.count(name) || failingReads.count(name)) return std::nullopt;
    return files[name];
  }
  std::optional<Bytes> readStart(const std::string& name, std::size_t maxBytes) override {
    std::optional<Bytes> content = read(name);
    // The content is cut to maxBytes. A missing or failing file still gives nullopt.
    if (content) content->resize(std::min(content->size(), maxBytes));
    return content;
  }
  bool write(const std::string& name, const Bytes& content) override {
    if (failingWrites.count(name)) return false;
    files[name] = content;
    return true;
  }
  bool append(const std::string& name, const Bytes& content) override {
    if (failingWrites.count(name)) return false;
    // Appending to an absent name starts it from empty content.
    files[name] += content;
    return true;
  }
  // failingReads is ignored here, so a file can exist yet fail to read.
  bool exists(const std::string& name) override { return files.count(name) > 0; }
  bool remove(const std::string& name) override {
    if (failingRemovals.count(name)) return false;
    // Removing an absent name still reports success.
    files.erase(name);
    return true;
  }
  std::vector<std::string> names() override {
    std::vector<std::string> inFolder;
    for (const auto& [name, content] : files) {
      // A name containing '/' lies in a subfolder and is left out.
      if (name.find('/') == std::string::npos) inFolder.push_back(name);
    }
    return inFolder;
  }
  // The path is built whether or not the file exists.
  std::string fullPath(const std::string& name) override { return "/data/" + name; }

  std::map<std::string, Bytes> files;
  std::set<std::string> failingReads;
  std::set<std::string> failingWrites;
  std::set<std::string> failingRemovals;
};

}  // namespace vela::test
