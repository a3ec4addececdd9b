#pragma once

// The main window of the editor: the tree of the design under a toolbar and
// above a status bar, with six top menus.
//
// The window backs the main-window seam of the lower subsystems
// (MainWindowServices) and shows the tree for the commands on it
// (TreeCommandsWindow); its start-up is in editor/Startup.cpp. Its menu
// items are QActions named as the commands are named ("mnuFSave"), with the
// label code of their caption as data; the toolbar has actions of its own,
// keyed by the menu item whose command they give, so that the rules can
// enable an item and its button apart. A button runs the command of the
// item it is keyed by.
//
// While the property sheet or the preview is open the editor is locked:
// the tree, the toolbar, five top menus and fourteen commands are disabled
// and afterwards given back their states from before.

#include "editor/TableFieldPickerHost.h"
#include "editor/TreeCommands.h"
#include "layout/ModelessErrorsHost.h"
#include "model/HostFill.h"
#include "model/MainWindowServices.h"
#include "model/globals.h"
#include "platform/Help.h"
#include "platform/ImageList.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeView.h"
#include "preview/PreviewWindow.h"
#include "preview/globals.h"
#include "properties/PropertySheetWindow.h"
#include "properties/globals.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace qme {

class NodeTreeView;
class frm_TableFields;

// Where the window's placement is kept between runs.
inline const QString kWindowPlacementKey = kRegistryKey + QStringLiteral("\\Window");

// The table-field picker as the main window sees it.
class TableFieldPicker
{
public:
    virtual ~TableFieldPicker() = default;
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
};

