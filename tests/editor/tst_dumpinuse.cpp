// A dictionary in use past the store: a lock taken after the store, held
// past the wait of the dump, leaves the design stored and the form not
// dumped, and one box (or log line) says so; a lock held through a whole
// Save by hand is waited for once and answered with one box.

#include "DictionaryInUseRun.h"

#include <memory>

#include <QApplication>

using namespace qme;
using namespace qme::test;

class TestDumpInUse : public DictionaryInUseTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpInUseRun(); }
    void cleanup() { tearDownInUseRun(); }

    void lockHeldThroughASaveIsAnsweredOnce();
    void dumpHeldOffAfterTheStore_data();
    void dumpHeldOffAfterTheStore();
};

// Another program keeps the dictionary locked exclusively through a whole
// Save by hand: the Save's texts cannot be fetched either. It waits for the
// lock once, shows the one in-use box, and keeps the design changed; once
// the lock is gone the next Save stores.
void TestDumpInUse::lockHeldThroughASaveIsAnsweredOnce()
{
    constexpr int kBusyTimeout = 600;
    frm_QuillmarEditor *run = openOnFile(kBusyTimeout, true);
    QVERIFY(run);
    frm_QuillmarEditor &w = *run;
    const FormRows before = formRows(f);

    std::unique_ptr<DictionaryLockHolder> holder = holdLock(HeldLock::Exclusive);
    QVERIFY(holder);
    f.platform->prompts.expectMessage(kDictionaryInUseText, vbExclamation | vbOKOnly);
    const LockWaits waits;
    w.mnuFSave_Click();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    // One wait, not one per text or call of the Save.
    expectOneWait(waits);
    QVERIFY(gbDesignChanged);
    QVERIFY(!gbStoredRowsUnreadable);
    QVERIFY(holder->release());
    QCoreApplication::processEvents();
    QVERIFY(formRows(f) == before);

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QVERIFY(formRows(f) != before);

}

void TestDumpInUse::dumpHeldOffAfterTheStore_data()
{
    QTest::addColumn<HeldLock>("lock");
    // "save" (Ctrl+S), "save and exit" (Ctrl+Q), "exit" (Exit answered
    // Yes) or "a" (the automatic run)
    QTest::addColumn<QString>("how");

    for (const auto &[name, lock] : {std::pair {"the write lock", HeldLock::Write},
                                     std::pair {"an exclusive lock", HeldLock::Exclusive}}) {
        QTest::addRow("%s, Save by hand", name) << lock << QStringLiteral("save");
        QTest::addRow("%s, Save and exit", name) << lock << QStringLiteral("save and exit");
        QTest::addRow("%s, Exit answered Yes", name) << lock << QStringLiteral("exit");
        QTest::addRow("%s, mode a", name) << lock << QStringLiteral("a");
    }
}

// Another program takes its lock after the store has committed, right
// before the dump, and holds it past the host's wait. The design is stored
// and counts as saved; the dump's answer is the one that says the
// dictionary is in use, the form was not dumped and how it gets dumped, in
// place of the failed dump's warning: a Save that leaves the editor open
// tells the user to save again, one after which the program ends says the
// next Save dumps it. Once the lock is gone, a Save of the unchanged design
// dumps the form.
void TestDumpInUse::dumpHeldOffAfterTheStore()
{
    QFETCH(HeldLock, lock);
    QFETCH(QString, how);
    const bool automatic = how == QLatin1String("a");
    const bool ends = how != QLatin1String("save");
    const QString answer = ends ? kDictionaryInUseDumpAtExitText : kDictionaryInUseDumpText;
    QTemporaryDir folder;
    QSqlDatabase other;
    prepareSave(folder, other, automatic);
    if (QTest::currentTestFailed())
        return;
    const FormRows before = formRows(f);
    const auto dumps = [&other]() {
        QSqlQuery query(other);
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sim_runtime_form WHERE "
                                       "cfrm = '1110m0001'"))
            || !query.next())
            return -1;
        return query.value(0).toInt();
    };
    QCOMPARE(dumps(), 0);

    std::unique_ptr<DictionaryLockHolder> holder;
    interceptHost(
        [](const QString &callText) {
            return callText.startsWith(QLatin1String("ext.dump.form("));
        },
        [&] {
            holder = takeLock(folder, lock);
        });
    if (automatic) {
        frm_QuillmarEditor &w = f.open(QStringLiteral("a"));
        QVERIFY(w.programEnded());
        // The design counts as saved: the run ends as after a failed dump.
        QCOMPARE(f.ends, QList<int> {0});
        QVERIFY(f.platform->prompts.shown().isEmpty());
        // One box, written to the log with the answer it took.
        const QStringList boxes = logLinesWith(QStringLiteral("Box not shown"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.constFirst().endsWith(QStringLiteral("answered OK: ") + answer),
                 qPrintable(boxes.constFirst()));
    } else {
        frm_QuillmarEditor &w = f.open();
        QVERIFY(!w.programEnded());
        QCoreApplication::processEvents();
        moveThirdAddressDown(w);
        if (how == QLatin1String("exit"))
            f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, vbYes);
        f.platform->prompts.expectMessage(answer, vbExclamation | vbOKOnly);
        if (how == QLatin1String("save"))
            w.mnuFSave_Click();
        else if (how == QLatin1String("save and exit"))
            w.menuItem(QStringLiteral("mnuFSaveExit"))->trigger();
        else
            w.menuItem(QStringLiteral("mnuFExit"))->trigger();
        QVERIFY(f.platform->prompts.verifyAllShown());
        QCOMPARE(f.platform->prompts.shown().size(), how == QLatin1String("exit") ? 2 : 1);
        QVERIFY(!gbDesignChanged);
        QCOMPARE(w.programEnded(), ends);
    }
    QVERIFY(holder);
    QVERIFY2(holder->held(), qPrintable(holder->why()));
    QVERIFY2(holder->release(), qPrintable(holder->why()));
    QCoreApplication::processEvents();
    // Stored, not dumped.
    const FormRows stored = formRows(f);
    QVERIFY(stored != before);
    QCOMPARE(dumps(), 0);

    // Save again, in this run or the next: nothing to store, the form is
    // dumped, no box.
    if (ends) {
        interceptHost([](const QString &) { return false; }, [] {});
        f.window.reset();
        frm_QuillmarEditor &next = f.open();
        QVERIFY(!next.programEnded());
        QCoreApplication::processEvents();
    }
    const qsizetype shown = f.platform->prompts.shown().size();
    f.window->mnuFSave_Click();
    QCOMPARE(f.platform->prompts.shown().size(), shown);
    QVERIFY(formRows(f) == stored);
    QCOMPARE(dumps(), 1);

    holder.reset();
    closeDictionaryFile(other, kThirdConnection);
    sim::Dictionary::setBusyTimeout(5000);
}

QTEST_MAIN(TestDumpInUse)
#include "tst_dumpinuse.moc"
