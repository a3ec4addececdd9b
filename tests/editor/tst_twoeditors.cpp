// Two editors on the demo form: the other editor deletes or inserts a
// field and saves after this one opened the form; this one then changes
// the form and saves, by hand or in the automatic modes. Nothing of this
// editor is stored over the other's design, every stored link still names
// a stored field, and the user (or the log) is told. This editor's own
// earlier Saves never count as another's.
//
// The other editor runs first, in the same process, on a dictionary of its
// own; what it stored is then written into this editor's dictionary in one
// transaction at the moment the other editor's Save would commit. The
// Save's answers to stored rows it cannot read again are tested here too;
// a dictionary in use, in tst_dictionaryinuse.

#include "TwoEditorsSupport.h"

#include "vemosim/HostErrors.h"

#include <QSet>

using namespace qme;
using namespace qme::test;

namespace {

const QString kStoredElsewhereBox
    = QStringLiteral("The form was stored by another editor after it was opened here; nothing "
                     "was stored. Close the editor and open the form again.");
const QString kNotReadBox
    = QStringLiteral("The form's stored design could not be read again to compare it with the "
                     "design opened here; nothing was stored. Try again.");
const QString kNotReadBackBox
    = QStringLiteral("The design could not be read back from the host before it was committed; "
                     "nothing was stored. Try again.");

// What the other editor does before it saves, on its own window; the last
// is what this editor's own Saves store in the cases without a fault.
enum class OtherWork { DeleteOrderDate, InsertField, MoveThirdAddressDown };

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

} // namespace

Q_DECLARE_METATYPE(OtherWork)

class TestTwoEditors : public TwoEditorsTest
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
    void rowsThatCannotBeReadAgainAreNamed_data();
    void rowsThatCannotBeReadAgainAreNamed();

private:
    // Opens the demo form, lets work run on the window and saves: what the
    // other editor stores.
    FormRows otherEditorStores(OtherWork work);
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
        } else if (work == OtherWork::InsertField) {
            w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
            w.mnuEInsertField_Click();
            QCOMPARE(w.tvwGroups().node(QStringLiteral("f_13"))->next()->key(),
                     QStringLiteral("f_15"));
        } else {
            moveThirdAddressDown(w);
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
    for (const OtherWork work :
         {OtherWork::DeleteOrderDate, OtherWork::InsertField, OtherWork::MoveThirdAddressDown}) {
        const FormRows rows = otherEditorStores(work);
        QVERIFY(!rows.value(QStringLiteral("kxadv301")).isEmpty());
        QCOMPARE(danglingLinks(rows), QStringList());
        m_theirs.insert(work, rows);
    }
    QVERIFY(m_theirs.value(OtherWork::DeleteOrderDate) != m_theirs.value(OtherWork::InsertField));
}

void TestTwoEditors::init()
{
    setUpRun();
}

