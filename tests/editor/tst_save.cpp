// Save and Save and exit of the main window, in-process on the demo form
// against the simulated host with a fresh dictionary per case: what goes to
// the host and in which order, what the dictionary holds afterwards, the
// flags, the boxes and questions, and the roll-back of a failed store.

#include "EditorRunFixture.h"

#include "layout/ModelessErrors.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeView.h"
#include "store/TextRows.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Serves as the filter for the call log: f.calls(kStoreCalls) keeps just these calls, in log
// order. The abort is among them although storeCalls never lists it, so an unexpected roll-back
// makes a comparison fail instead of passing unseen.
const QStringList kStoreCalls = {QStringLiteral("am_open_object_set"),
                                 QStringLiteral("execute.kirv.set"),
                                 QStringLiteral("am_close_object_set"),
                                 QStringLiteral("am_abort_transaction"),
                                 QStringLiteral("ext.dump.form")};

// Compared as whole text, so the trailing blank in "D01 " and the four blanks of the last argument
// count; the developer switch case picks the same version as plain "D01".
const QString kDump
    = QStringLiteral("ext.dump.form(\"dm\",\"ord\",\"1110m0001\",\"2\",\"D01 \",\"00\",\"    \")");

// The store calls of one store of the demo form that sends one buffer of
// records, with the dump or without it: the send that opens the store's
// transaction, the object sets, the records' send, and the commit once the
// stored rows have been read back.
QStringList storeCalls(bool dump)
{
    QStringList calls {QStringLiteral("execute.kirv.set")};
    // The order of the tables is part of the expectation, since the lists are compared element by
    // element.
    for (const char *table : {"kxadv315", "kxadv301", "kxadv302", "kxadv308", "kxadv316"})
        calls << QStringLiteral("am_open_object_set(\"%1\")").arg(QLatin1String(table));
    // First the records, then the commit.
    calls << QStringLiteral("execute.kirv.set") << QStringLiteral("execute.kirv.set");
    // Five tables are opened above, and they take the sets 2 to 6. Set 1 is not closed by a store;
    // saveAndExit expects its close when the program ends.
    for (int set = 2; set <= 6; ++set)
        calls << QStringLiteral("am_close_object_set(%1)").arg(set);
    // The dump comes after the last close, so the host dumps only what has been committed.
    if (dump)
        calls << kDump;
    return calls;
}

// The call texts with the buffer of every execute.kirv.set left out.
QStringList withoutBuffers(QStringList calls)
{
    // The list is passed by value, so shortening the texts in place leaves the caller's list as it
    // was.
    for (QString &call : calls) {
        // The opening bracket is part of the test, so a text already shortened is left alone. What
        // remains still shows how many sends there were and where they stood between the other
        // calls.
        if (call.startsWith(QLatin1String("execute.kirv.set(")))
            call = QStringLiteral("execute.kirv.set");
    }
    return calls;
}

} // namespace

// Qt Test runs each private slot as a case, and a slot with a matching _data slot once per row,
// with init before and cleanup after every run. The cases work on the global design directly
// (gaGroups, gaFields, gbDesignChanged, gFormContext), so a case prepares its change there,
// registers the boxes it expects, triggers the Save, and then compares the call log, the
// dictionary rows and the flags.
class TestSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void changedDesignIsStoredThenDumped();
    void storeAndDumpByMode_data();
    void storeAndDumpByMode();
    void developerSwitchAsksForNoDump();
    void fieldLimit_data();
    void fieldLimit();
    void failingChecksAsk_data();
    void failingChecksAsk();
    void nestedRepeatingGroupsAreNamedInTheList();
    void passingSaveUnloadsTheList();
    void failedCommitRollsBack();
    void refusedAbortLeavesTheStoredFlags();
    void abortNotAnsweredIsSentBeforeTheNextStore();
    void textRowOfAFailedStoreIsWrittenOnTheNextTry();
    void failedDumpStillCountsAsSaved();
    void saveAndExit_data();
    void saveAndExit();
    void toolbarButtons_data();
    void toolbarButtons();

