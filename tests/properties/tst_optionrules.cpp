// The rules of the sheet's check boxes, option buttons and lists, over
// controls held in memory with scripted checks: the boxes that follow
// another, the field type and drag and drop, label only with its cascade
// through the domain reset and the enabling rules and its undoing by
// Cancel, the default value with the enumeration's constants, the zoom type
// read by its item value, multi-currency, the style options and the
// LostFocus rules. The default value's text row is loaded against the
// simulated host: one narrowed query, once, and again after a refused one.

#include "ControlStates.h"
#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "ScriptedSheetChecks.h"
#include "SheetEnumerations.h"
#include "SheetHostFixture.h"

#include "host/CallPath.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/EnumLists.h"
#include "properties/PropertySheet.h"
#include "properties/globals.h"
#include "store/TextRows.h"
#include "validation/ZoomTypes.h"
#include "validation/globals.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

// The control name whose tag tells the sheet its kind: showField() puts kFieldSheet there, the
// drag and drop test kPictureSheet.
const QString kWindow = QStringLiteral("frm_Properties");

// The entries of a list as "text:data" items.
QStringList entries(const SheetControls &c, const QString &list)
{
    QStringList items;
    // Text and item data go into one string, such as "Open:1", so that a single comparison covers
    // the order, the wording and the stored value of the entries.
    for (int i = 0; i < c.listCount(list); ++i)
        items << QStringLiteral("%1:%2").arg(c.listText(list, i)).arg(c.itemData(list, i));
    return items;
}

// Each name becomes a row of lostFocusRules() that expects no check at all. A control whose
// LostFocus rule starts to run a check has to leave this list and get a row with its expected
// call, as cboLabelPosition has.
const QStringList kKindOneControls = {
    "chkSingleOcc",       "chkMultiOcc",           "chkGroupInSingleOcc", "chkGroupInMultiOcc",
    "chkShowGroupBox",    "chkRepeatingGroup",     "optGroupAlignmentDef", "optGroupAlignmentSpec",
    "cboLabelPosPict",    "chkNoControl",          "chkDefault",          "chkMandatoryInput",
    "chkFieldInMultiOcc", "chkFieldInSingleOcc",   "chkDependent",        "chkImmediateBehind",
    "chkEchoField",       "cboFieldZoom",
};

} // namespace

// Qt Test finds the slots by name: a function with the suffix _data supplies the rows of its
// namesake, and init() and cleanup() run around every row. Each row therefore starts with new
// objects and with the globals set in init(), whatever the row before did to them.
class TestOptionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void followingBoxes_data();
    void followingBoxes();
    void selectionEmptiesTheParentTable();
    void dragAndDropSetsTheFieldType();
    void fieldTypeLostFocusChecksTwice_data();
    void fieldTypeLostFocusChecksTwice();
    void lostFocusRules_data();
    void lostFocusRules();
    void zoomType_data();
    void zoomType();
    void zoomTypeKeepsTheTargetOfTheShownType();
    void multiCurrency_data();
    void multiCurrency();
    void enumerationStyles_data();
    void enumerationStyles();
    void stringStylesRunAtEveryClick_data();
    void stringStylesRunAtEveryClick();
    void labelOnly_data();
    void labelOnly();
    void labelOnlyUndone_data();
    void labelOnlyUndone();
    void cancelGivesBackWhatLabelOnlyTook();
    void defaultValueOfAnEnumeration();
    void defaultValueLoadsTheTextRowOnce_data();
    void defaultValueLoadsTheTextRowOnce();

private:
    // The reference holds until the next makeSheet() or showField(), since both destroy the sheet
    // made before.
    PropertySheet &makeSheet();
    // A new design with one field in slot 1 (or the slot given) shown on
    // a new field sheet.
    tField &showField(qint32 slot = 1, const QString &image = QStringLiteral("ntfield"));

    // Declared in the order of building. Members are destroyed in reverse, so the sheet goes
    // before the controls it was given, and the builder before the window whose groups it was
    // given.
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<DesignBuilder> m_design;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

// The model arrays and most of the settings below are globals that outlive a test object, so they
// are set here for each row and not left to what an earlier row wrote.
void TestOptionRules::init()
{
    // The platform double comes first because the temp path is read from it on the next line.
    m_platform = std::make_unique<TestPlatform>();
    gsTempPath = m_platform->files->tempPath();
    gResetModelArrays();
    m_window = std::make_unique<RecordingMainWindow>();
    m_design = std::make_unique<DesignBuilder>(m_window->groups);
    // The enumerations have to be in place before a sheet is made, because makeSheet() fills the
    // lists from them.
    fillEnumerations();
    // Default for all tests. Rows about a missing main table switch it off again after the sheet
    // exists, which works because the rules ask at the moment of the click.
    setMainTable(true);
    // At 12 the hidden overview and hidden details boxes follow their box. The rows for version 11
    // set this global themselves and expect the two to stay as they were.
    glFormVersion = 12;
    glToolsRelease = 2020;
    // These four remember the last accepted zoom settings across sheets. A leftover type would
    // make the first pick look like a repeated one, which keeps the old target.
    gsOldZoomType.clear();
    gsOldZoomReturnField.clear();
    gsOldFieldZoomTo.clear();
    gsOldParallelMenus.clear();
    // The session's view fields count as asked for: none.
    gsHostViewFields = QString(kHostViewFieldsWidth, QLatin1Char(' '));
    glHostViewFieldCount = 0;
}

void TestOptionRules::cleanup()
{
    // Taken down from the top: sheet, controls, builder, window, and the platform at the very end.
    // Tests with the simulated host have already reset some of these; resetting an empty pointer
    // does nothing.
    m_sheet.reset();
    m_controls.reset();
    m_design.reset();
    m_window.reset();
    gResetModelArrays();
    gFormContext = tFormContext();
    gsMainTable.clear();
    gsHostViewFields.clear();
    glHostViewFieldCount = 0;
    glFormVersion = 0;
    glToolsRelease = 0;
    m_platform.reset();
}

