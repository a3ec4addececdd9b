// The simulated host's read snapshot of a dictionary file: the calls of one
// command of the editor read one state of the file, and another
// connection's commit between two commands (the event loop ran between
// them) is seen by the second. The other connection is a plain SQLite
// connection with a short busy timeout, so that a commit the snapshot holds
// off fails at once instead of waiting; the host's own connections wait a
// short time too.
//
// Locks held elsewhere: a write of the host ends its snapshot and waits for
// another connection's write or exclusive lock, and its commit for the
// other's readers; one that finds the dictionary in use past the wait rolls
// its transaction back before it answers, so the host holds nothing while
// the editor tells its user, and the rest of the command is answered at
// once without a second wait; a box ends the
// snapshot before it shows; the host's own writes outside the editor's
// store (the dump) are committed when the call returns; a start on a
// locked dictionary says that it is in use.
//
// Writes made over rows the host read: another program changes exactly
// those rows while the write waits for its lock, and the write is made over
// the rows as they stand once it holds the lock (the dump), or refused
// because they are no longer what the session showed (session edits).

#include "DictionaryLockHolder.h"
#include "VemoDictionaryFixture.h"
#include "platform/Platform.h"
#include "vemosim/Dictionary.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/VemoSimulator.h"

#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace qme;
using namespace qme::sim;
using LockHolder = qme::test::DictionaryLockHolder;

namespace {

const QString kLabelCall = QStringLiteral("get.label(\"2\",\"dm\",\"dmorno\",\"%1\",20,1,1,0,1)")
                               .arg(QString(70, QLatin1Char(' ')));

const QString kOtherConnection = QStringLiteral("another editor");

// What happens between two reads of the host.
enum class Between { Nothing, EventLoop, HostQuits };

// The command returns to the event loop.
void commandEnds()
{
    QCoreApplication::processEvents();
}

// How long the host's connections wait for a lock in these tests.
constexpr int kHostBusyTimeout = 500;
// A lock let go well within that wait.
constexpr std::chrono::milliseconds kShortHold {100};

// A box that runs a check while it is open.
class CheckingPrompts : public Prompts
{
public:
    std::function<void()> whileOpen;
    int boxes = 0;

    int messageBox(const QString &, int, const QString &) override
    {
        ++boxes;
        if (whileOpen)
            whileOpen();
        return vbOK;
    }
    QString inputBox(const QString &, const QString &, const QString &) override
    {
        ++boxes;
        if (whileOpen)
            whileOpen();
        return QString();
    }
};

// What the other connection holds while the host writes.
enum class OtherHolds { ReadLock, WriteLock };

// A write of the host made over rows it read, and what it reads back.
enum class HostWrite {
    Dump, // ext.dump.form: the width of group 2 in the newest runtime form
    CommandEdits, // the form-command session: mscf of the form command sern
    DocumentEdit, // write.tech.doc: the text of dmord100.orno's documentation
};

// The rows of the demo form dmord1110m0001 in language 2, VRC D01/00.
const QString kDemoForm = QStringLiteral("clan = '2' AND cpac = 'dm' AND cmod = 'ord' AND "
                                         "cfrm = '1110m0001' AND vers = 'D01' AND rele = '00'");
const QString kOrderNumberDocument = QStringLiteral("ord1110m0001dmord100.orno");

} // namespace

Q_DECLARE_METATYPE(Between)
Q_DECLARE_METATYPE(OtherHolds)
Q_DECLARE_METATYPE(HostWrite)
Q_DECLARE_METATYPE(qme::test::DictionaryLockHolder::Lock)

class TestReadSnapshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void secondReadOfTheCommand_data();
    void secondReadOfTheCommand();
    void writeHoldsOffTheOthersCommits();
    void writeWaitsForAnotherConnectionsLock_data();
    void writeWaitsForAnotherConnectionsLock();
    void commandWaitsForALockOnce();
    void dictionaryInMemoryTakesNoSnapshot();
    void writeInUseIsRolledBackBeforeTheAnswer_data();
    void writeInUseIsRolledBackBeforeTheAnswer();
    void boxEndsTheSnapshotBeforeItShows();
    void dumpIsCommittedWhenTheCallReturns_data();
    void dumpIsCommittedWhenTheCallReturns();
    void writeIsMadeOverTheRowsUnderItsLock_data();
    void writeIsMadeOverTheRowsUnderItsLock();
    void startOnALockedDictionarySaysItIsInUse();

