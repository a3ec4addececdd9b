// The input rules of the sheet's text boxes and the LostFocus rules that
// only end a pending skip of the focus check, over controls held in memory
// with scripted checks, the focus moved as a user moves it: which box is
// checked when it is left for which control, what it writes on leaving,
// how the failed flag lives through a refusal and the bounce back, what a
// box selects on entry and which keys and pasted characters it takes. The
// keys and pastes again on the widgets of a shown dialog.

#include "DesignBuilder.h"
#include "MemorySheetControls.h"
#include "PlatformDoubles.h"
#include "ScriptedSheetChecks.h"

#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/SheetFocusProtocol.h"
#include "properties/PropertySheet.h"
#include "validation/SheetInventory.h"
#include "properties/WidgetSheetControls.h"
#include "validation/BoxInput.h"
#include "validation/globals.h"

#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

const QString kWindow = QStringLiteral("frm_Properties");

// Every container of the four kinds shown, so that each control of the
// tables can take the focus; the sheet is a field sheet unless said.
void showEverything(SheetControls &c, const QString &kind = kFieldSheet)
{
    c.setTag(kWindow, kind);
    for (const char *frame : {"tabProperties", "fraGroups", "fraPictures", "fraForm"})
        c.setVisible(QString::fromLatin1(frame), true);
    for (int page = 1; page <= 7; ++page)
        c.setVisible(QStringLiteral("fraProperties(%1)").arg(page), true);
    // Hidden at design time or by the rules of a kind.
    for (const char *name : {"txtZoomToParallelMenus", "txtPictureWidth", "txtPictureHeight"})
        c.setVisible(QString::fromLatin1(name), true);
    c.setEnabled(QStringLiteral("chkNoControl"), true);
}

// A field of a string domain, whose length is its maximum display length;
// gives its slot.
qint32 addStringField(DesignBuilder &design)
{
    design.domain(QStringLiteral("dmtext"), 6);
    DesignBuilder::FieldSpec spec;
    spec.control = 5;
    spec.domain = QStringLiteral("dmtext");
    spec.length = 20;
    design.addField(design.form(), spec);
    return design.lastSlot();
}

QString kindOf(const QString &box)
{
    static const QStringList pictureBoxes = {"txtFieldNamePict", "txtPictureWidth", "txtPictureHeight"};
    if (pictureBoxes.contains(box))
        return kPictureSheet;
    if (box == QLatin1String("txtGroupCols"))
        return kGroupSheet;
    return kFieldSheet;
}

// A text dropped onto a box, after the drag's entry into it, as a drag
// brings it; a multi-line box takes drops on its viewport.
void dropOnto(QWidget *box, const QString &text)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        box = plain->viewport();
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);
}

// The sheet on the widgets of a dialog, with every container of a box's
// kind shown and the scripted checks installed; show() makes the dialog
// active and gives the box the focus.
struct WidgetSheet
{
    explicit WidgetSheet(const QString &box) : box(box)
    {
        c.setWidth(kWindow, 8160);
        c.setHeight(kWindow, 6800);
        showEverything(c, kindOf(box));
    }

    QLineEdit *show(Qt::FocusReason reason = Qt::TabFocusReason)
    {
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return nullptr;
        auto *line = qobject_cast<QLineEdit *>(c.widget(box));
        if (!line)
            return nullptr;
        line->setFocus(reason);
        return QTest::qWaitFor([this] { return c.activeControl() == box; }) ? line : nullptr;
    }

    QString box;
    QDialog dialog;
    WidgetSheetControls c {&dialog, sheetInventory()};
    PropertySheet sheet {c, [] { return QSize(12000, 12000); }};
    ScriptedSheetChecks checks;
};

} // namespace

class TestBoxRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void leavingLengthPositionMessageAndZoomBoxes_data();
    void leavingLengthPositionMessageAndZoomBoxes();
    void leavingNameElementDomainFormatAndDefaultBoxes_data();
    void leavingNameElementDomainFormatAndDefaultBoxes();
    void controlsThatOnlyClearTheFlag_data();
    void controlsThatOnlyClearTheFlag();
    void bounceAfterARefusal_data();
    void bounceAfterARefusal();
    void cancelRunsNoCheck_data();
    void cancelRunsNoCheck();
    void twoBoxesRefusingEachOther_data();
    void twoBoxesRefusingEachOther();
    void boxesLeftThroughTheirZoomButtons_data();
    void boxesLeftThroughTheirZoomButtons();
    void uncheckedBoxesCheckedBeforeStoring_data();
    void uncheckedBoxesCheckedBeforeStoring();
    void selectAllOnEntry_data();
    void selectAllOnEntry();
    void expressionCheckedOnEntry_data();
    void expressionCheckedOnEntry();
    void keysAndPastes_data();
    void keysAndPastes();
    void pastedLineBreaks_data();
    void pastedLineBreaks();
    void boxInputsFollowTheInventory();
    void fieldNameThroughItsZoomButton();
    void fieldNameKeysLowerTheCheckedFlag();
    void domainCodeEnablesTheFieldSheet_data();
    void domainCodeEnablesTheFieldSheet();
    void elementOnEveryPageHeading();
    void zoomTargetTakesOverTheSessionTable_data();
    void zoomTargetTakesOverTheSessionTable();
    void maximumLengthsRelinkTheMoLabelLength_data();
    void maximumLengthsRelinkTheMoLabelLength();
    void displayFormatRelinksTheMoLabelLength_data();
    void displayFormatRelinksTheMoLabelLength();
    void keysAndPastesOnWidgets_data();
    void keysAndPastesOnWidgets();
    void otherWaysIntoABoxOnWidgets_data();
    void otherWaysIntoABoxOnWidgets();
    void displayHeightAfterBackspaceOnWidgets();

private:
    PropertySheet &makeSheet(const QString &kind = kFieldSheet);
    void leavingABox();

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

void TestBoxRules::init()
{
    m_platform = std::make_unique<TestPlatform>();
    gsTempPath = m_platform->files->tempPath();
    gResetModelArrays();
    gsZoomSessionTable.clear();
}

void TestBoxRules::cleanup()
{
    m_sheet.reset();
    m_controls.reset();
    gResetModelArrays();
    gsZoomSessionTable.clear();
    m_platform.reset();
}

PropertySheet &TestBoxRules::makeSheet(const QString &kind)
{
    m_sheet.reset();
    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    showEverything(*m_controls, kind);
    return *m_sheet;
}

// ---- Leaving a box: (box, text, receiving control, flag before, the check's answer)
//      -> (checks run, text after, flag after, focus after) ------------------------------

namespace {

void addLeavingColumns()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("towards");
    QTest::addColumn<bool>("flagBefore");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<bool>("flagAfter");
    QTest::addColumn<QString>("focusAfter");
}

using L = QStringList;

} // namespace

void TestBoxRules::leavingABox()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, towards);
    QFETCH(bool, flagBefore);
    QFETCH(bool, passes);
    QFETCH(QStringList, checked);
    QFETCH(QString, textAfter);
    QFETCH(bool, flagAfter);
    QFETCH(QString, focusAfter);

    PropertySheet &sheet = makeSheet(kindOf(box));
    MemorySheetControls &c = *m_controls;
    WatchingSheetChecks checks(c);
    checks.controlAnswers.insert(box, passes);
    c.moveFocus(box);
    c.setText(box, text);
    sheet.vars.mbValidationFailed = flagBefore;
    checks.calls.clear();

    c.moveFocus(towards);

    QCOMPARE(checks.checked(), checked);
    QCOMPARE(c.text(box), textAfter);
    QCOMPARE(sheet.vars.mbValidationFailed, flagAfter);
    QCOMPARE(c.activeControl(), focusAfter);
}