private:
    // Opens the demo form and stores it once, so that the dictionary holds
    // what the layout computes; the call log starts afresh.
    frm_QuillmarEditor &openStored();
    // Breaks the repeating-group rule: the details group, the form's second
    // child, becomes repeating, as the property sheet would set it.
    void makeDetailsRepeating(bool flagChanged);

    // Owns the window under test and gives access to the simulated host, the prompts and the
    // dictionary. Exit codes of the program collect in f.ends.
    EditorRunFixture f;
};

void TestSave::init()
{
    // When this check fails, Qt Test skips the case itself, so no case runs on a half-built
    // fixture.
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
}

void TestSave::cleanup()
{
    // A box that was expected but never shown fails the case here. The cases therefore only
    // register their boxes and need no check of their own that each one came up.
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
    f.tearDown();
    // A window that outlives tearDown, such as an error list left open, would carry over into the
    // next case.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

frm_QuillmarEditor &TestSave::openStored()
{
    frm_QuillmarEditor &w = f.open();
    // QVERIFY2 returns without a value when it fails, which does not compile in a function
    // returning a reference. The lambda gives it a void function to return from; the failure is
    // still recorded against the running case.
    [&] { QVERIFY2(!w.programEnded(), "the demo form did not open"); }();
    w.mnuFSave_Click();
    [&] { QVERIFY(!gbDesignChanged); }();
    // From here on the log holds only the calls of the case, so the cases can compare whole lists
    // without subtracting this first store.
    f.host->clearCallLog();
    return w;
}

void TestSave::makeDetailsRepeating(bool flagChanged)
{
    // The index matches the number in the node key: gaGroups[0] is the form with node g_0,
    // gaGroups[2] the details group with node g_2.
    tGroup &details = gaGroups[2];
    details.bRepeatingGroup = true;
    // Without the flags the design breaks the rule but still counts as unchanged. saveAndExit
    // needs this to tell the two apart.
    if (flagChanged) {
        details.bChanged = true;
        gbDesignChanged = true;
    }
}

void TestSave::changedDesignIsStoredThenDumped()
{
    frm_QuillmarEditor &w = openStored();
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    const qint32 odat = f.slotOf(QStringLiteral("dmord100.odat"));
    // Read from the row that openStored has just written, so the expected position is the layout's
    // own result and not a number fixed in the test.
    const qint64 computedX = f.fieldRow(QStringLiteral("kxadv301"), odat).value("xpos").toLongLong();
    EditorRunFixture::toggleMandatory(orno);
    // A position the layout must compute again before anything is stored.
    gaFields[size_t(odat)].iFieldXPos = qint16(computedX + 7);
    // Forgets the pointer changes of opening and of the first store, so that the check at the end
    // sees only those of this Save.
    f.platform->busy.changes.clear();

    w.mnuFSave_Click();

    QCOMPARE(withoutBuffers(f.calls(kStoreCalls)), storeCalls(true));
    const QStringList sent = f.calls({QStringLiteral("execute.kirv.set")});
    QCOMPARE(sent.size(), 3);
    // The buffers were left out of the comparison above, but the ends of the calls tell the sends
    // apart: the opening send and the records end in ",0,0)", and the commit, which is the last,
    // in ",1,0)".
    QVERIFY(sent.at(0).endsWith(QLatin1String(",0,0)")));
    QVERIFY(sent.at(1).endsWith(QLatin1String(",0,0)")));
    QVERIFY(sent.at(2).endsWith(QLatin1String(",1,0)")));
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(), 1);
    // The shift by 7 was made in memory only. Had the Save stored the field as it stood, the row
    // would now hold computedX + 7.
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), odat).value("xpos").toLongLong(), computedX);
    QVERIFY(!f.lastDump().isEmpty());
    QVERIFY(!gbDesignChanged);
    QVERIFY(!gaFields[size_t(orno)].bChanged);
    QCOMPARE(w.statusPanel1()->text(), f.hostText(QStringLiteral("qmrs0401")));
    // The hourglass while the host works, the normal pointer afterwards.
    QVERIFY(f.platform->busy.changes.contains(true));
    QVERIFY(!f.platform->busy.isBusy());
}

