#include "editor/MainWindow.h"

#include "editor/NodeTexts.h"
#include "host/CallPath.h"
#include "host/HostTexts.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "clipboard/globals.h"
#include "layout/ModelessErrors.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/Log.h"
#include "model/Fonts.h"
#include "model/ModelArrays.h"
#include "host/Catalogue.h"
#include "host/CommandLine.h"
#include "host/FormData.h"
#include "host/FormVersionCheck.h"
#include "host/HostTables.h"
#include "properties/globals.h"
#include "store/DesignLoad.h"
#include "store/DesignUpgrade.h"
#include "store/DomainFetchers.h"
#include "store/EnumCache.h"
#include "store/LabelFetchers.h"
#include "store/globals.h"
#include "model/Messages.h"
#include "model/MessageService.h"
#include "model/RegistrySettings.h"
#include "model/TextValue.h"
#include "model/globals.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/NodeTreeView.h"
#include "platform/TreeImages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace qme {

namespace {

// Design-time heights of the bars, in twips.
constexpr int kToolbarHeightTwips = 360;
constexpr int kStatusBarHeightTwips = 315;

// The smallest normal window, in twips.
constexpr int kMinimumWidthTwips = 5000;
constexpr int kMinimumHeightTwips = 3000;

const QString kWindowKey = kRegistryKey + QStringLiteral("\\Window");

// One row of the menu tree: its parent (empty for a top menu), name, label
// code and shortcut. A row with an empty name is a separator; a row whose
// name is a parent of later rows is a sub-menu.
struct MenuRow
{
    const char *parent;
    const char *name;
    const char *tag;
    QKeySequence shortcut;
};

const QList<MenuRow> &menuRows()
{
    static const QList<MenuRow> rows = {
        {"", "mnuFile", "qmmnu.File", {}},
        {"mnuFile", "mnuFSave", "qmmnu.FSave", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnuFile", "", "", {}},
        {"mnuFile", "mnuOPreview", "qmmnu.OPreview", QKeySequence(Qt::CTRL | Qt::Key_F1)},
        {"mnuFile", "mnuOPreviewMO", "qmmnu.OPreviewMO", QKeySequence(Qt::CTRL | Qt::Key_F2)},
        {"mnuFile", "mnuOSO", "qmmnu.OSO", QKeySequence(Qt::CTRL | Qt::Key_F3)},
        {"mnuFile", "mnuOMO", "qmmnu.OMO", QKeySequence(Qt::CTRL | Qt::Key_F4)},
        {"mnuFile", "", "", {}},
        {"mnuFile", "mnuFSaveExit", "qmmnu.FSaveExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"mnuFile", "mnuFExit", "qmmnu.FExit", {}},

        {"", "mnuEdit", "qmmnu.Edit", {}},
        {"mnuEdit", "mnuECut", "qmmnu.Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"mnuEdit", "mnuECopy", "qmmnu.Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"mnuEdit", "mnuEPaste", "qmmnu.Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"mnuEdit", "mnuEDelete", "qmmnu.EDelete", QKeySequence(Qt::Key_Delete)},
        {"mnuEdit", "", "", {}},
        {"mnuEdit", "mnuMove", "qmmnu.Move", {}},
        {"mnuMove", "mnuMUp", "qmmnu.MUp", {}},
        {"mnuMove", "mnuMDown", "qmmnu.MDown", {}},
        {"mnuMove", "mnuMLeft", "qmmnu.MLeft", {}},
        {"mnuMove", "mnuMRight", "qmmnu.MRight", {}},
        {"mnuEdit", "", "", {}},
        {"mnuEdit", "mnuEProperties", "qmmnu.EProps", QKeySequence(Qt::CTRL | Qt::Key_F5)},

        {"", "mnuOptions", "qmmnu.Options", {}},
        {"mnuOptions", "mnuVFldProps", "qmfrm.PropField", {}},
        {"mnuVFldProps", "mnuVDefault", "qmmnu.VDefault", {}},
        {"mnuVFldProps", "mnuVGeneral", "qmtab.general", {}},
        {"mnuVFldProps", "mnuVLabel", "qmtab.label", {}},
        {"mnuVFldProps", "mnuVPosition", "qmtab.data", {}},
        {"mnuVFldProps", "mnuVDisplay", "qmtab.display", {}},
        {"mnuVFldProps", "mnuVMiscellaneous", "qmtab.misc", {}},
        {"mnuVFldProps", "mnuVZoom", "qmtab.zoom", {}},
        {"mnuVFldProps", "mnuVEnums", "qmtab.appe", {}},
        {"mnuOptions", "mnuVGrpProps", "qmfrm.PropGroup", {}},
        {"mnuVGrpProps", "mnuVDefGrpProps", "qmmnu.VDefault", {}},
        {"mnuVGrpProps", "mnuVExtGrpProps", "qmmnu.VXGrpProps", {}},

        {"", "mnuInsert", "qmmnu.Insert", {}},
        {"mnuInsert", "mnuEInsertGroup", "qmmnu.EInsGroup", QKeySequence(Qt::CTRL | Qt::Key_F6)},
        {"mnuInsert", "mnuEInsertField", "qmmnu.EInsField", QKeySequence(Qt::CTRL | Qt::Key_F7)},
        {"mnuInsert", "mnuInsertPicture", "qmmnu.InsPicture", QKeySequence(Qt::CTRL | Qt::Key_F8)},
        {"mnuInsert", "mnuInsertWorkflow", "qmmnu.InsWorkflow", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"mnuInsert", "", "", {}},
        {"mnuInsert", "mnuOOneTableField", "qmmnu.OOneTabFld", QKeySequence(Qt::CTRL | Qt::Key_F9)},
        {"mnuInsert", "mnuOGenerateForm", "qmmnu.OAllTabFlds", QKeySequence(Qt::CTRL | Qt::Key_F11)},

        {"", "mnuTools", "qmmnu.tools", {}},
        {"mnuTools", "mnu_Tprs", "qmmnu.scripts", {}},
        {"mnuTools", "mnu_Tscr", "qmmnu.vscript", {}},
        {"mnuTools", "", "", {}},
        {"mnuTools", "mnu_Tdal", "qmmnu.dal", {}},
        {"mnuTools", "", "", {}},
        {"mnuTools", "mnu_Tstc", "qmmnu.stdoptn", {}},
        {"mnuTools", "mnu_Tcmd", "qmmnu.fcom", {}},
        {"mnuTools", "", "", {}},
        {"mnuTools", "mnu_Tses", "qmmnu.TSesProps", {}},
        {"mnuTools", "mnu_Tfrm", "qmmnu.TFrmProps", {}},
        {"mnuTools", "mnu_Tind", "qmmnu.indices", {}},

        {"", "mnuHelp", "qmmnu.Help", {}},
        {"mnuHelp", "mnuHSearch", "qmmnu.HSearch", {}},
        {"mnuHelp", "mnuHContents", "qmmnu.HContents", QKeySequence(Qt::Key_F1)},
        {"mnuHelp", "mnuHGlossary", "qmmnu.HGlossary", {}},
        {"mnuHelp", "", "", {}},
        {"mnuHelp", "mnuHAbout", "qmmnu.HAbout", {}},
    };
    return rows;
}

// Toolbar positions: key and image; an empty key is a separator.
struct ButtonRow
{
    const char *key;
    const char *image;
};

const QList<ButtonRow> &buttonRows()
{
    static const QList<ButtonRow> rows = {
        {"mnuFSaveExit", "saveexit"}, {"mnuFSave", "save"},       {"", ""},
        {"mnuEInsertGroup", "group"}, {"mnuEInsertField", "insert"}, {"mnuEDelete", "delete"},
        {"mnuEProperties", "props"},  {"", ""},                     {"mnuMUp", "up"},
        {"mnuMDown", "down"},         {"mnuMLeft", "left"},         {"mnuMRight", "right"},
        {"", ""},                     {"mnuHContents", "help"},
    };
    return rows;
}

const QStringList &topMenusOfLock()
{
    static const QStringList names = {QStringLiteral("mnuHelp"), QStringLiteral("mnuInsert"),
                                      QStringLiteral("mnuOptions"), QStringLiteral("mnuFile"),
                                      QStringLiteral("mnuEdit")};
    return names;
}

bool hasLabelPrefix(const QString &tag)
{
    const QString prefix = tag.left(2);
    return prefix == QLatin1String("qm") || prefix == QLatin1String("kx")
        || prefix == QLatin1String("FS") || prefix == QLatin1String("ad");
}

void endProcess(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace

const QStringList &frm_QuillmarEditor::lockedItemNames()
{
    static const QStringList names = {
        QStringLiteral("mnuFSave"),          QStringLiteral("mnuEDelete"),
        QStringLiteral("mnuOPreview"),       QStringLiteral("mnuOSO"),
        QStringLiteral("mnuOMO"),            QStringLiteral("mnuFSaveExit"),
        QStringLiteral("mnuEInsertGroup"),   QStringLiteral("mnuEInsertField"),
        QStringLiteral("mnuOOneTableField"), QStringLiteral("mnuOGenerateForm"),
        QStringLiteral("mnuHContents"),      QStringLiteral("mnuTools"),
        QStringLiteral("mnuInsertPicture"),  QStringLiteral("mnuInsertWorkflow"),
    };
    return names;
}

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

frm_QuillmarEditor::frm_QuillmarEditor(std::function<void(int)> endProgram, QWidget *parent)
    : QMainWindow(parent),
      m_endProgram(endProgram ? std::move(endProgram) : std::function<void(int)>(endProcess)),
      m_images(baseTreeImages())
{
    setObjectName(QStringLiteral("frm_QuillmarEditor"));
    setWindowTitle(kApplicationTitle);

    buildMenus();
    buildToolbar();

    m_treeView = new NodeTreeView(this);
    m_treeView->setObjectName(QStringLiteral("tvwGroups"));
    m_treeView->setNodeTree(&m_groups);
    m_treeView->setImageList(&m_images);
    setCentralWidget(m_treeView);
    // A click or a key move makes the node the current node.
    connect(m_treeView, &NodeTreeView::nodeSelected, this, [this](Node *node) {
        m_groups.setDropHighlight(node);
        mUpdateCommandStates();
    });
    m_treeView->installEventFilter(this);

    m_panel1 = new QLabel(this);
    m_panel1->setObjectName(QStringLiteral("SBarEditorPanel1"));
    statusBar()->setObjectName(QStringLiteral("SBarEditor"));
    // A permanent widget: status tips of the menus do not cover it.
    statusBar()->addPermanentWidget(m_panel1, 1);
    statusBar()->setMinimumHeight(twipsToPixels(kStatusBarHeightTwips));
    installModelessErrorsHost(this);
}

frm_QuillmarEditor::~frm_QuillmarEditor()
{
    // The message list docks against this window: it goes first.
    unloadModelessErrors();
    if (ModelessErrorsHost *host = installModelessErrorsHost(nullptr); host != this)
        installModelessErrorsHost(host);
    if (installedMainWindowServices() == this)
        installMainWindowServices(nullptr);
    m_treeView->setNodeTree(nullptr);
}

void frm_QuillmarEditor::buildMenus()
{
    for (const MenuRow &row : menuRows()) {
        const QString parentName = QString::fromLatin1(row.parent);
        const QString name = QString::fromLatin1(row.name);
        QMenu *parentMenu = m_menus.value(parentName);
        if (name.isEmpty()) {
            if (parentMenu)
                parentMenu->addSeparator();
            continue;
        }
        const QString tag = QString::fromLatin1(row.tag);
        // A row is a sub-menu when a later row names it as its parent.
        bool hasItems = parentName.isEmpty();
        for (const MenuRow &other : menuRows())
            hasItems = hasItems || name == QLatin1String(other.parent);
        QAction *action = nullptr;
        if (hasItems) {
            QMenu *menu = parentMenu ? parentMenu->addMenu(tag) : menuBar()->addMenu(tag);
            menu->setObjectName(name);
            m_menus.insert(name, menu);
            action = menu->menuAction();
        } else {
            action = parentMenu->addAction(tag);
            action->setShortcut(row.shortcut);
        }
        action->setObjectName(name);
        action->setData(tag);
        m_menuItems.insert(name, action);
        m_menuOrder.append(action);
    }

    // Exactly one view of each sub-menu is checked.
    for (const char *group : {"mnuVFldProps", "mnuVGrpProps"}) {
        for (QAction *item : m_menus.value(QString::fromLatin1(group))->actions())
            item->setCheckable(true);
    }
    for (const char *group : {"mnuVFldProps", "mnuVGrpProps"}) {
        for (QAction *item : m_menus.value(QString::fromLatin1(group))->actions()) {
            const QString name = item->objectName();
            connect(item, &QAction::triggered, this, [this, name] { mViewItemClicked(name); });
        }
    }
    connect(menuItem(QStringLiteral("mnuFExit")), &QAction::triggered, this,
            &frm_QuillmarEditor::mnuFExit_Click);
    connect(menuItem(QStringLiteral("mnuFSave")), &QAction::triggered, this,
            &frm_QuillmarEditor::mnuFSave_Click);
    connect(menuItem(QStringLiteral("mnuFSaveExit")), &QAction::triggered, this,
            &frm_QuillmarEditor::mnuFSaveExit_Click);
    connect(menuItem(QStringLiteral("mnuOSO")), &QAction::triggered, this,
            &frm_QuillmarEditor::mnuOSO_Click);
    connect(menuItem(QStringLiteral("mnuOMO")), &QAction::triggered, this,
            &frm_QuillmarEditor::mnuOMO_Click);
}

void frm_QuillmarEditor::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(m_images.imageSize());
    m_toolbar->setMinimumHeight(twipsToPixels(kToolbarHeightTwips));
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    for (const ButtonRow &row : buttonRows()) {
        const QString key = QString::fromLatin1(row.key);
        if (key.isEmpty()) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction *button = m_toolbar->addAction(m_images.icon(QString::fromLatin1(row.image)), key);
        button->setData(key);
        connect(button, &QAction::triggered, this, [this, key] { onButton(key); });
        m_buttons.insert(key, button);
    }
}

void frm_QuillmarEditor::onButton(const QString &key)
{
    // The save buttons run their commands and give the focus back to the
    // tree; in mode "r" the save-and-exit button gives Exit.
    if (key == QLatin1String("mnuFSave") || key == QLatin1String("mnuFSaveExit")) {
        if (key == QLatin1String("mnuFSave"))
            mnuFSave_Click();
        else if (editMode(QLatin1Char('r')))
            mnuFExit_Click();
        else
            mnuFSaveExit_Click();
        m_treeView->setFocus();
        return;
    }
    if (QAction *item = menuItem(key); item && item->isEnabled())
        item->trigger();
}

bool frm_QuillmarEditor::editMode(const QChar &letter) const
{
    return gFormContext.sEditMode.text() == QString(letter);
}

// ---- Frame -----------------------------------------------------------------------------

void frm_QuillmarEditor::mResetControlPositions()
{
    // The main window's layout places the toolbar on top, the status bar at
    // the bottom and the tree in between over the full inner width.
}

void frm_QuillmarEditor::mToggleEnablingQME()
{
    m_editorDisabled = !m_editorDisabled;
    const QStringList &locked = lockedItemNames();
    if (m_editorDisabled) {
        for (int i = 0; i < locked.size(); ++i)
            m_savedMenuEnabled[size_t(i)] = menuItem(locked.at(i))->isEnabled();
        m_treeView->setEnabled(false);
        for (const QString &name : topMenusOfLock())
            menuItem(name)->setEnabled(false);
        m_toolbar->setEnabled(false);
        for (const QString &name : locked)
            menuItem(name)->setEnabled(false);
        return;
    }
    m_treeView->setEnabled(true);
    for (const QString &name : topMenusOfLock())
        menuItem(name)->setEnabled(true);
    m_toolbar->setEnabled(true);
    for (int i = 0; i < locked.size(); ++i)
        menuItem(locked.at(i))->setEnabled(m_savedMenuEnabled[size_t(i)]);
    mSetMenuAvailability();
}

void frm_QuillmarEditor::mShowProperties()
{
    mToggleEnablingQME();
    if (m_sheet)
        m_sheet->mLoad(false);
}

void frm_QuillmarEditor::mShowPreview()
{
    mToggleEnablingQME();
    gbPreviewOpen = true;
    if (m_preview)
        m_preview->showModeless();
}

void frm_QuillmarEditor::mSetMenuAvailability()
{
    const tGroup form = gaGroups.empty() ? tGroup() : gaGroups.front();
    menuItem(QStringLiteral("mnuOMO"))->setEnabled(form.bGroupInMultiOcc);
    menuItem(QStringLiteral("mnuOPreviewMO"))->setEnabled(form.bGroupInMultiOcc);
    menuItem(QStringLiteral("mnuOSO"))->setEnabled(form.bGroupInSingleOcc);
    menuItem(QStringLiteral("mnuOPreview"))->setEnabled(form.bGroupInSingleOcc);

    if (gsCaller == QLatin1String("vornakite")) {
        menuItem(QStringLiteral("mnuTools"))->setVisible(false);
        return;
    }
    const auto blanksRemoved = [](const QString &text) {
        return QString(text).remove(QLatin1Char(' '));
    };
    const bool hasScript = !blanksRemoved(gFormContext.sScriptModule.text()).isEmpty();
    menuItem(QStringLiteral("mnu_Tprs"))->setEnabled(hasScript);
    menuItem(QStringLiteral("mnu_Tscr"))->setEnabled(hasScript);
    const bool hasMainTable = !blanksRemoved(gFormContext.sMainTableModule.text()).isEmpty();
    menuItem(QStringLiteral("mnu_Tdal"))->setEnabled(hasMainTable);
    menuItem(QStringLiteral("mnu_Tind"))->setEnabled(hasMainTable);
    QAction *formData = menuItem(QStringLiteral("mnu_Tfrm"));
    formData->setEnabled(!gFormContext.bFormTypeOk);
    formData->setVisible(!gFormContext.bFormTypeOk);
}

void frm_QuillmarEditor::mDisableEditCommands()
{
    for (const char *name :
         {"mnuEDelete", "mnuEInsertField", "mnuEInsertGroup", "mnuInsertPicture",
          "mnuInsertWorkflow", "mnuMove", "mnuFSave", "mnuFSaveExit", "mnuOGenerateForm",
          "mnuOOneTableField"})
        menuItem(QString::fromLatin1(name))->setEnabled(false);
    for (const char *key : {"mnuEDelete", "mnuEInsertField", "mnuEInsertGroup", "mnuMUp",
                            "mnuMDown", "mnuMLeft", "mnuMRight", "mnuFSave"})
        toolbarButton(QString::fromLatin1(key))->setEnabled(false);
}

void frm_QuillmarEditor::mInitializeLablesQME()
{
    gLogMessage(QStringLiteral("mInitializeLablesQME"));
    for (QAction *item : m_menuOrder) {
        const QString tag = item->data().toString();
        if (!hasLabelPrefix(tag))
            continue;
        QString text = gsGetLabel(tag, 11);
        if (!mbHasAccelerator(text))
            text.prepend(QLatin1Char('&'));
        item->setText(text);
    }

    const auto caption = [this](const char *name) {
        return menuItem(QString::fromLatin1(name))->text();
    };
    for (QAction *button : m_toolbar->actions()) {
        const QString key = button->data().toString();
        QString tip;
        if (key == QLatin1String("mnuFSaveExit"))
            tip = editMode(QLatin1Char('r')) ? caption("mnuFExit") : caption("mnuFSaveExit");
        else if (key == QLatin1String("mnuEInsertGroup") || key == QLatin1String("mnuEInsertField"))
            tip = caption("mnuInsert") + QLatin1Char(' ') + menuItem(key)->text();
        else if (key == QLatin1String("mnuHContents"))
            tip = caption("mnuHelp");
        else if (m_buttons.contains(key))
            tip = menuItem(key)->text();
        else
            continue;
        button->setToolTip(tip);
    }
    gLogMessage(QStringLiteral("mInitializeLablesQME Finished"));
}

bool frm_QuillmarEditor::mbHasAccelerator(const QString &sCaption)
{
    // The last character is not examined.
    for (qsizetype i = 0; i + 1 < sCaption.size(); ++i) {
        if (sCaption.at(i) == QLatin1Char('&'))
            return true;
    }
    return false;
}

// ---- Events ------------------------------------------------------------------------------

void frm_QuillmarEditor::Form_Resize()
{
    const Qt::WindowStates states = windowState();
    const qint16 state = states & Qt::WindowMinimized ? 1 : states & Qt::WindowMaximized ? 2 : 0;
    if (state == 1) {
        if (gbTableFieldsLoaded && m_picker && m_picker->isVisible()) {
            gbTableFieldsVisible = true;
            m_picker->setVisible(false);
        }
    } else if (state == 2) {
        if (miLastWindowState == 0)
            mResetControlPositions();
    } else {
        if (gbTableFieldsLoaded && m_picker)
            m_picker->setVisible(gbTableFieldsVisible);
        if (QMainWindow::isVisible() && (miLastWindowState == 0 || miLastWindowState == 2)) {
            const QRect frame = frameGeometry();
            const int extraWidth = frame.width() - width();
            const int extraHeight = frame.height() - height();
            // Whole pixels that hold at least the minimum.
            const int minWidth = twipsToPixels(kMinimumWidthTwips + kTwipsPerPixel - 1) - extraWidth;
            const int minHeight
                = twipsToPixels(kMinimumHeightTwips + kTwipsPerPixel - 1) - extraHeight;
            if (width() < minWidth || height() < minHeight)
                resize(qMax(width(), minWidth), qMax(height(), minHeight));
            mResetControlPositions();
        }
        mNoteNormalPlacement();
    }
    miLastWindowState = state;
    m_treeView->raise();
}

bool frm_QuillmarEditor::Form_QueryUnload(int unloadMode)
{
    bool cancel = false;
    switch (unloadMode) {
    case 0:
        mnuFExit_Click();
        break;
    case 1:
        cancel = false;
        break;
    case 2:
        glShowMessage(2, 7, 48);
        cancel = true;
        break;
    default:
        cancel = true;
        break;
    }
    if (!editMode(QLatin1Char('r')) && gbDesignChanged)
        cancel = true;
    return cancel;
}

void frm_QuillmarEditor::Form_Unload()
{
    gQuitHostAndEnd();
}

void frm_QuillmarEditor::Form_GotFocus()
{
    if (gbPropertiesLoaded && !gbMessageBoxOpen && m_sheet && m_sheet->isVisible())
        m_sheet->setFocus();
    if (gbPreviewOpen && m_preview)
        m_preview->setFocus();
}

bool frm_QuillmarEditor::mUnload(int unloadMode)
{
    if (m_unloaded)
        return true;
    const bool cancel = Form_QueryUnload(unloadMode);
    // Exit may have unloaded the window meanwhile.
    if (m_unloaded)
        return true;
    if (cancel)
        return false;
    m_unloaded = true;
    hide();
    Form_Unload();
    return true;
}

void frm_QuillmarEditor::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_resizing)
        return;
    m_resizing = true;
    Form_Resize();
    m_resizing = false;
}

void frm_QuillmarEditor::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // A move alone is not a resize, yet the placement written at exit must
    // be where the normal window stood last, also when it was only moved
    // before it was maximised.
    if (QMainWindow::isVisible() && !m_resizing
        && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        mNoteNormalPlacement();
}

void frm_QuillmarEditor::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !m_resizing) {
        m_resizing = true;
        Form_Resize();
        m_resizing = false;
    }
}

