// Two editors on the demo form: the other editor deletes or inserts a
// field and saves after this one opened the form; this one then changes
// the form and saves, by hand or in the automatic modes. Nothing of this
// editor is stored over the other's design, every stored link still names
// a stored field, and the user (or the log) is told. This editor's own
// earlier Saves never count as another's.
//
// The other editor runs first, in the same process, on a dictionary of its
// own; what it stored is then written into this editor's dictionary in one
// transaction at the moment the other editor's Save would commit.
//
// A dictionary in use: a second connection to this editor's dictionary file
// holds a read lock or the write lock when the store sends its first
// buffer. The store fails with one box (or log line) that says so, the
// host holds no lock while the box is open, and nothing is stored.

#include "EditorRunFixture.h"
#include "host/globals.h"
#include "platform/NodeTree.h"
#include "store/globals.h"
#include "vemosim/Dictionary.h"

#include <functional>

#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

const QStringList kFormTables
    = {QStringLiteral("kxadv315"), QStringLiteral("kxadv301"), QStringLiteral("kxadv302"),
       QStringLiteral("kxadv308"), QStringLiteral("kxadv316")};

// The demo form's rows of every design table.
using FormRows = QMap<QString, QList<QVariantMap>>;

const QString kStoredElsewhereBox
    = QStringLiteral("The form was stored by another editor after it was opened here; nothing "
                     "was stored. Close the editor and open the form again.");
const QString kUnreadableBox
    = QStringLiteral("The form's stored design could not be read again to compare it with the "
                     "design opened here; nothing was stored. Close the editor and open the "
                     "form again.");
const QString kLostBox
    = QStringLiteral("The design was stored, but it could not be read again afterwards, so this "
                     "editor cannot store it again. Close the editor and open the form again.");

// What the other editor does before it saves, on its own window.
enum class OtherWork { DeleteOrderDate, InsertField };

// What a third connection holds when this editor's store sends.
enum class Lock { None, Read, Write };

FormRows formRows(const EditorRunFixture &f)
{
    FormRows rows;
    for (const QString &table : kFormTables)
        rows.insert(table, f.rows(table));
    return rows;
}

// Puts rows in place of the demo form's rows, in one transaction: the
// commit of another editor's store.
bool commitFormRows(EditorRunFixture &f, const FormRows &rows)
{
    sim::Dictionary &dictionary = *f.dictionary.shared();
    if (!dictionary.begin().ok())
        return false;
    for (const QString &table : kFormTables) {
        QSqlQuery remove(dictionary.database());
        // The table names are this file's own.
        if (!remove.exec(QStringLiteral("DELETE FROM %1 WHERE clan = '2' AND cpac = 'dm' AND "
                                        "vers = 'D01' AND rele = '00' AND cust = '' AND "
                                        "cmod = 'ord' AND cfrm = '1110m0001'")
                             .arg(table))) {
            dictionary.rollback();
            return false;
        }
        for (const QVariantMap &row : rows.value(table)) {
            if (!dictionary.insert(table, row).ok()) {
                dictionary.rollback();
                return false;
            }
        }
    }
    return dictionary.commit().ok();
}

// The links of the stored rows that name no stored field: a placement's
// parent, next and child, a group's first field (0 names none).
QStringList danglingLinks(const FormRows &rows)
{
    QSet<qint64> omods;
    for (const QVariantMap &row : rows.value(QStringLiteral("kxadv301")))
        omods.insert(row.value(QStringLiteral("omod")).toLongLong());
    QStringList dangling;
    const auto check = [&](const QString &table, const QString &key, const QStringList &links) {
        for (const QVariantMap &row : rows.value(table)) {
            for (const QString &link : links) {
                const qint64 omod = row.value(link).toLongLong();
                if (omod != 0 && !omods.contains(omod))
                    dangling << QStringLiteral("%1 %2 %3: %4 %5")
                                    .arg(table, key, row.value(key).toString(), link)
                                    .arg(omod);
            }
        }
    };
    check(QStringLiteral("kxadv308"), QStringLiteral("sequ"),
          {QStringLiteral("pare"), QStringLiteral("next"), QStringLiteral("chld")});
    check(QStringLiteral("kxadv315"), QStringLiteral("grpi"), {QStringLiteral("fld1")});
    return dangling;
}

