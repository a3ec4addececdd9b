#pragma once

// What the tests of two editors on one form share: the demo form's design
// rows, the host's traffic, a dictionary file with a second connection to
// it, and a host that runs a step of the test right before a chosen call.

#include "DictionaryLockHolder.h"
#include "EditorRunFixture.h"
#include "host/globals.h"
#include "platform/NodeTree.h"
#include "store/globals.h"
#include "vemosim/Dictionary.h"

#include <functional>
#include <memory>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace qme::test {

inline const QStringList kFormTables
    = {QStringLiteral("kxadv315"), QStringLiteral("kxadv301"), QStringLiteral("kxadv302"),
       QStringLiteral("kxadv308"), QStringLiteral("kxadv316")};

// The demo form's rows of every design table.
using FormRows = QMap<QString, QList<QVariantMap>>;

using HeldLock = DictionaryLockHolder::Lock;

inline FormRows formRows(const EditorRunFixture &f)
{
    FormRows rows;
    for (const QString &table : kFormTables)
        rows.insert(table, f.rows(table));
    return rows;
}

// The sends of the update buffer that carry a record or a commit: the
// store's first send, the prefix alone without commit, only opens its
// transaction and writes nothing.
inline QStringList writesSent(const EditorRunFixture &f, qsizetype from)
{
    QStringList writes;
    for (const QString &call : f.calls({QStringLiteral("execute.kirv.set")}, from)) {
        const qsizetype open = call.indexOf(QLatin1String("(\"")) + 2;
        const qsizetype close = call.lastIndexOf(QLatin1String("\","));
        // The host reads every "" of the literal as one ".
        const QString buffer
            = call.mid(open, close - open).replace(QLatin1String("\"\""), QLatin1String("\""));
        const QString flag = call.mid(close + 2).section(QLatin1Char(','), 0, 0);
        const bool prefixOnly
            = buffer.startsWith(QLatin1Char('f')) && buffer.size() == 10 + buffer.mid(1, 3).toInt();
        if (!prefixOnly || flag != QLatin1String("0"))
            writes << call;
    }
    return writes;
}