void frm_QuillmarEditor::closeEvent(QCloseEvent *event)
{
    event->ignore();
    mUnload(0);
}

bool frm_QuillmarEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The tree taking the focus with nothing selected selects the root.
    if (watched == m_treeView && event->type() == QEvent::FocusIn && !m_groups.selectedItem())
        mSelectNode(m_groups.node(QStringLiteral("g_0")));
    return QMainWindow::eventFilter(watched, event);
}

bool frm_QuillmarEditor::event(QEvent *event)
{
    // The locked window hands its activation on to the sheet and the
    // preview once the activation is over.
    if (event->type() == QEvent::WindowActivate && m_editorDisabled)
        QTimer::singleShot(0, this, [this] { Form_GotFocus(); });
    return QMainWindow::event(event);
}

// ---- File commands ---------------------------------------------------------------------

void frm_QuillmarEditor::mNoteNormalPlacement()
{
    const QRect frame = frameGeometry();
    miNormalTop = pixelsToTwips(frame.top());
    miNormalLeft = pixelsToTwips(frame.left());
    miNormalWidth = pixelsToTwips(frame.width());
    miNormalHeight = pixelsToTwips(frame.height());
}

// ---- MainWindowServices --------------------------------------------------------------------

void frm_QuillmarEditor::unloadMainWindow()
{
    // The quit routines end the program whatever the design says: Unload
    // without QueryUnload.
    if (m_unloaded)
        return;
    m_unloaded = true;
    hide();
    Form_Unload();
}

