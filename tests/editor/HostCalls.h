#pragma once

// The host calls a run of the editor made, as the simulated host logged
// them: each with its number among the calls of its function, the number
// an injected fault is given to meet that very call.
//
// Header only, for the test executables of this folder.

#include "vemosim/CallLog.h"
#include "vemosim/VemoSimulator.h"

#include <QHash>
#include <QLatin1Char>
#include <QList>
#include <QString>

namespace qme::test {

// A call of a command: the nth call of function in library.
struct SweepCall
{
    QString library;
    QString function;
    int nth = 1;
    QString text;
};

// The command's host calls, each with its number among the calls of its
// function.
inline QList<SweepCall> sweepCalls(const sim::VemoSimulator &host, qsizetype from)
{
    QList<SweepCall> calls;
    QHash<QString, int> seen;
    const QList<sim::CallLogEntry> &log = host.callLog();
    for (qsizetype i = from; i < log.size(); ++i) {
        const sim::CallLogEntry &e = log.at(i);
        if (e.kind != sim::CallLogEntry::Kind::ExecFunction)
            continue;
        const QString function = e.callText.left(e.callText.indexOf(QLatin1Char('(')));
        const int nth = ++seen[e.library + QLatin1Char(' ') + function];
        calls << SweepCall {e.library, function, nth, e.callText};
    }
    return calls;
}

} // namespace qme::test
