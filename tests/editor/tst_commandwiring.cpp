// Every command of the main window is reachable: each item of the menu tree
// and each toolbar button has a command, a table of menu items checked by
// their effect, the window's key rows from the one key table with their
// focus rule, and the Edit menu's enabling before a Shift or Ctrl key, so
// that a paste shortcut finds what another program has just put on the
// clipboard.

#include "EditorRunFixture.h"
#include "InstalledClipboard.h"
#include "TreeShape.h"
#include "clipboard/ClipboardXml.h"
#include "clipboard/Export.h"
#include "editor/AboutBox.h"
#include "editor/TableFields.h"
#include "model/ClipboardXmlServices.h"
#include "preview/PreviewWindow.h"
#include "properties/PropertySheetWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

class FakeSheet : public PropertySheetWindow
{
public:
    bool isVisible() const override { return visible; }
    void mLoad(bool) override { ++loads; }
    void setFocus() override { ++focused; }
    bool visible = false;
    int loads = 0;
    int focused = 0;
};

class FakePreview : public PreviewWindow
{
public:
    void showModeless() override { ++shown; }
    void setFocus() override { }
    int shown = 0;
};

// The texts of every node, in tree order.
QStringList nodeTexts(const NodeTree &tree)
{
    QStringList texts;
    const std::function<void(const Node *)> walk = [&](const Node *node) {
        for (; node; node = node->next()) {
            texts << node->key() + QLatin1Char('=') + node->text();
            walk(node->firstChild());
        }
    };
    walk(tree.firstRootNode());
    return texts;
}

// Puts a text on the clipboard while a key's modifiers are already held:
// at the shortcut override of the first key that is not a modifier, before
// the window sees it.
class ClipboardArrivesWithTheKey : public QObject
{
public:
    ClipboardArrivesWithTheKey(QString &clipboard, QString text)
        : m_clipboard(clipboard), m_text(std::move(text))
    {
        qApp->installEventFilter(this);
    }
    ~ClipboardArrivesWithTheKey() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && !m_done) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Control && key != Qt::Key_Shift) {
                m_clipboard = m_text;
                m_done = true;
            }
        }
        return false;
    }

private:
    QString &m_clipboard;
    QString m_text;
    bool m_done = false;
};

int childCount(frm_QuillmarEditor &w, const QString &key)
{
    return w.tvwGroups().node(key)->childCount();
}

} // namespace

class TestCommandWiring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY2(f.setUp(), qPrintable(f.reason()));
        m_sheet = FakeSheet();
        m_preview = FakePreview();
        m_aboutSeen = false;
    }
    void cleanup()
    {
        const bool allShown = f.platform->prompts.verifyAllShown();
        const QString verdict = f.sessions->verdict();
        f.tearDown();
        QVERIFY(allShown);
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    }

    void everyItemAndButtonHasACommand();
    void everyKeyRowOnce();
    void menuItemsRunTheirCommands_data();
    void menuItemsRunTheirCommands();
    void everyMenuItemHasARow();
    void toolbarButtonsRunTheirCommands_data();
    void toolbarButtonsRunTheirCommands();
    void everyButtonHasARow();
    void keyRows_data();
    void keyRows();
    void keysWhileTheSheetIsShown();
    void editEnablingBeforeShiftOrCtrl_data();
    void editEnablingBeforeShiftOrCtrl();

private:
    // What a command's effect is measured against, taken just before it runs.
    struct Before
    {
        QString shape;
        QString box;
        int children = 0;
        qsizetype mark = 0;
    };
    // Brings the window into the state of the current row of a command
    // table (see CommandCase) and expects its box and host session.
    void prepareCommand(frm_QuillmarEditor &w, Before &before);
    // Checks the effect of the current row's command.
    void expectEffect(frm_QuillmarEditor &w, const Before &before);

    // Opens the demo form in a shown, active window with the tree focused.
    frm_QuillmarEditor &openShown(const QString &mode = QStringLiteral(" "))
    {
        frm_QuillmarEditor &w = f.open(mode);
        w.setPropertySheetWindow(&m_sheet);
        w.setPreviewWindow(&m_preview);
        w.show();
        w.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        w.tvwGroupsView()->setFocus();
        return w;
    }
    void select(frm_QuillmarEditor &w, const QString &key)
    {
        w.mSelectNode(w.tvwGroups().node(key));
        w.mUpdateCommandStates();
    }
    // A copy of a field of the demo as another program would hand it over:
    // the text of the clipboard, which is then emptied.
    QString copiedDocument(frm_QuillmarEditor &w)
    {
        select(w, QStringLiteral("f_4"));
        w.mnuECopy_Click();
        const QString document = f.platform->clipboard.content;
        f.platform->clipboard.content.clear();
        return document;
    }

    EditorRunFixture f;
    FakeSheet m_sheet;
    FakePreview m_preview;
    bool m_aboutSeen = false;
};

