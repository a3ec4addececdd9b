// Editing the tree of the demo form end to end against the simulated host:
// insert, delete, move and drop, then Save or Exit, and what the dictionary
// holds afterwards, with the technical documentation of deleted fields.

#include "EditorRunFixture.h"
#include "LogLines.h"
#include "TreeShape.h"

#include <QSqlQuery>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The demo form's tree as the fill makes it.
const QString kDemoShape = QStringLiteral(
    "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n    f_4\n    f_5\n  g_2\n    f_6\n    f_7\n"
    "    f_8\n    f_9\n    f_10\n    f_11\n    f_12\n    f_13\n    p_14");

// The documentation row of the customer field of the demo form.
const QString kCustomerDocKey = QStringLiteral("ord1110m0001dmord100.cuno");

// The second call also opens sets that have nothing to do with documentation, so
// documentationCalls sifts its hits by table name.
const QStringList kDocumentationCalls = {QStringLiteral("check.tech.doc.exists"),
                                         QStringLiteral("am_open_object_set")};

} // namespace

// Runs the menu commands of the editor window and compares the rows in the dictionary before and
// after. Most tests begin with openStored, select a node, queue the boxes they expect and then
// click. Boxes have to be queued first, because the click returns only after they have been
// answered. Tests that look at the stored tree go through saveAndReopen, which builds the tree
// again from the dictionary.
class TestTreeEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        // A box that was expected but did not appear fails the test here. The platform must be
        // asked before tearDown ends the run.
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
    }

    void insertedNodesAreStored();
    void deletedFieldGoesWithItsDocumentationAtSave();
    void deleteThenExitWithoutSavingKeepsEverything();
    void nameStillBorneKeepsItsDocumentation();
    void failedCommitKeepsTheDocumentationForTheNextSave();
    void actualOccFieldIsDroppedAndItsRowsDeleted_data();
    void actualOccFieldIsDroppedAndItsRowsDeleted();
    void deletedGroupKeepsItsCommandAsASessionCommand();
    void movedFieldIsStoredInItsNewPlace();
    void droppedGroupIsStoredInItsNewPlace();

private:
    // Opens the demo form and stores it once, so that the dictionary holds
    // what the layout computes; the call log starts afresh.
    frm_QuillmarEditor &openStored();
    // Stores, closes and opens the form again; the reopened window.
    frm_QuillmarEditor &saveAndReopen(frm_QuillmarEditor &w);
    int documentationRows(const QString &rkey) const;
    // The call texts naming kxadv150 or asking for documentation.
    QStringList documentationCalls(qsizetype from = 0) const;

    // Shared by all tests but set up anew around each one and each data row; it gives access to
    // the window, the host, the dictionary and the platform.
    EditorRunFixture f;
};

frm_QuillmarEditor &TestTreeEditing::openStored()
{
    frm_QuillmarEditor &w = f.open();
    // QVERIFY2 contains a plain return, which does not compile in a function that returns a
    // reference. The lambda takes that return, so a failure is recorded but the function itself
    // goes on.
    [&] { QVERIFY2(!w.programEnded(), "the demo form did not open"); }();
    w.mnuFSave_Click();
    // Drops the calls of the opening and the first save, so that a search from position 0 finds
    // only what the test itself causes.
    f.host->clearCallLog();
    gsTempPath = f.platform->files->tempPath();
    gbLogging = true;
    return w;
}

frm_QuillmarEditor &TestTreeEditing::saveAndReopen(frm_QuillmarEditor &w)
{
    w.mnuFSave_Click();
    // A flag that is still up means that the save did not go through, and the reopened tree would
    // then prove nothing.
    [&] { QVERIFY(!gbDesignChanged); }();
    // The window behind w is gone from here on. Callers must go on with the returned reference.
    f.window.reset();
    frm_QuillmarEditor &reopened = f.open();
    [&] { QVERIFY(!reopened.programEnded()); }();
    return reopened;
}