void TestSave::storeAndDumpByMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("dumped");

    QTest::newRow("unchanged: only the dump") << " " << false << true;
    // With mode i the dump is left out whether or not there is something to store, while the store
    // itself depends only on the change.
    QTest::newRow("unchanged, mode i: nothing") << "i" << false << false;
    QTest::newRow("changed, mode i: stored without the dump") << "i" << true << false;
}

void TestSave::storeAndDumpByMode()
{
    QFETCH(QString, mode);
    QFETCH(bool, changed);
    QFETCH(bool, dumped);
    frm_QuillmarEditor &w = openStored();
    const QStringList before = f.designRows();
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    if (changed)
        EditorRunFixture::toggleMandatory(orno);
    // Set after openStored, so that the first store does not run under the mode being tested.
    gFormContext.sEditMode = mode;

    w.mnuFSave_Click();

    // Three outcomes: a change gives the full store with or without the dump, no change gives the
    // dump alone, and no change in mode i gives an empty list.
    QStringList expected = changed ? storeCalls(dumped) : QStringList();
    if (!changed && dumped)
        expected << kDump;
    QCOMPARE(withoutBuffers(f.calls(kStoreCalls)), expected);
    // Checks both directions: the rows must differ after a change and must be identical without
    // one.
    QCOMPARE(f.designRows() == before, !changed);
    // The demo form stores 2 for this field, and toggling turns it into 1.
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(),
             changed ? 1 : 2);
    QVERIFY(!gbDesignChanged);
}

void TestSave::developerSwitchAsksForNoDump()
{
    // The developer switch asks for the host's class and picks the form in
    // the host's form selection.
    f.platform->prompts.expectInput(QStringLiteral("Automation Class"),
                                    QStringLiteral("Vemo.Simulator"));
    // The simulated host answers the start of this session with the row below, as if the user had
    // picked the form there.
    sim::SessionExpectation pick;
    pick.call = QStringLiteral("start.vemo.session");
    pick.session = QStringLiteral("kxadv3500m000");
    pick.answer.kind = sim::SessionAnswer::Kind::Pick;
    pick.answer.row = {{QStringLiteral("cpac"), QStringLiteral("dm")},
                       {QStringLiteral("cmod"), QStringLiteral("ord")},
                       {QStringLiteral("cfrm"), QStringLiteral("1110m0001")},
                       {QStringLiteral("vers"), QStringLiteral("D01")}};
    f.sessions->expect(pick);
    // The command line and both expectations must be in place before Form_Load, which is why this
    // case builds its window itself instead of calling openStored.
    setCommandLineSource([] { return kDeveloperSwitch; });
    f.window = std::make_unique<frm_QuillmarEditor>([this](int code) { f.ends << code; });
    installMainWindowServices(f.window.get());
    f.window->Form_Load();
    QVERIFY(!f.window->programEnded());
    QCOMPARE(gFormContext.sFormCode, QStringLiteral("1110m0001"));
    EditorRunFixture::toggleMandatory(f.slotOf(QStringLiteral("dmord100.orno")));

    f.window->mnuFSave_Click();

    // The last store call is the close of the last object set, where a normal Save would go on
    // with the dump.
    QCOMPARE(withoutBuffers(f.calls(kStoreCalls)).last(), QStringLiteral("am_close_object_set(6)"));
    QVERIFY(f.lastDump().isEmpty());
    QVERIFY(!gbDesignChanged);
}

void TestSave::fieldLimit_data()
{
    QTest::addColumn<qint32>("fields");
    QTest::addColumn<bool>("prepared");
    QTest::addColumn<bool>("stored");

    // The limit lies between these two rows: 999 fields are stored, 1000 are refused with a box.
    QTest::newRow("999 fields") << 999 << false << true;
    QTest::newRow("1000 fields") << 1000 << false << false;
    // Exit and Start session have prepared the save already.
    QTest::newRow("1000 fields, prepared by the caller") << 1000 << true << false;
}

