// The main window's frame: its controls, the editor lock, the captions of
// its menus and buttons, the window events and placement, the seams it
// backs, and what the commands on the tree ask of it. The command families
// are in files of their own: the menu and toolbar tables in
// editor/MenuTables.cpp, the key table in editor/KeyTable.cpp, start-up in
// editor/Startup.cpp, Save and Exit in editor/SaveExit.cpp, the tree's
// events in editor/TreeEvents.cpp, help in editor/HelpCommands.cpp and the
// About box in editor/AboutBox.cpp; the tree's commands and fill are
// TreeCommands' (editor/TreeCommands.h).

#include "editor/MainWindow.h"

#include "editor/NodeTexts.h"
#include "editor/TableFields.h"
#include "host/CallPath.h"
#include "host/HostTexts.h"
#include "host/UnattendedPrompts.h"
#include "host/globals.h"
#include "layout/ModelessErrors.h"
#include "model/CommandScope.h"
#include "model/Items.h"
#include "model/Log.h"
#include "model/MessageService.h"
#include "model/Messages.h"
#include "model/globals.h"
#include "platform/Environment.h"
#include "platform/NodeTreeView.h"
#include "platform/PlainText.h"
#include "platform/Platform.h"
#include "platform/TreeImages.h"
#include "platform/WindowFrame.h"
#include "properties/PropertySheetDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>

