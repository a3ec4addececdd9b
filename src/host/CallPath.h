#pragma once

#include "host/globals.h"
#include "model/CommandScope.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace qme {

// Library objects of the host.
inline const QString kLibExtInt = QStringLiteral("okxdllextint");
inline const QString kLibLabels = QStringLiteral("okxdlllabels");
inline const QString kLibTiv = QStringLiteral("okxdlltiv");
inline const QString kLibScm = QStringLiteral("okxscm.dll.comm");
inline const QString kLibSam = QStringLiteral("okxsammain");

// Parses the command line, creates the host's automation object and
// prepares it. True only when the object exists and no error occurred; a
// failure has been shown and leaves goVemoApplication empty.
bool gbConnectHost();

// Executes one 4GL call in a library object of the host. True when the host
// reports no error: result then holds the return text (the 16-bit integer 0
// for an empty one) and, when first > 0, the by-reference arguments first to
// last of the echo are parsed. On failure the problem has been shown and
// result and the by-reference results are untouched. A call of a command
// that found the dictionary in use is not sent (below).
bool gbExecFunction(const QString &library, const QString &callText, qint16 first, qint16 last,
                    QVariant &result);

// ---- The dictionary in use -----------------------------------------------------
// A call that the host answers with kHostDictionaryInUse is noted for the
// command running; the user is told once a command (gTellDictionaryInUse),
// by the call path itself unless the caller answers it (a text fetch falls
// back to a text the run has, a Save tells it as its own outcome). Every
// later call of that command is answered the same way at once, without
// asking the host, so that a command waits for a lock only once; the calls
// that only let go of what the run holds in the host (an abort, the close
// of an object set or a query, a picture given back) still reach it.
// Both marks are command marks (model/CommandScope.h), where
// DictionaryInUseWatch tells whether a call found the dictionary in use
// since it was made.

void gNoteDictionaryInUse();
// True when a call of the command running found the dictionary in use.
bool gbDictionaryInUseInCommand();
// True when a call found the dictionary in use and no call that needed
// the dictionary has been answered since (in this command or a later
// one): the lock may still last. What is only filled again in the
// background (the menus' captions on opening) waits for such an answer
// instead of waiting for the lock once more.
bool gbDictionaryInUseUntilAnswered();
// Shows text (OK, exclamation) unless the command running has shown an
// in-use box already.
void gTellDictionaryInUse(const QString &text);

// A new try of the user's inside the command running (OK pressed again in
// a modal dialog the command shows): the command's calls ask the host
// again, and a lock met again is told again.
void gRetryAfterDictionaryInUse();

// While one lives, the call path and the sends of the update buffer show no
// in-use box: the caller answers the dictionary in use itself.
class DictionaryInUseQuiet
{
public:
    DictionaryInUseQuiet() { ++giDictionaryInUseQuiet; }
    ~DictionaryInUseQuiet() { --giDictionaryInUseQuiet; }
    DictionaryInUseQuiet(const DictionaryInUseQuiet &) = delete;
    DictionaryInUseQuiet &operator=(const DictionaryInUseQuiet &) = delete;
};

// While one lives, a call the host refuses shows no box: a refusal of the
// same question has been told, and the caller asks it once more (a text in
// the base language after the user language's was refused).
class HostRefusalQuiet
{
public:
    HostRefusalQuiet() { ++giHostRefusalQuiet; }
    ~HostRefusalQuiet() { --giHostRefusalQuiet; }
    HostRefusalQuiet(const HostRefusalQuiet &) = delete;
    HostRefusalQuiet &operator=(const HostRefusalQuiet &) = delete;
};

// Detaches from the host and ends the program; nothing when not connected.
// When the host cannot be detached the problem is shown and the program
// goes on.
void gQuitHostAndEnd();
// The same, but unloads the main window first and ends the program (code 1)
// even when the host could not be detached.
void gQuitHostUnloadAndEnd();

// Tells the host that the editor was started by vornakite:
// called.from.Vornakite( "tools version") with the blank after "(". True
// when the host answered without an error. One of the catalogue's calls
// (host/Catalogue.h), built by its rule like the others.
bool gCalledFromVornakite();

} // namespace qme
