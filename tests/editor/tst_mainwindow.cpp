// The frame of the main window: its menus and toolbar, the translation of
// the captions from host labels, the editor lock, the availability rules,
// the status panel, closing and the minimum size.

#include "MarkupTexts.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "editor/MainWindow.h"
#include "host/CallPath.h"
#include "host/HostTables.h"
#include "host/HostTexts.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/MessageService.h"
#include "model/RegistrySettings.h"
#include "model/globals.h"
#include "platform/Environment.h"
#include "platform/NodeTreeView.h"
#include "vemosim/VemoSimulator.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::HandlerResult;
using sim::VemoSimulator;

namespace {

// The placement values sit in a subkey of their own; closingWritesPlacement() reads them back from
// here as strings.
const QString kWindowKey = kRegistryKey + QStringLiteral("\\Window");

// Host label texts by code; a code without an entry answers with itself.
QHash<QString, QString> g_labels;

// Stands in for the property sheet and records how the window drives it. Nothing here toggles the
// editor lock, so a test has to make the unlocking call that a closing sheet would make.
class FakeSheet : public PropertySheetWindow
{
public:
    bool isVisible() const override { return visible; }
    void mLoad(bool bAlreadyVisible) override { loads << bAlreadyVisible; }
    void setFocus() override { ++focused; }
    // Set directly by a test; mLoad() does not change it. The value starts at true, so a case
    // about a hidden sheet has to switch it off first.
    bool visible = true;
    // One entry per mLoad() call holding its bAlreadyVisible argument, so a single comparison
    // checks both the number of loads and the flag.
    QList<bool> loads;
    int focused = 0;
};

// Counts calls like FakeSheet but has no visibility switch. The plan handed to showModeless() is
// dropped, so these tests say nothing about its content.
class FakePreview : public PreviewWindow
{
public:
    void showModeless(PreviewPlan) override { ++shown; }
    void setFocus() override { ++focused; }
    int shown = 0;
    int focused = 0;
};

// The result keeps the order of the names passed in, so an expected list must follow the order of
// the query and not that of the menu. Each name must be one that menuItem() knows, as its result
// is used at once.
QStringList enabledNames(frm_QuillmarEditor &window, const QStringList &names)
{
    QStringList enabled;
    for (const QString &name : names) {
        if (window.menuItem(name)->isEnabled())
            enabled << name;
    }
    return enabled;
}

} // namespace

// Each case builds its own window on the stack after init() has set the globals, so a case that
// needs another edit mode, caller or tools release changes the global before it constructs the
// window. Qt Test runs init() and cleanup() around every data row, not just around every function.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void menuItems_data();
    void menuItems();
    void toolbarHasButtonsOfItsOwn();
    void captionsAndTooltips_data();
    void captionsAndTooltips();
    void hostTextsShowAsTheyStand_data();
    void hostTextsShowAsTheyStand();
    void hasAccelerator_data();
    void hasAccelerator();
    void unknownLabelCodeShowsItself();
    void lockSavesAndRestores_data();
    void lockSavesAndRestores();
    void sheetAndPreviewLockAndUnlockOnce();
    void activationOfLockedWindowGoesToSheetAndPreview();
    void availability_data();
    void availability();
    void readOnlyCommands();
    void statusTextGoesToPanelOne();
    void queryUnload_data();
    void queryUnload();
    void closingWritesPlacement();
    void smallWindowSnapsToMinimum();

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    // Shares the simulator with goVemoApplication. A successful unload empties the global, and
    // this pointer then keeps the simulator alive until cleanup().
    std::shared_ptr<VemoSimulator> m_host;
    // The codes the window passed to its end callback, in order. Empty means the window has not
    // ended; a completed unload leaves exactly one 0.
    QList<int> m_ends;
};