void TestCommandWiring::everyItemAndButtonHasACommand()
{
    frm_QuillmarEditor &w = f.open();
    QStringList without;
    int items = 0;
    for (QAction *item : w.menuItems()) {
        // Top menus and sub-menus open; the Edit menu's opening is its command.
        if (item->menu())
            continue;
        ++items;
        if (!frm_QuillmarEditor::hasMenuHandler(item->objectName()))
            without << item->objectName();
    }
    QCOMPARE(without, QStringList());
    QCOMPARE(items, 44);
    for (const QString &key : frm_QuillmarEditor::toolbarKeys()) {
        if (!key.isEmpty())
            QVERIFY2(frm_QuillmarEditor::hasMenuHandler(key), qPrintable(key));
    }
}

void TestCommandWiring::everyKeyRowOnce()
{
    // The window's own keys; Shift+6, Shift+9 and Shift+0 by the characters
    // they give on a US keyboard.
    const QList<QKeyCombination> window = {
        Qt::Key_F5,
        Qt::SHIFT | Qt::Key_AsciiCircum,
        Qt::SHIFT | Qt::Key_ParenLeft,
        Qt::SHIFT | Qt::Key_ParenRight,
        Qt::SHIFT | Qt::Key_Insert,
        Qt::SHIFT | Qt::Key_Delete,
        Qt::SHIFT | Qt::Key_F10,
        Qt::CTRL | Qt::Key_Insert,
        Qt::CTRL | Qt::Key_1,
        Qt::ALT | Qt::Key_Return,
        Qt::ALT | Qt::Key_Up,
        Qt::ALT | Qt::Key_Down,
        Qt::ALT | Qt::Key_Left,
        Qt::ALT | Qt::Key_Right,
    };
    const QList<QKeyCombination> table = frm_QuillmarEditor::keyTableKeys();
    for (const QKeyCombination key : window)
        QVERIFY2(table.count(key) == 1, qPrintable(QKeySequence(key).toString()));
    // No key has two rows.
    for (const QKeyCombination key : table)
        QVERIFY2(table.count(key) == 1, qPrintable(QKeySequence(key).toString()));
}

