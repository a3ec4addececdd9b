#pragma once

// The program-wide state of the host connection. Every variable lives for
// the whole run.

#include "host/FormContext.h"
#include "host/IVemoApplication.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace qme {

// ---- Command line and form context ----------------------------------------
inline tFormContext gFormContext;
// Whether the form is open for reading only (edit mode "r").
inline bool gbReadOnlyMode()
{
    return gFormContext.sEditMode.text() == QLatin1String("r");
}
// Whether the run is one of the automatic modes "a" and "i", which save and
// end the program with no one at the screen to answer a box.
inline bool gbUnattendedRun()
{
    const QString &mode = gFormContext.sEditMode.text();
    return mode == QLatin1String("a") || mode == QLatin1String("i");
}
inline QString gsCaller;          // the program that started the editor
inline QString gsToolsVersionArg; // the tools version, last token of the command line
inline QString gsMainTable;       // the session's main table as one code, or empty
inline QString gsUserLanguage;    // the language of the host's texts

// ---- Automation object ----------------------------------------------------
inline std::shared_ptr<IVemoApplication> goVemoApplication; // empty: not connected

// ---- By-reference results of the last parsed call -------------------------
// Indexed by argument number; giRefArgFirst to giRefArgLast are valid.
inline std::vector<QString> gasRefArgText;
inline std::vector<qint32> galRefArgValue;
inline std::vector<bool> gabRefArgIsNumber;
inline qint16 giRefArgFirst = 0;
inline qint16 giRefArgLast = -1;

// ---- The last 4GL call of the catalogue -----------------------------------
inline QString gsLastCall;  // its call text
inline QVariant gvCallResult; // its result: the return text, or 0 for an empty one

// ---- Data access and the design store --------------------------------------
inline qint32 glObjectSet = 0; // the object set on kxadv301, open for the whole run; 0: none
// The result with which the host refuses a send of the update buffer
// because another editor (another connection) holds a lock on the
// dictionary: it has rolled its write transaction back before answering,
// so nothing of the transaction is stored, and an abort after it finds
// nothing to abort.
inline constexpr qint32 kKirvDictionaryInUse = 110;
// The host's LastError for a call that found the dictionary in use: another
// editor or program held a lock the call needed for longer than the host
// waits for it. The call read and wrote nothing; the host rolled back a
// write transaction it struck. The call path answers the command's later
// calls itself (host/CallPath.h), so a command waits for a lock only once.
inline constexpr qint32 kHostDictionaryInUse = 10;
// What the user is told, once a command: for a store or another write, and
// for a command that could only not read.
inline const QString kDictionaryInUseText
    = QStringLiteral("The dictionary is in use by another editor or program; nothing was stored. "
                     "Try again.");
inline const QString kDictionaryInUseReadText
    = QStringLiteral("The dictionary is in use by another editor or program; the host could not "
                     "answer. Try again.");
// For a Save whose dump met the dictionary in use: the design is stored,
// and a Save, also of the unchanged design, dumps it.
inline const QString kDictionaryInUseDumpText
    = QStringLiteral("The dictionary is in use by another editor or program; the design was "
                     "stored, but the form was not dumped. Save again to dump it.");
// The same for a Save after which the program ends (Save and exit, Exit's
// Yes, an automatic run): no Save of this run is left, the next one dumps.
inline const QString kDictionaryInUseDumpAtExitText
    = QStringLiteral("The dictionary is in use by another editor or program; the design was "
                     "stored, but the form was not dumped. It is dumped at the next Save.");
// Set when a call found the dictionary in use, cleared when a later call
// that needed the dictionary was answered: while set, the lock may last.
inline bool gbDictionaryInUseSinceLastAnswer = false;
// Above 0 while the caller answers a dictionary in use itself: the call
// path and the sends show no box of their own for it.
inline qint32 giDictionaryInUseQuiet = 0;
// Above 0 while a refusal has been told for what the calls ask again: the
// call path logs a refused call, shows no box for it and notes it as an
// answer missed all the same.
inline qint32 giHostRefusalQuiet = 0;
inline QString gsRecordValues; // the value pairs of the host row being written

} // namespace qme
