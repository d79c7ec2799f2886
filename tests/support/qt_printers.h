/*
 * gtest printers for QString and QStringList, so failed checks show the text and not bytes.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Readable gtest output for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// A list prints one quoted string per line, inside braces.
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << "{\n";
  for (const QString& s : list) *out << "  \"" << s.toStdString() << "\"\n";
  *out << "}";
}
QT_END_NAMESPACE