void TestTwoEditors::cleanup()
{
    tearDownRun();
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
        // right before the store's first send.
        qint32 sends = 0;
        interceptHost(
            [&sends](const QString &callText) {
                return callText.startsWith(QLatin1String("execute.kirv.set(")) && ++sends == 1;
            },
            [&] {
                mark = f.callMark();
                QVERIFY(commitFormRows(f, theirs));
            });
        frm_QuillmarEditor &w = f.open(mode);

        QVERIFY(w.programEnded());
        QCOMPARE(f.ends, QList<int> {1});
        QCOMPARE(sends, 1);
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
    QCOMPARE(writesSent(f, mark), QStringList());
    QCOMPARE(f.calls({QStringLiteral("am_open_object_set"), QStringLiteral("ext.dump.form")}, mark),
             QStringList());
    QCOMPARE(f.calls({QStringLiteral("am_abort_transaction")}, mark).size(), 1);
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
    QCOMPARE(writesSent(f, mark).isEmpty(), otherBetween);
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

    // The other editor tries to commit right when this one's store opens
    // its first object set, after the store's check read the rows.
    int tries = 0;
    bool committedBetween = true;
    bool saving = false;
    interceptHost(
        [&saving](const QString &callText) {
            return saving && callText.startsWith(QLatin1String("am_open_object_set("));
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

    saving = true;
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

void TestTwoEditors::rowsThatCannotBeReadAgainAreNamed_data()
{
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<qint32>("fault");
    // The check's query not defined, or its fetch refused; the same for
    // the read of the rows the store wrote, inside its transaction.
    QTest::newRow("the check cannot read them") << false << 0;
    QTest::newRow("the check's fetch is refused") << false << qint32(sim::HostError::Dictionary);
    QTest::newRow("the store cannot read them back") << true << 0;
    QTest::newRow("the store's read-back fetch is refused")
        << true << qint32(sim::HostError::Dictionary);
    QTest::newRow("the store's read-back meets the dictionary in use")
        << true << kHostDictionaryInUse;
}

// A Save whose read of the stored rows is not answered, before the store
// or inside it after its rows were written, stores nothing and says so in
// one box of its own (beside the host's box of a refused call), or in the
// one in-use answer. The rows it
// compares with stay as they were: the next Save stores what a Save
// without the fault stores, and a later Save of a further change stores
// too.
void TestTwoEditors::rowsThatCannotBeReadAgainAreNamed()
{
    QFETCH(bool, readBack);
    QFETCH(qint32, fault);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    // The check reads four queries, one fetch each on the demo form; the
    // read-back the same four again.
    if (fault != 0) {
        // The fields' fetch is refused.
        f.host->injectHostError(QStringLiteral("okxsammain"), QStringLiteral("am_query_fetch"),
                                readBack ? 6 : 2, fault);
    } else {
        // The groups' query definition answers no query.
        sim::HandlerResult none;
        none.returnValue = QStringLiteral("0");
        sim::CatalogueAnswers::of(*f.host)->overrideAnswer(
            QStringLiteral("okxsammain"), QStringLiteral("am_define_full_query"),
            readBack ? 5 : 1, none);
    }
    moveThirdAddressDown(w);
    const FormRows loaded = formRows(f);

    const qsizetype mark = f.callMark();
    const qsizetype boxes = f.platform->prompts.shown().size();
    if (fault == kHostDictionaryInUse) {
        f.platform->prompts.expectMessage(kDictionaryInUseText, vbExclamation | vbOKOnly);
    } else {
        if (fault != 0)
            f.platform->prompts.expectMessage(QStringLiteral("am_query_fetch"),
                                              vbOKOnly | vbCritical);
        f.platform->prompts.expectMessage(readBack ? kNotReadBackBox : kNotReadBox,
                                          vbExclamation | vbOKOnly);
    }
    w.mnuFSave_Click();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size() - boxes,
             fault == kHostDictionaryInUse || fault == 0 ? 1 : 2);
    QVERIFY(gbDesignChanged);
    // The check writes nothing; the rows the store wrote go with its
    // transaction, which is rolled back, not committed.
    QCOMPARE(writesSent(f, mark).isEmpty(), !readBack);
    QCOMPARE(f.calls({QStringLiteral("am_abort_transaction")}, mark).size(), 1);
    QCOMPARE(f.calls({QStringLiteral("ext.dump.form")}, mark), QStringList());
    QVERIFY(formRows(f) == loaded);

    // The next Save stores what a Save without the fault stores.
    const qsizetype shown = f.platform->prompts.shown().size();
    w.mnuFSave_Click();
    QCOMPARE(f.platform->prompts.shown().size(), shown);
    QVERIFY(!gbDesignChanged);
    QVERIFY(!gbStoredRowsUnreadable);
    QVERIFY(!gbStoredRowsNotReadBack);
    const FormRows stored = formRows(f);
    QVERIFY(stored == m_theirs.value(OtherWork::MoveThirdAddressDown));

    // So does a further change: this run's own Save is not taken for
    // another editor's.
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_12")));
    w.mnuMUp_Click();
    w.mnuFSave_Click();
    QCOMPARE(f.platform->prompts.shown().size(), shown);
    QVERIFY(!gbDesignChanged);
    QVERIFY(formRows(f) != stored);
    QCOMPARE(danglingLinks(formRows(f)), QStringList());
}

QTEST_MAIN(TestTwoEditors)
#include "tst_twoeditors.moc"
