// A dictionary in use: another program holds a read lock, the write lock or
// an exclusive lock on this editor's dictionary file when the store opens
// its transaction, and lets go of it within the host's wait or holds it
// past it. Within the wait the store waits and stores; past it the store
// fails with one box (or log line) that says so, the host holds no lock
// while the box is open, and nothing is stored. A store the host refuses
// for another reason shows its boxes only once it has been rolled back. A
// lock taken after the store, held past the wait of the dump, leaves the
// design stored and the form not dumped, and one box (or log line) says so.

#include "TwoEditorsSupport.h"

#include <memory>
#include <optional>

#include <QElapsedTimer>

using namespace qme;
using namespace qme::test;

namespace {

using HeldLock = DictionaryLockHolder::Lock;

const QString kThirdConnection = QStringLiteral("a third connection");

} // namespace

Q_DECLARE_METATYPE(std::optional<qme::test::DictionaryLockHolder::Lock>)

class TestDictionaryInUse : public TwoEditorsTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpRun(); }
    void cleanup() { tearDownRun(); }

    void dictionaryInUse_data();
    void dictionaryInUse();
    void lockHeldThroughASaveIsAnsweredOnce();
    void refusedStoreShowsItsBoxesOnceRolledBack();
    void dumpHeldOffAfterTheStore_data();
    void dumpHeldOffAfterTheStore();

private:
    // The host waits 600 ms for a lock; its dictionary a file in folder,
    // with other a third connection to it (kThirdConnection); the log on;
    // for an automatic run, a field's stored column away from what the
    // layout computes, so that the automatic save has a change to store.
    void prepareSave(const QTemporaryDir &folder, QSqlDatabase &other, bool automatic);
};

void TestDictionaryInUse::prepareSave(const QTemporaryDir &folder, QSqlDatabase &other,
                                      bool automatic)
{
    sim::Dictionary::setBusyTimeout(600);
    QVERIFY(folder.isValid());
    other = openDictionaryFile(folder, kThirdConnection);
    QVERIFY(other.isOpen());
    QVERIFY(gbSaveRegDword(kRegistryKey, QStringLiteral("LOGGING"), 1));
    if (!automatic)
        return;
    QSqlQuery move(f.dictionary.shared()->database());
    QVERIFY2(move.exec(QStringLiteral("UPDATE kxadv301 SET xpos = xpos + 5 WHERE cfrm = "
                                      "'1110m0001' AND vers = 'D01' AND sequ = 12")),
             qPrintable(move.lastError().text()));
}

void TestDictionaryInUse::dictionaryInUse_data()
{
    QTest::addColumn<std::optional<HeldLock>>("lock");
    QTest::addColumn<bool>("letGoInTime");
    QTest::addColumn<QString>("mode");

    const QList<std::pair<const char *, QString>> modes = {{"Save by hand", QStringLiteral(" ")},
                                                           {"mode a", QStringLiteral("a")},
                                                           {"mode i", QStringLiteral("i")}};
    for (const auto &[how, mode] : modes)
        QTest::addRow("no other program, %s", how) << std::optional<HeldLock>() << true << mode;
    for (const auto &[name, lock] :
         {std::pair {"a read lock", HeldLock::Read}, std::pair {"the write lock", HeldLock::Write},
          std::pair {"an exclusive lock", HeldLock::Exclusive}}) {
        for (const bool inTime : {true, false}) {
            for (const auto &[how, mode] : modes) {
                QTest::addRow("%s %s, %s", name, inTime ? "let go within the wait" : "held past it",
                              how)
                    << std::optional<HeldLock>(lock) << inTime << mode;
            }
        }
    }
}