void TestBoxRules::leavingLengthPositionMessageAndZoomBoxes_data()
{
    addLeavingColumns();
    const QString ok = QStringLiteral("cmdOk");

    // Kind 2 after normalising: the check runs also after a failure elsewhere.
    for (const char *box : {"txtMaxDispLen", "txtMaxInpLen"}) {
        QTest::addRow("%s 007", box) << box << "007" << ok << false << true << L {box} << "7" << false << ok;
        QTest::addRow("%s emptied", box) << box << "" << ok << false << true << L {box} << "0" << false << ok;
        QTest::addRow("%s after a failure", box) << box << "12x" << ok << true << true << L {box} << "12" << false << ok;
        // OK loses the focus it had just got, and its rule lowers the flag.
        QTest::addRow("%s refused", box) << box << "5" << ok << false << false << L {box} << "5" << false << box;
    }
    // No LostFocus rule: neither written nor the flag touched.
    QTest::newRow("txtDispHeight keeps its text and the flag")
        << "txtDispHeight" << "007" << ok << true << true << L {} << "007" << true << ok;
    // Kind 3: cleared and written, no check.
    for (const char *box : {"txtMinInpLength", "txtStartPosOfString", "txtPictureWidth", "txtPictureHeight"}) {
        QTest::addRow("%s emptied", box) << box << "" << ok << true << false << L {} << "0" << false << ok;
        QTest::addRow("%s 007", box) << box << "007" << ok << false << false << L {} << "7" << false << ok;
    }
    QTest::newRow("txtStartPosOfString 12x") << "txtStartPosOfString" << "12x" << ok << false << true << L {}
                                             << "12" << false << ok;
    // Kind 2 without normalising, skipped towards its zoom button.
    QTest::newRow("txtMessage to its zoom button")
        << "txtMessage" << "xx" << "cmdMessageZoom" << true << false << L {} << "xx" << false << "cmdMessageZoom";
    QTest::newRow("txtMessage to the next box")
        << "txtMessage" << "xx" << "txtLangUnitExpr" << false << true << L {"txtMessage"} << "xx" << false
        << "txtLangUnitExpr";
    QTest::newRow("txtMessage right after a failure elsewhere")
        << "txtMessage" << "xx" << "txtLangUnitExpr" << true << true << L {"txtMessage"} << "xx" << false
        << "txtLangUnitExpr";
    QTest::newRow("txtMessage refused: the next box goes unchecked")
        << "txtMessage" << "xx" << "txtLangUnitExpr" << false << false << L {"txtMessage"} << "xx" << false
        << "txtMessage";
    QTest::newRow("txtSearchDesc to its zoom button")
        << "txtSearchDesc" << "dmord100.x" << "cmdZoomSearchDesc" << true << true << L {} << "dmord100.x"
        << false << "cmdZoomSearchDesc";
    QTest::newRow("txtSearchDesc to the return field")
        << "txtSearchDesc" << "dmord100.x" << "txtZoomReturnField" << true << true << L {"txtSearchDesc"}
        << "dmord100.x" << false << "txtZoomReturnField";
    // Kind 4: skipped once after a failure, the flag lowered by that skip.
    QTest::newRow("txtLangUnitExpr")
        << "txtLangUnitExpr" << "'kg'" << ok << false << true << L {"txtLangUnitExpr"} << "'kg'" << false << ok;
    QTest::newRow("txtLangUnitExpr after a failure")
        << "txtLangUnitExpr" << "'kg'" << ok << true << true << L {} << "'kg'" << false << ok;
    QTest::newRow("txtZoomReturnField to the zoom type, the flag untouched")
        << "txtZoomReturnField" << "dmcom010.cuno" << "cboFieldZoom" << true << true << L {} << "dmcom010.cuno"
        << true << "cboFieldZoom";
    QTest::newRow("txtZoomReturnField to the session table's zoom")
        << "txtZoomReturnField" << "dmcom010.cuno" << "cmdZoomSessionTable" << false << true << L {}
        << "dmcom010.cuno" << false << "cmdZoomSessionTable";
    QTest::newRow("txtZoomReturnField to another control")
        << "txtZoomReturnField" << "dmcom010.cuno" << "txtZoomInd" << false << true << L {"txtZoomReturnField"}
        << "dmcom010.cuno" << false << "txtZoomInd";
    QTest::newRow("txtZoomReturnField after a failure")
        << "txtZoomReturnField" << "dmcom010.cuno" << "txtZoomInd" << true << true << L {} << "dmcom010.cuno"
        << false << "txtZoomInd";
    // Never shown; its rule is the one of a number box of kind 2.
    QTest::newRow("txtZoomToParallelMenus")
        << "txtZoomToParallelMenus" << "03" << ok << true << true << L {"txtZoomToParallelMenus"} << "3"
        << false << ok;
}

void TestBoxRules::leavingLengthPositionMessageAndZoomBoxes()
{
    leavingABox();
}

void TestBoxRules::leavingNameElementDomainFormatAndDefaultBoxes_data()
{
    addLeavingColumns();
    const QString ok = QStringLiteral("cmdOk");
    const QString name = QStringLiteral("dmord100.orno");

    QTest::newRow("txtFieldName to its zoom button")
        << "txtFieldName" << name << "cmdFieldNameZoom" << false << false << L {} << name << false
        << "cmdFieldNameZoom";
    QTest::newRow("txtFieldName to the domain")
        << "txtFieldName" << name << "txtDomainPackage" << false << true << L {"txtFieldName"} << name << false
        << "txtDomainPackage";
    QTest::newRow("txtFieldName refused")
        << "txtFieldName" << name << "txtDomainPackage" << false << false << L {"txtFieldName"} << name
        << false << "txtFieldName";
    QTest::newRow("txtFieldName after a failure")
        << "txtFieldName" << name << "txtDomainPackage" << true << false << L {} << name << false
        << "txtDomainPackage";
    QTest::newRow("txtFieldNamePict") << "txtFieldNamePict" << name << ok << false << true
                                      << L {"txtFieldNamePict"} << name << false << ok;
    QTest::newRow("txtElement 007, no check") << "txtElement" << "007" << ok << true << false << L {} << "7"
                                              << false << ok;
    QTest::newRow("txtElement -1 stays") << "txtElement" << "-1" << ok << false << false << L {} << "-1"
                                         << false << ok;
    for (const char *partner : {"txtDomainCode", "cmdDomainZoom", "chkNoControl"}) {
        QTest::addRow("txtDomainPackage to %s", partner)
            << "txtDomainPackage" << "dm" << partner << false << false << L {} << "dm" << false << partner;
    }
    QTest::newRow("txtDomainPackage to the element")
        << "txtDomainPackage" << "dm" << "txtElement" << false << true << L {"txtDomainPackage"} << "dm"
        << false << "txtElement";
    for (const char *partner : {"txtDomainPackage", "cmdDomainZoom", "chkNoControl"}) {
        QTest::addRow("txtDomainCode to %s", partner)
            << "txtDomainCode" << "orno" << partner << false << false << L {} << "orno" << false << partner;
    }
    QTest::newRow("txtDomainCode to the element")
        << "txtDomainCode" << "orno" << "txtElement" << false << true << L {"txtDomainCode"} << "orno" << false
        << "txtElement";
    QTest::newRow("txtDomainCode refused")
        << "txtDomainCode" << "orno" << "txtElement" << false << false << L {"txtDomainCode"} << "orno"
        << false << "txtDomainCode";
    QTest::newRow("txtDisplayFormat") << "txtDisplayFormat" << "%D001" << ok << false << true
                                      << L {"txtDisplayFormat"} << "%D001" << false << ok;
    QTest::newRow("txtDisplayFormat after a failure") << "txtDisplayFormat" << "%D001" << ok << true << true
                                                      << L {} << "%D001" << false << ok;
    QTest::newRow("txtDefaultValue, no check") << "txtDefaultValue" << "x" << ok << true << false << L {} << "x"
                                               << false << ok;
    for (const char *partner : {"cmdZoomFieldZoom", "cboFieldZoom"}) {
        QTest::addRow("txtFieldZoomTo to %s", partner)
            << "txtFieldZoomTo" << "dmcom1500m000" << partner << false << false << L {} << "dmcom1500m000"
            << false << partner;
    }
    QTest::newRow("txtFieldZoomTo to the index")
        << "txtFieldZoomTo" << "dmcom1500m000" << "txtZoomInd" << false << true << L {"txtFieldZoomTo"}
        << "dmcom1500m000" << false << "txtZoomInd";
    QTest::newRow("txtGroupCols emptied is 1, then checked")
        << "txtGroupCols" << "" << ok << false << true << L {"txtGroupCols"} << "1" << false << ok;
    QTest::newRow("txtGroupCols to the group label's zoom")
        << "txtGroupCols" << "" << "cmdGroupLabelsZoom" << false << true << L {} << "1" << false
        << "cmdGroupLabelsZoom";
    QTest::newRow("txtGroupCols refused") << "txtGroupCols" << "0" << ok << false << false << L {"txtGroupCols"}
                                          << "0" << false << "txtGroupCols";
}