PropertySheet &TestOptionRules::makeSheet()
{
    // The old sheet must go before the next line replaces the controls, or it would for a moment
    // be left with a reference to destroyed ones.
    m_sheet.reset();
    m_controls = std::make_unique<MemorySheetControls>();
    // The sheet asks for a size through this callback; a fixed one keeps the tests independent of
    // any real screen.
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    // The lists take the enumerations as they are at this moment. A test that wants other values,
    // as zoomType() does, has to write them before it calls makeSheet().
    mFillLists(*m_controls);
    return *m_sheet;
}

// Puts the field into the model and the tree, then points the sheet at it by hand.
// mbFillProperties() is not called, so the controls do not yet show the field's data, and a test
// sets the texts and boxes it needs itself.
tField &TestOptionRules::showField(qint32 slot, const QString &image)
{
    m_design = std::make_unique<DesignBuilder>(m_window->groups);
    Node *node = m_design->field(m_design->form(), slot, qint16(slot * 10));
    node->setImage(image);
    // The node is selected before the sheet is made, as it would be when a user opens the sheet on
    // it.
    m_window->groups.setSelectedItem(node);
    PropertySheet &sheet = makeSheet();
    m_controls->setTag(kWindow, kFieldSheet);
    sheet.vars.mlIndex = slot;
    // Both images start equal, so a later difference between them can only come from a rule under
    // test.
    sheet.vars.msNodeImage = image;
    sheet.vars.msOldNodeImage = image;
    // This is the field in the model's array and not a copy: what a test writes through the
    // reference is what the sheet's rules read.
    return DesignBuilder::fieldAt(slot);
}

// ---- Boxes that follow another ----------------------------------------------------------

void TestOptionRules::followingBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("formVersion");
    QTest::addColumn<bool>("mainTable");
    // Each follower starts enabled opposite to what its box says, checked.
    QTest::addColumn<QStringList>("followers");
    QTest::addColumn<QStringList>("after");

    const QStringList newPage = {"chkNewPage"};
    QTest::newRow("single occurrence on") << "chkSingleOcc" << 1 << 12 << true << newPage
                                          << QStringList {"chkNewPage on 1"};
    QTest::newRow("single occurrence off") << "chkSingleOcc" << 0 << 12 << true << newPage
                                           << QStringList {"chkNewPage off 1"};
    const QStringList multi = {"chkRichView", "chkNewPageMO"};
    QTest::newRow("multi-occurrence on") << "chkMultiOcc" << 1 << 12 << true << multi
                                         << QStringList {"chkRichView on 1", "chkNewPageMO on 1"};
    QTest::newRow("multi-occurrence off")
        << "chkMultiOcc" << 0 << 12 << true << multi
        << QStringList {"chkRichView off 1", "chkNewPageMO off 1"};
    QTest::newRow("group box off keeps check-on-box's value")
        << "chkShowGroupBox" << 0 << 12 << true << QStringList {"chkCheckOnBox"}
        << QStringList {"chkCheckOnBox off 1"};
    QTest::newRow("group box on") << "chkShowGroupBox" << 1 << 12 << true
                                  << QStringList {"chkCheckOnBox"}
                                  << QStringList {"chkCheckOnBox on 1"};

    // The two followers differ when the box goes off: the grid is disabled but keeps its check,
    // while the hidden overview also loses its check at version 12.
    const QStringList overview = {"chkGrid", "chkInitHiddenOverview"};
    QTest::newRow("field in MO off, hidden overview unchecked")
        << "chkFieldInMultiOcc" << 0 << 12 << true << overview
        << QStringList {"chkGrid off 1", "chkInitHiddenOverview off 0"};
    QTest::newRow("field in MO on")
        << "chkFieldInMultiOcc" << 1 << 12 << true << overview
        << QStringList {"chkGrid on 1", "chkInitHiddenOverview on 1"};
    // The box is checked, yet the grid stays disabled, because it needs a main table as well. The
    // hidden overview does not depend on one.
    QTest::newRow("field in MO on without a main table: no grid")
        << "chkFieldInMultiOcc" << 1 << 12 << false << overview
        << QStringList {"chkGrid off 1", "chkInitHiddenOverview on 1"};
    // With the value 0 the followers start enabled and checked, so "on 1" for the hidden overview
    // means that the rule left it alone, while the grid is still disabled.
    QTest::newRow("field in MO off at version 11: hidden overview untouched")
        << "chkFieldInMultiOcc" << 0 << 11 << true << overview
        << QStringList {"chkGrid off 1", "chkInitHiddenOverview on 1"};
    const QStringList details = {"chkInitHiddenDetails"};
    QTest::newRow("field in SO off, hidden details unchecked")
        << "chkFieldInSingleOcc" << 0 << 12 << true << details
        << QStringList {"chkInitHiddenDetails off 0"};
    QTest::newRow("field in SO on") << "chkFieldInSingleOcc" << 1 << 12 << true << details
                                    << QStringList {"chkInitHiddenDetails on 1"};
    QTest::newRow("field in SO off at version 11: untouched")
        << "chkFieldInSingleOcc" << 0 << 11 << true << details
        << QStringList {"chkInitHiddenDetails on 1"};
}