namespace qme {

namespace {

// Design-time height of the status bar, in twips.
constexpr int kStatusBarHeightTwips = 315;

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

frm_QuillmarEditor::frm_QuillmarEditor(std::function<void(int)> endProgram, QWidget *parent)
    : QMainWindow(parent),
      m_endProgram(endProgram ? std::move(endProgram) : std::function<void(int)>(endProcess)),
      m_commands(m_groups, *this),
      m_images(baseTreeImages())
{
    setObjectName(QStringLiteral("frm_QuillmarEditor"));
    setWindowTitle(kApplicationTitle);

    buildMenus();
    connectClipboardCommands();
    buildToolbar();
    // Captions the host could not give whole are asked again, as a command
    // of their own, when a menu opens. While the dictionary may still be in
    // use (no call was answered since one found it so) the stand-ins stay:
    // every opening would wait for the lock again.
    for (QMenu *menu : std::as_const(m_menus)) {
        connect(menu, &QMenu::aboutToShow, this, [this] {
            if (!m_captionFill.due() || gbDictionaryInUseUntilAnswered())
                return;
            const CommandScope command;
            mInitializeLablesQME();
        });
    }

    m_treeView = new NodeTreeView(this);
    m_treeView->setObjectName(QStringLiteral("tvwGroups"));
    m_treeView->setNodeTree(&m_groups);
    m_treeView->setImageList(&m_images);
    setCentralWidget(m_treeView);
    connectTreeEvents();

    m_panel1 = newPlainLabel(QString(), this);
    m_panel1->setObjectName(QStringLiteral("SBarEditorPanel1"));
    statusBar()->setObjectName(QStringLiteral("SBarEditor"));
    // A permanent widget: status tips of the menus do not cover it.
    statusBar()->addPermanentWidget(m_panel1, 1);
    statusBar()->setMinimumHeight(twipsToPixels(kStatusBarHeightTwips));
    installModelessErrorsHost(this);
}

frm_QuillmarEditor::~frm_QuillmarEditor()
{
    // The boxes of the run go to the platform's prompts again.
    gRemoveUnattendedPrompts();
    // The message list docks against this window: it goes first, while
    // everything its give-back of the window's placement reaches (the
    // resize rules, which show or hide the picker) is still there.
    unloadModelessErrors();
    // The picker works on this window's tree: it goes before it, and the
    // window keeps no pointer to it.
    mUnloadTableFieldPicker();
    if (ModelessErrorsHost *host = installModelessErrorsHost(nullptr); host != this)
        installModelessErrorsHost(host);
    if (installedMainWindowServices() == this)
        installMainWindowServices(nullptr);
    m_treeView->setNodeTree(nullptr);
}

bool frm_QuillmarEditor::editMode(const QChar &letter) const
{
    return gFormContext.sEditMode.text() == QString(letter);
}

bool frm_QuillmarEditor::mbEditModeAutomatic() const
{
    return gbUnattendedRun();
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
    // The sheet shows a field's form command: commands that are due are
    // read first, and when they cannot be, no sheet opens (their load has
    // said why).
    if (!TreeCommands::mEnsureCommandsLoaded())
        return;
    mToggleEnablingQME();
    // The sheet is made at its first use, unless a test gave one.
    if (!m_sheet)
        m_sheet = new PropertySheetDialog(this);
    m_sheet->mLoad(false);
}

void frm_QuillmarEditor::mShowPreview(PreviewPlan plan)
{
    mToggleEnablingQME();
    gbPreviewOpen = true;
    if (m_preview)
        m_preview->showModeless(std::move(plan));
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
    HostFill::Run fill(m_captionFill);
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
        button->setToolTip(plainToolTip(tip));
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
            const QRect frame = mOuterRect();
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
    mSettleFrame();
    if (m_resizing)
        return;
    m_resizing = true;
    Form_Resize();
    m_resizing = false;
}

void frm_QuillmarEditor::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    mSettleFrame();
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
    // The close box (and Alt+F4) give the command File > Exit gives, on its
    // one road: the window goes only when Exit unloads it, so that every
    // answer that keeps the editor open (a lock, Cancel, a design no Save
    // can store) keeps it open here too.
    event->ignore();
    if (m_unloaded)
        return;
    // While the editor is locked (the property sheet or the preview open)
    // Exit is disabled, and so is the close: what was typed on the sheet
    // is kept until the user answers the sheet by its OK or Cancel. The
    // window that holds the lock comes forward instead.
    if (m_editorDisabled) {
        Form_GotFocus();
        return;
    }
    const CommandScope command;
    mnuFExit_Click();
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

QRect frm_QuillmarEditor::mOuterRect() const
{
    // Where the window manager announces its frames, the frame is the one
    // it announced, none before the window is framed. What Qt reports as
    // the frame is read from the window tree, which may hold a frame still
    // being built, and the widget keeps that reading until the window's
    // next move or resize.
    if (!m_frameAnnounced)
        return frameGeometry();
    return geometry().marginsAdded(announcedFrameMargins(windowHandle()).value_or(QMargins()));
}

void frm_QuillmarEditor::mNoteNormalPlacement()
{
    // The frame is not known yet: the placement stays the one restored.
    if (m_framePending)
        return;
    const QRect frame = mOuterRect();
    miNormalTop = pixelsToTwips(frame.top());
    miNormalLeft = pixelsToTwips(frame.left());
    miNormalWidth = pixelsToTwips(frame.width());
    miNormalHeight = pixelsToTwips(frame.height());
}

// How long a shown window waits for the window manager's frame. A window
// manager frames a new window within a few event-loop turns, a busy one
// later; with none, or one that adds no frame, the window stays as placed
// and its placement is noted when the wait ends.
constexpr int kFrameWaitMs = 5000;
constexpr int kFrameCheckMs = 20;

void frm_QuillmarEditor::mWaitForFrame(const QRect &outer)
{
    // Only a window system whose window manager adds the frame after the
    // window is shown needs the wait; elsewhere the frame is known at once
    // or there is none.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_pendingFrame = outer;
    m_framePending = true;
    if (!m_frameWait) {
        m_frameWait = new QTimer(this);
        m_frameWait->setInterval(kFrameCheckMs);
        connect(m_frameWait, &QTimer::timeout, this, [this] {
            mSettleFrame();
            if (m_framePending && m_frameWaitStarted.hasExpired(kFrameWaitMs)) {
                // No frame came: the window stands where it was placed.
                m_framePending = false;
                m_frameWait->stop();
                mNoteNormalPlacement();
            }
        });
    }
    m_frameWaitStarted.start();
    m_frameWait->start();
}

void frm_QuillmarEditor::mSettleFrame()
{
    if (!m_framePending || !isVisible())
        return;
    // The client area is the outer rectangle less the margins the window
    // manager's frame takes. A window manager that announces its frames
    // has framed the window once it has announced the frame and shows the
    // window in it (platform/WindowFrame.h): a frame read before that may be
    // one it is still building, and a placement before that may be undone
    // when it finishes the frame.
    QMargins margins;
    if (m_frameAnnounced) {
        const std::optional<QMargins> announced = announcedFrameMargins(windowHandle());
        if (!announced || !windowIsViewable(windowHandle()))
            return;
        margins = *announced;
    } else {
        const QRect frame = mOuterRect();
        const QRect client = geometry();
        if (frame == client)
            return;
        margins = QMargins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    }
    m_framePending = false;
    if (m_frameWait)
        m_frameWait->stop();
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    setGeometry(m_pendingFrame.marginsRemoved(margins));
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
    // The process ends without closing the commands still open: what
    // waits for their end is done now.
    gRunCommandEndHooks();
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

QString frm_QuillmarEditor::msFieldProps(qint32 fieldIndex, const QString &nodeKey)
{
    return qme::msFieldProps(fieldIndex, nodeKey, giShowProp);
}

bool frm_QuillmarEditor::mShowFieldCommands()
{
    return gShowFieldCommands(giShowProp);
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


// ---- Tree of the design ----------------------------------------------------------------

void frm_QuillmarEditor::mUpdateCommandStates()
{
    m_commandStatesDue = false;
    applyCommandStates(m_commands.mUpdateCommandStates());
}

void frm_QuillmarEditor::applyCommandStates(const CommandStateChanges &changes)
{
    for (const CommandStateChange &change : changes) {
        if (change.target == CommandStateChange::MenuItem)
            setMenuItemEnabled(change.name, change.enabled);
        else
            setToolbarButtonEnabled(change.name, change.enabled);
    }
}

void frm_QuillmarEditor::hideTreeForBulkWork()
{
    m_treeView->setTreeVisible(false);
}

void frm_QuillmarEditor::showTreeAfterBulkWork()
{
    m_treeView->setTreeVisible(gbTreeVisible);
}

void frm_QuillmarEditor::detachTreeView()
{
    m_treeView->setNodeTree(nullptr);
}

void frm_QuillmarEditor::attachTreeView()
{
    m_treeView->setNodeTree(&m_groups);
}

void frm_QuillmarEditor::scrollToNode(Node *node)
{
    m_treeView->scrollToNode(node);
}

void frm_QuillmarEditor::focusTree()
{
    m_treeView->setFocus();
}

void frm_QuillmarEditor::repaintWindow()
{
    update();
}

// ---- View menu -------------------------------------------------------------------------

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
    const auto check = [this, fieldView](const QString &name) {
        QMenu *menu = m_menus.value(fieldView ? QStringLiteral("mnuVFldProps")
                                              : QStringLiteral("mnuVGrpProps"));
        for (QAction *action : menu->actions())
            action->setChecked(action->objectName() == name);
    };
    // A field view rebuilds the links over the form commands: commands that
    // are due are read before the view changes, and when they cannot be the
    // view stays as it was, its mark too (their load has said why).
    if (fieldView && !TreeCommands::mEnsureCommandsLoaded()) {
        check(gsFieldViewItem(current));
        return;
    }
    const qint16 previous = current;
    current = view;
    if (!gbSetPropertyView(fieldView, view, previous, check))
        current = previous;
}


} // namespace qme