namespace {

// One command run from a menu item or a toolbar button: the node selected
// first, whether the design is stored first (so that leaving asks nothing),
// the host box it answers No to, and the effect a user sees with its detail:
//   sheet        the property sheet opens
//   preview      the preview window opens
//   selects      a new node is added and selected: detail is its key
//   unchanged    the tree stays as it was (after the box of the row)
//   clipboard    a design is put on the clipboard (Cut: its Delete refused)
//   shape        the tree's shape afterwards starts with detail
//   pasted       the clipboard's design is added under the node detail
//   texts        the node detail's stale text is rewritten, the item checked
//   help         the help call starts with detail
//   host         the host is sent one session call starting with detail
//   saved        the design is stored and dumped, the program goes on
//   ended        the program ends (detail "dumped": after a dump)
//   picker       the table-field picker window opens
//   about        the About box shows, modal and frameless, and closes
struct CommandCase
{
    const char *row;
    const char *item;
    const char *selected;
    bool stored;
    const char *box;
    const char *effect;
    const char *detail;
};

const QList<CommandCase> &menuCases()
{
    static const QList<CommandCase> cases = {
        {"Save", "mnuFSave", "f_7", false, "", "saved", ""},
        {"Preview", "mnuOPreview", "f_7", false, "", "preview", ""},
        {"Preview MO", "mnuOPreviewMO", "f_7", false, "", "preview", ""},
        {"Start session", "mnuOSO", "f_7", true, "", "host",
         "start.vemo.session(\"dmord1110m000\",\"\",\"\",1,"},
        {"Start session MO", "mnuOMO", "f_7", true, "", "host",
         "start.vemo.session(\"dmord1110m000\",\"\",\"\",0,"},
        {"Save and exit", "mnuFSaveExit", "f_7", false, "", "ended", "dumped"},
        {"Exit", "mnuFExit", "f_7", true, "", "ended", ""},
        {"Cut", "mnuECut", "f_5", false, "qmrs0007", "clipboard", ""},
        {"Copy", "mnuECopy", "f_4", false, "", "clipboard", ""},
        {"Paste", "mnuEPaste", "g_1", false, "", "pasted", "g_1"},
        {"Delete", "mnuEDelete", "f_5", false, "qmrs0007", "unchanged", ""},
        {"Move up", "mnuMUp", "f_4", false, "", "shape", "g_0\n  g_1\n    f_1\n    f_4\n    f_2\n"},
        {"Move down", "mnuMDown", "f_1", false, "", "shape",
         "g_0\n  g_1\n    f_2\n      f_3\n    f_1\n"},
        {"Move left", "mnuMLeft", "f_3", false, "", "shape",
         "g_0\n  g_1\n    f_1\n    f_2\n    f_3\n    f_4\n"},
        {"Move right", "mnuMRight", "f_4", false, "", "shape",
         "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n      f_4\n"},
        {"Properties", "mnuEProperties", "f_7", false, "", "sheet", ""},
        {"View default", "mnuVDefault", "f_7", false, "", "texts", "f_7"},
        {"View general", "mnuVGeneral", "f_7", false, "", "texts", "f_7"},
        {"View label", "mnuVLabel", "f_7", false, "", "texts", "f_7"},
        {"View position", "mnuVPosition", "f_7", false, "", "texts", "f_7"},
        {"View display", "mnuVDisplay", "f_7", false, "", "texts", "f_7"},
        {"View miscellaneous", "mnuVMiscellaneous", "f_7", false, "", "texts", "f_7"},
        {"View zoom", "mnuVZoom", "f_7", false, "", "texts", "f_7"},
        {"View enumerations", "mnuVEnums", "f_7", false, "", "texts", "f_7"},
        {"Group view default", "mnuVDefGrpProps", "f_7", false, "", "texts", "g_2"},
        {"Group view extended", "mnuVExtGrpProps", "f_7", false, "", "texts", "g_2"},
        {"Insert group", "mnuEInsertGroup", "g_0", false, "", "selects", "g_3"},
        {"Insert field", "mnuEInsertField", "f_13", false, "", "selects", "f_15"},
        {"Insert picture", "mnuInsertPicture", "f_13", false, "", "selects", "p_15"},
        {"Insert workflow field", "mnuInsertWorkflow", "f_13", false, "", "selects", "f_15"},
        {"Table fields", "mnuOOneTableField", "f_7", false, "", "picker", ""},
        {"Generate form", "mnuOGenerateForm", "f_7", false, "qmrs0010", "unchanged", ""},
        {"Tools program script", "mnu_Tprs", "f_7", false, "", "host",
         "start.vemo.session(\"kxadv2530m000\",\"kxadv200\","},
        {"Tools view script", "mnu_Tscr", "f_7", false, "", "host",
         "ext.edit.script(\"dm\",\"ord\",\"1110m000\")"},
        {"Tools data access layer", "mnu_Tdal", "f_7", false, "", "host",
         "start.vemo.session(\"kxadv2530m000\",\"kxadv420\","},
        {"Tools standard commands", "mnu_Tstc", "f_7", false, "", "host",
         "start.vemo.session(\"kxadv3110s000\",\"kxadv300\","},
        {"Tools form commands", "mnu_Tcmd", "f_7", false, "", "host",
         "start.vemo.session(\"kxadv3518m000\",\"kxadv300\","},
        {"Tools session data", "mnu_Tses", "f_7", false, "", "host",
         "start.vemo.session(\"kxadv2100s000\",\"kxadv200\","},
        {"Tools form data", "mnu_Tfrm", "f_7", false, "", "host",
         "start.vemo.session(\"kxadv3100s000\",\"kxadv300\","},
        {"Tools indices", "mnu_Tind", "f_7", false, "", "host",
         "start.vemo.session(\"kxadv2101s000\",\"kxadv200\","},
        {"Contents", "mnuHContents", "f_7", false, "", "help", "topic "},
        {"Search", "mnuHSearch", "f_7", false, "", "help", "contents "},
        {"Glossary", "mnuHGlossary", "f_7", false, "", "help", "index "},
        {"About", "mnuHAbout", "f_7", false, "", "about", ""},
    };
    return cases;
}

void addCommandColumns()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("detail");
}

QTestData &addCommandRow(const CommandCase &c)
{
    return QTest::newRow(c.row) << QString::fromLatin1(c.item) << QString::fromLatin1(c.selected)
                                << c.stored << QString::fromLatin1(c.box)
                                << QString::fromLatin1(c.effect) << QString::fromUtf8(c.detail);
}

} // namespace