void TestSave::fieldLimit()
{
    QFETCH(qint32, fields);
    QFETCH(bool, prepared);
    QFETCH(bool, stored);
    frm_QuillmarEditor &w = openStored();
    EditorRunFixture::growDesignTo(w, fields);
    if (!stored)
        f.platform->prompts.expectMessage(EditorRunFixture::tooManyFields(fields), vbOKOnly);

    // Raised by hand to put the window in the state a caller leaves behind, and taken down again
    // after the Save. The limit has to hold on this path too.
    w.mbSaveAndExit = prepared;
    w.mnuFSave_Click();
    w.mbSaveAndExit = false;

    // The flag is down in both outcomes, so it does not show whether the design was stored; the
    // calls and rows below do.
    QVERIFY(!gbDesignChanged);
    if (stored) {
        // One row per field is expected in both tables.
        QCOMPARE(qint32(f.rows(QStringLiteral("kxadv301")).size()), fields);
        QCOMPARE(qint32(f.rows(QStringLiteral("kxadv308")).size()), fields);
        QCOMPARE(f.calls(kStoreCalls).last(), kDump);
    } else {
        QCOMPARE(f.calls(kStoreCalls), QStringList());
        // These are the rows of the first store in openStored; the refused Save has neither added
        // nor removed any.
        QCOMPARE(f.rows(QStringLiteral("kxadv301")).size(), 14);
        QCOMPARE(f.platform->prompts.shown().first().title, kApplicationTitle);
    }
}

void TestSave::failingChecksAsk_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("answer"); // 0: no question
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("cancelled");

    QTest::newRow("Yes stores") << " " << int(vbYes) << true << false;
    // No and Cancel both leave the dictionary alone. The difference is mbSaveCancelled, which only
    // Cancel sets.
    QTest::newRow("No stores nothing") << " " << int(vbNo) << false << false;
    QTest::newRow("Cancel stores nothing") << " " << int(vbCancel) << false << true;
    QTest::newRow("mode a asks nothing") << "a" << 0 << true << false;
}

void TestSave::failingChecksAsk()
{
    QFETCH(QString, mode);
    QFETCH(int, answer);
    QFETCH(bool, stored);
    QFETCH(bool, cancelled);
    frm_QuillmarEditor &w = openStored();
    // Changed only after openStored, so the first store is the same for all rows of the data.
    gFormContext.sEditMode = mode;
    makeDetailsRepeating(true);
    if (answer != 0)
        f.expectHostBox(QStringLiteral("qmrs0013"), vbYesNoCancel + vbExclamation, answer);

    w.mnuFSave_Click();

    QCOMPARE(w.mbSaveCancelled, cancelled);
    // An answer that stores nothing must leave the design marked as changed, or the next Save
    // would send no more than the dump.
    QCOMPARE(gbDesignChanged, !stored);
    // Row 2 is the details group. Its stored value goes from 2 to 1 only when the repeating flag
    // was written.
    QCOMPARE(f.rows(QStringLiteral("kxadv315")).at(2).value("repe").toLongLong(), stored ? 1 : 2);
    QCOMPARE(f.calls(kStoreCalls).isEmpty(), !stored);
    // In mode a the design is stored although it breaks the rule, and no list is loaded, so there
    // is nothing further to check.
    if (answer == 0) {
        QVERIFY(!modelessErrorsLoaded());
        return;
    }
    // The list shows the finding, keyed to the group's node.
    QVERIFY(w.mbErrorsShown);
    QVERIFY(modelessErrorsLoaded());
    frm_ModelessErrors &list = modelessErrors();
    QVERIFY(list.isVisible());
    // Keys and list entries belong together by position: the first key is the node of the first
    // line.
    QCOMPARE(list.masNodeKeys, QStringList {QStringLiteral("g_2")});
    QCOMPARE(list.lstErrors()->item(0)->text(),
             EditorRunFixture::filled(f.hostText(QStringLiteral("qmrs0138")),
                                      {gaGroups[2].sFrameDesc}));
}