// Sets the followers to the state opposite to the expected one and then changes the box, so that a
// follower which ought to move cannot pass by standing still.
void TestOptionRules::followingBoxes()
{
    QFETCH(QString, box);
    QFETCH(int, value);
    QFETCH(int, formVersion);
    QFETCH(bool, mainTable);
    QFETCH(QStringList, followers);
    QFETCH(QStringList, after);

    makeSheet();
    MemorySheetControls &c = *m_controls;
    // Both settings are changed after the sheet was made, so the expected results hold only if the
    // rule reads them when the box changes.
    setMainTable(mainTable);
    glFormVersion = formVersion;
    // Starting from the opposite value makes the later setting a real change. It can run the rule
    // as well, which is why the followers are prepared after it and not before.
    c.setValue(box, 1 - value);
    for (const QString &follower : followers) {
        // For value 0 the followers start enabled, for value 1 disabled. In the row "single
        // occurrence off", chkNewPage goes from "on 1" to "off 1": disabled, with its check kept.
        c.setEnabled(follower, value == 0);
        c.setValue(follower, 1);
    }
    c.setValue(box, value);
    QCOMPARE(shortStates(c, followers), after);
}

// Unchecking the selection throws the parent table's name away, and checking it again enables an
// empty box: the old name does not come back.
void TestOptionRules::selectionEmptiesTheParentTable()
{
    makeSheet();
    MemorySheetControls &c = *m_controls;
    const QString parent = QStringLiteral("txtParentTable");
    const QStringList followers = {parent, "cmdParentTableZoom"};
    c.setValue(QStringLiteral("chkSelection"), 1);
    c.setText(parent, QStringLiteral("dmord100"));
    // Confirms the starting point, since otherwise the disabled state checked below could have
    // been there from the beginning.
    QVERIFY(c.enabled(parent));

    c.setValue(QStringLiteral("chkSelection"), 0);
    QCOMPARE(c.text(parent), QString());
    QVERIFY(!c.enabled(parent));
    QVERIFY(!c.enabled(QStringLiteral("cmdParentTableZoom")));

    c.setValue(QStringLiteral("chkSelection"), 1);
    QCOMPARE(c.text(parent), QString());
    QVERIFY(c.enabled(parent));
    QVERIFY(c.enabled(QStringLiteral("cmdParentTableZoom")));
}

void TestOptionRules::dragAndDropSetsTheFieldType()
{
    makeSheet();
    MemorySheetControls &c = *m_controls;
    // makeSheet() sets no tag, so the test marks the sheet as a picture sheet itself before it
    // clicks the box.
    c.setTag(kWindow, kPictureSheet);
    const QString type = QStringLiteral("cboFieldType");
    c.setValue(QStringLiteral("chkDragDropPict"), 1);
    QCOMPARE(c.text(type), QStringLiteral("Input"));
    // Text and item data are both compared, because the list could show the right word over a
    // wrong value: Input carries 1 and Display 2.
    QCOMPARE(miGetItemData(c, type), qint16(1));
    c.setValue(QStringLiteral("chkDragDropPict"), 0);
    QCOMPARE(c.text(type), QStringLiteral("Display"));
    QCOMPARE(miGetItemData(c, type), qint16(2));
}

// ---- LostFocus rules --------------------------------------------------------------------

void TestOptionRules::fieldTypeLostFocusChecksTwice_data()
{
    QTest::addColumn<bool>("failedBefore");
    QTest::addColumn<bool>("typePasses");
    QTest::addColumn<QStringList>("calls");

    // Leaving cboFieldType runs two checks in this order, the second under the name of
    // optStrUrlArea, although the focus was never there.
    const QStringList both = {"control cboFieldType 2 ", "control optStrUrlArea 2 "};
    QTest::newRow("both pass") << false << true << both;
    QTest::newRow("a failure before is forgotten") << true << true << both;
    // The failed first check leaves the skip pending; the second one uses it up without calling
    // the check. One call is recorded, and the flag is down again at the end.
    QTest::newRow("the field type fails: the second only ends the skip")
        << false << false << QStringList {"control cboFieldType 2 "};
}

void TestOptionRules::fieldTypeLostFocusChecksTwice()
{
    QFETCH(bool, failedBefore);
    QFETCH(bool, typePasses);
    QFETCH(QStringList, calls);

    PropertySheet &sheet = makeSheet();
    // Nothing hands this object to the sheet: it takes effect by existing, so it has to live until
    // the recorded calls have been compared.
    ScriptedSheetChecks checks;
    checks.controlAnswers.insert(QStringLiteral("cboFieldType"), typePasses);
    sheet.vars.mbValidationFailed = failedBefore;
    sheet.sheetLostFocus(QStringLiteral("cboFieldType"));
    QCOMPARE(checks.calls, calls);
    // Holds for all three rows, including the one where the field type fails, because the second
    // step clears the flag that the first one raised.
    QVERIFY(!sheet.vars.mbValidationFailed);
}

void TestOptionRules::lostFocusRules_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("calls");

    // The control's own name serves as the row name, so a failure report tells at once which
    // control broke the rule.
    for (const QString &control : kKindOneControls)
        QTest::newRow(qPrintable(control)) << control << QStringList();
    QTest::newRow("cboLabelPosition checks itself")
        << "cboLabelPosition" << QStringList {"control cboLabelPosition 2 "};
}

// Kind 1 only ends a pending skip; the label position's rule checks, and
// its check ends the skip as well.
void TestOptionRules::lostFocusRules()
{
    QFETCH(QString, control);
    QFETCH(QStringList, calls);

    PropertySheet &sheet = makeSheet();
    ScriptedSheetChecks checks;
    // First leave with a skip pending: no control in the table may run a check now, not even
    // cboLabelPosition, and the flag has to come down.
    sheet.vars.mbValidationFailed = true;
    sheet.sheetLostFocus(control);
    QVERIFY(!sheet.vars.mbValidationFailed);
    QCOMPARE(checks.calls, QStringList());

    // Second leave with nothing pending. Here the rows part: the controls of kind 1 still record
    // nothing, and cboLabelPosition records its one call.
    sheet.sheetLostFocus(control);
    QCOMPARE(checks.calls, calls);
    QVERIFY(!sheet.vars.mbValidationFailed);
}