void TestMainWindow::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_ends.clear();
    g_labels.clear();
    gsUserLanguage = QStringLiteral("2");
    glToolsRelease = 2020;
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    gFormContext = tFormContext();
    gsCaller.clear();
    // One entry, index 0, stands for the form itself; lockSavesAndRestores() sets its occurrence
    // flags.
    gaGroups.assign(1, tGroup());
    gaFields.assign(1, tField());
    giNrOfFields = 0;
    gbDesignChanged = false;
    gbPropertiesLoaded = false;
    gbPreviewOpen = false;
    // unknownLabelCodeShowsItself() counts one warning per run, so the flag must not carry over
    // from an earlier case. cleanup() does not clear it.
    gbMissingLabelReported = false;

    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config {});
    // The positions in this list are the argument indexes the handler uses: the code comes in as
    // text 2, the label goes out at index 3, and the two numbers go out at 4 and 5. Moving an
    // argument means changing the handler as well.
    m_host->registerFunction(
        kLibExtInt, QStringLiteral("get.label"),
        {ArgKind::TextIn, ArgKind::TextIn, ArgKind::TextIn, ArgKind::TextOut, ArgKind::NumberOut,
         ArgKind::NumberOut, ArgKind::NumberIn, ArgKind::NumberIn, ArgKind::NumberIn},
        [](const CallArgs &args) {
            HandlerResult r;
            // Trimmed so that padding around the code cannot make the lookup in g_labels miss.
            const QString code = args.text(2).trimmed();
            // The one code the host refuses: return value 1 and no outputs. Any other code gets 0
            // and a text, so a failed lookup can only be produced with this code.
            if (code == QLatin1String("qmmnu.unknown")) {
                r.returnValue = QStringLiteral("1");
                return r;
            }
            const QString text = g_labels.value(code, code);
            r.returnValue = QStringLiteral("0");
            r.textOutputs.insert(3, text);
            // The length must belong to the text sent in the same answer; it counts QString
            // characters, not bytes.
            r.numberOutputs.insert(4, qint32(text.size()));
            r.numberOutputs.insert(5, 1);
            return r;
        });
    // Set last, when the label function is registered, so a window built by a case finds a host
    // that can already answer.
    goVemoApplication = m_host;
}

void TestMainWindow::cleanup()
{
    // Both owners have to let go before the simulator is destroyed: first the global, then the
    // member.
    goVemoApplication.reset();
    m_host.reset();
    gFormContext = tFormContext();
    gsCaller.clear();
    gaGroups.clear();
    gaFields.clear();
    gbDesignChanged = false;
    gbPropertiesLoaded = false;
    gbPreviewOpen = false;
    gsUserLanguage.clear();
    glToolsRelease = 0;
    gResetTableDescriptions();
    glBytesPerChar = 0;
    m_messages.reset();
    m_platform.reset();
    // Stands last because a failing QVERIFY leaves the function, which would skip the resets
    // above. The windows of the cases are stack objects and gone by now, so what is found here was
    // left open by the code under test.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// An empty parent means that the item sits directly on the menu bar. The tag is the label code
// from which mInitializeLablesQME() later takes the caption.
void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QKeySequence>("shortcut");

    // Rows without a shortcut pass an empty key sequence, and the test compares that too, so an
    // item that gains a shortcut fails here until its row is updated.
    const auto row = [](const char *name, const char *parent, const char *tag,
                        const QKeySequence &shortcut = {}) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent)
                            << QString::fromLatin1(tag) << shortcut;
    };
    row("mnuFile", "", "qmmnu.File");
    row("mnuFSave", "mnuFile", "qmmnu.FSave", QKeySequence(QStringLiteral("Ctrl+S")));
    row("mnuOPreview", "mnuFile", "qmmnu.OPreview", QKeySequence(QStringLiteral("Ctrl+F1")));
    row("mnuOMO", "mnuFile", "qmmnu.OMO", QKeySequence(QStringLiteral("Ctrl+F4")));
    row("mnuFSaveExit", "mnuFile", "qmmnu.FSaveExit", QKeySequence(QStringLiteral("Ctrl+Q")));
    row("mnuFExit", "mnuFile", "qmmnu.FExit");
    row("mnuEDelete", "mnuEdit", "qmmnu.EDelete", QKeySequence(QStringLiteral("Del")));
    row("mnuMove", "mnuEdit", "qmmnu.Move");
    row("mnuMRight", "mnuMove", "qmmnu.MRight");
    row("mnuEProperties", "mnuEdit", "qmmnu.EProps", QKeySequence(QStringLiteral("Ctrl+F5")));
    row("mnuVFldProps", "mnuOptions", "qmfrm.PropField");
    row("mnuVEnums", "mnuVFldProps", "qmtab.appe");
    row("mnuVExtGrpProps", "mnuVGrpProps", "qmmnu.VXGrpProps");
    row("mnuInsertWorkflow", "mnuInsert", "qmmnu.InsWorkflow",
        QKeySequence(QStringLiteral("Ctrl+W")));
    row("mnuOGenerateForm", "mnuInsert", "qmmnu.OAllTabFlds",
        QKeySequence(QStringLiteral("Ctrl+F11")));
    row("mnu_Tind", "mnuTools", "qmmnu.indices");
    row("mnuHContents", "mnuHelp", "qmmnu.HContents", QKeySequence(QStringLiteral("F1")));
    row("mnuHAbout", "mnuHelp", "qmmnu.HAbout");
}