// A repeating group nested in another: the question of the Save comes with
// the finding that names both, keyed to the group the checks visit first.
void TestSave::nestedRepeatingGroupsAreNamedInTheList()
{
    frm_QuillmarEditor &w = openStored();
    // The details group nested as first child of the repeating overview,
    // and repeating itself.
    NodeTree &tree = w.tvwGroups();
    // Moves only the tree node. The counts and the level in gaGroups are not adjusted by this, so
    // the lines below bring them into step by hand.
    QVERIFY(tree.setParent(tree.node(QStringLiteral("g_2")), tree.node(QStringLiteral("g_1"))));
    // What the move commands keep for a moved group.
    --gaGroups[0].iNrOfSubGroups;
    ++gaGroups[1].iNrOfSubGroups;
    // The details group now stands two levels below the form: g_0, then g_1, then g_2.
    gaGroups[2].lGroupLevel = 2;
    makeDetailsRepeating(true);
    f.expectHostBox(QStringLiteral("qmrs0013"), vbYesNoCancel + vbExclamation, vbNo);

    w.mnuFSave_Click();

    QVERIFY(w.mbErrorsShown);
    QVERIFY(f.calls(kStoreCalls).isEmpty());
    QVERIFY(modelessErrorsLoaded());
    frm_ModelessErrors &list = modelessErrors();
    QVERIFY(list.isVisible());
    // One finding for the pair, under the outer group, and not a second one under g_2.
    QCOMPARE(list.masNodeKeys, QStringList {QStringLiteral("g_1")});
    // The text names the outer group first and the nested one second.
    QCOMPARE(list.lstErrors()->item(0)->text(),
             EditorRunFixture::filled(f.hostText(QStringLiteral("qmrs0147")),
                                      {gaGroups[1].sFrameDesc, gaGroups[2].sFrameDesc}));
}

void TestSave::passingSaveUnloadsTheList()
{
    frm_QuillmarEditor &w = openStored();
    // The docking of the list is measured by the height of the main window, so the window must
    // really be on screen before the first height is taken.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const qint32 height = w.mainWindowGeometry().height;
    makeDetailsRepeating(true);
    f.expectHostBox(QStringLiteral("qmrs0013"), vbYesNoCancel + vbExclamation, vbNo);
    w.mnuFSave_Click();
    QVERIFY(modelessErrorsLoaded());
    // The docked list takes its room from the main window.
    QVERIFY(w.mainWindowGeometry().height < height);

    // No changed flag needs to be set here: the Save answered with No has left gbDesignChanged up.
    // No box is registered either, because a passing Save asks nothing.
    gaGroups[2].bRepeatingGroup = false;
    w.mnuFSave_Click();

    QVERIFY(!w.mbErrorsShown);
    QVERIFY(!modelessErrorsLoaded());
    QCOMPARE(w.mainWindowGeometry().height, height);

    // After the user has closed the list, the next failing Save docks it anew.
    makeDetailsRepeating(true);
    f.expectHostBox(QStringLiteral("qmrs0013"), vbYesNoCancel + vbExclamation, vbNo);
    w.mnuFSave_Click();
    QVERIFY(modelessErrorsLoaded());
    modelessErrors().close();
    // The closed list is deleted through a posted event. Handling it here makes the deletion
    // happen now instead of at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!modelessErrorsLoaded());
    QCOMPARE(w.mainWindowGeometry().height, height);
    f.expectHostBox(QStringLiteral("qmrs0013"), vbYesNoCancel + vbExclamation, vbNo);
    w.mnuFSave_Click();
    QVERIFY(modelessErrorsLoaded());
    QVERIFY(modelessErrors().isVisible());
    // The list starts afresh, without the findings of the earlier Saves.
    QCOMPARE(modelessErrors().masNodeKeys.size(), 1);
}