void TestCommandWiring::menuItemsRunTheirCommands_data()
{
    addCommandColumns();
    for (const CommandCase &c : menuCases())
        addCommandRow(c);
}

void TestCommandWiring::menuItemsRunTheirCommands()
{
    QFETCH(QString, item);
    frm_QuillmarEditor &w = openShown();
    InstalledClipboard clipboard;
    Before before;
    prepareCommand(w, before);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(w.menuItem(item)->isEnabled(), "the item is enabled in the row's state");

    w.menuItem(item)->trigger();

    expectEffect(w, before);
    if (QTest::currentTestFailed())
        return;
    QFETCH(QString, effect);
    if (effect == QLatin1String("texts"))
        QVERIFY(w.menuItem(item)->isChecked());
}

void TestCommandWiring::everyMenuItemHasARow()
{
    frm_QuillmarEditor &w = f.open();
    QStringList withRows;
    for (const CommandCase &c : menuCases())
        withRows << QString::fromLatin1(c.item);
    QStringList without;
    for (QAction *item : w.menuItems()) {
        if (!item->menu() && !item->isSeparator() && !withRows.contains(item->objectName()))
            without << item->objectName();
    }
    QCOMPARE(without, QStringList());
    // And no row names an item the menus do not have.
    for (const QString &name : withRows)
        QVERIFY2(w.menuItem(name) && !w.menuItem(name)->menu(), qPrintable(name));
}

namespace {

// A toolbar case: the command case, the edit mode, whether the button is
// enabled, and where the focus is afterwards: on the tree, not on it
// ("away"), or not looked at (the program ended).
struct ButtonCase
{
    const char *mode;
    bool enabled;
    const char *focus;
    CommandCase command;
};

const QList<ButtonCase> &buttonCases()
{
    // clang-format off
    static const QList<ButtonCase> cases = {
        {" ", true, "", {"Save and exit", "mnuFSaveExit", "f_7", false, "", "ended", "dumped"}},
        {"r", true, "", {"Save and exit in mode r exits", "mnuFSaveExit", "f_7", false, "",
                         "ended", ""}},
        {" ", true, "tree", {"Save", "mnuFSave", "f_7", false, "", "saved", ""}},
        {" ", true, "tree", {"Insert group", "mnuEInsertGroup", "g_0", false, "", "selects", "g_3"}},
        {" ", true, "tree", {"Insert field", "mnuEInsertField", "g_1", false, "", "selects", "f_15"}},
        {" ", true, "tree", {"Delete", "mnuEDelete", "f_5", false, "qmrs0007", "unchanged", ""}},
        {" ", true, "away", {"Properties", "mnuEProperties", "f_7", false, "", "sheet", ""}},
        {" ", true, "tree", {"Move up", "mnuMUp", "f_4", false, "", "shape",
                             "g_0\n  g_1\n    f_1\n    f_4\n    f_2\n"}},
        {" ", true, "tree", {"Move down", "mnuMDown", "f_1", false, "", "shape",
                             "g_0\n  g_1\n    f_2\n      f_3\n    f_1\n"}},
        {" ", true, "tree", {"Move left", "mnuMLeft", "f_3", false, "", "shape",
                             "g_0\n  g_1\n    f_1\n    f_2\n    f_3\n    f_4\n"}},
        {" ", true, "tree", {"Move right", "mnuMRight", "f_4", false, "", "shape",
                             "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n      f_4\n"}},
        {" ", true, "tree", {"Help", "mnuHContents", "f_7", false, "", "help", "topic "}},
        // A disabled button runs nothing and leaves the focus where it was.
        {" ", false, "away", {"disabled Delete on the root", "mnuEDelete", "g_0", false, "",
                              "unchanged", ""}},
        {" ", false, "away", {"disabled Move up on the root", "mnuMUp", "g_0", false, "",
                              "unchanged", ""}},
        {"r", false, "away", {"disabled Insert field in mode r", "mnuEInsertField", "g_1", false,
                              "", "unchanged", ""}},
    };
    // clang-format on
    return cases;
}

} // namespace

void TestCommandWiring::toolbarButtonsRunTheirCommands_data()
{
    addCommandColumns();
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("focus");
    for (const ButtonCase &c : buttonCases())
        addCommandRow(c.command) << QString::fromLatin1(c.mode) << c.enabled
                                 << QString::fromLatin1(c.focus);
}