// Checks one item per row: its name, its label code, its shortcut and its place in the menus.
void TestMainWindow::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, tag);
    QFETCH(QKeySequence, shortcut);

    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    QAction *item = window.menuItem(name);
    QVERIFY(item);
    QCOMPARE(item->objectName(), name);
    QCOMPARE(item->data().toString(), tag);
    QCOMPARE(item->shortcut(), shortcut);
    if (parent.isEmpty()) {
        QVERIFY(window.menuBar()->actions().contains(item));
    } else {
        // A submenu and the action that opens it go by the same name. For example, "mnuMove" is an
        // action inside mnuEdit and also the QMenu that holds "mnuMRight", so the lookup by type
        // finds the right one.
        QMenu *menu = window.findChild<QMenu *>(parent);
        QVERIFY(menu);
        QVERIFY(menu->actions().contains(item));
    }
    // Checked in every row, whatever its item; a further top-level menu makes all rows fail.
    QCOMPARE(window.menuBar()->actions().size(), 6);
}

// A button carries the same key as its menu item but is a separate QAction. This separation lets
// the toolbar and the menu have different states and texts, as read-only mode requires.
void TestMainWindow::toolbarHasButtonsOfItsOwn()
{
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    const QList<QAction *> actions = window.Toolbar1()->actions();
    // The count includes the separators.
    QCOMPARE(actions.size(), 14);
    QStringList keys;
    // A separator becomes an empty string, which is how toolbarKeys() marks it, so one comparison
    // covers the buttons, their order and the gaps.
    for (QAction *action : actions)
        keys << (action->isSeparator() ? QString() : action->data().toString());
    QCOMPARE(keys, frm_QuillmarEditor::toolbarKeys());
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        QVERIFY(!window.menuItems().contains(action));
        QVERIFY(!action->icon().isNull());
    }
    // Disabling a button leaves its menu item alone.
    window.setToolbarButtonEnabled(QStringLiteral("mnuEDelete"), false);
    QVERIFY(window.menuItem(QStringLiteral("mnuEDelete"))->isEnabled());
    QVERIFY(!window.toolbarButton(QStringLiteral("mnuEDelete"))->isEnabled());
}

// The menu item and the button of a row may differ. An empty button name skips the tooltip check,
// which the view menu needs because the row has no button to look at.
void TestMainWindow::captionsAndTooltips_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tooltip");

    // "Group" has no mark and becomes "&Group"; the tooltip puts the caption of the Insert menu in
    // front, giving "&Insert &Group".
    QTest::newRow("insert group") << " " << "mnuEInsertGroup" << "&Group" << "mnuEInsertGroup"
                                  << "&Insert &Group";
    QTest::newRow("save and exit") << " " << "mnuFSaveExit" << "Save and e&xit"
                                   << "mnuFSaveExit" << "Save and e&xit";
    // In mode "r" the save-and-exit button takes over the caption of Exit, "E&xit", although its
    // key stays mnuFSaveExit.
    QTest::newRow("read-only save and exit") << "r" << "mnuFExit" << "E&xit" << "mnuFSaveExit"
                                             << "E&xit";
    // The contents button shows the caption of the Help menu, not that of its own item.
    QTest::newRow("help") << " " << "mnuHelp" << "&Help" << "mnuHContents" << "&Help";
    QTest::newRow("move right") << " " << "mnuMRight" << "&Right" << "mnuMRight" << "&Right";
    QTest::newRow("view menu") << " " << "mnuOptions" << "&View" << "" << "";
}

void TestMainWindow::captionsAndTooltips()
{
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(QString, tooltip);

    // Labels with and without a mark are mixed: "E&xit" must stay as it is, while "Right" must
    // become "&Right". A code missing here comes back as itself, for example "qmmnu.File", and is
    // then given a mark like any other text.
    g_labels = {{QStringLiteral("qmmnu.Insert"), QStringLiteral("&Insert")},
                {QStringLiteral("qmmnu.EInsGroup"), QStringLiteral("Group")},
                {QStringLiteral("qmmnu.FSaveExit"), QStringLiteral("Save and e&xit")},
                {QStringLiteral("qmmnu.FExit"), QStringLiteral("E&xit")},
                {QStringLiteral("qmmnu.Help"), QStringLiteral("Help")},
                {QStringLiteral("qmmnu.MRight"), QStringLiteral("Right")},
                {QStringLiteral("qmmnu.Options"), QStringLiteral("View")}};
    gFormContext.sEditMode = mode;
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    window.mInitializeLablesQME();

    QCOMPARE(window.menuItem(name)->text(), caption);
    if (!button.isEmpty())
        QCOMPARE(window.toolbarButton(button)->toolTip(), tooltip);
    // Every item with a label code was translated and has a mark.
    for (QAction *item : window.menuItems())
        QVERIFY2(frm_QuillmarEditor::mbHasAccelerator(item->text()), qPrintable(item->text()));
    // A label the host refuses leads to a record of kind 3, as unknownLabelCodeShowsItself()
    // shows, so accepting kind 4 alone also proves that the host knew every code.
    for (const RecordingMessageService::Record &record : m_messages->records)
        QVERIFY(record.kind == 4);
}