void frm_QuillmarEditor::endProgram(int exitCode)
{
    m_programEnded = true;
    m_endProgram(exitCode);
}

void frm_QuillmarEditor::setFocus()
{
    activateWindow();
    m_treeView->setFocus();
}

void frm_QuillmarEditor::setStatusText(const QString &text)
{
    m_panel1->setText(text);
    m_panel1->repaint();
}

QString frm_QuillmarEditor::msGroupProps(qint16 groupIndex)
{
    return qme::msGroupProps(groupIndex, giShowGrpProp);
}

void frm_QuillmarEditor::cmdCancel_Click()
{
    gbTableFieldsVisible = false;
    if (m_picker)
        m_picker->setVisible(false);
}

void frm_QuillmarEditor::setMenuItemEnabled(const QString &name, bool enabled)
{
    if (QAction *item = menuItem(name))
        item->setEnabled(enabled);
}

void frm_QuillmarEditor::setToolbarButtonEnabled(const QString &key, bool enabled)
{
    if (QAction *button = toolbarButton(key))
        button->setEnabled(enabled);
}

} // namespace qme

// ---- Tree of the design -------------------------------------------------------------------

namespace qme {

namespace {

bool groupIndexOk(qint32 index)
{
    return index >= 0 && size_t(index) < gaGroups.size();
}

bool fieldIndexOk(qint32 index)
{
    return index >= 0 && size_t(index) < gaFields.size();
}

// The index of a node's record: the number behind the key's prefix.
qint32 indexOfNode(const Node *node)
{
    return node ? node->key().mid(2).toInt() : -1;
}

tGroup *groupOfNode(const Node *node)
{
    if (!node || !gbIsGroupKey(node->key()))
        return nullptr;
    const qint32 index = indexOfNode(node);
    return groupIndexOk(index) ? &gaGroups[size_t(index)] : nullptr;
}

// The slot of a field's omod, or -1 when no live slot has it.
qint32 fieldOfOmod(qint32 omod)
{
    const qint32 index = gvFieldIndexByOmod(omod);
    return index > 0 && fieldIndexOk(index) ? index : -1;
}

const QString kRootKey = QStringLiteral("g_0");

} // namespace

void frm_QuillmarEditor::mSelectNode(Node *node)
{
    if (!node)
        return;
    m_groups.setSelectedItem(node);
    m_groups.setDropHighlight(node);
}

void frm_QuillmarEditor::SetFocusToNode(const QString &sKey)
{
    QString key = sKey;
    if (key.startsWith(QLatin1String("f_"))) {
        const qint32 index = key.mid(2).toInt();
        if (fieldIndexOk(index) && gaFields[size_t(index)].lControl == 4)
            key = QStringLiteral("p_") + QString::number(index);
    }
    Node *node = m_groups.node(key);
    if (!node)
        return;
    mSelectNode(node);
    m_treeView->scrollToNode(node);
}

void frm_QuillmarEditor::mScrollInView()
{
    if (Node *node = m_groups.dropHighlight())
        m_treeView->scrollToNode(node);
}

bool frm_QuillmarEditor::mbEditModeAutomatic() const
{
    return editMode(QLatin1Char('a')) || editMode(QLatin1Char('i'));
}

Node *frm_QuillmarEditor::moInsertGroupNode(qint32 lIndex)
{
    if (!groupIndexOk(lIndex))
        return nullptr;
    const QString key = gsGroupKey(lIndex);
    if (m_groups.contains(key))
        return nullptr;
    tGroup &group = gaGroups[size_t(lIndex)];
    Node *node = nullptr;
    if (m_groups.count() == 0) {
        const QString text = gFormContext.sPackage.text() + gFormContext.sModule.text()
            + gFormContext.sFormCode;
        gaGroups[0].sFrameDesc = text;
        gaGroups[0].sTabDesc = text;
        node = m_groups.add(nullptr, NodeTree::Last, key, text, QStringLiteral("session3"));
        if (!node)
            return nullptr;
        node->setExpanded(true);
    } else {
        const QString text = msGroupProps(qint16(lIndex));
        Node *selected = m_groups.selectedItem();
        if (!selected)
            return nullptr;
        if (selected->key() == kRootKey) {
            node = m_groups.add(selected, NodeTree::Last, key, text, QStringLiteral("group"));
            if (!node)
                return nullptr;
            group.lGroupLevel = qint16(gaGroups[0].lGroupLevel + 1);
            ++gaGroups[0].iNrOfSubGroups;
        } else {
            // Climb from a field to the field of its chain that stands
            // directly in a group.
            Node *anchor = selected;
            Node *holder = selected;
            while (holder && gbIsFieldKey(holder->key())) {
                anchor = holder;
                holder = holder->parent();
            }
            tGroup *holderGroup = groupOfNode(holder);
            if (!holderGroup)
                return nullptr;
            node = m_groups.add(anchor, NodeTree::Next, key, text, QStringLiteral("group"));
            if (!node)
                return nullptr;
            group.lGroupLevel = anchor == selected ? holderGroup->lGroupLevel
                                                   : qint16(holderGroup->lGroupLevel + 1);
            if (tGroup *receiver = groupOfNode(anchor->parent()))
                ++receiver->iNrOfSubGroups;
        }
    }
    group.sNodeKey = key;
    mSelectNode(node);
    gLogMessage(QStringLiteral("Group '") + node->text().trimmed()
                + QStringLiteral("' Inserted into Tree"));
    return node;
}

QString frm_QuillmarEditor::msFieldImage(qint32 lIndex) const
{
    if (!fieldIndexOk(lIndex))
        return QString();
    const tField &field = gaFields[size_t(lIndex)];
    if (field.lControl == 4)
        return QStringLiteral("picture");
    QString image;
    if (field.sDomainPackage.trimmed().isEmpty())
        image = QStringLiteral("label");
    else if (!field.bIsTableField)
        image = QStringLiteral("ntfield");
    else if (field.bTableRef)
        image = QStringLiteral("reffield");
    else if (field.lFieldType == glGetEnumValue(gaFieldTypes, QStringLiteral("workflow.status")))
        return QStringLiteral("workflowfield");
    else
        image = QStringLiteral("tablefield");
    if (gbFieldIsButton(lIndex))
        image += QStringLiteral("button");
    return image;
}

Node *frm_QuillmarEditor::mAddFieldNode(qint32 lIndex, const QString &key, const QString &image)
{
    Node *selected = m_groups.selectedItem();
    if (!fieldIndexOk(lIndex) || !selected || m_groups.contains(key))
        return nullptr;
    tField &field = gaFields[size_t(lIndex)];
    field.iTableFieldIndex = 0;
    const QString text = msFieldProps(lIndex, QString(), giShowProp);
    Node *node = nullptr;
    if (gbIsFieldKey(selected->key())) {
        node = m_groups.add(selected, NodeTree::Next, key, text, image);
    } else {
        node = m_groups.add(selected, NodeTree::Last, key, text, image);
        selected->setExpanded(true);
    }
    if (!node)
        return nullptr;
    field.sNodeKey = key;
    mSelectNode(node);
    return node;
}

Node *frm_QuillmarEditor::mInsertFieldNode(qint32 lIndex)
{
    Node *node = mAddFieldNode(lIndex, QStringLiteral("f_") + QString::number(lIndex),
                               msFieldImage(lIndex));
    if (node)
        gLogMessage(QStringLiteral("Field '") + node->text().trimmed()
                    + QStringLiteral("' Inserted into Tree"));
    return node;
}

Node *frm_QuillmarEditor::mInsertPictureNode(qint32 lIndex)
{
    Node *node = mAddFieldNode(lIndex, QStringLiteral("p_") + QString::number(lIndex),
                               QStringLiteral("picture"));
    if (node)
        gLogMessage(QStringLiteral("Picture '") + node->text().trimmed()
                    + QStringLiteral("' Inserted into Tree"));
    return node;
}

Node *frm_QuillmarEditor::mInsertWorkflowFieldNode(qint32 lIndex)
{
    return mAddFieldNode(lIndex, QStringLiteral("f_") + QString::number(lIndex),
                         QStringLiteral("workflowfield"));
}

void frm_QuillmarEditor::mSetMoveCommandEnabled(const QString &name, bool enabled)
{
    setMenuItemEnabled(name, enabled);
    setToolbarButtonEnabled(name, enabled);
}

void frm_QuillmarEditor::mUpdateCommandStates()
{
    if (editMode(QLatin1Char('r')))
        return;
    Node *s = m_groups.selectedItem();
    if (!s)
        return;
    const QStringList moves = {QStringLiteral("mnuMUp"), QStringLiteral("mnuMDown"),
                               QStringLiteral("mnuMLeft"), QStringLiteral("mnuMRight")};
    const auto insertGroupRule = [this](const tGroup *group) {
        if (!group)
            return;
        if (group->lGroupLevel >= 20)
            mSetMoveCommandEnabled(QStringLiteral("mnuEInsertGroup"), false);
        else if (!gbOutOfResources)
            mSetMoveCommandEnabled(QStringLiteral("mnuEInsertGroup"), true);
    };
    const bool isField = gbIsFieldKey(s->key());
    if (gbIsGroupKey(s->key())) {
        const bool isRoot = s->key() == kRootKey;
        mSetMoveCommandEnabled(QStringLiteral("mnuEDelete"), !isRoot);
        setMenuItemEnabled(QStringLiteral("mnuMove"), !isRoot);
        for (const QString &name : moves) {
            if (isRoot)
                setToolbarButtonEnabled(name, false);
            else
                mSetMoveCommandEnabled(name, true);
        }
        insertGroupRule(groupOfNode(s));
    } else if (isField) {
        Node *holder = s;
        while (holder && gbIsFieldKey(holder->key()))
            holder = holder->parent();
        insertGroupRule(groupOfNode(holder));
        mSetMoveCommandEnabled(QStringLiteral("mnuEDelete"), true);
        setMenuItemEnabled(QStringLiteral("mnuMove"), true);
        for (const QString &name : moves)
            mSetMoveCommandEnabled(name, true);
    }

    Node *parent = s->parent();
    if (!parent || parent->key() == kRootKey)
        mSetMoveCommandEnabled(QStringLiteral("mnuMLeft"), false);
    if (isField) {
        if (!s->previous()) {
            mSetMoveCommandEnabled(QStringLiteral("mnuMRight"), false);
            if (parent && !parent->previous())
                mSetMoveCommandEnabled(QStringLiteral("mnuMUp"), false);
        }
        if (!s->next() && parent && !parent->next())
            mSetMoveCommandEnabled(QStringLiteral("mnuMDown"), false);
    } else {
        if (!s->previous()) {
            mSetMoveCommandEnabled(QStringLiteral("mnuMRight"), false);
            if (!parent || !parent->previous() || gbIsFieldKey(parent->previous()->key()))
                mSetMoveCommandEnabled(QStringLiteral("mnuMUp"), false);
        } else if (gbIsFieldKey(s->previous()->key())) {
            mSetMoveCommandEnabled(QStringLiteral("mnuMRight"), false);
        }
        if (!s->next() && parent
            && (!parent->next() || gbIsFieldKey(parent->next()->key())))
            mSetMoveCommandEnabled(QStringLiteral("mnuMDown"), false);
    }
}

bool frm_QuillmarEditor::mbInsertPositionAllowed(Node *oNode) const
{
    if (!oNode)
        return false;
    const Node *m = oNode;
    int climbs = 0;
    while (!m->previous() && m->parent() && gbIsFieldKey(m->parent()->key())) {
        m = m->parent();
        ++climbs;
    }
    if (m->parent() && gbIsGroupKey(m->parent()->key()))
        return true;
    return climbs == 0;
}

bool frm_QuillmarEditor::mbChildInsertAllowed(Node *oNode) const
{
    if (!oNode)
        return false;
    return !oNode->firstChild() || mbInsertPositionAllowed(oNode->firstChild());
}

void frm_QuillmarEditor::mMoveNodeDownOne()
{
    Node *s = m_groups.selectedItem();
    if (!s)
        return;
    Node *p = s->parent();
    if (Node *n = s->next()) {
        QList<Node *> before;
        for (Node *b = s->previous(); b; b = b->previous())
            before.append(b);
        m_groups.setParent(n, p);
        for (Node *b : before)
            m_groups.setParent(b, p);
    } else if (p && p->next()) {
        Node *r = p->next();
        m_groups.setParent(s, r);
        if (gbIsGroupKey(s->key())) {
            if (tGroup *from = groupOfNode(p))
                --from->iNrOfSubGroups;
            if (tGroup *to = groupOfNode(r))
                ++to->iNrOfSubGroups;
        }
    }
    mSelectNode(s);
}

void frm_QuillmarEditor::mMoveNodeToDropTarget()
{
    Node *s = m_groups.selectedItem();
    Node *t = m_groups.dropHighlight();
    if (!s || !t || s->isAncestorOf(t))
        return;
    m_treeView->setTreeVisible(false);
    m_groups.setParent(s, t->parent());
    m_groups.setSelectedItem(s);
    m_groups.setDropHighlight(t);
    m_treeView->setTreeVisible(gbTreeVisible);

    int position = 1;
    int positionOfS = 0;
    int positionOfT = 0;
    for (Node *n = t->parent() ? t->parent()->firstChild() : m_groups.firstRootNode(); n;
         n = n->next(), ++position) {
        if (n == s && positionOfS == 0)
            positionOfS = position;
        if (n == t && positionOfT == 0)
            positionOfT = position;
    }
    for (int step = positionOfS; step < positionOfT; ++step)
        mMoveNodeDownOne();
}

void frm_QuillmarEditor::mMoveSelectedRight()
{
    Node *s = m_groups.selectedItem();
    if (!s || !s->previous())
        return;
    Node *v = s->previous();
    const bool sIsGroup = gbIsGroupKey(s->key());
    if (gbIsFieldKey(v->key())) {
        if (sIsGroup)
            return;
        if (!mbChildInsertAllowed(v))
            return;
    }
    if (sIsGroup) {
        if (tGroup *group = groupOfNode(s))
            ++group->lGroupLevel;
        if (tGroup *from = groupOfNode(s->parent()))
            --from->iNrOfSubGroups;
        if (tGroup *to = groupOfNode(v))
            ++to->iNrOfSubGroups;
    }
    m_treeView->setTreeVisible(false);
    if (!v->firstChild()) {
        m_groups.setParent(s, v);
        m_groups.setDropHighlight(s);
    } else {
        m_groups.setDropHighlight(v->lastChild());
        mMoveNodeToDropTarget();
    }
    mScrollInView();
    m_treeView->setTreeVisible(gbTreeVisible);
}

void frm_QuillmarEditor::mDeleteFieldNode()
{
    Node *s = m_groups.selectedItem();
    if (!s || !gbIsFieldKey(s->key()))
        return;
    // The fields of the subtree go with it, the deepest first.
    QList<Node *> pending = {s};
    QList<qint32> indexes;
    while (!pending.isEmpty()) {
        Node *n = pending.takeFirst();
        if (gbIsFieldKey(n->key()))
            indexes.prepend(indexOfNode(n));
        pending += n->children();
    }
    for (qint32 index : indexes) {
        if (!fieldIndexOk(index))
            continue;
        gaFields[size_t(index)].sNodeKey.clear();
        gDeleteItem(QStringLiteral("field"), index);
    }
}

// ---- Fill ---------------------------------------------------------------------------------

void frm_QuillmarEditor::mAddNodeOfFieldKind(qint32 lIndex)
{
    if (!fieldIndexOk(lIndex))
        return;
    const tField &field = gaFields[size_t(lIndex)];
    if (field.lControl == 4)
        mInsertPictureNode(lIndex);
    else if (field.lFieldType == glGetEnumValue(gaFieldTypes, QStringLiteral("workflow.status")))
        mInsertWorkflowFieldNode(lIndex);
    else
        mInsertFieldNode(lIndex);
}

// A group or field that the stored links do not reach is told about one
// by one, unless nobody watches, or the design is known to be incomplete:
// the user has been told that once, and the rows that would link them are
// the ones the host did not give.
bool frm_QuillmarEditor::mbTellUnreachable() const
{
    return !mbEditModeAutomatic() && !gbDesignIncomplete;
}

void frm_QuillmarEditor::mFillTree()
{
    m_groupsWalked.clear();
    m_fieldsWalked.clear();
    // The tree is filled once: a second fill would add nothing and still
    // indent existing nodes.
    if (m_groups.count() == 0) {
        // The view takes the design in once, when it is all there: following
        // every node as it is added and moved costs time that grows with
        // the square of the design's size.
        m_treeView->setNodeTree(nullptr);
        mFillGroups(0);

        for (qint32 g = 1; groupIndexOk(g); ++g) {
            const tGroup &group = gaGroups[size_t(g)];
            if (!group.sNodeKey.isEmpty() || group.bVirtualGroup || group.Grpi <= 0)
                continue;
            mSelectNode(m_groups.node(kRootKey));
            moInsertGroupNode(g);
            if (mbTellUnreachable())
                glShowMessage(2, 25, 48,
                              QStringLiteral(" ") + QString::number(gaGroups[size_t(g)].Grpi));
        }
        for (qint32 f = 1; f <= giNrOfFields && fieldIndexOk(f); ++f) {
            const tField &field = gaFields[size_t(f)];
            if (!field.sNodeKey.isEmpty() || field.lFieldId <= 0)
                continue;
            mSelectNode(m_groups.node(kRootKey));
            mAddNodeOfFieldKind(f);
            if (mbTellUnreachable())
                glShowMessage(2, 24, 48, gaFields[size_t(f)].sFieldName);
        }
        mRemoveActualOccFields();
        m_treeView->setNodeTree(&m_groups);
    }

    mUpdateCommandStates();
    Node *root = m_groups.node(kRootKey);
    mSelectNode(root);
    if (root)
        m_treeView->scrollToNode(root);
    mUpdateCommandStates();
    update();
}

void frm_QuillmarEditor::mFillGroups(qint32 lCurGroupIndex)
{
    const qint32 g = lCurGroupIndex;
    if (!groupIndexOk(g) || m_groupsWalked.contains(g))
        return;
    m_groupsWalked.insert(g);

    if (g < 1) {
        moInsertGroupNode(0);
    } else if (!gaGroups[size_t(g)].bVirtualGroup) {
        const tGroup &group = gaGroups[size_t(g)];
        const qint32 previous = group.lPreviousGroup - 1;
        const bool previousVirtual
            = group.lPreviousGroup != 0 && groupIndexOk(previous) && gaGroups[size_t(previous)].bVirtualGroup;
        QString placing;
        if (group.lParentGroup == 1)
            placing = kRootKey;
        else if (group.lPreviousGroup == 0)
            placing = gsGroupKey(group.lParentGroup - 1);
        else if (previousVirtual)
            placing = gsGroupKey(gaGroups[size_t(previous)].lParentGroup - 1);
        else
            placing = gsGroupKey(previous);
        mSelectNode(m_groups.node(placing));
        const bool indent = (group.lPreviousGroup == 0 && group.lParentGroup != 0
                             && group.lParentGroup != 1)
            || previousVirtual;
        if (moInsertGroupNode(g) && indent)
            mMoveSelectedRight();
    }

    const qint16 child = gaGroups[size_t(g)].lChildGroup;
    if (child > 0)
        mFillGroups(child - 1);
    const qint16 firstField = gaGroups[size_t(g)].lFirstField;
    if (firstField > 0)
        mFillFields(fieldOfOmod(firstField));
    mPlaceSubgroupNodes(g);
    const qint16 next = gaGroups[size_t(g)].lNextGroup;
    if (next > 0)
        mFillGroups(next - 1);
}

Node *frm_QuillmarEditor::mPlacingNodeOfField(qint32 lIndex) const
{
    const tField &field = gaFields[size_t(lIndex)];
    if (field.lParentField != 0) {
        const qint32 parent = fieldOfOmod(field.lParentField);
        return parent > 0 ? m_groups.node(gsFieldKey(parent)) : nullptr;
    }
    const qint32 groupIndex = field.Grpi - 1;
    if (field.Grpi > 1 && groupIndexOk(groupIndex) && gaGroups[size_t(groupIndex)].bVirtualGroup)
        return m_groups.node(gsGroupKey(gaGroups[size_t(groupIndex)].lParentGroup - 1));
    return m_groups.node(gsGroupKey(groupIndex));
}

void frm_QuillmarEditor::mFillFields(qint32 lCurFieldIndex)
{
    const qint32 f = lCurFieldIndex;
    if (f < 1 || !fieldIndexOk(f) || m_fieldsWalked.contains(f))
        return;
    m_fieldsWalked.insert(f);

    mSelectNode(mPlacingNodeOfField(f));
    mAddNodeOfFieldKind(f);
    Node *own = m_groups.node(gaFields[size_t(f)].sNodeKey);

    m_treeView->setTreeVisible(false);
    if (gaFields[size_t(f)].lParentField != 0 && own) {
        mSelectNode(own);
        mMoveSelectedRight();
    }
    m_treeView->setTreeVisible(gbTreeVisible);

    const qint16 child = gaFields[size_t(f)].lChildField;
    if (child > 0)
        mFillFields(fieldOfOmod(child));
    const qint16 next = gaFields[size_t(f)].lNextField;
    if (next > 0) {
        const qint32 nextIndex = fieldOfOmod(next);
        if (nextIndex > 0 && gaFields[size_t(nextIndex)].Grpi == gaFields[size_t(f)].Grpi)
            mFillFields(nextIndex);
        else
            gaFields[size_t(f)].lNextField = 0;
    }
}

qint32 frm_QuillmarEditor::lGetFirstGroupField(qint32 nGroupId) const
{
    if (!groupIndexOk(nGroupId))
        return 0;
    qint32 omod = gaGroups[size_t(nGroupId)].lFirstField;
    QSet<qint32> seen;
    while (true) {
        if (seen.contains(omod))
            return omod;
        seen.insert(omod);
        const qint32 index = gvFieldIndexByOmod(omod);
        const tField field = fieldIndexOk(index) ? gaFields[size_t(index)] : tField();
        if (!field.sDomainCode.isEmpty() || field.iColumnId != 0 || field.lNextField == 0)
            return omod;
        if (field.lChildField != 0) {
            const qint32 childIndex = gvFieldIndexByOmod(field.lChildField);
            if (fieldIndexOk(childIndex) && !gaFields[size_t(childIndex)].sDomainCode.isEmpty())
                return field.lChildField;
        }
        omod = field.lNextField;
    }
}

qint32 frm_QuillmarEditor::mlGroupAnchorOfNode(const Node *node) const
{
    if (gbIsGroupKey(node->key()))
        return lGetFirstGroupField(indexOfNode(node));
    const qint32 index = indexOfNode(node);
    return fieldIndexOk(index) ? gaFields[size_t(index)].nOmod : 0;
}

void frm_QuillmarEditor::mPlaceSubgroupNodes(qint32 lGroupIndex)
{
    const qint32 g = lGroupIndex;
    if (!groupIndexOk(g))
        return;
    Node *groupNode = m_groups.node(gsGroupKey(g));
    qint32 sub = gaGroups[size_t(g)].lChildGroup;
    QSet<qint32> seen;
    for (int i = 1; i <= gaGroups[size_t(g)].iNrOfSubGroups; ++i) {
        const qint32 s = sub - 1;
        if (!groupIndexOk(s) || seen.contains(s))
            break;
        seen.insert(s);
        sub = gaGroups[size_t(s)].lNextGroup;
        if (gaGroups[size_t(s)].lFirstField <= 0 || gaGroups[size_t(g)].lFirstField <= 0)
            continue;
        Node *subNode = m_groups.node(gsGroupKey(s));
        Node *first = m_groups.node(gsFieldKey(fieldOfOmod(gaGroups[size_t(g)].lFirstField)));
        if (!groupNode || !subNode || !first || first->parent() != groupNode)
            continue;
        const qint32 e = lGetFirstGroupField(s);
        if (e < lGetFirstGroupField(g))
            continue;
        Node *above = first->next();
        while (above && mlGroupAnchorOfNode(above) <= e)
            above = above->next();
        Node *target = above ? above->previous() : groupNode->lastChild();
        if (!target || target == subNode)
            continue;
        mSelectNode(subNode);
        m_groups.setDropHighlight(target);
        mMoveNodeToDropTarget();
    }
}

void frm_QuillmarEditor::mRemoveActualOccFields()
{
    for (qint32 f = 1; f <= giNrOfFields && fieldIndexOk(f); ++f) {
        if (gaFields[size_t(f)].sFieldName != QLatin1String("actual.occ"))
            continue;
        Node *node = m_groups.node(QStringLiteral("f_") + QString::number(f));
        if (!node)
            continue;
        mSelectNode(node);
        mDeleteFieldNode();
        m_groups.remove(node);
    }
}

void frm_QuillmarEditor::mPasteGroups(qint32 lCurGroupIndex)
{
    m_groupsWalked.clear();
    m_fieldsWalked.clear();
    Node *remembered = m_groups.selectedItem();
    const qint32 g = lCurGroupIndex;
    if (moInsertGroupNode(g)) {
        m_groupsWalked.insert(g);
        const qint16 child = gaGroups[size_t(g)].lChildGroup;
        if (child > 0)
            mFillGroups(child - 1);
        const qint16 firstField = gaGroups[size_t(g)].lFirstField;
        if (firstField > 0)
            mFillFields(fieldOfOmod(firstField));
        mPlaceSubgroupNodes(g);
        const qint16 next = gaGroups[size_t(g)].lNextGroup;
        if (next > 0)
            mFillGroups(next - 1);
    }
    mSelectNode(remembered);
    m_treeView->setFocus();
}

void frm_QuillmarEditor::mPasteFields(qint32 lCurFieldIndex, bool iOneLevelDeep)
{
    Node *selected = m_groups.selectedItem();
    if (selected && selected->key() != kRootKey && !mbInsertPositionAllowed(selected))
        return;
    const qint32 f = lCurFieldIndex;
    if (f < 1 || !fieldIndexOk(f))
        return;
    m_groupsWalked.clear();
    m_fieldsWalked.clear();
    m_fieldsWalked.insert(f);
    mSelectNode(mPlacingNodeOfField(f));
    mAddNodeOfFieldKind(f);
    if (!iOneLevelDeep && gaFields[size_t(f)].lChildField > 0)
        mFillFields(fieldOfOmod(gaFields[size_t(f)].lChildField));
    mSelectNode(selected);
    m_treeView->setFocus();
}

} // namespace qme

