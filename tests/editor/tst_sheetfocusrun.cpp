// The focus protocol of the real sheet on the demo form, offscreen, with
// the program's checks against the simulated host and every box answered
// by the scripted prompts: the user moves the focus with mouse clicks and
// keys; a refused box shows one message and takes the focus back however
// the focus was moved, Cancel by click or by Esc checks nothing, the field
// name is checked when it is left through its zoom button, the zoom target
// takes over its session's main table and the group columns put back what
// a refusal finds.

#include "SheetRunDriver.h"

#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"
#include "validation/PropertyChecks.h"
#include "validation/globals.h"

#include <QLineEdit>
#include <QTabBar>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");
const QString kTabs = QStringLiteral("tabProperties");
constexpr int kExclamation = 48;

} // namespace

class TestSheetFocusRun : public QObject, protected SheetRunDriver
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cancelChecksNothing_data();
    void cancelChecksNothing();
    void refusedMessageUnderAClick_data();
    void refusedMessageUnderAClick();
    void fieldNameLeftThroughItsZoomButton();
    void zoomTargetTakesOverTheSessionTable();
    void groupColumns();
    void expressionRefusedOnEntry();
    void boxLeftByCtrlTab_data();
    void boxLeftByCtrlTab();
};

void TestSheetFocusRun::init()
{
    initRun();
}

void TestSheetFocusRun::cleanup()
{
    cleanupRun();
}

void TestSheetFocusRun::cancelChecksNothing_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::addColumn<bool>("flagBefore");
    QTest::newRow("click") << false << false;
    QTest::newRow("Esc") << true << false;
    QTest::newRow("Esc after a failure") << true << true;
}

// With an unknown message code in its box, Cancel by a click or by Esc runs
// no check, shows no message and hides the sheet; Esc leaves the failed
// flag as it was.
void TestSheetFocusRun::cancelChecksNothing()
{
    QFETCH(bool, byEsc);
    QFETCH(bool, flagBefore);

    PropertySheetDialog *opened = openSheet(QStringLiteral("f_1"));
    QVERIFY(opened);
    PropertySheetDialog &dialog = *opened;
    PropertySheet &sheet = dialog.sheet();
    SheetControls &c = sheet.controls();
    clickTab(5);
    QCOMPARE(c.value(kTabs), 5);
    click(QStringLiteral("txtMessage"));
    QCOMPARE(c.activeControl(), QStringLiteral("txtMessage"));
    QTest::keyClicks(dialog.controls().widget(QStringLiteral("txtMessage")), QStringLiteral("xx"));
    QCOMPARE(c.text(QStringLiteral("txtMessage")), QStringLiteral("xx"));
    sheet.vars.mbValidationFailed = flagBefore;
    m_checks->checked.clear();
    const qsizetype mark = f.callMark();

    if (byEsc)
        QTest::keyClick(dialog.controls().widget(QStringLiteral("txtMessage")), Qt::Key_Escape);
    else
        click(QStringLiteral("cmdCancel"));

    QVERIFY(!c.visible(kWindow));
    QCOMPARE(m_checks->checked, QStringList());
    QCOMPARE(f.calls({}, mark), QStringList());
    QCOMPARE(f.platform->prompts.shown().size(), 0);
    if (byEsc)
        QCOMPARE(sheet.vars.mbValidationFailed, flagBefore);
    QVERIFY(gaFields[1].sMessage.isEmpty());
}

void TestSheetFocusRun::refusedMessageUnderAClick_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("a box of the same page") << "txtLangUnitExpr";
    QTest::newRow("OK") << "cmdOk";
    QTest::newRow("a check box") << "chkEchoField";
    QTest::newRow("the tab of the zoom page") << "tab 6";
}

// A refused message code under a click on another control: one message,
// the focus back in the box, the clicked control neither checked nor
// pressed, the page kept, the flag down afterwards.
void TestSheetFocusRun::refusedMessageUnderAClick()
{
    QFETCH(QString, target);

    // The amount takes a language or unit expression.
    PropertySheetDialog *opened = openSheet(QStringLiteral("f_7"));
    QVERIFY(opened);
    PropertySheetDialog &dialog = *opened;
    PropertySheet &sheet = dialog.sheet();
    SheetControls &c = sheet.controls();
    const QString message = QStringLiteral("txtMessage");
    clickTab(5);
    click(message);
    QTest::keyClicks(dialog.controls().widget(message), QStringLiteral("xx"));
    const int echo = c.value(QStringLiteral("chkEchoField"));
    QVERIFY(c.canTakeFocus(QStringLiteral("txtLangUnitExpr")));
    m_checks->checked.clear();
    f.expectHostBox(QStringLiteral("qmrs0207"), kExclamation, vbOK, {QStringLiteral("xx"), QStringLiteral("dm")});

    if (target == QLatin1String("tab 6"))
        clickTab(6);
    else
        click(target);

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), 1);
    QCOMPARE(m_checks->checked, QStringList {message});
    QCOMPARE(c.activeControl(), message);
    QCOMPARE(QApplication::focusWidget(), dialog.controls().widget(message));
    QCOMPARE(c.value(kTabs), 5);
    QVERIFY(!sheet.vars.mbValidationFailed);
    QVERIFY(c.visible(kWindow));
    QCOMPARE(c.value(QStringLiteral("chkEchoField")), echo);
    // The check put the last accepted code back.
    QCOMPARE(c.text(message), QString());
    sheet.cmdCancel_Click();
}