QStringList logLinesWith(const QString &text)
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
QString otherWritesAndReads(QSqlDatabase &other, bool transactionOpen)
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

} // namespace

Q_DECLARE_METATYPE(OtherWork)
Q_DECLARE_METATYPE(Lock)

class TestTwoEditors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void anotherEditorsSaveIsNotStoredOver_data();
    void anotherEditorsSaveIsNotStoredOver();
    void ownSavesStoreAgain_data();
    void ownSavesStoreAgain();
    void unchangedSaveReadsNothing();
    void noCommitLandsBetweenTheCheckAndTheStore();
    void dictionaryInUse_data();
    void dictionaryInUse();
    void refusedStoreShowsItsBoxesOnceRolledBack();
    void rowsThatCannotBeReadAgainAreNamed_data();
    void rowsThatCannotBeReadAgainAreNamed();

private:
    // Opens the demo form, lets work run on the window and saves: what the
    // other editor stores.
    FormRows otherEditorStores(OtherWork work);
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

    EditorRunFixture f;
    QMap<OtherWork, FormRows> m_theirs;
};

FormRows TestTwoEditors::otherEditorStores(OtherWork work)
{
    FormRows rows;
    [&] {
        QVERIFY2(f.setUp(), qPrintable(f.reason()));
        frm_QuillmarEditor &w = f.open();
        QVERIFY(!w.programEnded());
        if (work == OtherWork::DeleteOrderDate) {
            w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_4")));
            f.expectHostBox(QStringLiteral("qmrs0007"), 52, vbYes,
                            {QStringLiteral("dmord100.odat - Order date")});
            w.mnuEDelete_Click();
            QCOMPARE(w.tvwGroups().node(QStringLiteral("f_4")), nullptr);
        } else {
            w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
            w.mnuEInsertField_Click();
            QCOMPARE(w.tvwGroups().node(QStringLiteral("f_13"))->next()->key(),
                     QStringLiteral("f_15"));
        }
        w.mnuFSave_Click();
        QVERIFY(!gbDesignChanged);
        QVERIFY(f.platform->prompts.verifyAllShown());
        rows = formRows(f);
    }();
    f.tearDown();
    return rows;
}

void TestTwoEditors::initTestCase()
{
    for (const OtherWork work : {OtherWork::DeleteOrderDate, OtherWork::InsertField}) {
        const FormRows rows = otherEditorStores(work);
        QVERIFY(!rows.value(QStringLiteral("kxadv301")).isEmpty());
        QCOMPARE(danglingLinks(rows), QStringList());
        m_theirs.insert(work, rows);
    }
    QVERIFY(m_theirs.value(OtherWork::DeleteOrderDate) != m_theirs.value(OtherWork::InsertField));
}

void TestTwoEditors::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    gsTempPath = f.platform->files->tempPath();
}