int TestTreeEditing::documentationRows(const QString &rkey) const
{
    // Reads the table directly in the dictionary's database, so the count does not depend on what
    // the editor believes it has deleted.
    QSqlQuery query(f.dictionary.shared()->database());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM kxadv150 WHERE cpac = 'dm' AND rkey = ?"));
    query.addBindValue(rkey);
    // A failed query gives -1, which cannot be mistaken for the 0 or 1 that the tests expect.
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

QStringList TestTreeEditing::documentationCalls(qsizetype from) const
{
    QStringList found;
    for (const QString &call : f.calls(kDocumentationCalls, from)) {
        // A check call always counts; the other kind counts only when it names the documentation
        // table.
        if (call.startsWith(QLatin1String("check.tech.doc.exists")) || call.contains("kxadv150"))
            found << call;
    }
    return found;
}

void TestTreeEditing::insertedNodesAreStored()
{
    frm_QuillmarEditor &w = openStored();
    // Pins the starting point, because the slot numbers expected below follow from it: groups 1
    // and 2 and slots 1 to 14 are taken.
    QCOMPARE(treeShape(w.tvwGroups()), kDemoShape);

    w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_0")));
    w.mnuEInsertGroup_Click();
    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("g_3"));
    QCOMPARE(w.tvwGroups().node(QStringLiteral("g_0"))->lastChild()->key(),
             QStringLiteral("g_3"));
    QCOMPARE(f.calls({QStringLiteral("get.group.labels")}).size(), 1);
    QVERIFY(f.calls({QStringLiteral("get.group.labels")})
                .first()
                .contains(QStringLiteral("\"dm\",\"                 \"")));
    QCOMPARE(logLines(QStringLiteral("Inserted into Tree")),
             QStringList {"Group '' Inserted into Tree"});

    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
    w.mnuEInsertField_Click();
    // The picture p_14 already holds slot 14, so the next field gets 15. It is placed right after
    // f_13 and in front of the picture.
    QCOMPARE(w.tvwGroups().node(QStringLiteral("f_13"))->next()->key(), QStringLiteral("f_15"));
    QVERIFY(gbDesignChanged);

    frm_QuillmarEditor &reopened = saveAndReopen(w);

    // Kept in a variable because the iterator found below points into this list.
    QList<QVariantMap> groups = f.rows(QStringLiteral("kxadv315"));
    const auto group4 = std::find_if(groups.cbegin(), groups.cend(), [](const QVariantMap &row) {
        // The stored group number is one more than the slot, so the new g_3 is the row with 4.
        return row.value("grpi").toLongLong() == 4;
    });
    QVERIFY(group4 != groups.cend());
    QCOMPARE(group4->value("levl").toLongLong(), 1);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), 15).value("fldn").toString().trimmed(),
             QStringLiteral("label.only"));
    QVERIFY(!f.fieldRow(QStringLiteral("kxadv308"), 15).isEmpty());
    // The text row is missing because a label field has nothing to put there, while its rows in
    // the other two tables are written.
    QVERIFY(f.fieldRow(QStringLiteral("kxadv302"), 15).isEmpty());
    const QString shape = treeShape(reopened.tvwGroups());
    // The same four blanks in front of both keys show that f_15 came back as a sibling of f_13,
    // not as its child.
    QVERIFY2(shape.contains(QStringLiteral("    f_13\n    f_15\n")), qPrintable(shape));
    QVERIFY2(shape.endsWith(QStringLiteral("\n  g_3")), qPrintable(shape));
}

