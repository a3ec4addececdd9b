// The property sheet opened from the main window on the demo form, in
// process against the simulated host with a fresh dictionary per case: the
// kind, caption, container, size and Prev/Next of every kind of node, the
// captions of the first opening and the calls of later ones, the
// structural enabling rules, read-only mode, the editor's lock through OK,
// Cancel, Esc and the close box, the tab pages, the ways into the sheet,
// a sheet made while the tree is hidden, Exit, and the main window's close
// while the sheet is open.

#include "EditorRunFixture.h"
#include "ForwardingMainWindow.h"
#include "ScriptedSheetChecks.h"

#include "model/MainWindowServices.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "validation/SheetInventory.h"
#include "properties/WidgetSheetControls.h"
#include "properties/globals.h"

#include <QAction>
#include <QToolBar>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// One name serves two look-ups: it addresses the window itself in the SheetControls calls, and it
// is the object name by which sheetDialog() finds the dialog.
const QString kWindow = QStringLiteral("frm_Properties");
const QString kGetLabel = QStringLiteral("get.label");

// The main window's services as the sheet reaches them, recording the
// lock's turns and the focus on their way to the real window.
class LockRecorder : public ForwardingMainWindow
{
public:
    using ForwardingMainWindow::ForwardingMainWindow;

    // Recorded before it is passed on, so the entry stands in the list even if the real window's
    // focus handling leads to further calls.
    void setFocus() override
    {
        calls << QStringLiteral("focus");
        ForwardingMainWindow::setFocus();
    }
    // Passed on first, because the same call both locks and unlocks: which of the two it was can
    // only be read from mbEditorDisabled() afterwards.
    void mToggleEnablingQME() override
    {
        ForwardingMainWindow::mToggleEnablingQME();
        calls << (m_window.mbEditorDisabled() ? QStringLiteral("lock") : QStringLiteral("unlock"));
    }

    // The order counts: the ways out are compared with the exact list "unlock", "focus", so an
    // extra turn of the lock or a focus set too early fails the case.
    QStringList calls;
};

// Gives the controls of the sheet now installed. A sheet must have been made first: without one
// qFatal ends the whole test program, not just the running case.
SheetControls &sheetControls()
{
    SheetControls *controls = installedSheetControls();
    if (!controls)
        qFatal("no property sheet is loaded");
    return *controls;
}

// Null until a sheet has been made under this main window. A sheet that was answered is only
// hidden and is still found here, so a pointer alone does not mean that it is open.
PropertySheetDialog *sheetDialog(frm_QuillmarEditor &w)
{
    return w.findChild<PropertySheetDialog *>(kWindow);
}

// The twips of one pixel, the tolerance of outer sizes.
constexpr int kPixel = 15;

} // namespace

// Qt Test runs init() before and cleanup() after each data row, so every row starts with a newly
// set up fixture. A case may end with its sheet still open, since cleanup() tears down whatever is
// left.
class TestPropertySheetRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void kindsOfSheet_data();
    void kindsOfSheet();
    void firstAndLaterOpenings();
    void structuralRules_data();
    void structuralRules();
    void linkedValueUnderAnOptionSetParent();
    void readOnlyMode();
    void lockThroughEveryWayOut_data();
    void lockThroughEveryWayOut();
    void failedStoreKeepsTheLock();
    void tabPages();
    void waysIntoTheSheet();
    void sheetMadeWhileTheTreeIsHidden();
    void exitUnloadsTheSheet();
    void closingTheMainWindowKeepsTheSheet_data();
    void closingTheMainWindowKeepsTheSheet();

private:
    // The blank default mode leaves the sheet editable; readOnlyMode() passes "r" instead.
    frm_QuillmarEditor &openOn(const QString &key, const QString &mode = QStringLiteral(" "));
    void select(const QString &key);

    // Shared by the helpers and the cases. Its window member is used by select(), so f.open() has
    // to come before any selection.
    EditorRunFixture f;
};

