#pragma once

// The run of the main window's commands that the command tests share: the
// demo form opened in a shown, active window with a recording property
// sheet and preview, the table of menu items with the effect each one's
// command has, and the preparation and check of one row of such a table
// (the toolbar's rows use them too).
//
// Header only, for the test executables of this folder.

#include "EditorRunFixture.h"
#include "InstalledClipboard.h"
#include "TreeShape.h"
#include "editor/AboutBox.h"
#include "editor/TableFields.h"
#include "preview/PreviewWindow.h"
#include "properties/PropertySheetWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest>

namespace qme::test {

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
    void showModeless(PreviewPlan) override { ++shown; }
    void setFocus() override { }
    int shown = 0;
};

// One command run from a menu item or a toolbar button: the node selected
// first, whether the design is stored first (so that leaving asks nothing),
// the host box it answers No to, and the effect a user sees with its detail:
//   sheet        the property sheet opens
//   preview      the preview window opens
//   selects      a new node is added and selected: detail is its key
//   unchanged    the tree stays as it was (after the box of the row)
//   clipboard    a design is put on the clipboard
//   unwritten    the tree stays as it was and the clipboard is not written
//                (Cut: its Delete refused)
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

// The rows of the items of the File, Edit and Insert menus.
inline const QList<CommandCase> &fileEditInsertMenuCases()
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
        {"Cut", "mnuECut", "f_5", false, "qmrs0007", "unwritten", ""},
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
        {"Insert group", "mnuEInsertGroup", "g_0", false, "", "selects", "g_3"},
        {"Insert field", "mnuEInsertField", "f_13", false, "", "selects", "f_15"},
        {"Insert picture", "mnuInsertPicture", "f_13", false, "", "selects", "p_15"},
        {"Insert workflow field", "mnuInsertWorkflow", "f_13", false, "", "selects", "f_15"},
        {"Table fields", "mnuOOneTableField", "f_7", false, "", "picker", ""},
        {"Generate form", "mnuOGenerateForm", "f_7", false, "qmrs0010", "unchanged", ""},
    };
    return cases;
}

// The rows of the items of the Options, Tools and Help menus.
inline const QList<CommandCase> &optionsToolsHelpMenuCases()
{
    static const QList<CommandCase> cases = {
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

// Every menu item's row, from both tables.
inline QList<CommandCase> allMenuCases()
{
    return fileEditInsertMenuCases() + optionsToolsHelpMenuCases();
}

inline void addCommandColumns()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("detail");
}

inline QTestData &addCommandRow(const CommandCase &c)
{
    return QTest::newRow(c.row) << QString::fromLatin1(c.item) << QString::fromLatin1(c.selected)
                                << c.stored << QString::fromLatin1(c.box)
                                << QString::fromLatin1(c.effect) << QString::fromUtf8(c.detail);
}

// For the test classes: init() and cleanup(), the window opened and the
// rows of a command table run.
class CommandWiringRunTest : public QObject
{
protected:
    void setUpRun()
    {
        QVERIFY2(f.setUp(), qPrintable(f.reason()));
        m_sheet = FakeSheet();
        m_preview = FakePreview();
        m_aboutSeen = false;
    }
    // Checks that every expected box and host session came.
    void tearDownRun()
    {
        const bool allShown = f.platform->prompts.verifyAllShown();
        const QString verdict = f.sessions->verdict();
        f.tearDown();
        QVERIFY(allShown);
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    }

    // The columns and rows of a menu table.
    static void addMenuRows(const QList<CommandCase> &cases)
    {
        addCommandColumns();
        for (const CommandCase &c : cases)
            addCommandRow(c);
    }
    // The current row of a menu table: its item triggered in the row's
    // state, and its effect checked.
    void runMenuItem()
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
    // the text of the clipboard, which is then emptied. The field is the
    // customer's name, a display field: pasted into the overview that holds
    // it, it stands there twice but not for input, which no Save asks about.
    QString copiedDocument(frm_QuillmarEditor &w)
    {
        select(w, QStringLiteral("f_3"));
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

inline void CommandWiringRunTest::prepareCommand(frm_QuillmarEditor &w, Before &before)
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

inline void CommandWiringRunTest::expectEffect(frm_QuillmarEditor &w, const Before &before)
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
    } else if (effect == QLatin1String("unwritten")) {
        QCOMPARE(treeShape(w.tvwGroups()), before.shape);
        QCOMPARE(w.tvwGroups().selectedItem()->key(), selected);
        QCOMPARE(f.platform->clipboard.writes, 0);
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

} // namespace qme::test