private:
    // The other connection takes the lock; false when it could not.
    bool otherTakes(OtherHolds lock);
    // The other connection reads the label's text outside any transaction
    // of its own; "locked" when it cannot.
    QString otherReads();
    // The label's text as the host answers it now.
    QString hostLabel();
    // The host error of a call of the label's text.
    qint32 hostLabelError();
    // The label's stored rows, read in the host's snapshot, and their text
    // written as one write of the host.
    QList<QVariantMap> labelRows();
    RowResult writeLabel(const QString &text);
    // Another connection's committed change of the label's text; false when
    // the commit was held off.
    bool otherCommits(const QString &text);
    // What write left stored, read by the other connection; "no row" when
    // there is nothing to read.
    QString storedAfter(HostWrite write, qint64 sern);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::shared_ptr<ScriptedProvider> m_sessions;
    std::shared_ptr<Dictionary> m_dictionary;
    std::unique_ptr<VemoSimulator> m_host;
};

void TestReadSnapshots::init()
{
    Dictionary::setBusyTimeout(kHostBusyTimeout);
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QString reason;
    m_dictionary = Dictionary::open(m_folder->filePath(QStringLiteral("vemo.sqlite")), &reason);
    QVERIFY2(m_dictionary, qPrintable(reason));
    VemoSimulator::Config config;
    config.dictionary = m_dictionary;
    m_sessions = std::make_shared<ScriptedProvider>();
    config.sessionProvider = m_sessions;
    m_host = std::make_unique<VemoSimulator>(config);

    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kOtherConnection);
    other.setDatabaseName(m_folder->filePath(QStringLiteral("vemo.sqlite")));
    other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
    QVERIFY2(other.open(), qPrintable(other.lastError().text()));
}

void TestReadSnapshots::cleanup()
{
    QSqlDatabase::database(kOtherConnection, false).close();
    QSqlDatabase::removeDatabase(kOtherConnection);
    // Every session expected was run (a refused answer is a case's own check).
    QVERIFY2(m_sessions->outstanding().isEmpty(), qPrintable(m_sessions->verdict()));
    m_host.reset();
    m_sessions.reset();
    m_dictionary.reset();
    m_folder.reset();
    Dictionary::setBusyTimeout(5000);
}

bool TestReadSnapshots::otherTakes(OtherHolds lock)
{
    QSqlDatabase other = QSqlDatabase::database(kOtherConnection);
    if (!other.transaction())
        return false;
    QSqlQuery query(other);
    if (lock == OtherHolds::ReadLock)
        return query.exec(QStringLiteral("SELECT count(*) FROM kxadv140")) && query.next();
    return query.exec(QStringLiteral("UPDATE kxadv140 SET \"desc\" = 'Pending' WHERE "
                                     "clan = '2' AND cpac = 'dm' AND clab = 'dmorno'"));
}

QString TestReadSnapshots::otherReads()
{
    QSqlQuery query(QSqlDatabase::database(kOtherConnection));
    if (!query.exec(QStringLiteral("SELECT \"desc\" FROM kxadv140 WHERE clan = '2' AND "
                                   "cpac = 'dm' AND clab = 'dmorno'"))
        || !query.next())
        return QStringLiteral("locked");
    return query.value(0).toString().trimmed();
}

QString TestReadSnapshots::hostLabel()
{
    qint32 result = 0;
    QString echo;
    if (!m_host->ExecFunction(QStringLiteral("okxdllextint"), kLabelCall, result).ok()
        || !m_host->CallEcho(echo).ok())
        return QStringLiteral("no answer");
    // get.label("2","dm","dmorno","<text>",...: the fourth argument.
    return echo.section(QLatin1Char('"'), 7, 7).trimmed();
}

QList<QVariantMap> TestReadSnapshots::labelRows()
{
    QList<QVariantMap> rows;
    if (!m_dictionary
             ->select(QStringLiteral("kxadv140"), {QStringLiteral("2"), QStringLiteral("dm")},
                      &rows)
             .ok())
        return {};
    QList<QVariantMap> label;
    for (const QVariantMap &row : std::as_const(rows)) {
        if (row.value(QStringLiteral("clab")).toString() == QLatin1String("dmorno"))
            label.append(row);
    }
    return label;
}

