// The main window's menu tree and toolbar as tables: each item with its
// parent, label code, shortcut and command, each button with its picture;
// the loops that make the menus and the toolbar from them, and the toolbar's
// dispatch to the command of the item a button is keyed by.

#include "editor/MainWindow.h"

#include "model/CommandScope.h"
#include "platform/Environment.h"
#include "platform/NodeTreeView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace qme {

namespace {

// Design-time height of the toolbar, in twips.
constexpr int kToolbarHeightTwips = 360;

// What a menu item runs; it is given the item's name.
using MenuHandler = void (*)(frm_QuillmarEditor &window, const QString &name);

// The run functions below adapt the window's commands to the MenuHandler signature, so that a
// table row can hold a plain function pointer. Most leave the name unused because the function
// called serves a single row; runTools and runView pass it on, since several rows share them.
void runSave(frm_QuillmarEditor &window, const QString &)
{
    window.mnuFSave_Click();
}

void runSaveExit(frm_QuillmarEditor &window, const QString &)
{
    window.mnuFSaveExit_Click();
}

void runExit(frm_QuillmarEditor &window, const QString &)
{
    window.mnuFExit_Click();
}

void runSessionSO(frm_QuillmarEditor &window, const QString &)
{
    window.mnuOSO_Click();
}

void runSessionMO(frm_QuillmarEditor &window, const QString &)
{
    window.mnuOMO_Click();
}

void runInsertGroup(frm_QuillmarEditor &window, const QString &)
{
    window.mnuEInsertGroup_Click();
}

void runInsertField(frm_QuillmarEditor &window, const QString &)
{
    window.mnuEInsertField_Click();
}

void runInsertPicture(frm_QuillmarEditor &window, const QString &)
{
    window.mnuInsertPicture_Click();
}

void runInsertWorkflow(frm_QuillmarEditor &window, const QString &)
{
    window.mnuInsertWorkflow_Click();
}

// Both the Properties menu item and its toolbar button, which comes by way of onButton, end here.
void runProperties(frm_QuillmarEditor &window, const QString &)
{
    window.mShowProperties();
}

void runDelete(frm_QuillmarEditor &window, const QString &)
{
    window.mnuEDelete_Click();
}

void runCut(frm_QuillmarEditor &window, const QString &)
{
    window.mnuECut_Click();
}

void runCopy(frm_QuillmarEditor &window, const QString &)
{
    window.mnuECopy_Click();
}

void runPaste(frm_QuillmarEditor &window, const QString &)
{
    window.mnuEPaste_Click();
}

void runMoveUp(frm_QuillmarEditor &window, const QString &)
{
    window.mnuMUp_Click();
}

void runMoveDown(frm_QuillmarEditor &window, const QString &)
{
    window.mnuMDown_Click();
}

void runMoveLeft(frm_QuillmarEditor &window, const QString &)
{
    window.mnuMLeft_Click();
}

void runMoveRight(frm_QuillmarEditor &window, const QString &)
{
    window.mnuMRight_Click();
}

void runTableFields(frm_QuillmarEditor &window, const QString &)
{
    window.mnuOOneTableField_Click();
}

void runGenerateForm(frm_QuillmarEditor &window, const QString &)
{
    window.mnuOGenerateForm_Click();
}

// Shared by the items under mnuTools: the name, such as mnu_Tdal, is what tells mToolsItemClicked
// which of them was picked.
void runTools(frm_QuillmarEditor &window, const QString &name)
{
    window.mToolsItemClicked(name);
}

// Shared by the items under mnuVFldProps and mnuVGrpProps. gbViewOfItem in NodeTexts.cpp turns
// such a name into a view number, for example mnuVLabel into field view 2, so a row renamed here
// must be renamed there as well.
void runView(frm_QuillmarEditor &window, const QString &name)
{
    window.mViewItemClicked(name);
}

void runPreview(frm_QuillmarEditor &window, const QString &)
{
    window.mnuOPreview_Click();
}

void runPreviewMO(frm_QuillmarEditor &window, const QString &)
{
    window.mnuOPreviewMO_Click();
}

void runHelpContents(frm_QuillmarEditor &window, const QString &)
{
    window.mnuHContents_Click();
}

void runHelpSearch(frm_QuillmarEditor &window, const QString &)
{
    window.mnuHSearch_Click();
}

void runHelpGlossary(frm_QuillmarEditor &window, const QString &)
{
    window.mnuHGlossary_Click();
}

void runAbout(frm_QuillmarEditor &window, const QString &)
{
    window.mnuHAbout_Click();
}

// One row of the menu tree: its parent (empty for a top menu), name, label
// code, shortcut and handler (none: the item runs nothing yet). A row with
// an empty name is a separator; a row whose name is a parent of later rows
// is a sub-menu.
struct MenuRow
{
    // Looked up in m_menus while the menus are being built, so the parent's own row has to stand
    // earlier in the table.
    const char *parent;
    // Has to be unique among the named rows: it becomes the object name and the key in
    // m_menuItems, and toolbar keys are matched against it.
    const char *name;
    const char *tag;
    // Set on plain items alone; buildMenus does not read it for a sub-menu. An empty sequence
    // gives no shortcut.
    QKeySequence shortcut;
    // The default lets a row stop after its shortcut, as the separators and sub-menus do.
    MenuHandler handler = nullptr;
};

const QList<MenuRow> &menuRows()
{
    // Built on the first call and kept until the program ends, so the row pointers that menuRow
    // gives out stay valid. Row order is menu order, and buildMenus makes its menus in a single
    // pass, which is why mnuMove has to stand before mnuMUp.
    static const QList<MenuRow> rows = {
        {"", "mnuFile", "qmmnu.File", {}},
        {"mnuFile", "mnuFSave", "qmmnu.FSave", QKeySequence(Qt::CTRL | Qt::Key_S), runSave},
        {"mnuFile", "", "", {}},
        {"mnuFile", "mnuOPreview", "qmmnu.OPreview", QKeySequence(Qt::CTRL | Qt::Key_F1),
         runPreview},
        {"mnuFile", "mnuOPreviewMO", "qmmnu.OPreviewMO", QKeySequence(Qt::CTRL | Qt::Key_F2),
         runPreviewMO},
        {"mnuFile", "mnuOSO", "qmmnu.OSO", QKeySequence(Qt::CTRL | Qt::Key_F3), runSessionSO},
        {"mnuFile", "mnuOMO", "qmmnu.OMO", QKeySequence(Qt::CTRL | Qt::Key_F4), runSessionMO},
        {"mnuFile", "", "", {}},
        {"mnuFile", "mnuFSaveExit", "qmmnu.FSaveExit", QKeySequence(Qt::CTRL | Qt::Key_Q),
         runSaveExit},
        {"mnuFile", "mnuFExit", "qmmnu.FExit", {}, runExit},

        {"", "mnuEdit", "qmmnu.Edit", {}},
        {"mnuEdit", "mnuECut", "qmmnu.Cut", QKeySequence(Qt::CTRL | Qt::Key_X), runCut},
        {"mnuEdit", "mnuECopy", "qmmnu.Copy", QKeySequence(Qt::CTRL | Qt::Key_C), runCopy},
        {"mnuEdit", "mnuEPaste", "qmmnu.Paste", QKeySequence(Qt::CTRL | Qt::Key_V), runPaste},
        {"mnuEdit", "mnuEDelete", "qmmnu.EDelete", QKeySequence(Qt::Key_Delete), runDelete},
        {"mnuEdit", "", "", {}},
        {"mnuEdit", "mnuMove", "qmmnu.Move", {}},
        {"mnuMove", "mnuMUp", "qmmnu.MUp", {}, runMoveUp},
        {"mnuMove", "mnuMDown", "qmmnu.MDown", {}, runMoveDown},
        {"mnuMove", "mnuMLeft", "qmmnu.MLeft", {}, runMoveLeft},
        {"mnuMove", "mnuMRight", "qmmnu.MRight", {}, runMoveRight},
        {"mnuEdit", "", "", {}},
        {"mnuEdit", "mnuEProperties", "qmmnu.EProps", QKeySequence(Qt::CTRL | Qt::Key_F5),
         runProperties},

        {"", "mnuOptions", "qmmnu.Options", {}},
        {"mnuOptions", "mnuVFldProps", "qmfrm.PropField", {}},
        {"mnuVFldProps", "mnuVDefault", "qmmnu.VDefault", {}, runView},
        {"mnuVFldProps", "mnuVGeneral", "qmtab.general", {}, runView},
        {"mnuVFldProps", "mnuVLabel", "qmtab.label", {}, runView},
        {"mnuVFldProps", "mnuVPosition", "qmtab.data", {}, runView},
        {"mnuVFldProps", "mnuVDisplay", "qmtab.display", {}, runView},
        {"mnuVFldProps", "mnuVMiscellaneous", "qmtab.misc", {}, runView},
        {"mnuVFldProps", "mnuVZoom", "qmtab.zoom", {}, runView},
        {"mnuVFldProps", "mnuVEnums", "qmtab.appe", {}, runView},
        {"mnuOptions", "mnuVGrpProps", "qmfrm.PropGroup", {}},
        {"mnuVGrpProps", "mnuVDefGrpProps", "qmmnu.VDefault", {}, runView},
        {"mnuVGrpProps", "mnuVExtGrpProps", "qmmnu.VXGrpProps", {}, runView},

        {"", "mnuInsert", "qmmnu.Insert", {}},
        {"mnuInsert", "mnuEInsertGroup", "qmmnu.EInsGroup", QKeySequence(Qt::CTRL | Qt::Key_F6),
         runInsertGroup},
        {"mnuInsert", "mnuEInsertField", "qmmnu.EInsField", QKeySequence(Qt::CTRL | Qt::Key_F7),
         runInsertField},
        {"mnuInsert", "mnuInsertPicture", "qmmnu.InsPicture",
         QKeySequence(Qt::CTRL | Qt::Key_F8), runInsertPicture},
        {"mnuInsert", "mnuInsertWorkflow", "qmmnu.InsWorkflow", QKeySequence(Qt::CTRL | Qt::Key_W),
         runInsertWorkflow},
        {"mnuInsert", "", "", {}},
        {"mnuInsert", "mnuOOneTableField", "qmmnu.OOneTabFld", QKeySequence(Qt::CTRL | Qt::Key_F9),
         runTableFields},
        {"mnuInsert", "mnuOGenerateForm", "qmmnu.OAllTabFlds", QKeySequence(Qt::CTRL | Qt::Key_F11),
         runGenerateForm},

        {"", "mnuTools", "qmmnu.tools", {}},
        {"mnuTools", "mnu_Tprs", "qmmnu.scripts", {}, runTools},
        {"mnuTools", "mnu_Tscr", "qmmnu.vscript", {}, runTools},
        {"mnuTools", "", "", {}},
        {"mnuTools", "mnu_Tdal", "qmmnu.dal", {}, runTools},
        {"mnuTools", "", "", {}},
        {"mnuTools", "mnu_Tstc", "qmmnu.stdoptn", {}, runTools},
        {"mnuTools", "mnu_Tcmd", "qmmnu.fcom", {}, runTools},
        {"mnuTools", "", "", {}},
        {"mnuTools", "mnu_Tses", "qmmnu.TSesProps", {}, runTools},
        {"mnuTools", "mnu_Tfrm", "qmmnu.TFrmProps", {}, runTools},
        {"mnuTools", "mnu_Tind", "qmmnu.indices", {}, runTools},

        {"", "mnuHelp", "qmmnu.Help", {}},
        {"mnuHelp", "mnuHSearch", "qmmnu.HSearch", {}, runHelpSearch},
        {"mnuHelp", "mnuHContents", "qmmnu.HContents", QKeySequence(Qt::Key_F1), runHelpContents},
        {"mnuHelp", "mnuHGlossary", "qmmnu.HGlossary", {}, runHelpGlossary},
        {"mnuHelp", "", "", {}},
        {"mnuHelp", "mnuHAbout", "qmmnu.HAbout", {}, runAbout},
    };
    return rows;
}

// The row of a menu item, or null for a name that is none.
const MenuRow *menuRow(const QString &name)
{
    for (const MenuRow &row : menuRows()) {
        // Separators have empty names too, so without the first test an empty name would find a
        // separator's row instead of giving null.
        if (!name.isEmpty() && name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

// Toolbar positions: key and image; an empty key is a separator.
struct ButtonRow
{
    // The name of a menu row that has a handler; onButton finds the command through it.
    const char *key;
    // The name under which m_images gives the button's icon.
    const char *image;
};

const QList<ButtonRow> &buttonRows()
{
    // The order is the order on the toolbar. A key that matches no menu row would still give a
    // button, but a click on it would only move the focus to the tree.
    static const QList<ButtonRow> rows = {
        {"mnuFSaveExit", "saveexit"}, {"mnuFSave", "save"},       {"", ""},
        {"mnuEInsertGroup", "group"}, {"mnuEInsertField", "insert"}, {"mnuEDelete", "delete"},
        {"mnuEProperties", "props"},  {"", ""},                     {"mnuMUp", "up"},
        {"mnuMDown", "down"},         {"mnuMLeft", "left"},         {"mnuMRight", "right"},
        {"", ""},                     {"mnuHContents", "help"},
    };
    return rows;
}

} // namespace

// The list is made once, by the lambda on the first call. Separators stay in it as empty strings,
// so an index here is a position on the toolbar: 0 is mnuFSaveExit, 2 is a separator and 3 is
// mnuEInsertGroup.
const QStringList &frm_QuillmarEditor::toolbarKeys()
{
    static const QStringList keys = [] {
        QStringList all;
        for (const ButtonRow &row : buttonRows())
            all << QString::fromLatin1(row.key);
        return all;
    }();
    return keys;
}

// False for an unknown or empty name as well as for a row without a handler, such as mnuFile.
bool frm_QuillmarEditor::hasMenuHandler(const QString &name)
{
    const MenuRow *row = menuRow(name);
    return row && row->handler;
}

void frm_QuillmarEditor::buildMenus()
{
    for (const MenuRow &row : menuRows()) {
        const QString parentName = QString::fromLatin1(row.parent);
        const QString name = QString::fromLatin1(row.name);
        // Null for a top menu, whose parent name is empty and is no key in m_menus; the menu then
        // goes on the menu bar.
        QMenu *parentMenu = m_menus.value(parentName);
        // A separator gets no entry in m_menuItems or m_menuOrder, so code that walks those sees
        // named items only.
        if (name.isEmpty()) {
            if (parentMenu)
                parentMenu->addSeparator();
            continue;
        }
        const QString tag = QString::fromLatin1(row.tag);
        // A row is a sub-menu when a later row names it as its parent.
        bool hasItems = parentName.isEmpty();
        // A top menu starts as true and is a menu even without items. Otherwise the whole table is
        // searched: mnuMove is found as the parent of mnuMUp and becomes a sub-menu, while mnuECut
        // is nobody's parent and becomes a plain item.
        for (const MenuRow &other : menuRows())
            hasItems = hasItems || name == QLatin1String(other.parent);
        QAction *action = nullptr;
        if (hasItems) {
            QMenu *menu = parentMenu ? parentMenu->addMenu(tag) : menuBar()->addMenu(tag);
            menu->setObjectName(name);
            // Entered at once, because the rows that follow look their parent up here.
            m_menus.insert(name, menu);
            // The action that stands for the sub-menu in its parent, so that sub-menus and plain
            // items are named, stored and ordered alike below.
            action = menu->menuAction();
        } else {
            // The parent menu is used without a test: a row with an empty parent took the branch
            // above, and a named parent has been made already as long as its row comes first.
            action = parentMenu->addAction(tag);
            action->setShortcut(row.shortcut);
        }
        action->setObjectName(name);
        // Keeps the label code with the action, so the code can still be read after the visible
        // text has been changed.
        action->setData(tag);
        // The handler and the name are captured by value, so the connection does not depend on the
        // loop's variables. Passing this as the context ends the connection when the window is
        // destroyed.
        if (const MenuHandler handler = row.handler)
            connect(action, &QAction::triggered, this, [this, handler, name] {
                // Every menu command runs as one command.
                const CommandScope command;
                handler(*this, name);
            });
        m_menuItems.insert(name, action);
        // Keeps the table's order, which a lookup by name does not give.
        m_menuOrder.append(action);
    }

    // Exactly one view of each sub-menu is checked.
    for (const char *group : {"mnuVFldProps", "mnuVGrpProps"}) {
        // Both sub-menus must exist by now, as the result of the lookup is used without a test;
        // renaming either row means changing the names here too. Neither holds a separator, so
        // just the view items become checkable.
        for (QAction *item : m_menus.value(QString::fromLatin1(group))->actions())
            item->setCheckable(true);
    }
}

void frm_QuillmarEditor::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(m_images.imageSize());
    // A twip is 1/1440 inch, so 360 twips are a quarter of an inch; the conversion gives the
    // height in pixels for the screen in use.
    m_toolbar->setMinimumHeight(twipsToPixels(kToolbarHeightTwips));
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    for (const ButtonRow &row : buttonRows()) {
        const QString key = QString::fromLatin1(row.key);
        if (key.isEmpty()) {
            m_toolbar->addSeparator();
            continue;
        }
        // The key doubles as the button's text here and is stored again as its data.
        QAction *button = m_toolbar->addAction(m_images.icon(QString::fromLatin1(row.image)), key);
        button->setData(key);
        // The click goes through onButton and does not trigger the menu's QAction, so a disabled
        // menu item does not block its button here.
        connect(button, &QAction::triggered, this, [this, key] { onButton(key); });
        m_buttons.insert(key, button);
    }
}

void frm_QuillmarEditor::onButton(const QString &key)
{
    // A button runs the command of its menu item whatever the item's state;
    // in mode "r" the save-and-exit button gives Exit. The tree then takes
    // the focus, except after Properties, which opens the property sheet.
    const QString name = key == QLatin1String("mnuFSaveExit") && editMode(QLatin1Char('r'))
        ? QStringLiteral("mnuFExit")
        : key;
    // The lookup uses the swapped name. With key mnuFSaveExit in mode "r" it finds the row of
    // mnuFExit and runs runExit, so nothing goes through runSaveExit.
    if (const MenuRow *row = menuRow(name); row && row->handler) {
        // Needed here as well, because this call bypasses the lambda in buildMenus that opens the
        // scope for a menu pick. It ends before the focus moves.
        const CommandScope command;
        row->handler(*this, name);
    }
    // Tests the key and not the swapped name, and also runs when no row was found.
    if (key != QLatin1String("mnuEProperties"))
        m_treeView->setFocus();
}

} // namespace qme
