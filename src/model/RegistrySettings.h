#pragma once

#include <QList>
#include <QPair>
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

// Create the key when needed and write the value. An empty key path
// returns false and shows nothing; any other failure shows "Could't set
// Registry Entry" and returns false.
bool gbSaveRegDword(const QString &keyPath, const QString &valueName, qint32 value);
bool gbSaveRegString(const QString &keyPath, const QString &valueName, const QString &text);

// Writes several string values of one key as gbSaveRegString writes each,
// in the order given, but all in one write of the settings file: true when
// all were written. A failure shows "Could't set Registry Entry" once for
// every value, as the writes one by one would.
bool gbSaveRegStrings(const QString &keyPath, const QList<QPair<QString, QString>> &values);

// Writes a string that is only a copy kept to save work later (the host
// texts per language); the program works the same without it. A failure is
// logged every time, but shows "Could't set Registry Entry" only for the
// first copy of the run that fails, and never when bMayShowBox is false (the
// unattended modes, where no one is there to click the box away). An empty
// key path returns false without a log line or a box.
bool gbSaveRegStringCopy(const QString &keyPath, const QString &valueName, const QString &text,
                         bool bMayShowBox);

// A failed copy has shown its box in this run.
inline bool gbCopyFailureShown = false;

// While a command runs (model/CommandScope.h), copies - those of
// gbSaveRegStringCopy and of gSaveSettingsCopy - may wait in memory, where
// readers see them at once; the end of the command writes them with one
// save per file (gFlushSettingsCopies). A copy that could not be written
// then is logged and shown as gbSaveRegStringCopy shows it. Outside a
// command a copy is written at once.
void gSaveSettingsCopy(const QString &application, const QString &section, const QString &key,
                       const QString &value);
void gFlushSettingsCopies();

// The text up to its first NUL character.
QString gsCutAtNul(const QString &text);

} // namespace qme