void TestSave::failedCommitRollsBack()
{
    frm_QuillmarEditor &w = openStored();
    const QStringList before = f.designRows();
    // A new group under the form, inserted as the insert command does.
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_0")));
    QString key;
    qint32 group = glAddItem(QStringLiteral("group"), key);
    QVERIFY(w.moInsertGroupNode(group));
    EditorRunFixture::toggleMandatory(f.slotOf(QStringLiteral("dmord100.orno")));
    // Only the next commit fails; the second Save of this case goes through without another
    // injection.
    f.kirv().injectCommitFailure(1, 101);
    f.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred"), vbOKOnly);
    f.expectHostBox(QStringLiteral("qmrs0217"), vbExclamation);

    w.mnuFSave_Click();

    // The commit is sent and the object sets are closed before the abort follows. The dump is
    // missing, as nothing was stored.
    QCOMPARE(withoutBuffers(f.calls(kStoreCalls)),
             storeCalls(false) << QStringLiteral("am_abort_transaction()"));
    QCOMPARE(f.designRows(), before);
    QVERIFY(gbDesignChanged);
    // The flags go back along with the rows. A group still marked as stored would claim a row that
    // the abort has removed.
    QVERIFY(!gaGroups[size_t(group)].bStored);
    QVERIFY(gaGroups[size_t(group)].bChanged);

    // The next Save writes the whole change, and the design reads back the same.
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QVERIFY(gaGroups[size_t(group)].bStored);
    // The form, its two groups and the new one.
    QCOMPARE(f.rows(QStringLiteral("kxadv315")).size(), 4);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), f.slotOf(QStringLiteral("dmord100.orno")))
                 .value("mand")
                 .toLongLong(),
             1);
    const QStringList stored = f.designRows();
    // The old window has to be gone before the form is opened again, so that the design is read
    // from the dictionary and not left over in memory.
    f.window.reset();
    frm_QuillmarEditor &reopened = f.open();
    QVERIFY(!reopened.programEnded());
    f.host->clearCallLog();
    reopened.mnuFSave_Click();
    // Only the dump is sent: the design read back counts as unchanged, and the Save leaves its
    // rows as they are.
    QCOMPARE(f.calls(kStoreCalls), QStringList {kDump});
    QCOMPARE(f.designRows(), stored);
}

void TestSave::refusedAbortLeavesTheStoredFlags()
{
    frm_QuillmarEditor &w = openStored();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_0")));
    QString key;
    qint32 group = glAddItem(QStringLiteral("group"), key);
    QVERIFY(w.moInsertGroupNode(group));
    f.kirv().injectCommitFailure(1, 101);
    // The host answers the abort but reports a failure, so the editor cannot take the rows as
    // rolled back.
    f.kirv().injectAbortResult(1, 1);
    f.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred"), vbOKOnly);
    f.expectHostBox(QStringLiteral("qmrs0217"), vbExclamation);

    w.mnuFSave_Click();

    QVERIFY(f.calls(kStoreCalls).contains(QStringLiteral("am_abort_transaction()")));
    QVERIFY(!f.calls(kStoreCalls).contains(kDump));
    // Opposite to failedCommitRollsBack, where the abort succeeds and the flag is taken back. The
    // design as a whole still counts as changed, so a further Save will try again.
    QVERIFY(gaGroups[size_t(group)].bStored);
    QVERIFY(gbDesignChanged);
}

// Another program held the dictionary from the commit on, so that the
// host answered neither the commit nor the abort that followed: its
// transaction may still hold the rows the store wrote. The next Save ends
// that transaction first and stores the design; the rows left there are
// not taken for another editor's store, and nothing is said but the one
// in-use answer of the first Save.
void TestSave::abortNotAnsweredIsSentBeforeTheNextStore()
{
    frm_QuillmarEditor &w = openStored();
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    EditorRunFixture::toggleMandatory(orno);
    // The third send is the commit, after the records' send and the check.
    f.host->injectHostError(QStringLiteral("okxdllextint"), QStringLiteral("execute.kirv.set"), 3,
                            kHostDictionaryInUse);
    f.host->injectHostError(QStringLiteral("okxsammain"), QStringLiteral("am_abort_transaction"),
                            1, kHostDictionaryInUse);
    f.platform->prompts.expectMessage(kDictionaryInUseText, vbExclamation | vbOKOnly);
    w.mnuFSave_Click();
    // Checked in the middle of the case to show that the message belongs to the first Save. The
    // list of shown prompts must then stay at one entry through the second.
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(gbDesignChanged);
    QCOMPARE(f.calls({QStringLiteral("am_abort_transaction")}).size(), 1);

    f.host->clearCallLog();
    w.mnuFSave_Click();
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QVERIFY(!gbDesignChanged);
    // The abort left over from the first Save comes first, and only then the send that opens the
    // new transaction.
    QCOMPARE(withoutBuffers(f.calls(kStoreCalls)).mid(0, 2),
             QStringList({QStringLiteral("am_abort_transaction()"),
                          QStringLiteral("execute.kirv.set")}));
    // Stored, and the next start reads what was stored.
    f.window.reset();
    QVERIFY(!f.open().programEnded());
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(), 1);
    // The flag comes from the dictionary this time, as the window that toggled it is gone.
    QVERIFY(gaFields[size_t(orno)].bMandatoryInput);
}