void TestMainWindow::hostTextsShowAsTheyStand_data()
{
    // The rows must supply the string column "text", which the test fetches.
    addMarkupRows();
}

// A host label that looks like markup: the button's tooltip shows the
// caption's characters, "&" marks included; the status line shows a text as
// it stands.
void TestMainWindow::hostTextsShowAsTheyStand()
{
    QFETCH(QString, text);
    PictureInWorkingFolder picture;
    QVERIFY(picture.ready());
    g_labels = {{QStringLiteral("qmmnu.Help"), text}};
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    window.mInitializeLablesQME();
    const QString caption = window.menuItem(QStringLiteral("mnuHelp"))->text();
    // The expected caption depends on the row: a text that has a mark already is left alone, and
    // one without gets a single "&" in front. In neither case may other characters change.
    QCOMPARE(caption, frm_QuillmarEditor::mbHasAccelerator(text) ? text : QLatin1Char('&') + text);
    // The raw tooltip string is not compared, because escaping it for display is allowed; what
    // counts is the text that shownToolTip() gives back.
    QCOMPARE(shownToolTip(window.toolbarButton(QStringLiteral("mnuHContents"))->toolTip()), caption);

    window.setStatusText(text);
    // An empty result means no fault. Comparing with an empty string instead of testing for
    // emptiness makes a failure print the fault.
    QCOMPARE(plainLabelFault(window.statusPanel1(), text), QString());
}

// A mark counts only when a character follows it. "File&" therefore has none and becomes "&File&",
// and a lone "&" becomes "&&". The caption column is the label itself when "has" is true, and "&"
// plus the label otherwise.
void TestMainWindow::hasAccelerator_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("has");
    QTest::addColumn<QString>("caption");

    QTest::newRow("leading") << "&File" << true << "&File";
    QTest::newRow("inside") << "Fi&le" << true << "Fi&le";
    QTest::newRow("none") << "File" << false << "&File";
    QTest::newRow("last only") << "File&" << false << "&File&";
    QTest::newRow("one character") << "F" << false << "&F";
    QTest::newRow("one ampersand") << "&" << false << "&&";
}

void TestMainWindow::hasAccelerator()
{
    QFETCH(QString, label);
    QFETCH(bool, has);
    QFETCH(QString, caption);

    // The rule is tested twice: directly on the static function, then through the host and the
    // menu, so that the two cannot drift apart.
    QCOMPARE(frm_QuillmarEditor::mbHasAccelerator(label), has);
    g_labels = {{QStringLiteral("qmmnu.File"), label}};
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    window.mInitializeLablesQME();
    QCOMPARE(window.menuItem(QStringLiteral("mnuFile"))->text(), caption);
}

void TestMainWindow::unknownLabelCodeShowsItself()
{
    // An empty text (the workflow item below tools release 1800) becomes
    // the caption "&"; a code the host does not know shows as itself, with
    // one warning for the run.
    glToolsRelease = 1799;
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    // Two items share the refused code on purpose: with two failed lookups, a count of one warning
    // shows that the second stays silent.
    window.menuItem(QStringLiteral("mnuFExit"))->setData(QStringLiteral("qmmnu.unknown"));
    window.menuItem(QStringLiteral("mnuFSave"))->setData(QStringLiteral("qmmnu.unknown"));
    // "About" is not treated as a label code, so the text is not replaced and does not even get a
    // mark.
    window.menuItem(QStringLiteral("mnuHAbout"))->setData(QStringLiteral("About"));
    window.menuItem(QStringLiteral("mnuHAbout"))->setText(QStringLiteral("Placeholder"));
    window.mInitializeLablesQME();

    // The simulated host would have echoed "qmmnu.InsWorkflow", so a bare "&" shows that this item
    // did not take its text from the host.
    QCOMPARE(window.menuItem(QStringLiteral("mnuInsertWorkflow"))->text(), QStringLiteral("&"));
    QCOMPARE(window.menuItem(QStringLiteral("mnuFExit"))->text(), QStringLiteral("&qmmnu.unknown"));
    QCOMPARE(window.menuItem(QStringLiteral("mnuFSave"))->text(), QStringLiteral("&qmmnu.unknown"));
    QCOMPARE(window.menuItem(QStringLiteral("mnuHAbout"))->text(), QStringLiteral("Placeholder"));
    int warnings = 0;
    // The conditional applies to the whole "and" expression, so a record adds 1 only if both kind
    // and number match; other records are ignored.
    for (const RecordingMessageService::Record &record : m_messages->records)
        warnings += record.kind == 3 && record.number == 1 ? 1 : 0;
    QCOMPARE(warnings, 1);
}

