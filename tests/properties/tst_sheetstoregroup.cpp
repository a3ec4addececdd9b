// The group and form sheets' store over controls held in memory, against
// the simulated host: the whole log lines it writes, the flags and members,
// the alignment id by option button, the selection field kept by the main
// window, the node text, and the column box refused before anything is
// written.

#include "DesignBuilder.h"
#include "LogLines.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "ScriptedSheetChecks.h"
#include "SheetHostFixture.h"
#include "SheetStoreCase.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "properties/globals.h"

#include <memory>

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The group the cases store: element 4, node "g_4", under the form.
constexpr qint32 kGroup = 4;

// Puts a group record's properties into the group sheet's boxes as the
// sheet shows them, so that a store without an edit finds nothing changed.
void showGroup(SheetControls &c, const tGroup &g)
{
    c.setText(QStringLiteral("txtGroupLabelCode"), g.sLabelCode);
    // The sign of the alignment id picks the option button: -4 shows as the default, 4 as special
    // and 0 as equal.
    const char *option = g.lAlignmentGroupId < 0 ? "optGroupAlignmentDef"
        : g.lAlignmentGroupId > 0                ? "optGroupAlignmentSpec"
                                                 : "optGroupAlignmentEqu";
    // Just the chosen button is written here. The other two are not cleared, so the caller's
    // controls must not already have a different one on.
    c.setValue(QLatin1String(option), 1);
    c.setValue(QStringLiteral("chkShowGroupBox"), g.bShowGroupBox ? 1 : 0);
    c.setValue(QStringLiteral("chkCheckOnBox"), g.bCheckOnGroupBox ? 1 : 0);
    c.setValue(QStringLiteral("chkGrpBeside"), g.bPlaceBeside ? 1 : 0);
    c.setValue(QStringLiteral("chkRepeatingGroup"), g.bRepeatingGroup ? 1 : 0);
    c.setValue(QStringLiteral("chkGroupInSingleOcc"), g.bGroupInSingleOcc ? 1 : 0);
    c.setValue(QStringLiteral("chkGroupInMultiOcc"), g.bGroupInMultiOcc ? 1 : 0);
    c.setValue(QStringLiteral("chkDashboard"), g.bButtonGroupOnDashboard ? 1 : 0);
    c.setValue(QStringLiteral("chkSelection"), g.bSelectionGroup ? 1 : 0);
    c.setText(QStringLiteral("txtParentTable"), g.sParentTable);
    // The box gets the width as plain decimal text, 2 as "2". The store compares this text, so any
    // other spelling of the same number would count as an edit.
    c.setText(QStringLiteral("txtGroupCols"), QString::number(g.iGroupWidth));
    c.setText(QStringLiteral("lblGroupFrameDescText"), g.sFrameDesc);
    c.setText(QStringLiteral("lblGroupTabDescText"), g.sTabDesc);
}

// The form's counterpart of showGroup. It fills the boxes the form cases rely on, and shares
// txtGroupCols with the group sheet, so the same column check can be tried on both.
void showForm(SheetControls &c, const tGroup &f)
{
    c.setValue(QStringLiteral("chkSingleOcc"), f.bGroupInSingleOcc ? 1 : 0);
    c.setValue(QStringLiteral("chkMultiOcc"), f.bGroupInMultiOcc ? 1 : 0);
    c.setValue(QStringLiteral("chkRichView"), f.bRichView ? 1 : 0);
    c.setValue(QStringLiteral("chkNewPage"), f.bNewPage ? 1 : 0);
    c.setValue(QStringLiteral("chkNewPageMO"), f.bNewPageMO ? 1 : 0);
    c.setText(QStringLiteral("txtGroupCols"), QString::number(f.iGroupWidth));
}

} // namespace