// ---- Zoom type --------------------------------------------------------------------------

void TestOptionRules::zoomType_data()
{
    QTest::addColumn<QList<int>>("values"); // the zoom types' values, named in order
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("type");
    // return field, target with its zoom button, parallel menus, session-table zoom
    QTest::addColumn<QString>("enabled");

    // With these values, entry 0 carries 1, entry 1 carries 2 and entry 2 carries 3, so a list
    // position is one less than its value. The rows with a gap and with a 0 break that pattern and
    // catch code that takes the position for the value.
    const QList<int> seed = {1, 2, 3};
    QTest::newRow("session") << seed << 1 << "session" << "1101";
    QTest::newRow("menu") << seed << 2 << "menu" << "1100";
    QTest::newRow("no zoom") << seed << 0 << "none" << "0000";
    // Values with a gap: the third entry carries 5, which is "menu".
    QTest::newRow("a gap in the values") << QList<int> {1, 2, 5} << 2 << "menu" << "1100";
    // A constant at 0: the second entry carries 1, "session".
    QTest::newRow("a constant at 0") << QList<int> {0, 1, 2} << 1 << "session" << "1101";
}

// Fills every dependent box, picks an entry and expects the boxes and the remembered values
// emptied, the new type noted and the controls of that type enabled.
void TestOptionRules::zoomType()
{
    QFETCH(QList<int>, values);
    QFETCH(int, entry);
    QFETCH(QString, type);
    QFETCH(QString, enabled);

    const char *const names[] = {"none", "session", "menu"};
    const char *const descriptions[] = {"No zoom", "Session", "Menu"};
    // The array is indexed by value, so its size comes from the last and therefore largest value;
    // the rows must list their values in ascending order. For {1, 2, 5} it gets six slots, and 0,
    // 3 and 4 stay empty entries that do not appear in the list.
    gaZoomTypes.assign(size_t(values.last() + 1), tEnumEntry());
    for (int i = 0; i < values.size(); ++i)
        gaZoomTypes[size_t(values[i])] = {names[i], descriptions[i], values[i]};

    // Only now, as the zoom list is filled from the array just written.
    makeSheet();
    MemorySheetControls &c = *m_controls;
    const QStringList boxes = {"txtZoomReturnField", "txtFieldZoomTo", "txtZoomToParallelMenus"};
    for (const QString &box : boxes)
        c.setText(box, QStringLiteral("old"));
    // A name that is none of the three types, so the pick below counts as a change in every row.
    gsOldZoomType = QStringLiteral("before");
    gsOldZoomReturnField = QStringLiteral("old");
    gsOldFieldZoomTo = QStringLiteral("old");
    gsOldParallelMenus = QStringLiteral("old");

    c.pick(QStringLiteral("cboFieldZoom"), entry);
    QCOMPARE(gsChosenZoomType(c), type);
    QCOMPARE(gsOldZoomType, type);
    QCOMPARE(gsOldZoomReturnField, QString());
    QCOMPARE(gsOldFieldZoomTo, QString());
    QCOMPARE(gsOldParallelMenus, QString());
    for (const QString &box : boxes)
        QCOMPARE(c.text(box), QString());
    QString shown;
    for (const char *name : {"txtZoomReturnField", "txtFieldZoomTo", "cmdZoomFieldZoom",
                             "txtZoomToParallelMenus", "cmdZoomSessionTable"})
        shown += c.enabled(QString::fromLatin1(name)) ? QLatin1Char('1') : QLatin1Char('0');
    // The target and its zoom button go together.
    QCOMPARE(shown, enabled.left(2) + enabled.mid(1, 1) + enabled.mid(2));
}

void TestOptionRules::zoomTypeKeepsTheTargetOfTheShownType()
{
    makeSheet();
    MemorySheetControls &c = *m_controls;
    // The first pick makes "session" the shown type. The target and return field are entered after
    // it, because the pick itself empties them.
    c.pick(QStringLiteral("cboFieldZoom"), 1);
    c.setText(QStringLiteral("txtFieldZoomTo"), QStringLiteral("dmord1100m000"));
    c.setText(QStringLiteral("txtZoomReturnField"), QStringLiteral("orno"));
    // Notes the two texts as accepted, as they would be after their own checks had passed.
    gsOldZoomReturnField = QStringLiteral("orno");
    gsOldFieldZoomTo = QStringLiteral("dmord1100m000");

    // The same entry again: the type found equals the remembered one, so neither the texts nor the
    // remembered values are emptied.
    c.pick(QStringLiteral("cboFieldZoom"), 1);
    QCOMPARE(c.text(QStringLiteral("txtFieldZoomTo")), QStringLiteral("dmord1100m000"));
    QCOMPARE(c.text(QStringLiteral("txtZoomReturnField")), QStringLiteral("orno"));
    QCOMPARE(gsOldZoomReturnField, QStringLiteral("orno"));
    QCOMPARE(gsOldFieldZoomTo, QStringLiteral("dmord1100m000"));
    QCOMPARE(gsOldZoomType, QStringLiteral("session"));

    // Another type empties both, and the target accepted for the other type
    // no longer counts.
    c.pick(QStringLiteral("cboFieldZoom"), 2);
    QCOMPARE(c.text(QStringLiteral("txtFieldZoomTo")), QString());
    QCOMPARE(gsOldFieldZoomTo, QString());
    QCOMPARE(gsOldZoomType, QStringLiteral("menu"));
}

// ---- Multi-currency ---------------------------------------------------------------------