void TestBoxRules::leavingNameElementDomainFormatAndDefaultBoxes()
{
    leavingABox();
}

// ---- The failed flag --------------------------------------------------------------------------

void TestBoxRules::controlsThatOnlyClearTheFlag_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("clears");

    for (const char *control :
         {"optGroupAlignmentDef", "optGroupAlignmentSpec", "cboFieldZoom", "cboLabelPosPict", "chkDefault",
          "chkDependent", "chkEchoField", "chkFieldInMultiOcc", "chkFieldInSingleOcc", "chkMultiOcc",
          "chkSingleOcc", "chkGroupInMultiOcc", "chkGroupInSingleOcc", "chkImmediateBehind",
          "chkLinkDisplFormatToDomain", "chkLinkMaxDisplLenToDomain", "chkLinkMaxInpLenToDomain",
          "chkMandatoryInput", "chkNoControl", "chkRepeatingGroup", "chkShowGroupBox", "cmdOk",
          "txtDefaultValue", "txtInpRefExpr", "tabProperties", "cmdLabelsZoomPict", "cmdDomainZoom",
          "cmdGroupLabelsZoom", "cmdMessageZoom", "cmdLabelsZoom", "cmdZoomFieldZoom", "cmdZoomSessionTable"})
        QTest::addRow("%s", control) << control << true;
    // No rule: the flag stays as it is.
    for (const char *control : {"cmdParentTableZoom", "cmdZoomSearchDesc", "cmdHelp", "chkSyncField",
                                "txtDispHeight", "optGroupAlignmentEqu"})
        QTest::addRow("%s has no rule", control) << control << false;
}

// Leaving one of these controls runs no check and, for those of the list,
// lowers the flag.
void TestBoxRules::controlsThatOnlyClearTheFlag()
{
    QFETCH(QString, control);
    QFETCH(bool, clears);

    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    c.setFocus(control);
    QCOMPARE(c.activeControl(), control);
    sheet.vars.mbValidationFailed = true;
    checks.calls.clear();
    c.moveFocus(QStringLiteral("cmdHelp") == control ? QStringLiteral("cmdOk") : QStringLiteral("cmdHelp"));
    QCOMPARE(checks.calls, QStringList());
    QCOMPARE(sheet.vars.mbValidationFailed, !clears);
}

void TestBoxRules::bounceAfterARefusal_data()
{
    QTest::addColumn<QString>("receiving");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<bool>("flagAfter");

    // Kind 1 and 3 lower the flag; 3 writes its number.
    QTest::newRow("kind 1") << "chkEchoField" << "" << L {"txtMessage"} << "" << false;
    QTest::newRow("kind 1, a box") << "txtDefaultValue" << "x" << L {"txtMessage"} << "x" << false;
    QTest::newRow("kind 3") << "txtMinInpLength" << "007" << L {"txtMessage"} << "7" << false;
    // Kind 2 lowers the flag; its check passes unasked while the refused
    // box takes the focus back, so that it cannot refuse in turn.
    QTest::newRow("kind 2") << "txtMaxDispLen" << "007" << L {"txtMessage"} << "7" << false;
    // Kind 4 is skipped once, which lowers the flag.
    QTest::newRow("kind 4") << "txtLangUnitExpr" << "'kg'" << L {"txtMessage"} << "'kg'" << false;
    QTest::newRow("kind 4 with skip targets") << "txtZoomReturnField" << "x" << L {"txtMessage"} << "x" << false;
    // No rule: the flag stays raised for the next check to skip.
    QTest::newRow("no rule") << "txtDispHeight" << "1" << L {"txtMessage"} << "1" << true;
}

// A refused box takes the focus back: the control the user moved to loses
// it at once and its rule runs with the refused box receiving the focus.
// One check refuses, the focus ends in the box, and the flag is down
// afterwards unless the control has no rule.
void TestBoxRules::bounceAfterARefusal()
{
    QFETCH(QString, receiving);
    QFETCH(QString, text);
    QFETCH(QStringList, checked);
    QFETCH(QString, textAfter);
    QFETCH(bool, flagAfter);

    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    WatchingSheetChecks checks(c);
    const QString message = QStringLiteral("txtMessage");
    checks.controlAnswers.insert(message, false);
    c.setValue(QStringLiteral("tabProperties"), 5);
    if (c.kind(receiving) != SheetControlKind::CheckBox)
        c.setText(receiving, text);
    c.moveFocus(message);
    c.setText(message, QStringLiteral("xx"));

    c.moveFocus(receiving);

    QCOMPARE(checks.checked(), checked);
    QCOMPARE(c.activeControl(), message);
    QCOMPARE(c.value(QStringLiteral("tabProperties")), 5);
    if (c.kind(receiving) != SheetControlKind::CheckBox)
        QCOMPARE(c.text(receiving), textAfter);
    QCOMPARE(sheet.vars.mbValidationFailed, flagAfter);
}

void TestBoxRules::cancelRunsNoCheck_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("flagBefore");
    QTest::addColumn<bool>("flagAfter");

    // Kind 2 lowers the flag itself; the check is not run.
    QTest::newRow("kind 2") << "txtMessage" << false << false;
    QTest::newRow("kind 2 after a failure") << "txtMessage" << true << false;
    // Kind 4: the Cancel short cut comes before the skip, and keeps the flag.
    QTest::newRow("kind 4") << "txtLangUnitExpr" << false << false;
    QTest::newRow("kind 4 after a failure") << "txtLangUnitExpr" << true << true;
    QTest::newRow("the field name") << "txtFieldName" << true << true;
    QTest::newRow("the domain code") << "txtDomainCode" << false << false;
}

// Leaving a box for Cancel runs no check.
void TestBoxRules::cancelRunsNoCheck()
{
    QFETCH(QString, box);
    QFETCH(bool, flagBefore);
    QFETCH(bool, flagAfter);

    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    checks.controlAnswers.insert(box, false);
    c.moveFocus(box);
    c.setText(box, QStringLiteral("xx"));
    sheet.vars.mbValidationFailed = flagBefore;
    checks.calls.clear();

    c.moveFocus(QStringLiteral("cmdCancel"));

    QCOMPARE(checks.calls, QStringList());
    QCOMPARE(c.activeControl(), QStringLiteral("cmdCancel"));
    QCOMPARE(sheet.vars.mbValidationFailed, flagAfter);
}

