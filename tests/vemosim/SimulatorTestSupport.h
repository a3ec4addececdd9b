#pragma once

// Small helpers shared by the simulated host's tests.

#include "vemosim/VemoSimulator.h"

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QMetaType>
#include <QString>
#include <QTimer>
#include <QWidget>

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

// Acts on the modal dialog named name once it shows. Whatever modal dialog
// is still open a few seconds on is rejected (another modal widget closed),
// so that no test can hang.
class ModalDriver
{
public:
    ModalDriver(const QString &name, std::function<void(QWidget *)> act)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, name, act] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == name && !m_acted) {
                m_acted = true;
                act(modal);
                return;
            }
            if (++m_ticks > 500 && modal) {
                m_gaveUp = true;
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_timer.start();
    }

    // The dialog showed and was acted on, and none had to be rejected.
    bool acted() const { return m_acted && !m_gaveUp; }

private:
    QTimer m_timer;
    bool m_acted = false;
    bool m_gaveUp = false;
    int m_ticks = 0;
};

} // namespace qme::sim::test

Q_DECLARE_METATYPE(qme::sim::ArgKind)
Q_DECLARE_METATYPE(qme::sim::Operation)
Q_DECLARE_METATYPE(qme::sim::HandlerResult)
