// The simulated host's read snapshot of a dictionary file: the calls of one
// command of the editor read one state of the file, and another
// connection's commit between two commands (the event loop ran between
// them) is seen by the second. The other connection is a plain SQLite
// connection with a short busy timeout, so that a commit the snapshot holds
// off fails at once instead of waiting.

#include "VemoDictionaryFixture.h"
#include "vemosim/Dictionary.h"
#include "vemosim/VemoSimulator.h"

#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace qme;
using namespace qme::sim;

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

} // namespace

Q_DECLARE_METATYPE(Between)

class TestReadSnapshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void secondReadOfTheCommand_data();
    void secondReadOfTheCommand();
    void writeOfTheCommandGoesOnInItsSnapshot();
    void writeAgainstAnotherWriterFailsAtOnce();
    void dictionaryInMemoryTakesNoSnapshot();

private:
    // The label's text as the host answers it now.
    QString hostLabel();
    // The label's stored rows, read in the host's snapshot, and their text
    // written as one write of the host.
    QList<QVariantMap> labelRows();
    RowResult writeLabel(const QString &text);
    // Another connection's committed change of the label's text; false when
    // the commit was held off.
    bool otherCommits(const QString &text);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::shared_ptr<Dictionary> m_dictionary;
    std::unique_ptr<VemoSimulator> m_host;
};

void TestReadSnapshots::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QString reason;
    m_dictionary = Dictionary::open(m_folder->filePath(QStringLiteral("vemo.sqlite")), &reason);
    QVERIFY2(m_dictionary, qPrintable(reason));
    VemoSimulator::Config config;
    config.dictionary = m_dictionary;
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
    m_host.reset();
    m_dictionary.reset();
    m_folder.reset();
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

bool TestReadSnapshots::otherCommits(const QString &text)
{
    QSqlQuery update(QSqlDatabase::database(kOtherConnection));
    update.prepare(QStringLiteral("UPDATE kxadv140 SET \"desc\" = ? WHERE clan = '2' AND "
                                  "cpac = 'dm' AND clab = 'dmorno'"));
    update.addBindValue(text);
    return update.exec() && update.numRowsAffected() > 0;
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

void TestReadSnapshots::writeOfTheCommandGoesOnInItsSnapshot()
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

void TestReadSnapshots::writeAgainstAnotherWriterFailsAtOnce()
{
    QCOMPARE(hostLabel(), QStringLiteral("Order"));
    QSqlDatabase other = QSqlDatabase::database(kOtherConnection);
    QVERIFY(other.transaction());
    QSqlQuery pending(other);
    QVERIFY(pending.exec(QStringLiteral("UPDATE kxadv140 SET \"desc\" = 'Pending' WHERE "
                                        "clan = '2' AND cpac = 'dm' AND clab = 'dmorno'")));

    Dictionary &dictionary = *m_dictionary;
    QElapsedTimer timer;
    timer.start();
    const RowResult written = writeLabel(QStringLiteral("Written"));
    // Waiting could not help: the other writer waits for this snapshot.
    QVERIFY(!written.ok());
    QVERIFY(timer.elapsed() < 2000);
    QVERIFY(dictionary.rollback().ok());
    QVERIFY(other.commit());
    commandEnds();
    QCOMPARE(hostLabel(), QStringLiteral("Pending"));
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

QTEST_MAIN(TestReadSnapshots)
#include "tst_readsnapshots.moc"