void TestTreeEditing::deletedFieldGoesWithItsDocumentationAtSave()
{
    frm_QuillmarEditor &w = openStored();
    QCOMPARE(documentationRows(kCustomerDocKey), 1);
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_2")));
    // f_2 has the child f_3, so the question for a field with children comes first; the second box
    // asks about the form command on the field.
    f.expectHostBox(QStringLiteral("qmrs0002"), 52, vbYes, {QStringLiteral("dmord100.cuno - Customer")});
    f.expectHostBox(QStringLiteral("qmrs0005"), 52, vbYes,
                    {QStringLiteral("Customer details"), QStringLiteral("dmord100.cuno - Customer")});

    w.mnuEDelete_Click();

    QCOMPARE(w.tvwGroups().node(QStringLiteral("f_2")), nullptr);
    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("f_4"));
    // Nothing of the documentation goes before the save.
    QCOMPARE(documentationCalls(), QStringList());
    QCOMPARE(documentationRows(kCustomerDocKey), 1);
    // Remembers the position in the call log, so that the buffers counted below are those of the
    // save alone.
    const qsizetype mark = f.callMark();

    w.mnuFSave_Click();

    // Slot 3 is checked as well, because f_3 was deleted along with its parent f_2.
    for (const char *table : {"kxadv301", "kxadv302", "kxadv308"}) {
        QVERIFY(f.fieldRow(QLatin1String(table), 2).isEmpty());
        QVERIFY(f.fieldRow(QLatin1String(table), 3).isEmpty());
    }
    // The command answered with yes must be gone from the command table too; its row is the one
    // with sern 3.
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv316")))
        QVERIFY(row.value("sern").toLongLong() != 3);
    QCOMPARE(documentationRows(kCustomerDocKey), 0);
    // The documentation row went in the one buffer of records that stored
    // the design, between the send that opened the store's transaction and
    // the commit.
    const QStringList buffers = f.calls({QStringLiteral("execute.kirv.set")}, mark);
    QCOMPARE(buffers.size(), 3);
    QCOMPARE(buffers.filter(kCustomerDocKey).size(), 1);
    QVERIFY(buffers.at(1).contains(kCustomerDocKey));
    QVERIFY(!f.lastDump().isEmpty());
    QVERIFY(!gbDesignChanged);
}

void TestTreeEditing::deleteThenExitWithoutSavingKeepsEverything()
{
    frm_QuillmarEditor &w = openStored();
    // Taken after the first save of openStored, so the comparison at the end is not disturbed by
    // what the layout computes.
    const QStringList before = f.designRows();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_2")));
    f.expectHostBox(QStringLiteral("qmrs0002"), 52, vbYes, {QStringLiteral("dmord100.cuno - Customer")});
    f.expectHostBox(QStringLiteral("qmrs0005"), 52, vbYes,
                    {QStringLiteral("Customer details"), QStringLiteral("dmord100.cuno - Customer")});
    w.mnuEDelete_Click();
    // The delete left the design changed, so leaving asks whether to save. The no has to throw the
    // delete away.
    f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, vbNo);

    w.mnuFExit_Click();

    // The program ended once, with code 0.
    QCOMPARE(f.ends, QList<int> {0});
    QCOMPARE(documentationRows(kCustomerDocKey), 1);
    QCOMPARE(f.designRows(), before);
    QCOMPARE(documentationCalls(), QStringList());
}

void TestTreeEditing::nameStillBorneKeepsItsDocumentation()
{
    frm_QuillmarEditor &w = openStored();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_10")));
    // f_10 has no children, hence the other question. Its name carries an element number, as the
    // field is one of several that share a name.
    f.expectHostBox(QStringLiteral("qmrs0007"), 52, vbYes,
                    {QStringLiteral("dmord100.dlad( 1) - Delivery address")});
    w.mnuEDelete_Click();

    w.mnuFSave_Click();

    // The field's own row does go; only the documentation, which belongs to the shared name, has
    // to stay.
    QVERIFY(f.fieldRow(QStringLiteral("kxadv301"), 10).isEmpty());
    // f_11 and f_12 bear the name still: the host is not even asked.
    for (const QString &call : documentationCalls())
        QVERIFY2(!call.contains(QStringLiteral("dmord100.dlad")), qPrintable(call));
}

