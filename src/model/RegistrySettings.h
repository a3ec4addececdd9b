#pragma once

#include <QString>
#include <QtGlobal>

namespace qme {

// Per-user settings under the program's registry key (kRegistryKey). Every
// access opens the key, reads or writes one value and closes it again.

// The DWORD value, or the default (decimal text) when the key or value is
// missing or the value is not a DWORD. Never shows anything.
qint32 glGetRegDword(const QString &keyPath, const QString &valueName, const QString &defaultText);

// The string value cut at its first NUL, or the default when the key or value
// is missing or the value is not a string. Never shows anything.
QString gsGetRegString(const QString &keyPath, const QString &valueName, const QString &defaultText);

// Create the key when needed and write the value. A failure shows
// "Could't set Registry Entry" and returns false.
bool gbSaveRegDword(const QString &keyPath, const QString &valueName, qint32 value);
bool gbSaveRegString(const QString &keyPath, const QString &valueName, const QString &text);

// The text up to its first NUL character.
QString gsCutAtNul(const QString &text);

} // namespace qme
