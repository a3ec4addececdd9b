#include "platform/NodeTreeView.h"

#include "platform/ImageList.h"
#include "platform/NodeDragData.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

namespace qme {

// Paints the tree's drop highlight as a selected row of an active window,
// whatever the selection and the focus.
class NodeTreeView::DropHighlightDelegate : public QStyledItemDelegate
{
public:
    explicit DropHighlightDelegate(NodeTreeView *view) : QStyledItemDelegate(view), m_view(view) { }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const NodeTree *tree = m_view->nodeTree();
        const Node *highlight = tree ? tree->dropHighlight() : nullptr;
        if (highlight && m_view->nodeModel()->node(index) == highlight)
            option->state |= QStyle::State_Selected | QStyle::State_Active;
    }

private:
    NodeTreeView *m_view;
};

NodeTreeView::NodeTreeView(QWidget *parent)
    : QTreeView(parent), m_model(new NodeTreeModel(nullptr, this))
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(ImageList::kDefaultImageSize, ImageList::kDefaultImageSize));
    setItemDelegate(new DropHighlightDelegate(this));
    // The owner starts drags (startNodeDrag) and takes drops (setDropTarget);
    // the view has no drag and drop of its own. Its drag handlers never run,
    // so it neither draws a drop indicator nor scrolls during a drag. The
    // auto-scroll switch stays on: it also scrolls a new current row into
    // view, which keyboard moves and the tree's selection rely on.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setDragEnabled(false);
    setDropIndicatorShown(false);
    QTreeView::setModel(m_model);
    // Long node texts scroll sideways rather than being cut.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    connect(m_model, &NodeTreeModel::selectionChanged, this, &NodeTreeView::showTreeSelection);
    connect(m_model, &NodeTreeModel::dropHighlightChanged, viewport(),
            qOverload<>(&QWidget::update));
    connect(m_model, &NodeTreeModel::expandedChanged, this, &NodeTreeView::onExpandedChanged);
    connect(m_model, &NodeTreeModel::nodeMoved, this,
            [this](Node *node) { showTreeExpanded(node, true); showTreeSelection(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (NodeTree *tree = nodeTree()) {
            for (Node *root = tree->firstRootNode(); root; root = root->next())
                showTreeExpanded(root, true);
        }
        showTreeSelection();
    });
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex &index) { onViewExpanded(index, true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { onViewExpanded(index, false); });
}

NodeTreeView::~NodeTreeView() = default;

void NodeTreeView::setNodeTree(NodeTree *tree)
{
    m_model->setTree(tree);
}

void NodeTreeView::setModel(QAbstractItemModel *model)
{
    // The view shows its own model only.
    if (model == m_model)
        QTreeView::setModel(model);
}

void NodeTreeView::setImageList(const ImageList *images)
{
    m_model->setImageList(images);
}

Node *NodeTreeView::nodeAt(const QPoint &pos) const
{
    return m_model->node(indexAt(pos));
}

QRect NodeTreeView::nodeRect(const Node *node) const
{
    const QModelIndex index = m_model->indexOf(node);
    return index.isValid() ? visualRect(index) : QRect();
}

void NodeTreeView::scrollToNode(Node *node)
{
    const QModelIndex index = m_model->indexOf(node);
    if (!index.isValid())
        return;
    for (Node *ancestor = node->parent(); ancestor; ancestor = ancestor->parent())
        ancestor->setExpanded(true);
    scrollTo(index);
}

void NodeTreeView::setTreeVisible(bool visible)
{
    // Hiding the widget would hand the focus to another one.
    setUpdatesEnabled(visible);
}

void NodeTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // The current row also moves when rows go or the focus comes in; only
    // the user's moves count.
    if (!m_userInput || m_following || m_model->isFollowingTree())
        return;
    if (Node *node = m_model->node(current))
        userSelected(node);
}