// disabledBefore is switched off by hand before the lock, and disabledAfter is what must be off
// after the unlock. In the last row mnuOMO was off but the form has an overview, so it comes back
// on; mnuOSO stays off because the form has no details view; mnuOPreview simply returns to its
// saved state.
void TestMainWindow::lockSavesAndRestores_data()
{
    QTest::addColumn<QStringList>("disabledBefore");
    QTest::addColumn<bool>("singleOcc");
    QTest::addColumn<bool>("multiOcc");
    QTest::addColumn<QStringList>("disabledAfter");

    // The items of readOnlyCommands() without mnuMove. As this list is also the expected result,
    // unlocking must not bring an edit command back in a read-only session.
    const QStringList readOnly = {"mnuEDelete",       "mnuEInsertField",  "mnuEInsertGroup",
                                  "mnuInsertPicture", "mnuInsertWorkflow", "mnuFSave",
                                  "mnuFSaveExit",     "mnuOGenerateForm", "mnuOOneTableField"};
    QTest::newRow("all enabled, both views") << QStringList() << true << true << QStringList();
    QTest::newRow("read-only, both views") << readOnly << true << true << readOnly;
    // mnuOMO was enabled before the lock but ends up disabled, since the form has no overview.
    QTest::newRow("tools off, no overview")
        << QStringList {"mnuTools", "mnuHContents"} << true << false
        << QStringList {"mnuOMO", "mnuHContents", "mnuTools"};
    // The availability rules come last: the occurrence items follow the form.
    QTest::newRow("occurrence items follow the form")
        << QStringList {"mnuOSO", "mnuOPreview", "mnuOMO"} << false << true
        << QStringList {"mnuOPreview", "mnuOSO"};
}

void TestMainWindow::lockSavesAndRestores()
{
    QFETCH(QStringList, disabledBefore);
    QFETCH(bool, singleOcc);
    QFETCH(bool, multiOcc);
    QFETCH(QStringList, disabledAfter);

    gaGroups[0].bGroupInSingleOcc = singleOcc;
    gaGroups[0].bGroupInMultiOcc = multiOcc;
    gFormContext.bFormTypeOk = true;
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    // Done after construction and before the first toggle, so that the lock finds these states and
    // saves them.
    for (const QString &name : disabledBefore)
        window.menuItem(name)->setEnabled(false);
    const QStringList &locked = frm_QuillmarEditor::lockedItemNames();

    // The same call locks and unlocks. The first one has to disable the tree, the toolbar, the
    // locked items and the five top-level menus named below.
    window.mToggleEnablingQME();
    QVERIFY(window.mbEditorDisabled());
    QVERIFY(!window.tvwGroupsView()->isEnabled());
    QVERIFY(!window.Toolbar1()->isEnabled());
    QCOMPARE(enabledNames(window, locked), QStringList());
    QCOMPARE(enabledNames(window, {"mnuHelp", "mnuInsert", "mnuOptions", "mnuFile", "mnuEdit"}),
             QStringList());
    // The saved states run parallel to lockedItemNames(), entry i for name i, with true for an
    // item that was enabled. For a row that starts with mnuTools off, its entry must be false. A
    // change to the name list shifts the meaning of the saved array.
    for (int i = 0; i < locked.size(); ++i)
        QCOMPARE(window.maSavedMenuEnabled()[size_t(i)], !disabledBefore.contains(locked.at(i)));

    // The second toggle restores. The five menus must all be enabled again, and the items inside
    // follow their saved state and the availability rules.
    window.mToggleEnablingQME();
    QVERIFY(!window.mbEditorDisabled());
    QVERIFY(window.tvwGroupsView()->isEnabled());
    QVERIFY(window.Toolbar1()->isEnabled());
    QCOMPARE(enabledNames(window, {"mnuHelp", "mnuInsert", "mnuOptions", "mnuFile", "mnuEdit"})
                 .size(),
             5);
    QStringList disabled;
    for (const QString &name : locked) {
        if (!window.menuItem(name)->isEnabled())
            disabled << name;
    }
    // Both lists are sorted because the rows are not written in the order of lockedItemNames();
    // only the set of names matters.
    std::sort(disabled.begin(), disabled.end());
    std::sort(disabledAfter.begin(), disabledAfter.end());
    QCOMPARE(disabled, disabledAfter);
}

