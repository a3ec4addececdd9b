// The transactions of the simulated host's dictionary: the read snapshots
// of a command, the one write transaction and the writes made in it (see
// Dictionary.h).

#include "vemosim/Dictionary.h"

#include <functional>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <QtDebug>

namespace qme::sim {

namespace {

// Runs f the next time the event loop of the application's thread runs:
// at the end of the command of the editor that is running, or when a box
// of it waits for someone. False when there is no such loop to run it.
bool whenTheEventLoopRuns(std::function<void()> f)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread())
        return false;
    QMetaObject::invokeMethod(application, std::move(f), Qt::QueuedConnection);
    return true;
}

} // namespace

void Dictionary::beginReadSnapshot()
{
    if (m_readSnapshot || m_inTransaction || m_inUse || m_location == memoryLocation())
        return;
    QString error;
    if (!runStatement(QStringLiteral("BEGIN"), &error)) {
        qWarning("Vemo simulator: no read snapshot: %s", qPrintable(error));
        return;
    }
    m_readSnapshot = true;
    const quint64 number = ++m_snapshotNumber;
    // The snapshot ends when the event loop runs next, whoever runs it.
    whenTheEventLoopRuns([this, alive = std::weak_ptr<bool>(m_alive), number] {
        if (!alive.expired() && m_snapshotNumber == number)
            endReadSnapshot();
    });
}

void Dictionary::endReadSnapshot()
{
    if (!m_readSnapshot)
        return;
    m_readSnapshot = false;
    QString error;
    if (!runStatement(QStringLiteral("COMMIT"), &error)) {
        // The shared lock must go whatever kept the end from going through.
        QString rollbackError;
        if (!runStatement(QStringLiteral("ROLLBACK"), &rollbackError))
            qWarning("Vemo simulator: a read snapshot did not end: %s; %s", qPrintable(error),
                     qPrintable(rollbackError));
    }
}

void Dictionary::noteInUse() const
{
    if (m_inUse)
        return;
    const quint64 number = ++m_inUseNumber;
    // Without an event loop to end it the mark would stay for good: every
    // statement then waits for itself, as it would anyway.
    m_inUse = whenTheEventLoopRuns([this, alive = std::weak_ptr<bool>(m_alive), number] {
        if (!alive.expired() && m_inUseNumber == number)
            m_inUse = false;
    });
}

RowResult Dictionary::inUseAnswer() const
{
    return {RowOutcome::Failed, HostError::DictionaryBusy,
            QStringLiteral("the dictionary is in use by another connection; this command "
                           "waited for it once already")};
}

RowResult Dictionary::statementFailed(const SqliteStatement &query) const
{
    if (query.busy()) {
        noteInUse();
        return {RowOutcome::Failed, HostError::DictionaryBusy, query.error()};
    }
    return {RowOutcome::Failed, HostError::Dictionary, query.error()};
}

RowResult Dictionary::begin()
{
    if (m_inTransaction)
        return RowResult::refused(HostError::WrongArguments,
                                  QStringLiteral("a transaction is open already"));
    if (m_inUse)
        return inUseAnswer();
    // A reader cannot wait for another connection's write lock (SQLite
    // answers at once, as waiting could deadlock), so the snapshot ends
    // first and the write transaction takes the write lock as it begins,
    // waiting the busy time for whoever holds it. Whatever the write is
    // made over is read inside this transaction.
    endReadSnapshot();
    QString error;
    bool busy = false;
    if (!runStatement(QStringLiteral("BEGIN IMMEDIATE"), &error, &busy)) {
        if (busy) {
            noteInUse();
            return {RowOutcome::Failed, HostError::DictionaryBusy, error};
        }
        return {RowOutcome::Failed, HostError::Dictionary, error};
    }
    m_inTransaction = true;
    return {};
}

RowResult Dictionary::commit()
{
    if (!m_inTransaction)
        return RowResult::refused(HostError::WrongArguments,
                                  QStringLiteral("no transaction is open"));
    // Run on SQLite's own interface: Qt's driver does not tell why a commit
    // failed.
    QString error;
    bool busy = false;
    if (!runStatement(QStringLiteral("COMMIT"), &error, &busy)) {
        // A commit that waited its busy time for another connection's
        // readers keeps its write lock until the transaction ends, and new
        // readers are held off meanwhile: it goes at once.
        if (busy) {
            abandonTransaction();
            return {RowOutcome::Failed, HostError::DictionaryBusy, error};
        }
        return {RowOutcome::Failed, HostError::Dictionary, error};
    }
    m_inTransaction = false;
    return {};
}

void Dictionary::abandonTransaction()
{
    noteInUse();
    m_inTransaction = false;
    QString error;
    if (!runStatement(QStringLiteral("ROLLBACK"), &error))
        qWarning("Vemo simulator: a transaction in use elsewhere did not roll back: %s",
                 qPrintable(error));
}

RowResult Dictionary::rollback()
{
    if (!m_inTransaction)
        return RowResult::refused(HostError::WrongArguments,
                                  QStringLiteral("no transaction is open"));
    QSqlDatabase db = database();
    // Whatever the driver answers, the transaction is over for the caller.
    m_inTransaction = false;
    if (!db.rollback())
        return {RowOutcome::Failed, HostError::Dictionary, db.lastError().text()};
    return {};
}

RowResult Dictionary::write(const std::function<RowResult()> &change)
{
    if (!m_inTransaction) {
        const RowResult opened = begin();
        if (!opened.ok())
            return opened;
    }
    QString error;
    bool busy = false;
    // Another connection's lock: the whole transaction goes, so that this
    // connection holds nothing while the one who asked is told.
    const auto inUse = [&](const QString &reason) {
        abandonTransaction();
        return RowResult {RowOutcome::Failed, HostError::DictionaryBusy, reason};
    };
    if (!runStatement(QStringLiteral("SAVEPOINT host_write"), &error, &busy))
        return busy ? inUse(error) : RowResult {RowOutcome::Failed, HostError::Dictionary, error};
    const RowResult result = change();
    if (result.ok()) {
        if (!runStatement(QStringLiteral("RELEASE host_write"), &error, &busy)) {
            QString undoError;
            runStatement(QStringLiteral("ROLLBACK TO host_write"), &undoError);
            runStatement(QStringLiteral("RELEASE host_write"), &undoError);
            if (busy)
                return inUse(error);
            return {RowOutcome::Failed, HostError::Dictionary, error};
        }
        return result;
    }
    if (result.outcome == RowOutcome::Failed && result.error == HostError::DictionaryBusy)
        return inUse(result.reason);
    QString undoError;
    const bool undone = runStatement(QStringLiteral("ROLLBACK TO host_write"), &undoError)
        && runStatement(QStringLiteral("RELEASE host_write"), &undoError);
    if (!undone) {
        qWarning("Vemo simulator: a failed write could not be undone: %s", qPrintable(undoError));
    }
    return result;
}

RowResult Dictionary::writeCommitted(const std::function<RowResult()> &change)
{
    if (m_inTransaction) {
        return RowResult::refused(
            HostError::WrongArguments,
            QStringLiteral("a write transaction is open: its changes would be "
                           "committed with this one"));
    }
    const RowResult written = write(change);
    if (!written.ok()) {
        if (m_inTransaction)
            rollback();
        return written;
    }
    const RowResult committed = commit();
    if (!committed.ok() && m_inTransaction)
        rollback();
    return committed;
}

} // namespace qme::sim
