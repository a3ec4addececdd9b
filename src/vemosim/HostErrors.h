#pragma once

// Error numbers and texts of the simulated Vemo host.
//
// Everything of the simulated host lives in namespace qme::sim; only the
// automation interface it implements (qme::IVemoApplication) comes from the
// editor's side.

#include <QString>
#include <QtGlobal>

namespace qme::sim {

// Host errors: the value LastError reports after an ExecFunction.
namespace HostError {
constexpr qint32 None = 0;
constexpr qint32 UnknownLibrary = 1; // library object not known
constexpr qint32 UnknownFunction = 2; // no such function in the library
constexpr qint32 MalformedCall = 3; // call text does not parse
constexpr qint32 WrongArguments = 4; // wrong argument count or kind
constexpr qint32 Dictionary = 5; // dictionary could not be read
constexpr qint32 ValueTooLong = 6; // value longer than its column
constexpr qint32 UnknownTableOrColumn = 7; // table or column not in the dictionary
constexpr qint32 UnknownHandle = 8; // KIRV: no open object set or query has that handle
constexpr qint32 BadFetchRequest = 9; // KIRV: fetch mode not 1 or 2, or a maximum below 1
// The dictionary is in use: another connection held a lock it needed past
// the busy timeout (or at once where waiting could not help). A write
// transaction it struck has been rolled back.
constexpr qint32 DictionaryBusy = 10;
constexpr qint32 Injected = 100; // default of injectHostError()
} // namespace HostError

// KIRV results: the return value of a host write that was refused, an
// update buffer (execute.kirv.set) or a direct row write. Writes answer
// these (LastError 0) where a look-up would answer a host error.
namespace KirvResult {
constexpr qint32 Done = 0;
constexpr qint32 Malformed = 101; // malformed buffer, record or pair; a value of the wrong kind
constexpr qint32 ObjectSetClosed = 102; // a record names an object set that is not open
constexpr qint32 KeyExists = 103; // insert: a row with that key is there already
constexpr qint32 RowMissing = 104; // update or delete: no row has that key
constexpr qint32 ValueTooLong = 105; // a value longer than its column
constexpr qint32 UnknownColumn = 106; // a column the record's table does not have
constexpr qint32 KeyColumns = 107; // keys not naming every key column, or values changing one
constexpr qint32 BufferTooLong = 108; // the buffer literal is longer than 32750 characters
constexpr qint32 DatabaseError = 109; // the dictionary failed
// The dictionary is in use by another connection (HostError::DictionaryBusy):
// the host has rolled its write transaction back, so nothing of it is
// stored and no lock is left; an abort after it finds nothing to abort.
constexpr qint32 DictionaryInUse = 110;
} // namespace KirvResult

// Automation errors: the number of a failing operation's AutomationStatus.
namespace AutomationError {
constexpr qint32 CannotCreate = 429; // the object cannot be created
constexpr qint32 Automation = 440; // generic automation error
} // namespace AutomationError

// The source of every AutomationStatus the simulator raises.
inline QString automationSource()
{
    return QStringLiteral("Vemo.Simulator");
}

// Default description of an automation error 440.
inline QString automationErrorText()
{
    return QStringLiteral("Automation error");
}

// What a session tells the user when its OK or Save found the dictionary in
// use past the host's wait: nothing was stored, and another OK may store it.
// The words of the editor's own answer to a store that met a lock, so that
// the user meets one answer for one cause.
inline QString dictionaryInUseText()
{
    return QStringLiteral("The dictionary is in use by another editor or program; nothing was "
                          "stored. Try again.");
}

// What a session tells the user when the dictionary failed its write for
// another reason; the database's own words go to the call log only.
inline QString dictionaryWriteFailedText()
{
    return QStringLiteral("the dictionary could not be written");
}

// Description of the error every operation raises once the host has quit.
inline QString hostQuitText()
{
    return QStringLiteral("The host has quit");
}

} // namespace qme::sim