void TestTwoEditors::cleanup()
{
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
    f.tearDown();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestTwoEditors::moveThirdAddressDown(frm_QuillmarEditor &w)
{
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_12")));
    w.mnuMDown_Click();
    QCOMPARE(w.tvwGroups().node(QStringLiteral("f_13"))->next()->key(), QStringLiteral("f_12"));
}

QSqlDatabase TestTwoEditors::openDictionaryFile(const QTemporaryDir &folder, const QString &name)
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

void TestTwoEditors::closeDictionaryFile(QSqlDatabase &other, const QString &name)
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

void TestTwoEditors::interceptHost(std::function<bool(const QString &)> trigger,
                                   std::function<void()> step)
{
    registerHostClasses([this, trigger, step](QString *) -> std::shared_ptr<IVemoApplication> {
        sim::VemoSimulator::Config config = f.dictionary.config();
        config.sessionProvider = f.sessions;
        f.host = std::make_shared<sim::VemoSimulator>(config);
        return std::make_shared<InterceptingHost>(f.host, trigger, step);
    });
}

void TestTwoEditors::anotherEditorsSaveIsNotStoredOver_data()
{
    QTest::addColumn<OtherWork>("work");
    QTest::addColumn<QString>("mode");

    for (const auto &[name, work] : {std::pair {"deletes a field", OtherWork::DeleteOrderDate},
                                     std::pair {"inserts a field", OtherWork::InsertField}}) {
        QTest::addRow("other %s, this one saves by hand", name) << work << QStringLiteral(" ");
        QTest::addRow("other %s, this one in mode a", name) << work << QStringLiteral("a");
        QTest::addRow("other %s, this one in mode i", name) << work << QStringLiteral("i");
    }
}

void TestTwoEditors::anotherEditorsSaveIsNotStoredOver()
{
    QFETCH(OtherWork, work);
    QFETCH(QString, mode);
    const FormRows theirs = m_theirs.value(work);
    const bool automatic = mode != QLatin1String(" ");
    qsizetype mark = 0;

    if (automatic) {
        QVERIFY(gbSaveRegDword(kRegistryKey, QStringLiteral("LOGGING"), 1));
        // A column away from what the layout computes: the automatic save
        // has a change to store.
        QSqlQuery move(f.dictionary.shared()->database());
        QVERIFY2(move.exec(QStringLiteral("UPDATE kxadv301 SET xpos = xpos + 5 WHERE cfrm = "
                                          "'1110m0001' AND vers = 'D01' AND sequ = 12")),
                 qPrintable(move.lastError().text()));
        // The other editor commits between this one's load and its store:
        // right before the group rows are asked for the second time.
        qint32 groupQueries = 0;
        interceptHost(
            [&groupQueries](const QString &callText) {
                return callText.startsWith(QLatin1String("am_define_full_query("))
                    && callText.contains(QLatin1String("\"kxadv315\"")) && ++groupQueries == 2;
            },
            [&] {
                mark = f.callMark();
                QVERIFY(commitFormRows(f, theirs));
            });
        frm_QuillmarEditor &w = f.open(mode);

        QVERIFY(w.programEnded());
        QCOMPARE(f.ends, QList<int> {1});
        QCOMPARE(groupQueries, 2);
        QCOMPARE(logLinesWith(kStoredElsewhereLog).size(), 1);
        QVERIFY(f.platform->prompts.shown().isEmpty());
    } else {
        frm_QuillmarEditor &w = f.open();
        QVERIFY(!w.programEnded());
        // The other editor saves while this one shows the form.
        QVERIFY(commitFormRows(f, theirs));
        mark = f.callMark();
        moveThirdAddressDown(w);
        f.platform->prompts.expectMessage(kStoredElsewhereBox, vbExclamation | vbOKOnly);

        w.mnuFSave_Click();

        QVERIFY(gbDesignChanged);
        QVERIFY(f.ends.isEmpty());
    }

    // Nothing of this editor's is stored, nor dumped; the other's design
    // stands whole.
    QVERIFY(mark > 0);
    QCOMPARE(f.calls({QStringLiteral("execute.kirv.set"), QStringLiteral("am_open_object_set"),
                      QStringLiteral("ext.dump.form")},
                     mark),
             QStringList());
    const FormRows stored = formRows(f);
    QCOMPARE(danglingLinks(stored), QStringList());
    QVERIFY(stored == theirs);
}

void TestTwoEditors::ownSavesStoreAgain_data()
{
    QTest::addColumn<bool>("otherBetween");

    QTest::newRow("two Saves of this editor") << false;
    QTest::newRow("another editor's Save between them") << true;
}

void TestTwoEditors::ownSavesStoreAgain()
{
    QFETCH(bool, otherBetween);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const FormRows loaded = formRows(f);

    moveThirdAddressDown(w);
    w.mnuFSave_Click();

    QVERIFY(!gbDesignChanged);
    const FormRows first = formRows(f);
    QVERIFY(first != loaded);
    if (otherBetween)
        QVERIFY(commitFormRows(f, m_theirs.value(OtherWork::InsertField)));
    const FormRows beforeSecond = formRows(f);

    // dmord100.dlad( 3) back before the item.
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_12")));
    w.mnuMUp_Click();
    QCOMPARE(w.tvwGroups().node(QStringLiteral("f_12"))->next()->key(), QStringLiteral("f_13"));
    if (otherBetween)
        f.platform->prompts.expectMessage(kStoredElsewhereBox, vbExclamation | vbOKOnly);
    const qsizetype mark = f.callMark();
    w.mnuFSave_Click();

    QCOMPARE(gbDesignChanged, otherBetween);
    QCOMPARE(gbDesignStoredElsewhere, otherBetween);
    const FormRows second = formRows(f);
    QCOMPARE(second == beforeSecond, otherBetween);
    QCOMPARE(f.calls({QStringLiteral("execute.kirv.set")}, mark).isEmpty(), otherBetween);
    QCOMPARE(danglingLinks(second), QStringList());
}

void TestTwoEditors::unchangedSaveReadsNothing()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QVERIFY(commitFormRows(f, m_theirs.value(OtherWork::DeleteOrderDate)));
    const qsizetype mark = f.callMark();

    w.mnuFSave_Click();

    // Nothing to store: no rows are read again, none written; the host
    // dumps the stored form as after every Save.
    QCOMPARE(
        f.calls({QStringLiteral("am_define_full_query"), QStringLiteral("execute.kirv.set")}, mark),
        QStringList());
    QCOMPARE(f.calls({QStringLiteral("ext.dump.form")}, mark).size(), 1);
    QVERIFY(formRows(f) == m_theirs.value(OtherWork::DeleteOrderDate));
}

