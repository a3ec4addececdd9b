#pragma once

// Small helpers shared by the simulated host's tests.

#include "vemosim/VemoSimulator.h"

#include <QMetaType>
#include <QString>

namespace qme::sim::test {

// One ExecFunction and the three reads that describe its answer.
struct Outcome
{
    AutomationStatus status;
    qint32 result = -1;
    qint32 lastError = -1;
    QString returnValue = QStringLiteral("<unread>");
    QString echo = QStringLiteral("<unread>");
};

inline Outcome call(VemoSimulator &sim, const QString &library, const QString &callText)
{
    Outcome o;
    o.status = sim.ExecFunction(library, callText, o.result);
    sim.LastError(o.lastError);
    sim.ReturnValue(o.returnValue);
    sim.CallEcho(o.echo);
    return o;
}

// A simulator that ignores VEMO_CALL_LOG, so that a variable set around the
// test run cannot change what a test sees.
inline VemoSimulator::Config quietConfig()
{
    return VemoSimulator::Config {};
}

inline const QString kTiv = QStringLiteral("okxdlltiv");
inline const QString kLabels = QStringLiteral("okxdlllabels");
inline const QString kExtInt = QStringLiteral("okxdllextint");
inline const QString kSamMain = QStringLiteral("okxsammain");

} // namespace qme::sim::test

Q_DECLARE_METATYPE(qme::sim::ArgKind)
Q_DECLARE_METATYPE(qme::sim::Operation)
Q_DECLARE_METATYPE(qme::sim::HandlerResult)
