// A dictionary in use: another program holds a read lock, the write lock or
// an exclusive lock on this editor's dictionary file when the store opens
// its transaction, and lets go of it within the host's wait or holds it
// past it. Within the wait the store waits and stores; past it the store
// fails with one box (or log line) that says so, the host holds no lock
// while the box is open, and nothing is stored. A store the host refuses
// for another reason shows its boxes only once it has been rolled back. A
// lock taken after the store, held past the wait of the dump, leaves the
// design stored and the form not dumped, and one box (or log line) says so.

#include "SheetRun.h"
#include "TwoEditorsSupport.h"

#include "host/FormData.h"
#include "host/HostTexts.h"
#include "model/RegistrySettings.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/WidgetSheetControls.h"
#include "editor/Type4Dialog.h"

#include <memory>
#include <optional>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace qme;
using namespace qme::test;

namespace {

using HeldLock = DictionaryLockHolder::Lock;

const QString kThirdConnection = QStringLiteral("a third connection");

} // namespace

Q_DECLARE_METATYPE(qme::test::DictionaryLockHolder::Lock)
Q_DECLARE_METATYPE(std::optional<qme::test::DictionaryLockHolder::Lock>)

class TestDictionaryInUse : public TwoEditorsTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpRun(); }
    void cleanup()
    {
        if (m_folder)
            closeFile();
        tearDownRun();
        gsMainTable.clear();
    }

    void dictionaryInUse_data();
    void dictionaryInUse();
    void lockHeldThroughASaveIsAnsweredOnce();
    void refusedStoreShowsItsBoxesOnceRolledBack();
    void dumpHeldOffAfterTheStore_data();
    void dumpHeldOffAfterTheStore();

    void questionUnderLockGivesTheInUseAnswer_data();
    void questionUnderLockGivesTheInUseAnswer();
    void exitAnsweredYesWaitsOnce();
    void deleteWhoseCommandQuestionIsNotAskedDeletesNothing();
    void tableOfGenerateFormLookedUpUnderLockIsKept();
    void labelCodeRefusedUnderLockKeepsWhatWasTyped_data();
    void labelCodeRefusedUnderLockKeepsWhatWasTyped();

private:
    // The host waits 600 ms for a lock; its dictionary a file in folder,
    // with other a third connection to it (kThirdConnection); the log on;
    // for an automatic run, a field's stored column away from what the
    // layout computes, so that the automatic save has a change to store.
    void prepareSave(const QTemporaryDir &folder, QSqlDatabase &other, bool automatic);
    // The demo form opened on a dictionary file, with a third connection
    // to it (m_other), the host waiting busyTime ms for a lock, and when
    // changed the third address moved down; null when that failed.
    // On another command line when line is not empty.
    frm_QuillmarEditor *openOnFile(int busyTime, bool changed = false,
                                   const QString &line = QString());
    // Another program holding lock on that file from now on; null when it
    // could not take it.
    std::unique_ptr<DictionaryLockHolder> holdLock(HeldLock lock);
    // Ends the run on the file; the host waits 5 s again.
    void closeFile();
    // Every box runs the event loop while it waits for its answer, as a
    // shown one does, until whileShown is reset.
    void boxesRunTheEventLoop()
    {
        f.platform->prompts.whileShown
            = [](const ScriptedPrompts::Shown &) { QCoreApplication::processEvents(); };
    }
    // A command that took took ms waited for a lock once, not twice.
    static void expectOneWait(qint64 took, int busyTime)
    {
        QVERIFY2(took >= busyTime - 50 && took < 2 * busyTime, qPrintable(QString::number(took)));
    }
    // The tree's nodes, one line each, indented by depth.
    static QString treeShape(frm_QuillmarEditor &w);

    std::optional<QTemporaryDir> m_folder;
    QSqlDatabase m_other;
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

frm_QuillmarEditor *TestDictionaryInUse::openOnFile(int busyTime, bool changed,
                                                    const QString &line)
{
    sim::Dictionary::setBusyTimeout(busyTime);
    m_folder.emplace();
    if (!m_folder->isValid())
        return nullptr;
    m_other = openDictionaryFile(*m_folder, kThirdConnection);
    if (!m_other.isOpen())
        return nullptr;
    frm_QuillmarEditor &w = line.isEmpty() ? f.open() : f.openLine(line);
    if (w.programEnded())
        return nullptr;
    // The start-up's read snapshot ends.
    QCoreApplication::processEvents();
    if (changed)
        moveThirdAddressDown(w);
    return QTest::currentTestFailed() ? nullptr : &w;
}