RowResult TestReadSnapshots::writeLabel(const QString &text)
{
    Dictionary &dictionary = *m_dictionary;
    const QList<QVariantMap> rows = labelRows();
    if (rows.isEmpty())
        return {RowOutcome::RowMissing, HostError::None, QStringLiteral("no label row")};
    return dictionary.write([&] {
        for (QVariantMap row : rows) {
            row.insert(QStringLiteral("desc"), text);
            const RowResult updated = dictionary.update(QStringLiteral("kxadv140"), row);
            if (!updated.ok())
                return updated;
        }
        return RowResult();
    });
}

qint32 TestReadSnapshots::hostLabelError()
{
    qint32 result = 0;
    qint32 error = -1;
    if (!m_host->ExecFunction(QStringLiteral("okxdllextint"), kLabelCall, result).ok()
        || !m_host->LastError(error).ok())
        return -1;
    return error;
}

bool TestReadSnapshots::otherCommits(const QString &text)
{
    QSqlQuery update(QSqlDatabase::database(kOtherConnection));
    update.prepare(QStringLiteral("UPDATE kxadv140 SET \"desc\" = ? WHERE clan = '2' AND "
                                  "cpac = 'dm' AND clab = 'dmorno'"));
    update.addBindValue(text);
    return update.exec() && update.numRowsAffected() > 0;
}

QString TestReadSnapshots::storedAfter(HostWrite write, qint64 sern)
{
    QSqlQuery query(QSqlDatabase::database(kOtherConnection));
    switch (write) {
    case HostWrite::Dump:
        query.prepare(QStringLiteral("SELECT dump FROM sim_runtime_form WHERE ") + kDemoForm
                      + QStringLiteral(" ORDER BY made DESC"));
        break;
    case HostWrite::CommandEdits:
        query.prepare(QStringLiteral("SELECT mscf FROM kxadv316 WHERE ") + kDemoForm
                      + QStringLiteral(" AND sern = ?"));
        query.addBindValue(sern);
        break;
    case HostWrite::DocumentEdit:
        query.prepare(QStringLiteral("SELECT text FROM kxadv150 WHERE rkey = ?"));
        query.addBindValue(kOrderNumberDocument);
        break;
    }
    if (!query.exec())
        return query.lastError().text();
    if (!query.next())
        return QStringLiteral("no row");
    const QString value = query.value(0).toString();
    if (write != HostWrite::Dump)
        return value;
    const QJsonArray groups = QJsonDocument::fromJson(value.toUtf8())
                                  .object()
                                  .value(QStringLiteral("kxadv315"))
                                  .toArray();
    for (const QJsonValue &group : groups) {
        if (group.toObject().value(QStringLiteral("grpi")).toInteger() == 2)
            return QString::number(group.toObject().value(QStringLiteral("wdth")).toInteger());
    }
    return QStringLiteral("no group 2");
}

void TestReadSnapshots::secondReadOfTheCommand_data()
{
    QTest::addColumn<Between>("between");
    QTest::addColumn<bool>("committed");

    QTest::newRow("within one command") << Between::Nothing << false;
    QTest::newRow("the command returned to the event loop") << Between::EventLoop << true;
    QTest::newRow("the host quit") << Between::HostQuits << true;
}

void TestReadSnapshots::secondReadOfTheCommand()
{
    QFETCH(Between, between);
    QFETCH(bool, committed);
    QCOMPARE(hostLabel(), QStringLiteral("Order"));
    QVERIFY(m_dictionary->inReadSnapshot());

    if (between == Between::EventLoop)
        commandEnds();
    else if (between == Between::HostQuits)
        QVERIFY(m_host->Quit().ok());
    QCOMPARE(otherCommits(QStringLiteral("Changed")), committed);
    if (between == Between::HostQuits) {
        QVERIFY(!m_dictionary->inReadSnapshot());
        return;
    }

    QCOMPARE(hostLabel(), committed ? QStringLiteral("Changed") : QStringLiteral("Order"));

    // Once the command has ended the other connection's commit goes
    // through, and the next command sees it.
    commandEnds();
    QVERIFY(!m_dictionary->inReadSnapshot());
    QVERIFY(otherCommits(QStringLiteral("Later")));
    QCOMPARE(hostLabel(), QStringLiteral("Later"));
}