void TestPropertySheetRun::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
}

void TestPropertySheetRun::cleanup()
{
    // The prompts are asked before tearDown() and the result is verified last: a failing QVERIFY
    // returns at once, and placed here it would skip the teardown and leave this case's state to
    // the next one.
    const bool allShown = f.platform->prompts.verifyAllShown();
    f.tearDown();
    // The installed controls are reached through a global function, so a sheet that outlived its
    // window would be picked up by the next case.
    QVERIFY(!installedSheetControls());
    QVERIFY(allShown);
}

// Makes the node with this key the tree's selected item. QVERIFY2 leaves only this function, so
// after an unknown key the failure is recorded but the calling case runs on.
void TestPropertySheetRun::select(const QString &key)
{
    NodeTree &tree = f.window->tvwGroups();
    QVERIFY2(tree.node(key), qPrintable(key));
    tree.setSelectedItem(tree.node(key));
}

// Opens the editor, selects the node and then shows the sheet. The selection has to come first,
// because the sheet takes its kind, caption and container from the selected node.
frm_QuillmarEditor &TestPropertySheetRun::openOn(const QString &key, const QString &mode)
{
    frm_QuillmarEditor &w = f.open(mode);
    select(key);
    w.mShowProperties();
    return w;
}

void TestPropertySheetRun::kindsOfSheet_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("container");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("buttonsTop");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");

    // Sizes are in twips. Prev and Next stay within one kind: g_1 and f_1 have no Prev, g_2 and
    // f_13 no Next, and the only picture has neither, although field f_13 comes just before it in
    // number.
    QTest::newRow("form") << "g_0" << "Form &Properties" << "Form properties" << "fraForm" << 3300
                          << 2300 << false << false;
    QTest::newRow("first group") << "g_1" << "Group &Properties" << "Group properties"
                                 << "fraGroups" << 8100 << 7100 << false << true;
    QTest::newRow("last group") << "g_2" << "Group &Properties" << "Group properties"
                                << "fraGroups" << 8100 << 7100 << true << false;
    QTest::newRow("first field") << "f_1" << "Field &Properties" << "Field properties"
                                 << "tabProperties" << 6800 << 5870 << false << true;
    QTest::newRow("middle field") << "f_3" << "Field &Properties" << "Field properties"
                                  << "tabProperties" << 6800 << 5870 << true << true;
    QTest::newRow("last field") << "f_13" << "Field &Properties" << "Field properties"
                                << "tabProperties" << 6800 << 5870 << true << false;
    QTest::newRow("picture") << "p_14" << "Picture &Properties" << "Picture properties"
                             << "fraPictures" << 6800 << 5870 << false << false;
}

