#pragma once

#include <filesystem>
#include <system_error>

#include "common/bytes.h"

namespace vela {

// Replaces a file's whole content, as a plain overwrite would but safe from
// a crash: the new content is written beside the file, forced to disk and
// renamed over it, so a failure part-way never leaves a truncated file where
// a good one was. A symbolic link is written through to its file, and the
// file keeps its permissions. Where no file may be created beside it (a
// folder the user may not write to, or whose sticky bit guards another
// user's file) a file the user may write is overwritten in place instead,
// with the room taken before the old content is touched. False when it could
// not be written; `error` then holds the system's reason ("Permission
// denied", "No space left on device").
bool WriteFileAtomically(const std::filesystem::path& path, const Bytes& content, std::error_code& error);
bool WriteFileAtomically(const std::filesystem::path& path, const Bytes& content);

}  // namespace vela