// A name typed and left for its zoom button is not checked; leaving the
// zoom button for another control checks it once: one look-up of the
// table, one message for a field the table lacks, and the focus back in
// the name box.
void TestSheetFocusRun::fieldNameLeftThroughItsZoomButton()
{
    PropertySheetDialog *opened = openSheet(QStringLiteral("f_1"));
    QVERIFY(opened);
    PropertySheetDialog &dialog = *opened;
    PropertySheet &sheet = dialog.sheet();
    const QString name = QStringLiteral("txtFieldName");
    const QString unknown = QStringLiteral("dmord100.zzzz");
    click(name);
    retype(name, unknown);
    QVERIFY(!sheet.vars.mbFieldNameChecked);
    m_checks->checked.clear();
    const qsizetype mark = f.callMark();

    tabInto(QStringLiteral("cmdFieldNameZoom"));
    QCOMPARE(m_checks->checked, QStringList());
    QCOMPARE(f.calls({}, mark), QStringList());

    f.expectHostBox(QStringLiteral("qmrs0126"), kExclamation, vbOK, {unknown});
    dialog.controls().widget(QStringLiteral("txtElement"))->setFocus(Qt::TabFocusReason);
    QVERIFY(f.platform->prompts.verifyAllShown());
    // The name's check (which checks the MO label length it resets itself).
    QCOMPARE(m_checks->checked.value(0), name);
    QCOMPARE(m_checks->checked.count(name), 1);
    QCOMPARE(f.calls({QStringLiteral("get.table.vrc")}, mark).size(), 1);
    QTRY_COMPARE(sheet.controls().activeControl(), name);
    QVERIFY(sheet.vars.mbFieldNameChecked);
    QVERIFY(!sheet.vars.mbValidationFailed);
    sheet.cmdCancel_Click();
}

// Another session accepted as zoom target makes its main table the one the
// return field is checked against; leaving the box for the zoom type checks
// nothing and takes nothing over, and the record's own target typed again
// is checked without a question and keeps the return field.
void TestSheetFocusRun::zoomTargetTakesOverTheSessionTable()
{
    PropertySheetDialog *opened = openSheet(QStringLiteral("f_2"));
    QVERIFY(opened);
    PropertySheetDialog &dialog = *opened;
    PropertySheet &sheet = dialog.sheet();
    SheetControls &c = sheet.controls();
    const QString target = QStringLiteral("txtFieldZoomTo");
    const QString button = QStringLiteral("cmdZoomSessionTable");
    clickTab(6);
    QCOMPARE(c.text(target), QStringLiteral("dmcom1500m000"));
    QVERIFY(gsZoomSessionTable.isEmpty());

    click(target);
    retype(target, QStringLiteral("dmcom1500m00"));
    click(QStringLiteral("cboFieldZoom"));
    QCOMPARE(c.activeControl(), QStringLiteral("cboFieldZoom"));
    QVERIFY(gsZoomSessionTable.isEmpty());
    QCOMPARE(m_checks->checked, QStringList());

    click(target);
    retype(target, QStringLiteral("dmcom1500m000"));
    m_checks->checked.clear();
    qsizetype mark = f.callMark();
    click(QStringLiteral("txtZoomInd"));
    QCOMPARE(m_checks->checked, QStringList {target});
    QCOMPARE(f.calls({QStringLiteral("get.session.vrc")}, mark), QStringList());
    QVERIFY(gsZoomSessionTable.isEmpty());
    QCOMPARE(c.text(QStringLiteral("txtZoomReturnField")), QStringLiteral("dmcom010.cuno"));

    click(target);
    retype(target, QStringLiteral("dmord1120m000"));
    m_checks->checked.clear();
    mark = f.callMark();
    click(QStringLiteral("txtZoomInd"));
    QCOMPARE(m_checks->checked, QStringList {target});
    QCOMPARE(f.calls({QStringLiteral("get.session.vrc")}, mark).size(), 1);
    QCOMPARE(c.activeControl(), QStringLiteral("txtZoomInd"));
    QCOMPARE(gsZoomSessionTable, QStringLiteral("dmcom010"));
    QCOMPARE(c.tag(button), QString());
    QCOMPARE(c.text(QStringLiteral("txtZoomReturnField")), QString());
    sheet.cmdCancel_Click();
}