void TestCommandWiring::toolbarButtonsRunTheirCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, mode);
    QFETCH(bool, enabled);
    QFETCH(QString, focus);
    frm_QuillmarEditor &w = openShown(mode);
    InstalledClipboard clipboard;
    Before before;
    prepareCommand(w, before);
    if (QTest::currentTestFailed())
        return;
    QAction *button = w.toolbarButton(item);
    QCOMPARE(button->isEnabled(), enabled);
    // Another control of the window has the keyboard when the button is pressed.
    QWidget *other = w.Toolbar1()->widgetForAction(w.toolbarButton(QStringLiteral("mnuHContents")));
    other->setFocus();
    QVERIFY(other->hasFocus());

    button->trigger();

    expectEffect(w, before);
    if (focus == QLatin1String("tree"))
        QTRY_VERIFY(w.tvwGroupsView()->hasFocus());
    else if (focus == QLatin1String("away"))
        QVERIFY(!w.tvwGroupsView()->hasFocus());
}

void TestCommandWiring::everyButtonHasARow()
{
    QStringList withRows;
    for (const ButtonCase &c : buttonCases()) {
        if (c.enabled)
            withRows << QString::fromLatin1(c.command.item);
    }
    for (const QString &key : frm_QuillmarEditor::toolbarKeys()) {
        if (!key.isEmpty())
            QVERIFY2(withRows.contains(key), qPrintable(key));
    }
}

void TestCommandWiring::prepareCommand(frm_QuillmarEditor &w, Before &before)
{
    QFETCH(QString, item);
    QFETCH(QString, selected);
    QFETCH(bool, stored);
    QFETCH(QString, box);
    QFETCH(QString, effect);
    QFETCH(QString, detail);
    before.box = box;
    gsHelpFile = QStringLiteral("/opt/qme/HELP/hlpqme20.chm");
    if (item.startsWith(QLatin1String("mnu_T"))) {
        // The demo is described in its own VRC: the form-data item is
        // offered only when that check failed.
        gFormContext.bFormTypeOk = false;
        w.mSetMenuAvailability();
    }
    if (stored) {
        w.mnuFSave_Click();
        QVERIFY(!gbDesignChanged);
    }
    if (effect == QLatin1String("pasted"))
        f.platform->clipboard.content = copiedDocument(w);
    select(w, selected);
    w.mnuEdit_Click();
    if (QAction *view = w.menuItem(item); view->isCheckable() && view->isChecked()) {
        // The view shown now: another one of its menu first.
        for (QAction *other : qobject_cast<QMenu *>(view->parent())->actions()) {
            if (other != view && other->isCheckable()) {
                other->trigger();
                break;
            }
        }
        QVERIFY(!view->isChecked());
    }
    // Texts changed behind the tree's back.
    w.tvwGroups().node(QStringLiteral("f_7"))->setText(QStringLiteral("stale field"));
    w.tvwGroups().node(QStringLiteral("g_2"))->setText(QStringLiteral("stale group"));
    before.shape = treeShape(w.tvwGroups());
    if (!detail.isEmpty() && w.tvwGroups().node(detail))
        before.children = w.tvwGroups().node(detail)->childCount();
    if (box == QLatin1String("qmrs0007"))
        f.expectHostBox(box, 52, vbNo, {QStringLiteral("dmord100.stat - Status")});
    else if (!box.isEmpty())
        f.expectHostBox(box, vbYesNo + vbExclamation, vbNo);
    if (effect == QLatin1String("host")) {
        sim::SessionExpectation session;
        session.call = detail.section(QLatin1Char('('), 0, 0);
        if (session.call == QLatin1String("start.vemo.session"))
            session.session = detail.section(QLatin1Char('"'), 1, 1);
        f.sessions->expect(session);
    }
    if (effect == QLatin1String("about")) {
        QTimer::singleShot(0, &w, [this] {
            auto *box = qobject_cast<frm_About *>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_aboutSeen = box->isModal() && (box->windowFlags() & Qt::FramelessWindowHint)
                && box->isVisible();
            box->mCloseAbout();
        });
    }
    before.mark = f.callMark();
}

