// The main window's side of the commands on the tree: the menu and toolbar
// handlers, the tree's mouse, focus and drag events and its pop-up menu.
// The keys the window handles before the tree are in editor/KeyTable.cpp.
// The rules and the changes are TreeCommands'; these handlers hand events
// on and set the command states.

#include "editor/MainWindow.h"

#include "editor/TableFields.h"
#include "editor/Type4Dialog.h"
#include "model/CommandScope.h"
#include "model/Items.h"
#include "model/TableFieldPickerServices.h"
#include "model/globals.h"
#include "platform/Environment.h"
#include "platform/NodeDragData.h"
#include "platform/NodeTreeView.h"
#include "platform/Platform.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>

namespace qme {

namespace {

// The name the design tree gives its drags, and the one of the table-field
// picker's tree.
const QString kDesignTreeName = QStringLiteral("tvwGroups");
const QString kPickerTreeName = QStringLiteral("tvwFields");

// The band at the top and the bottom of the tree in which a drag scrolls.
constexpr int kDragScrollBandTwips = 200;

// The picker's selected node, when data carries it from the picker's tree
// and a picker is loaded.
Node *pickerDraggedNode(const QMimeData *data)
{
    QString source;
    QString key;
    if (!readNodeDragData(data, &source, &key) || source != kPickerTreeName)
        return nullptr;
    TableFieldPickerServices *picker = tableFieldPickerServices();
    Node *selected = picker ? picker->tvwFields().selectedItem() : nullptr;
    return selected && selected->key() == key ? selected : nullptr;
}

} // namespace

// ---- Commands ----------------------------------------------------------------------

void frm_QuillmarEditor::mnuEInsertGroup_Click()
{
    qint32 index = -1;
    m_commands.moInsertGroupNode(index);
    mUpdateCommandStates();
}

void frm_QuillmarEditor::mnuEInsertField_Click()
{
    if (m_commands.mInsertNewField())
        mUpdateCommandStates();
}

void frm_QuillmarEditor::mnuInsertPicture_Click()
{
    if (m_commands.mInsertNewPicture())
        mUpdateCommandStates();
}

void frm_QuillmarEditor::mnuInsertWorkflow_Click()
{
    if (m_commands.mInsertNewWorkflowField())
        mUpdateCommandStates();
}

void frm_QuillmarEditor::mnuEDelete_Click()
{
    if (m_commands.mDeleteSelectedNode())
        mUpdateCommandStates();
}

void frm_QuillmarEditor::mRunMove(void (TreeCommands::*move)())
{
    gbTreeVisible = false;
    m_commands.mMoveAsCommand([this, move] { (m_commands.*move)(); });
    gbTreeVisible = true;
    m_treeView->setTreeVisible(true);
    mUpdateCommandStates();
}

void frm_QuillmarEditor::mnuMUp_Click()
{
    mRunMove(&TreeCommands::mMoveSelectedUp);
}

void frm_QuillmarEditor::mnuMDown_Click()
{
    mRunMove(&TreeCommands::mMoveSelectedDown);
}

void frm_QuillmarEditor::mnuMLeft_Click()
{
    mRunMove(&TreeCommands::mMoveSelectedLeft);
}

void frm_QuillmarEditor::mnuMRight_Click()
{
    mRunMove(&TreeCommands::mMoveSelectedRight);
}

void frm_QuillmarEditor::mPopupEditMenu(const QPoint &globalPos)
{
    QMenu *edit = m_menus.value(QStringLiteral("mnuEdit"));
    if (!edit)
        return;
    // Properties is the default only while the menu pops up from the tree.
    edit->setDefaultAction(menuItem(QStringLiteral("mnuEProperties")));
    connect(edit, &QMenu::aboutToHide, this, [edit] { edit->setDefaultAction(nullptr); },
            Qt::SingleShotConnection);
    edit->popup(globalPos);
}

// ---- The table-field picker ----------------------------------------------------------

frm_TableFields &frm_QuillmarEditor::mLoadTableFieldPicker()
{
    if (!m_tableFields) {
        m_tableFields = std::make_unique<frm_TableFields>(*this, this);
        m_picker = m_tableFields.get();
        m_tableFields->Form_Load();
        gbTableFieldsLoaded = true;
    } else {
        // A fill that missed a host answer is not kept past its command.
        m_tableFields->mFillWhereDue();
    }
    return *m_tableFields;
}

void frm_QuillmarEditor::mUnloadTableFieldPicker()
{
    if (m_picker == m_tableFields.get())
        m_picker = nullptr;
    m_tableFields.reset();
    gbTableFieldsLoaded = false;
}

void frm_QuillmarEditor::showType4Dialog(TreeCommands &commands)
{
    frm_Type4 dialog(commands.mbType4A, commands.mbOkPressed, this);
    dialog.Form_Load();
    dialog.exec();
}

void frm_QuillmarEditor::mnuOOneTableField_Click()
{
    frm_TableFields &picker = mLoadTableFieldPicker();
    gbTableFieldsVisible = true;
    picker.show();
    picker.raise();
    picker.activateWindow();
}

// ---- The tree's events ----------------------------------------------------------------

void frm_QuillmarEditor::connectTreeEvents()
{
    m_treeView->setDropTarget(this);
    // The window sees the keys of its controls first: the tree and the
    // toolbar's buttons are the ones that take the focus. A key a control
    // leaves goes on to its parents, which are not watched, so that each
    // key is seen once.
    m_treeView->installEventFilter(this);
    for (QAction *button : m_buttons) {
        if (QWidget *widget = m_toolbar->widgetForAction(button))
            widget->installEventFilter(this);
    }
    connect(m_treeView, &NodeTreeView::nodeSelected, this,
            [this](Node *node) { tvwGroups_NodeClick(node); });
    connect(m_treeView, &NodeTreeView::nodePressed, this,
            [this](Node *node, Qt::MouseButton, Qt::KeyboardModifiers) {
                tvwGroups_MouseDown(node);
            });
    connect(m_treeView, &NodeTreeView::dragMayStart, this,
            [this](Node *node, Qt::MouseButtons buttons, Qt::KeyboardModifiers) {
                tvwGroups_MouseMove(node, buttons);
            });
    connect(m_treeView, &NodeTreeView::mouseReleased, this,
            [this](Node *, Qt::MouseButton button, QPoint globalPos) {
                tvwGroups_MouseUp(button, globalPos);
            });
    connect(m_treeView, &NodeTreeView::nodeExpandedByUser, this,
            [this](Node *node, bool expanded) { tvwGroups_Expanded(node, expanded); });
    connect(m_treeView, &NodeTreeView::focusGained, this, [this] { tvwGroups_GotFocus(); });
    // Whoever changes the selection, the commands follow the rules for the
    // new node. A command that selects runs the rules itself when it is
    // done; any other change has them run once control is back in the event
    // loop, never in the middle of the change.
    connect(m_treeView->nodeModel(), &NodeTreeModel::selectionChanged, this, [this] {
        if (m_commandStatesDue)
            return;
        m_commandStatesDue = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_commandStatesDue && !m_unloaded)
                    mUpdateCommandStates();
            },
            Qt::QueuedConnection);
    });
}