std::unique_ptr<DictionaryLockHolder> TestDictionaryInUse::holdLock(HeldLock lock)
{
    auto holder = std::make_unique<DictionaryLockHolder>(
        m_folder->filePath(QStringLiteral("vemo.sqlite")), lock, std::chrono::minutes(1));
    if (!holder->held()) {
        qWarning("%s", qPrintable(holder->why()));
        return nullptr;
    }
    return holder;
}

void TestDictionaryInUse::closeFile()
{
    closeDictionaryFile(m_other, kThirdConnection);
    m_folder.reset();
    sim::Dictionary::setBusyTimeout(5000);
}

QString TestDictionaryInUse::treeShape(frm_QuillmarEditor &w)
{
    QString shape;
    const std::function<void(Node *, int)> add = [&](Node *node, int depth) {
        shape += QString(depth * 2, QLatin1Char(' ')) + node->key() + QLatin1Char(' ')
            + node->text() + QLatin1Char('\n');
        for (Node *child : node->children())
            add(child, depth + 1);
    };
    add(w.tvwGroups().node(kRootKey), 0);
    return shape;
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
    frm_QuillmarEditor *run = openOnFile(kBusyTimeout, true);
    QVERIFY(run);
    frm_QuillmarEditor &w = *run;
    const FormRows before = formRows(f);

    std::unique_ptr<DictionaryLockHolder> holder = holdLock(HeldLock::Exclusive);
    QVERIFY(holder);
    f.platform->prompts.expectMessage(kDictionaryInUseText, vbExclamation | vbOKOnly);
    QElapsedTimer timer;
    timer.start();
    w.mnuFSave_Click();
    const qint64 took = timer.elapsed();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    // One wait, not one per text or call of the Save.
    expectOneWait(took, kBusyTimeout);
    QVERIFY(gbDesignChanged);
    QVERIFY(!gbStoredRowsUnreadable);
    QVERIFY(holder->release());
    QCoreApplication::processEvents();
    QVERIFY(formRows(f) == before);

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QVERIFY(formRows(f) != before);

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
void TestDictionaryInUse::dumpHeldOffAfterTheStore()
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

void TestDictionaryInUse::questionUnderLockGivesTheInUseAnswer_data()
{
    QTest::addColumn<QString>("item"); // the menu item
    QTest::addColumn<QString>("node"); // selected first
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("changed"); // the design is changed first

    QTest::newRow("Exit") << "mnuFExit" << "f_7" << "qmrs0003" << true;
    QTest::newRow("Delete") << "mnuEDelete" << "f_5" << "qmrs0007" << false;
    QTest::newRow("Generate form") << "mnuOGenerateForm" << "f_7" << "qmrs0010" << false;
    QTest::newRow("Save, the checks found something")
        << "mnuFSave" << "f_7" << "qmrs0013" << true;
}

// Another program holds the dictionary exclusively, and the registry has no
// copy of the command's question: the question is not asked. One box says
// that the dictionary is in use, the command is not carried out, and the
// design stays as it was.
void TestDictionaryInUse::questionUnderLockGivesTheInUseAnswer()
{
    QFETCH(QString, item);
    QFETCH(QString, node);
    QFETCH(QString, question);
    QFETCH(bool, changed);

    frm_QuillmarEditor *run = openOnFile(300, changed);
    QVERIFY(run);
    frm_QuillmarEditor &w = *run;
    // A finding of the design checks: Save asks whether to store anyway.
    if (question == QLatin1String("qmrs0013"))
        gaGroups[2].bRepeatingGroup = true;
    w.mSelectNode(w.tvwGroups().node(node));
    w.mUpdateCommandStates();
    QVERIFY(gsGetRegString(gsLanguageKey(gsUserLanguage), question, QString()).isEmpty());
    const FormRows before = formRows(f);
    const QString shape = treeShape(w);

    std::unique_ptr<DictionaryLockHolder> holder = holdLock(HeldLock::Exclusive);
    QVERIFY(holder);
    f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    QVERIFY(w.menuItem(item)->isEnabled());
    w.menuItem(item)->trigger();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QVERIFY(!w.programEnded());
    QCOMPARE(f.ends, QList<int>());
    QCOMPARE(gbDesignChanged, changed);
    QCOMPARE(treeShape(w), shape);
    QCOMPARE(w.tvwGroups().selectedItem()->key(), node);
    QVERIFY(holder->release());
    QCoreApplication::processEvents();
    QVERIFY(formRows(f) == before);
}

// Exit on a changed design while another program holds the dictionary
// exclusively, its question answered Yes from the registry's copy: the
// layout's status text waits for the lock, and the Save that follows the
// box answers at once. One wait, one in-use box, and the editor stays with
// the design changed.
void TestDictionaryInUse::exitAnsweredYesWaitsOnce()
{
    constexpr int kBusyTimeout = 600;
    frm_QuillmarEditor *run = openOnFile(kBusyTimeout, true);
    QVERIFY(run);
    frm_QuillmarEditor &w = *run;
    const QString copy = QStringLiteral("Save the changes of the form?");
    QVERIFY(gbSaveRegString(gsLanguageKey(gsUserLanguage), QStringLiteral("qmrs0003"), copy));
    const FormRows before = formRows(f);

    std::unique_ptr<DictionaryLockHolder> holder = holdLock(HeldLock::Exclusive);
    QVERIFY(holder);
    f.platform->prompts.expectMessage(copy, vbYesNoCancel + vbExclamation, vbYes);
    f.platform->prompts.expectMessage(kDictionaryInUseText, vbExclamation | vbOKOnly);
    boxesRunTheEventLoop();
    QElapsedTimer timer;
    timer.start();
    w.menuItem(QStringLiteral("mnuFExit"))->trigger();
    const qint64 took = timer.elapsed();
    f.platform->prompts.whileShown = nullptr;

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 2);
    expectOneWait(took, kBusyTimeout);
    QVERIFY(!w.programEnded());
    QVERIFY(gbDesignChanged);
    QVERIFY(holder->release());
    QCoreApplication::processEvents();
    QVERIFY(formRows(f) == before);
}