void TestSave::textRowOfAFailedStoreIsWrittenOnTheNextTry()
{
    frm_QuillmarEditor &w = openStored();
    const qint32 odat = f.slotOf(QStringLiteral("dmord100.odat"));
    // The field has no kxadv302 row; the property sheet has read what there is.
    QSqlQuery remove(f.dictionary.shared()->database());
    QVERIFY(remove.exec(QStringLiteral("DELETE FROM kxadv302 WHERE cfrm = '1110m0001' AND sequ = %1")
                            .arg(odat)));
    // Clears what openStored may have left in the flags, so that the values checked after the load
    // come from the load.
    for (tField &field : gaFields)
        field.b302Exists = false;
    gLoadTable302(0);
    QVERIFY(gaFields[size_t(odat)].b302Loaded);
    QVERIFY(!gaFields[size_t(odat)].b302Exists);
    tField &field = gaFields[size_t(odat)];
    field.sInpRefExpr = QStringLiteral("2");
    field.bChanged = true;
    // The text row has its own changed flag besides that of the field.
    field.bChanged302 = true;
    gbDesignChanged = true;
    f.kirv().injectCommitFailure(1, 101);
    f.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred"), vbOKOnly);
    f.expectHostBox(QStringLiteral("qmrs0217"), vbExclamation);
    w.mnuFSave_Click();
    QVERIFY(gbDesignChanged);
    // The failed store must not leave the row marked as existing. The abort removed it, and the
    // next Save has to create it.
    QVERIFY(!gaFields[size_t(odat)].b302Exists);

    w.mnuFSave_Click();

    QVERIFY(!gbDesignChanged);
    QVERIFY(gaFields[size_t(odat)].b302Exists);
    // Without this flag a missing row would pass unnoticed, since the comparison inside the loop
    // would never run.
    bool found = false;
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv302"))) {
        if (row.value("sequ").toLongLong() == odat) {
            found = true;
            QCOMPARE(row.value("inpc").toString(), QStringLiteral("2"));
        }
    }
    QVERIFY(found);
}

void TestSave::failedDumpStillCountsAsSaved()
{
    frm_QuillmarEditor &w = openStored();
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    EditorRunFixture::toggleMandatory(orno);
    sim::HandlerResult refused;
    // Stands for a dump that the host refuses; the override applies to this one function, while
    // the store before it runs as usual.
    refused.returnValue = QStringLiteral("2");
    sim::CatalogueAnswers::of(*f.host)->overrideAnswer(QStringLiteral("okxdllextint"),
                                                      QStringLiteral("ext.dump.form"), 1, refused);
    f.expectHostBox(QStringLiteral("qmrs0202"), vbCritical);

    w.mnuFSave_Click();

    // The dump runs after the commit, so its failure takes nothing back: the row is stored and the
    // design no longer counts as changed.
    QVERIFY(!gbDesignChanged);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(), 1);
    QCOMPARE(f.calls(kStoreCalls).last(), kDump);
}

