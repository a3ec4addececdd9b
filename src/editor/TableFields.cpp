// The table-field picker's window: its controls and their places, Add with
// the selection that moves on, the expansion of references, the clicks that
// follow the form, and its side of the drags between the two trees.

#include "editor/TableFields.h"

#include "host/HostTexts.h"
#include "model/Fonts.h"
#include "model/Items.h"
#include "model/Messages.h"
#include "model/globals.h"
#include "platform/Environment.h"
#include "platform/Help.h"
#include "platform/NodeDragData.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace qme {

namespace {

// These names also travel in the drag data, where they tell the drop methods which tree a node
// comes from.
const QString kPickerTreeName = QStringLiteral("tvwFields");
const QString kMainTreeName = QStringLiteral("tvwGroups");

// The label codes of the window's title and buttons, and the option they
// are asked with.
const QString kTitleLabel = QStringLiteral("qmfrm.TableFlds");
const QString kAddLabel = QStringLiteral("qmcmd.Add");
const QString kCloseLabel = QStringLiteral("qmcmd.Close");
const QString kHelpLabel = QStringLiteral("qmmnu.Help");
constexpr qint16 kCaptionOption = 11;

// Width and height are converted on their own and not taken from converted edges, so buttons of
// equal size in twips stay equal in pixels wherever they stand.
QRect pixels(const QRect &twips)
{
    return QRect(twipsToPixels(twips.left()), twipsToPixels(twips.top()),
                 twipsToPixels(twips.width()), twipsToPixels(twips.height()));
}

} // namespace

TableFieldsLayout gTableFieldsLayout(const QSize &outerTwips)
{
    constexpr int buttonWidth = frm_TableFields::kButtonWidthTwips;
    constexpr int buttonHeight = frm_TableFields::kButtonHeightTwips;
    TableFieldsLayout layout;
    // Three buttons, two gaps of 120 and the right margin of 150 need 390 beside the button
    // widths, so at the least width Add starts 60 from the left edge.
    const int w = qMax(outerTwips.width(), 3 * buttonWidth + 450);
    // At this least height the tree still gets 330 twips, since 550 and the button height are
    // taken off for the rest.
    const int h = qMax(outerTwips.height(), buttonHeight + 880);
    layout.size = QSize(w, h);
    layout.tree = QRect(30, 30, w - 150, h - 400 - buttonHeight - 150);
    // The tree ends at h - buttonHeight - 520, so 45 twips stay free above the buttons at any
    // height. The buttons are then placed from right to left, each from the left edge of the one
    // before.
    const int top = h - buttonHeight - 400 - 75;
    layout.help = QRect(w - buttonWidth - 150, top, buttonWidth, buttonHeight);
    layout.close = QRect(layout.help.left() - 120 - buttonWidth, top, buttonWidth, buttonHeight);
    layout.add = QRect(layout.close.left() - 120 - buttonWidth, top, buttonWidth, buttonHeight);
    return layout;
}

const QString &frm_TableFields::helpTopic()
{
    static const QString topic = QStringLiteral("/qme/onlinemanual/to_manually_create_a_quillmar.htm");
    return topic;
}