// Delete of the group "Order details", whose form command "Approve order"
// is linked to it, while another program holds the dictionary exclusively:
// the first question is answered Yes from the registry's copy, the second
// (delete the command too, or keep it as a session command) cannot be had
// and is not asked. The in-use box, and the whole deletion is cancelled:
// no choice is made for the user. Once the lock is gone the deletion asks
// both questions and deletes.
void TestDictionaryInUse::deleteWhoseCommandQuestionIsNotAskedDeletesNothing()
{
    frm_QuillmarEditor *run = openOnFile(300);
    QVERIFY(run);
    frm_QuillmarEditor &w = *run;
    const QString copy = QStringLiteral("Delete the group and everything in it?");
    QVERIFY(gbSaveRegString(gsLanguageKey(gsUserLanguage), QStringLiteral("qmrs0001"), copy));
    QVERIFY(gsGetRegString(gsLanguageKey(gsUserLanguage), QStringLiteral("qmrs0004"), QString())
                .isEmpty());
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_2")));
    w.mUpdateCommandStates();
    const FormRows before = formRows(f);
    const QString shape = treeShape(w);
    const auto commandOfGroup2 = [] {
        for (size_t c = 1; c < gaSpecificCommands.size(); ++c) {
            const tSpecificCommand &command = gaSpecificCommands[c];
            if (command.nSpecificCommandId >= 0
                && command.sSpecificCommand.trimmed() == QLatin1String("Approve order"))
                return QStringLiteral("%1 %2 %3 %4")
                    .arg(command.lLinkId)
                    .arg(command.Grpi)
                    .arg(command.lFieldId)
                    .arg(command.nCommandType);
        }
        return QString();
    };
    const QString command = commandOfGroup2();
    QVERIFY(!command.isEmpty());
    QVERIFY(command.split(QLatin1Char(' ')).at(1) == QLatin1String("2"));

    std::unique_ptr<DictionaryLockHolder> holder = holdLock(HeldLock::Exclusive);
    QVERIFY(holder);
    f.platform->prompts.expectMessage(copy, 52, vbYes);
    f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    QVERIFY(w.menuItem(QStringLiteral("mnuEDelete"))->isEnabled());
    w.menuItem(QStringLiteral("mnuEDelete"))->trigger();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 2);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(treeShape(w), shape);
    QCOMPARE(commandOfGroup2(), command);
    QVERIFY(gbIsGroupElement(2) && gaGroups[2].Grpi != -1);
    QCOMPARE(gaGroups[0].iNrOfSubGroups, 2);
    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("g_2"));
    QVERIFY(holder->release());
    QCoreApplication::processEvents();
    QVERIFY(formRows(f) == before);

    // The lock is gone: both questions, and the group goes; the command is
    // kept as a session command.
    f.expectHostBox(QStringLiteral("qmrs0001"), 52, vbYes, {QStringLiteral(" 3 - Order details")});
    f.expectHostBox(QStringLiteral("qmrs0004"), 52, vbNo,
                    {QStringLiteral("Approve order"), QStringLiteral("Order details")});
    w.menuItem(QStringLiteral("mnuEDelete"))->trigger();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(gbDesignChanged);
    QCOMPARE(w.tvwGroups().node(QStringLiteral("g_2")), nullptr);
    QCOMPARE(gaGroups[0].iNrOfSubGroups, 1);
    QCOMPARE(commandOfGroup2().split(QLatin1Char(' ')).mid(0, 3),
             QStringList({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
}

// Generate form on the print orders, a session of type 4 without a main
// table, while another program holds the dictionary exclusively: OK on the
// table dialog with a table the host has. The look-up met the lock, which
// says nothing of the table: the in-use answer, no "does not exist", and
// the dialog stays open with the typed code. OK once the lock is gone looks
// the table up again and generates the selection form.
void TestDictionaryInUse::tableOfGenerateFormLookedUpUnderLockIsKept()
{
    frm_QuillmarEditor *run = openOnFile(
        300, false,
        QStringLiteral("dm ord 1130s0001 2   2 D01  00               4, ,Print orders,erp, ,2020"));
    QVERIFY(run);
    frm_QuillmarEditor &w = *run;
    QVERIFY(gbMainTableUnavailable());
    QVERIFY(gsMainTable.isEmpty());
    QVERIFY(w.menuItem(QStringLiteral("mnuOGenerateForm"))->isEnabled());

    std::unique_ptr<DictionaryLockHolder> holder = holdLock(HeldLock::Exclusive);
    QVERIFY(holder);
    f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    QStringList underLock;
    QString released;
    bool closedByOk = false;
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto *dialog = qobject_cast<frm_Type4 *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        dialog->txtTablename()->setText(QStringLiteral("dmord100"));
        dialog->cmdOk()->click();
        underLock << (dialog->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"))
                  << dialog->txtTablename()->text() << gsMainTable;
        if (!dialog->isVisible())
            return;
        released = holder->release() ? QString() : holder->why();
        QCoreApplication::processEvents();
        dialog->cmdOk()->click();
        closedByOk = !dialog->isVisible();
        // Never left open: the command must come back.
        if (dialog->isVisible())
            dialog->cmdCancel()->click();
    });
    poll->start();
    w.menuItem(QStringLiteral("mnuOGenerateForm"))->trigger();

    QCOMPARE(underLock, (QStringList {"open", "dmord100", QString()}));
    QCOMPARE(released, QString());
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QVERIFY(closedByOk);
    QVERIFY(w.treeCommands().mbOkPressed);
    QCOMPARE(gsMainTable, QStringLiteral("dmord100"));
    QVERIFY(gbDesignChanged);
    QVERIFY(w.tvwGroups().count() > 1);
}

void TestDictionaryInUse::labelCodeRefusedUnderLockKeepsWhatWasTyped_data()
{
    QTest::addColumn<HeldLock>("lock");
    QTest::addColumn<bool>("asked"); // the question to create the label came
    // The MO length is 0: the check links it to the display length first,
    // whose own check looks the new code up in that size.
    QTest::addColumn<bool>("linksMoLength");

    // Another writer: the look-up reads, the creation waits.
    QTest::newRow("the write lock: the creation refused") << HeldLock::Write << true << false;
    // No one else reads either: the look-up itself waits.
    QTest::newRow("an exclusive lock: the look-up refused")
        << HeldLock::Exclusive << false << false;
    QTest::newRow("an exclusive lock: the MO size's look-up refused too")
        << HeldLock::Exclusive << false << true;
}

// A new label code typed on the field sheet, with a description to create
// it with, while another program holds a lock past the host's wait: one
// box says that the dictionary is in use, the code and the description
// stay as typed, and the focus is back in the code box. Leaving it again
// once the lock is gone creates the label.
void TestDictionaryInUse::labelCodeRefusedUnderLockKeepsWhatWasTyped()
{
    QFETCH(HeldLock, lock);
    QFETCH(bool, asked);
    QFETCH(bool, linksMoLength);

    const InstalledPropertyChecks checks;
    frm_QuillmarEditor *run = openOnFile(300);
    QVERIFY(run);
    frm_QuillmarEditor &w = *run;
    PropertySheetDialog &dialog = openSheetDialog(w, QStringLiteral("f_1"));
    WidgetSheetControls &c = dialog.controls();
    c.setValue(QStringLiteral("tabProperties"), 2);
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const QString code = QStringLiteral("txtLabelCode");
    const QString search = QStringLiteral("txtLabelSearchString");
    const QString button = QStringLiteral("cmdLabelSearch");
    const QString description = QStringLiteral("Nothing like it");
    if (linksMoLength) {
        c.setValue(QStringLiteral("chkLinkLabLenToDispLen"), 0);
        c.setText(QStringLiteral("txtLabelLengthMO"), QStringLiteral("0"));
    }
    // A search for the description finds no label: the description stays,
    // and the focus goes to the code box.
    c.widget(search)->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(c.activeControl(), search);
    QTest::keyClicks(c.widget(search), description);
    QTest::keyClick(c.widget(search), Qt::Key_Tab);
    QCOMPARE(c.activeControl(), button);
    f.expectHostBox(QStringLiteral("qmrs0125"), vbExclamation, vbOK, {description});
    QTest::mouseClick(c.widget(button), Qt::LeftButton);
    QTRY_COMPARE(c.activeControl(), code);
    const QString before = c.text(code);
    c.setText(code, QString());
    QTest::keyClicks(c.widget(code), QStringLiteral("dmnew"));
    // The rows of the new code, as another connection reads them.
    const auto created = [&] {
        QSqlQuery rows(m_other);
        if (!rows.exec(QStringLiteral("SELECT count(*) FROM kxadv140 WHERE clab = 'dmnew'"))
            || !rows.next())
            return -1;
        return rows.value(0).toInt();
    };
    QCOMPARE(created(), 0);
    const QString question = f.filled(f.hostText(QStringLiteral("qmrs0011")),
                                      {QStringLiteral("dmnew"), description});
    QCoreApplication::processEvents();

    std::unique_ptr<DictionaryLockHolder> holder = holdLock(lock);
    QVERIFY(holder);
    const qsizetype shownBefore = f.platform->prompts.shown().size();
    if (asked)
        f.platform->prompts.expectMessage(question, 52, vbYes);
    f.platform->prompts.expectMessage(asked ? kDictionaryInUseText : kDictionaryInUseReadText,
                                      vbExclamation | vbOKOnly);
    boxesRunTheEventLoop();
    // Back to the search button: the zoom button would take the focus
    // without a check.
    QTest::keyClick(c.widget(code), Qt::Key_Backtab, Qt::ShiftModifier);
    f.platform->prompts.whileShown = nullptr;
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size() - shownBefore, asked ? 2 : 1);
    QTRY_COMPARE(c.activeControl(), code);
    QCOMPARE(c.text(code), QStringLiteral("dmnew"));
    QCOMPARE(c.text(search), description);
    QVERIFY(before != QStringLiteral("dmnew"));
    QVERIFY(holder->release());
    QCOMPARE(created(), 0);

    // The lock is gone: leaving the box again creates the label (in its
    // own size, which the linked MO length is not).
    f.platform->prompts.expectMessage(question, 52, vbYes);
    if (linksMoLength)
        f.expectHostBox(QStringLiteral("qmrs0208"), vbExclamation, vbOK,
                        {QStringLiteral("Multi-occurrence")});
    QTest::keyClick(c.widget(code), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(c.text(code), QStringLiteral("dmnew"));
    QCOMPARE(c.text(QStringLiteral("lblLabelDescSOText")), description);
    QCOMPARE(c.text(search), QString());
    QCOMPARE(created(), 1);

    dialog.sheet().cmdCancel_Click();
}

QTEST_MAIN(TestDictionaryInUse)
#include "tst_dictionaryinuse.moc"