// ---- Start-up -----------------------------------------------------------------------------

namespace qme {

namespace {

const QString kReadOnlyLabel = QStringLiteral("qmfrm.readonly");
const QString kDeveloperInstallPath = QStringLiteral("/opt/vemo");
const QString kDeveloperHelpFile = QStringLiteral("/opt/vemo/Vemo Windows/help/hlpqme20.chm");

// A placement value: the numeric value of the stored text, held in 32 bits
// so that a window far out on a second screen keeps its place.
qint32 placementValue(const QString &text)
{
    const qint64 value = glRoundHalfAway(gdValueOfText(text));
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), value,
                         qint64(std::numeric_limits<qint32>::max())));
}

// Half the room the screen leaves beside a window, the default of a
// position that was never stored.
qint32 centredPosition(int screenPixels, qint32 windowTwips)
{
    const qint64 room = qint64(pixelsToTwips(screenPixels)) - windowTwips;
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), room,
                         qint64(std::numeric_limits<qint32>::max()))
                  / 2);
}

} // namespace

void frm_QuillmarEditor::Form_Load()
{
    const QStringList topMenus = {QStringLiteral("mnuFile"),   QStringLiteral("mnuEdit"),
                                  QStringLiteral("mnuOptions"), QStringLiteral("mnuInsert"),
                                  QStringLiteral("mnuTools"),  QStringLiteral("mnuHelp")};
    // 1.
    m_treeView->setEnabled(false);
    for (const QString &name : topMenus)
        menuItem(name)->setEnabled(false);
    m_toolbar->setEnabled(false);
    // 2.
    const quint32 started = systemClock().tickCount();
    // 3. The toolbar and the status bar take the default font.
    goFonts = std::make_shared<Fonts>();
    goFonts->SetDefaultFont(m_toolbar);
    goFonts->SetDefaultFont(statusBar());
    // 4.
    mInitializeQME();
    if (m_programEnded)
        return;
    // 5.
    if (gsCaller == QLatin1String("vornakite"))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // 6.
    gLogMessage(QStringLiteral("Loading form frm_QuillmarEditor"));
    // 7. Placement; a missing one centres the default size on the screen.
    const QString windowKey = kWindowKey;
    // A state other than 0, 1 or 2 counts as normal.
    const qint32 storedState = placementValue(
        gsGetRegString(windowKey, QStringLiteral("WindowState"), QStringLiteral("0")));
    const qint16 state = storedState == 1 || storedState == 2 ? qint16(storedState) : qint16(0);
    const qint32 height = placementValue(
        gsGetRegString(windowKey, QStringLiteral("WindowHeight"), QStringLiteral("7110")));
    const qint32 width = placementValue(
        gsGetRegString(windowKey, QStringLiteral("WindowWidth"), QStringLiteral("9555")));
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 800, 800);
    const qint32 top = placementValue(
        gsGetRegString(windowKey, QStringLiteral("WindowTop"),
                       QString::number(centredPosition(screen.height(), height))));
    const qint32 left = placementValue(
        gsGetRegString(windowKey, QStringLiteral("WindowLeft"),
                       QString::number(centredPosition(screen.width(), width))));
    // The placement is that of the frame: the platform window must exist
    // for its frame margins to be known.
    winId();
    const QSize frameExtra = frameGeometry().size() - size();
    const QSize inner = QSize(twipsToPixels(qMax(width, kMinimumWidthTwips + kTwipsPerPixel - 1)),
                              twipsToPixels(qMax(height, kMinimumHeightTwips + kTwipsPerPixel - 1)))
        - frameExtra;
    resize(inner);
    move(twipsToPixels(left), twipsToPixels(top));
    miNormalTop = top;
    miNormalLeft = left;
    miNormalWidth = width;
    miNormalHeight = height;
    miLastWindowState = state;
    gLogMessage(QStringLiteral("Values read from registry"));
    // 8.
    busyPointer().setBusy(true);
    // 9.
    if (!gbCheckBackendVersion()) {
        gQuitHostUnloadAndEnd();
        return;
    }
    // 10.
    glObjectSet = glKirvOpenObjectSet(QStringLiteral("kxadv301"));
    gLogMessage(QStringLiteral("Object set opened"));
    // 11.
    gInitFormTableDescriptions();
    gLoadFormData();
    if (m_programEnded)
        return;
    gDetermineFormVersion();
    gbDesignChanged = false;
    gInitTableDescriptions();
    gbHelpTableFilled = false;
    // 12.
    if (!gsMainTable.isEmpty()) {
        gFormContext.sMainTablePackage = gsMainTable.mid(0, 2);
        gFormContext.sMainTableModule = gsMainTable.mid(2, 3);
        gFormContext.sMainTableNumber = gsMainTable.mid(5, 3);
    } else {
        menuItem(QStringLiteral("mnuOOneTableField"))->setEnabled(false);
    }
    if (gbMainTableUnavailable()) {
        menuItem(QStringLiteral("mnuOOneTableField"))->setEnabled(false);
        menuItem(QStringLiteral("mnuOMO"))->setEnabled(false);
    }
    // 13.
    mInitializeLablesQME();
    // 14.
    if (editMode(QLatin1Char('i'))) {
        hide();
    } else {
        if (state == 2)
            showMaximized();
        else if (state == 1)
            showMinimized();
        else
            show();
    }
    // 15., 16.
    gENUM_FillEnums();
    glStoredFormVersion = 13;
    if (!gLoadDesignDefinitions())
        gbDesignIncomplete = true;
    // 17.
    if (glStoredFormVersion > 13) {
        gLogMessage(QStringLiteral("Newer version of Form Editor needed"));
        glShowMessage(2, 35, 48);
        gQuitHostUnloadAndEnd();
        return;
    }
    // A design the host gave only in part is never stored: what is missing
    // would be deleted, and the links of what is there rewritten. The
    // automatic modes end; otherwise the design is shown read-only.
    if (gbDesignIncomplete) {
        if (mbEditModeAutomatic()) {
            gLogMessage(kDesignIncompleteLog);
            gQuitHostUnloadAndEnd();
            return;
        }
        mShowDesignIncomplete();
        gFormContext.sEditMode = QStringLiteral("r");
    }
    // 18.
    gFetchEnumConstants();
    gSyncFieldsWithDomains();
    if (glStoredFormVersion < glFormVersion) {
        gUpgradeGroups();
        gUpgradeFields();
    } else if (glStoredFormVersion > glFormVersion && !gaGroups.empty()) {
        gaGroups[0].bChanged = true;
        gbDesignChanged = true;
    }
    // 19.
    msNewFieldName = QStringLiteral("label.only");
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + gFormContext.sFormDescription);
    mAddOverlayImages();
    busyPointer().setBusy(false);
    // 20. Automatic modes save and leave.
    if (mbEditModeAutomatic()) {
        mFillTree();
        mnuFSaveExit_Click();
        if (m_programEnded)
            return;
        if (editMode(QLatin1Char('i'))) {
            // The invisible window cannot be used: leave unsaved.
            gLogMessage(QStringLiteral("Automatic save not completed"));
            gQuitHostUnloadAndEnd();
            return;
        }
    }
    // 21. - 23.
    gFetchFieldLabels(1, true);
    glShowMessage(4, 5, -1, QStringLiteral("95%"));
    busyPointer().setBusy(true);
    gFetchGroupLabels();
    // 24. The tree is filled once: mode "a" may have filled it already.
    gbTreeVisible = false;
    m_treeView->setTreeVisible(false);
    if (m_groups.count() == 0)
        mFillTree();
    gbTreeVisible = true;
    m_toolbar->update();
    m_treeView->setTreeVisible(gbTreeVisible);
    // 25.
    mShowPropertyView(true, true);
    mShowPropertyView(false, false);
    // 26.
    mSetMenuAvailability();
    if (gFormContext.bFormTypeOk)
        menuItem(QStringLiteral("mnu_Tfrm"))->setVisible(false);
    // 27.
    m_treeView->setEnabled(true);
    for (const QString &name : topMenus)
        menuItem(name)->setEnabled(true);
    m_toolbar->setEnabled(true);
    // 28.
    if (glToolsRelease < 1800)
        menuItem(QStringLiteral("mnuInsertWorkflow"))->setVisible(false);
    else if (gbMainTableUnavailable())
        menuItem(QStringLiteral("mnuInsertWorkflow"))->setEnabled(false);
    // 29.
    m_treeView->setFocus();
    mResetControlPositions();
    // 30.
    if (!mbEditModeAutomatic() && !editMode(QLatin1Char('r')) && glStoredFormVersion <= 3) {
        if (glShowMessage(0, 10, 52) == vbNo)
            gFormContext.sEditMode = QStringLiteral("r");
    }
    // 31.
    if (editMode(QLatin1Char('r'))) {
        mDisableEditCommands();
        mInitializeLablesQME();
        setWindowTitle(windowTitle() + QStringLiteral(" ") + gsGetLabel(kReadOnlyLabel, 11));
    }
    // 32. - 34.
    mSetHelpFile();
    glShowMessage(4, 1, -1);
    busyPointer().setBusy(false);
    const double seconds = double(systemClock().tickCount() - started) / 1000.0;
    gLogMessage(QStringLiteral("Load Time: ") + QString::number(seconds, 'f', 3));
}