void frm_QuillmarEditor::SetFocusToNode(const QString &sKey)
{
    m_commands.SetFocusToNode(sKey);
    mUpdateCommandStates();
}

void frm_QuillmarEditor::tvwGroups_MouseDown(Node *node)
{
    if (node)
        mSelectNode(node);
    mUpdateCommandStates();
}

bool frm_QuillmarEditor::tvwGroups_MouseMove(Node *node, Qt::MouseButtons buttons)
{
    Node *selected = m_groups.selectedItem();
    if (!node || buttons != Qt::LeftButton)
        return false;
    if (!menuItem(QStringLiteral("mnuMove"))->isEnabled() || !selected || selected->key() == kRootKey)
        return false;
    m_treeView->startNodeDrag(selected, makeNodeDragData(kDesignTreeName, selected->key()));
    return true;
}

void frm_QuillmarEditor::tvwGroups_MouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::RightButton)
        return;
    mUpdateCommandStates();
    mPopupEditMenu(globalPos);
}

void frm_QuillmarEditor::tvwGroups_NodeClick(Node *node)
{
    m_groups.setDropHighlight(node);
    m_treeView->viewport()->update();
    mUpdateCommandStates();
}

void frm_QuillmarEditor::tvwGroups_Expanded(Node *node, bool expanded)
{
    if (!node)
        return;
    // Opening or closing a node keeps a current node: the node itself when
    // there is none. Closing also puts the highlight back on the selection,
    // which may have been inside the closed branch.
    if (!m_groups.selectedItem()) {
        m_groups.setSelectedItem(node);
        if (!expanded)
            m_groups.setDropHighlight(node);
    } else if (!expanded) {
        m_groups.setDropHighlight(m_groups.selectedItem());
    }
    if (!m_groups.dropHighlight())
        m_groups.setDropHighlight(node);
}

void frm_QuillmarEditor::tvwGroups_GotFocus()
{
    if (!m_groups.selectedItem())
        mSelectNode(m_groups.node(kRootKey));
    else
        m_groups.setDropHighlight(m_groups.selectedItem());
    mUpdateCommandStates();
    m_treeView->raise();
}

Node *frm_QuillmarEditor::mDraggedNode(const QMimeData *data) const
{
    QString source;
    QString key;
    if (!readNodeDragData(data, &source, &key) || source != kDesignTreeName)
        return nullptr;
    Node *selected = m_groups.selectedItem();
    return selected && selected->key() == key ? selected : nullptr;
}

bool frm_QuillmarEditor::nodeDragMove(NodeTreeView *view, const QMimeData *data,
                                      const QPoint &pos)
{
    if (view != m_treeView)
        return false;
    Node *under = m_treeView->nodeAt(pos);
    bool scroll = true;
    if (mDraggedNode(data)) {
        scroll = m_commands.mDragOverNode(under);
    } else if (const Node *picked = pickerDraggedNode(data)) {
        m_commands.mDragOverFromTableFields(picked->key(), under);
    } else {
        return false;
    }
    if (scroll) {
        const int band = twipsToPixels(kDragScrollBandTwips);
        const int height = m_treeView->viewport()->height();
        Node *highlight = m_groups.dropHighlight();
        if (highlight && (pos.y() <= band || pos.y() >= height - band))
            m_treeView->scrollToNode(highlight);
    }
    return m_groups.dropHighlight() != nullptr;
}

bool frm_QuillmarEditor::nodeDrop(NodeTreeView *view, const QMimeData *data, const QPoint &pos)
{
    Q_UNUSED(pos);
    if (view != m_treeView)
        return false;
    if (pickerDraggedNode(data))
        return m_commands.mDropFromPicker();
    if (!mDraggedNode(data))
        return false;
    Node *target = m_groups.dropHighlight();
    if (!target)
        return false;
    busyPointer().setBusy(true);
    gbTreeVisible = false;
    const QString targetKey = target->key();
    m_commands.mMoveAsCommand([this, &targetKey] { m_commands.mMoveDraggedNode(targetKey); });
    gbTreeVisible = true;
    m_treeView->setTreeVisible(true);
    busyPointer().setBusy(false);
    return true;
}

} // namespace qme
