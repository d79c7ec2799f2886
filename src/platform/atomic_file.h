#pragma once

#include <filesystem>

#include "common/bytes.h"

namespace vela {

// Replaces a file's whole content: the new content is written beside it,
// forced to disk and renamed over it, so a failure part-way never leaves a
// truncated file where a good one was. False when it could not be written.
bool WriteFileAtomically(const std::filesystem::path& path, const Bytes& content);

}  // namespace vela