// Each case follows one path: makeSheet builds the design and shows a record unedited, the case
// edits boxes through m_controls, calls the sheet's save method, and then compares the log, the
// record, the change flags and the calls recorded by the main window. Because the boxes start
// equal to the record, whatever differs afterwards comes from the case's own edit.
class TestSheetStoreGroup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around every test function and, for the data-driven ones,
    // around every row, so no row sees the records or log lines of another.
    void init();
    void cleanup();

    void uneditedStoreChangesNothing();
    void groupLogLines_data();
    void groupLogLines();
    void formLogLines_data();
    void formLogLines();
    void alignmentId_data();
    void alignmentId();
    void selectionField_data();
    void selectionField();
    void groupColumnsRefused_data();
    void groupColumnsRefused();
    void refusedCheckWritesNothing();
    void labelTextsAndNodeText();

private:
    // The sheet over fresh memory controls on a form with group 4, the
    // group's node selected and shown.
    PropertySheet &makeSheet(qint32 shown);

    // The sheet works on the controls by reference, so m_controls must outlive m_sheet. The
    // declaration order gives this on destruction, and cleanup keeps the same order by hand.
    SheetHostFixture m_host;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

void TestSheetStoreGroup::init()
{
    // A failed check in init makes Qt Test skip the test function, so no case runs without its
    // host.
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    m_window = std::make_unique<RecordingMainWindow>();
    // The caption is built from the global record at the time of the call, not when the lambda is
    // set. A caption taken after the store therefore shows the stored frame text, such as "#4
    // Customer".
    m_window->groupProps = [](qint16 index) {
        return QStringLiteral("#%1 %2").arg(index).arg(gaGroups[size_t(index)].sFrameDesc);
    };
    gStartStoreCase();
}

void TestSheetStoreGroup::cleanup()
{
    // The sheet goes first because it still refers to the controls.
    m_sheet.reset();
    m_controls.reset();
    m_window.reset();
    gEndStoreCase();
    m_host.tearDown();
}

// Builds the design, the controls and the sheet, and leaves the record at index shown selected,
// displayed and unchanged. The returned reference is valid until cleanup resets m_sheet.
PropertySheet &TestSheetStoreGroup::makeSheet(qint32 shown)
{
    DesignBuilder design(m_window->groups);
    // Groups 1 to 4 are all added under the form, so that the group under test lands in slot 4 of
    // gaGroups. Slot 0 is the form itself.
    for (qint32 index = 1; index <= kGroup; ++index)
        design.group(design.form(), index);
    // The alignment id is left as the builder made it; alignmentId relies on that value being -4.
    tGroup &group = DesignBuilder::groupAt(kGroup);
    group.sLabelCode = QStringLiteral("dmgrp.ovw");
    group.sFrameDesc = QStringLiteral("Order overview");
    group.sTabDesc = QStringLiteral("Orders");
    group.iGroupWidth = 2;
    tGroup &form = DesignBuilder::groupAt(0);
    form.iGroupWidth = 103;
    // Building the design may mark records as changed. Clearing the flags here lets a case read a
    // set bChanged as the work of the store.
    for (tGroup &g : gaGroups)
        g.bChanged = false;

    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    // The load runs before the boxes are filled, so nothing it writes to the controls can replace
    // the values shown from the record.
    m_sheet->Form_Load();
    // The stored record's node has to be the selected one, since the store renews the caption of
    // the selected node.
    m_window->groups.setSelectedItem(m_window->groups.node(gsGroupKey(shown)));
    // The save methods take the record to write from this index, so it must agree with the
    // selected node and with the boxes filled below.
    m_sheet->vars.mlIndex = shown;
    if (shown == 0)
        showForm(*m_controls, form);
    else
        showGroup(*m_controls, gaGroups[size_t(shown)]);
    // Calls made while building and selecting are dropped, leaving those of the case.
    m_window->calls.clear();
    return *m_sheet;
}