void TestDictionaryInUse::dictionaryInUse()
{
    QFETCH(std::optional<HeldLock>, lock);
    QFETCH(bool, letGoInTime);
    QFETCH(QString, mode);
    const bool automatic = mode != QLatin1String(" ");
    const bool stores = !lock || letGoInTime;

    // A lock let go in time goes after 100 ms.
    QTemporaryDir folder;
    QSqlDatabase other;
    prepareSave(folder, other, automatic);
    if (QTest::currentTestFailed())
        return;
    const FormRows before = formRows(f);

    // The other program takes its lock right before the store's first send
    // reaches the host. An exclusive lock waits for no reader: the host's
    // snapshot is ended first, as the send would end it.
    std::unique_ptr<DictionaryLockHolder> holder;
    interceptHost(
        [](const QString &callText) {
            return callText.startsWith(QLatin1String("execute.kirv.set("));
        },
        [&] {
            if (!lock)
                return;
            if (*lock == HeldLock::Exclusive)
                f.dictionary.shared()->endReadSnapshot();
            holder = std::make_unique<DictionaryLockHolder>(
                folder.filePath(QStringLiteral("vemo.sqlite")), *lock,
                letGoInTime ? std::chrono::milliseconds(100) : std::chrono::minutes(1));
        });
    // The other program ends its transaction (the box is open, or the
    // automatic run is over), and then another writes, commits and reads.
    const auto othersGoOn = [&]() -> QString {
        if (holder && !holder->release())
            return QStringLiteral("the lock's own transaction: ") + holder->why();
        return otherWritesAndReads(other, false);
    };
    QString whileOpen = QStringLiteral("no box");
    if (automatic) {
        frm_QuillmarEditor &w = f.open(mode);
        QVERIFY(w.programEnded());
        QCOMPARE(f.ends, QList<int> {stores ? 0 : 1});
        QVERIFY(f.platform->prompts.shown().isEmpty());
        QCOMPARE(logLinesWith(kDictionaryInUseText).size(), stores ? 0 : 1);
    } else {
        frm_QuillmarEditor &w = f.open();
        QVERIFY(!w.programEnded());
        QCoreApplication::processEvents();
        moveThirdAddressDown(w);
        if (!stores) {
            f.platform->prompts.expectMessage(kDictionaryInUseText, vbExclamation | vbOKOnly);
            f.platform->prompts.whileShown
                = [&](const ScriptedPrompts::Shown &) { whileOpen = othersGoOn(); };
        }
        w.mnuFSave_Click();
        f.platform->prompts.whileShown = nullptr;

        QCOMPARE(gbDesignChanged, !stores);
        // Exactly one box, the one that says what happened.
        QCOMPARE(f.platform->prompts.shown().size(), stores ? 0 : 1);
    }
    QCOMPARE(bool(holder), bool(lock));
    if (holder)
        QVERIFY2(holder->held(), qPrintable(holder->why()));
    if (!stores && automatic) {
        // The other program finishes right after the automatic run, which
        // asked the host no more than it had to.
        whileOpen = othersGoOn();
    }
    // The command is over: the host reads the file again.
    QCoreApplication::processEvents();
    QCOMPARE(logLinesWith(QStringLiteral("KIrv error occurred")), QStringList());

    if (stores) {
        QVERIFY(formRows(f) != before);
        // The dump of a Save by hand or in mode a is in the file as soon as
        // the Save has returned: another connection reads it.
        QSqlQuery dumped(other);
        QVERIFY(dumped.exec(QStringLiteral("SELECT count(*) FROM sim_runtime_form WHERE "
                                           "cfrm = '1110m0001'")));
        QVERIFY(dumped.next());
        QCOMPARE(dumped.value(0).toInt(), mode == QLatin1String("i") ? 0 : 1);
        QCOMPARE(othersGoOn(), QString());
    } else {
        // Nothing stored; the other program finished its own work while the
        // box was open, or right after the automatic run.
        QVERIFY(formRows(f) == before);
        QCOMPARE(whileOpen, QString());
    }

    holder.reset();
    closeDictionaryFile(other, kThirdConnection);
    sim::Dictionary::setBusyTimeout(5000);
}

// Another program keeps the dictionary locked exclusively through a whole
// Save by hand: the Save's texts cannot be fetched either. It waits for the
// lock once, shows the one in-use box, and keeps the design changed; once
// the lock is gone the next Save stores.
void TestDictionaryInUse::lockHeldThroughASaveIsAnsweredOnce()
{
    constexpr int kBusyTimeout = 600;
    sim::Dictionary::setBusyTimeout(kBusyTimeout);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString otherName = QStringLiteral("a third connection");
    QSqlDatabase other = openDictionaryFile(folder, otherName);
    QVERIFY(other.isOpen());
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    QCoreApplication::processEvents();
    moveThirdAddressDown(w);
    const FormRows before = formRows(f);

    auto holder
        = std::make_unique<DictionaryLockHolder>(folder.filePath(QStringLiteral("vemo.sqlite")),
                                                 HeldLock::Exclusive, std::chrono::minutes(1));
    QVERIFY2(holder->held(), qPrintable(holder->why()));
    f.platform->prompts.expectMessage(kDictionaryInUseText, vbExclamation | vbOKOnly);
    QElapsedTimer timer;
    timer.start();
    w.mnuFSave_Click();
    const qint64 took = timer.elapsed();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    // One wait, not one per text or call of the Save.
    QVERIFY2(took >= kBusyTimeout - 50 && took < 3 * kBusyTimeout,
             qPrintable(QString::number(took)));
    QVERIFY(gbDesignChanged);
    QVERIFY(!gbStoredRowsUnreadable);
    QVERIFY(holder->release());
    QCoreApplication::processEvents();
    QVERIFY(formRows(f) == before);

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QVERIFY(formRows(f) != before);

    holder.reset();
    closeDictionaryFile(other, otherName);
    sim::Dictionary::setBusyTimeout(5000);
}