void TestSave::saveAndExit_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("breaksRule");
    QTest::addColumn<int>("answer"); // at qmrs0013; 0: not asked
    QTest::addColumn<bool>("ended");

    QTest::newRow("changed, passing") << true << false << 0 << true;
    QTest::newRow("changed, Yes") << true << true << int(vbYes) << true;
    QTest::newRow("changed, No") << true << true << int(vbNo) << false;
    QTest::newRow("changed, Cancel") << true << true << int(vbCancel) << false;
    // With nothing to lose, No lets the program end; for a changed design the same answer keeps it
    // open. Cancel keeps it open in both cases.
    QTest::newRow("unchanged, No") << false << true << int(vbNo) << true;
    QTest::newRow("unchanged, Cancel") << false << true << int(vbCancel) << false;
}

void TestSave::saveAndExit()
{
    QFETCH(bool, changed);
    QFETCH(bool, breaksRule);
    QFETCH(int, answer);
    QFETCH(bool, ended);
    frm_QuillmarEditor &w = openStored();
    const qint32 orno = f.slotOf(QStringLiteral("dmord100.orno"));
    if (changed)
        EditorRunFixture::toggleMandatory(orno);
    // Passing false leaves the changed flags alone, so that the column "changed" alone decides
    // whether there is something to store.
    if (breaksRule)
        makeDetailsRepeating(false);
    if (answer != 0)
        f.expectHostBox(QStringLiteral("qmrs0013"), vbYesNoCancel + vbExclamation, answer);

    w.mnuFSaveExit_Click();

    QCOMPARE(f.ends, ended ? QList<int> {0} : QList<int>());
    // The flag is down again even when the exit did not take place, so a later plain Save does not
    // start with it raised.
    QVERIFY(!w.mbSaveAndExit);
    const QStringList closing = f.calls({QStringLiteral("am_close_object_set"),
                                         QStringLiteral("LinkState"), QStringLiteral("Quit")});
    if (ended) {
        // Only the last three calls count, because a store before them closes sets of its own. The
        // remaining set is closed first, then the link is changed, and Quit comes last.
        QCOMPARE(closing.mid(closing.size() - 3),
                 QStringList({QStringLiteral("am_close_object_set(1)"),
                              QStringLiteral("LinkState 10"), QStringLiteral("Quit")}));
    } else {
        QVERIFY(!closing.contains(QStringLiteral("Quit")));
        QVERIFY(!w.programEnded());
    }
    // Stored needs a change and no objection: "changed, Yes" gives 1 in the row, while "unchanged,
    // No" ends the program with the 2 of the first store.
    const bool stored = changed && (answer == 0 || answer == vbYes);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), orno).value("mand").toLongLong(),
             stored ? 1 : 2);
}

void TestSave::toolbarButtons_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("dumped");

    QTest::newRow("Save") << " " << "mnuFSave" << false << true;
    QTest::newRow("Save and exit") << " " << "mnuFSaveExit" << true << true;
    // Mode r still lets the button end the program, but without the dump.
    QTest::newRow("Save and exit in mode r exits") << "r" << "mnuFSaveExit" << true << false;
}

void TestSave::toolbarButtons()
{
    QFETCH(QString, mode);
    QFETCH(QString, key);
    QFETCH(bool, ended);
    QFETCH(bool, dumped);
    // Opened in the mode under test without the store of openStored, so the button's Save is the
    // first one for this window.
    frm_QuillmarEditor &w = f.open(mode);
    QVERIFY(!w.programEnded());
    // A widget has the focus only in an active window, so the check at the end depends on this
    // wait.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Takes the focus away first, so that finding it on the tree later can only be the work of the
    // button.
    w.tvwGroupsView()->clearFocus();
    f.host->clearCallLog();

    w.toolbarButton(key)->trigger();

    QCOMPARE(f.ends, ended ? QList<int> {0} : QList<int>());
    QCOMPARE(f.calls({QStringLiteral("ext.dump.form")}).size(), dumped ? 1 : 0);
    // The focus may arrive only after further events, so the check is repeated for a while. It is
    // left out when the program has ended.
    if (!ended)
        QTRY_VERIFY(w.tvwGroupsView()->hasFocus());
}

// Generates the main function with a QApplication. The moc output is included below it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSave)
#include "tst_save.moc"