void TestPropertySheetRun::kindsOfSheet()
{
    QFETCH(QString, key);
    QFETCH(QString, tag);
    QFETCH(QString, caption);
    QFETCH(QString, container);
    QFETCH(int, height);
    QFETCH(int, buttonsTop);
    QFETCH(bool, prev);
    QFETCH(bool, next);

    openOn(key);
    SheetControls &c = sheetControls();
    QVERIFY(c.visible(kWindow));
    QCOMPARE(c.tag(kWindow), tag);
    QCOMPARE(c.text(kWindow), caption);
    // Outer sizes may be off by one pixel, 15 twips. A height of 6800 is 453 1/3 pixels, so a real
    // window can only come near it: 453 pixels give 6795 and 454 give 6810, and both pass.
    QVERIFY2(qAbs(c.height(kWindow) - height) <= kPixel, qPrintable(QString::number(c.height(kWindow))));
    QVERIFY2(qAbs(c.width(kWindow) - 8160) <= kPixel, qPrintable(QString::number(c.width(kWindow))));
    // The buttons are compared without tolerance. A top of 5870 is no whole number of pixels
    // either, so this holds only while top() gives back the twips that were set, not a value
    // worked back from pixels.
    for (const char *button : {"cmdPrev", "cmdNext", "cmdOk", "cmdCancel", "cmdHelp"})
        QCOMPARE(c.top(QString::fromLatin1(button)), buttonsTop);
    QCOMPARE(c.enabled(QStringLiteral("cmdPrev")), prev);
    QCOMPARE(c.enabled(QStringLiteral("cmdNext")), next);

    // The kind's container alone is shown, at its place.
    for (const char *name : {"fraForm", "fraGroups", "tabProperties", "fraPictures"})
        QCOMPARE(c.visible(QString::fromLatin1(name)), container == QLatin1String(name));
    QCOMPARE(c.left(container), 120);
    QCOMPARE(c.top(container), 90);
    // The seven tab pages are controls of their own beside tabProperties, so they are counted
    // separately: exactly one may show for a field, and none may be left over for the other kinds.
    int pagesShown = 0;
    for (int page = 1; page <= 7; ++page)
        pagesShown += c.visible(QStringLiteral("fraProperties(%1)").arg(page)) ? 1 : 0;
    if (container == QLatin1String("tabProperties")) {
        QCOMPARE(pagesShown, 1);
        QCOMPARE(c.height(container), 5700);
    } else {
        QCOMPARE(pagesShown, 0);
    }
    // Opening the sheet locks the editor, whatever the kind of node.
    QVERIFY(f.window->mbEditorDisabled());
}

void TestPropertySheetRun::firstAndLaterOpenings()
{
    frm_QuillmarEditor &w = f.open();
    // The start-up makes no sheet; the first Properties does.
    QVERIFY(!gbPropertiesLoaded);
    QVERIFY(!sheetDialog(w));
    select(QStringLiteral("f_1"));
    // Taken after the selection, so that calls made by selecting the node do not count towards the
    // opening.
    const qsizetype mark = f.callMark();
    w.mShowProperties();
    QVERIFY(gbPropertiesLoaded);
    SheetControls &c = sheetControls();

    // One get.label per caption and tab, the kind's caption, and the three
    // captions that follow the field's domain, which the fill sets.
    const QStringList labels = f.calls({kGetLabel}, mark);
    // 139 captions and tabs, 1 caption for the kind and 3 for the domain make 143 calls. A control
    // with a caption added to or removed from the sheet changes the first number.
    QCOMPARE(labels.size(), 139 + 1 + 3);
    for (const char *code : {"qmadv301.maxd1", "qmadv301.maxi1", "qmadv301.link"})
        QVERIFY2(std::any_of(labels.cbegin(), labels.cend(),
                             [code](const QString &call) { return call.contains(QLatin1String(code)); }),
                 code);
    QCOMPARE(c.text(QStringLiteral("chkRichView")), QStringLiteral("Rich view"));
    QCOMPARE(c.text(QStringLiteral("optStrUrlArea")), QStringLiteral("URL or text area"));
    QCOMPARE(c.text(QStringLiteral("tabProperties(3)")), QStringLiteral("Position"));
    QCOMPARE(c.text(QStringLiteral("cmdOk")), QStringLiteral("OK"));
    QCOMPARE(c.text(QStringLiteral("fraMaxDispLen")), QStringLiteral("Maximum display length"));
    QCOMPARE(c.text(QStringLiteral("cmdNext")), QStringLiteral("&>>"));
    QCOMPARE(c.text(QStringLiteral("cmdPrev")), QStringLiteral("&<<"));
    QCOMPARE(c.text(QStringLiteral("cmdDummyStretchCursor")), QStringLiteral("Command1"));
    // Centred on the 800 x 800 pixel offscreen screen at the first load.
    QCOMPARE(c.left(kWindow), 1920);
    QCOMPARE(c.top(kWindow), 2650);

    // Cancel hides the sheet without unloading it, so the next opening reuses the same window with
    // its captions already in place.
    sheetDialog(w)->sheet().cmdCancel_Click();
    select(QStringLiteral("f_3"));
    const qsizetype second = f.callMark();
    w.mShowProperties();
    // The kind's caption and the three captions of the field's domain, no
    // other call.
    const QStringList calls = f.calls({}, second);
    // The 1 + 3 calls that depend on the selected field remain; the 139 fixed captions must not be
    // asked for again.
    QCOMPARE(calls.size(), 4);
    for (const QString &call : calls)
        QVERIFY2(call.startsWith(QLatin1String("get.label(")), qPrintable(call));
    // The order is checked too: the kind's caption is fetched after the three that the fill sets.
    QVERIFY2(calls.last().contains(QLatin1String("\"qmfrm.PropField")), qPrintable(calls.last()));
    // The height changes with the kind; the place stays.
    QCOMPARE(c.left(kWindow), 1920);
    QCOMPARE(c.top(kWindow), 2650);
}