void TestOptionRules::multiCurrency_data()
{
    QTest::addColumn<bool>("filling");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("enabled");

    // Checking writes -1 and locks the element box; unchecking writes 1 and opens it. During a
    // fill the rule must not act, or it would overwrite the 3 that was loaded.
    QTest::newRow("checked") << false << 1 << "-1" << false;
    QTest::newRow("unchecked") << false << 0 << "1" << true;
    QTest::newRow("checked while filling") << true << 1 << "3" << true;
    QTest::newRow("unchecked while filling") << true << 0 << "3" << true;
}

void TestOptionRules::multiCurrency()
{
    QFETCH(bool, filling);
    QFETCH(int, value);
    QFETCH(QString, element);
    QFETCH(bool, enabled);

    PropertySheet &sheet = makeSheet();
    MemorySheetControls &c = *m_controls;
    const QString box = QStringLiteral("txtElement");
    // This setting already runs the rule, with mbFilling still off, and so changes the element
    // box. The texts and the enabled state are therefore prepared after it.
    c.setValue(QStringLiteral("chkMultiCurrency"), 1 - value);
    c.setText(box, QStringLiteral("3"));
    c.setEnabled(box, true);
    // The element number is repeated in a label for each of six pages, and the rule has to keep
    // all of them equal to the box.
    for (int page = 1; page <= 6; ++page)
        c.setText(QStringLiteral("lblElementText(%1)").arg(page), QStringLiteral("3"));
    // Raised after the preparation, which could have cleared it. It shows whether the element
    // box's rule ran: down after a user's click, still up after a change during a fill.
    sheet.vars.mbValidationFailed = true;

    sheet.vars.mbFilling = filling;
    c.setValue(QStringLiteral("chkMultiCurrency"), value);
    QCOMPARE(c.text(box), element);
    QCOMPARE(c.enabled(box), enabled);
    for (int page = 1; page <= 6; ++page)
        QCOMPARE(c.text(QStringLiteral("lblElementText(%1)").arg(page)), element);
    // The element box's own rule ran: it ends the skip.
    QCOMPARE(sheet.vars.mbValidationFailed, filling);
}

// ---- Style options ----------------------------------------------------------------------

void TestOptionRules::enumerationStyles_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("style");

    QTest::newRow("check box") << "optCheckbox" << 1;
    QTest::newRow("list box") << "optListbox" << 2;
    QTest::newRow("option set") << "optOptionset" << 3;
}

// A click on another style gives what the style's defaults give, and the
// style is noted; a click on the style already chosen changes nothing.
void TestOptionRules::enumerationStyles()
{
    QFETCH(QString, option);
    QFETCH(int, style);

    // The controls the style defaults may touch. They are compared as one text, so a default that
    // reaches a further control is noticed only if that control is added here.
    const QStringList appearance = {
        "optCheckbox",   "optListbox",         "optOptionset",   "txtMaxDispLen",
        "txtMaxInpLen",  "chkLinkMaxDisplLenToDomain", "cboYesValue", "cboLabelPosition",
        "txtDefaultValue", "cboDefaultValue",  "chkAutoEnable",  "txtDispHeight",
    };
    // Builds the same starting state twice, once for the twin and once for the clicked sheet, so
    // that any difference between the two comes from the path taken.
    auto prepare = [this]() -> PropertySheet & {
        tField &field = showField(1);
        field.nDomainIndex = m_design->domain(QStringLiteral("yesno"), 7, 2);
        gaDomains[size_t(field.nDomainIndex)].bIsCheckBox = true;
        // A length to start from, identical in both runs, so the defaults work on the same input.
        m_controls->setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("5"));
        return *m_sheet;
    };

    // The style's defaults run by themselves, as the twin.
    PropertySheet &twin = prepare();
    // The style is noted before its option is set, so the option counts as already chosen and its
    // click runs nothing. The defaults then run exactly once, through the direct call.
    twin.vars.miEnumControl = style;
    m_controls->setValue(option, 1);
    twin.gSetControlDefaults();
    // Taken as text now, because the next prepare() destroys this sheet and its controls.
    const QString expected = controlStates(*m_controls, appearance);

    // From here on the reference twin must not be used: its sheet is gone.
    PropertySheet &sheet = prepare();
    // Any style other than the one to be clicked will do: 2 for the check box, 1 for the other
    // two. Without a difference the click would count as a repetition and leave everything alone.
    sheet.vars.miEnumControl = style == 1 ? 2 : 1;
    m_controls->setValue(option, 1);
    QCOMPARE(sheet.vars.miEnumControl, style);
    QCOMPARE(controlStates(*m_controls, appearance), expected);

    // The same style again: nothing runs.
    m_controls->setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("7"));
    const QString before = controlStates(*m_controls, appearance);
    // The option is already set, so click() is used to repeat the event without a change of value.
    // The 7 must survive; defaults that ran again could replace it.
    m_controls->click(option);
    QCOMPARE(controlStates(*m_controls, appearance), before);
    QCOMPARE(sheet.vars.miEnumControl, style);
}

void TestOptionRules::stringStylesRunAtEveryClick_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("displayHeight"); // afterwards

    QTest::newRow("normal") << "optStrNormal" << "1";
    QTest::newRow("list") << "optStrList" << "1";
    QTest::newRow("combo") << "optStrCombo" << "1";
    // The one style that ends with a height of 5; the other three end with 1.
    QTest::newRow("URL or text area") << "optStrUrlArea" << "5";
}