// Shows that saving untouched boxes succeeds and yet leaves no log line, no change flag and no
// call to the main window, for the group as well as for the form.
void TestSheetStoreGroup::uneditedStoreChangesNothing()
{
    // The form's 103 stays 103: its box shows the width as it is.
    for (const qint32 shown : {kGroup, 0}) {
        PropertySheet &sheet = makeSheet(shown);
        QVERIFY(shown ? sheet.mbSaveGroupProperties() : sheet.mbSaveFormProperties());
        QCOMPARE(logLines(QStringLiteral("changed from")), QStringList());
        QVERIFY(!gaGroups[size_t(shown)].bChanged);
        QVERIFY(!gbDesignChanged);
        QCOMPARE(m_window->calls, QStringList());
        QCOMPARE(gaGroups[size_t(shown)].iGroupWidth, qint16(shown ? 2 : 103));
        // Qt Test calls these once around the whole function, so the loop renews the fixture
        // itself between its two passes. Ending on init leaves a live fixture for the final
        // cleanup.
        cleanup();
        init();
    }
}

void TestSheetStoreGroup::groupLogLines_data()
{
    // The box name also decides how the text is entered: names starting with "chk" take it as a
    // number, others as text.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text"); // a box's new text; "1" or "0" for a check box
    QTest::addColumn<QString>("line");

    // A log line names the group by its label code and frame text, both as makeSheet set them.
    const QString head = QStringLiteral("Group 'dmgrp.ovw - Order overview' : ");
    QTest::newRow("check box") << "chkShowGroupBox"
                               << "1" << head + "Show GroupBox changed from False to True";
    // A check box value of 2 is stored as True, like 1: any value but 0 counts as checked.
    QTest::newRow("grey check box stores True")
        << "chkRepeatingGroup"
        << "2" << head + "Repeating Group changed from False to True";
    // "02" is the same number as the stored 2, but the texts differ, so a line is logged and the
    // record marked changed while the width stays 2.
    QTest::newRow("columns with a leading zero")
        << "txtGroupCols"
        << "02" << head + "New Page/Groups beside eachother changed from 2 to 02";
    // The line repeats the box's text with its blanks, hence two spaces before the 3 and one after
    // it, while the record gets the plain number 3.
    QTest::newRow("columns") << "txtGroupCols"
                             << " 3 "
                             << head + "New Page/Groups beside eachother changed from 2 to  3 ";
    // The line is written before the new code is stored, so it names the
    // group by its old code.
    QTest::newRow("label code, case only")
        << "txtGroupLabelCode"
        << "dmgrp.OVW" << head + "GroupHeader changed from dmgrp.ovw to dmgrp.OVW";
}

// Edits one box and expects exactly one line, so a store that also logged an untouched box would
// fail here.
void TestSheetStoreGroup::groupLogLines()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, line);

    PropertySheet &sheet = makeSheet(kGroup);
    if (box.startsWith(QLatin1String("chk")))
        m_controls->setValue(box, text.toInt());
    else
        m_controls->setText(box, text);
    QVERIFY(sheet.mbSaveGroupProperties());

    QCOMPARE(logLines(QStringLiteral("changed from")), QStringList {line});
    const tGroup &group = DesignBuilder::groupAt(kGroup);
    QVERIFY(group.bChanged);
    QVERIFY(gbDesignChanged);
    // The log carries the raw text but the record the number: " 3 " must arrive as 3 and "02" as
    // 2.
    if (box == QLatin1String("txtGroupCols"))
        QCOMPARE(group.iGroupWidth, qint16(text.trimmed().toInt()));
    if (box == QLatin1String("chkRepeatingGroup"))
        QVERIFY(group.bRepeatingGroup);
    if (box == QLatin1String("txtGroupLabelCode"))
        QCOMPARE(group.sLabelCode, text);
}