void TestPropertySheetRun::structuralRules_data()
{
    // The rows name only the controls whose state follows from the node's place or kind. A control
    // in neither list is not checked, and an empty list checks nothing on its side.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");

    QTest::newRow("first group")
        << "g_1"
        << QStringList {"chkRepeatingGroup", "optGroupAlignmentDef", "optGroupAlignmentEqu",
                        "optGroupAlignmentSpec"}
        << QStringList {"chkGrpBeside", "chkSelection", "txtParentTable", "cmdParentTableZoom"};
    QTest::newRow("second group")
        << "g_2"
        << QStringList {"optGroupAlignmentDef", "optGroupAlignmentEqu", "optGroupAlignmentSpec"}
        << QStringList {"chkRepeatingGroup", "chkGrpBeside", "chkSelection", "txtParentTable",
                        "cmdParentTableZoom"};
    QTest::newRow("form") << "g_0" << QStringList {"chkSingleOcc", "chkMultiOcc"} << QStringList {};
    QTest::newRow("reference field with a child and a command")
        << "f_2"
        << QStringList {"chkImmediateBehind", "txtSearchDesc", "cmdZoomSearchDesc", "chkDependent"}
        << QStringList {"chkAutoEnable"};
    // Read with the rows around it: chkDependent is disabled on f_1 but enabled on f_2 and f_3.
    QTest::newRow("first field") << "f_1" << QStringList {}
                                 << QStringList {"chkDependent", "txtSearchDesc"};
    QTest::newRow("child field") << "f_3" << QStringList {"chkDependent"}
                                 << QStringList {"cboLinkedValue"};
    QTest::newRow("picture")
        << "p_14" << QStringList {"chkSingleOccPict", "chkMultiOccPict", "chkDragDropPict"}
        << QStringList {"chkImmediateBehindPict"};
}

void TestPropertySheetRun::structuralRules()
{
    QFETCH(QString, key);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);

    openOn(key);
    SheetControls &c = sheetControls();
    for (const QString &name : enabled)
        QVERIFY2(c.enabled(name), qPrintable(name + QStringLiteral(" should be enabled")));
    for (const QString &name : disabled)
        QVERIFY2(!c.enabled(name), qPrintable(name + QStringLiteral(" should be disabled")));
    if (key == QLatin1String("f_2"))
        QVERIFY(!c.visible(QStringLiteral("cboDefaultValue")));
    // The parent f_2 is no option set on the demo form, so there are no values to link to.
    // linkedValueUnderAnOptionSetParent() covers the filled list.
    if (key == QLatin1String("f_3"))
        QCOMPARE(c.listCount(QStringLiteral("cboLinkedValue")), 0);
}