void TestBoxRules::twoBoxesRefusingEachOther_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("page");

    // Two boxes whose checks run also right after a failure elsewhere.
    QTest::newRow("display length, then input length") << "txtMaxDispLen" << "txtMaxInpLen" << 4;
    QTest::newRow("input length, then display length") << "txtMaxInpLen" << "txtMaxDispLen" << 4;
    QTest::newRow("message, then display length") << "txtMessage" << "txtMaxDispLen" << 5;
    QTest::newRow("search field, then message") << "txtSearchDesc" << "txtMessage" << 6;
    QTest::newRow("field name, then input length") << "txtFieldName" << "txtMaxInpLen" << 1;
    QTest::newRow("a label size, then another") << "txtLabelLengthSO" << "txtLabelHeightSO" << 2;
}

// Two boxes that each refuse while the other holds its value: leaving the
// first for the second shows one refusal, the focus goes back to the first
// and stays there; each further move shows one again. Correcting the first
// lets the user into the second, which then refuses on its own; Cancel
// passes all the time.
void TestBoxRules::twoBoxesRefusingEachOther()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, page);

    makeSheet();
    MemorySheetControls &c = *m_controls;
    WatchingSheetChecks checks(c);
    const QString tabs = QStringLiteral("tabProperties");
    checks.controlAnswers.insert(first, false);
    checks.controlAnswers.insert(second, false);
    c.setValue(tabs, page);
    c.moveFocus(first);
    c.setText(first, QStringLiteral("30"));
    checks.calls.clear();

    for (int move = 0; move < 2; ++move) {
        c.moveFocus(second);
        QCOMPARE(checks.checked(), L {first});
        QCOMPARE(c.activeControl(), first);
        QCOMPARE(c.value(tabs), page);
        checks.calls.clear();
    }

    checks.controlAnswers.insert(first, true);
    c.moveFocus(second);
    QCOMPARE(checks.checked(), L {first});
    QCOMPARE(c.activeControl(), second);
    checks.calls.clear();
    c.moveFocus(QStringLiteral("cmdOk"));
    QCOMPARE(checks.checked(), L {second});
    QCOMPARE(c.activeControl(), second);
    checks.calls.clear();

    c.moveFocus(QStringLiteral("cmdCancel"));
    QCOMPARE(checks.checked(), L {});
    QCOMPARE(c.activeControl(), QStringLiteral("cmdCancel"));
}

void TestBoxRules::boxesLeftThroughTheirZoomButtons_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("checked");

    struct Pair
    {
        const char *box;
        const char *button;
        const char *elsewhere;
        const char *checked;
    };
    const Pair pairs[] = {
        {"txtFieldName", "cmdFieldNameZoom", "txtElement", "txtFieldName"},
        {"txtDomainCode", "cmdDomainZoom", "txtElement", "txtDomainCode"},
        {"txtDomainPackage", "cmdDomainZoom", "txtElement", "txtDomainCode"},
        {"txtLabelCode", "cmdLabelsZoom", "chkLinkLabLenToDispLen", "txtLabelCode"},
        {"txtLabelCodePict", "cmdLabelsZoomPict", "cboLabelPosPict", "txtLabelCodePict"},
        {"txtGroupLabelCode", "cmdGroupLabelsZoom", "chkShowGroupBox", "txtGroupLabelCode"},
        {"txtMessage", "cmdMessageZoom", "chkEchoField", "txtMessage"},
        {"txtFieldZoomTo", "cmdZoomFieldZoom", "txtZoomInd", "txtFieldZoomTo"},
        {"txtZoomReturnField", "cmdZoomSessionTable", "txtZoomInd", "txtZoomReturnField"},
        {"txtSearchDesc", "cmdZoomSearchDesc", "txtZoomInd", "txtSearchDesc"},
    };
    for (const Pair &pair : pairs) {
        for (const bool passes : {true, false}) {
            QTest::addRow("%s %s", pair.box, passes ? "accepted" : "refused")
                << pair.box << pair.button << pair.elsewhere << passes << pair.checked;
        }
    }
    // A refused icon is emptied; an accepted one would be fetched.
    QTest::newRow("txtIcon refused") << "txtIcon" << "cmdIconZoom" << "cboLabelPosPict" << false << "txtIcon";
}

// A box left for its zoom button is not checked; leaving the button for
// its box checks nothing either; leaving it for another control checks the
// box once, and a refusal takes the focus back to the box. A box checked
// since its last change is not checked again on that way.
void TestBoxRules::boxesLeftThroughTheirZoomButtons()
{
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, elsewhere);
    QFETCH(bool, passes);
    QFETCH(QString, checked);

    QString kind = kFieldSheet;
    if (box == QLatin1String("txtGroupLabelCode"))
        kind = kGroupSheet;
    else if (box == QLatin1String("txtLabelCodePict") || box == QLatin1String("txtIcon"))
        kind = kPictureSheet;
    makeSheet(kind);
    MemorySheetControls &c = *m_controls;
    WatchingSheetChecks checks(c);
    checks.controlAnswers.insert(checked, passes);
    c.moveFocus(box);
    c.type(box, QStringLiteral("x"));
    checks.calls.clear();

    c.moveFocus(button);
    c.moveFocus(box);
    c.moveFocus(button);
    QCOMPARE(checks.checked(), L {});

    c.moveFocus(elsewhere);
    QCOMPARE(checks.checked(), L {checked});
    // A refused domain takes the focus to its code box.
    QCOMPARE(c.activeControl(), passes ? elsewhere : checked);
    checks.calls.clear();

    if (passes) {
        c.moveFocus(box);
        c.moveFocus(button);
        c.moveFocus(elsewhere);
        QCOMPARE(checks.checked(), L {});
    }
}

void TestBoxRules::uncheckedBoxesCheckedBeforeStoring_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QStringList>("calls");

    const QString field = kFieldSheet;
    for (const char *box : {"txtFieldZoomTo", "txtZoomReturnField", "txtSearchDesc"}) {
        const QString button = box == QLatin1String("txtFieldZoomTo")       ? "cmdZoomFieldZoom"
                               : box == QLatin1String("txtZoomReturnField") ? "cmdZoomSessionTable"
                                                                             : "cmdZoomSearchDesc";
        QTest::addRow("%s accepted", box)
            << box << button << field << true
            << L {QStringLiteral("control %1 2 ").arg(box), QStringLiteral("fieldProps")};
        QTest::addRow("%s refused", box) << box << button << field << false
                                         << L {QStringLiteral("control %1 2 ").arg(box)};
    }
    // Checked by the sequence of the sheet in any case.
    QTest::newRow("txtMessage, by the field sheet's sequence")
        << "txtMessage" << "cmdMessageZoom" << field << false << L {QStringLiteral("fieldProps")};
    QTest::newRow("txtGroupLabelCode, by the group sheet's sequence")
        << "txtGroupLabelCode" << "cmdGroupLabelsZoom" << QString(kGroupSheet) << false
        << L {QStringLiteral("groupProps")};
}

// Storing right from the zoom button (Enter, or OK while the focus has not
// left the button) checks first a box the sequences before storing leave
// out when it is unchecked; a refusal stores nothing.
void TestBoxRules::uncheckedBoxesCheckedBeforeStoring()
{
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, kind);
    QFETCH(bool, passes);
    QFETCH(QStringList, calls);

    PropertySheet &sheet = makeSheet(kind);
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    checks.controlAnswers.insert(box, passes);
    // The sequences refuse, so that nothing is written.
    checks.fieldProps = false;
    checks.groupProps = false;
    c.moveFocus(box);
    c.type(box, QStringLiteral("x"));
    c.moveFocus(button);
    checks.calls.clear();

    QVERIFY(!sheet.mbSaveProperties());

    QCOMPARE(checks.calls, calls);
    const bool refusedHere = !passes && calls.contains(QStringLiteral("control %1 2 ").arg(box));
    QCOMPARE(c.activeControl(), refusedHere ? box : button);
}

