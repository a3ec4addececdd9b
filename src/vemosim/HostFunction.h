#pragma once

// The functions a library object of the simulated host offers: their
// signatures, the arguments a handler sees, what a handler answers, and the
// echo built from that answer.
//
// Argument positions are 0-based everywhere: CallArgs accessors, the output
// maps of HandlerResult and the positions in error reasons.

#include "vemosim/CallText.h"

#include <functional>

#include <QList>
#include <QMap>
#include <QString>

namespace qme::sim {

// The kind of one argument position. Text kinds take a 4GL literal, number
// kinds a number. An output argument arrives with its current value and may
// be filled by the handler; the echo then carries the new value.
enum class ArgKind { TextIn, NumberIn, TextOut, NumberOut };

bool isTextKind(ArgKind kind);
bool isOutputKind(ArgKind kind);

// The arguments of one call, matching the function's signature.
class CallArgs
{
public:
    CallArgs(QString library, ParsedCall call, QList<ArgKind> signature);

    const QString &library() const { return m_library; }
    const QString &function() const { return m_call.name; }
    int count() const { return int(m_call.arguments.size()); }
    ArgKind kind(int i) const;
    // The literal content (pairs of double quotes read as one) of a text
    // argument; empty for a number argument.
    QString text(int i) const;
    // The value of a number argument; 0 for a text argument.
    qint32 number(int i) const;
    // The length of a text argument's content as received, each pair of
    // double quotes counting one. A text output's value is fitted to it.
    qsizetype receivedLength(int i) const;
    const CallArgument &argument(int i) const;

private:
    bool valid(int i) const;

    QString m_library;
    ParsedCall m_call;
    QList<ArgKind> m_signature;
};

// What a handler answers. Outputs are keyed by argument position; a position
// that is not an output of the matching kind is ignored with a warning.
struct HandlerResult
{
    qint32 lastError = 0;
    QString returnValue;
    QMap<int, QString> textOutputs;
    QMap<int, qint32> numberOutputs;
    // Why the host answered so, for the call's log entry; empty when there
    // is nothing to say.
    QString reason;
};

using Handler = std::function<HandlerResult(const CallArgs &)>;

// Empty when the call's arguments match signature, otherwise the reason for
// refusing it (wrong count, or a literal where a number belongs or the
// reverse).
QString signatureMismatch(const ParsedCall &call, const QList<ArgKind> &signature);

// The echo of a successful call: callText with the span of each output
// argument the handler filled replaced in place, every other character
// untouched. A text output is fitted to its received length and written as
// a 4GL literal; a number output is written in decimal with "-" when
// negative. The call must match signature.
QString buildEcho(const QString &callText, const ParsedCall &call, const QList<ArgKind> &signature,
                  const HandlerResult &result);

} // namespace qme::sim