void TestReadSnapshots::writeHoldsOffTheOthersCommits()
{
    QCOMPARE(hostLabel(), QStringLiteral("Order"));
    Dictionary &dictionary = *m_dictionary;
    const RowResult written = writeLabel(QStringLiteral("Written"));
    QVERIFY2(written.ok(), qPrintable(written.reason));
    QVERIFY(dictionary.inTransaction());
    QVERIFY(!dictionary.inReadSnapshot());
    // The other connection cannot commit into the write.
    QVERIFY(!otherCommits(QStringLiteral("Changed")));
    QVERIFY(dictionary.commit().ok());

    QCOMPARE(hostLabel(), QStringLiteral("Written"));
    commandEnds();
    QVERIFY(otherCommits(QStringLiteral("Changed")));
    QCOMPARE(hostLabel(), QStringLiteral("Changed"));
}

void TestReadSnapshots::writeWaitsForAnotherConnectionsLock_data()
{
    QTest::addColumn<LockHolder::Lock>("lock");
    QTest::addColumn<bool>("letGoInTime");
    using Lock = LockHolder::Lock;
    for (const auto &[name, lock] : {std::pair {"a read lock", Lock::Read},
                                     std::pair {"the write lock", Lock::Write},
                                     std::pair {"an exclusive lock", Lock::Exclusive}}) {
        QTest::addRow("%s let go within the wait", name) << lock << true;
        QTest::addRow("%s held past the wait", name) << lock << false;
    }
}

// The command has read in its snapshot when another program takes its lock;
// the write waits for it (and lets it commit), or gives up after the busy
// time with nothing held.
void TestReadSnapshots::writeWaitsForAnotherConnectionsLock()
{
    QFETCH(LockHolder::Lock, lock);
    QFETCH(bool, letGoInTime);
    using Lock = LockHolder::Lock;
    Dictionary &dictionary = *m_dictionary;
    QCOMPARE(hostLabel(), QStringLiteral("Order"));
    const QList<QVariantMap> rows = labelRows();
    QVERIFY(!rows.isEmpty());
    if (lock == Lock::Exclusive)
        dictionary.endReadSnapshot();
    LockHolder holder(m_folder->filePath(QStringLiteral("vemo.sqlite")), lock,
                      letGoInTime ? kShortHold : std::chrono::minutes(1));
    QVERIFY2(holder.held(), qPrintable(holder.why()));

    QElapsedTimer timer;
    timer.start();
    RowResult result = dictionary.write([&] {
        for (QVariantMap row : rows) {
            row.insert(QStringLiteral("desc"), QStringLiteral("Written"));
            const RowResult updated = dictionary.update(QStringLiteral("kxadv140"), row);
            if (!updated.ok())
                return updated;
        }
        return RowResult();
    });
    // A reader lets the write through and holds off its commit.
    if (result.ok())
        result = dictionary.commit();
    const qint64 waited = timer.elapsed();

    if (letGoInTime) {
        QVERIFY2(result.ok(), qPrintable(result.reason));
        QVERIFY(holder.release());
        commandEnds();
        QCOMPARE(hostLabel(), QStringLiteral("Written"));
        return;
    }
    QCOMPARE(result.outcome, RowOutcome::Failed);
    QCOMPARE(result.error, HostError::DictionaryBusy);
    QVERIFY2(waited >= kHostBusyTimeout - 50, qPrintable(QString::number(waited)));
    QVERIFY(!dictionary.inTransaction());
    QVERIFY(!dictionary.inReadSnapshot());
    // The host holds nothing: the other program ends its transaction at once.
    QVERIFY2(holder.release(), qPrintable(holder.why()));
    commandEnds();
    QCOMPARE(hostLabel(), QStringLiteral("Order"));
}

