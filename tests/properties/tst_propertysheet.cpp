// The property sheet's own rules over controls held in memory, against the
// simulated host: the focus check of a control with scripted checks, the
// structural rules of a session without a main table, and the picture
// sheet's rows by form version.

#include "DesignBuilder.h"
#include "MemorySheetControls.h"
#include "ScriptedSheetChecks.h"
#include "SheetHostFixture.h"

#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "properties/globals.h"

#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");
const QString kTabs = QStringLiteral("tabProperties");

// How the focus-check case prepares the sheet before the check.
enum class Before { Nothing, CancelActive, FlagSet, DisableControl, DisableControlAndName };

} // namespace

// Qt needs this at global scope, outside the unnamed namespace, so that the enum can be kept in a
// test data column and fetched again.
Q_DECLARE_METATYPE(Before)

class TestPropertySheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void focusCheck_data();
    void focusCheck();
    void withoutMainTable();
    void pictureRowsByFormVersion_data();
    void pictureRowsByFormVersion();

private:
    // The sheet over fresh memory controls, on the design the builder made.
    PropertySheet &makeSheet();
    // Keys are a letter and a number: "f_1" is a field, "p_2" a picture, "g_1" a group and "g_0"
    // the form itself.
    void select(const QString &key);

    SheetHostFixture m_host;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

void TestPropertySheet::init()
{
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    m_window = std::make_unique<RecordingMainWindow>();
    // These globals outlive a single test, and pictureRowsByFormVersion changes the form version,
    // so they are set anew before each one.
    glFormVersion = 13;
    glToolsRelease = 2020;
    glSessionTiv = 1300;
    gbTreeVisible = true;
}

void TestPropertySheet::cleanup()
{
    // The sheet refers to the controls and must go before them.
    m_sheet.reset();
    m_controls.reset();
    m_window.reset();
    m_host.tearDown();
    gbPropertiesLoaded = false;
}

// May run once per test: the controls are replaced first, and a sheet left from an earlier call
// would still refer to the old ones.
PropertySheet &TestPropertySheet::makeSheet()
{
    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    m_sheet->Form_Load();
    return *m_sheet;
}

void TestPropertySheet::select(const QString &key)
{
    // A key that is not in the tree fails here with the key as the message, before a null node
    // could be selected.
    QVERIFY2(m_window->groups.node(key), qPrintable(key));
    m_window->groups.setSelectedItem(m_window->groups.node(key));
}

void TestPropertySheet::focusCheck_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("control");
    QTest::addColumn<Before>("before");
    QTest::addColumn<bool>("passes");
    // Tells whether the control check was reached at all. Its scripted answer is false in every
    // row, so a row that passes must have skipped it.
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("flagAfter");
    QTest::addColumn<int>("tabAfter");
    QTest::addColumn<QString>("focusAfter");

    // The sheet starts on tab 3 with the focus on cmdHelp, where the user
    // moved it from the checked control.
    QTest::newRow("leaving for Cancel checks nothing and keeps the flag")
        << "Field &Properties" << "txtMaxInpLen" << Before::CancelActive << true << false << true
        << 3 << "cmdCancel";
    // The flag goes from true to false without a check, so the next loss of focus would be checked
    // again.
    QTest::newRow("the check after a failed one is skipped once")
        << "Field &Properties" << "txtMaxInpLen" << Before::FlagSet << true << false << false << 3
        << "cmdHelp";
    QTest::newRow("a box inside a page's frame brings its page forward")
        << "Field &Properties" << "txtMaxInpLen" << Before::Nothing << false << true << true << 4
        << "txtMaxInpLen";
    QTest::newRow("the default box lies on the first page")
        << "Field &Properties" << "txtDefaultValue" << Before::Nothing << false << true << true
        << 1 << "txtDefaultValue";
    // The page brought forward is that of the field name, page 1, because the focus goes there
    // instead of to the disabled box.
    QTest::newRow("a disabled box gives the focus to the field name")
        << "Field &Properties" << "txtMessage" << Before::DisableControl << false << true << true
        << 1 << "txtFieldName";
    // Page 1 still comes forward although no box on it takes the focus, which stays on cmdHelp.
    QTest::newRow("with the field name hidden too the focus stays")
        << "Field &Properties" << "txtMessage" << Before::DisableControlAndName << false << true
        << true << 1 << "cmdHelp";
    QTest::newRow("a group sheet box selects no page and keeps the focus")
        << "Group &Properties" << "txtGroupLabelCode" << Before::DisableControl << false << true
        << true << 3 << "cmdHelp";
}