// ---- Entering a box ----------------------------------------------------------------------------

void TestBoxRules::selectAllOnEntry_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("selected");

    for (const char *box :
         {"txtDefaultValue", "txtDisplayFormat", "txtDomainCode", "txtDomainPackage", "txtElement", "txtFieldName",
          "txtFieldNamePict", "txtFieldZoomTo", "txtGroupCols", "txtLangUnitExpr", "txtMaxDispLen",
          "txtDispHeight", "txtMaxInpLen", "txtMessage", "txtMinInpLength", "txtStartPosOfString",
          "txtZoomReturnField", "txtZoomToParallelMenus"}) {
        QTest::addRow("%s", box) << box << "12" << true << "12";
    }
    QTest::newRow("empty") << "txtMessage" << "" << true << "";
    // Entered by code only: a user cannot reach it.
    QTest::newRow("disabled") << "txtMessage" << "xx" << false << "";
    QTest::newRow("txtPictureWidth selects nothing") << "txtPictureWidth" << "12" << true << "";
    QTest::newRow("txtPictureHeight selects nothing") << "txtPictureHeight" << "12" << true << "";
    QTest::newRow("txtSearchDesc selects nothing") << "txtSearchDesc" << "12" << true << "";
}

void TestBoxRules::selectAllOnEntry()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(QString, selected);

    makeSheet(kindOf(box));
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    c.setText(box, text);
    c.setFocus(QStringLiteral("cmdOk"));
    // A disabled box gets the focus from code only, which the facade
    // refuses; its rule is run as the dispatch would.
    if (enabled) {
        c.moveFocus(box);
        QCOMPARE(c.activeControl(), box);
    } else {
        c.setEnabled(box, false);
        m_sheet->sheetGotFocus(box);
    }
    QCOMPARE(c.selectedText(box), selected);
    QCOMPARE(checks.calls, QStringList());
}

void TestBoxRules::expressionCheckedOnEntry_data()
{
    QTest::addColumn<bool>("flagBefore");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("flagInside");

    QTest::newRow("accepted") << false << true << true << false;
    // Refused silently: the focus stays in the box, the flag raised.
    QTest::newRow("refused") << false << false << true << true;
    QTest::newRow("right after a failure elsewhere: skipped") << true << false << false << false;
}

// The expression is checked when the box is entered, then selected; its
// leaving lowers the flag and checks nothing.
void TestBoxRules::expressionCheckedOnEntry()
{
    QFETCH(bool, flagBefore);
    QFETCH(bool, passes);
    QFETCH(bool, checked);
    QFETCH(bool, flagInside);

    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    const QString box = QStringLiteral("txtInpRefExpr");
    checks.controlAnswers.insert(box, passes);
    c.setText(box, QStringLiteral("é"));
    c.setValue(QStringLiteral("tabProperties"), 5);
    c.setFocus(QStringLiteral("chkSyncField"));
    sheet.vars.mbValidationFailed = flagBefore;

    c.moveFocus(box);

    QCOMPARE(checks.calls, checked ? QStringList {QStringLiteral("control txtInpRefExpr 2 ")} : QStringList());
    QCOMPARE(c.activeControl(), box);
    QCOMPARE(c.value(QStringLiteral("tabProperties")), 5);
    QCOMPARE(c.selectedText(box), QStringLiteral("é"));
    QCOMPARE(sheet.vars.mbValidationFailed, flagInside);

    checks.calls.clear();
    c.moveFocus(QStringLiteral("chkSyncField"));
    QCOMPARE(checks.calls, QStringList());
    QVERIFY(!sheet.vars.mbValidationFailed);
}

// ---- Keys and pastes ------------------------------------------------------------------------------

namespace {

const char *const kDigitBoxes[] = {"txtElement",       "txtGroupCols",      "txtLabelHeightMO",
                                   "txtLabelHeightSO", "txtLabelHghtPict",  "txtLabelLengthMO",
                                   "txtLabelLengthSO", "txtLabelLenPict",   "txtMaxDispLen",
                                   "txtMaxInpLen",     "txtMinInpLength",   "txtPictureWidth",
                                   "txtPictureHeight", "txtStartPosOfString", "txtZoomToParallelMenus"};

void addKeyColumns()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("after");
}

void addKeyRows()
{
    const QString controls = QString(QChar(3)) + QChar(22) + QChar(24);
    for (const char *box : kDigitBoxes) {
        // txtGroupCols takes one character.
        const bool one = box == QLatin1String("txtGroupCols");
        QTest::addRow("%s typed", box) << box << "" << false << false << "a-5" << "5";
        QTest::addRow("%s Ctrl+C, Ctrl+V, Ctrl+X", box) << box << "" << false << false << controls << "";
        QTest::addRow("%s pasted -5", box) << box << "" << false << true << "-5" << "5";
        QTest::addRow("%s pasted 12a", box) << box << "" << false << true << "12a" << (one ? "1" : "12");
    }
    QTest::newRow("txtDispHeight typed") << "txtDispHeight" << "" << false << false << "a1-23" << "12";
    QTest::newRow("txtDispHeight pasted") << "txtDispHeight" << "" << false << true << "123" << "12";
    QTest::newRow("txtDispHeight full, selected") << "txtDispHeight" << "12" << true << false << "3" << "12";
    QTest::newRow("txtDispHeight full, pasted over the selection")
        << "txtDispHeight" << "12" << true << true << "3" << "12";
    QTest::newRow("txtDispHeight one character, selected") << "txtDispHeight" << "1" << true << false << "345"
                                                            << "34";
    QTest::newRow("txtLangUnitExpr typed") << "txtLangUnitExpr" << "" << false << false << "\"kg\" 'm'"
                                           << "kg 'm'";
    QTest::newRow("txtLangUnitExpr pasted") << "txtLangUnitExpr" << "" << false << true << "a\"b" << "ab";
    QTest::newRow("txtMessage takes any ASCII sign") << "txtMessage" << "" << false << false << "a\"-5" << "a\"-5";
    // No box holds a control character: typed keys give none, a paste
    // leaves them out.
    QTest::newRow("txtFieldName pasted with control characters")
        << "txtFieldName" << "" << false << true << QStringLiteral("dm\u0001.to\u007fp\u0085") << "dm.top";
    QTest::newRow("txtMessage pasted with a tab") << "txtMessage" << "" << false << true << "a\tb" << "ab";
    QTest::newRow("txtMaxDispLen pasted with U+0001") << "txtMaxDispLen" << "" << false << true
                                                      << QStringLiteral("1\u00012") << "12";
    QTest::newRow("txtZoomReturnField takes any ASCII sign") << "txtZoomReturnField" << "" << false << true << "a.b-\""
                                                       << "a.b-\"";
}

// Characters outside printable ASCII, each between two letters that go in:
// one that shows nothing, a letter with an accent, a direction override, a
// code point that is no character, a tab, and a character of two units.
struct OutsideAscii
{
    const char *name;
    QString character;
};

const OutsideAscii kOutsideAscii[] = {
    {"a zero-width space", QStringLiteral("\u200b")},
    {"e acute", QStringLiteral("\u00e9")},
    {"U+202E", QStringLiteral("\u202e")},
    {"U+FFFE", QStringLiteral("\ufffe")},
    {"a tab", QStringLiteral("\t")},
    {"U+1F600", QStringLiteral("\U0001F600")},
};