// The style chosen already: a click runs its defaults again over what the
// user changed since.
void TestOptionRules::stringStylesRunAtEveryClick()
{
    QFETCH(QString, option);
    QFETCH(QString, displayHeight);

    tField &field = showField(1);
    field.nDomainIndex = m_design->domain(QStringLiteral("desc"), 6);
    MemorySheetControls &c = *m_controls;
    const QString height = QStringLiteral("txtDispHeight");
    // The option comes first and the changed texts after it, since choosing the style runs its
    // defaults and would overwrite them.
    c.setValue(option, 1);
    c.setText(height, QStringLiteral("9"));
    c.setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("40"));
    c.setText(QStringLiteral("txtMaxInpLen"), QStringLiteral("10"));

    // Calls the sheet's click handler directly, because the option is already on. Unlike the
    // enumeration styles, these do not compare with the style noted before.
    m_sheet->sheetClick(option);
    QCOMPARE(c.text(height), displayHeight);
    // The text area keeps its display length of 40. With the other styles the display length ends
    // at the input length, so 40 becomes 10.
    QCOMPARE(c.text(QStringLiteral("txtMaxDispLen")),
             displayHeight == QLatin1String("5") ? QStringLiteral("40") : QStringLiteral("10"));
}

// ---- Label only -------------------------------------------------------------------------

void TestOptionRules::labelOnly_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("imageAfter");

    // A table field turned into a label gives up its table: it gets the fixed name label.only and
    // the matching image without a table, with or without a command. Plain and reference fields
    // keep both name and image.
    QTest::newRow("table field") << "tablefield" << "label.only" << "ntfield";
    QTest::newRow("table field with a command")
        << "tablefieldbutton" << "label.only" << "ntfieldbutton";
    QTest::newRow("plain field keeps its name") << "ntfield" << "dmord100.xyz" << "ntfield";
    QTest::newRow("reference field keeps its name") << "reffield" << "dmord100.xyz" << "reffield";
}

// One click has to run through the whole cascade: name and image, field type, mandatory input,
// domain reset and enabling. The checks below follow it step by step.
void TestOptionRules::labelOnly()
{
    QFETCH(QString, image);
    QFETCH(QString, name);
    QFETCH(QString, imageAfter);

    tField &field = showField(1, image);
    field.nDomainIndex = statusDomain(*m_design);
    PropertySheet &sheet = *m_sheet;
    MemorySheetControls &c = *m_controls;
    c.setText(QStringLiteral("txtFieldName"), QStringLiteral("dmord100.xyz"));
    c.setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
    c.setText(QStringLiteral("txtDomainCode"), QStringLiteral("stat"));
    c.setValue(QStringLiteral("chkMandatoryInput"), 1);
    msSetEnum(c, QStringLiteral("cboFieldType"), 1);
    // Confirms that all three positions are there first, so that the shorter list further down is
    // the work of the rule.
    QCOMPARE(c.listCount(QStringLiteral("cboLabelPosition")), 3);

    c.setValue(QStringLiteral("chkNoControl"), 1);

    QCOMPARE(c.text(QStringLiteral("txtFieldName")), name);
    QCOMPARE(sheet.vars.msNodeImage, imageAfter);
    // The remembered image moves along with the current one; otherwise the sheet would go on
    // comparing with an image the node no longer has.
    QCOMPARE(sheet.vars.msOldNodeImage, imageAfter);
    QCOMPARE(c.text(QStringLiteral("cboFieldType")), QStringLiteral("Display"));
    QVERIFY(!c.enabled(QStringLiteral("cboFieldType")));
    QCOMPARE(c.value(QStringLiteral("chkMandatoryInput")), 0);
    // Index 0 stands for a field without a domain. It is read from the model, so this proves that
    // the field itself was changed and not just the two texts on the sheet.
    QCOMPARE(DesignBuilder::fieldAt(1).nDomainIndex, qint16(0));
    QCOMPARE(c.text(QStringLiteral("txtDomainPackage")), QString());
    QCOMPARE(c.text(QStringLiteral("txtDomainCode")), QString());
    // Only the enabled state matters here: the filter keeps lines such as "txtLabelLengthMO on
    // 12", and an empty result means that all six controls are disabled.
    QCOMPARE(shortStates(c, {"chkLinkLabLenToDispLen", "chkLinkDisplFormatToDomain",
                                "chkLinkMaxDisplLenToDomain", "chkLinkMaxInpLenToDomain",
                                "txtLabelLengthMO", "txtLabelHeightMO"})
                 .filter(QStringLiteral(" on ")),
             QStringList());
    // A label has no control to stand to the right of, so that entry goes. The picture's own
    // position list is a separate one and keeps its three entries.
    QCOMPARE(entries(c, QStringLiteral("cboLabelPosition")),
             QStringList({"Left of the field:1", "Above the field:2"}));
    QCOMPARE(c.listCount(QStringLiteral("cboLabelPosPict")), 3);
}

void TestOptionRules::labelOnlyUndone_data()
{
    QTest::addColumn<bool>("mainTable");
    QTest::addColumn<int>("link");
    QTest::addColumn<QStringList>("after");

    // Linked, the MO length followed the emptied display length.
    QTest::newRow("linked MO length")
        << true << 1
        << QStringList {"chkLinkLabLenToDispLen on 1", "txtLabelLengthMO off 0",
                        "txtLabelHeightMO on 1"};
    QTest::newRow("unlinked MO length")
        << true << 0
        << QStringList {"chkLinkLabLenToDispLen on 0", "txtLabelLengthMO on 12",
                        "txtLabelHeightMO on 1"};
    // Unchecking label only does not simply enable everything again: the multi-occurrence controls
    // still need a main table and stay disabled without one, with their values kept.
    QTest::newRow("no main table leaves them")
        << false << 0
        << QStringList {"chkLinkLabLenToDispLen off 0", "txtLabelLengthMO off 12",
                        "txtLabelHeightMO off 1"};
}