void TestTwoEditors::noCommitLandsBetweenTheCheckAndTheStore()
{
    // Both editors on one dictionary file; the other one through a
    // connection of its own that gives up a commit after 50 ms.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("vemo.sqlite"));
    QVERIFY2(f.dictionary.createFile(file), qPrintable(f.dictionary.reason()));
    const QString other = QStringLiteral("the other editor");
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        connection.setDatabaseName(file);
        connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
        QVERIFY(connection.open());
    }
    const auto otherCommits = [&other] {
        QSqlQuery update(QSqlDatabase::database(other));
        return update.exec(QStringLiteral("UPDATE kxadv308 SET lxpo = lxpo + 1 WHERE cfrm = "
                                          "'1110m0001' AND vers = 'D01' AND sequ = 2"))
            && update.numRowsAffected() == 1;
    };

    // The other editor tries to commit right when this one's store sends
    // its first buffer, after the store's check read the rows.
    int tries = 0;
    bool committedBetween = true;
    interceptHost(
        [](const QString &callText) {
            return callText.startsWith(QLatin1String("execute.kirv.set("));
        },
        [&] {
            ++tries;
            committedBetween = otherCommits();
        });
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    // The start-up returns to the event loop.
    QCoreApplication::processEvents();
    moveThirdAddressDown(w);

    w.mnuFSave_Click();

    QCOMPARE(tries, 1);
    QVERIFY(!committedBetween);
    QVERIFY(!gbDesignChanged);
    // The Save returns to the event loop: the other editor's commit goes
    // through now, and this editor's next Save sees it.
    QCoreApplication::processEvents();
    QVERIFY(otherCommits());
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_12")));
    w.mnuMUp_Click();
    f.platform->prompts.expectMessage(kStoredElsewhereBox, vbExclamation | vbOKOnly);
    w.mnuFSave_Click();
    QVERIFY(gbDesignStoredElsewhere);

    f.window.reset();
    f.host.reset();
    goVemoApplication.reset();
    f.dictionary = sim::test::VemoDictionaryFixture();
    QSqlDatabase::database(other, false).close();
    QSqlDatabase::removeDatabase(other);
}

