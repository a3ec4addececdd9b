// Commands that meet a dictionary in use: a question the registry has no
// copy of is not asked, and the command is not carried out; a question
// answered from the copy waits for the lock once; a look-up refused under a
// lock keeps what the user typed, and the same step once the lock is gone
// carries the command out.

#include "DictionaryInUseRun.h"
#include "SheetRun.h"

#include "editor/Type4Dialog.h"
#include "host/FormData.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/WidgetSheetControls.h"

#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace qme;
using namespace qme::test;

class TestCommandsInUse : public DictionaryInUseTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUpInUseRun(); }
    void cleanup() { tearDownInUseRun(); }

    void questionUnderLockGivesTheInUseAnswer_data();
    void questionUnderLockGivesTheInUseAnswer();
    void exitAnsweredYesWaitsOnce();
    void deleteWhoseCommandQuestionIsNotAskedDeletesNothing();
    void tableOfGenerateFormLookedUpUnderLockIsKept();
    void labelCodeRefusedUnderLockKeepsWhatWasTyped_data();
    void labelCodeRefusedUnderLockKeepsWhatWasTyped();
};

void TestCommandsInUse::questionUnderLockGivesTheInUseAnswer_data()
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
void TestCommandsInUse::questionUnderLockGivesTheInUseAnswer()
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
void TestCommandsInUse::exitAnsweredYesWaitsOnce()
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
    const LockWaits waits;
    w.menuItem(QStringLiteral("mnuFExit"))->trigger();
    f.platform->prompts.whileShown = nullptr;

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 2);
    expectOneWait(waits);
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
void TestCommandsInUse::deleteWhoseCommandQuestionIsNotAskedDeletesNothing()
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
void TestCommandsInUse::tableOfGenerateFormLookedUpUnderLockIsKept()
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

void TestCommandsInUse::labelCodeRefusedUnderLockKeepsWhatWasTyped_data()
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
void TestCommandsInUse::labelCodeRefusedUnderLockKeepsWhatWasTyped()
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

    // The lock is gone: leaving the box again creates the label in its
    // own size, which the MO length is not: the order number's MO label is
    // as long as the field, and so is a linked one.
    f.platform->prompts.expectMessage(question, 52, vbYes);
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

QTEST_MAIN(TestCommandsInUse)
#include "tst_commandsinuse.moc"
