// A dictionary in use: another program holds a read lock, the write lock or
// an exclusive lock on this editor's dictionary file when the store opens
// its transaction, and lets go of it within the host's wait or holds it
// past it. Within the wait the store waits and stores; past it the store
// fails with one box (or log line) that says so, the host holds no lock
// while the box is open, and nothing is stored. A store the host refuses
// for another reason shows its boxes only once it has been rolled back.
// The lock held past the store, and commands that meet a lock, are in
// tst_dumpinuse and tst_commandsinuse.

#include "DictionaryInUseRun.h"

#include <memory>
#include <optional>

#include <QApplication>

using namespace qme;
using namespace qme::test;

class TestDictionaryInUse : public DictionaryInUseTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpInUseRun(); }
    void cleanup() { tearDownInUseRun(); }

    void dictionaryInUse_data();
    void dictionaryInUse();
    void refusedStoreShowsItsBoxesOnceRolledBack();
};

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
            holder = takeLock(folder, *lock,
                              letGoInTime ? std::chrono::milliseconds(100)
                                          : std::chrono::minutes(1));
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

QTEST_MAIN(TestDictionaryInUse)
#include "tst_dictionaryinuse.moc"