void TestTwoEditors::dictionaryInUse_data()
{
    QTest::addColumn<Lock>("lock");
    QTest::addColumn<QString>("mode");

    for (const auto &[name, lock] : {std::pair {"nothing", Lock::None},
                                     std::pair {"a read lock", Lock::Read},
                                     std::pair {"the write lock", Lock::Write}}) {
        QTest::addRow("another holds %s, Save by hand", name) << lock << QStringLiteral(" ");
        QTest::addRow("another holds %s, mode a", name) << lock << QStringLiteral("a");
        QTest::addRow("another holds %s, mode i", name) << lock << QStringLiteral("i");
    }
}

void TestTwoEditors::dictionaryInUse()
{
    QFETCH(Lock, lock);
    QFETCH(QString, mode);
    const bool automatic = mode != QLatin1String(" ");

    // The host's connection gives up after 200 ms, the other after 50 ms.
    sim::Dictionary::setBusyTimeout(200);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString otherName = QStringLiteral("a third connection");
    QSqlDatabase other = openDictionaryFile(folder, otherName);
    QVERIFY(other.isOpen());
    QVERIFY(gbSaveRegDword(kRegistryKey, QStringLiteral("LOGGING"), 1));
    if (automatic) {
        // A column away from what the layout computes: the automatic save
        // has a change to store.
        QSqlQuery move(f.dictionary.shared()->database());
        QVERIFY2(move.exec(QStringLiteral("UPDATE kxadv301 SET xpos = xpos + 5 WHERE cfrm = "
                                          "'1110m0001' AND vers = 'D01' AND sequ = 12")),
                 qPrintable(move.lastError().text()));
    }
    const FormRows before = formRows(f);

    // The third connection takes its lock right before the store's first
    // buffer reaches the host.
    bool taken = false;
    interceptHost(
        [](const QString &callText) {
            return callText.startsWith(QLatin1String("execute.kirv.set("));
        },
        [&] {
            if (lock == Lock::None)
                return;
            QSqlQuery query(other);
            taken = other.transaction()
                && (lock == Lock::Read
                        ? query.exec(QStringLiteral("SELECT count(*) FROM kxadv301")) && query.next()
                        : query.exec(QStringLiteral("UPDATE kxadv140 SET \"desc\" = 'Theirs' "
                                                    "WHERE clan = '2' AND cpac = 'dm' AND "
                                                    "clab = 'dmorno'")));
        });
    QString whileOpen = QStringLiteral("no box");
    if (automatic) {
        frm_QuillmarEditor &w = f.open(mode);
        QVERIFY(w.programEnded());
        QCOMPARE(f.ends, QList<int> {lock == Lock::None ? 0 : 1});
        QVERIFY(f.platform->prompts.shown().isEmpty());
        QCOMPARE(logLinesWith(kDictionaryInUseText).size(), lock == Lock::None ? 0 : 1);
    } else {
        frm_QuillmarEditor &w = f.open();
        QVERIFY(!w.programEnded());
        QCoreApplication::processEvents();
        moveThirdAddressDown(w);
        if (lock != Lock::None) {
            f.platform->prompts.expectMessage(kDictionaryInUseText, vbExclamation | vbOKOnly);
            f.platform->prompts.whileShown
                = [&](const ScriptedPrompts::Shown &) { whileOpen = otherWritesAndReads(other, lock != Lock::None); };
        }
        w.mnuFSave_Click();
        f.platform->prompts.whileShown = nullptr;

        QCOMPARE(gbDesignChanged, lock != Lock::None);
        // Exactly one box, the one that says what happened.
        QCOMPARE(f.platform->prompts.shown().size(), lock == Lock::None ? 0 : 1);
    }
    QCOMPARE(taken, lock != Lock::None);
    QCOMPARE(logLinesWith(QStringLiteral("KIrv error occurred")), QStringList());

    if (lock == Lock::None) {
        QVERIFY(formRows(f) != before);
        // The dump of a Save by hand or in mode a is in the file as soon as
        // the Save has returned: another connection reads it.
        QSqlQuery dumped(other);
        QVERIFY(dumped.exec(QStringLiteral("SELECT count(*) FROM sim_runtime_form WHERE "
                                           "cfrm = '1110m0001'")));
        QVERIFY(dumped.next());
        QCOMPARE(dumped.value(0).toInt(), mode == QLatin1String("i") ? 0 : 1);
    } else {
        // Nothing stored; the third connection finished its own work while
        // the box was open, or right after the automatic run.
        QVERIFY(formRows(f) == before);
        if (automatic)
            whileOpen = otherWritesAndReads(other, lock != Lock::None);
        QCOMPARE(whileOpen, QString());
    }

    closeDictionaryFile(other, otherName);
    sim::Dictionary::setBusyTimeout(5000);
}