inline QStringList logLinesWith(const QString &text)
{
    QFile log(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    QStringList lines;
    if (!log.open(QIODevice::ReadOnly))
        return lines;
    for (const QString &line : QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"))) {
        if (line.contains(text))
            lines << line;
    }
    return lines;
}

// Hands every operation to the host, and runs a step of the test right
// before the call that the trigger picks reaches it.
class InterceptingHost : public IVemoApplication
{
public:
    InterceptingHost(std::shared_ptr<IVemoApplication> host,
                     std::function<bool(const QString &callText)> trigger,
                     std::function<void()> step)
        : m_host(std::move(host)), m_trigger(std::move(trigger)), m_step(std::move(step))
    {
    }

    AutomationStatus LinkState(qint32 state) override { return m_host->LinkState(state); }
    AutomationStatus LastError(qint32 &error) override { return m_host->LastError(error); }
    AutomationStatus ReturnValue(QString &value) override { return m_host->ReturnValue(value); }
    AutomationStatus CallEcho(QString &echo) override { return m_host->CallEcho(echo); }
    AutomationStatus LinkFlag(qint32 flag) override { return m_host->LinkFlag(flag); }
    AutomationStatus Quit() override { return m_host->Quit(); }
    AutomationStatus ExecFunction(const QString &library, const QString &callText,
                                  qint32 &result) override
    {
        if (m_step && m_trigger(callText)) {
            m_step();
            m_step = nullptr;
        }
        return m_host->ExecFunction(library, callText, result);
    }

private:
    std::shared_ptr<IVemoApplication> m_host;
    std::function<bool(const QString &)> m_trigger;
    std::function<void()> m_step;
};

// The second connection to a dictionary file: ends what it holds with a
// write of its own (in a transaction it opens unless one is open) and
// commits, then reads: "" when all of it went through, else what failed.
inline QString otherWritesAndReads(QSqlDatabase &other, bool transactionOpen)
{
    QSqlQuery query(other);
    if (!transactionOpen && !other.transaction())
        return QStringLiteral("no transaction: ") + other.lastError().text();
    if (!query.exec(QStringLiteral("UPDATE kxadv140 SET leng = leng WHERE clan = '2' AND "
                                   "cpac = 'dm' AND clab = 'dmorno'"))) {
        const QString why = QStringLiteral("write: ") + query.lastError().text();
        other.rollback();
        return why;
    }
    if (!other.commit())
        return QStringLiteral("commit: ") + other.lastError().text();
    if (!query.exec(QStringLiteral("SELECT count(*) FROM kxadv301")) || !query.next())
        return QStringLiteral("read: ") + query.lastError().text();
    return QString();
}

// The base of the test classes: the run of one editor on the demo form.
class TwoEditorsTest : public QObject
{
protected:
    void setUpRun()
    {
        QVERIFY2(f.setUp(), qPrintable(f.reason()));
        gsTempPath = f.platform->files->tempPath();
    }
    void tearDownRun()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
        f.tearDown();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // Selects dmord100.dlad( 3) and moves it down, past the item (Alt+Down).
    void moveThirdAddressDown(frm_QuillmarEditor &w);
    // Makes the host's dictionary a file in folder and opens a second
    // connection to it, called name, that waits 50 ms for a lock.
    QSqlDatabase openDictionaryFile(const QTemporaryDir &folder, const QString &name);
    // Ends the run on the file and removes the second connection.
    void closeDictionaryFile(QSqlDatabase &other, const QString &name);
    // The host the editor starts next runs step right before the first
    // call that trigger picks.
    void interceptHost(std::function<bool(const QString &callText)> trigger,
                       std::function<void()> step);
    // Another program takes lock on the dictionary file in folder, held
    // until released or for hold. An exclusive lock waits for no reader, so
    // the host's read snapshot ends first.
    std::unique_ptr<DictionaryLockHolder>
    takeLock(const QTemporaryDir &folder, HeldLock lock,
             std::chrono::milliseconds hold = std::chrono::minutes(1));

    EditorRunFixture f;
};

inline void TwoEditorsTest::moveThirdAddressDown(frm_QuillmarEditor &w)
{
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_12")));
    w.mnuMDown_Click();
    QCOMPARE(w.tvwGroups().node(QStringLiteral("f_13"))->next()->key(), QStringLiteral("f_12"));
}

inline QSqlDatabase TwoEditorsTest::openDictionaryFile(const QTemporaryDir &folder,
                                                       const QString &name)
{
    const QString file = folder.filePath(QStringLiteral("vemo.sqlite"));
    if (!f.dictionary.createFile(file)) {
        qWarning("%s", qPrintable(f.dictionary.reason()));
        return QSqlDatabase();
    }
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    connection.setDatabaseName(file);
    connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
    connection.open();
    return connection;
}

inline void TwoEditorsTest::closeDictionaryFile(QSqlDatabase &other, const QString &name)
{
    f.window.reset();
    f.host.reset();
    goVemoApplication.reset();
    f.dictionary = sim::test::VemoDictionaryFixture();
    if (other.isOpen())
        other.rollback();
    other = QSqlDatabase();
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

inline std::unique_ptr<DictionaryLockHolder>
TwoEditorsTest::takeLock(const QTemporaryDir &folder, HeldLock lock,
                         std::chrono::milliseconds hold)
{
    if (lock == HeldLock::Exclusive)
        f.dictionary.shared()->endReadSnapshot();
    return std::make_unique<DictionaryLockHolder>(
        folder.filePath(QStringLiteral("vemo.sqlite")), lock, hold);
}

inline void TwoEditorsTest::interceptHost(std::function<bool(const QString &)> trigger,
                                          std::function<void()> step)
{
    registerHostClasses([this, trigger, step](QString *) -> std::shared_ptr<IVemoApplication> {
        sim::VemoSimulator::Config config = f.dictionary.config();
        config.sessionProvider = f.sessions;
        f.host = std::make_shared<sim::VemoSimulator>(config);
        return std::make_shared<InterceptingHost>(f.host, trigger, step);
    });
}

} // namespace qme::test