void TestPropertySheetRun::linkedValueUnderAnOptionSetParent()
{
    frm_QuillmarEditor &w = f.open();
    // f_3 lies under f_2; make the parent an option set of the domain "stat".
    qint16 stat = 0;
    // The search starts at 1, which leaves 0 free to mean "not found" for the check below. There
    // is no break, so the last matching domain wins.
    for (size_t i = 1; i < gaDomains.size(); ++i) {
        if (gaDomains[i].sDomain.endsWith(QLatin1String("stat")))
            stat = qint16(i);
    }
    QVERIFY(stat > 0);
    // The parent is changed in memory only and before the sheet opens, since the fill reads these
    // arrays. The index matches the number in the tree key: gaFields[2] is f_2 and gaFields[3] is
    // f_3.
    gaFields[2].lControl = 3;
    gaFields[2].nDomainIndex = stat;
    SheetControls *c = nullptr;
    // Each pair is a stored constant and the text it must select. The comparison goes through the
    // text of the selected entry, so the case does not depend on where in the list an entry
    // stands.
    const QList<QPair<int, QString>> cases = {{2, QStringLiteral("Released")},
                                              {9, QStringLiteral("Open")}};
    for (const auto &[constant, shown] : cases) {
        gaFields[3].iLinkedConst = qint16(constant);
        select(QStringLiteral("f_3"));
        w.mShowProperties();
        // Fetched only after the opening, because in the first pass no sheet exists before it.
        c = &sheetControls();
        QVERIFY(c->enabled(QStringLiteral("cboLinkedValue")));
        const int index = c->listIndex(QStringLiteral("cboLinkedValue"));
        QVERIFY(index >= 0);
        QCOMPARE(c->listText(QStringLiteral("cboLinkedValue"), index), shown);
        // Gives the lock back; while the sheet is open the editor is locked and the next pass
        // could not open it anew.
        sheetDialog(w)->sheet().cmdCancel_Click();
    }
}

void TestPropertySheetRun::readOnlyMode()
{
    frm_QuillmarEditor &w = openOn(QStringLiteral("f_1"), QStringLiteral("r"));
    // Made after the sheet was opened, so the lock taken by the opening is not in its list and
    // only the way out is recorded.
    LockRecorder lock(w);
    SheetControls &c = sheetControls();
    // Goes through the inventory of the whole sheet, so the containers of the other kinds of node
    // are checked as well, not just the field's pages.
    for (const SheetControlRow &row : sheetInventory()) {
        const QString name = QString::fromLatin1(row.name);
        const bool input = row.kind == SheetControlKind::CheckBox
            || row.kind == SheetControlKind::TextBox || row.kind == SheetControlKind::MultiLineTextBox
            || row.kind == SheetControlKind::OptionButton || row.kind == SheetControlKind::Button
            || row.kind == SheetControlKind::ZoomButton || row.kind == SheetControlKind::DropDownList
            || row.kind == SheetControlKind::ComboBox;
        // Leaves out what takes no input, and controls that do not sit in a frame, such as the
        // bottom buttons, which stay enabled and are checked after the loop.
        if (!input || !QLatin1String(row.container).startsWith(QLatin1String("fra")))
            continue;
        // The three zooms on labels are the exception: they stay usable in read-only mode.
        const bool zoom = name == QLatin1String("cmdLabelsZoom")
            || name == QLatin1String("cmdLabelsZoomPict") || name == QLatin1String("cmdGroupLabelsZoom");
        QVERIFY2(c.enabled(name) == zoom, qPrintable(name));
    }
    for (const char *name : {"cmdOk", "cmdCancel", "cmdHelp", "tabProperties"})
        QVERIFY(c.enabled(QString::fromLatin1(name)));

    ScriptedSheetChecks checks;
    const qsizetype mark = f.callMark();
    // In read-only mode OK only closes: the sheet hides and the lock is released, but no check
    // runs and the host is not called.
    sheetDialog(w)->sheet().cmdOk_Click();
    QVERIFY(!c.visible(kWindow));
    QCOMPARE(lock.calls, (QStringList {"unlock", "focus"}));
    QVERIFY(checks.calls.isEmpty());
    QVERIFY(f.calls({}, mark).isEmpty());
}