// The host refuses the store's commit after the rows were written, with
// the write lock taken: the refusal's box and the one that says nothing
// was stored show only once the transaction has been rolled back, so that
// another connection writes and commits while they are open.
void TestTwoEditors::refusedStoreShowsItsBoxesOnceRolledBack()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString otherName = QStringLiteral("another connection");
    QSqlDatabase other = openDictionaryFile(folder, otherName);
    QVERIFY(other.isOpen());

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    QCoreApplication::processEvents();
    moveThirdAddressDown(w);
    const FormRows before = formRows(f);
    f.kirv().injectCommitFailure(1, 101);
    f.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : 101"), vbOKOnly);
    f.expectHostBox(QStringLiteral("qmrs0217"), vbExclamation);
    QStringList whileOpen;
    f.platform->prompts.whileShown = [&](const ScriptedPrompts::Shown &) {
        whileOpen << otherWritesAndReads(other, false);
    };
    w.mnuFSave_Click();
    f.platform->prompts.whileShown = nullptr;

    QCOMPARE(whileOpen, QStringList({QString(), QString()}));
    QVERIFY(gbDesignChanged);
    QVERIFY(formRows(f) == before);

    closeDictionaryFile(other, otherName);
}

void TestTwoEditors::rowsThatCannotBeReadAgainAreNamed_data()
{
    QTest::addColumn<bool>("afterStore");
    QTest::newRow("the check cannot read them") << false;
    QTest::newRow("the read after the store's commit fails") << true;
}

void TestTwoEditors::rowsThatCannotBeReadAgainAreNamed()
{
    QFETCH(bool, afterStore);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    // The first query definition from now on (the check's), or the fifth
    // (the first of the read after the commit), answers no query.
    sim::HandlerResult none;
    none.returnValue = QStringLiteral("0");
    sim::CatalogueAnswers::of(*f.host)->overrideAnswer(
        QStringLiteral("okxsammain"), QStringLiteral("am_define_full_query"), afterStore ? 5 : 1,
        none);
    moveThirdAddressDown(w);
    const FormRows loaded = formRows(f);

    if (afterStore) {
        f.platform->prompts.expectMessage(kLostBox, vbExclamation | vbOKOnly);
        w.mnuFSave_Click();
        QVERIFY(!gbDesignChanged);
        QVERIFY(formRows(f) != loaded);
        QVERIFY(f.platform->prompts.verifyAllShown());
        w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_12")));
        w.mnuMUp_Click();
    }
    // The Save says what to do and stores nothing; after lost rows, so
    // does every later Save of the run.
    const FormRows before = formRows(f);
    const qsizetype mark = f.callMark();
    for (int save = 0; save < (afterStore ? 2 : 1); ++save) {
        f.platform->prompts.expectMessage(kUnreadableBox, vbExclamation | vbOKOnly);
        w.mnuFSave_Click();
        QVERIFY(f.platform->prompts.verifyAllShown());
        QVERIFY(gbDesignChanged);
    }
    QCOMPARE(f.calls({QStringLiteral("execute.kirv.set")}, mark), QStringList());
    QVERIFY(formRows(f) == before);
}

QTEST_MAIN(TestTwoEditors)
#include "tst_twoeditors.moc"