void frm_QuillmarEditor::mInitializeQME()
{
    // 1.
    const QString commandLine = gsCommandLine();
    if (!gbCheckCommandLine(commandLine))
        return;
    m_developerMode = commandLine == kDeveloperSwitch;
    // 2.
    mInitializeGlobalVariables();
    // 3.
    if (glGetRegDword(kRegistryKey, QStringLiteral("LOGGING"), QStringLiteral("0")) != 0) {
        gbLogFirstWrite = true;
        gbLogging = true;
        gLogMessage(QStringLiteral("Quillmar Editor, Version: B%1.%2.%3")
                        .arg(QME_VERSION_MAJOR)
                        .arg(QME_VERSION_MINOR)
                        .arg(QME_VERSION_PATCH));
        gbLogFirstWrite = false;
        gLogMessage(QStringLiteral("Log File Opened on ")
                    + systemClock().now().toString(QStringLiteral("MM-dd-yyyy")));
        if (!m_developerMode)
            gLogMessage(QStringLiteral("Command Line arguments: ") + commandLine);
    } else {
        gbLogging = false;
    }
    // 4.
    giShowProp = qint16(glGetRegDword(kRegistryKey, QStringLiteral("SHOWPROP"), QStringLiteral("0")));
    giShowGrpProp
        = qint16(glGetRegDword(kRegistryKey, QStringLiteral("SHOWGRPPROP"), QStringLiteral("0")));
    // 5.
    gbOutOfResources = false;
    gbOmodOverflow = false;
    gbPropertiesLoaded = false;
    gbPreviewOpen = false;
    gbMessageBoxOpen = false;
    gbStylesheetWritten = false;
    gFormContext.sFormLanguage = QStringLiteral("2");
    gbTreeVisible = true;
    // 6.
    busyPointer().setBusy(true);
    gResetModelArrays();
    // 8.
    goVemoApplication.reset();
    if (!gbConnectHost()) {
        if (!m_programEnded)
            endProgram(1);
        return;
    }
    // 9.
    busyPointer().setBusy(true);
    const bool development
        = gbIsDevelopmentVrc(gFormContext.sPackage.text(), gFormContext.sVrcVersion.text(),
                             gFormContext.sVrcRelease.text(), gFormContext.sVrcCustomer.text());
    if (gsGetRegString(kRegistryKey, QStringLiteral("Mode"), QStringLiteral("0"))
            == QLatin1String("Hidden")
        && development)
        gFormContext.sEditMode = QStringLiteral("w");
}