void TestOptionRules::labelOnlyUndone()
{
    QFETCH(bool, mainTable);
    QFETCH(int, link);
    QFETCH(QStringList, after);

    showField(1, QStringLiteral("ntfield"));
    MemorySheetControls &c = *m_controls;
    // Set after the sheet was made, so the enabling rules meet it when label only is switched on
    // and off.
    setMainTable(mainTable);
    c.setText(QStringLiteral("txtLabelLengthMO"), QStringLiteral("12"));
    c.setText(QStringLiteral("txtLabelHeightMO"), QStringLiteral("1"));
    c.setValue(QStringLiteral("chkLinkLabLenToDispLen"), link);
    // Written a second time because setting the link can replace the length with the display
    // length. Both rows with a main table thus enter label only with 12; the linked one comes out
    // with 0, the unlinked one with 12.
    c.setText(QStringLiteral("txtLabelLengthMO"), QStringLiteral("12"));
    c.setValue(QStringLiteral("chkNoControl"), 1);
    const QStringList followers = {"chkLinkLabLenToDispLen", "txtLabelLengthMO",
                                   "txtLabelHeightMO"};
    for (const QString &follower : followers)
        QVERIFY(!c.enabled(follower));

    c.setValue(QStringLiteral("chkNoControl"), 0);
    QCOMPARE(shortStates(c, followers), after);
    // The third position returns at the end of the list, so the entries are the same as before
    // label only.
    QCOMPARE(entries(c, QStringLiteral("cboLabelPosition")),
             QStringList({"Left of the field:1", "Above the field:2", "Right of the field:3"}));
    QCOMPARE(m_sheet->vars.msOldNodeImage, m_sheet->vars.msNodeImage);
}

// Label only takes the field's domain and the plain field loses its table
// default; Cancel gives both back.
void TestOptionRules::cancelGivesBackWhatLabelOnlyTook()
{
    // The fill reads the domain's format from the host and asks whether the
    // field belongs to the main table.
    m_design.reset();
    // What init() built is released first, as the fixture brings platform doubles of its own. The
    // window and a builder are made again once the host is up.
    m_window.reset();
    m_platform.reset();
    SheetHostFixture host;
    // Without a host there is nothing to test. QSKIP leaves the function here, before the guard
    // exists, and cleanup() then meets pointers that are already empty.
    if (!host.setUp())
        QSKIP(qPrintable(host.reason()));
    // A failed QCOMPARE or QVERIFY returns from the function at once; the guard takes the host
    // down on those paths too.
    auto tearDown = qScopeGuard([&host] { host.tearDown(); });
    FakeModelHost model;
    model.mainTable = gsMainTable;
    // Set again after the fixture's start, together with the enumerations, so that the sheet finds
    // what init() had prepared for the other tests.
    gsHostViewFields = QString(kHostViewFieldsWidth, QLatin1Char(' '));
    fillEnumerations();
    m_window = std::make_unique<RecordingMainWindow>();
    tField &field = showField(1, QStringLiteral("tablefield"));
    field.nDomainIndex = statusDomain(*m_design);
    field.sTableDefault = QStringLiteral("dmstat.open");
    field.sDomainPackage = QStringLiteral("dm");
    field.sDomainCode = QStringLiteral("stat");
    field.bIsTableField = true;
    // Copied by value, because label only sets the field's own index to 0 and Cancel has to bring
    // back exactly this one.
    const qint16 domain = field.nDomainIndex;
    PropertySheet &sheet = *m_sheet;
    MemorySheetControls &c = *m_controls;
    sheet.vars.mbCurrentIsTableField = true;
    // The fill comes before any change: it shows the field in the state to which Cancel must
    // return.
    QVERIFY(sheet.mbFillProperties());

    c.setValue(QStringLiteral("chkNoControl"), 1);
    // The field counts as a plain one from here, so unchecking label only takes the path on which
    // the table default is lost.
    sheet.vars.mbCurrentIsTableField = false;
    c.setValue(QStringLiteral("chkNoControl"), 0);
    // Unchecking label only does not restore the domain. Without this check the comparison after
    // Cancel could pass without Cancel having done anything.
    QCOMPARE(DesignBuilder::fieldAt(1).nDomainIndex, qint16(0));

    sheet.cmdCancel_Click();
    QCOMPARE(DesignBuilder::fieldAt(1).nDomainIndex, domain);
    QCOMPARE(DesignBuilder::fieldAt(1).sTableDefault, QStringLiteral("dmstat.open"));
}

// ---- Default value ----------------------------------------------------------------------

void TestOptionRules::defaultValueOfAnEnumeration()
{
    tField &field = showField(5);
    field.nDomainIndex = statusDomain(*m_design);
    MemorySheetControls &c = *m_controls;
    const QString list = QStringLiteral("cboDefaultValue");
    const QString box = QStringLiteral("txtDefaultValue");

    // Checking the box fills the list with the domain's constants and takes the first. The list
    // shows the description "Open", while the text box gets the constant's full name, dmstat.open.
    c.setValue(QStringLiteral("chkDefault"), 1);
    QCOMPARE(entries(c, list), QStringList({"Open:1", "Released:2", "Closed:3"}));
    QCOMPARE(c.listIndex(list), 0);
    QCOMPARE(c.text(box), QStringLiteral("dmstat.open"));
    QVERIFY(c.enabled(box));
    QVERIFY(c.enabled(list));

    // A picked entry and a typed text.
    c.pick(list, 2);
    // Entry 2 is "Closed:3", and the text box follows with the name of that constant.
    QCOMPARE(c.text(box), QStringLiteral("dmstat.closed"));
    // Emptied first, so that the typed letters are the whole text. Text that matches no constant
    // goes into the box as it was typed.
    c.setText(list, QString());
    c.type(list, QStringLiteral("abc"));
    QCOMPARE(c.text(box), QStringLiteral("abc"));

    // Unchecking empties the text and the list and disables both, so checking again has to build
    // the list anew.
    c.setValue(QStringLiteral("chkDefault"), 0);
    QCOMPARE(c.text(box), QString());
    QVERIFY(!c.enabled(box));
    QVERIFY(!c.enabled(list));
    QCOMPARE(c.listCount(list), 0);

    // Checked again: the first constant once more.
    c.setValue(QStringLiteral("chkDefault"), 1);
    QCOMPARE(c.text(box), QStringLiteral("dmstat.open"));
    // Nothing was stored: no text row was asked for.
    QVERIFY(!DesignBuilder::fieldAt(5).b302Loaded);
}