// Since the lock is a toggle, one call too many would reverse it. Showing the sheet or the preview
// must toggle exactly once, and the single toggle on closing must then leave the window unlocked.
void TestMainWindow::sheetAndPreviewLockAndUnlockOnce()
{
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    FakeSheet sheet;
    FakePreview preview;
    // The window receives addresses of stack objects, so it must not delete them.
    window.setPropertySheetWindow(&sheet);
    window.setPreviewWindow(&preview);

    window.mShowProperties();
    QVERIFY(window.mbEditorDisabled());
    // One load, and with false, although the fake reports itself as visible.
    QCOMPARE(sheet.loads, QList<bool> {false});
    window.mToggleEnablingQME(); // the sheet's Cancel
    QVERIFY(!window.mbEditorDisabled());

    window.mShowPreview();
    QVERIFY(window.mbEditorDisabled());
    // Set by the window itself, as the fake preview does not touch the flag.
    QVERIFY(gbPreviewOpen);
    QCOMPARE(preview.shown, 1);
    window.mToggleEnablingQME(); // the preview's unload
    QVERIFY(!window.mbEditorDisabled());
    QVERIFY(window.tvwGroupsView()->isEnabled());
}

void TestMainWindow::activationOfLockedWindowGoesToSheetAndPreview()
{
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    FakeSheet sheet;
    FakePreview preview;
    window.setPropertySheetWindow(&sheet);
    window.setPreviewWindow(&preview);
    // Both flags are set by hand because nothing was opened here; they tell the window that there
    // is a sheet and a preview to hand the focus to.
    gbPropertiesLoaded = true;
    gbPreviewOpen = true;

    // Unlocked: an activation stays with the main window.
    QEvent activate(QEvent::WindowActivate);
    // sendEvent() delivers at once, but the handover is queued, so the event loop has to run
    // before a count of zero proves anything.
    QApplication::sendEvent(&window, &activate);
    QCoreApplication::processEvents();
    QCOMPARE(sheet.focused, 0);
    QCOMPARE(preview.focused, 0);

    window.mToggleEnablingQME();
    QApplication::sendEvent(&window, &activate);
    QCOMPARE(sheet.focused, 0); // handed on once the activation is over
    QCoreApplication::processEvents();
    QCOMPARE(sheet.focused, 1);
    QCOMPARE(preview.focused, 1);

    // A hidden sheet or an open message box keeps the sheet out.
    sheet.visible = false;
    // Called directly, without an event, so the focus moves at once and no event loop is needed.
    window.Form_GotFocus();
    sheet.visible = true;
    gbMessageBoxOpen = true;
    window.Form_GotFocus();
    // Cleared before the checks, because a failing QCOMPARE leaves the function and neither init()
    // nor cleanup() resets this flag.
    gbMessageBoxOpen = false;
    QCOMPARE(sheet.focused, 1);
    // One from the activation and one from each of the two direct calls: neither a hidden sheet
    // nor an open message box holds the preview back.
    QCOMPARE(preview.focused, 3);
}

// The enabled column follows the order of the names queried in availability(). With a script
// module alone only mnu_Tprs and mnu_Tscr are enabled; mnu_Tdal and mnu_Tind need the main table's
// module.
void TestMainWindow::availability_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("scriptModule");
    QTest::addColumn<QString>("mainTableModule");
    QTest::addColumn<bool>("formTypeOk");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<bool>("toolsVisible");
    QTest::addColumn<bool>("formDataVisible");

    QTest::newRow("script and table, form type ok")
        << "" << "ord" << "ord" << true << QStringList {"mnu_Tprs", "mnu_Tscr", "mnu_Tdal", "mnu_Tind"}
        << true << false;
    // Three blanks count as no module. A form type that is not ok has the opposite effect on
    // mnu_Tfrm, which is then both enabled and visible.
    QTest::newRow("blank modules, form type not ok")
        << "" << "   " << "   " << false << QStringList {"mnu_Tfrm"} << true << true;
    QTest::newRow("script only") << "" << "ord" << "" << true
                                 << QStringList {"mnu_Tprs", "mnu_Tscr"} << true << false;
    // The caller hides the Tools menu and no rule of its items runs.
    QTest::newRow("vornakite") << "vornakite" << "" << "" << false
                               << QStringList {"mnu_Tprs", "mnu_Tscr", "mnu_Tdal", "mnu_Tind",
                                               "mnu_Tfrm"}
                               << false << true;
}