// The host refuses the store's commit after the rows were written, with
// the write lock taken: the refusal's box and the one that says nothing
// was stored show only once the transaction has been rolled back, so that
// another connection writes and commits while they are open.
void TestDictionaryInUse::refusedStoreShowsItsBoxesOnceRolledBack()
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
    f.platform->prompts.whileShown
        = [&](const ScriptedPrompts::Shown &) { whileOpen << otherWritesAndReads(other, false); };
    w.mnuFSave_Click();
    f.platform->prompts.whileShown = nullptr;

    QCOMPARE(whileOpen, QStringList({QString(), QString()}));
    QVERIFY(gbDesignChanged);
    QVERIFY(formRows(f) == before);

    closeDictionaryFile(other, otherName);
}

void TestDictionaryInUse::dumpHeldOffAfterTheStore_data()
{
    QTest::addColumn<HeldLock>("lock");
    QTest::addColumn<bool>("automatic");

    for (const auto &[name, lock] : {std::pair {"the write lock", HeldLock::Write},
                                     std::pair {"an exclusive lock", HeldLock::Exclusive}}) {
        QTest::addRow("%s, Save by hand", name) << lock << false;
        QTest::addRow("%s, mode a", name) << lock << true;
    }
}

// Another program takes its lock after the store has committed, right
// before the dump, and holds it past the host's wait. The design is stored
// and counts as saved; the dump's answer is the one that says the
// dictionary is in use, the form was not dumped and how to dump it, in
// place of the failed dump's warning. Once the lock is gone, a Save of the
// unchanged design dumps the form.
void TestDictionaryInUse::dumpHeldOffAfterTheStore()
{
    QFETCH(HeldLock, lock);
    QFETCH(bool, automatic);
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
            if (lock == HeldLock::Exclusive)
                f.dictionary.shared()->endReadSnapshot();
            holder = std::make_unique<DictionaryLockHolder>(
                folder.filePath(QStringLiteral("vemo.sqlite")), lock, std::chrono::minutes(1));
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
        QVERIFY2(
            boxes.constFirst().endsWith(QStringLiteral("answered OK: ") + kDictionaryInUseDumpText),
            qPrintable(boxes.constFirst()));
    } else {
        frm_QuillmarEditor &w = f.open();
        QVERIFY(!w.programEnded());
        QCoreApplication::processEvents();
        moveThirdAddressDown(w);
        f.platform->prompts.expectMessage(kDictionaryInUseDumpText, vbExclamation | vbOKOnly);
        w.mnuFSave_Click();
        QVERIFY(f.platform->prompts.verifyAllShown());
        QCOMPARE(f.platform->prompts.shown().size(), 1);
        QVERIFY(!gbDesignChanged);
    }
    QVERIFY(holder);
    QVERIFY2(holder->held(), qPrintable(holder->why()));
    QVERIFY2(holder->release(), qPrintable(holder->why()));
    QCoreApplication::processEvents();
    // Stored, not dumped.
    const FormRows stored = formRows(f);
    QVERIFY(stored != before);
    QCOMPARE(dumps(), 0);

    if (!automatic) {
        // Save again: nothing to store, the form is dumped, no box.
        const qsizetype shown = f.platform->prompts.shown().size();
        f.window->mnuFSave_Click();
        QCOMPARE(f.platform->prompts.shown().size(), shown);
        QVERIFY(formRows(f) == stored);
        QCOMPARE(dumps(), 1);
    }

    holder.reset();
    closeDictionaryFile(other, kThirdConnection);
    sim::Dictionary::setBusyTimeout(5000);
}

QTEST_MAIN(TestDictionaryInUse)
#include "tst_dictionaryinuse.moc"