// A code box takes printable ASCII only, typed or pasted, as a digits-only
// box takes digits only: each other character is left out, the letters
// around it go in. A paste of several characters keeps its ASCII ones, as a
// digits-only box keeps the digits of a paste. Free texts keep every
// character but the tab, which no one-line box holds.
void addCodeRows(const QStringList &codeBoxes, const QStringList &freeBoxes)
{
    for (const QString &box : codeBoxes) {
        const QByteArray name = box.toLatin1();
        const SheetControlRow *control = findSheetControl(box);
        QVERIFY(control);
        // What of a text the box's maximum length lets in.
        const auto within = [control](const QString &text) {
            return control->maxLength > 0 ? text.left(control->maxLength) : text;
        };
        for (const OutsideAscii &row : kOutsideAscii) {
            for (const bool pasted : {false, true}) {
                QTest::addRow("%s %s %s", name.constData(), pasted ? "pasted" : "typed", row.name)
                    << box << "" << false << pasted << QStringLiteral("x") + row.character + QStringLiteral("y")
                    << "xy";
            }
        }
        QTest::addRow("%s pasted name with characters beyond ASCII", name.constData())
            << box << "" << false << true << QStringLiteral("\u200bdm\u00e9ord100.o\u202erno\ufffe")
            << within(QStringLiteral("dmord100.orno"));
        QTest::addRow("%s typed printable ASCII", name.constData())
            << box << "" << false << false << " az~{}.-" << within(QStringLiteral(" az~{}.-"));
    }
    for (const QString &box : freeBoxes) {
        const QByteArray name = box.toLatin1();
        for (const OutsideAscii &row : kOutsideAscii) {
            for (const bool pasted : {false, true}) {
                const QString input = QStringLiteral("x") + row.character + QStringLiteral("y");
                QTest::addRow("%s %s %s", name.constData(), pasted ? "pasted" : "typed", row.name)
                    << box << "" << false << pasted << input
                    << (row.character == QLatin1String("\t") ? QStringLiteral("xy") : input);
            }
        }
    }
}

QStringList everyCodeBox()
{
    QStringList boxes;
    for (const char *box : gCodeBoxes())
        boxes << QString::fromLatin1(box);
    return boxes;
}

} // namespace

void TestBoxRules::keysAndPastes_data()
{
    addKeyColumns();
    addKeyRows();
    addCodeRows(everyCodeBox(), {QStringLiteral("txtDisplayFormat"), QStringLiteral("txtLabelSearchString")});
}

// What reaches a box from the keyboard and from a paste, character by
// character through its KeyPress rule.
void TestBoxRules::keysAndPastes()
{
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(bool, selectAll);
    QFETCH(bool, pasted);
    QFETCH(QString, input);
    QFETCH(QString, after);

    makeSheet(kindOf(box));
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    c.setText(box, before);
    c.moveFocus(box);
    QCOMPARE(c.selectedText(box), selectAll ? before : QString());
    if (pasted)
        c.paste(box, input);
    else
        c.type(box, input);
    QCOMPARE(c.text(box), after);
}

void TestBoxRules::pastedLineBreaks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("widgets");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");

    const QString lines = QStringLiteral("first\r\nsecond");
    // A tab, U+0001 and U+000B among the lines.
    const QString controls = QStringLiteral("fi\trst\u0001\r\nsec\u000bond");
    for (const bool widgets : {false, true}) {
        const char *on = widgets ? "widgets" : "memory";
        // Multi-line: the line break is kept as one, and so is a tab.
        QTest::addRow("default value, %s", on) << "txtDefaultValue" << widgets << lines << "first\nsecond";
        QTest::addRow("expression, %s", on) << "txtInpRefExpr" << widgets << lines << "first\nsecond";
        QTest::addRow("default value with control characters, %s", on)
            << "txtDefaultValue" << widgets << controls << "fi\trst\nsecond";
        QTest::addRow("expression with control characters, %s", on)
            << "txtInpRefExpr" << widgets << controls << "fi\trst\nsecond";
        // One line: the paste ends at the line break.
        QTest::addRow("message, %s", on) << "txtMessage" << widgets << lines << "first";
        QTest::addRow("field name, %s", on) << "txtFieldName" << widgets << lines << "first";
        QTest::addRow("field name with control characters, %s", on)
            << "txtFieldName" << widgets << controls << "first";
        QTest::addRow("display length, %s", on) << "txtMaxDispLen" << widgets << lines << "";
    }
}

// A pasted CR LF is no Enter: nothing is checked, no OK is pressed and
// the sheet stays open with the pasted text in the box, as the box takes
// it.
void TestBoxRules::pastedLineBreaks()
{
    QFETCH(QString, box);
    QFETCH(bool, widgets);
    QFETCH(QString, pasted);
    QFETCH(QString, after);

    ScriptedSheetChecks checks;
    // Were OK pressed, the sequence before storing would refuse.
    checks.fieldProps = false;
    QDialog dialog;
    std::unique_ptr<WidgetSheetControls> widgetControls;
    std::unique_ptr<PropertySheet> widgetSheet;
    SheetControls *controls = nullptr;
    if (widgets) {
        widgetControls = std::make_unique<WidgetSheetControls>(&dialog, sheetInventory());
        widgetSheet = std::make_unique<PropertySheet>(*widgetControls, [] { return QSize(12000, 12000); });
        controls = widgetControls.get();
        controls->setWidth(kWindow, 8160);
        controls->setHeight(kWindow, 6800);
    } else {
        makeSheet();
        controls = m_controls.get();
    }
    SheetControls &c = *controls;
    showEverything(c);
    c.setValue(QStringLiteral("chkDefault"), 1);
    c.setEnabled(box, true);
    c.setVisible(QStringLiteral("cboDefaultValue"), false);
    c.setVisible(kWindow, true);
    c.setText(box, QString());
    if (widgets) {
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        widgetControls->widget(box)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(c.activeControl(), box);
        checks.calls.clear();
        dropOnto(widgetControls->widget(box), pasted);
    } else {
        m_controls->moveFocus(box);
        checks.calls.clear();
        m_controls->paste(box, pasted);
    }

    QCOMPARE(c.text(box), after);
    QCOMPARE(checks.calls, QStringList());
    QVERIFY(c.visible(kWindow));
    QCOMPARE(c.activeControl(), box);
}

// What a pasted design is held to names the sheet's boxes as the sheet
// has them: the boxes that take digits only are those whose keys the rows
// above find filtered to digits (and the display height), and the boxes
// of several lines are the inventory's multi-line boxes.
void TestBoxRules::boxInputsFollowTheInventory()
{
    QSet<QString> digits {QStringLiteral("txtDispHeight")};
    for (const char *box : kDigitBoxes)
        digits.insert(QString::fromLatin1(box));
    QSet<QString> listed;
    for (const char *box : gDigitsOnlyBoxes())
        listed.insert(QString::fromLatin1(box));
    QCOMPARE(listed, digits);

    int boxes = 0;
    for (const SheetControlRow &row : sheetInventory()) {
        if (!sheetKindIsBox(row.kind))
            continue;
        ++boxes;
        const QString name = QString::fromLatin1(row.name);
        QVERIFY2(gbIsMultiLineBox(name) == (row.kind == SheetControlKind::MultiLineTextBox), row.name);
        if (gbTakesDigitsOnly(name))
            QCOMPARE(row.kind, SheetControlKind::TextBox);
    }
    QVERIFY(boxes > 0);
}

// ---- The particular rules of the boxes -------------------------------------------------------------