void TestMainWindow::availability()
{
    QFETCH(QString, caller);
    QFETCH(QString, scriptModule);
    QFETCH(QString, mainTableModule);
    QFETCH(bool, formTypeOk);
    QFETCH(QStringList, enabled);
    QFETCH(bool, toolsVisible);
    QFETCH(bool, formDataVisible);

    gsCaller = caller;
    gFormContext.sScriptModule = scriptModule;
    gFormContext.sMainTableModule = mainTableModule;
    gFormContext.bFormTypeOk = formTypeOk;
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    window.mSetMenuAvailability();

    QCOMPARE(enabledNames(window, {"mnu_Tprs", "mnu_Tscr", "mnu_Tdal", "mnu_Tind", "mnu_Tfrm"}),
             enabled);
    // The visible flag of a QAction belongs to the action itself, so it can be read without
    // showing the window, and an item inside a hidden menu can still report true.
    QCOMPARE(window.menuItem(QStringLiteral("mnuTools"))->isVisible(), toolsVisible);
    QCOMPARE(window.menuItem(QStringLiteral("mnu_Tfrm"))->isVisible(), formDataVisible);
}

void TestMainWindow::readOnlyCommands()
{
    gFormContext.sEditMode = QStringLiteral("r");
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    window.mDisableEditCommands();

    QStringList disabledItems;
    // All menu items are searched, not just the expected ones, so a command disabled by mistake
    // also fails the comparison.
    for (QAction *item : window.menuItems()) {
        if (!item->isEnabled())
            disabledItems << item->objectName();
    }
    std::sort(disabledItems.begin(), disabledItems.end());
    QCOMPARE(disabledItems,
             (QStringList {"mnuEDelete", "mnuEInsertField", "mnuEInsertGroup", "mnuFSave",
                           "mnuFSaveExit", "mnuInsertPicture", "mnuInsertWorkflow", "mnuMove",
                           "mnuOGenerateForm", "mnuOOneTableField"}));
    QStringList enabledButtons;
    for (const QString &key : frm_QuillmarEditor::toolbarKeys()) {
        if (!key.isEmpty() && window.toolbarButton(key)->isEnabled())
            enabledButtons << key;
    }
    // The save-and-exit button stays enabled while its menu item is disabled, because in mode "r"
    // it stands for Exit, as the tooltip row in captionsAndTooltips_data() shows.
    QCOMPARE(enabledButtons,
             (QStringList {"mnuFSaveExit", "mnuEProperties", "mnuHContents"}));
}

void TestMainWindow::statusTextGoesToPanelOne()
{
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    // A child widget counts as visible only when its window is shown, so the visibility check at
    // the end needs this.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    installMainWindowServices(&window);
    mainWindowServices().setStatusText(QStringLiteral("Ready"));
    QCOMPARE(window.statusPanel1()->text(), QStringLiteral("Ready"));
    // A status tip of a menu does not cover panel 1.
    window.SBarEditor()->showMessage(QStringLiteral("tip"));
    // QStatusBar hides ordinary widgets while a temporary message is up; panel 1 therefore has to
    // be added in a way that is exempt from this, such as a permanent widget.
    QVERIFY(window.statusPanel1()->isVisible());
    QCOMPARE(window.statusPanel1()->text(), QStringLiteral("Ready"));
}

// Unload mode 0 is the close box, 1 the program and 2 the end of the session. A change blocks a
// programmatic unload without any message, except in mode "r", where it is ignored. The end of the
// session is refused in any edit mode. Messages are written as "kind/number".
void TestMainWindow::queryUnload_data()
{
    QTest::addColumn<int>("unloadMode");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QList<qint32>>("answers");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("messages");

    using Q = QList<qint32>;
    // The close box runs Exit, whose questions outside mode "r" are Exit's
    // own matter; in mode "r" it asks nothing and the window goes.
    QTest::newRow("close read-only, changed") << 0 << "r" << true << Q() << false << QStringList();
    QTest::newRow("program, unchanged") << 1 << " " << false << Q() << false << QStringList();
    QTest::newRow("program, changed") << 1 << " " << true << Q() << true << QStringList();
    QTest::newRow("program read-only, changed") << 1 << "r" << true << Q() << false
                                                << QStringList();
    QTest::newRow("session end") << 2 << " " << false << Q() << true << QStringList {"2/7"};
    QTest::newRow("session end read-only, changed")
        << 2 << "r" << true << Q() << true << QStringList {"2/7"};
}

