#pragma once

// The simulated host's record of what the editor did to it.
//
// One entry per use of LinkState, LinkFlag, Quit and ExecFunction, also when
// the operation failed with an automation error. Reads of LastError,
// ReturnValue and CallEcho are not recorded.
//
// When a file is configured, each entry is appended to it at once as one
// UTF-8 line ending in "\n" (the file is opened and closed per entry). The
// line has always nine fields, separated by TAB:
//
//   kind  automation  value  library  call  echo  lastError  returnValue  reason
//
//   kind         LinkState, LinkFlag, Quit or ExecFunction
//   automation   the automation error number the operation failed with, 0 if none
//   value        the value given to LinkState / LinkFlag, otherwise empty
//   library, call
//                ExecFunction's arguments, otherwise empty
//   echo, lastError, returnValue
//                the answer of an ExecFunction the host executed, otherwise empty
//   reason       why a call was refused or failed, otherwise empty
//
// In each field a backslash is written as "\\" and every character below
// code 32 (TAB, CR, LF, Chr(1), ...) as "\x" followed by two lower-case hex
// digits, so "\x09" for TAB.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qme::sim {

struct CallLogEntry
{
    enum class Kind { LinkState, LinkFlag, Quit, ExecFunction };

    Kind kind = Kind::ExecFunction;
    qint32 automationError = 0;
    qint32 value = 0;
    QString library;
    QString callText;
    // Valid when the host executed the call (an ExecFunction with
    // automationError 0).
    QString echo;
    qint32 lastError = 0;
    QString returnValue;
    QString reason;

    bool executed() const { return kind == Kind::ExecFunction && automationError == 0; }
    bool operator==(const CallLogEntry &other) const = default;
};

QString callLogKindName(CallLogEntry::Kind kind);

// One field escaped as described above.
QString escapeCallLogField(const QString &field);

// The entry as one line of the file, without the line end.
QString formatCallLogLine(const CallLogEntry &entry);

// Appends the line of entry and "\n" to the file at path. False, with the
// reason in *error, when the file cannot be written.
bool appendCallLogLine(const QString &path, const CallLogEntry &entry, QString *error = nullptr);

} // namespace qme::sim