void TestCommandWiring::expectEffect(frm_QuillmarEditor &w, const Before &before)
{
    QFETCH(QString, selected);
    QFETCH(QString, effect);
    QFETCH(QString, detail);
    const QStringList dumps = f.calls({QStringLiteral("ext.dump.form")}, before.mark);
    if (effect == QLatin1String("sheet")) {
        QCOMPARE(m_sheet.loads, 1);
    } else if (effect == QLatin1String("preview")) {
        QCOMPARE(m_preview.shown, 1);
    } else if (effect == QLatin1String("selects")) {
        QCOMPARE(w.tvwGroups().selectedItem()->key(), detail);
        QVERIFY(treeShape(w.tvwGroups()) != before.shape);
    } else if (effect == QLatin1String("unchanged")) {
        QCOMPARE(treeShape(w.tvwGroups()), before.shape);
        QCOMPARE(w.tvwGroups().selectedItem()->key(), selected);
        QCOMPARE(f.platform->clipboard.content, QString());
    } else if (effect == QLatin1String("clipboard")) {
        QVERIFY(f.platform->clipboard.content.contains(QLatin1String("<body>")));
        QCOMPARE(treeShape(w.tvwGroups()), before.shape);
    } else if (effect == QLatin1String("shape")) {
        QVERIFY2(treeShape(w.tvwGroups()).startsWith(detail), qPrintable(treeShape(w.tvwGroups())));
    } else if (effect == QLatin1String("pasted")) {
        QCOMPARE(w.tvwGroups().node(detail)->childCount(), before.children + 1);
    } else if (effect == QLatin1String("texts")) {
        const QString text = w.tvwGroups().node(detail)->text();
        QVERIFY2(!text.startsWith(QLatin1String("stale")), qPrintable(text));
    } else if (effect == QLatin1String("help")) {
        QCOMPARE(f.platform->help.calls.size(), 1);
        QVERIFY2(f.platform->help.calls.first().startsWith(detail + gsHelpFile),
                 qPrintable(f.platform->help.calls.first()));
    } else if (effect == QLatin1String("host")) {
        const QStringList sessions = f.calls(
            {QStringLiteral("start.vemo.session"), QStringLiteral("ext.edit.script")}, before.mark);
        QCOMPARE(sessions.size(), 1);
        QVERIFY2(sessions.first().startsWith(detail), qPrintable(sessions.first()));
        QVERIFY(f.ends.isEmpty());
    } else if (effect == QLatin1String("saved")) {
        QCOMPARE(dumps.size(), 1);
        QVERIFY(!gbDesignChanged);
        QVERIFY(f.ends.isEmpty());
    } else if (effect == QLatin1String("ended")) {
        QCOMPARE(f.ends, QList<int> {0});
        QCOMPARE(dumps.size(), detail == QLatin1String("dumped") ? 1 : 0);
    } else if (effect == QLatin1String("picker")) {
        QVERIFY(w.tableFields());
        QVERIFY(w.tableFields()->isVisible());
    } else if (effect == QLatin1String("about")) {
        QVERIFY(m_aboutSeen);
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.cbegin(), windows.cend(),
                             [](QWidget *t) { return qobject_cast<frm_About *>(t); }));
    } else {
        QFAIL("no effect named for the row");
    }
}

void TestCommandWiring::keyRows_data()
{
    QTest::addColumn<int>("key"); // key and modifiers combined
    QTest::addColumn<QString>("selected"); // empty: no current node
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<bool>("treeFocused"); // afterwards, from a toolbar button's focus

    const auto k = [](QKeyCombination c) { return c.toCombined(); };
    QTest::newRow("F5") << k(Qt::Key_F5) << "f_7"
                        << "texts" << false << false;
    QTest::newRow("Shift+F5") << k(Qt::SHIFT | Qt::Key_F5) << "f_7"
                              << "none" << false << true;
    QTest::newRow("Ctrl+1") << k(Qt::CTRL | Qt::Key_1) << "f_13"
                            << "picture" << true << true;
    QTest::newRow("Alt+Up") << k(Qt::ALT | Qt::Key_Up) << "f_2"
                            << "moved" << true << true;
    // The open sheet locks the editor: a disabled tree does not take the focus.
    QTest::newRow("Alt+Enter") << k(Qt::ALT | Qt::Key_Return) << "f_7"
                               << "sheet" << true << false;
    QTest::newRow("Shift+F10 without a node") << k(Qt::SHIFT | Qt::Key_F10) << ""
                                              << "none" << true << false;
    QTest::newRow("Shift+Ins") << k(Qt::SHIFT | Qt::Key_Insert) << "g_1"
                               << "pasted" << true << true;
    QTest::newRow("Ctrl+Ins") << k(Qt::CTRL | Qt::Key_Insert) << "f_4"
                              << "copied" << true << true;
    QTest::newRow("Shift+Del") << k(Qt::SHIFT | Qt::Key_Delete) << "f_5"
                               << "asked" << true << true;
    QTest::newRow("Shift+6") << k(Qt::SHIFT | Qt::Key_AsciiCircum) << "g_2"
                             << "debug" << true << true;
    QTest::newRow("Shift+9") << k(Qt::SHIFT | Qt::Key_ParenLeft) << "f_7"
                             << "changed" << false << true;
    QTest::newRow("Shift+0") << k(Qt::SHIFT | Qt::Key_ParenRight) << "f_7"
                             << "copies" << false << true;
}