// "0" is refused without a message and the group's own count comes back;
// an emptied count is 1 when left.
void TestSheetFocusRun::groupColumns()
{
    PropertySheetDialog *opened = openSheet(QStringLiteral("g_1"));
    QVERIFY(opened);
    PropertySheetDialog &dialog = *opened;
    SheetControls &c = dialog.sheet().controls();
    const QString columns = QStringLiteral("txtGroupCols");
    const QString labelCode = QStringLiteral("txtGroupLabelCode");
    const QString own = c.text(columns);
    QVERIFY(own != QLatin1String("0") && !own.isEmpty());

    click(columns);
    retype(columns, QStringLiteral("0"));
    click(labelCode);
    QCOMPARE(c.text(columns), own);
    QCOMPARE(c.activeControl(), columns);
    QCOMPARE(m_checks->checked, QStringList {columns});

    auto *line = qobject_cast<QLineEdit *>(dialog.controls().widget(columns));
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(c.text(columns), QString());
    click(labelCode);
    QCOMPARE(c.text(columns), QStringLiteral("1"));
    QCOMPARE(c.activeControl(), labelCode);
    QCOMPARE(f.platform->prompts.shown().size(), 0);
    dialog.sheet().cmdCancel_Click();
}

// An expression that is not plain ASCII is refused on entry, silently: the
// focus stays in the box; leaving it checks nothing and lowers the flag.
void TestSheetFocusRun::expressionRefusedOnEntry()
{
    PropertySheetDialog *opened = openSheet(QStringLiteral("f_1"));
    QVERIFY(opened);
    PropertySheetDialog &dialog = *opened;
    PropertySheet &sheet = dialog.sheet();
    SheetControls &c = sheet.controls();
    const QString expression = QStringLiteral("txtInpRefExpr");
    clickTab(5);
    c.setText(expression, QStringLiteral("\u00e9"));
    m_checks->checked.clear();

    click(expression);
    QCOMPARE(m_checks->checked, QStringList {expression});
    QCOMPARE(c.activeControl(), expression);
    QVERIFY(sheet.vars.mbValidationFailed);
    QCOMPARE(f.platform->prompts.shown().size(), 0);

    click(QStringLiteral("txtMessage"));
    QCOMPARE(c.activeControl(), QStringLiteral("txtMessage"));
    QCOMPARE(m_checks->checked, QStringList {expression});
    QVERIFY(!sheet.vars.mbValidationFailed);
    sheet.cmdCancel_Click();
}

void TestSheetFocusRun::boxLeftByCtrlTab_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("refused");
    QTest::newRow("refused") << "xx" << true;
    QTest::newRow("accepted") << "" << false;
}

// Ctrl+Tab in a box leaves the box for the tab strip before its page is
// hidden, as a click on a tab would: a refused box keeps its page and the
// focus with one message; an accepted one lets the next page come.
void TestSheetFocusRun::boxLeftByCtrlTab()
{
    QFETCH(QString, code);
    QFETCH(bool, refused);

    PropertySheetDialog *opened = openSheet(QStringLiteral("f_7"));
    QVERIFY(opened);
    PropertySheetDialog &dialog = *opened;
    PropertySheet &sheet = dialog.sheet();
    SheetControls &c = sheet.controls();
    const QString message = QStringLiteral("txtMessage");
    clickTab(5);
    click(message);
    QTest::keyClicks(dialog.controls().widget(message), code);
    m_checks->checked.clear();
    if (refused)
        f.expectHostBox(QStringLiteral("qmrs0207"), kExclamation, vbOK, {code, QStringLiteral("dm")});

    QTest::keyClick(dialog.controls().widget(message), Qt::Key_Tab, Qt::ControlModifier);

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(m_checks->checked, QStringList {message});
    const int page = refused ? 5 : 6;
    QCOMPARE(c.value(kTabs), page);
    QCOMPARE(sheet.vars.miCurrentTab, page);
    QVERIFY(c.visible(QStringLiteral("fraProperties(%1)").arg(page)));
    QVERIFY(!c.visible(QStringLiteral("fraProperties(%1)").arg(refused ? 6 : 5)));
    QCOMPARE(c.activeControl(), refused ? message : kTabs);
    QVERIFY(!sheet.vars.mbValidationFailed);
    sheet.cmdCancel_Click();
}

QTEST_MAIN(TestSheetFocusRun)
#include "tst_sheetfocusrun.moc"