void TestOptionRules::defaultValueLoadsTheTextRowOnce_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("loaded") << false;
    QTest::newRow("query refused") << true;
}

void TestOptionRules::defaultValueLoadsTheTextRowOnce()
{
    QFETCH(bool, refused);

    // The simulated host brings its own platform doubles.
    m_design.reset();
    m_window.reset();
    m_platform.reset();
    SheetHostFixture host;
    if (!host.setUp())
        QSKIP(qPrintable(host.reason()));
    // The object set a started editor keeps open for the run.
    glObjectSet = glKirvOpenObjectSet(QStringLiteral("kxadv301"));
    QVERIFY(glObjectSet > 0);
    // The object set is closed while the host is still up, and only then is the host taken down.
    // The global goes back to 0 so that later tests do not use a handle that is closed.
    auto tearDown = qScopeGuard([&host] {
        glKirvCloseObjectSet(glObjectSet);
        glObjectSet = 0;
        host.tearDown();
    });
    fillEnumerations();
    m_window = std::make_unique<RecordingMainWindow>();

    QSqlQuery update(host.dictionary.shared()->database());
    // Gives the text row known contents: the expression must arrive in txtInpRefExpr and za_prop
    // as the check of chkSyncField. The sequence number 7 is the slot shown below.
    QVERIFY(update.exec(QStringLiteral("UPDATE kxadv302 SET inpc = 'amnt > 0', za_prop = 1 "
                                       "WHERE cfrm = '1110m0001' AND sequ = 7")));
    tField &field = showField(7);
    // A stored field whose text row is not loaded yet: this pair makes the default value box ask
    // for the row. In defaultValueOfAnEnumeration() the field is not stored, and nothing is asked.
    field.bStored = true;
    field.b302Loaded = false;
    // Two different markers, one in the model and one on the sheet, show separately whether a
    // refused query left each of them alone.
    field.sInpRefExpr = QStringLiteral("unread");
    MemorySheetControls &c = *m_controls;
    c.setText(QStringLiteral("txtInpRefExpr"), QStringLiteral("shown"));
    // The error hits the next call of this function and is then used up, which lets the second
    // attempt at the end succeed.
    if (refused)
        host.host->injectHostError(kLibSam, QStringLiteral("am_define_full_query"));

    c.setValue(QStringLiteral("chkDefault"), 1);
    const QStringList defines = host.calls(QStringLiteral("am_define_full_query"));
    QCOMPARE(defines.size(), 1);
    // The first arg() fills %1 with the column list and the second fills %2 with the object set,
    // although %2 comes first in the text. The filter names the complete key down to sequence 7,
    // so the query is narrowed to one row.
    QCOMPARE(defines.first(),
             QStringLiteral("am_define_full_query(%2,\"%1\",\"kxadv302\",\"kxadv302._index1 = "
                            "{'2','dm','D01 ','00','    ','ord','1110m0001',7}\",\"\")")
                 .arg(gsTextQueryColumns()).arg(glObjectSet));
    // A refused query does not block the box: the default value can still be entered.
    QVERIFY(c.enabled(QStringLiteral("txtDefaultValue")));
    if (refused) {
        // The loaded flag stays down after a refusal, and that is what makes the next click ask
        // again.
        QVERIFY(!DesignBuilder::fieldAt(7).b302Loaded);
        QCOMPARE(DesignBuilder::fieldAt(7).sInpRefExpr, QStringLiteral("unread"));
        QCOMPARE(c.text(QStringLiteral("txtInpRefExpr")), QStringLiteral("shown"));
    } else {
        QVERIFY(DesignBuilder::fieldAt(7).b302Loaded);
        QCOMPARE(c.text(QStringLiteral("txtInpRefExpr")), QStringLiteral("amnt > 0"));
        QCOMPARE(c.value(QStringLiteral("chkSyncField")), 1);
        // One fetch and one close for the one query: the key names a single row, and the query is
        // closed after reading it.
        QCOMPARE(host.calls(QStringLiteral("am_query_fetch")).size(), 1);
        QCOMPARE(host.calls(QStringLiteral("am_query_close")).size(), 1);
    }

    c.setValue(QStringLiteral("chkDefault"), 0);
    QCOMPARE(c.text(QStringLiteral("txtDefaultValue")), QString());
    QVERIFY(!c.enabled(QStringLiteral("txtDefaultValue")));
    QVERIFY(!c.enabled(QStringLiteral("cboDefaultValue")));

    // Checked again: a loaded row is not asked for again, a refused one is.
    c.setValue(QStringLiteral("chkDefault"), 1);
    // The host's record of calls keeps growing over the test: after a refusal the second click
    // makes it 2, after a successful load it stays at 1.
    QCOMPARE(host.calls(QStringLiteral("am_define_full_query")).size(), refused ? 2 : 1);
    QVERIFY(DesignBuilder::fieldAt(7).b302Loaded);
    QCOMPARE(c.text(QStringLiteral("txtInpRefExpr")), QStringLiteral("amnt > 0"));
}

// The class with Q_OBJECT is declared in a .cpp file, so the generated .moc file must be included
// after it, or the test does not link.
QTEST_MAIN(TestOptionRules)
#include "tst_optionrules.moc"