// A name typed and left for the zoom button is checked when the zoom button
// is left for another control than the name box, once.
void TestBoxRules::fieldNameThroughItsZoomButton()
{
    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    const QString name = QStringLiteral("txtFieldName");
    const QString zoom = QStringLiteral("cmdFieldNameZoom");
    const auto nameChecks = [&checks] {
        return checks.calls.filter(QStringLiteral("control txtFieldName ")).size();
    };
    sheet.vars.mbFieldNameChecked = true;

    c.type(name, QStringLiteral("x"));
    QVERIFY(!sheet.vars.mbFieldNameChecked);
    c.moveFocus(zoom);
    QCOMPARE(checks.calls, QStringList());
    QVERIFY(!sheet.vars.mbFieldNameChecked);

    // Back to the box and out again through the zoom button: still nothing.
    c.moveFocus(name);
    c.moveFocus(zoom);
    QCOMPARE(checks.calls, QStringList());

    c.moveFocus(QStringLiteral("txtDomainPackage"));
    QCOMPARE(checks.calls, QStringList {QStringLiteral("control txtFieldName 2 ")});
    QVERIFY(sheet.vars.mbFieldNameChecked);

    // Checked: through the zoom button again, no check.
    c.moveFocus(name);
    c.moveFocus(zoom);
    c.moveFocus(QStringLiteral("chkSyncField"));
    QCOMPARE(nameChecks(), 1);

    // Refused on leaving the zoom button: the focus goes to the name box;
    // the control the user moved to has no rule, so the flag stays raised
    // and the name box's next leaving is skipped once.
    checks.controlAnswers.insert(name, false);
    c.moveFocus(name);
    c.type(name, QStringLiteral("y"));
    c.moveFocus(zoom);
    QCOMPARE(nameChecks(), 1);
    c.moveFocus(QStringLiteral("chkSyncField"));
    QCOMPARE(nameChecks(), 2);
    QCOMPARE(c.activeControl(), name);
    QVERIFY(sheet.vars.mbFieldNameChecked);
    QVERIFY(sheet.vars.mbValidationFailed);
    c.moveFocus(QStringLiteral("cmdOk"));
    QCOMPARE(nameChecks(), 2);
    QVERIFY(!sheet.vars.mbValidationFailed);
}

// Every character typed or pasted lowers the checked flag; a key the
// window uses up does not reach the box's rule.
void TestBoxRules::fieldNameKeysLowerTheCheckedFlag()
{
    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    const QString name = QStringLiteral("txtFieldName");
    c.moveFocus(name);
    sheet.vars.mbFieldNameChecked = true;
    c.paste(name, QStringLiteral("dmord100.x"));
    QVERIFY(!sheet.vars.mbFieldNameChecked);
    QCOMPARE(c.text(name), QStringLiteral("dmord100.x"));
    sheet.vars.mbFieldNameChecked = true;
    int backspace = 8;
    sheet.sheetKeyPress(name, backspace);
    QVERIFY(!sheet.vars.mbFieldNameChecked);
}

void TestBoxRules::domainCodeEnablesTheFieldSheet_data()
{
    QTest::addColumn<QString>("towards");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("accepted") << "txtElement" << true << true;
    QTest::newRow("refused, all the same") << "txtElement" << false << true;
    QTest::newRow("to the package: nothing") << "txtDomainPackage" << true << false;
    QTest::newRow("to the zoom button: nothing") << "cmdDomainZoom" << true << false;
}

// After the domain check, whatever it gave, the field sheet is enabled as
// for a field with a domain: the boxes of a typed domain open.
void TestBoxRules::domainCodeEnablesTheFieldSheet()
{
    QFETCH(QString, towards);
    QFETCH(bool, passes);
    QFETCH(bool, enabled);

    makeSheet();
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    checks.controlAnswers.insert(QStringLiteral("txtDomainCode"), passes);
    c.setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
    c.moveFocus(QStringLiteral("txtDomainCode"));
    c.setText(QStringLiteral("txtDomainCode"), QStringLiteral("orno"));
    const QString multiCurrency = QStringLiteral("chkMultiCurrency");
    c.setEnabled(multiCurrency, false);

    c.moveFocus(towards);

    QCOMPARE(c.enabled(multiCurrency), enabled);
}

void TestBoxRules::elementOnEveryPageHeading()
{
    makeSheet();
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    const QString element = QStringLiteral("txtElement");
    c.moveFocus(element);
    c.type(element, QStringLiteral("007"));
    c.moveFocus(QStringLiteral("cmdOk"));
    QCOMPARE(c.text(element), QStringLiteral("7"));
    for (int page = 1; page <= 6; ++page)
        QCOMPARE(c.text(QStringLiteral("lblElementText(%1)").arg(page)), QStringLiteral("7"));
    QCOMPARE(checks.calls, QStringList());
}

void TestBoxRules::zoomTargetTakesOverTheSessionTable_data()
{
    QTest::addColumn<QString>("towards");
    QTest::addColumn<bool>("flagBefore");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("tableAfter");
    QTest::addColumn<QString>("tagAfter");

    QTest::newRow("accepted") << "txtZoomInd" << false << true << "dmcom010" << "dmcom010" << "";
    QTest::newRow("accepted, no table noted") << "txtZoomInd" << false << true << "" << "dmord001" << "";
    QTest::newRow("refused: the Tag waits") << "txtZoomInd" << false << false << "dmcom010" << "dmord001"
                                            << "dmcom010";
    // A skipped check passes.
    QTest::newRow("skipped after a failure") << "txtZoomInd" << true << false << "dmcom010" << "dmcom010" << "";
    QTest::newRow("to the zoom type: nothing") << "cboFieldZoom" << false << true << "dmcom010" << "dmord001"
                                               << "dmcom010";
    QTest::newRow("to the zoom button: nothing") << "cmdZoomFieldZoom" << false << true << "dmcom010"
                                                 << "dmord001" << "dmcom010";
}

void TestBoxRules::zoomTargetTakesOverTheSessionTable()
{
    QFETCH(QString, towards);
    QFETCH(bool, flagBefore);
    QFETCH(bool, passes);
    QFETCH(QString, tag);
    QFETCH(QString, tableAfter);
    QFETCH(QString, tagAfter);

    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    ScriptedSheetChecks checks;
    const QString target = QStringLiteral("txtFieldZoomTo");
    const QString button = QStringLiteral("cmdZoomSessionTable");
    checks.controlAnswers.insert(target, passes);
    gsZoomSessionTable = QStringLiteral("dmord001");
    c.moveFocus(target);
    c.setText(target, QStringLiteral("dmcom1500m000"));
    c.setTag(button, tag);
    sheet.vars.mbValidationFailed = flagBefore;

    c.moveFocus(towards);

    QCOMPARE(gsZoomSessionTable, tableAfter);
    QCOMPARE(c.tag(button), tagAfter);
}

void TestBoxRules::maximumLengthsRelinkTheMoLabelLength_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("moBefore");
    QTest::addColumn<QString>("moAfter");
    QTest::addColumn<QStringList>("checked");

    QTest::newRow("display length, linked")
        << "txtMaxDispLen" << true << "9" << "12" << L {"txtLabelLengthMO", "txtMaxDispLen"};
    QTest::newRow("display length, linked, already equal")
        << "txtMaxDispLen" << true << "12" << "12" << L {"txtMaxDispLen"};
    QTest::newRow("display length, not linked") << "txtMaxDispLen" << false << "9" << "9" << L {"txtMaxDispLen"};
    QTest::newRow("input length, linked")
        << "txtMaxInpLen" << true << "9" << "12" << L {"txtLabelLengthMO", "txtMaxInpLen"};
    QTest::newRow("input length, not linked") << "txtMaxInpLen" << false << "9" << "9" << L {"txtMaxInpLen"};
}