void TestSheetStoreGroup::formLogLines_data()
{
    // With both name parts empty, the form's lines begin with "Group '-'". Each row checks a box
    // that is off in the new form record, so the change always reads from False to True.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("line");

    // The form record has no label code and no frame text.
    QTest::newRow("new page") << "chkNewPage"
                              << "Group '-' : New Page changed from False to True";
    QTest::newRow("MO new page logs under the same name")
        << "chkNewPageMO"
        << "Group '-' : New Page changed from False to True";
    QTest::newRow("rich view") << "chkRichView"
                               << "Group '-' : Rich View changed from False to True";
    QTest::newRow("SO") << "chkSingleOcc"
                        << "Group '-' : Group in SO changed from False to True";
}

void TestSheetStoreGroup::formLogLines()
{
    QFETCH(QString, box);
    QFETCH(QString, line);

    // Index 0 is the form, which is saved by its own method, mbSaveFormProperties.
    PropertySheet &sheet = makeSheet(0);
    m_controls->setValue(box, 1);
    QVERIFY(sheet.mbSaveFormProperties());

    QCOMPARE(logLines(QStringLiteral("changed from")), QStringList {line});
    QVERIFY(DesignBuilder::groupAt(0).bChanged);
    QVERIFY(gbDesignChanged);
    // The width was not edited, so 103 must survive a store that did change something else.
    QCOMPARE(DesignBuilder::groupAt(0).iGroupWidth, qint16(103));
    // The form's node is the selected one and takes its caption anew.
    QCOMPARE(m_window->groups.node(kRootKey)->text(), m_window->msGroupProps(0));
}

void TestSheetStoreGroup::alignmentId_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<qint16>("stored");
    QTest::addColumn<QString>("line");

    const QString head = QStringLiteral("Group 'dmgrp.ovw - Order overview' : Alignmentgroup Id ");
    // The default button gives minus the group's own index, -4, which the record already holds.
    // The empty line stands for no log entry.
    QTest::newRow("default") << "optGroupAlignmentDef" << qint16(-4) << QString();
    // The special button gives the group's own index, so -4 becomes 4.
    QTest::newRow("special") << "optGroupAlignmentSpec" << qint16(4)
                             << head + "changed from -4 to 4";
    QTest::newRow("equal") << "optGroupAlignmentEqu" << qint16(0) << head + "changed from -4 to 0";
}

void TestSheetStoreGroup::alignmentId()
{
    QFETCH(QString, option);
    QFETCH(qint16, stored);
    QFETCH(QString, line);

    PropertySheet &sheet = makeSheet(kGroup);
    // The expected lines all start from -4, so this checks the precondition before any button is
    // touched.
    QCOMPARE(DesignBuilder::groupAt(kGroup).lAlignmentGroupId, qint16(-4));
    // All three buttons are written, so exactly one is on whichever was shown before.
    for (const char *name :
         {"optGroupAlignmentDef", "optGroupAlignmentSpec", "optGroupAlignmentEqu"})
        m_controls->setValue(QLatin1String(name), option == QLatin1String(name) ? 1 : 0);
    // The getter is asked before the store, which shows that the id comes from the buttons alone
    // and not from a record already rewritten.
    QCOMPARE(sheet.mlGetAlignmentGroupId(), qint32(stored));
    QVERIFY(sheet.mbSaveGroupProperties());

    QCOMPARE(DesignBuilder::groupAt(kGroup).lAlignmentGroupId, stored);
    QCOMPARE(logLines(QStringLiteral("changed from")),
             line.isEmpty() ? QStringList() : QStringList {line});
}