frm_TableFields::frm_TableFields(TableFieldPickerHost &host, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint),
      m_host(host), m_load(m_tree)
{
    setObjectName(QStringLiteral("frm_TableFields"));
    // The window shows the bare label codes until mFillCaptions puts the host's texts in their
    // place.
    setWindowTitle(kTitleLabel);
    m_view = new NodeTreeView(this);
    m_view->setObjectName(kPickerTreeName);
    m_view->setNodeTree(&m_tree);
    m_view->setImageList(&m_host.treeImages());
    m_view->setDropTarget(this);
    // Lets eventFilter see Alt+Right and Esc before the view handles the keys itself.
    m_view->installEventFilter(this);
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_apply = button("cmdApply", kAddLabel);
    m_cancel = button("cmdCancel", kCloseLabel);
    m_help = button("cmdHelp", kHelpLabel);
    connect(m_apply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(m_help, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    // Esc is Close.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { cmdCancel_Click(); });

    connect(m_view, &NodeTreeView::nodeSelected, this,
            [this](Node *node) { tvwFields_NodeClick(node); });
    connect(m_view, &NodeTreeView::nodePressed, this,
            [this](Node *node, Qt::MouseButton, Qt::KeyboardModifiers) {
                tvwFields_MouseDown(node);
            });
    connect(m_view, &NodeTreeView::dragMayStart, this,
            [this](Node *node, Qt::MouseButtons buttons, Qt::KeyboardModifiers) {
                tvwFields_MouseMove(node, buttons);
            });
    connect(m_view, &NodeTreeView::nodeDoubleClicked, this, [this] { tvwFields_DblClick(); });

    resize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    // The services installed so far are remembered, so that the destructor can put them back.
    m_previous = installTableFieldPickerServices(this);
}

frm_TableFields::~frm_TableFields()
{
    // Only undone while this window is still the installed one; otherwise services installed later
    // would be pushed out.
    if (tableFieldPickerServices() == this)
        installTableFieldPickerServices(m_previous);
    // The view is a child widget and is deleted after the members, m_tree among them, so it has to
    // let go of the tree here.
    m_view->setNodeTree(nullptr);
}

void frm_TableFields::Form_Load()
{
    if (goFonts) {
        for (QWidget *control : {static_cast<QWidget *>(m_apply), static_cast<QWidget *>(m_cancel),
                                 static_cast<QWidget *>(m_help), static_cast<QWidget *>(m_view)})
            goFonts->SetDefaultFont(control);
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        // Centres the window with its frame, as move places the frame: 1920 pixels available and a
        // frame of 400 give 760 from the left.
        move(available.left() + (available.width() - outer.width()) / 2,
             available.top() + (available.height() - outer.height()) / 2);
    }
    // The first fill takes both parts without asking whether they are due.
    mFill(true, true);
}

void frm_TableFields::mFillWhereDue()
{
    // The two are asked separately so that late captions do not reload the list, which would empty
    // the tree and lose the references already expanded.
    const bool captions = m_captionFill.due();
    const bool list = m_listFill.due();
    if (captions || list)
        mFill(captions, list);
}

void frm_TableFields::mFill(bool captions, bool list)
{
    glShowMessage(4, 6, -1);
    // Nothing between here and the reset may return early, or the pointer would stay busy.
    busyPointer().setBusy(true);
    if (captions)
        mFillCaptions();
    if (list)
        mFillList();
    busyPointer().setBusy(false);
    glShowMessage(4, 1, -1);
}

void frm_TableFields::mFillCaptions()
{
    // Must stay the first statement and live to the end of the method, so that it spans all the
    // label requests.
    HostFill::Run fill(m_captionFill);
    setWindowTitle(gsGetLabel(kTitleLabel, kCaptionOption));
    m_apply->setText(gsGetLabel(kAddLabel, kCaptionOption));
    m_cancel->setText(gsGetLabel(kCloseLabel, kCaptionOption));
    m_help->setText(gsGetLabel(kHelpLabel, kCaptionOption));
}

void frm_TableFields::mFillList()
{
    HostFill::Run fill(m_listFill);
    m_load.mLoadTableFields();
}

// ---- Geometry ---------------------------------------------------------------------------

void frm_TableFields::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The resize below can raise this event again; the nested call stops here, and the outer one
    // goes on to place the controls.
    if (m_resizing)
        return;
    m_resizing = true;
    // The layout reckons with the outer size, while width and resize leave the frame out, so the
    // frame is added before and taken off after.
    const QSize frameExtra = frameGeometry().size() - size();
    const QSize outer(pixelsToTwips(width() + frameExtra.width()),
                      pixelsToTwips(height() + frameExtra.height()));
    const TableFieldsLayout layout = gTableFieldsLayout(outer);
    // Differs only when the window was made smaller than the layout allows, and then the window is
    // set back to the least size.
    if (layout.size != outer)
        resize(twipsToPixels(layout.size.width()) - frameExtra.width(),
               twipsToPixels(layout.size.height()) - frameExtra.height());
    m_view->setGeometry(pixels(layout.tree));
    m_apply->setGeometry(pixels(layout.add));
    m_cancel->setGeometry(pixels(layout.close));
    m_help->setGeometry(pixels(layout.help));
    m_resizing = false;
}

// ---- Closing ----------------------------------------------------------------------------

void frm_TableFields::cmdCancel_Click()
{
    // The button, Esc and the window's own close box all come through here, which keeps this flag
    // in step with hiding.
    gbTableFieldsVisible = false;
    hide();
}

void frm_TableFields::closeEvent(QCloseEvent *event)
{
    // The picker is never closed, only hidden; the main window deletes it.
    event->ignore();
    cmdCancel_Click();
}

void frm_TableFields::cmdHelp_Click()
{
    const QString file = m_host.helpFile();
    if (file.isEmpty()) {
        glShowMessage(2, 16, 48);
        return;
    }
    frm_QuillmarEditor::gbPageShown(help().showTopic(file, helpTopic()));
}

// ---- Add ----------------------------------------------------------------------------------

tTableField *frm_TableFields::recordOf(const Node *node)
{
    tTableField *record = gpTableFieldOfNode(node);
    // Records beyond the loaded count are room for the next load.
    return record && glKeyIndex(node->key()) <= giNrOfTableFields ? record : nullptr;
}

void frm_TableFields::cmdApply_Click()
{
    Node *selected = m_tree.selectedItem();
    if (m_tree.count() == 0 || !selected)
        return;
    const tTableField *record = recordOf(selected);
    // A combined field cannot be added as a whole: a message is shown, the main tree stays as it
    // is and the selection remains on the row.
    if (record && record->bCombined) {
        glShowMessage(2, 13, 48);
        m_tree.setSelectedItem(selected);
    } else {
        // A copy, because the node may be gone after the insertion; it is then looked up again by
        // this key.
        const QString key = selected->key();
        NodeTree &main = m_host.mainTree();
        const int nodesBefore = main.count();
        m_host.mMoveTableField(key);
        main.setSelectedItem(main.dropHighlight());
        // The insertion may have changed what the picker shows; its node of
        // the record is the one the selection moves on from. An Add that
        // added nothing (a read not answered, a refusal) leaves the row
        // chosen, for the user's next try.
        if (Node *again = m_tree.node(key)) {
            m_tree.setSelectedItem(again);
            if (main.count() != nodesBefore)
                mMoveSelectionOn(again);
        }
    }
    // The highlight follows the selection on both branches, since a press on empty space in the
    // tree falls back on it.
    m_tree.setDropHighlight(m_tree.selectedItem());
    if (isVisible())
        m_view->setFocus();
}

// Moves the selection on from the node just added: into it, to the next
// field, or out of the references it lies in.
void frm_TableFields::mMoveSelectionOn(Node *added)
{
    // Stays as it is for a last field at the top level without children, so the selection then
    // does not move.
    Node *next = added;
    if (added->firstChild()) {
        next = added->firstChild();
    } else if (added->next()) {
        next = added->next();
    } else if (Node *parent = added->parent()) {
        if (parent->next()) {
            next = parent->next();
        } else {
            // The parent is the last of its siblings, so this climbs until an ancestor has a next
            // sibling and takes that one. Without any it ends on the top node, the outermost
            // reference itself.
            for (Node *climb = parent;; climb = climb->parent()) {
                if (!climb->parent()) {
                    next = climb;
                    break;
                }
                if (climb->parent()->next()) {
                    next = climb->parent()->next();
                    break;
                }
            }
        }
    }
    m_tree.setSelectedItem(next);

    // Back at the top after the last field under a reference: the main
    // tree leaves the reference's form field too.
    NodeTree &main = m_host.mainTree();
    // The node before the new selection is compared with the form field that holds the main tree's
    // current node; only if they match does the main tree step out to that field.
    if (!next->parent() && next->previous()) {
        Node *current = main.selectedItem();
        Node *holder = current ? current->parent() : nullptr;
        if (holder && gbIsFieldKey(holder->key())
            && gbTableFieldMatchesField(next->previous()->key(), holder->key())) {
            main.setSelectedItem(holder);
            main.setDropHighlight(holder);
        }
    }
    // A field under a reference is treated as if clicked, which brings the main tree to the
    // matching form field.
    if (next->parent())
        tvwFields_NodeClick(next);
}

// ---- Tree events ---------------------------------------------------------------------

void frm_TableFields::tvwFields_DblClick()
{
    Node *selected = m_tree.selectedItem();
    // The conditions of mLoadReference are tested here too, so that the pointer does not turn busy
    // for a node with nothing to load.
    if (!selected || selected->firstChild())
        return;
    const tTableField *record = recordOf(selected);
    if (!record || record->sRefTable.isEmpty())
        return;
    busyPointer().setBusy(true);
    const ReferenceLoad outcome = m_load.mLoadReference(selected);
    busyPointer().setBusy(false);
    // A failed load gets no warning here, because the table may well have fields and the node can
    // be tried again.
    if (outcome == ReferenceLoad::NothingListed)
        glShowMessage(3, 16, 48, selected->text().trimmed());
}

void frm_TableFields::tvwFields_NodeClick(Node *node)
{
    m_tree.setDropHighlight(m_tree.selectedItem());
    if (!node || !node->parent())
        return;
    // The main tree follows only for a field under a reference that is not combined; at the top
    // level, or under a combined one, it keeps its selection.
    const tTableField *parentRecord = recordOf(node->parent());
    if (parentRecord && !parentRecord->bCombined)
        mSelectParentFormField(node->parent());
}

void frm_TableFields::mSelectParentFormField(Node *pParentNode)
{
    NodeTree &main = m_host.mainTree();
    Node *walk = main.selectedItem();
    if (!walk || !pParentNode)
        return;
    // Climbs out of nested form fields to the first node that is not one, whose key then decides
    // which match is preferred.
    while (walk && gbIsFieldKey(walk->key()))
        walk = walk->parent();
    const QString holderKey = walk ? walk->key() : QString();
    // Nodes count from 1. Each match is selected as it is found and the search ends at one
    // directly under the holder, so without such a match the last one found stays selected, and
    // without any match nothing changes.
    for (int i = 1; i <= main.count(); ++i) {
        Node *node = main.nodeAt(i);
        if (!gbIsFieldKey(node->key())
            || !gbTableFieldMatchesField(pParentNode->key(), node->key()))
            continue;
        main.setSelectedItem(node);
        main.setDropHighlight(node);
        if (node->parent() && node->parent()->key() == holderKey)
            break;
    }
}

void frm_TableFields::tvwFields_MouseDown(Node *node)
{
    if (m_tree.count() == 0)
        return;
    // A press beside the nodes gives none, so the highlighted node is taken, or failing that the
    // root of the first node; the tree is not left without a selection.
    if (node) {
        m_tree.setSelectedItem(node);
    } else if (Node *highlight = m_tree.dropHighlight()) {
        m_tree.setSelectedItem(highlight);
    } else if (Node *first = m_tree.nodeAt(1)) {
        m_tree.setSelectedItem(first->root());
        m_tree.setDropHighlight(first->root());
    }
}

bool frm_TableFields::tvwFields_MouseMove(Node *node, Qt::MouseButtons buttons)
{
    Node *selected = m_tree.selectedItem();
    // The left button must be the only one held, as the whole set of buttons is compared.
    if (buttons != Qt::LeftButton || !node || !selected)
        return false;
    const tTableField *record = recordOf(selected);
    // The rule of Add holds for dragging too: a combined field gets the message and no drag
    // starts.
    if (record && record->bCombined) {
        glShowMessage(2, 13, 48);
        return false;
    }
    // The drag carries the tree's name and the node's key, not a pointer, so the target has to
    // look the node up.
    m_view->startNodeDrag(selected, makeNodeDragData(kPickerTreeName, selected->key()));
    return true;
}

bool frm_TableFields::nodeDragMove(NodeTreeView *view, const QMimeData *data, const QPoint &pos)
{
    Q_UNUSED(pos);
    QString source;
    QString key;
    // A node of the main tree may come over the picker, only to be told at
    // the drop that it cannot go there.
    return view == m_view && readNodeDragData(data, &source, &key) && source == kMainTreeName;
}

bool frm_TableFields::nodeDrop(NodeTreeView *view, const QMimeData *data, const QPoint &pos)
{
    Q_UNUSED(pos);
    QString source;
    QString key;
    // A picker node dropped on its own tree is refused without a message. Any other readable node
    // gets the message and counts as handled, with neither tree changed here.
    if (view != m_view || !readNodeDragData(data, &source, &key) || source == kPickerTreeName)
        return false;
    glShowMessage(2, 14, 48);
    return true;
}

Qt::DropAction frm_TableFields::nodeDragAction(NodeTreeView *view, const QMimeData *data) const
{
    Q_UNUSED(view);
    QString source;
    QString key;
    // Data that cannot be read counts like a node of the picker and gives the move action.
    return readNodeDragData(data, &source, &key) && source == kMainTreeName ? Qt::CopyAction
                                                                             : Qt::MoveAction;
}

bool frm_TableFields::eventFilter(QObject *watched, QEvent *event)
{
    // Alt+Right in the tree lists a reference's fields. Esc is Close also
    // while the tree has the keyboard, which would keep it for itself.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt may be combined with other modifiers here, while Esc below must come without any.
        // Returning true keeps the key from the view.
        if (key->key() == Qt::Key_Right && (key->modifiers() & Qt::AltModifier)) {
            tvwFields_DblClick();
            return true;
        }
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            cmdCancel_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qme
