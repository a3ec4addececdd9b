// Where the simulated host finds its dictionary: VEMO_DICTIONARY, the data
// folder, and what it does with a missing, stale or foreign file.

#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CallPath.h"
#include "host/ClassFactory.h"
#include "host/CommandLine.h"
#include "host/globals.h"
#include "model/globals.h"
#include "vemosim/Dictionary.h"
#include "vemosim/SimulatorFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace qme;
using namespace qme::sim;

namespace {

// Checks which dictionary the simulated host opens, and what it does when the file there is
// missing, stale, foreign or damaged. The tests work on real SQLite files in a temporary folder:
// they prepare a file, open it through Dictionary::open, the simulator factory or the editor's
// connection, then compare its bytes, its rows and the folder's entries. The environment, the
// current folder and the application names are state shared by the whole process, so each test
// starts from saved values and puts them back. The SQL helpers use connections of their own, so
// the tests release a dictionary before altering its file.
const QString kDemoLine
    = QStringLiteral("dm ord 1110m0001 2   2 D01  00      dmord100 1, ,Sales orders,erp, ,2020");

QByteArray contents(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that has vanished from comparing equal to an empty one, which
    // matters for the "empty file" row.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening with WriteOnly creates or truncates the file, so empty bytes still leave an empty
    // file behind and count as success, since 0 bytes written equals a size of 0.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs statements on the SQLite file at path through a connection of its own.
bool runSql(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("tst_dictionarylocation_sql");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            // The first failure clears ok, so the statements after it are skipped, and a file that
            // did not open runs none. Statements that ran before the failure are not rolled back.
            if (ok && !query.exec(statement)) {
                qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The seed version and the number of kxadv300 rows of the file at path.
QString describeFile(const QString &path)
{
    const QString name = QStringLiteral("tst_dictionarylocation_read");
    QString text;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        // Read-only opening keeps the inspection from changing the bytes that tests compare, and
        // from creating a file that is missing. A file that cannot be opened gives an empty text.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery query(db);
            // Two scalar subqueries give exactly one row when both tables can be read, for example
            // "7/1" for version 7 and one row. The count takes in just the module that formRow()
            // uses, so seeded rows of other modules do not matter. A missing table makes the
            // statement fail, and the text then begins with "error".
            query.exec("SELECT (SELECT value FROM sim_meta WHERE key = 'seed_version'), "
                       "(SELECT count(*) FROM kxadv300 WHERE cmod = 'tst')");
            if (query.next())
                text = query.value(0).toString() + QLatin1Char('/') + query.value(1).toString();
            else
                text = QStringLiteral("error ") + query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return text;
}

// A number the SQLite file at path answers to query; -1 when it cannot.
qint64 sqlNumber(const QString &path, const QString &query)
{
    const QString name = QStringLiteral("tst_dictionarylocation_number");
    qint64 number = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery q(db);
            // A statement that fails and one that finds no row both leave -1, so breakRootPage()
            // sees an unknown table as a root page of -1 and gives up.
            if (q.exec(query) && q.next())
                number = q.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return number;
}

// Overwrites the page header of table's root page in the SQLite file at
// path with bytes no page holds: the file still opens and its other tables
// read, but SQLite's integrity check finds the page broken.
bool breakRootPage(const QString &path, const QString &table)
{
    const qint64 pageSize = sqlNumber(path, "PRAGMA page_size");
    const qint64 pageCount = sqlNumber(path, "PRAGMA page_count");
    const qint64 root
        = sqlNumber(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'")
                              .arg(table));
    // Page 1 holds the file's header; the root page must lie past it.
    if (pageSize <= 0 || root <= 1 || root > pageCount)
        return false;
    QFile file(path);
    // SQLite numbers pages from 1, so page n starts at (n - 1) * pageSize: with pages of 4096
    // bytes, root page 5 starts at byte 16384. ReadWrite is needed here because WriteOnly would
    // truncate the file. Eight bytes cover the header of a leaf page, whose first byte is the page
    // type, and 0xff is not a valid type.
    return file.open(QIODevice::ReadWrite) && file.seek((root - 1) * pageSize)
        && file.write(QByteArray(8, char(0xff))) == 8;
}

void restoreEnvironment(const char *name, const QByteArray &saved)
{
    // A null array means the variable was not set at all, so it is removed again; setting it to an
    // empty value instead would be a different state.
    if (saved.isNull())
        qunsetenv(name);
    else
        qputenv(name, saved);
}

// A kxadv300 row used as a marker: finding it again shows that a file was kept, and missing it
// shows that the file was built anew. Its clan, cpac and cmod are the key {"2", "dm", "tst"} that
// the tests select by, and describeFile() counts on the same cmod, so these values must change
// together.
QVariantMap formRow()
{
    return {{"clan", "2"},   {"cpac", "dm"}, {"cmod", "tst"}, {"cfrm", "9990m0001"},
            {"vers", "D01"}, {"rele", "00"}, {"cust", ""},    {"desc", "Test form"}};
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for each row of a
// data-driven one, so no row sees the files of another.
class TestDictionaryLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void missingFileIsCreatedThroughTheFactory();
    void currentFileIsKept();
    void staleSeedVersionIsRenamedAside();
    void oldVersionCannotLeaveTheFolder();
    void foreignFileIsLeftAlone_data();
    void foreignFileIsLeftAlone();
    void fileWithoutTheHostTablesIsLeftAlone();
    void damagedFileIsLeftAlone_data();
    void damagedFileIsLeftAlone();
    void memoryDictionariesArePrivate();
    void unsetUsesTheDataFolder();
    void foreignFileMakesTheConnectionFail_data();
    void foreignFileMakesTheConnectionFail();

private:
    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }
    // Hidden entries are listed too, so a leftover journal or working file makes a comparison
    // fail. The order is by name, which the expected lists must follow. An empty argument means
    // the test's own folder.
    QStringList folderEntries(const QString &folder = QString()) const
    {
        return QDir(folder.isEmpty() ? m_dir->path() : folder)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // Deletes the folder and its contents when it is reset. Dictionaries are locals of the tests,
    // so they are gone by the time cleanup() does this.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Null when the variable was not set, which restoreEnvironment() tells apart from an empty
    // value.
    QByteArray m_savedDictionary;
    QByteArray m_savedDataHome;
    QString m_savedCurrent;
};

void TestDictionaryLocation::init()
{
    // The current values are saved before a test can change them, because cleanup() restores from
    // these members even when a test stops at a failed check.
    m_savedCurrent = QDir::currentPath();
    m_savedDictionary = qgetenv("VEMO_DICTIONARY");
    m_savedDataHome = qgetenv("XDG_DATA_HOME");
    qunsetenv("VEMO_CALL_LOG");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDictionaryLocation::cleanup()
{
    restoreEnvironment("VEMO_DICTIONARY", m_savedDictionary);
    restoreEnvironment("XDG_DATA_HOME", m_savedDataHome);
    // The current folder goes back first, since a test may have moved into the temporary folder
    // and some platforms refuse to delete a folder that is current.
    QDir::setCurrent(m_savedCurrent);
    m_dir.reset();
}

void TestDictionaryLocation::missingFileIsCreatedThroughTheFactory()
{
    // Neither "new" nor "folder" exists yet, so opening has to create the whole path as well as
    // the file.
    const QString file = path("new/folder/vemo.sqlite");
    qputenv("VEMO_DICTIONARY", QFile::encodeName(file));

    // Starts with a leftover text so that the comparison below proves the factory clears the
    // reason on success, not merely that it leaves it alone.
    QString reason = QStringLiteral("stale");
    const std::shared_ptr<VemoSimulator> sim = createVemoSimulator(&reason);
    QVERIFY2(sim, qPrintable(reason));
    QCOMPARE(reason, QString());
    QVERIFY(sim->dictionary());
    QCOMPARE(sim->dictionary()->location(), file);
    QCOMPARE(sim->dictionary()->bytesPerChar(), 1);
    QCOMPARE(sim->config().imageMode, ImageMode::Padded);
    QVERIFY(sim->dictionary()->insert("kxadv300", formRow()).ok());

    // Only the dictionary: the file it was built in has become it.
    QCOMPARE(folderEntries(path("new/folder")), QStringList({"vemo.sqlite"}));
    // The "/1" is the row inserted just above; the seed itself has no row of that module, as the
    // "/0" in the stale-version test shows.
    QCOMPARE(describeFile(file), Dictionary::seedVersion() + "/1");
}

void TestDictionaryLocation::currentFileIsKept()
{
    const QString file = path("vemo.sqlite");
    QString reason;
    {
        const std::shared_ptr<Dictionary> first = Dictionary::open(file, &reason);
        QVERIFY2(first, qPrintable(reason));
        QVERIFY(first->insert("kxadv300", formRow()).ok());
    }
    const std::shared_ptr<Dictionary> again = Dictionary::open(file, &reason);
    QVERIFY2(again, qPrintable(reason));
    QList<QVariantMap> rows;
    QVERIFY(again->select("kxadv300", {"2", "dm", "tst"}, &rows).ok());
    // One row means the file was reused. A rebuilt dictionary would give none.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(folderEntries(), QStringList({"vemo.sqlite"}));
}

void TestDictionaryLocation::staleSeedVersionIsRenamedAside()
{
    const QString file = path("vemo.sqlite");
    qputenv("VEMO_DICTIONARY", QFile::encodeName(file));
    QString reason;
    // Both rounds do the same: fill a current file, mark it as version 7 and let the factory
    // replace it. The second round starts from the file the first one rebuilt, so its insert meets
    // no duplicate row.
    for (int round = 0; round < 2; ++round) {
        {
            const std::shared_ptr<Dictionary> made = Dictionary::open(file, &reason);
            QVERIFY2(made, qPrintable(reason));
            QVERIFY(made->insert("kxadv300", formRow()).ok());
        }
        // Changing just the stored version makes the file stale while its tables stay complete, so
        // the version alone causes the replacement.
        QVERIFY(runSql(file, {"UPDATE sim_meta SET value = '7' WHERE key = 'seed_version'"}));

        const std::shared_ptr<VemoSimulator> sim = createVemoSimulator(&reason);
        QVERIFY2(sim, qPrintable(reason));
        QList<QVariantMap> rows;
        QVERIFY(sim->dictionary()->select("kxadv300", {"2", "dm", "tst"}, &rows).ok());
        // The new file starts from the seed; rows of the stale one are not carried over.
        QCOMPARE(rows.size(), 0);
    }
    // The second stale file finds the first backup's name taken.
    QCOMPARE(folderEntries(),
             QStringList({"vemo.sqlite", "vemo.sqlite.v7.1.bak", "vemo.sqlite.v7.bak"}));
    // Each backup still holds its version and its inserted row, so the rename lost nothing and the
    // second did not overwrite the first.
    QCOMPARE(describeFile(path("vemo.sqlite.v7.bak")), QStringLiteral("7/1"));
    QCOMPARE(describeFile(path("vemo.sqlite.v7.1.bak")), QStringLiteral("7/1"));
    QCOMPARE(describeFile(file), Dictionary::seedVersion() + "/0");
}

void TestDictionaryLocation::oldVersionCannotLeaveTheFolder()
{
    const QString file = path("dict/vemo.sqlite");
    QString reason;
    QVERIFY2(Dictionary::open(file, &reason), qPrintable(reason));
    // The version becomes part of the backup's name, so one with path separators could point
    // outside the folder.
    QVERIFY(runSql(file, {"UPDATE sim_meta SET value = '../../x y' WHERE key = 'seed_version'"}));

    QVERIFY2(Dictionary::open(file, &reason), qPrintable(reason));
    QCOMPARE(folderEntries(), QStringList({"dict"}));
    // Slashes and the blank become underscores while dots stay: "../../x y" turns into
    // ".._.._x_y", placed between ".v" and ".bak".
    QCOMPARE(folderEntries(path("dict")),
             QStringList({"vemo.sqlite", "vemo.sqlite.v.._.._x_y.bak"}));
}

// Rows for two tests, so a row added here is also run through the editor's connection. When
// statements is empty the file is written from bytes, otherwise the statements build it; why is a
// part of the expected reason.
void TestDictionaryLocation::foreignFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("bytes"); // the file's contents, when no statements
    QTest::addColumn<QStringList>("statements"); // make an SQLite file
    QTest::addColumn<QString>("why");

    QTest::newRow("text file") << QByteArray("a text file\n") << QStringList()
                               << "is not a dictionary of the simulated host";
    // SQLite itself takes a file of zero bytes as a new, empty database, so the refusal has to
    // come from the dictionary's own check.
    QTest::newRow("empty file") << QByteArray() << QStringList()
                                << "is not a dictionary of the simulated host";
    // A sound database of some other program; the expected text is SQLite's own error, passed on
    // in the reason.
    QTest::newRow("another SQLite database")
        << QByteArray()
        << QStringList({"CREATE TABLE notes (x TEXT)", "INSERT INTO notes VALUES ('n')"})
        << "no such table: sim_meta";
    // The table is there but lacks the seed_version row, a case apart from an old version, which
    // would be renamed aside.
    QTest::newRow("sim_meta without a seed version")
        << QByteArray()
        << QStringList({"CREATE TABLE sim_meta (key TEXT PRIMARY KEY, value TEXT)",
                        "INSERT INTO sim_meta VALUES ('other', '1')"})
        << "it has no seed version";
}

void TestDictionaryLocation::foreignFileIsLeftAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, statements);
    QFETCH(QString, why);

    const QString file = path("vemo.sqlite");
    if (statements.isEmpty())
        QVERIFY(writeFile(file, bytes));
    else
        QVERIFY(runSql(file, statements));
    // Taken once the file is complete, so any later difference comes from the attempt to open it.
    const QByteArray before = contents(file);

    QString reason;
    QVERIFY(!Dictionary::open(file, &reason));
    QVERIFY2(reason.contains(file), qPrintable(reason));
    QVERIFY2(reason.contains(why), qPrintable(reason));
    QCOMPARE(contents(file), before);
    // A refusal leaves no backup, journal or half-built file beside the original.
    QCOMPARE(folderEntries(), QStringList({"vemo.sqlite"}));
}

void TestDictionaryLocation::fileWithoutTheHostTablesIsLeftAlone()
{
    const QString file = path("vemo.sqlite");
    QString reason;
    QVERIFY2(Dictionary::open(file, &reason), qPrintable(reason));
    // The seed version stays current, so this shows that a matching version is not enough and the
    // tables are checked as well.
    QVERIFY(runSql(file, {"DROP TABLE kxdsk903"}));
    const QByteArray before = contents(file);

    QVERIFY(!Dictionary::open(file, &reason));
    QVERIFY2(reason.contains("there is no table kxdsk903"), qPrintable(reason));
    QCOMPARE(contents(file), before);

    // A folder where the file belongs is no dictionary either.
    QVERIFY(QDir().mkpath(path("folder.sqlite")));
    QVERIFY(!Dictionary::open(path("folder.sqlite"), &reason));
    QVERIFY2(reason.contains("is not a file"), qPrintable(reason));
}

void TestDictionaryLocation::damagedFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("seedVersion"); // "" keeps the bundled one

    QTest::newRow("current seed version") << QString();
    QTest::newRow("older seed version") << QStringLiteral("7");
}

// A dictionary file that fails SQLite's integrity check is refused, with
// the check's findings, before anything reads or moves it: not renamed
// aside when it is of an older seed, never written.
void TestDictionaryLocation::damagedFileIsLeftAlone()
{
    QFETCH(QString, seedVersion);

    const QString file = path("vemo.sqlite");
    QString reason;
    QVERIFY2(Dictionary::open(file, &reason), qPrintable(reason));
    // The version is changed before the page is broken, while the file is still sound for SQLite
    // to write to.
    if (!seedVersion.isEmpty()) {
        QVERIFY(runSql(file, {QStringLiteral("UPDATE sim_meta SET value = '%1' "
                                             "WHERE key = 'seed_version'")
                                  .arg(seedVersion)}));
    }
    QVERIFY(breakRootPage(file, "kxadv300"));
    // The damage leaves the seed version readable.
    QCOMPARE(describeFile(file).section('/', 0, 0),
             seedVersion.isEmpty() ? Dictionary::seedVersion() : seedVersion);
    const QByteArray before = contents(file);

    QVERIFY(!Dictionary::open(file, &reason));
    QVERIFY2(reason.contains(file), qPrintable(reason));
    QVERIFY2(reason.contains("is damaged"), qPrintable(reason));
    QVERIFY2(reason.contains("Page"), qPrintable(reason));
    QVERIFY2(reason.contains("it is left as it is"), qPrintable(reason));
    QCOMPARE(contents(file), before);
    QCOMPARE(folderEntries(), QStringList({"vemo.sqlite"}));
}

void TestDictionaryLocation::memoryDictionariesArePrivate()
{
    qputenv("VEMO_DICTIONARY", ":memory:");
    // With the temporary folder current, a file created under the literal name ":memory:" would
    // show up in the folder listing below.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    QString reason;
    const std::shared_ptr<VemoSimulator> first = createVemoSimulator(&reason);
    const std::shared_ptr<VemoSimulator> second = createVemoSimulator(&reason);
    QVERIFY2(first && second, qPrintable(reason));
    QVERIFY(first->dictionary()->insert("kxadv300", formRow()).ok());

    QList<QVariantMap> rows;
    // Both hosts are alive at this point, so an empty result shows that they do not share one
    // in-memory database.
    QVERIFY(second->dictionary()->select("kxadv300", {"2", "dm", "tst"}, &rows).ok());
    QCOMPARE(rows.size(), 0);
    QVERIFY(first->dictionary()->select("kxadv300", {"2", "dm", "tst"}, &rows).ok());
    QCOMPARE(rows.size(), 1);
    // Nothing on disk.
    QCOMPARE(folderEntries(), QStringList());
}

void TestDictionaryLocation::unsetUsesTheDataFolder()
{
    qunsetenv("VEMO_DICTIONARY");
    // Qt builds the data folder on XDG platforms from this variable, the organization and the
    // application name, which gives data/Vemo/Quillmar Editor below the temporary folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
    const QString application = QCoreApplication::applicationName();
    const QString organization = QCoreApplication::organizationName();
    QCoreApplication::setApplicationName("Quillmar Editor");
    QCoreApplication::setOrganizationName("Vemo");

    const QString expected = path("data/Vemo/Quillmar Editor/vemo.sqlite");
    const QString location = Dictionary::defaultLocation();
    QString reason;
    const std::shared_ptr<VemoSimulator> sim = createVemoSimulator(&reason);

    // The names are put back before the first check, because a failing check returns at once and
    // would leave them changed for later tests.
    QCoreApplication::setApplicationName(application);
    QCoreApplication::setOrganizationName(organization);
    QCOMPARE(location, expected);
    QVERIFY2(sim, qPrintable(reason));
    QCOMPARE(sim->dictionary()->location(), expected);
    QVERIFY(QFileInfo(expected).isFile());
}

// The files that are no dictionary of the host.
void TestDictionaryLocation::foreignFileMakesTheConnectionFail_data()
{
    foreignFileIsLeftAlone_data();
}

// The start-up box says why the host could not start: its own text, and
// below it, on a line of its own, the file and what is wrong with it.
void TestDictionaryLocation::foreignFileMakesTheConnectionFail()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, statements);
    QFETCH(QString, why);

    test::TestPlatform platform;
    test::RecordingMessageService messages;
    test::RecordingMainWindow mainWindow;
    gsTempPath = platform.files->tempPath();
    // The editor creates its host by this class name, so the connection below reaches the real
    // factory, and the reason the factory gives travels back through the lambda's argument.
    registerAutomationClass("Vemo.Application",
                            [](QString *reason) -> std::shared_ptr<IVemoApplication> {
                                return createVemoSimulator(reason);
                            });

    const QString file = path("vemo.sqlite");
    if (statements.isEmpty())
        QVERIFY(writeFile(file, bytes));
    else
        QVERIFY(runSql(file, statements));
    const QByteArray before = contents(file);
    qputenv("VEMO_DICTIONARY", QFile::encodeName(file));
    // Supplies the start-up arguments that the connection reads, in place of those of the test
    // program.
    setCommandLineSource([] { return kDemoLine; });
    platform.prompts.expectMessage("Unable to create OLE-object!", 16);

    // The result is kept rather than checked here, so that the registration, the command line
    // source and the globals below are reset whatever the outcome.
    const bool connected = gbConnectHost();

    unregisterAutomationClass("Vemo.Application");
    setCommandLineSource({});
    // True when no host object remained after the failed connection; it has to be read before the
    // reset on the next line makes it so.
    const bool hostLeft = !goVemoApplication;
    goVemoApplication.reset();
    gFormContext = tFormContext();
    gsCaller.clear();

    QVERIFY(!connected);
    QVERIFY(hostLeft);
    QCOMPARE(platform.prompts.shown().size(), 1);
    const QStringList lines = platform.prompts.shown().constFirst().text.split(QLatin1Char('\n'));
    // Exactly two lines, which also means that the dictionary's reason must not contain a line
    // break of its own.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), "Unable to create OLE-object!");
    QVERIFY2(lines.at(1).contains(file), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).contains(why), qPrintable(lines.at(1)));
    // The reason the dictionary itself gives for the file.
    QString reason;
    // Opening the file directly gives the same reason word for word, so the box shows it
    // unaltered. The byte comparison after it covers both attempts.
    QVERIFY(!Dictionary::open(file, &reason));
    QCOMPARE(lines.at(1), reason);
    QCOMPARE(contents(file), before);
    QCOMPARE(folderEntries(), QStringList({"vemo.sqlite"}));
}

// This main creates a QCoreApplication without a GUI, which the test of the data folder needs for
// its names. The class is declared in a .cpp file, so its moc output is included below.
QTEST_GUILESS_MAIN(TestDictionaryLocation)
#include "tst_dictionarylocation.moc"