void TestCommandWiring::keyRows()
{
    QFETCH(int, key);
    QFETCH(QString, selected);
    QFETCH(QString, effect);
    QFETCH(bool, consumed);
    QFETCH(bool, treeFocused);
    frm_QuillmarEditor &w = openShown();
    InstalledClipboard clipboard;
    QString document;
    if (effect == QLatin1String("pasted"))
        document = copiedDocument(w);
    if (selected.isEmpty()) {
        w.tvwGroups().setSelectedItem(nullptr);
    } else {
        select(w, selected);
    }
    // Paste is off until the key's own enabling sees the clipboard.
    w.mnuEdit_Click();
    f.platform->clipboard.content = document;
    QVERIFY(!w.menuItem(QStringLiteral("mnuEPaste"))->isEnabled());

    // Texts changed behind the tree's back.
    const QStringList texts = nodeTexts(w.tvwGroups());
    w.tvwGroups().node(QStringLiteral("f_7"))->setText(QStringLiteral("stale field"));
    w.tvwGroups().node(QStringLiteral("g_2"))->setText(QStringLiteral("stale group"));
    const QStringList stale = nodeTexts(w.tvwGroups());
    const QString shape = treeShape(w.tvwGroups());
    const int rootChildren = childCount(w, kRootKey);
    const int g1Children = childCount(w, QStringLiteral("g_1"));
    gbDesignChanged = false;
    if (effect == QLatin1String("asked"))
        f.expectHostBox(QStringLiteral("qmrs0007"), 52, vbNo,
                        {QStringLiteral("dmord100.stat - Status")});
    // Another control of the window has the keyboard; the key is the tree's.
    QWidget *button = w.Toolbar1()->widgetForAction(w.toolbarButton(QStringLiteral("mnuFSave")));
    button->setFocus();
    QVERIFY(!w.tvwGroupsView()->hasFocus());

    const QKeyCombination combination = QKeyCombination::fromCombined(key);
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QCOMPARE(w.mHandleKey(&press, true), consumed);

    QCOMPARE(w.tvwGroupsView()->hasFocus(), treeFocused);
    if (effect == QLatin1String("texts")) {
        QCOMPARE(nodeTexts(w.tvwGroups()), texts);
        QCOMPARE(treeShape(w.tvwGroups()), shape);
    } else if (effect == QLatin1String("none")) {
        QCOMPARE(nodeTexts(w.tvwGroups()), stale);
    } else if (effect == QLatin1String("picture")) {
        QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("p_15"));
    } else if (effect == QLatin1String("moved")) {
        QCOMPARE(w.tvwGroups().node(QStringLiteral("f_2"))->next()->key(), QStringLiteral("f_1"));
    } else if (effect == QLatin1String("sheet")) {
        QCOMPARE(m_sheet.loads, 1);
    } else if (effect == QLatin1String("pasted")) {
        QCOMPARE(childCount(w, QStringLiteral("g_1")), g1Children + 1);
    } else if (effect == QLatin1String("copied")) {
        QVERIFY(f.platform->clipboard.content.contains(QLatin1String("<body>")));
    } else if (effect == QLatin1String("asked")) {
        // Cut copied, then Delete asked and was refused.
        QVERIFY(f.platform->clipboard.content.contains(QLatin1String("<body>")));
        QCOMPARE(treeShape(w.tvwGroups()), shape);
    } else if (effect == QLatin1String("debug")) {
        QCOMPARE(f.platform->files->opened.size(), 1);
        QVERIFY(f.platform->files->opened.first().endsWith(QLatin1String("/qme1.xml")));
    } else if (effect == QLatin1String("changed")) {
        QVERIFY(gbDesignChanged);
    } else if (effect == QLatin1String("copies")) {
        QVERIFY(childCount(w, kRootKey) > rootChildren);
    } else {
        QFAIL("no effect named for the row");
    }
}