void TestPropertySheet::focusCheck()
{
    QFETCH(QString, kind);
    QFETCH(QString, control);
    QFETCH(Before, before);
    QFETCH(bool, passes);
    QFETCH(bool, checked);
    QFETCH(bool, flagAfter);
    QFETCH(int, tabAfter);
    QFETCH(QString, focusAfter);

    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    // The control under test is refused whenever its check is asked.
    checks.controlAnswers.insert(control, false);

    // A field sheet on tab 3: the tab strip and its page shown.
    sheet.mHideAllFrames();
    c.setTag(kWindow, kind);
    c.setVisible(kTabs, true);
    c.setValue(kTabs, 3);
    // The group frame is shown only for the group sheet.
    c.setVisible(QStringLiteral("fraGroups"), kind == QLatin1String("Group &Properties"));
    c.setFocus(QStringLiteral("cmdHelp"));
    QCOMPARE(c.activeControl(), QStringLiteral("cmdHelp"));
    switch (before) {
    case Before::Nothing:
        break;
    case Before::CancelActive:
        // The focus moves before the flag is raised, so the move itself cannot lower the flag the
        // row expects to keep.
        c.setFocus(QStringLiteral("cmdCancel"));
        sheet.vars.mbValidationFailed = true;
        break;
    case Before::FlagSet:
        sheet.vars.mbValidationFailed = true;
        break;
    case Before::DisableControl:
        c.setEnabled(control, false);
        break;
    case Before::DisableControlAndName:
        c.setEnabled(control, false);
        // The field name is hidden here, whereas the checked box is disabled: either state keeps a
        // control from taking the focus.
        c.setVisible(QStringLiteral("txtFieldName"), false);
        break;
    }

    QCOMPARE(sheet.mbValidate_OnLostFocus(control, 2, QString()), passes);
    // The recorded text ends in a blank because the third argument is empty, for example "control
    // txtMaxInpLen 2 ".
    QCOMPARE(checks.calls, checked ? QStringList {QStringLiteral("control %1 2 ").arg(control)}
                                   : QStringList {});
    QCOMPARE(sheet.vars.mbValidationFailed, flagAfter);
    QCOMPARE(c.value(kTabs), tabAfter);
    // The sheet keeps the current tab in a variable of its own, which must agree with the tab
    // strip.
    QCOMPARE(sheet.vars.miCurrentTab, tabAfter);
    // On a field sheet exactly one of the seven pages may be visible, the current one. On the
    // group sheet page 3 stays as it was prepared.
    for (int page = 1; page <= 7; ++page) {
        QCOMPARE(c.visible(QStringLiteral("fraProperties(%1)").arg(page)),
                 kind == QLatin1String("Field &Properties") ? page == tabAfter : page == 3);
    }
    QCOMPARE(c.activeControl(), focusAfter);
}