void TestTreeEditing::failedCommitKeepsTheDocumentationForTheNextSave()
{
    frm_QuillmarEditor &w = openStored();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_2")));
    f.expectHostBox(QStringLiteral("qmrs0002"), 52, vbYes, {QStringLiteral("dmord100.cuno - Customer")});
    f.expectHostBox(QStringLiteral("qmrs0005"), 52, vbYes,
                    {QStringLiteral("Customer details"), QStringLiteral("dmord100.cuno - Customer")});
    w.mnuEDelete_Click();
    // Makes the commit of the first save fail. The second save below runs without a new failure
    // being set.
    f.kirv().injectCommitFailure(1, 101);
    f.platform->prompts.expectMessage(QStringLiteral("KIrv error occurred"), vbOKOnly);
    f.expectHostBox(QStringLiteral("qmrs0217"), vbExclamation);

    w.mnuFSave_Click();

    // Documentation and field rows are deleted in one transaction, so the failed commit must bring
    // both back.
    QCOMPARE(documentationRows(kCustomerDocKey), 1);
    QVERIFY(!f.fieldRow(QStringLiteral("kxadv301"), 2).isEmpty());
    // The flag stays up, and the editor must still know what it has to delete, because the next
    // save is expected to finish the work without another delete by the user.
    QVERIFY(gbDesignChanged);

    w.mnuFSave_Click();

    QCOMPARE(documentationRows(kCustomerDocKey), 0);
    QVERIFY(f.fieldRow(QStringLiteral("kxadv301"), 2).isEmpty());
    QVERIFY(!gbDesignChanged);
}

void TestTreeEditing::actualOccFieldIsDroppedAndItsRowsDeleted_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("read-only") << "r";
    QTest::newRow("editing") << " ";
}

void TestTreeEditing::actualOccFieldIsDroppedAndItsRowsDeleted()
{
    QFETCH(QString, mode);
    // The note field of the demo form is stored under the name the editor
    // never shows.
    QSqlQuery rename(f.dictionary.shared()->database());
    QVERIFY(rename.exec(QStringLiteral("UPDATE kxadv301 SET fldn = 'actual.occ' WHERE cpac = 'dm' "
                                       "AND cmod = 'ord' AND cfrm = '1110m0001' AND vers = 'D01' "
                                       "AND sequ = 9")));
    // Exactly one row must match; with none the test would go on to look for a field that was
    // never renamed.
    QCOMPARE(rename.numRowsAffected(), 1);
    // Opened directly and not through openStored, which takes no mode and whose save would already
    // delete the rows under test.
    frm_QuillmarEditor &w = f.open(mode);
    QVERIFY(!w.programEnded());

    QCOMPARE(w.tvwGroups().node(QStringLiteral("f_9")), nullptr);
    // Dropping the field while the tree is filled is no delete by the user, so the host must not
    // be asked for its documentation.
    QCOMPARE(documentationCalls(), QStringList());
    // A read-only run ends here: the field is hidden in it as well, but nothing is saved.
    if (mode == QLatin1String("r"))
        return;
    w.mnuFSave_Click();
    for (const char *table : {"kxadv301", "kxadv302", "kxadv308"})
        QVERIFY(f.fieldRow(QLatin1String(table), 9).isEmpty());
}

