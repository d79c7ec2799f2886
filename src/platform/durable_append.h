#pragma once

#include <filesystem>

#include "common/bytes.h"

namespace vela {

// Adds `content` to the end of the file at `path`, creating the file and the
// folders on its way when they are missing. It returns once the bytes, and
// the names of whatever it created, are on disk: a power cut after that
// loses none of them. False when any of it could not be done; bytes already
// in the file are never changed.
bool AppendFileDurably(const std::filesystem::path& path, const Bytes& content);

}  // namespace vela