void TestPropertySheetRun::lockThroughEveryWayOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("OK") << "ok";
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void TestPropertySheetRun::lockThroughEveryWayOut()
{
    QFETCH(QString, way);
    frm_QuillmarEditor &w = openOn(QStringLiteral("f_1"));
    LockRecorder lock(w);
    PropertySheetDialog *dialog = sheetDialog(w);
    QVERIFY(dialog);
    // The domain is changed behind the sheet after it opened, to show whether leaving restores
    // what the sheet remembered. From domain 4, say, the field holds 5 meanwhile; Cancel, Esc and
    // the close box must bring back 4, and OK must leave 5.
    const qint16 domain = gaFields[1].nDomainIndex;
    gaFields[1].nDomainIndex = qint16(domain + 1);

    if (way == QLatin1String("ok")) {
        dialog->sheet().cmdOk_Click();
    } else if (way == QLatin1String("cancel")) {
        dialog->sheet().cmdCancel_Click();
    } else if (way == QLatin1String("esc")) {
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // The key goes to the control with the focus, as it would for a user, and to the dialog
        // itself only when none has it.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    } else {
        dialog->close();
    }
    QCOMPARE(lock.calls, (QStringList {"unlock", "focus"}));
    QVERIFY(!w.mbEditorDisabled());
    QVERIFY(!sheetControls().visible(kWindow));
    // Every way out hides the sheet but keeps it loaded, so the dialog is still the same object.
    QVERIFY(gbPropertiesLoaded);
    QCOMPARE(sheetDialog(w), dialog);
    // Every way but OK gives the field its domain back.
    QCOMPARE(gaFields[1].nDomainIndex, way == QLatin1String("ok") ? qint16(domain + 1) : domain);
}

void TestPropertySheetRun::failedStoreKeepsTheLock()
{
    frm_QuillmarEditor &w = openOn(QStringLiteral("f_1"));
    LockRecorder lock(w);
    ScriptedSheetChecks checks;
    checks.fieldProps = false;
    // The box has to be announced before the click that raises it; cleanup() then also fails the
    // case if it never appeared.
    f.expectHostBox(QStringLiteral("qmrs0107"), 48);
    PropertySheet &sheet = sheetDialog(w)->sheet();
    sheet.cmdOk_Click();
    QVERIFY(sheetControls().visible(kWindow));
    QVERIFY(w.mbEditorDisabled());
    // A refused OK must neither release the lock nor move the focus: the sheet stays open for the
    // user to correct the entry.
    QVERIFY(lock.calls.isEmpty());

    checks.fieldProps = true;
    sheet.cmdOk_Click();
    // The second OK runs the check afresh, hence two entries, while the lock is released only
    // once.
    QCOMPARE(checks.calls, (QStringList {"fieldProps", "fieldProps"}));
    QCOMPARE(lock.calls, (QStringList {"unlock", "focus"}));
    QVERIFY(!w.mbEditorDisabled());
}

void TestPropertySheetRun::tabPages()
{
    frm_QuillmarEditor &w = openOn(QStringLiteral("f_1"));
    PropertySheet &sheet = sheetDialog(w)->sheet();
    SheetControls &c = sheetControls();
    QCOMPARE(c.value(QStringLiteral("tabProperties")), 1);
    QVERIFY(c.visible(QStringLiteral("fraProperties(1)")));

    // Setting the tab's value is enough to switch the page; no click is sent by hand here.
    c.setValue(QStringLiteral("tabProperties"), 4);
    for (int page = 1; page <= 7; ++page)
        QCOMPARE(c.visible(QStringLiteral("fraProperties(%1)").arg(page)), page == 4);
    QCOMPARE(sheet.vars.miCurrentTab, 4);

    // A second switch to the shown page changes nothing.
    c.setVisible(QStringLiteral("fraProperties(4)"), false);
    // Page 4 was hidden by hand just before, as a probe: a handler that switched again would show
    // it. That it stays hidden proves the early way out when the tab equals miCurrentTab.
    sheet.tabProperties_Click();
    QVERIFY(!c.visible(QStringLiteral("fraProperties(4)")));
    c.setVisible(QStringLiteral("fraProperties(4)"), true);

    sheet.cmdOk_Click();
    select(QStringLiteral("f_5"));
    w.mShowProperties();
    // The chosen tab outlasts the closing and the change of field: f_5 opens on page 4, not on
    // page 1.
    QCOMPARE(c.value(QStringLiteral("tabProperties")), 4);
    for (int page = 1; page <= 7; ++page)
        QCOMPARE(c.visible(QStringLiteral("fraProperties(%1)").arg(page)), page == 4);
}