void TestSheetStoreGroup::selectionField_data()
{
    QTest::addColumn<bool>("wasSelection");
    QTest::addColumn<QString>("oldTable");
    QTest::addColumn<bool>("isSelection");
    QTest::addColumn<QString>("newTable");
    QTest::addColumn<QStringList>("calls");

    // Four transitions matter: becoming a selection group adds the field, a new table renames it,
    // ceasing to be one deletes it under its old table, and no change makes no call.
    QTest::newRow("checked") << false << "" << true << "dmcom010"
                             << QStringList {"addSelection dmcom010"};
    QTest::newRow("table changed") << true << "dmcom010" << true << "dmord100"
                                   << QStringList {"renameSelection dmcom010 dmord100"};
    QTest::newRow("table kept") << true << "dmord100" << true << "dmord100" << QStringList();
    // Tables are compared with case, so dmord100 to DMORD100 is a rename and also marks the record
    // changed.
    QTest::newRow("table differs in case only")
        << true << "dmord100" << true << "DMORD100"
        << QStringList {"renameSelection dmord100 DMORD100"};
    QTest::newRow("unchecked") << true << "dmord100" << false << ""
                               << QStringList {"deleteSelection dmord100"};
    QTest::newRow("never a selection group") << false << "" << false << "" << QStringList();
}

void TestSheetStoreGroup::selectionField()
{
    QFETCH(bool, wasSelection);
    QFETCH(QString, oldTable);
    QFETCH(bool, isSelection);
    QFETCH(QString, newTable);
    QFETCH(QStringList, calls);

    PropertySheet &sheet = makeSheet(kGroup);
    DesignBuilder::groupAt(kGroup).bSelectionGroup = wasSelection;
    DesignBuilder::groupAt(kGroup).sParentTable = oldTable;
    // The record was altered after makeSheet had shown it, so the boxes are filled again.
    // Otherwise the store would take the old box contents for edits.
    showGroup(*m_controls, DesignBuilder::groupAt(kGroup));

    // As the user does it: the box first (its rule empties the table of a
    // group that stops being one), then the table.
    m_controls->setValue(QStringLiteral("chkSelection"), isSelection ? 1 : 0);
    // For the "unchecked" row the test leaves the table box alone, so the empty table expected
    // later must come from the check box's own rule.
    if (isSelection)
        m_controls->setText(QStringLiteral("txtParentTable"), newTable);
    m_window->calls.clear();
    QVERIFY(sheet.mbSaveGroupProperties());

    QStringList selectionCalls;
    // Other calls to the main window are left out; the names and order of the selection calls are
    // what the rows describe.
    for (const QString &call : std::as_const(m_window->calls)) {
        if (call.contains(QLatin1String("Selection")))
            selectionCalls << call;
    }
    QCOMPARE(selectionCalls, calls);
    const tGroup &group = DesignBuilder::groupAt(kGroup);
    QCOMPARE(group.bSelectionGroup, isSelection);
    QCOMPARE(group.sParentTable, newTable);
    // Either difference is enough to mark the record: "table kept" gives false on both sides and
    // stays unmarked, while "checked" differs in both.
    QCOMPARE(group.bChanged, wasSelection != isSelection || oldTable != newTable);
}

void TestSheetStoreGroup::groupColumnsRefused_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "  ";
    QTest::newRow("sign only") << "-";
    // The width is a 16-bit signed number whose largest value is 32767, so this is the first one
    // too large.
    QTest::newRow("beyond 16 bits") << "32768";
    // A valid start is not enough; the whole text must be a number.
    QTest::newRow("digits after a number") << "3x";
}

void TestSheetStoreGroup::groupColumnsRefused()
{
    QFETCH(QString, text);

    for (const qint32 shown : {kGroup, 0}) {
        PropertySheet &sheet = makeSheet(shown);
        // A copy, not a reference, so that it keeps the old values if the store writes to the
        // record.
        const tGroup before = gaGroups[size_t(shown)];
        // A change the store would write first, had it not refused.
        if (shown)
            m_controls->setText(QStringLiteral("txtGroupLabelCode"), QStringLiteral("dmgrp.new"));
        else
            m_controls->setValue(QStringLiteral("chkSingleOcc"), 1);
        m_controls->setText(QStringLiteral("txtGroupCols"), text);
        // Messages from setting up the sheet are dropped, so the count below is of the refusal
        // alone.
        m_host.messages->records.clear();

        QVERIFY(!(shown ? sheet.mbSaveGroupProperties() : sheet.mbSaveFormProperties()));

        QCOMPARE(m_host.messages->records.size(), 1);
        QCOMPARE(m_host.messages->records[0].number, 23);
        QCOMPARE(m_host.messages->records[0].buttons, qint16(48));
        // A refusal also moves the focus to the offending box.
        QCOMPARE(m_controls->activeControl(), QStringLiteral("txtGroupCols"));
        const tGroup &after = gaGroups[size_t(shown)];
        // These members belong to the extra edit made above. Finding them unchanged shows that the
        // columns are checked before the first write, not between writes.
        QCOMPARE(after.sLabelCode, before.sLabelCode);
        QCOMPARE(after.bGroupInSingleOcc, before.bGroupInSingleOcc);
        QCOMPARE(after.iGroupWidth, before.iGroupWidth);
        QVERIFY(!after.bChanged);
        QVERIFY(!gbDesignChanged);
        QCOMPARE(logLines(QStringLiteral("changed from")), QStringList());
        cleanup();
        init();
    }
}