void frm_QuillmarEditor::mInitializeGlobalVariables()
{
    gsInstallPath = m_developerMode ? kDeveloperInstallPath : files().installPath();
    QString temp = files().tempPath();
    if (temp.endsWith(QLatin1Char('/')))
        temp.chop(1);
    gsTempPath = temp;
}

void frm_QuillmarEditor::mSetHelpFile()
{
    if (m_developerMode) {
        gsHelpFile = kDeveloperHelpFile;
        return;
    }
    if (gsUserLanguage == QLatin1String("j")) {
        gsHelpFile = gsInstallPath + QStringLiteral("/HELP/hlpqmej0.chm");
        if (mvFileExists(gsHelpFile))
            return;
    }
    gsHelpFile = gsInstallPath + QStringLiteral("/HELP/hlpqme20.chm");
    gLogMessage(QStringLiteral("Path to help file: '") + gsHelpFile + QStringLiteral("'"));
    if (!mvFileExists(gsHelpFile)) {
        gLogMessage(QStringLiteral("Help file doesn't exist"));
        gsHelpFile.clear();
    }
}

bool frm_QuillmarEditor::mvFileExists(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

void frm_QuillmarEditor::mAddOverlayImages()
{
    addTreeOverlayImages(m_images);
}

void frm_QuillmarEditor::mShowPropertyView(bool bFields, bool bRefresh)
{
    const auto check = [this, bFields](const QString &item) {
        QMenu *menu = m_menus.value(bFields ? QStringLiteral("mnuVFldProps")
                                            : QStringLiteral("mnuVGrpProps"));
        for (QAction *action : menu->actions())
            action->setChecked(action->objectName() == item);
    };
    gShowPropertyView(bFields, bRefresh, bFields ? giShowProp : giShowGrpProp, check);
}

void frm_QuillmarEditor::mViewItemClicked(const QString &item)
{
    bool fieldView = false;
    qint16 view = 0;
    if (!gbViewOfItem(item, fieldView, view))
        return;
    qint16 &current = fieldView ? giShowProp : giShowGrpProp;
    if (gbViewClickOnlyBeeps(view, current)) {
        // Qt has toggled the checked item off: put the mark back.
        menuItem(item)->setChecked(true);
        QApplication::beep();
        return;
    }
    current = view;
    const auto check = [this, fieldView](const QString &name) {
        QMenu *menu = m_menus.value(fieldView ? QStringLiteral("mnuVFldProps")
                                              : QStringLiteral("mnuVGrpProps"));
        for (QAction *action : menu->actions())
            action->setChecked(action->objectName() == name);
    };
    gSetPropertyView(fieldView, view, check);
}

} // namespace qme