// An exclusive lock held past the wait: the first call of the command waits
// for it, the others of the same command are answered at once; the next
// command asks again.
void TestReadSnapshots::commandWaitsForALockOnce()
{
    commandEnds();
    LockHolder holder(m_folder->filePath(QStringLiteral("vemo.sqlite")),
                      LockHolder::Lock::Exclusive, std::chrono::minutes(1));
    QVERIFY2(holder.held(), qPrintable(holder.why()));

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(hostLabelError(), HostError::DictionaryBusy);
    QVERIFY2(timer.elapsed() >= kHostBusyTimeout - 50, qPrintable(QString::number(timer.elapsed())));
    timer.restart();
    for (int call = 0; call < 3; ++call)
        QCOMPARE(hostLabelError(), HostError::DictionaryBusy);
    QVERIFY(!m_dictionary->write([] { return RowResult(); }).ok());
    QVERIFY2(timer.elapsed() < kHostBusyTimeout / 2, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!m_dictionary->inTransaction());

    QVERIFY(holder.release());
    commandEnds();
    QCOMPARE(hostLabelError(), HostError::None);
    QCOMPARE(hostLabel(), QStringLiteral("Order"));
}

void TestReadSnapshots::dictionaryInMemoryTakesNoSnapshot()
{
    sim::test::VemoDictionaryFixture memory;
    QVERIFY2(memory.create(1, sim::test::VemoDictionaryFixture::Contents::Seeded),
             qPrintable(memory.reason()));
    VemoSimulator host(memory.config());
    qint32 result = 0;
    QVERIFY(host.ExecFunction(QStringLiteral("okxdllextint"), kLabelCall, result).ok());
    QVERIFY(!memory.dictionary().inReadSnapshot());
}

void TestReadSnapshots::writeInUseIsRolledBackBeforeTheAnswer_data()
{
    QTest::addColumn<OtherHolds>("lock");
    QTest::newRow("another connection reads") << OtherHolds::ReadLock;
    QTest::newRow("another connection writes") << OtherHolds::WriteLock;
}

void TestReadSnapshots::writeInUseIsRolledBackBeforeTheAnswer()
{
    QFETCH(OtherHolds, lock);
    Dictionary &dictionary = *m_dictionary;
    QCOMPARE(hostLabel(), QStringLiteral("Order"));
    QVERIFY(otherTakes(lock));

    // A reader lets the write through and holds off its commit; a writer
    // stops the write once the busy time has passed.
    RowResult failed = writeLabel(QStringLiteral("Written"));
    if (lock == OtherHolds::ReadLock) {
        QVERIFY2(failed.ok(), qPrintable(failed.reason));
        failed = dictionary.commit();
    }
    QCOMPARE(failed.outcome, RowOutcome::Failed);
    QCOMPARE(failed.error, HostError::DictionaryBusy);
    QVERIFY(!dictionary.inTransaction());
    QVERIFY(!dictionary.inReadSnapshot());

    // The other connection reads, writes and commits at once, with no
    // event loop run: the host holds nothing.
    QSqlDatabase other = QSqlDatabase::database(kOtherConnection);
    QSqlQuery change(other);
    QVERIFY2(change.exec(QStringLiteral("UPDATE kxadv140 SET \"desc\" = 'Theirs' WHERE "
                                        "clan = '2' AND cpac = 'dm' AND clab = 'dmorno'")),
             qPrintable(change.lastError().text()));
    QVERIFY2(other.commit(), qPrintable(other.lastError().text()));
    QCOMPARE(otherReads(), QStringLiteral("Theirs"));
    commandEnds();
    QCOMPARE(hostLabel(), QStringLiteral("Theirs"));
}

void TestReadSnapshots::boxEndsTheSnapshotBeforeItShows()
{
    CheckingPrompts prompts;
    PlatformServices services;
    services.prompts = &prompts;
    const PlatformServices previous = installPlatform(services);
    bool snapshotHeld = true;
    bool committed = false;
    prompts.whileOpen = [&] {
        snapshotHeld = m_dictionary->inReadSnapshot();
        committed = otherCommits(QStringLiteral("While the box is open"));
    };

    QCOMPARE(hostLabel(), QStringLiteral("Order"));
    QVERIFY(m_dictionary->inReadSnapshot());
    qme::prompts().messageBox(QStringLiteral("A box of the command"), vbOKOnly, QString());
    installPlatform(previous);

    QCOMPARE(prompts.boxes, 1);
    QVERIFY(!snapshotHeld);
    QVERIFY(committed);
    QCOMPARE(hostLabel(), QStringLiteral("While the box is open"));
}