// While the MO label length follows the field length, leaving a maximum
// length writes the new field length into the MO length box and checks it
// directly, before the box's own check.
void TestBoxRules::maximumLengthsRelinkTheMoLabelLength()
{
    QFETCH(QString, box);
    QFETCH(bool, linked);
    QFETCH(QString, moBefore);
    QFETCH(QString, moAfter);
    QFETCH(QStringList, checked);

    NodeTree tree;
    DesignBuilder design(tree);
    const qint32 slot = addStringField(design);

    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    WatchingSheetChecks checks(c);
    const QString lengthMO = QStringLiteral("txtLabelLengthMO");
    checks.alsoWatch = lengthMO;
    sheet.vars.mlIndex = slot;
    c.setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("12"));
    c.setText(QStringLiteral("txtMaxInpLen"), QStringLiteral("12"));
    c.setText(QStringLiteral("txtDisplayFormat"), QString());
    c.setValue(QStringLiteral("chkLinkLabLenToDispLen"), linked ? 1 : 0);
    c.setEnabled(lengthMO, true);
    c.setText(lengthMO, moBefore);
    c.moveFocus(box);
    c.setText(box, QStringLiteral("012"));
    checks.calls.clear();
    checks.watchedAtCheck.clear();

    c.moveFocus(QStringLiteral("cmdOk"));

    QCOMPARE(c.text(box), QStringLiteral("12"));
    QCOMPARE(c.text(lengthMO), moAfter);
    QCOMPARE(checks.checked(), checked);
    // The box's own check sees the MO length already written.
    QCOMPARE(checks.watchedAtCheck.last(), moAfter);
}

void TestBoxRules::displayFormatRelinksTheMoLabelLength_data()
{
    QTest::addColumn<bool>("passes");
    QTest::newRow("format accepted") << true;
    QTest::newRow("format refused") << false;
}

// After the display format's check, whatever it gave, the MO label length
// follows the field length.
void TestBoxRules::displayFormatRelinksTheMoLabelLength()
{
    QFETCH(bool, passes);

    NodeTree tree;
    DesignBuilder design(tree);
    const qint32 slot = addStringField(design);

    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    WatchingSheetChecks checks(c);
    const QString format = QStringLiteral("txtDisplayFormat");
    const QString lengthMO = QStringLiteral("txtLabelLengthMO");
    checks.controlAnswers.insert(format, passes);
    sheet.vars.mlIndex = slot;
    c.setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("35"));
    c.setValue(QStringLiteral("chkLinkLabLenToDispLen"), 1);
    c.setText(lengthMO, QStringLiteral("5"));
    c.setText(format, QStringLiteral("%x"));
    c.moveFocus(format);
    // An empty format leaves the field length to the maximum display length.
    c.setText(format, QString());
    checks.calls.clear();

    c.moveFocus(QStringLiteral("cmdOk"));

    QCOMPARE(checks.checked(), (L {"txtDisplayFormat", "txtLabelLengthMO"}));
    QCOMPARE(c.text(lengthMO), QStringLiteral("35"));
    QCOMPARE(c.activeControl(), passes ? QStringLiteral("cmdOk") : format);
}

// ---- On the widgets ---------------------------------------------------------------------------

void TestBoxRules::keysAndPastesOnWidgets_data()
{
    addKeyColumns();
    addKeyRows();
    // The widgets apply the rules the sheet registers by box: two code
    // boxes and a free text stand for the others here.
    addCodeRows({QStringLiteral("txtFieldName"), QStringLiteral("txtLabelCode")},
                {QStringLiteral("txtDisplayFormat")});
}

// The same rows on the widgets of a shown dialog: typed keys through
// QTest, pastes dropped onto the box, whose text passes the rules character
// by character.
void TestBoxRules::keysAndPastesOnWidgets()
{
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(bool, selectAll);
    QFETCH(bool, pasted);
    QFETCH(QString, input);
    QFETCH(QString, after);

    WidgetSheet w(box);
    SheetControls &c = w.c;
    c.setText(box, before);
    QLineEdit *line = w.show();
    QVERIFY(line);
    if (!selectAll)
        line->end(false);
    QCOMPARE(line->hasSelectedText(), selectAll && !before.isEmpty());

    if (pasted) {
        dropOnto(line, input);
    } else {
        for (qsizetype i = 0; i < input.size(); ++i) {
            const ushort code = input.at(i).unicode();
            if (code < 32) {
                QTest::keyClick(line, Qt::Key(Qt::Key_A + code - 1), Qt::ControlModifier);
            } else if (code < 0x80) {
                QTest::keyClick(line, input.at(i).toLatin1());
            } else {
                // A key of a keyboard layout or an input tool that types
                // the character, both units of a character of two at once.
                const qsizetype units = input.at(i).isHighSurrogate() ? 2 : 1;
                QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, input.mid(i, units), Qt::NoModifier);
                i += units - 1;
            }
        }
    }
    QCOMPARE(c.text(box), after);
}

void TestBoxRules::otherWaysIntoABoxOnWidgets_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("after");

    const QString free = QStringLiteral("1\u200b\u00e9-x\U0001F600");
    for (const char *way : {"Ctrl+V", "Shift+Insert", "input method", "drop"}) {
        QTest::addRow("field name, %s", way) << "txtFieldName" << way << "1-x";
        QTest::addRow("label code, %s", way) << "txtLabelCode" << way << "1-x";
        QTest::addRow("display format, %s", way) << "txtDisplayFormat" << way << free;
    }
    // Ctrl+V is a key the digit filter cancels; the other ways paste.
    QTest::newRow("display length, Ctrl+V") << "txtMaxDispLen" << "Ctrl+V" << "";
    for (const char *way : {"Shift+Insert", "input method", "drop"})
        QTest::addRow("display length, %s", way) << "txtMaxDispLen" << way << "1";
}

// Text that comes into a box other than by typing it, by the paste keys,
// an input method's commit or a drop, passes the box's rule character by
// character as a typed character does.
void TestBoxRules::otherWaysIntoABoxOnWidgets()
{
    QFETCH(QString, box);
    QFETCH(QString, way);
    QFETCH(QString, after);

    WidgetSheet w(box);
    SheetControls &c = w.c;
    c.setText(box, QString());
    QLineEdit *line = w.show();
    QVERIFY(line);

    const QString text = QStringLiteral("1\u200b\u00e9-x\U0001F600");
    if (way == QLatin1String("Ctrl+V") || way == QLatin1String("Shift+Insert")) {
        QGuiApplication::clipboard()->setText(text);
        if (way == QLatin1String("Ctrl+V"))
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(line, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (way == QLatin1String("input method")) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(line, &commit);
    } else {
        dropOnto(line, text);
    }
    QCOMPARE(c.text(box), after);
    QCOMPARE(line->text(), after);
}

// The display height full takes no digit, also with its text selected;
// after Backspace it takes one again.
void TestBoxRules::displayHeightAfterBackspaceOnWidgets()
{
    const QString box = QStringLiteral("txtDispHeight");
    WidgetSheet w(box);
    SheetControls &c = w.c;
    c.setText(box, QStringLiteral("12"));
    QLineEdit *line = w.show(Qt::OtherFocusReason);
    QVERIFY(line);
    QVERIFY(line->hasSelectedText());

    QTest::keyClick(line, Qt::Key_3);
    QCOMPARE(c.text(box), QStringLiteral("12"));
    line->end(false);
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(c.text(box), QStringLiteral("1"));
    QTest::keyClick(line, Qt::Key_3);
    QCOMPARE(c.text(box), QStringLiteral("13"));
    QTest::keyClick(line, Qt::Key_4);
    QCOMPARE(c.text(box), QStringLiteral("13"));
    // Leaving it writes nothing.
    w.c.widget(QStringLiteral("cmdOk"))->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(c.activeControl(), QStringLiteral("cmdOk"));
    QCOMPARE(c.text(box), QStringLiteral("13"));
    QCOMPARE(w.checks.calls, QStringList());
}

QTEST_MAIN(TestBoxRules)
#include "tst_boxrules.moc"