void TestPropertySheetRun::waysIntoTheSheet()
{
    frm_QuillmarEditor &w = f.open();
    w.show();
    // The key strokes below go through the window's shortcuts, which Qt serves only in the active
    // window.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    select(QStringLiteral("f_1"));

    // Tells whether the sheet is visible, as 1 or 0; it does not count how often it was opened.
    const auto openings = [&w]() {
        return sheetDialog(w) && sheetDialog(w)->isVisible() ? 1 : 0;
    };
    const QList<std::function<void()>> ways = {
        [&w] { QTest::keyClick(w.tvwGroupsView(), Qt::Key_F5, Qt::ControlModifier); },
        [&w] {
            QAction *button = w.toolbarButton(QStringLiteral("mnuEProperties"));
            QToolBar *toolbar = w.findChild<QToolBar *>();
            QTest::mouseClick(toolbar->widgetForAction(button), Qt::LeftButton);
        },
        [&w] { QTest::keyClick(w.tvwGroupsView(), Qt::Key_Return, Qt::AltModifier); },
    };
    for (qsizetype i = 0; i < ways.size(); ++i) {
        ways[i]();
        QVERIFY2(openings() == 1, qPrintable(QString::number(i)));
        QVERIFY(w.mbEditorDisabled());
        // While the sheet is open every way in is locked.
        for (const auto &again : ways)
            again();
        // The call that locks the editor also unlocks it, so a way in that got through a second
        // time could show here as an editor set free.
        QVERIFY(w.mbEditorDisabled());
        sheetDialog(w)->sheet().cmdCancel_Click();
        QVERIFY(!w.mbEditorDisabled());
        // Closing the sheet need not make the main window active again at once, and the next way
        // in may be a key stroke.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
}

void TestPropertySheetRun::sheetMadeWhileTheTreeIsHidden()
{
    frm_QuillmarEditor &w = f.open();
    select(QStringLiteral("f_1"));
    // The flag is off only while the dialog is constructed. A sheet made then gets neither
    // captions nor list entries: cmdOk still shows its code "qmcmd.Ok".
    gbTreeVisible = false;
    auto *dialog = new PropertySheetDialog(&w);
    // Handed to the main window so that mShowProperties() uses this sheet instead of making
    // another.
    w.setPropertySheetWindow(dialog);
    gbTreeVisible = true;
    SheetControls &c = sheetControls();
    QVERIFY(!c.visible(kWindow));
    QCOMPARE(c.text(QStringLiteral("cmdOk")), QStringLiteral("qmcmd.Ok"));
    QCOMPARE(c.listCount(QStringLiteral("cboFieldZoom")), 0);

    w.mShowProperties();
    QVERIFY(c.visible(kWindow));
    QCOMPARE(c.text(QStringLiteral("cmdOk")), QStringLiteral("OK"));
    // The first real opening makes up for what the construction left out, here the entries of the
    // list.
    QCOMPARE(c.listCount(QStringLiteral("cboFieldZoom")), 3);
    // The sheet is also centred only now. The screen is 800 x 15 = 12000 twips wide and the sheet
    // 8160, which leaves (12000 - 8160) / 2 = 1920 on the left, the same place as after an
    // ordinary first opening.
    QCOMPARE(c.left(kWindow), 1920);
    QCOMPARE(c.top(kWindow), 2650);
}

void TestPropertySheetRun::exitUnloadsTheSheet()
{
    frm_QuillmarEditor &w = openOn(QStringLiteral("f_1"));
    // Exit is disabled while the sheet is open, so the sheet is answered first. It stays loaded,
    // which the next check makes sure of.
    sheetDialog(w)->sheet().cmdCancel_Click();
    QVERIFY(installedSheetControls());
    w.mnuFExit_Click();
    QVERIFY(!installedSheetControls());
    QVERIFY(!gbPropertiesLoaded);
    QVERIFY(!propertySheetServices().isVisible());
    // The dialog is deleted through a deferred delete, which waits for the event loop. Sending
    // those events by hand lets the next line see that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!sheetDialog(w));
}

// The main window's close box (or Alt+F4) while the sheet is open: File >
// Exit is disabled then, and so is the close. Nothing is asked, the
// program goes on, and the sheet stays with what was typed on it, on a
// design with changes or without. Once the sheet is answered, the close
// gives Exit again.
void TestPropertySheetRun::closingTheMainWindowKeepsTheSheet_data()
{
    QTest::addColumn<bool>("changed");

    QTest::newRow("unchanged design") << false;
    QTest::newRow("changed design") << true;
}

void TestPropertySheetRun::closingTheMainWindowKeepsTheSheet()
{
    QFETCH(bool, changed);
    // Stored once, so that only the change of the row leaves anything to
    // ask about.
    frm_QuillmarEditor &w = f.open();
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    select(QStringLiteral("f_1"));
    w.mShowProperties();
    QVERIFY(w.mbEditorDisabled());
    if (changed)
        EditorRunFixture::toggleMandatory(f.slotOf(QStringLiteral("dmord100.orno")));
    // Read after the design was changed, so that only something written by the close could make
    // the rows differ.
    const QList<QVariantMap> rowsBefore = f.rows(QStringLiteral("kxadv301"));
    const QString typed = QStringLiteral("dmord100.note");
    // Typed but not yet stored: the text exists only on the sheet, so it would be lost if the
    // close hid or refilled it.
    sheetControls().setText(QStringLiteral("txtFieldName"), typed);
    const qsizetype mark = f.callMark();

    // QWidget::close() returns false when the window refused the close event.
    QVERIFY(!w.close());

    QVERIFY(f.platform->prompts.shown().isEmpty());
    QCOMPARE(f.ends, QList<int>());
    QVERIFY(!w.programEnded());
    QVERIFY(w.isVisible());
    QVERIFY(w.mbEditorDisabled());
    QVERIFY(installedSheetControls());
    QVERIFY(sheetControls().visible(kWindow));
    QCOMPARE(sheetControls().text(QStringLiteral("txtFieldName")), typed);
    // The refused close must reach neither the save, nor the closing of the session set, nor Quit.
    QVERIFY(f.calls({QStringLiteral("execute.kirv.set"), QStringLiteral("am_close_object_set"),
                     QStringLiteral("Quit")},
                    mark)
                .isEmpty());
    QVERIFY(f.rows(QStringLiteral("kxadv301")) == rowsBefore);

    // Answered by Cancel, the sheet gives the editor back: the close is
    // Exit again.
    sheetDialog(w)->sheet().cmdCancel_Click();
    QVERIFY(!w.mbEditorDisabled());
    // With a change pending, Exit asks first, and the answer Cancel keeps the program running. The
    // unchanged design is not asked about and ends at once.
    if (changed)
        f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, vbCancel);
    w.close();
    QVERIFY(f.platform->prompts.verifyAllShown());
    // The list holds one entry for each end of the program: none after Cancel, a single 0 for the
    // unchanged design.
    QCOMPARE(f.ends, changed ? QList<int>() : QList<int> {0});
}

QTEST_MAIN(TestPropertySheetRun)
#include "tst_propertysheetrun.moc"