void TestReadSnapshots::dumpIsCommittedWhenTheCallReturns_data()
{
    QTest::addColumn<bool>("otherWriting");
    QTest::newRow("the dictionary free") << false;
    // The dump waits for another program's write lock and goes on.
    QTest::newRow("another program writing for a moment") << true;
}

void TestReadSnapshots::dumpIsCommittedWhenTheCallReturns()
{
    QFETCH(bool, otherWriting);
    std::unique_ptr<LockHolder> holder;
    if (otherWriting) {
        holder = std::make_unique<LockHolder>(m_folder->filePath(QStringLiteral("vemo.sqlite")),
                                              LockHolder::Lock::Write, kShortHold);
        QVERIFY2(holder->held(), qPrintable(holder->why()));
    }
    qint32 result = 0;
    QString answer;
    QVERIFY(m_host
                ->ExecFunction(QStringLiteral("okxdllextint"),
                               QStringLiteral("ext.dump.form(\"dm\",\"ord\",\"1110m0001\",\"2\","
                                              "\"D01\",\"00\",\"\")"),
                               result)
                .ok());
    QCOMPARE(result, 0);
    QVERIFY(m_host->ReturnValue(answer).ok());
    QCOMPARE(answer.trimmed(), QStringLiteral("0"));

    // Read by another connection right after the call, no event loop run
    // and the host still there: the row is in the file.
    QSqlQuery query(QSqlDatabase::database(kOtherConnection));
    QVERIFY2(query.exec(QStringLiteral("SELECT count(*) FROM sim_runtime_form WHERE cpac = 'dm' "
                                       "AND cmod = 'ord' AND cfrm = '1110m0001'")),
             qPrintable(query.lastError().text()));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    QVERIFY(!m_dictionary->inTransaction());
    if (holder)
        QVERIFY2(holder->release(), qPrintable(holder->why()));
}

void TestReadSnapshots::writeIsMadeOverTheRowsUnderItsLock_data()
{
    QTest::addColumn<HostWrite>("write");
    // The other program's change, made while it holds the write lock.
    QTest::addColumn<QString>("theirs");
    // The session's edits, for a session.
    QTest::addColumn<QList<qme::sim::RowEdit>>("edits");
    // The form command read back (CommandEdits).
    QTest::addColumn<qint64>("sern");
    // What is stored before and after.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString command = QStringLiteral("UPDATE kxadv316 SET mscf = 'Theirs' WHERE ") + kDemoForm
        + QStringLiteral(" AND sern = %1");
    const QString kxadv316 = QStringLiteral("kxadv316");

    // The runtime form is the design as stored, not as it was read before
    // the wait.
    QTest::newRow("the dump") << HostWrite::Dump
                              << QStringLiteral("UPDATE kxadv315 SET wdth = wdth + 5 WHERE ")
            + kDemoForm + QStringLiteral(" AND grpi = 2")
                              << QList<RowEdit>() << qint64(0) << QStringLiteral("no row")
                              << QStringLiteral("6");
    // Session edits over a row the other program changed are refused: its
    // change stays.
    QTest::newRow("a form command changed")
        << HostWrite::CommandEdits << command.arg(1)
        << QList<RowEdit> {{RowEdit::Op::Update, kxadv316, {{"sern", 1}, {"mscf", "Ours"}}}}
        << qint64(1) << QStringLiteral("Print order") << QStringLiteral("Theirs");
    QTest::newRow("a form command deleted")
        << HostWrite::CommandEdits << command.arg(2)
        << QList<RowEdit> {{RowEdit::Op::Delete, kxadv316, {{"sern", 2}}}} << qint64(2)
        << QStringLiteral("Approve order") << QStringLiteral("Theirs");
    QTest::newRow("a field's documentation")
        << HostWrite::DocumentEdit
        << QStringLiteral("UPDATE kxadv150 SET text = 'Theirs' WHERE rkey = '%1'")
               .arg(kOrderNumberDocument)
        << QList<RowEdit>() << qint64(0) << QStringLiteral("The number of the order.")
        << QStringLiteral("Theirs");
}

