#pragma once

#include <QString>

namespace vela {

// A read-only file that ships with the program ("back.jpg", "UserGuide.pdf",
// "icons/..."), found relative to the executable: share/vela-companion/ next
// to its bin/ folder, installed or in the build tree. "" when missing.
QString ResourcePath(const QString& name);

}  // namespace vela