class frm_QuillmarEditor : public QMainWindow,
                           public MainWindowServices,
                           public ModelessErrorsHost,
                           public TreeCommandsWindow,
                           public NodeTreeDropTarget,
                           public TableFieldPickerHost
{
    Q_OBJECT

public:
    // The fourteen items the editor lock disables, in the order of
    // maSavedMenuEnabled.
    static const QStringList &lockedItemNames();
    // The keys of the toolbar's buttons in position order; an empty key is
    // a separator.
    static const QStringList &toolbarKeys();
    // Whether the menu tree's item of that name runs a command when it is
    // triggered (a button runs the one of the item it is keyed by).
    static bool hasMenuHandler(const QString &name);

    // endProgram ends the process unless a replacement is given.
    explicit frm_QuillmarEditor(std::function<void(int)> endProgram = {},
                                QWidget *parent = nullptr);
    ~frm_QuillmarEditor() override;

    // ---- Controls -------------------------------------------------------------
    QToolBar *Toolbar1() const { return m_toolbar; }
    NodeTreeView *tvwGroupsView() const { return m_treeView; }
    QStatusBar *SBarEditor() const { return statusBar(); }
    QLabel *statusPanel1() const { return m_panel1; }
    const ImageList &imglstTreeView() const { return m_images; }

    // The menu item (a top menu's or sub-menu's own action included) with
    // that name; null for an unknown name.
    QAction *menuItem(const QString &name) const { return m_menuItems.value(name); }
    // Every menu item in the order of the menu tree, separators left out.
    const QList<QAction *> &menuItems() const { return m_menuOrder; }
    // The toolbar button with that key; null for an unknown key.
    QAction *toolbarButton(const QString &key) const { return m_buttons.value(key); }

    // The fourteen saved states, and whether the lock is on.
    const std::array<bool, 14> &maSavedMenuEnabled() const { return m_savedMenuEnabled; }
    bool mbEditorDisabled() const { return m_editorDisabled; }

    // ---- Operations of the frame ----------------------------------------------------
    void mResetControlPositions();
    void mToggleEnablingQME() override;
    void mShowProperties();
    // Locks the editor and shows the plan in the preview window.
    void mShowPreview(PreviewPlan plan = PreviewPlan());
    // The two preview commands (editor/PreviewCommands.cpp): the layout
    // computed for the preview and its plan built, then the editor locked
    // and the preview shown in the single- or multi-occurrence view. A
    // read of the host on the way that was not answered whole opens no
    // preview: one answer (the in-use answer, or a box of the command's
    // own beside the host's box of a refused call).
    void mnuOPreview_Click();
    void mnuOPreviewMO_Click();
    void mRunPreviewCommand(bool bSingleOcc);
    void mSetMenuAvailability();
    void mDisableEditCommands();
    // The menus' captions and the toolbar's tooltips from their label codes.
    // A fill that missed a host answer is made again when a menu opens in
    // a later command.
    void mInitializeLablesQME();
    static bool mbHasAccelerator(const QString &sCaption);

    // The window's events as the run time gives them. Form_QueryUnload
    // returns Cancel; Form_Unload detaches from the host and ends. The
    // window's close (the close box, Alt+F4) runs File > Exit's own command
    // (closeEvent), never the unload directly.
    void Form_Resize();
    bool Form_QueryUnload(int unloadMode);
    void Form_Unload();
    void Form_GotFocus();
    // Unloads the window through QueryUnload; False when it was refused.
    bool mUnload(int unloadMode);

    // The commands of the File menu: Save, Save and exit, Exit, and the
    // form's own session in the single- and multi-occurrence views.
    void mnuFExit_Click();
    void mnuFSave_Click();
    void mnuFSaveExit_Click();
    void mnuOSO_Click();
    void mnuOMO_Click();
    void mStartSession(bool bMultiOcc);
    // Deletes the temporary files of this run.
    void mCleanUpTempFiles();
    // Set while one command runs another that has already computed the
    // layout and prepared the save (Exit or Start session calling Save,
    // Save and exit calling Exit).
    bool mbSaveAndExit = false;
    // Set while a Save runs after which the program ends when it stored
    // (Save and exit, Exit's Yes).
    bool mbSaveEndsRun = false;
    // The last Save was cancelled at the question after the design checks.
    bool mbSaveCancelled = false;
    // The message list holds the findings of the last check run.
    bool mbErrorsShown = false;
    // The return buffer of the sessions Start session and the Tools menu
    // run; nothing reads it.
    QString msSessionReturn;

    // ---- Tools menu (editor/ToolsSessions.cpp) ------------------------------------------
    // The host's maintenance sessions on the form's objects, one handler per
    // item. mToolsItemClicked runs the item of that name, only while the
    // Tools menu and the item are enabled and shown.
    void mToolsItemClicked(const QString &name);
    void mnu_Tprs_Click();
    void mnu_Tscr_Click();
    void mnu_Tdal_Click();
    void mnu_Tstc_Click();
    void mnu_Tcmd_Click();
    void mnu_Tses_Click();
    void mnu_Tfrm_Click();
    void mnu_Tind_Click();
    // The start key of the last Tools session.
    QString msKeyBuffer;

    // ---- Start-up (editor/Startup.cpp) ----------------------------------------------------
    // The whole start-up. Returns at once after any step that ends the
    // program (programEnded() then tells).
    void Form_Load();
    void mInitializeQME();
    void mInitializeGlobalVariables();
    void mSetHelpFile();
    static bool mvFileExists(const QString &path);
    void mAddOverlayImages();
    bool programEnded() const { return m_programEnded; }

    // ---- View menu ---------------------------------------------------------------------
    // mShowPropertyView of the View menu: ticks the view and, with bRefresh,
    // rewrites the node texts.
    void mShowPropertyView(bool bFields, bool bRefresh) override;
    // A View menu item was clicked (judged by its state before the click).
    void mViewItemClicked(const QString &item);

    // ---- Tree of the design ----------------------------------------------------------
    // The commands on the tree and its fill (editor/TreeCommands.h). The
    // members below give the ones other code calls on the window.
    TreeCommands &treeCommands() { return m_commands; }
    // Selects the node of the key and makes it the current node; a field key
    // of a picture names its "p_" node. An unknown key does nothing. The
    // commands follow the rules for the node selected.
    void SetFocusToNode(const QString &sKey) override;
    // Selects the node and makes it the drop highlight (null: nothing).
    void mSelectNode(Node *node) { m_commands.mSelectNode(node); }
    qint32 lGetFirstGroupField(qint32 nGroupId) const
    {
        return m_commands.lGetFirstGroupField(nGroupId);
    }
    Node *moInsertGroupNode(qint32 &lIndex) { return m_commands.moInsertGroupNode(lIndex); }
    Node *mInsertFieldNode(qint32 &lIndex) { return m_commands.mInsertFieldNode(lIndex); }
    void mFillTree() { m_commands.mFillTree(); }
    // The paste entries (MainWindowServices), with the view detached while
    // the nodes are added (editor/ClipboardCommands.cpp).
    void mPasteGroups(qint32 lCurGroupIndex) override;
    void mPasteFields(qint32 lCurFieldIndex, bool iOneLevelDeep) override;
    // Sets the edit commands by the rules for the selected node.
    void mUpdateCommandStates();

    // ---- Commands on the tree (editor/TreeEvents.cpp) ----------------------------------
    void mnuEInsertGroup_Click();
    void mnuEInsertField_Click();
    void mnuInsertPicture_Click();
    void mnuInsertWorkflow_Click();
    void mnuEDelete_Click();
    void mnuMUp_Click();
    void mnuMDown_Click();
    void mnuMLeft_Click();
    void mnuMRight_Click();
    // The clipboard commands (editor/ClipboardCommands.cpp). mnuEdit_Click
    // sets Cut, Copy and Paste for the selected node and the clipboard; it
    // runs whenever the Edit menu opens. Copy, Cut and Paste act on the
    // selected node through the clipboard's seam; Cut writes the clipboard
    // only once its delete is carried out, and gives the delete back when
    // the clipboard does not take the copy. mShowDebugView writes the
    // selected node's debug file and hands it to the desktop's viewer.
    void mnuEdit_Click();
    void mnuECopy_Click();
    void mnuECut_Click();
    void mnuEPaste_Click();
    void mShowDebugView();
    // The Edit menu as the tree's pop-up menu at globalPos, with Properties
    // as its default item while it is shown from the tree.
    void mPopupEditMenu(const QPoint &globalPos);
    // The pointer moved with buttons held from a press on node: a drag of the
    // selected node begins with the left button alone while the Move menu is
    // enabled, never from the root. True when it began.
    bool tvwGroups_MouseMove(Node *node, Qt::MouseButtons buttons);
    // ---- Keys (editor/KeyTable.cpp) ----------------------------------------------------
    // The keys the window handles before its controls see them; true when
    // the key was consumed. treeActive: the key goes to the tree, the only
    // control whose keys run commands.
    bool mHandleKey(QKeyEvent *event, bool treeActive = true);
    // The keys of the window's key table, row by row.
    static QList<QKeyCombination> keyTableKeys();
    // Whether a key runs the Edit menu's enabling first: one pressed with
    // Shift or Ctrl. mEnableEditBeforeShortcut runs it at the key's
    // shortcut override, mEnableEditForKey at its press unless the override
    // already did.
    static bool mbEditEnablingKey(const QKeyEvent *event);
    void mEnableEditBeforeShortcut(const QKeyEvent *event);
    void mEnableEditForKey(const QKeyEvent *event);
    // The tree's drag and drop (NodeTreeDropTarget).
    bool nodeDragMove(NodeTreeView *view, const QMimeData *data, const QPoint &pos) override;
    bool nodeDrop(NodeTreeView *view, const QMimeData *data, const QPoint &pos) override;

    // ---- Help menu (editor/HelpCommands.cpp) -------------------------------------------
    // The page on using the editor, the table of contents and the index of
    // gsHelpFile; without a help file each shows qmrs0115 and nothing else.
    void mnuHContents_Click();
    void mnuHSearch_Click();
    void mnuHGlossary_Click();
    // A page of the help that the desktop did not show, and a file handed
    // to its viewer (gbShowFile) that no program took, are named in one box
    // with where they are: without a viewer on the desktop the command
    // would show nothing at all. True when shown.
    static bool gbPageShown(const HelpPage &page);
    static bool gbShowFile(const QString &path);
    // The texts of those boxes.
    static QString gsPageNotShownText(const HelpPage &page);
    static QString gsFileNotShownText(const QString &path);
    // The topic Contents opens.
    static const QString &helpContentsTopic();

    // ---- About box (editor/AboutBox.cpp) --------------------------------------------------
    // Shows the About box modally; it deletes itself when it closes.
    void mnuHAbout_Click();
    // The credits display: the toolbar's tooltips by creditsTable, kept
    // until the program ends.
    void EasterEgg();
    // The seven credit names, and the credit each toolbar key gets
    // (1 to 7 into creditNames; 0 for an empty tooltip).
    static const QStringList &creditNames();
    static const QList<QPair<QString, int>> &creditsTable();

    // ---- Placement --------------------------------------------------------------------
    qint16 miLastWindowState = 0;
    // In twips, as 32-bit values: a window far out on a second screen does
    // not fit 16 bits.
    qint32 miNormalTop = 0;
    qint32 miNormalLeft = 0;
    qint32 miNormalWidth = 0;
    qint32 miNormalHeight = 0;
    // A window manager frames the window only after it is shown, and only
    // then are the frame's margins known. Until then the restored outer
    // rectangle (in pixels) waits here, and the normal placement noted is
    // the one restored, so that Exit writes back what start-up read.
    bool m_framePending = false;
    // Whether the window manager announces its frames' margins; then the
    // frame is the one announced, and the window is framed once it is.
    bool m_frameAnnounced = false;
    QRect m_pendingFrame;
    QTimer *m_frameWait = nullptr;
    QElapsedTimer m_frameWaitStarted;

    // ---- The table-field picker (editor/TableFields.h) ------------------------------------
    // The picker, loaded on first need and hidden after its load; null
    // while none is loaded.
    frm_TableFields *tableFields() const { return m_tableFields.get(); }
    // Loads the picker when it is not loaded, else fills again what its
    // last fill could not complete.
    frm_TableFields &mLoadTableFieldPicker();
    // Deletes the picker (Exit; the workflow field's insertion loads a
    // fresh one).
    void mUnloadTableFieldPicker();
    // Insert > Table fields: the picker loaded when it is not, and shown.
    void mnuOOneTableField_Click();
    // Insert > Generate form.
    void mnuOGenerateForm_Click() { m_commands.mGenerateFormCommand(); }
    // The table dialog of Generate form, modal over this window.
    void showType4Dialog(TreeCommands &commands) override;
    // TableFieldPickerHost
    void mMoveTableField(const QString &sKey) override { m_commands.mMoveTableField(sKey); }
    NodeTree &mainTree() override { return m_groups; }
    const ImageList &treeImages() const override { return m_images; }
    QString helpFile() const override { return gsHelpFile; }

    // ---- Other windows -----------------------------------------------------------------
    void setPropertySheetWindow(PropertySheetWindow *sheet) { m_sheet = sheet; }
    void setPreviewWindow(PreviewWindow *preview) { m_preview = preview; }
    void setTableFieldPicker(TableFieldPicker *picker) { m_picker = picker; }

    // ---- MainWindowServices -------------------------------------------------------------
    void unloadMainWindow() override;
    void endProgram(int exitCode) override;
    bool isVisible() const override { return QMainWindow::isVisible(); }
    void setEnabled(bool enabled) override { QMainWindow::setEnabled(enabled); }
    void setFocus() override;
    void setStatusText(const QString &text) override;
    NodeTree &tvwGroups() override { return m_groups; }
    QString msGroupProps(qint16 groupIndex) override;
    QString msFieldProps(qint32 fieldIndex, const QString &nodeKey) override;
    bool mShowFieldCommands() override;
    void setMenuItemEnabled(const QString &name, bool enabled) override;
    void setToolbarButtonEnabled(const QString &key, bool enabled) override;
    bool bAddSelectionField(const QString &isTableName) override
    {
        return m_commands.bAddSelectionField(isTableName);
    }
    bool bRenameSelectionField(const QString &iOldTableName, const QString &iNewTableName) override
    {
        return m_commands.bRenameSelectionField(iOldTableName, iNewTableName);
    }
    bool bDeleteSelectionField(const QString &iTableName) override
    {
        return m_commands.bDeleteSelectionField(iTableName);
    }

    // ---- ModelessErrorsHost -------------------------------------------------------------
    TwipsRect mainWindowGeometry() const override;
    void setMainWindowGeometry(const TwipsRect &geometry) override;
    qint16 mainWindowState() const override;
    void setMainWindowState(qint16 state) override;

    // ---- TreeCommandsWindow -------------------------------------------------------------
    void applyCommandStates(const CommandStateChanges &changes) override;
    void hideTreeForBulkWork() override;
    void showTreeAfterBulkWork() override;
    void detachTreeView() override;
    void attachTreeView() override;
    void scrollToNode(Node *node) override;
    void focusTree() override;
    void repaintWindow() override;
    qint16 fieldView() const override { return giShowProp; }
    qint16 groupView() const override { return giShowGrpProp; }
    void loadTableFieldPicker() override { mLoadTableFieldPicker(); }
    void unloadTableFieldPicker() override { mUnloadTableFieldPicker(); }

    // The current views of the node texts.
    qint16 giShowProp = 0;
    qint16 giShowGrpProp = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The menus and the toolbar from their tables (editor/MenuTables.cpp).
    void buildMenus();
    void buildToolbar();
    // The Edit menu's enabling as it opens (editor/ClipboardCommands.cpp).
    void connectClipboardCommands();
    void onButton(const QString &key);
    // The tree's own events (editor/TreeEvents.cpp).
    void connectTreeEvents();
    void tvwGroups_MouseDown(Node *node);
    void tvwGroups_MouseUp(Qt::MouseButton button, const QPoint &globalPos);
    void tvwGroups_NodeClick(Node *node);
    void tvwGroups_Expanded(Node *node, bool expanded);
    void tvwGroups_GotFocus();
    // The dragged node of data, when it is this tree's selected node.
    Node *mDraggedNode(const QMimeData *data) const;
    // A Move command under its menu handler: the tree hidden for the whole
    // move and painted once.
    void mRunMove(void (TreeCommands::*move)());
    bool editMode(const QChar &letter) const;
    void mNoteNormalPlacement();
    // The window's outer rectangle, frame included, in pixels.
    QRect mOuterRect() const;
    // Places the restored outer rectangle once the window manager has
    // framed the window (editor/MainWindow.cpp).
    void mWaitForFrame(const QRect &outer);
    void mSettleFrame();
    // Steps of Save, Exit and Start session (editor/SaveExit.cpp).
    void mDumpForm();
    void mShowDesignIncomplete();
    // Save's end when the form commands that were due could not be read.
    void mFormCommandsNotRead();
    // The layout, the save preparation and the column check before Exit or
    // Start session. With bLockStops, a read of its status line that found
    // the dictionary in use stops it before anything is prepared.
    enum class Leaving {
        Prepared,
        // A read on the way got no answer (the form commands that were due,
        // or a lock met with bLockStops): what failed has been told, or a
        // lock is left to the caller to tell.
        NotRead,
        // The column check refused the design: no Save can store it.
        NotStorable,
    };
    Leaving mPrepareForLeaving(bool bLockStops = false);
    bool mbSaveBeforeLeaving(bool bNoKeepsChanges);
    void mSavePlacement();
    bool mbEditModeAutomatic() const;
    // False, after the box qmrs0115, when there is no help file.
    bool mbHelpFileThere();

    // The smallest normal window, in twips.
    static constexpr int kMinimumWidthTwips = 5000;
    static constexpr int kMinimumHeightTwips = 3000;

    std::function<void(int)> m_endProgram;
    NodeTree m_groups;
    TreeCommands m_commands;
    NodeTreeView *m_treeView = nullptr;
    QToolBar *m_toolbar = nullptr;
    QLabel *m_panel1 = nullptr;
    ImageList m_images;

    QHash<QString, QAction *> m_menuItems;
    QList<QAction *> m_menuOrder;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QAction *> m_buttons;

    bool m_editorDisabled = false;
    std::array<bool, 14> m_savedMenuEnabled{};
    bool m_unloaded = false;
    bool m_resizing = false;
    bool m_programEnded = false;
    bool m_developerMode = false;
    // The selection changed and the command rules have not run since.
    bool m_commandStatesDue = false;
    QHash<QString, bool> m_checkedBeforeClick;
    // The key whose shortcut override ran the Edit menu's enabling last.
    struct EditEnablingKey
    {
        QKeyCombination key;
        quint64 timestamp = 0;
        bool operator==(const EditEnablingKey &) const = default;
    };
    std::optional<EditEnablingKey> m_editEnabledFor;

    PropertySheetWindow *m_sheet = nullptr;
    PreviewWindow *m_preview = nullptr;
    // Whether the last fill of the menus' captions missed a host answer.
    HostFill m_captionFill;
    TableFieldPicker *m_picker = nullptr;
    std::unique_ptr<frm_TableFields> m_tableFields;
};

} // namespace qme