// The host has read in its snapshot when another program takes the write
// lock and changes exactly the rows the host's write is made over. Its
// commit waits for the snapshot, and so goes through while the host's write
// waits for the lock: the write must see that change.
void TestReadSnapshots::writeIsMadeOverTheRowsUnderItsLock()
{
    QFETCH(HostWrite, write);
    QFETCH(QString, theirs);
    QFETCH(QList<RowEdit>, edits);
    QFETCH(qint64, sern);
    QFETCH(QString, before);
    QFETCH(QString, after);

    QCOMPARE(hostLabel(), QStringLiteral("Order"));
    QVERIFY(m_dictionary->inReadSnapshot());
    QCOMPARE(storedAfter(write, sern), before);
    QString call;
    switch (write) {
    case HostWrite::Dump:
        call = QStringLiteral("ext.dump.form(\"dm\",\"ord\",\"1110m0001\",\"2\",\"D01\",\"00\","
                              "\"\")");
        break;
    case HostWrite::CommandEdits: {
        SessionExpectation expected;
        expected.call = QStringLiteral("start.vemo.session");
        expected.answer.kind = SessionAnswer::Kind::Edits;
        expected.answer.edits = edits;
        m_sessions->expect(expected);
        call = QStringLiteral("start.vemo.session(\"kxadv3518m000\",\"kxadv300\","
                              "\"2dmord1110m0001D01 00    \",0,\"\",\"%1\",\"\")")
                   .arg(QString(40, QLatin1Char(' ')));
        break;
    }
    case HostWrite::DocumentEdit: {
        SessionExpectation expected;
        expected.call = QStringLiteral("write.tech.doc");
        expected.answer.kind = SessionAnswer::Kind::Text;
        expected.answer.text = QStringLiteral("Ours");
        m_sessions->expect(expected);
        call = QStringLiteral("write.tech.doc(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01\",\"00\","
                              "\"\",\"dmord100.orno\")");
        break;
    }
    }
    const bool session = write != HostWrite::Dump;

    LockHolder holder(m_folder->filePath(QStringLiteral("vemo.sqlite")), LockHolder::Lock::Write,
                      std::chrono::milliseconds(0), theirs.toStdString());
    QVERIFY2(holder.held(), qPrintable(holder.why()));
    qint32 result = 0;
    QString answer;
    QVERIFY(m_host->ExecFunction(QStringLiteral("okxdllextint"), call, result).ok());
    QVERIFY(m_host->ReturnValue(answer).ok());
    QCOMPARE(answer.trimmed(), QStringLiteral("0"));
    QVERIFY2(holder.release(), qPrintable(holder.why()));
    QVERIFY(!m_dictionary->inTransaction());
    commandEnds();

    QCOMPARE(storedAfter(write, sern), after);
    if (session) {
        // The session's changes were refused, with the reason.
        QCOMPARE(m_sessions->failures().size(), 1);
        const QString reason = m_host->callLog().constLast().reason;
        QVERIFY2(reason.contains(QLatin1String("by another program since the session showed it")),
                 qPrintable(reason));
    }
}

void TestReadSnapshots::startOnALockedDictionarySaysItIsInUse()
{
    QSqlDatabase other = QSqlDatabase::database(kOtherConnection);
    QSqlQuery lock(other);
    QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

    QString reason;
    QElapsedTimer timer;
    timer.start();
    const std::shared_ptr<Dictionary> second
        = Dictionary::open(m_folder->filePath(QStringLiteral("vemo.sqlite")), &reason);
    const qint64 waited = timer.elapsed();
    QVERIFY(!second);
    QVERIFY2(reason.contains(QLatin1String("is in use")), qPrintable(reason));
    QVERIFY2(!reason.contains(QLatin1String("not a dictionary")), qPrintable(reason));
    // It waited its busy time once, not once per probe.
    QVERIFY2(waited >= kHostBusyTimeout && waited < 4 * kHostBusyTimeout + 1000,
             qPrintable(QString::number(waited)));
    QVERIFY(lock.exec(QStringLiteral("COMMIT")));

    // Free again, it opens.
    QVERIFY2(Dictionary::open(m_folder->filePath(QStringLiteral("vemo.sqlite")), &reason),
             qPrintable(reason));
}

QTEST_MAIN(TestReadSnapshots)
#include "tst_readsnapshots.moc"