void TestPropertySheet::withoutMainTable()
{
    // Cleared before the sheet is made, so that both loading the form and loading each item see a
    // session without a main table.
    gsMainTable.clear();
    DesignBuilder design(m_window->groups);
    Node *group = design.group(design.form(), 1);
    Node *field = design.field(group, 1, 10);
    // Group 1 now holds field 1 and picture 2, and field 3 hangs below field 1. The keys selected
    // further down rely on these numbers.
    design.picture(group, 2, 20);
    design.field(field, 3, 30);
    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;

    const auto enabled = [&c](const char *name) { return c.enabled(QString::fromLatin1(name)); };
    select(QStringLiteral("f_1"));
    // The lock is set by hand before each load, and the last line of the test checks that
    // cancelling has released it.
    m_window->editorLocked = true;
    sheet.mLoad(false);
    QCOMPARE(sheet.tag(), kFieldSheet);
    for (const char *name : {"chkLinkLabLenToDispLen", "txtLabelLengthMO", "txtLabelHeightMO",
                             "chkFieldInMultiOcc", "chkFieldInSingleOcc", "cmdFieldNameZoom"})
        QVERIFY2(!enabled(name), name);
    // Only the multi-occurrence side is blocked: the SO length stays open while its MO counterpart
    // is disabled.
    QVERIFY(enabled("txtLabelLengthSO"));
    sheet.cmdCancel_Click();

    select(QStringLiteral("g_0"));
    m_window->editorLocked = true;
    sheet.mLoad(false);
    QCOMPARE(sheet.tag(), kFormSheet);
    QVERIFY(!enabled("chkSingleOcc"));
    QVERIFY(!enabled("chkMultiOcc"));
    sheet.cmdCancel_Click();

    select(QStringLiteral("g_1"));
    m_window->editorLocked = true;
    sheet.mLoad(false);
    QCOMPARE(sheet.tag(), kGroupSheet);
    QVERIFY(enabled("chkSelection"));
    QVERIFY(!enabled("chkGroupInSingleOcc"));
    // The parent table follows the selection box, which the group leaves off.
    QVERIFY(!enabled("txtParentTable"));
    // Setting the value runs the box's rule, which opens the parent table and its zoom button
    // together.
    c.setValue(QStringLiteral("chkSelection"), 1);
    QVERIFY(enabled("txtParentTable"));
    QVERIFY(enabled("cmdParentTableZoom"));
    sheet.cmdCancel_Click();

    // Ticked before the picture is loaded, so that the 0 found afterwards shows that loading
    // cleared it.
    c.setValue(QStringLiteral("chkDragDropPict"), 1);
    select(QStringLiteral("p_2"));
    m_window->editorLocked = true;
    sheet.mLoad(false);
    QCOMPARE(sheet.tag(), kPictureSheet);
    for (const char *name : {"chkSingleOccPict", "chkMultiOccPict", "chkDragDropPict"})
        QVERIFY2(!enabled(name), name);
    QCOMPARE(c.value(QStringLiteral("chkDragDropPict")), 0);
    sheet.cmdCancel_Click();
    QVERIFY(!m_window->editorLocked);
}

void TestPropertySheet::pictureRowsByFormVersion_data()
{
    QTest::addColumn<int>("formVersion");
    QTest::addColumn<bool>("sizes");
    QTest::addColumn<bool>("dragDrop");
    // A value of -1 in this column or the next means that the Top read from the design must be
    // unchanged.
    QTest::addColumn<int>("behindTop");
    QTest::addColumn<int>("sizesTop");

    // The design's Tops stand unless a row moves up.
    QTest::newRow("13: every row") << 13 << true << true << -1 << -1;
    // Without the drag and drop row the rows below it move up, to 1800 and 2200.
    QTest::newRow("12: no drag and drop") << 12 << true << false << 1800 << 2200;
    // The sizes are hidden here, but their Tops are still compared and match those of version 12.
    QTest::newRow("8: neither") << 8 << false << false << 1800 << 2200;
}

void TestPropertySheet::pictureRowsByFormVersion()
{
    QFETCH(int, formVersion);
    QFETCH(bool, sizes);
    QFETCH(bool, dragDrop);
    QFETCH(int, behindTop);
    QFETCH(int, sizesTop);

    // Replaces the 13 set by init, and must come before the sheet is made and loaded.
    glFormVersion = formVersion;
    DesignBuilder design(m_window->groups);
    Node *group = design.group(design.form(), 1);
    design.picture(group, 1, 10);
    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    // Read after Form_Load but before mLoad, because it is mLoad that moves the rows for the form
    // version.
    const int designBehind = c.top(QStringLiteral("chkImmediateBehindPict"));
    const int designSizes = c.top(QStringLiteral("txtPictureWidth"));
    select(QStringLiteral("p_1"));
    m_window->editorLocked = true;
    sheet.mLoad(false);

    for (const char *name : {"lblPictureWidth", "txtPictureWidth", "lblPictureHeight",
                             "txtPictureHeight"}) {
        QCOMPARE(c.visible(QString::fromLatin1(name)), sizes);
        // All four controls are compared with one value, so the labels must share the Top of the
        // width box even when nothing moves.
        QCOMPARE(c.top(QString::fromLatin1(name)), sizesTop < 0 ? designSizes : sizesTop);
    }
    QCOMPARE(c.visible(QStringLiteral("chkDragDropPict")), dragDrop);
    QCOMPARE(c.top(QStringLiteral("chkImmediateBehindPict")),
             behindTop < 0 ? designBehind : behindTop);
}

QTEST_MAIN(TestPropertySheet)
#include "tst_propertysheet.moc"