void TestCommandWiring::keysWhileTheSheetIsShown()
{
    frm_QuillmarEditor &w = openShown();
    select(w, QStringLiteral("f_7"));
    m_sheet.visible = true;
    const QString shape = treeShape(w.tvwGroups());
    w.tvwGroups().node(QStringLiteral("f_7"))->setText(QStringLiteral("stale field"));

    for (const QKeyCombination c : {QKeyCombination(Qt::Key_F5), Qt::CTRL | Qt::Key_1,
                                    Qt::ALT | Qt::Key_Up, Qt::SHIFT | Qt::Key_ParenLeft}) {
        QKeyEvent press(QEvent::KeyPress, c.key(), c.keyboardModifiers());
        QVERIFY(w.mHandleKey(&press, true));
    }
    // Each key only took the user to the sheet.
    QCOMPARE(m_sheet.focused, 4);
    QCOMPARE(treeShape(w.tvwGroups()), shape);
    QCOMPARE(w.tvwGroups().node(QStringLiteral("f_7"))->text(), QStringLiteral("stale field"));
    QVERIFY(!gbDesignChanged);
}

void TestCommandWiring::editEnablingBeforeShiftOrCtrl_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("treeFocused"); // the tree has the keyboard
    QTest::addColumn<QString>("effect");

    const auto k = [](QKeyCombination c) { return c.toCombined(); };
    QTest::newRow("Ctrl+V pastes what arrived")
        << " "
        << "g_1" << k(Qt::CTRL | Qt::Key_V) << true << "pasted";
    QTest::newRow("Shift+Ins pastes what arrived")
        << " "
        << "g_1" << k(Qt::SHIFT | Qt::Key_Insert) << true << "pasted";
    QTest::newRow("Ctrl+V outside the tree")
        << " "
        << "g_1" << k(Qt::CTRL | Qt::Key_V) << false << "nothing";
    QTest::newRow("Ctrl+C on the root") << " "
                                        << "g_0" << k(Qt::CTRL | Qt::Key_C) << true << "nothing";
    QTest::newRow("Ctrl+C on a field") << " "
                                       << "f_7" << k(Qt::CTRL | Qt::Key_C) << true << "copied";
    QTest::newRow("read-only Ctrl+V") << "r"
                                      << "g_1" << k(Qt::CTRL | Qt::Key_V) << true << "nothing";
    QTest::newRow("read-only Ctrl+X") << "r"
                                      << "f_7" << k(Qt::CTRL | Qt::Key_X) << true << "nothing";
}

void TestCommandWiring::editEnablingBeforeShiftOrCtrl()
{
    QFETCH(QString, mode);
    QFETCH(QString, selected);
    QFETCH(int, key);
    QFETCH(bool, treeFocused);
    QFETCH(QString, effect);
    frm_QuillmarEditor &w = openShown(mode);
    InstalledClipboard clipboard;
    const QString document = copiedDocument(w);
    select(w, selected);
    // The Edit menu last saw an empty clipboard: Paste, Cut and Copy are off.
    w.mnuEdit_Click();
    w.setMenuItemEnabled(QStringLiteral("mnuECopy"), false);
    w.setMenuItemEnabled(QStringLiteral("mnuECut"), false);
    QVERIFY(!w.menuItem(QStringLiteral("mnuEPaste"))->isEnabled());
    const QString shape = treeShape(w.tvwGroups());
    const int g1Children = childCount(w, QStringLiteral("g_1"));
    if (!treeFocused)
        w.Toolbar1()->widgetForAction(w.toolbarButton(QStringLiteral("mnuFSave")))->setFocus();
    else
        w.tvwGroupsView()->setFocus();

    // Another program puts a copy of this editor on the clipboard while
    // the user holds Ctrl or Shift, just before the key itself.
    const ClipboardArrivesWithTheKey arrives(f.platform->clipboard.content, document);
    const QKeyCombination combination = QKeyCombination::fromCombined(key);
    QTest::keyClick(QApplication::focusWidget(), combination.key(),
                    combination.keyboardModifiers());

    if (effect == QLatin1String("pasted")) {
        QCOMPARE(childCount(w, QStringLiteral("g_1")), g1Children + 1);
        return;
    }
    QCOMPARE(treeShape(w.tvwGroups()), shape);
    if (effect == QLatin1String("copied"))
        QVERIFY(f.platform->clipboard.content != document);
    else
        QCOMPARE(f.platform->clipboard.content, document);
}

QTEST_MAIN(TestCommandWiring)
#include "tst_commandwiring.moc"