void TestTreeEditing::deletedGroupKeepsItsCommandAsASessionCommand()
{
    frm_QuillmarEditor &w = openStored();
    QCOMPARE(gaGroups[0].iNrOfSubGroups, 2);
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_2")));
    // The 3 is the group number of g_2, one more than its slot.
    f.expectHostBox(QStringLiteral("qmrs0001"), 52, vbYes, {QStringLiteral(" 3 - Order details")});
    // The no applies to the command only. The group is still deleted, and its command lives on as
    // a session command.
    f.expectHostBox(QStringLiteral("qmrs0004"), 52, vbNo,
                    {QStringLiteral("Approve order"), QStringLiteral("Order details")});

    w.mnuEDelete_Click();

    const QStringList deleted = logLines(QStringLiteral("Deleted from Tree"));
    // Nine nodes lie under g_2, f_6 to f_13 and p_14, and the group itself makes ten. It is logged
    // last, after its contents.
    QCOMPARE(deleted.size(), 10);
    QCOMPARE(deleted.last(), QStringLiteral("Group 'Order details' Deleted from Tree"));
    // The picture p_14 is among these nine lines, so a delete logs it as a field, although its
    // insert is logged as a picture.
    for (const QString &line : deleted.mid(0, 9))
        QVERIFY2(line.startsWith(QLatin1String("Field '")), qPrintable(line));
    QCOMPARE(gaGroups[0].iNrOfSubGroups, 1);
    QCOMPARE(treeShape(w.tvwGroups()),
             QStringLiteral("g_0\n  g_1\n    f_1\n    f_2\n      f_3\n    f_4\n    f_5"));

    w.mnuFSave_Click();

    bool found = false;
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv316"))) {
        if (row.value("sern").toLongLong() != 2)
            continue;
        found = true;
        // The command with sern 2 must still have a row, now with the type 1 and the field number
        // 0, since it no longer hangs on a node.
        QCOMPARE(row.value("btyp").toLongLong(), 1);
        QCOMPARE(row.value("sequ").toLongLong(), 0);
    }
    // Without this check the loop would pass silently if the command row had been deleted.
    QVERIFY(found);
}

void TestTreeEditing::movedFieldIsStoredInItsNewPlace()
{
    frm_QuillmarEditor &w = openStored();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_4")));

    w.mnuMUp_Click();

    // f_4 passes f_2 together with its child f_3, because a move up goes by siblings and not by
    // lines of the tree.
    const QString moved
        = QStringLiteral("g_0\n  g_1\n    f_1\n    f_4\n    f_2\n      f_3\n    f_5\n  g_2\n");
    QVERIFY2(treeShape(w.tvwGroups()).startsWith(moved), qPrintable(treeShape(w.tvwGroups())));
    // The move does not raise the flag. The save inside saveAndReopen is called regardless, and
    // the reopened tree shows that the new order was written.
    QVERIFY(!gbDesignChanged);
    frm_QuillmarEditor &reopened = saveAndReopen(w);
    QVERIFY2(treeShape(reopened.tvwGroups()).startsWith(moved),
             qPrintable(treeShape(reopened.tvwGroups())));
}

void TestTreeEditing::droppedGroupIsStoredInItsNewPlace()
{
    frm_QuillmarEditor &w = openStored();
    // Remembered because a change of parent must not touch the alignment link of the group.
    const qint16 alignment = gaGroups[2].lAlignmentGroupId;
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_2")));
    TreeCommands &commands = w.treeCommands();
    // The drag over g_1 must be accepted before the drop; it works on the node selected just
    // before.
    QVERIFY(commands.mDragOverNode(w.tvwGroups().node(QStringLiteral("g_1"))));

    commands.mMoveDraggedNode(QStringLiteral("g_1"));

    QCOMPARE(w.tvwGroups().node(QStringLiteral("g_1"))->lastChild()->key(), QStringLiteral("g_2"));
    // One level deeper than before, as g_2 now hangs below g_1 and no longer directly below the
    // root.
    QCOMPARE(gaGroups[2].lGroupLevel, 2);
    // Both counts have to follow the move: g_1 gains its first subgroup and the root goes from two
    // to one.
    QCOMPARE(gaGroups[1].iNrOfSubGroups, 1);
    QCOMPARE(gaGroups[0].iNrOfSubGroups, 1);
    QCOMPARE(gaGroups[2].lAlignmentGroupId, alignment);
    frm_QuillmarEditor &reopened = saveAndReopen(w);
    // The stored level and order must be enough to rebuild the nesting when the form is read
    // again.
    QCOMPARE(reopened.tvwGroups().node(QStringLiteral("g_1"))->lastChild()->key(),
             QStringLiteral("g_2"));
}

QTEST_MAIN(TestTreeEditing)
#include "tst_treeediting.moc"