void TestSheetStoreGroup::refusedCheckWritesNothing()
{
    ScriptedSheetChecks checks;
    // The scripted check answers no, although every box holds an acceptable value. The refusal
    // thus comes from the check and not from the column box.
    checks.groupProps = false;
    PropertySheet &sheet = makeSheet(kGroup);
    m_controls->setValue(QStringLiteral("chkShowGroupBox"), 1);
    m_controls->setValue(QStringLiteral("chkSelection"), 1);
    m_controls->setText(QStringLiteral("txtParentTable"), QStringLiteral("dmcom010"));
    m_window->calls.clear();

    QVERIFY(!sheet.mbSaveGroupProperties());

    // The check was asked exactly once, and no other scripted check was called.
    QCOMPARE(checks.calls, QStringList {"groupProps"});
    const tGroup &group = DesignBuilder::groupAt(kGroup);
    QVERIFY(!group.bShowGroupBox);
    QVERIFY(!group.bSelectionGroup);
    QVERIFY(!group.bChanged);
    QVERIFY(!gbDesignChanged);
    // The check box and table would have added a selection field, so an empty list shows that the
    // main window was not told either.
    QCOMPARE(m_window->calls, QStringList());
    QCOMPARE(logLines(QStringLiteral("changed from")), QStringList());
}

void TestSheetStoreGroup::labelTextsAndNodeText()
{
    // The label texts of a new code come from the sheet's labels, unlogged;
    // the node's caption is the main window's for the stored record.
    PropertySheet &sheet = makeSheet(kGroup);
    m_controls->setText(QStringLiteral("txtGroupLabelCode"), QStringLiteral("dmgrp.cus"));
    m_controls->setText(QStringLiteral("lblGroupFrameDescText"), QStringLiteral("Customer"));
    m_controls->setText(QStringLiteral("lblGroupTabDescText"), QStringLiteral("Cust"));
    QVERIFY(sheet.mbSaveGroupProperties());

    const tGroup &group = DesignBuilder::groupAt(kGroup);
    QCOMPARE(group.sFrameDesc, QStringLiteral("Customer"));
    QCOMPARE(group.sTabDesc, QStringLiteral("Cust"));
    // One line for three edits: the frame and tab texts add none, and the line still names the
    // group by its old code and old frame text.
    QCOMPARE(logLines(QStringLiteral("changed from")),
             QStringList {"Group 'dmgrp.ovw - Order overview' : GroupHeader changed from dmgrp.ovw "
                          "to dmgrp.cus"});
    // The new frame text in the caption shows that it was taken after the record was written;
    // taken earlier, it would read "#4 Order overview".
    QCOMPARE(m_window->groups.node(gsGroupKey(kGroup))->text(), QStringLiteral("#4 Customer"));
}

// The class with Q_OBJECT is defined in this source file, so the generated moc file has to be
// included at the end, after the class.
QTEST_MAIN(TestSheetStoreGroup)
#include "tst_sheetstoregroup.moc"