void NodeTreeView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_pressHeld = true;
    m_dragReported = false;
    m_pressPos = pos;
    // Persistent: the row may go (or move) while the button is held.
    m_pressIndex = indexAt(pos);
    const QPersistentModelIndex pressed = m_pressIndex;

    if (event->button() == Qt::LeftButton) {
        QScopedValueRollback<bool> input(m_userInput, true);
        m_selectedByInput = false;
        QTreeView::mousePressEvent(event);
        // A click on the node that is current already: the view reports no
        // change, but the user selected it again. A click on the expand mark
        // is none.
        const QModelIndex hit = indexAt(pos);
        if (!m_selectedByInput && hit.isValid() && hit == currentIndex()
            && visualRect(hit).contains(pos)) {
            if (Node *node = m_model->node(hit))
                userSelected(node);
        }
    } else {
        // The owner decides what other buttons select (a context menu comes
        // through its own event).
        event->accept();
    }
    Q_EMIT nodePressed(m_model->node(pressed), event->button(), event->modifiers());
}

void NodeTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressHeld && event->buttons() == Qt::NoButton)
        endPress(); // the release went elsewhere, as to a menu the press opened
    if (!m_pressHeld) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    // While a button is held the view neither selects, nor draws a rubber
    // band, nor scrolls: a move may be the start of the owner's drag.
    event->accept();
    if (m_dragReported || !m_pressIndex.isValid())
        return;
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragReported = true;
    Q_EMIT dragMayStart(m_model->node(m_pressIndex), event->buttons(), event->modifiers());
}

void NodeTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPersistentModelIndex hit = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        QTreeView::mouseReleaseEvent(event);
    else
        event->accept();
    if (event->buttons() == Qt::NoButton)
        endPress();
    Q_EMIT mouseReleased(m_model->node(hit), event->button(), event->globalPosition().toPoint());
}

void NodeTreeView::endPress()
{
    m_pressHeld = false;
    m_dragReported = false;
    m_pressIndex = QPersistentModelIndex();
}

void NodeTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QScopedValueRollback<bool> input(m_userInput, true);
    // The view reports the double click (doubleClicked) before it opens or
    // closes the row; the node's own report comes once it has.
    QPersistentModelIndex clicked;
    const QMetaObject::Connection noting
        = connect(this, &QAbstractItemView::doubleClicked, this,
                  [&clicked](const QModelIndex &index) { clicked = index; });
    QTreeView::mouseDoubleClickEvent(event);
    disconnect(noting);
    if (Node *node = m_model->node(clicked))
        Q_EMIT nodeDoubleClicked(node);
}

void NodeTreeView::keyPressEvent(QKeyEvent *event)
{
    QScopedValueRollback<bool> input(m_userInput, true);
    QTreeView::keyPressEvent(event);
}

void NodeTreeView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    // The view makes its first row current when the focus comes in without a
    // current row; the tree's selection stays what it is.
    showTreeSelection();
    Q_EMIT focusGained();
}

Qt::DropAction NodeTreeView::startNodeDrag(Node *node, QMimeData *data)
{
    if (!data)
        return Qt::IgnoreAction;
    auto *drag = new QDrag(this); // Qt deletes it once the drag is over
    drag->setMimeData(data);
    const QRect row = nodeRect(node) & viewport()->rect();
    if (!row.isEmpty()) {
        drag->setPixmap(viewport()->grab(row));
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - row.topLeft());
    }
    drag->setDragCursor(plainDragSymbol(), Qt::CopyAction);
    QPointer<NodeTreeView> self(this);
    const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (self) {
        // The drag took the release of the button that started it.
        endPress();
        setState(NoState);
    }
    return action;
}

void NodeTreeView::setDropTarget(NodeTreeDropTarget *target)
{
    m_dropTarget = target;
    setAcceptDrops(target != nullptr);
    viewport()->setAcceptDrops(target != nullptr);
}

bool NodeTreeView::takesDrag(const QMimeData *data) const
{
    return m_dropTarget && data && data->hasFormat(QLatin1String(kNodeDragMimeType));
}