void TestMainWindow::queryUnload()
{
    QFETCH(int, unloadMode);
    QFETCH(QString, mode);
    QFETCH(bool, changed);
    QFETCH(QList<qint32>, answers);
    QFETCH(bool, cancel);
    QFETCH(QStringList, messages);

    gFormContext.sEditMode = mode;
    gbDesignChanged = changed;
    m_messages->answers = answers;
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    installMainWindowServices(&window);

    // mUnload() returns true when the window may go, which is the opposite of the cancel column.
    QCOMPARE(window.mUnload(unloadMode), !cancel);
    QStringList shown;
    // The questions and errors; the host's warnings and status lines of
    // the commands that run are not this matrix's concern.
    for (const RecordingMessageService::Record &record : m_messages->records) {
        if (record.kind == 0 || record.kind == 2)
            shown << QStringLiteral("%1/%2").arg(record.kind).arg(record.number);
    }
    QCOMPARE(shown, messages);
    // An unload that went through detached from the host and ended.
    QCOMPARE(m_ends, cancel ? QList<int>() : QList<int> {0});
    // A cancelled unload must keep the connection, since the window goes on working with the host.
    QCOMPARE(goVemoApplication == nullptr, !cancel);
}

void TestMainWindow::closingWritesPlacement()
{
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    installMainWindowServices(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The margins are the difference between the outer frame and the client area. They are
    // measured only after the window is exposed, because the window system adds the frame when it
    // shows the window.
    const QMargins margins(window.geometry().left() - window.frameGeometry().left(),
                           window.geometry().top() - window.frameGeometry().top(),
                           window.frameGeometry().right() - window.geometry().right(),
                           window.frameGeometry().bottom() - window.geometry().bottom());
    // Frame at left 1500, top 900, width 9000, height 6000 twips.
    const QRect frame(twipsToPixels(1500), twipsToPixels(900), twipsToPixels(9000),
                      twipsToPixels(6000));
    // setGeometry() sets the client area, while the placement is stored for the outer frame, so
    // the margins are taken off first. At 15 twips per pixel the frame is 600 by 400 pixels at
    // 100, 60.
    window.setGeometry(frame.marginsRemoved(margins));
    // The window system may apply the geometry later, so the comparison is retried until it holds
    // or times out.
    QTRY_COMPARE(window.frameGeometry(), frame);

    window.close();
    QCOMPARE(m_ends, QList<int> {0});
    QVERIFY(!window.isVisible());
    QCOMPARE(gsGetRegString(kWindowKey, QStringLiteral("WindowState"), QString()),
             QStringLiteral("0"));
    // All four measures are multiples of 15 twips, so converting to pixels and back loses nothing:
    // 100 pixels give 1500 again.
    QCOMPARE(gsGetRegString(kWindowKey, QStringLiteral("WindowLeft"), QString()),
             QStringLiteral("1500"));
    QCOMPARE(gsGetRegString(kWindowKey, QStringLiteral("WindowTop"), QString()),
             QStringLiteral("900"));
    QCOMPARE(gsGetRegString(kWindowKey, QStringLiteral("WindowWidth"), QString()),
             QStringLiteral("9000"));
    QCOMPARE(gsGetRegString(kWindowKey, QStringLiteral("WindowHeight"), QString()),
             QStringLiteral("6000"));
}

void TestMainWindow::smallWindowSnapsToMinimum()
{
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize extra = window.frameGeometry().size() - window.size();
    // resize() takes the client size, so the frame's share is subtracted to request an outer size
    // of 4000 by 2000 twips, below the minimum in both directions.
    window.resize(QSize(twipsToPixels(4000), twipsToPixels(2000)) - extra);
    // 5000 twips are a third of a pixel more than 333 pixels.
    QTRY_COMPARE(window.frameGeometry().size(), QSize(334, 200));
    // The stored sizes are whole pixels converted back, not the nominal minimum: 334 pixels times
    // 15 is 5010 and 200 times 15 is 3000. Rounding the width down to 333 would fall short of
    // 5000.
    QCOMPARE(window.miNormalWidth, 5010);
    QCOMPARE(window.miNormalHeight, 3000);
    // A window at the minimum stays as it is.
    window.resize(window.size() + QSize(30, 0));
    // 334 plus 30 pixels is 364, and 364 times 15 is 5460.
    QTRY_COMPARE(window.miNormalWidth, 5460);
    QCOMPARE(window.miLastWindowState, qint16(0));
}

// The cases create widgets, so this main function has to supply a QApplication. The moc file is
// included because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
