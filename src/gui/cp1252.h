#pragma once

#include <QString>
#include <string>

namespace vela {

// The system's single-byte code page (Windows-1252) at the window boundary:
// the logic holds texts as bytes, the windows show QStrings. Characters the
// code page lacks become "?".
QString FromCp1252(const std::string& bytes);
std::string ToCp1252(const QString& text);

}  // namespace vela