QPixmap NodeTreeView::plainDragSymbol()
{
    // A sheet with a folded corner under an arrow's tip: the pointer stands
    // at the top left, the sheet below and right of it.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygon arrow({QPoint(0, 0), QPoint(0, 15), QPoint(4, 11), QPoint(7, 17), QPoint(9, 16),
                          QPoint(6, 10), QPoint(11, 10)});
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    const QPolygon sheet({QPoint(12, 14), QPoint(24, 14), QPoint(29, 19), QPoint(29, 31),
                          QPoint(12, 31)});
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPolygon(sheet);
    painter.drawPolyline(QPolygon({QPoint(24, 14), QPoint(24, 19), QPoint(29, 19)}));
    return pixmap;
}

// A drag the target takes gets the target's action; one it refused is
// ignored.
static void answerDrag(QDropEvent *event, bool taken, Qt::DropAction action)
{
    if (taken) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->ignore();
    }
}

void NodeTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    const bool taken = takesDrag(event->mimeData());
    answerDrag(event, taken,
               taken ? m_dropTarget->nodeDragAction(this, event->mimeData()) : Qt::IgnoreAction);
}

// Not QTreeView's own handlers: they would draw a drop indicator, expand rows
// and scroll; the target decides and the owner shows.
void NodeTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    const bool taken = takesDrag(event->mimeData())
                       && m_dropTarget->nodeDragMove(this, event->mimeData(), event->position().toPoint());
    answerDrag(event, taken,
               taken ? m_dropTarget->nodeDragAction(this, event->mimeData()) : Qt::IgnoreAction);
}

void NodeTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void NodeTreeView::dropEvent(QDropEvent *event)
{
    const bool taken = takesDrag(event->mimeData())
                       && m_dropTarget->nodeDrop(this, event->mimeData(), event->position().toPoint());
    answerDrag(event, taken,
               taken ? m_dropTarget->nodeDragAction(this, event->mimeData()) : Qt::IgnoreAction);
}

void NodeTreeView::userSelected(Node *node)
{
    m_selectedByInput = true;
    NodeTree *tree = nodeTree();
    if (!tree)
        return;
    if (tree->selectedItem() != node) {
        QScopedValueRollback<bool> following(m_following, true);
        tree->setSelectedItem(node);
    }
    Q_EMIT nodeSelected(node);
}

// Makes the tree's selected node the view's current and only selected row.
void NodeTreeView::showTreeSelection()
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return;
    const Node *selected = nodeTree() ? nodeTree()->selectedItem() : nullptr;
    const QModelIndex index = m_model->indexOf(selected);
    const QModelIndexList rows = selection->selectedRows();
    if (selection->currentIndex() == index
        && (index.isValid() ? rows == QModelIndexList{index} : rows.isEmpty()))
        return;
    QScopedValueRollback<bool> following(m_following, true);
    if (index.isValid())
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selection->clear();
}

// Gives node (and, withSubtree, every node below it) the expanded state it
// has in the tree.
void NodeTreeView::showTreeExpanded(Node *node, bool withSubtree)
{
    const QModelIndex index = m_model->indexOf(node);
    if (!index.isValid())
        return;
    if (isExpanded(index) != node->isExpanded()) {
        QScopedValueRollback<bool> following(m_following, true);
        setExpanded(index, node->isExpanded());
    }
    if (withSubtree) {
        for (Node *child = node->firstChild(); child; child = child->next())
            showTreeExpanded(child, true);
    }
}

void NodeTreeView::onExpandedChanged(Node *node, bool expanded)
{
    Q_UNUSED(expanded);
    showTreeExpanded(node, false);
}

void NodeTreeView::onViewExpanded(const QModelIndex &index, bool expanded)
{
    if (m_following || m_model->isFollowingTree())
        return;
    Node *node = m_model->node(index);
    if (!node)
        return;
    const QPersistentModelIndex shown = index;
    node->setExpanded(expanded);
    // Listeners of the flag's change may have removed the node.
    if (Node *stillShown = m_model->node(shown))
        Q_EMIT nodeExpandedByUser(stillShown, expanded);
}

} // namespace qme
