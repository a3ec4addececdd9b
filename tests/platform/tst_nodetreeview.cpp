/*
 * Drives a tree view on screen and checks that it stays in step with the node tree behind it. A
 * test fills the tree with a small script language, then changes the tree by script or sends
 * mouse, key, drag and focus events to the view, and compares short strings that spell out the
 * tree, the view's rows and the signals seen. Changes made by script must reach the view without
 * being reported as the user's doing, while input must reach both the tree and the signals. The
 * fixture attaches the view to an empty tree first, so the rows normally arrive as single
 * notifications. Tests that need row positions show the window before they ask for rectangles.
 */
#include "MarkupTexts.h"
#include "platform/ImageList.h"
#include "platform/NodeDragData.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeModel.h"
#include "platform/NodeTreeView.h"
#include "platform/TreeImages.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>

using namespace qme;

namespace {

// g_0 holds g_1 (expanded: f_1, f_2 expanded with f_3) and g_2 (collapsed: f_4).
const char kBase[] = "add g_0 last -; add g_1 last g_0; add f_1 last g_1; add f_2 last g_1;"
                     "add f_3 last f_2; add g_2 last g_0; add f_4 last g_2;"
                     "expand g_0; expand g_1; expand f_2";

// Gives "-" for no node, the same sign the scripts use, so logs and expected columns can name
// "nothing" in one way. The node must still exist, since its key is read through the pointer.
QString keyOf(const Node *node)
{
    return node ? node->key() : QStringLiteral("-");
}

// One node of a shape: its key, "=" and its text when that differs, "+" when
// it is expanded.
QString entry(const QString &key, const QString &text, bool expanded)
{
    // For example key g_0 with the text Form gives "g_0=Form", and "g_0=Form+" once it is
    // expanded. Nodes that the scripts add have their key as text, so the "=" part shows up after
    // a text or key change.
    QString result = key;
    if (text != key)
        result += QLatin1Char('=') + text;
    if (expanded)
        result += QLatin1Char('+');
    return result;
}

// The tree in pre-order: siblings separated by ",", children in parentheses.
QString treeShape(const Node *first)
{
    // Recurses once per level and joins the siblings of that level. An empty tree has no first
    // node and gives an empty string.
    QStringList siblings;
    for (const Node *n = first; n; n = n->next()) {
        QString e = entry(n->key(), n->text(), n->isExpanded());
        // Children are listed whether or not their parent is expanded: the closed g_2 of kBase
        // gives "g_2(f_4)". An expanded node without children gives the key and "+" with no
        // parentheses.
        if (n->firstChild())
            e += QLatin1Char('(') + treeShape(n->firstChild()) + QLatin1Char(')');
        siblings.append(e);
    }
    return siblings.join(QLatin1Char(','));
}

// The same shape as the view shows it: the model's rows and the view's
// expanded states.
QString viewShape(const NodeTreeView &view, const QModelIndex &parent = QModelIndex())
{
    // Has to build its string exactly as treeShape() does, since tests compare the two directly.
    // Keys and texts come from the model but the "+" comes from the view, so a lost expanded state
    // shows up as a difference even when the rows are right.
    const QAbstractItemModel *model = view.model();
    QStringList siblings;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        QString e = entry(index.data(NodeTreeModel::NodeKeyRole).toString(),
                          index.data(Qt::DisplayRole).toString(), view.isExpanded(index));
        // Looks into closed rows too, so the states of nodes hidden under a collapsed ancestor are
        // compared as well.
        if (model->rowCount(index) > 0)
            e += QLatin1Char('(') + viewShape(view, index) + QLatin1Char(')');
        siblings.append(e);
    }
    return siblings.join(QLatin1Char(','));
}

// The keys of the expanded nodes, sorted.
QString expandedKeys(const NodeTree &tree)
{
    QStringList keys;
    // Positions in the tree count from 1 to count() inclusive.
    for (int i = 1; i <= tree.count(); ++i) {
        if (tree.nodeAt(i)->isExpanded())
            keys.append(tree.nodeAt(i)->key());
    }
    // Sorting makes the result independent of where the nodes stand, so it can be compared before
    // and after moves. kBase gives "f_2,g_0,g_1".
    std::sort(keys.begin(), keys.end());
    return keys.join(QLatin1Char(','));
}

// The position in this list is cast to NodeTree::Relation by run(), and movesKeepTheViewInStep()
// looks names up by the enum value. The order must therefore match the order of the enum.
const QStringList kRelations = {QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("next"),
                                 QStringLiteral("previous"), QStringLiteral("child")};

// Runs statements on the tree, separated by ";":
//   add KEY first|last|next|previous|child RELATIVE   ("-": no relative)
//   move KEY first|last|next|previous|child RELATIVE  (NodeTree::move)
//   remove KEY, parent KEY NEWPARENT, expand KEY, collapse KEY,
//   text KEY TEXT, image KEY IMAGE, key KEY NEWKEY, select KEY, highlight KEY, clear
// Returns the first statement the tree refused, or an empty string.
QString run(NodeTree &tree, const QString &script)
{
    // An empty script has no statements and counts as a success, which lets a data row leave the
    // base tree as it is.
    const QStringList statements = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &statement : statements) {
        // Words are split at single spaces after simplified() has folded the white space. A key or
        // a text in a script is therefore one word; a text with spaces has to be set on the node
        // directly.
        const QStringList w = statement.simplified().split(QLatin1Char(' '));
        const QString &op = w.at(0);
        // "-" becomes a null pointer, which stands for the root level in add, move and parent, and
        // for "none" in select and highlight. Words are read with value(), so a missing word gives
        // an empty string and not an assertion.
        auto node = [&](int i) {
            return w.value(i) == QLatin1String("-") ? nullptr : tree.node(w.value(i));
        };
        bool ok = true;
        if (op == QLatin1String("add")) {
            // An unknown relation gives -1, and the test for it stands before the cast so that no
            // invalid enum value reaches the tree.
            const int relation = int(kRelations.indexOf(w.value(2)));
            // The key is passed for the text as well, so a new node appears in a shape as its key
            // alone.
            ok = relation >= 0
                    && tree.add(node(3), NodeTree::Relation(relation), w.at(1), w.at(1)) != nullptr;
        } else if (op == QLatin1String("move")) {
            const int relation = int(kRelations.indexOf(w.value(2)));
            // A move that leaves the node where it stands has to return true too, since the row
            // "move where it stands" expects its script to run through.
            ok = relation >= 0 && tree.move(node(1), NodeTree::Relation(relation), node(3));
        } else if (op == QLatin1String("remove")) {
            ok = tree.remove(w.value(1));
        } else if (op == QLatin1String("parent")) {
            // Unlike move, this names no place among the new siblings. The expected shapes put the
            // node first: "parent f_2 g_1" turns f_1,f_2 into f_2,f_1.
            ok = tree.setParent(node(1), node(2));
        } else if (op == QLatin1String("expand") || op == QLatin1String("collapse")) {
            // Setters without a result are guarded by a check for the node, so a mistyped key is
            // reported as a refused statement instead of being dereferenced.
            ok = node(1) != nullptr;
            if (ok)
                node(1)->setExpanded(op == QLatin1String("expand"));
        } else if (op == QLatin1String("text")) {
            ok = node(1) != nullptr;
            if (ok)
                node(1)->setText(w.value(2));
        } else if (op == QLatin1String("image")) {
            ok = node(1) != nullptr;
            if (ok)
                node(1)->setImage(w.value(2));
        } else if (op == QLatin1String("key")) {
            ok = node(1) && node(1)->setKey(w.value(2));
        } else if (op == QLatin1String("select")) {
            ok = tree.setSelectedItem(node(1));
        } else if (op == QLatin1String("highlight")) {
            ok = tree.setDropHighlight(node(1));
        } else if (op == QLatin1String("clear")) {
            tree.clear();
        } else {
            ok = false;
        }
        // Stops at the first refusal; the statements before it stay in effect. Callers compare the
        // result with an empty string, so a failing test prints the statement that was refused.
        if (!ok)
            return statement.simplified();
    }
    return QString();
}

// A window with the view over a tree and a line edit to take the focus.
struct Fixture
{
    // Declared before the window because members are destroyed in reverse order: the window takes
    // the view with it while the tree the view is attached to still exists.
    NodeTree tree;
    QWidget window;
    // The view and the line edit are children of the window, which deletes them. The pointers here
    // own nothing.
    NodeTreeView *view;
    QLineEdit *other;

    Fixture() : view(new NodeTreeView(&window)), other(new QLineEdit(&window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        // Attached while the tree is still empty, so what a test adds later reaches the view
        // through notifications and not through the initial reading of a tree.
        view->setNodeTree(&tree);
        // Tall enough for the six open rows of kBase and the empty space below them that
        // pointOf("-") aims at. Tests that need scrolling make the window smaller.
        window.resize(320, 320);
    }

    bool show()
    {
        window.show();
        // Waits for the window system, so the result has to be checked. Row rectangles and grabbed
        // pictures mean something once the window is laid out.
        return QTest::qWaitForWindowExposed(&window);
    }

    // For "-" the lookup passes on what the tree returns for that key. Tests rely on the result
    // being equal to the view's current index when nothing is selected.
    QModelIndex index(const QString &key) const { return view->nodeModel()->indexOf(tree.node(key)); }
    QRect rect(const QString &key) const { return view->nodeRect(tree.node(key)); }
    // The middle of the node's row; for "-" a point below the rows of kBase.
    QPoint pointOf(const QString &key) const
    {
        if (key != QLatin1String("-"))
            return rect(key).center();
        // g_2 is the last visible row of kBase as long as it is closed. In another tree, or with
        // g_2 open, this point may lie on a row.
        const QRect last = rect(QStringLiteral("g_2"));
        return QPoint(last.center().x(), last.bottom() + 40);
    }
};

// How many pixels of the row of key show colour.
int pixelsOf(const Fixture &f, const QString &key, const QColor &colour)
{
    // Takes the viewport and not the whole view, since row rectangles are in viewport coordinates.
    // They are used as image coordinates without scaling, which presumes a device pixel ratio of
    // 1.
    const QImage image = f.view->viewport()->grab().toImage();
    const QRect rect = f.rect(key);
    int count = 0;
    // The right and bottom of a QRect belong to the rectangle, hence the "<=". The comparison is
    // exact, so pixels blended at the edges of letters do not count.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    }
    return count;
}

QString buttonName(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return QStringLiteral("left");
    case Qt::RightButton:
        return QStringLiteral("right");
    case Qt::MiddleButton:
        return QStringLiteral("middle");
    default:
        // Other buttons are written by their number, so an unexpected one still shows up in a log.
        return QStringLiteral("button %1").arg(int(button));
    }
}

QString modifierNames(Qt::KeyboardModifiers modifiers)
{
    // Each name brings its own leading space, so the result can follow a button name directly:
    // "left" and shift give "left shift", and no modifier gives "left".
    QString names;
    if (modifiers & Qt::ShiftModifier)
        names += QStringLiteral(" shift");
    if (modifiers & Qt::ControlModifier)
        names += QStringLiteral(" ctrl");
    return names;
}

// Writes down the view's reports of the user's doing, in order.
struct ViewLog
{
    // One list for the five signals, so their order relative to each other is part of what a test
    // compares; separate spies could not show that a selection comes before its press.
    QStringList entries;
    QPoint releasedAt;

    // The connected functions hold a pointer to this object, so it must stay in place while the
    // view can still emit. Tests create it after the preparations they do not want in the log.
    explicit ViewLog(NodeTreeView *view)
    {
        QObject::connect(view, &NodeTreeView::nodeSelected, view,
                         [this](Node *n) { entries.append(QStringLiteral("selected ") + keyOf(n)); });
        QObject::connect(view, &NodeTreeView::nodePressed, view,
                         [this](Node *n, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                             entries.append(QStringLiteral("pressed %1 %2%3")
                                                    .arg(keyOf(n), buttonName(button), modifierNames(modifiers)));
                         });
        QObject::connect(view, &NodeTreeView::dragMayStart, view,
                         [this](Node *n, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
                             QStringList held;
                             // Goes through the buttons in a fixed order, so left and right held
                             // together always read "left+right". A button outside this list is
                             // not written down.
                             for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
                                 if (buttons & b)
                                     held.append(buttonName(b));
                             }
                             entries.append(QStringLiteral("drag %1 %2%3")
                                                    .arg(keyOf(n), held.join(QLatin1Char('+')),
                                                         modifierNames(modifiers)));
                         });
        QObject::connect(view, &NodeTreeView::mouseReleased, view,
                         [this](Node *n, Qt::MouseButton button, QPoint globalPos) {
                             entries.append(QStringLiteral("released %1 %2").arg(keyOf(n), buttonName(button)));
                             // The position is kept apart from the text because it depends on
                             // where the window stands on the screen. It holds the last release.
                             releasedAt = globalPos;
                         });
        QObject::connect(view, &NodeTreeView::nodeExpandedByUser, view, [this](Node *n, bool expanded) {
            entries.append(QStringLiteral("%1 %2").arg(expanded ? "opened" : "closed", keyOf(n)));
        });
    }

    QString text() const { return entries.join(QStringLiteral("; ")); }
};

// A move of the pointer over the view's viewport with buttons held.
void moveMouse(NodeTreeView *view, const QPoint &pos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {})
{
    QWidget *viewport = view->viewport();
    // A move changes no button, so the event's own button is NoButton and the held ones go into
    // buttons. Passing NoButton for those as well makes a hover move.
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, buttons, modifiers);
    // Delivered directly and synchronously, without the real pointer, so a test can check the log
    // on the next line.
    QCoreApplication::sendEvent(viewport, &move);
}

// Answers drags as told and writes down what it was asked.
class FakeDropTarget : public NodeTreeDropTarget
{
public:
    bool nodeDragMove(NodeTreeView *view, const QMimeData *data, const QPoint &pos) override
    {
        // An entry reads for example "move 30,12 tvwFields/f_1". The call is written down before
        // the answer is given, so refused calls appear too.
        calls.append(QStringLiteral("move %1,%2%3").arg(pos.x()).arg(pos.y()).arg(describe(view, data)));
        return answer;
    }
    bool nodeDrop(NodeTreeView *view, const QMimeData *data, const QPoint &pos) override
    {
        calls.append(QStringLiteral("drop %1,%2%3").arg(pos.x()).arg(pos.y()).arg(describe(view, data)));
        return answer;
    }

    bool answer = true;
    // Must be set before events are sent; otherwise the entries end in "from another view" and
    // differ from the expected text.
    NodeTreeView *expectedView = nullptr;
    QStringList calls;

private:
    QString describe(NodeTreeView *view, const QMimeData *data) const
    {
        QString tree;
        QString key;
        // Data that cannot be read as a node of this process becomes " other data". The call is
        // still logged, which shows that the view hands over the data without judging its content.
        QString text = readNodeDragData(data, &tree, &key) ? QStringLiteral(" %1/%2").arg(tree, key)
                                                           : QStringLiteral(" other data");
        if (view != expectedView)
            text += QStringLiteral(" from another view");
        return text;
    }
};

QString signalled(const QSignalSpy &spy)
{
    QStringList keys;
    // Reads the keys through the recorded pointers after the fact, so the nodes named by the
    // signals must still exist. A null pointer appears as "-", and repeated signals repeat the
    // key.
    for (const QList<QVariant> &arguments : spy)
        keys.append(keyOf(qvariant_cast<Node *>(arguments.at(0))));
    return keys.join(QLatin1Char(','));
}

} // namespace

// Qt Test calls the private slots as tests, in the order of their declaration. A slot ending in
// _data fills the table for the test of the same name, which then runs once per row and reads the
// columns with QFETCH by name and type. cleanup() has a special meaning and runs after each row.
class NodeTreeViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void viewMirrorsTheTree_data();
    void viewMirrorsTheTree();
    void movesKeepTheViewInStep();
    void modelForwardsTheTreesNotifications_data();
    void modelForwardsTheTreesNotifications();
    void attachingShowsAnExistingTree();
    void imagesComeFromTheImageList_data();
    void imagesComeFromTheImageList();
    void batchedChangesAreRedrawnByParent_data();
    void batchedChangesAreRedrawnByParent();

    void mouseSelectsAndExpands_data();
    void mouseSelectsAndExpands();
    void mouseReportsPressesAndReleases_data();
    void mouseReportsPressesAndReleases();
    void dragMayStartPastTheDragDistance_data();
    void dragMayStartPastTheDragDistance();
    void dragMayStartOncePerPress();
    void dropsGoToTheTarget_data();
    void dropsGoToTheTarget();
    void dragsNeitherScrollNorMarkTheView();
    void keysSelectAndExpand_data();
    void keysSelectAndExpand();
    void treeSelectionShowsInTheView_data();
    void treeSelectionShowsInTheView();
    void dropHighlightIsPaintedApartFromTheSelection();
    void textsShowAsTheyStand_data();
    void textsShowAsTheyStand();

    void nodeAtHitsTheRows_data();
    void nodeAtHitsTheRows();
    void scrollToNodeExpandsAncestorsInTheTree_data();
    void scrollToNodeExpandsAncestorsInTheTree();
    void invisibleTreeKeepsTheFocus();
};

void NodeTreeViewTest::cleanup()
{
    // The fixture is a local of the test and is gone by now. A window left over here would be one
    // that a test or the view failed to delete, and could disturb the focus and exposure of later
    // tests.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void NodeTreeViewTest::viewMirrorsTheTree_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("shape");

    // With an empty script this checks kBase itself, which the other rows take as their starting
    // point.
    QTest::newRow("base") << "" << "g_0+(g_1+(f_1,f_2+(f_3)),g_2(f_4))";
    QTest::newRow("first child") << "add f_5 first g_2; add f_6 first g_1"
                                 << "g_0+(g_1+(f_6,f_1,f_2+(f_3)),g_2(f_5,f_4))";
    QTest::newRow("last and child") << "add f_5 last g_1; add f_6 child f_1"
                                    << "g_0+(g_1+(f_1(f_6),f_2+(f_3),f_5),g_2(f_4))";
    // Siblings are placed around the node itself, not around its open subtree: f_7 next to f_2
    // comes after f_2 and its child f_3, at the level of f_2.
    QTest::newRow("next and previous") << "add f_5 next f_1; add f_6 previous f_1; add f_7 next f_2"
                                       << "g_0+(g_1+(f_6,f_1,f_5,f_2+(f_3),f_7),g_2(f_4))";
    // Without a relative the root level is meant. "next -" has no node to stand next to, and r_3
    // is expected at the end of that level.
    QTest::newRow("root level") << "add r_1 first -; add r_2 last -; add r_3 next -"
                                << "r_1,g_0+(g_1+(f_1,f_2+(f_3)),g_2(f_4)),r_2,r_3";
    QTest::newRow("remove leaf") << "remove f_1" << "g_0+(g_1+(f_2+(f_3)),g_2(f_4))";
    QTest::newRow("remove subtree") << "remove g_1" << "g_0+(g_2(f_4))";
    // f_2 keeps its expanded state while it has no child, so the new f_5 is visible at once.
    QTest::newRow("remove last child") << "remove f_3; add f_5 last f_2"
                                       << "g_0+(g_1+(f_1,f_2+(f_5)),g_2(f_4))";
    // The view has to take over the expanded states of g_1 and f_2 although the whole subtree is
    // hidden under the closed g_2. The next row opens g_2 and expects to find them there.
    QTest::newRow("re-parent subtree under collapsed")
            << "parent g_1 g_2" << "g_0+(g_2(g_1+(f_1,f_2+(f_3)),f_4))";
    QTest::newRow("re-parent subtree, then open")
            << "parent g_1 g_2; expand g_2" << "g_0+(g_2+(g_1+(f_1,f_2+(f_3)),f_4))";
    QTest::newRow("re-parent to root level") << "parent f_2 -" << "f_2+(f_3),g_0+(g_1+(f_1),g_2(f_4))";
    QTest::newRow("re-parent within the parent") << "parent f_2 g_1"
                                                 << "g_0+(g_1+(f_2+(f_3),f_1),g_2(f_4))";
    // The node goes under the sibling subtree before it. Taking g_2 out leaves g_0 with g_1 alone,
    // and the new parent f_3 was a leaf until then.
    QTest::newRow("re-parent deeper") << "parent g_2 f_3; expand f_3"
                                      << "g_0+(g_1+(f_1,f_2+(f_3+(g_2(f_4)))))";
    // The states of two nested nodes differ here: g_1 stays closed while f_2 inside it is opened
    // after the move. An approach that opens ancestors along with a node would fail this row.
    QTest::newRow("collapsed subtree moves and opens")
            << "collapse f_2; collapse g_1; parent g_1 g_2; expand g_2; expand f_2"
            << "g_0+(g_2+(g_1(f_1,f_2+(f_3)),f_4))";
    QTest::newRow("add into a moved subtree") << "parent g_1 g_2; add f_5 last g_1; expand g_2"
                                              << "g_0+(g_2+(g_1+(f_1,f_2+(f_3),f_5),f_4))";
    QTest::newRow("expand and collapse") << "collapse g_1; expand g_2; collapse f_2"
                                         << "g_0+(g_1(f_1,f_2(f_3)),g_2+(f_4))";
    // Closing an ancestor must not clear the states below it: g_1 and f_2 keep their "+", and g_2
    // can be opened while it is hidden.
    QTest::newRow("collapse the root keeps the rest") << "collapse g_0; expand g_2"
                                                      << "g_0(g_1+(f_1,f_2+(f_3)),g_2+(f_4))";
    // The flag is set while there is nothing to open, so the view has to apply it when the first
    // child arrives.
    QTest::newRow("expanded leaf gets a child") << "expand f_1; add f_5 last f_1"
                                                << "g_0+(g_1+(f_1+(f_5),f_2+(f_3)),g_2(f_4))";
    // A new key leaves the text alone, so f_1 renamed to f_9 reads "f_9=f_1".
    QTest::newRow("rename and retext") << "key f_1 f_9; text f_2 Two; text g_0 Form"
                                       << "g_0=Form+(g_1+(f_9=f_1,f_2=Two+(f_3)),g_2(f_4))";
    QTest::newRow("clear and refill") << "clear; add a last -; add b last a; expand a; add c last b"
                                      << "a+(b(c))";
    // Qt's row moves count the destination in the rows from before the move. Moving row 0 behind
    // row 1 therefore names destination 2, although the node ends up in row 1. The rows with moves
    // down and up cover both sides of this rule.
    QTest::newRow("move down by one") << "move g_1 next g_2" << "g_0+(g_2(f_4),g_1+(f_1,f_2+(f_3)))";
    QTest::newRow("move up by one") << "move f_2 previous f_1" << "g_0+(g_1+(f_2+(f_3),f_1),g_2(f_4))";
    // The children are f_1,f_2,f_5,f_6. f_1 goes from row 0 to destination 4, counted before the
    // move, and ends in row 3.
    QTest::newRow("move down by many") << "add f_5 last g_1; add f_6 last g_1; move f_1 next f_6"
                                       << "g_0+(g_1+(f_2+(f_3),f_5,f_6,f_1),g_2(f_4))";
    QTest::newRow("move up by many") << "add f_5 last g_1; add f_6 last g_1; move f_6 first g_1"
                                     << "g_0+(g_1+(f_6,f_1,f_2+(f_3),f_5),g_2(f_4))";
    QTest::newRow("move to the last child") << "move f_1 last g_1" << "g_0+(g_1+(f_2+(f_3),f_1),g_2(f_4))";
    QTest::newRow("move an open subtree into a closed group")
            << "move f_2 first g_2" << "g_0+(g_1+(f_1),g_2(f_2+(f_3),f_4))";
    QTest::newRow("move an open subtree, then open the group")
            << "move f_2 last g_2; expand g_2" << "g_0+(g_1+(f_1),g_2+(f_4,f_2+(f_3)))";
    // g_2 loses its last child and must be shown without parentheses, while f_4 becomes a visible
    // row.
    QTest::newRow("move out of a closed group") << "move f_4 next f_1" << "g_0+(g_1+(f_1,f_4,f_2+(f_3)),g_2)";
    QTest::newRow("move to the root level") << "move g_1 last -" << "g_0+(g_2(f_4)),g_1+(f_1,f_2+(f_3))";
    QTest::newRow("move among the root-level nodes") << "add r_1 last -; move r_1 previous g_0"
                                                     << "r_1,g_0+(g_1+(f_1,f_2+(f_3)),g_2(f_4))";
    // Each of the three moves asks for the place the node already has. The tree has to accept them
    // and the rows must not change.
    QTest::newRow("move where it stands") << "move f_1 first g_1; move g_2 last g_0; move f_2 next f_1"
                                          << "g_0+(g_1+(f_1,f_2+(f_3)),g_2(f_4))";
}

void NodeTreeViewTest::viewMirrorsTheTree()
{
    QFETCH(QString, script);
    QFETCH(QString, shape);

    Fixture f;
    // Checks the model's signals and indexes against Qt's rules while the script runs. Its
    // findings are reported as failures of this test.
    QAbstractItemModelTester tester(f.view->nodeModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(f.show());
    // Created before the tree is filled, so the expand statements of kBase are covered by the
    // check for reports at the end as well.
    QSignalSpy byUser(f.view, &NodeTreeView::nodeExpandedByUser);
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    QCOMPARE(run(f.tree, script), QString());
    // The tree is compared first: if this fails, the script or the expected shape is at fault and
    // not the view.
    QCOMPARE(treeShape(f.tree.firstRootNode()), shape);
    // Compared before and after the events are processed. QTreeView puts part of its layout off
    // until later, and the states must be right at once and must not be lost when that work is
    // done.
    QCOMPARE(viewShape(*f.view), shape);
    QCoreApplication::processEvents(); // the view's delayed layout
    QCOMPARE(viewShape(*f.view), shape);
    QCOMPARE(byUser.size(), 0); // the tree's own changes are not the user's
}

// Random moves of every kind: the view's rows follow the tree one row move
// at a time, with the expanded nodes and the selection as they were.
void NodeTreeViewTest::movesKeepTheViewInStep()
{
    Fixture f;
    // Fatal mode aborts at the first broken rule, since the steps after it would build on a model
    // that is already inconsistent.
    QAbstractItemModelTester tester(f.view->nodeModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QVERIFY(f.show());
    QStringList script;
    QStringList keys;
    // Builds four open groups of four fields. Field i gets i % 3 children, that is 0, 1, 2 and 0,
    // which makes 8 nodes per group and 32 in all. Fields 1 and 3 are expanded, so the mix has
    // open and closed nodes and, with field 3, an open leaf.
    for (int g = 0; g < 4; ++g) {
        script.append(QStringLiteral("add g_%1 last -; expand g_%1").arg(g));
        keys.append(QStringLiteral("g_%1").arg(g));
        for (int i = 0; i < 4; ++i) {
            const QString field = QStringLiteral("f_%1_%2").arg(g).arg(i);
            script.append(QStringLiteral("add %1 last g_%2").arg(field).arg(g));
            keys.append(field);
            for (int p = 0; p < i % 3; ++p) {
                script.append(QStringLiteral("add p_%1_%2_%3 last %4").arg(g).arg(i).arg(p).arg(field));
                keys.append(QStringLiteral("p_%1_%2_%3").arg(g).arg(i).arg(p));
            }
            if (i % 2)
                script.append(QStringLiteral("expand ") + field);
        }
    }
    // The selected field has two children and is closed; it takes part in the moves itself, and
    // its ancestors do too.
    script.append(QStringLiteral("select f_1_2"));
    QCOMPARE(run(f.tree, script.join(QLatin1Char(';'))), QString());
    const QString expanded = expandedKeys(f.tree);
    const QModelIndex selected = f.index(QStringLiteral("f_1_2"));
    // A persistent index is kept up to date by the model through the row moves. A plain index
    // would go stale with the first move that touches its row.
    const QPersistentModelIndex selectedRow = selected;

    const QAbstractItemModel *model = f.view->model();
    // The model has to announce a move as exactly that. Inserted, removed, reset and layout
    // signals are counted separately, because a model that used them could show the right rows and
    // still make the view forget its states.
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy layout(model, &QAbstractItemModel::layoutChanged);
    // The fixed seed gives the same moves on every run, so the step number in a failure message
    // leads back to the same move.
    QRandomGenerator random(4711);
    int moves = 0;
    for (int step = 0; step < 400; ++step) {
        Node *node = f.tree.node(keys.at(random.bounded(int(keys.size()))));
        // About one move in ten has no relative and goes to the root level. Otherwise the relative
        // may be any node, including the moved one or one below it.
        Node *relative = random.bounded(10) == 0 ? nullptr : f.tree.node(keys.at(random.bounded(int(keys.size()))));
        const auto relation = NodeTree::Relation(random.bounded(5));
        const QString before = treeShape(f.tree.firstRootNode());
        const qsizetype movedBefore = moved.size();

        // The result is ignored on purpose: a move that is refused and one that changes nothing
        // both leave the shape as it was, and the signal count below is derived from the shape.
        f.tree.move(node, relation, relative);

        const QString after = treeShape(f.tree.firstRootNode());
        const QString what = QStringLiteral("step %1: %2 %3 %4")
                                     .arg(step)
                                     .arg(node->key(), kRelations.at(relation), keyOf(relative));
        QVERIFY2(viewShape(*f.view) == after, qPrintable(what));
        // One changed shape stands for one rowsMoved, an unchanged shape for none. More signals
        // would mean a move done in pieces, a signal without a change would be a false
        // announcement.
        QVERIFY2(moved.size() - movedBefore == (after == before ? 0 : 1), qPrintable(what));
        QVERIFY2(f.view->currentIndex() == selectedRow, qPrintable(what));
        moves += after != before;
        // Runs the delayed layout at steps 0, 50, 100 and so on, so moves are tested both on a
        // finished layout and on one that still has work pending.
        if (step % 50 == 0)
            QCoreApplication::processEvents(); // the view's delayed layout in between
    }
    // Guards the test itself: if most of the 400 random moves were refused or empty, the checks in
    // the loop would say little.
    QVERIFY(moves > 200);
    QCOMPARE(inserted.size() + removed.size() + reset.size() + layout.size(), 0);
    // Expanded states belong to the nodes, so the sorted list must be the same wherever the nodes
    // have gone.
    QCOMPARE(expandedKeys(f.tree), expanded);
    QCoreApplication::processEvents();
    QCOMPARE(viewShape(*f.view), treeShape(f.tree.firstRootNode()));
    QCOMPARE(keyOf(f.tree.selectedItem()), QStringLiteral("f_1_2"));
    // The selection is compared apart from the current index, since Qt's selection model keeps the
    // two separately.
    QCOMPARE(f.view->selectionModel()->selectedRows(), QModelIndexList{f.index(QStringLiteral("f_1_2"))});
}

void NodeTreeViewTest::modelForwardsTheTreesNotifications_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("log");

    QTest::newRow("add") << "add f_5 last g_2" << "added f_5";
    // A removed subtree is announced by its top node alone; f_1, f_2 and f_3 under g_1 get no
    // entry. The row "clear" expects the same for the root node.
    QTest::newRow("remove") << "remove g_1" << "removing g_1";
    // The loss of the selection is reported after the removal has been announced, and by then the
    // tree already answers that nothing is selected.
    QTest::newRow("remove the selection") << "select f_3; remove f_2"
                                          << "selection f_3; removing f_2; selection -";
    QTest::newRow("move") << "parent g_2 g_1" << "moved g_2";
    QTest::newRow("text") << "text f_1 One" << "changed f_1";
    // Expanding gives two signals in a fixed order: the general change of the node, then the
    // special one with the new state as 1 or 0.
    QTest::newRow("expand") << "expand g_2" << "changed g_2; expanded g_2 1";
    QTest::newRow("collapse") << "collapse g_1" << "changed g_1; expanded g_1 0";
    QTest::newRow("drop highlight") << "highlight f_4; highlight -" << "highlight f_4; highlight -";
    QTest::newRow("clear") << "clear" << "removing g_0";
}

void NodeTreeViewTest::modelForwardsTheTreesNotifications()
{
    QFETCH(QString, script);
    QFETCH(QString, log);

    Fixture f;
    // Runs before the connections are made, so the log holds nothing but what the script of the
    // row causes.
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    NodeTreeModel *model = f.view->nodeModel();
    QStringList seen;
    // Each entry also says whether the model already (or, for a removal,
    // still) holds the node when the signal comes.
    auto note = [&](const QString &what, Node *node) {
        seen.append(what + QLatin1Char(' ') + keyOf(node)
                    + (model->indexOf(node).isValid() ? QString() : QStringLiteral(" (not in the model)")));
    };
    connect(model, &NodeTreeModel::nodeAdded, this, [&](Node *n) { note(QStringLiteral("added"), n); });
    connect(model, &NodeTreeModel::nodeAboutToBeRemoved, this,
            [&](Node *n) { note(QStringLiteral("removing"), n); });
    connect(model, &NodeTreeModel::nodeMoved, this, [&](Node *n) {
        note(QStringLiteral("moved"), n);
        // A listener that looks up the parent during the signal must already get the new one. The
        // extra entry would make the log differ from the expected text.
        if (model->parent(model->indexOf(n)) != model->indexOf(n->parent()))
            seen.append(QStringLiteral("model has the old parent"));
    });
    connect(model, &NodeTreeModel::nodeChanged, this, [&](Node *n) { note(QStringLiteral("changed"), n); });
    connect(model, &NodeTreeModel::expandedChanged, this, [&](Node *n, bool expanded) {
        seen.append(QStringLiteral("expanded %1 %2").arg(keyOf(n)).arg(int(expanded)));
    });
    connect(model, &NodeTreeModel::selectionChanged, this,
            [&] { seen.append(QStringLiteral("selection ") + keyOf(f.tree.selectedItem())); });
    connect(model, &NodeTreeModel::dropHighlightChanged, this,
            [&] { seen.append(QStringLiteral("highlight ") + keyOf(f.tree.dropHighlight())); });

    // The notifications arrive during the call, so the log is complete when run() returns. The
    // window is not shown here, as the model's signals do not depend on it.
    QCOMPARE(run(f.tree, script), QString());
    QCOMPARE(seen.join(QStringLiteral("; ")), log);
}

void NodeTreeViewTest::attachingShowsAnExistingTree()
{
    Fixture f;
    // Undoes the fixture's attachment, so the tree is filled with nobody watching. This is the
    // case where the view has to read rows, states and selection from the tree in one go.
    f.view->setNodeTree(nullptr);
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select f_3")), QString());
    QCOMPARE(f.view->model()->rowCount(), 0);
    // Detaching must also clear the tree's side of the connection, not just empty the model.
    QVERIFY(f.tree.observer() == nullptr);

    // After this the rows, the expanded states and the selected f_3 must be there without any
    // further change to the tree.
    f.view->setNodeTree(&f.tree);
    QCOMPARE(viewShape(*f.view), treeShape(f.tree.firstRootNode()));
    QCOMPARE(f.view->currentIndex(), f.index(QStringLiteral("f_3")));
    // A later change must arrive too, which shows that the view has become the observer again and
    // not merely copied the tree.
    QCOMPARE(run(f.tree, QStringLiteral("add f_5 last g_2")), QString());
    QCOMPARE(viewShape(*f.view), QStringLiteral("g_0+(g_1+(f_1,f_2+(f_3)),g_2(f_4,f_5))"));
}

void NodeTreeViewTest::imagesComeFromTheImageList_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("shown");

    QTest::newRow("base image") << "group" << true;
    QTest::newRow("overlay image") << "reffieldbutton" << true;
    QTest::newRow("no image") << "" << false;
    // Differs from the key "group" of the first row by its capital letter alone, so keys are
    // matched with regard to case.
    QTest::newRow("unknown key") << "Group" << false;
}

void NodeTreeViewTest::imagesComeFromTheImageList()
{
    QFETCH(QString, image);
    QFETCH(bool, shown);

    // Declared before the fixture, so it is destroyed after the view that holds a pointer to it.
    const ImageList images = treeImages();
    Fixture f;
    f.view->setImageList(&images);
    // The node starts with an image that none of the rows uses, so setting the row's image is a
    // real change each time, also for the empty key.
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; image f_3 session")), QString());
    const QModelIndex index = f.index(QStringLiteral("f_3"));
    QSignalSpy changes(f.view->model(), &QAbstractItemModel::dataChanged);

    f.tree.node(QStringLiteral("f_3"))->setImage(image);

    // One change of the image means one dataChanged, and it names the row of that node.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toModelIndex(), index);
    const QVariant decoration = index.data(Qt::DecorationRole);
    QCOMPARE(decoration.isValid(), shown);
    if (shown) {
        const QImage expected = images.pixmap(image).toImage();
        // Both sides are turned into images and compared pixel by pixel, because pixmaps made
        // separately cannot be compared directly.
        QCOMPARE(qvariant_cast<QIcon>(decoration).pixmap(16, 16).toImage(), expected);
    }

    // Without an image list no node has an image.
    f.view->setImageList(nullptr);
    QVERIFY(!index.data(Qt::DecorationRole).isValid());
}

void NodeTreeViewTest::batchedChangesAreRedrawnByParent_data()
{
    QTest::addColumn<QStringList>("changed"); // nodes whose text a batch rewrites
    QTest::addColumn<QStringList>("ranges"); // the rows announced: "parent:first-last"

    // One range per parent, in the order expected here: the root level, then g_0, g_1, f_2 and
    // g_2. Seven changed nodes give five ranges.
    QTest::newRow("every node") << QStringList {"g_0", "g_1", "f_1", "f_2", "f_3", "g_2", "f_4"}
                                << QStringList {"-:0-0", "g_0:0-1", "g_1:0-1", "f_2:0-0", "g_2:0-0"};
    // The range spans all rows of the parent, not just the changed one: f_2 is row 1 of g_1, yet
    // rows 0 to 1 are announced. The next row expects the same for f_1 in row 0.
    QTest::newRow("one of two siblings") << QStringList {"f_2"} << QStringList {"g_1:0-1"};
    QTest::newRow("the first of two siblings") << QStringList {"f_1"} << QStringList {"g_1:0-1"};
    QTest::newRow("an only child") << QStringList {"f_3"} << QStringList {"f_2:0-0"};
    // A leading "-" removes the node. f_4 changes and then goes within the batch, so its parent
    // g_2 has no row left to announce and g_1 alone remains.
    QTest::newRow("a node removed within the batch") << QStringList {"f_4", "-f_4", "f_1"}
                                                     << QStringList {"g_1:0-1"};
    QTest::newRow("nothing") << QStringList {} << QStringList {};
}

// A batch of node changes (every text rewritten at once) reaches the view as
// one range of rows per parent when the batch ends, not one change per node,
// each of which would have the view measure every row's text again; the
// view shows the new texts all the same.
void NodeTreeViewTest::batchedChangesAreRedrawnByParent()
{
    QFETCH(QStringList, changed);
    QFETCH(QStringList, ranges);

    Fixture f;
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    QVERIFY(f.show());
    QSignalSpy changes(f.view->model(), &QAbstractItemModel::dataChanged);
    // Only the number of these signals is used. The spy may hold a pointer to a node that the
    // batch removed, so the recorded nodes must not be looked into.
    QSignalSpy told(f.view->nodeModel(), &NodeTreeModel::nodeChanged);
    int rewritten = 0;
    {
        // The batch lasts as long as this object, so the braces decide when the held changes are
        // announced. A check that fails inside them leaves the function and ends the batch as
        // well.
        const NodeTreeChangeBatch batch(f.tree);
        for (const QString &key : changed) {
            if (key.startsWith('-')) {
                QVERIFY(f.tree.remove(f.tree.node(key.mid(1))));
                continue;
            }
            f.tree.node(key)->setText(QStringLiteral("new ") + key);
            ++rewritten;
        }
        QVERIFY(f.tree.changesHeld());
        // Still nothing announced to the view, although the texts in the tree have been rewritten.
        QCOMPARE(changes.size(), 0);
    }
    QVERIFY(!f.tree.changesHeld());
    // The model's own signal is not merged: it comes once per changed text. The row with f_4, -f_4
    // and f_1 expects 2.
    QCOMPARE(told.size(), rewritten);
    QStringList announced;
    for (const QList<QVariant> &change : std::as_const(changes)) {
        const QModelIndex first = change.at(0).toModelIndex();
        const QModelIndex last = change.at(1).toModelIndex();
        // Qt requires the two corners of a dataChanged to have the same parent; the text built
        // below names one parent for both.
        QCOMPARE(first.parent(), last.parent());
        const Node *parent = f.view->nodeModel()->node(first.parent());
        announced << QStringLiteral("%1:%2-%3").arg(keyOf(parent)).arg(first.row()).arg(last.row());
    }
    QCOMPARE(announced, ranges);
    for (const QString &key : changed) {
        // Skips nodes that were removed in the batch and the entries with a leading "-", which are
        // no keys of the tree.
        if (f.tree.node(key))
            QCOMPARE(f.index(key).data().toString(), QStringLiteral("new ") + key);
    }

    // Outside a batch every change is told at once, node by node.
    f.tree.node(QStringLiteral("f_1"))->setText(QStringLiteral("once more"));
    // One more than the batch announced, so the single change was neither held back nor merged
    // with earlier ones.
    QCOMPARE(changes.size(), ranges.size() + 1);
    QCOMPARE(changes.last().at(0).toModelIndex(), f.index(QStringLiteral("f_1")));
}

void NodeTreeViewTest::mouseSelectsAndExpands_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<QString>("signalled");
    QTest::addColumn<QString>("expanded");
    QTest::addColumn<QString>("byUser");

    QTest::newRow("click a node") << "g_0" << "click" << "f_1" << "f_1" << "f_1" << "f_2,g_0,g_1" << "";
    QTest::newRow("click with nothing selected") << "-" << "click" << "f_3" << "f_3" << "f_3"
                                                 << "f_2,g_0,g_1" << "";
    // A click on the node that is already selected is reported again, so an owner can react to it
    // although the selection stays the same.
    QTest::newRow("click the selected node") << "g_2" << "click" << "g_2" << "g_2" << "g_2"
                                             << "f_2,g_0,g_1" << "";
    // The mark opens and closes without selecting: the selection stays on g_0 and no nodeSelected
    // is expected.
    QTest::newRow("open with the mark") << "g_0" << "mark" << "g_2" << "g_0" << "" << "f_2,g_0,g_1,g_2"
                                        << "opened g_2";
    QTest::newRow("close with the mark") << "f_3" << "mark" << "f_2" << "f_3" << "" << "g_0,g_1"
                                         << "closed f_2";
    // The click and the double click together select once and open once. Two reports, or a second
    // toggle that closes the node again, would fail here.
    QTest::newRow("double click opens") << "g_0" << "double" << "g_2" << "g_2" << "g_2"
                                        << "f_2,g_0,g_1,g_2" << "opened g_2";
    QTest::newRow("double click closes") << "g_1" << "double" << "g_1" << "g_1" << "g_1"
                                         << "f_2,g_0" << "closed g_1";
    QTest::newRow("right button") << "g_0" << "right" << "f_1" << "g_0" << "" << "f_2,g_0,g_1" << "";
    // The target serves to find the empty space below it; the click itself hits no node and must
    // leave the selection alone.
    QTest::newRow("below the nodes") << "f_1" << "below" << "g_2" << "f_1" << "" << "f_2,g_0,g_1" << "";
}

void NodeTreeViewTest::mouseSelectsAndExpands()
{
    QFETCH(QString, selected);
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, signalled);
    QFETCH(QString, expanded);
    QFETCH(QString, byUser);

    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select ") + selected), QString());
    QSignalSpy spy(f.view, &NodeTreeView::nodeSelected);
    QStringList userExpanded;
    connect(f.view, &NodeTreeView::nodeExpandedByUser, this, [&](Node *node, bool open) {
        // The flag is in the tree when the signal comes.
        userExpanded.append(QStringLiteral("%1 %2").arg(open ? "opened" : "closed", keyOf(node))
                            + (node->isExpanded() == open ? QString() : QStringLiteral(" (flag not set)")));
    });
    // Taken after the tree is filled, as the rectangle depends on which rows are visible above the
    // target.
    const QRect rect = f.rect(target);
    QVERIFY(rect.isValid());
    // Mouse events go to the viewport, since it is the widget that covers the rows in a Qt scroll
    // area. Positions are relative to it.
    QWidget *viewport = f.view->viewport();

    if (action == QLatin1String("click")) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center());
    } else if (action == QLatin1String("mark")) {
        // The node's rectangle starts to the right of its indentation, so half an indentation to
        // its left is the middle of the expand mark.
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          QPoint(rect.left() - f.view->indentation() / 2, rect.center().y()));
    } else if (action == QLatin1String("double")) {
        // A double click arrives as a click and then the double click.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, rect.center());
    } else if (action == QLatin1String("right")) {
        QTest::mouseClick(viewport, Qt::RightButton, {}, rect.center());
    } else if (action == QLatin1String("below")) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(rect.center().x(), rect.bottom() + 40));
    }

    QCOMPARE(keyOf(f.tree.selectedItem()), selectedAfter);
    // The leading "::" is needed because the column fetched above has the same name and hides the
    // helper function.
    QCOMPARE(::signalled(spy), signalled);
    QCOMPARE(expandedKeys(f.tree), expanded);
    QCOMPARE(userExpanded.join(QStringLiteral("; ")), byUser);
    // The user's opening and closing must end up in the tree and in the view alike, not in one of
    // them.
    QCOMPARE(viewShape(*f.view), treeShape(f.tree.firstRootNode()));
    QCOMPARE(f.view->currentIndex(), f.index(selectedAfter));
}

void NodeTreeViewTest::mouseReportsPressesAndReleases_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<QString>("log");

    const int none = Qt::NoModifier;
    // The order matters to an owner: when the press is reported, the tree already has the new
    // selection.
    QTest::newRow("left on a node selects first")
            << "g_0" << int(Qt::LeftButton) << none << "f_1" << "f_1"
            << "selected f_1; pressed f_1 left; released f_1 left";
    QTest::newRow("left on the selected node")
            << "f_1" << int(Qt::LeftButton) << none << "f_1" << "f_1"
            << "selected f_1; pressed f_1 left; released f_1 left";
    QTest::newRow("left with shift") << "g_0" << int(Qt::LeftButton) << int(Qt::ShiftModifier) << "f_3" << "f_3"
                                     << "selected f_3; pressed f_3 left shift; released f_3 left";
    // Modifiers are logged for the press alone; the release signal does not carry them.
    QTest::newRow("left on no node") << "f_1" << int(Qt::LeftButton) << none << "-" << "f_1"
                                     << "pressed - left; released - left";
    // The right button reports the node under the pointer but leaves the selection where it was,
    // so an owner must take the node from the signal and not from the selection.
    QTest::newRow("right on a node leaves the selection")
            << "g_0" << int(Qt::RightButton) << none << "f_1" << "g_0" << "pressed f_1 right; released f_1 right";
    QTest::newRow("right with nothing selected")
            << "-" << int(Qt::RightButton) << none << "f_2" << "-" << "pressed f_2 right; released f_2 right";
    QTest::newRow("right with ctrl") << "g_0" << int(Qt::RightButton) << int(Qt::ControlModifier) << "f_3"
                                     << "g_0" << "pressed f_3 right ctrl; released f_3 right";
    QTest::newRow("right on no node") << "f_1" << int(Qt::RightButton) << none << "-" << "f_1"
                                      << "pressed - right; released - right";
    QTest::newRow("middle on a node") << "g_0" << int(Qt::MiddleButton) << none << "f_2" << "g_0"
                                      << "pressed f_2 middle; released f_2 middle";
}

void NodeTreeViewTest::mouseReportsPressesAndReleases()
{
    QFETCH(QString, selected);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(QString, target);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, log);

    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select ") + selected), QString());
    ViewLog seen(f.view);
    QWidget *viewport = f.view->viewport();
    const QPoint pos = f.pointOf(target);
    const auto mouseButton = Qt::MouseButton(button);
    const auto keys = Qt::KeyboardModifiers(modifiers);

    QTest::mousePress(viewport, mouseButton, keys, pos);
    QTest::mouseRelease(viewport, mouseButton, keys, pos);

    QCOMPARE(seen.text(), log);
    // The release reports screen coordinates, so the position in the viewport has to be converted
    // before it is compared.
    QCOMPARE(seen.releasedAt, viewport->mapToGlobal(pos));
    QCOMPARE(keyOf(f.tree.selectedItem()), selectedAfter);
    QCOMPARE(f.view->currentIndex(), f.index(selectedAfter));
    // These are the open nodes of kBase. Pressing and releasing once, with whichever button of the
    // table, opens or closes nothing.
    QCOMPARE(expandedKeys(f.tree), QStringLiteral("f_2,g_0,g_1"));
}

void NodeTreeViewTest::dragMayStartPastTheDragDistance_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QList<QPoint>>("moves"); // from the press position
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("selectedAfter");

    // The offsets are built from the platform's setting, so the rows hold for other distances too.
    // The distance counts as the sum of the horizontal and vertical parts, as with Qt's
    // manhattanLength().
    const int d = QApplication::startDragDistance();
    const int none = Qt::NoModifier;
    // With a distance of 10 the moves are (1,1), (9,0), (0,-9), (5,4) and (-1,0). The longest of
    // them sum to 9, one short of a drag. They are measured from the press, so they do not add up.
    QTest::newRow("jitter of a click")
            << "g_0" << int(Qt::LeftButton) << none << "f_1"
            << QList<QPoint>{{1, 1}, {d - 1, 0}, {0, 1 - d}, {d / 2, d - 1 - d / 2}, {-1, 0}}
            << "" << "f_1";
    // With a distance of 10 the first move sums to 9 and the second, (9,1), to 10. Reaching the
    // distance is enough, although neither part reaches it alone.
    QTest::newRow("the drag distance") << "g_0" << int(Qt::LeftButton) << none << "f_1"
                                       << QList<QPoint>{{d - 1, 0}, {d - 1, 1}} << "drag f_1 left" << "f_1";
    // The first move already reaches the distance; the later ones, even far away, must stay
    // silent. The node reported is the pressed one and not the row under the pointer.
    QTest::newRow("over other rows, once")
            << "g_0" << int(Qt::LeftButton) << none << "f_1"
            << QList<QPoint>{{0, d}, {0, 3 * d}, {5, 8 * d}, {0, -2 * d}} << "drag f_1 left" << "f_1";
    QTest::newRow("with shift held") << "g_0" << int(Qt::LeftButton) << int(Qt::ShiftModifier) << "f_3"
                                     << QList<QPoint>{{-d, -3 * d}} << "drag f_3 left shift" << "f_3";
    QTest::newRow("right button leaves the selection")
            << "g_0" << int(Qt::RightButton) << none << "f_1" << QList<QPoint>{{0, 2 * d}, {0, 6 * d}}
            << "drag f_1 right" << "g_0";
    // A press on empty space starts no drag, also when the pointer is then moved up over the rows.
    QTest::newRow("from no node") << "g_0" << int(Qt::LeftButton) << none << "-"
                                  << QList<QPoint>{{0, -d}, {0, -4 * d}, {0, -10 * d}} << "" << "g_0";
    QTest::newRow("right from no node") << "f_2" << int(Qt::RightButton) << none << "-"
                                        << QList<QPoint>{{0, -10 * d}} << "" << "f_2";
}

void NodeTreeViewTest::dragMayStartPastTheDragDistance()
{
    QFETCH(QString, selected);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(QString, target);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QString, log);
    QFETCH(QString, selectedAfter);

    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select ") + selected), QString());
    QWidget *viewport = f.view->viewport();
    const QPoint press = f.pointOf(target);
    const auto mouseButton = Qt::MouseButton(button);
    const auto keys = Qt::KeyboardModifiers(modifiers);
    QTest::mousePress(viewport, mouseButton, keys, press);
    // Read after the press, because selecting a node may scroll the view by itself. From here on
    // the value must not change.
    const int scrolled = f.view->verticalScrollBar()->value();
    // Created after the press, so the log is left with the reports that the moves cause.
    ViewLog seen(f.view);

    for (const QPoint &offset : moves) {
        moveMouse(f.view, press + offset, mouseButton, keys);
        // Moving with the button held neither selects nor moves the current row.
        QCOMPARE(f.view->currentIndex(), f.index(selectedAfter));
    }
    QCOMPARE(seen.text(), log);
    QCOMPARE(keyOf(f.tree.selectedItem()), selectedAfter);
    // A view in its usual mode would extend or shift the selection while the button is held; here
    // the number of selected rows must stay at one.
    QCOMPARE(f.view->selectionModel()->selectedRows().size(), selectedAfter == QLatin1String("-") ? 0 : 1);
    QCOMPARE(f.view->verticalScrollBar()->value(), scrolled);

    // Released where the last move ended, which may be over another row. The selection must still
    // be the one made by the press.
    QTest::mouseRelease(viewport, mouseButton, keys, press + moves.last());
    QCOMPARE(keyOf(f.tree.selectedItem()), selectedAfter);
    QCOMPARE(f.view->currentIndex(), f.index(selectedAfter));
}

void NodeTreeViewTest::dragMayStartOncePerPress()
{
    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select g_0")), QString());
    QWidget *viewport = f.view->viewport();
    const int d = QApplication::startDragDistance();
    // Points are taken once and reused. They stay correct because the rows above them do not
    // change until f_2 is removed near the end.
    const QPoint f1 = f.rect(QStringLiteral("f_1")).center();
    const QPoint f3 = f.rect(QStringLiteral("f_3")).center();
    // Moves without a button reach the view only with mouse tracking on, as
    // an owner that shows hovering switches it.
    viewport->setMouseTracking(true);
    ViewLog seen(f.view);

    // Two presses, each dragged twice as far as needed.
    QTest::mousePress(viewport, Qt::RightButton, {}, f1);
    // The first of the two moves reaches the distance and reports the drag; the second one is
    // farther away and must add nothing.
    moveMouse(f.view, f1 + QPoint(0, d), Qt::RightButton);
    moveMouse(f.view, f1 + QPoint(0, 2 * d), Qt::RightButton);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, f1 + QPoint(0, 2 * d));
    moveMouse(f.view, f1 + QPoint(0, 4 * d), Qt::NoButton); // no button held: no drag
    QTest::mousePress(viewport, Qt::RightButton, {}, f3);
    moveMouse(f.view, f3 + QPoint(d, 0), Qt::RightButton);
    moveMouse(f.view, f3 + QPoint(2 * d, 0), Qt::RightButton);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, f3);
    // The first release names f_2, the row under the pointer at that moment, while the drag named
    // the pressed f_1. The second press reports a drag of its own, so the first one has not used
    // up the reporting for good.
    QCOMPARE(seen.text(), QStringLiteral("pressed f_1 right; drag f_1 right; released f_2 right; "
                                         "pressed f_3 right; drag f_3 right; released f_3 right"));

    // A press whose release went elsewhere (a menu it opened) ends with the
    // first move without a button.
    seen.entries.clear();
    QTest::mousePress(viewport, Qt::RightButton, {}, f1);
    moveMouse(f.view, f1 + QPoint(0, 1), Qt::NoButton);
    // Far enough for a drag and with the button held, but the press has been forgotten by the move
    // without a button, so nothing is reported.
    moveMouse(f.view, f1 + QPoint(0, 2 * d), Qt::RightButton);
    QCOMPARE(seen.text(), QStringLiteral("pressed f_1 right"));
    // Balances the press above for Qt Test and the view. Its own entry is dropped by the clear()
    // that follows.
    QTest::mouseRelease(viewport, Qt::RightButton, {}, f1 + QPoint(0, 2 * d));

    // The pressed node goes while the button is held: nothing to drag.
    seen.entries.clear();
    QTest::mousePress(viewport, Qt::RightButton, {}, f3);
    // Takes the pressed f_3 away with its parent, so the view must not keep using the node it
    // noted at the press. The release then lies below the remaining rows and reports no node.
    QVERIFY(f.tree.remove(QStringLiteral("f_2")));
    moveMouse(f.view, f3 + QPoint(0, 2 * d), Qt::RightButton);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, f3 + QPoint(0, 2 * d));
    QCOMPARE(seen.text(), QStringLiteral("pressed f_3 right; released - right"));
    QCOMPARE(keyOf(f.tree.selectedItem()), QStringLiteral("g_0"));
}

void NodeTreeViewTest::dropsGoToTheTarget_data()
{
    QTest::addColumn<bool>("withTarget");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("enterAccepted");
    QTest::addColumn<bool>("moveAccepted");
    QTest::addColumn<bool>("dropAccepted");
    QTest::addColumn<QString>("calls");

    QTest::newRow("taken") << true << "node" << true << true << true << true
                           << "move 30,12 tvwFields/f_1; move 31,40 tvwFields/f_1; drop 31,40 tvwFields/f_1";
    // The enter is accepted although the target will refuse: it depends on the kind of data, and
    // the target is asked from the first move on. That is also why no call is listed for the
    // enter.
    QTest::newRow("refused") << true << "node" << false << true << false << false
                             << "move 30,12 tvwFields/f_1; move 31,40 tvwFields/f_1; drop 31,40 tvwFields/f_1";
    // The data has the right type but cannot be read here. The view still passes it on and follows
    // the target's answer.
    QTest::newRow("node type from another process") << true << "foreign" << true << true << true << true
                                                    << "move 30,12 other data; move 31,40 other data; "
                                                       "drop 31,40 other data";
    QTest::newRow("plain text") << true << "text" << true << false << false << false << "";
    // Holds the same bytes as the first row under another type name, which shows that the type and
    // not the content decides about the enter.
    QTest::newRow("node data under another type") << true << "retyped" << true << false << false << false << "";
    QTest::newRow("no target") << false << "node" << true << false << false << false << "";
}

void NodeTreeViewTest::dropsGoToTheTarget()
{
    QFETCH(bool, withTarget);
    QFETCH(QString, data);
    QFETCH(bool, answer);
    QFETCH(bool, enterAccepted);
    QFETCH(bool, moveAccepted);
    QFETCH(bool, dropAccepted);
    QFETCH(QString, calls);

    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    FakeDropTarget target;
    target.answer = answer;
    target.expectedView = f.view;
    f.view->setDropTarget(&target);
    QVERIFY(f.view->acceptDrops());
    QVERIFY(f.view->viewport()->acceptDrops());
    // Setting the target first and then taking it away checks that both the view and its viewport
    // stop accepting drops again.
    if (!withTarget) {
        f.view->setDropTarget(nullptr);
        QVERIFY(!f.view->acceptDrops());
        QVERIFY(!f.view->viewport()->acceptDrops());
    }

    std::unique_ptr<QMimeData> mime;
    if (data == QLatin1String("node")) {
        // The function returns an object that the caller owns; the pointer here keeps it alive for
        // the four events below, which refer to it without owning it.
        mime.reset(makeNodeDragData(QStringLiteral("tvwFields"), QStringLiteral("f_1")));
    } else if (data == QLatin1String("foreign")) {
        mime.reset(makeNodeDragDataWithToken(QStringLiteral("another editor"), QStringLiteral("tvwFields"),
                                             QStringLiteral("f_1")));
    } else if (data == QLatin1String("retyped")) {
        std::unique_ptr<QMimeData> node(makeNodeDragData(QStringLiteral("tvwFields"), QStringLiteral("f_1")));
        mime = std::make_unique<QMimeData>();
        mime->setData(QStringLiteral("application/octet-stream"), node->data(QLatin1String(kNodeDragMimeType)));
    } else {
        mime = std::make_unique<QMimeData>();
        mime->setText(QStringLiteral("f_1"));
    }
    QWidget *viewport = f.view->viewport();
    // Holds the shape with the expanded states, despite its name. The selection is checked by its
    // key at the end; kBase selects nothing.
    const QString selectionBefore = viewShape(*f.view);
    // An event the view gets starts with the opposite of the answer expected
    // of it, so that a view that leaves the answer alone fails. Qt gives the
    // view no drag event without a target, and no move or drop after it
    // refused the enter: those stay as made (not accepted).
    auto send = [viewport](QDropEvent &event, bool delivered, bool expected) {
        if (delivered) {
            event.setAccepted(!expected);
            // The action starts out opposite as well. Where acceptance is expected, the view must
            // therefore set MoveAction itself; accepting the event alone would not pass.
            event.setDropAction(expected ? Qt::IgnoreAction : Qt::MoveAction);
        }
        QCoreApplication::sendEvent(viewport, &event);
        return event.isAccepted() && (!expected || event.dropAction() == Qt::MoveAction);
    };
    // Follows Qt's own dispatching: moves and drops can be expected at the view if there is a
    // target and the enter was accepted.
    const bool movesDelivered = withTarget && enterAccepted;

    QDragEnterEvent enter(QPoint(30, 12), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(send(enter, withTarget, enterAccepted), enterAccepted);
    QDragMoveEvent first(QPoint(30, 12), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(send(first, movesDelivered, moveAccepted), moveAccepted);
    QDragMoveEvent second(QPoint(31, 40), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(send(second, movesDelivered, moveAccepted), moveAccepted);
    QDropEvent drop(QPointF(31, 40), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(send(drop, movesDelivered, dropAccepted), dropAccepted);

    QCOMPARE(target.calls.join(QStringLiteral("; ")), calls);
    QCOMPARE(viewShape(*f.view), selectionBefore);
    QCOMPARE(keyOf(f.tree.selectedItem()), QStringLiteral("-"));
}

// A drag held at the bottom edge does not scroll the view, and the view
// paints no drop mark of its own; the owner does both. Keys still scroll the
// view to the new current row.
void NodeTreeViewTest::dragsNeitherScrollNorMarkTheView()
{
    Fixture f;
    // Small enough that the 40 rows do not fit, so there is something to scroll.
    f.window.resize(240, 200);
    QVERIFY(f.show());
    QStringList script{QStringLiteral("add g_0 last -; expand g_0")};
    for (int g = 1; g < 40; ++g)
        script.append(QStringLiteral("add g_%1 last g_0").arg(g));
    script.append(QStringLiteral("select g_1"));
    QCOMPARE(run(f.tree, script.join(QLatin1Char(';'))), QString());
    FakeDropTarget target;
    target.expectedView = f.view;
    f.view->setDropTarget(&target);
    QWidget *viewport = f.view->viewport();
    QScrollBar *scroll = f.view->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    // Taken before the drag with the selection in place, as the picture to compare with
    // afterwards.
    const QImage before = viewport->grab().toImage();

    std::unique_ptr<QMimeData> mime(makeNodeDragData(QStringLiteral("tvwGroups"), QStringLiteral("g_3")));
    // Two pixels above the bottom, well within the margin in which Qt's item views would start to
    // scroll during a drag.
    const QPoint edge(viewport->width() / 2, viewport->height() - 2);
    // Qt's own drag scrolling follows the pointer, not the event.
    QCursor::setPos(viewport->mapToGlobal(edge));
    QDragEnterEvent enter(edge, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    for (int i = 0; i < 3; ++i) {
        QDragMoveEvent move(edge, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QVERIFY(move.isAccepted());
    }
    // Scrolling of that kind is driven by a timer, so time has to pass with events being processed
    // before its absence means anything.
    QTest::qWait(500); // the pointer held still at the edge
    QCOMPARE(scroll->value(), 0);
    // A drop indicator or a hover effect drawn for the row under the drag would change the
    // picture.
    QCOMPARE(viewport->grab().toImage(), before);

    f.view->setFocus();
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(f.view, Qt::Key_Down);
    // Thirty steps down from g_1 end at g_31, which lies outside the small window at first. The
    // checks below see to it that the view has scrolled there.
    QCOMPARE(keyOf(f.tree.selectedItem()), QStringLiteral("g_31"));
    QVERIFY(scroll->value() > 0);
    QVERIFY(viewport->rect().contains(f.rect(QStringLiteral("g_31"))));
}

void NodeTreeViewTest::keysSelectAndExpand_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<QString>("signalled");
    QTest::addColumn<QString>("expanded");

    QTest::newRow("down") << "g_0" << QList<int>{Qt::Key_Down} << "g_1" << "g_1" << "f_2,g_0,g_1";
    // Every step selects: passing f_2 on the way to f_3 is reported as well.
    QTest::newRow("down into an open node") << "f_1" << QList<int>{Qt::Key_Down, Qt::Key_Down} << "f_3"
                                            << "f_2,f_3" << "f_2,g_0,g_1";
    // The child of g_2 is hidden, so g_2 is the last row. The key changes nothing and must not
    // report the same node again.
    QTest::newRow("down past a closed node") << "g_2" << QList<int>{Qt::Key_Down} << "g_2" << ""
                                             << "f_2,g_0,g_1";
    // The row above g_2 is f_3, the deepest open row of the group before it, and not the sibling
    // g_1.
    QTest::newRow("up") << "g_2" << QList<int>{Qt::Key_Up} << "f_3" << "f_3" << "f_2,g_0,g_1";
    QTest::newRow("end") << "g_0" << QList<int>{Qt::Key_End} << "g_2" << "g_2" << "f_2,g_0,g_1";
    // Without a current row the first key goes to the first row instead of being lost.
    QTest::newRow("down with nothing selected") << "-" << QList<int>{Qt::Key_Down} << "g_0" << "g_0"
                                                << "f_2,g_0,g_1";
    QTest::newRow("left to the parent") << "f_1" << QList<int>{Qt::Key_Left} << "g_1" << "g_1"
                                        << "f_2,g_0,g_1";
    // Left closes an open node and goes to the parent from a leaf. Closing is no selection, so no
    // signal is expected here.
    QTest::newRow("left closes") << "g_1" << QList<int>{Qt::Key_Left} << "g_1" << "" << "f_2,g_0";
    QTest::newRow("right opens") << "g_2" << QList<int>{Qt::Key_Right} << "g_2" << ""
                                 << "f_2,g_0,g_1,g_2";
    QTest::newRow("right opens, down enters") << "g_2" << QList<int>{Qt::Key_Right, Qt::Key_Down}
                                              << "f_4" << "f_4" << "f_2,g_0,g_1,g_2";
}

void NodeTreeViewTest::keysSelectAndExpand()
{
    QFETCH(QString, selected);
    QFETCH(QList<int>, keys);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, signalled);
    QFETCH(QString, expanded);

    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select ") + selected), QString());
    QSignalSpy spy(f.view, &NodeTreeView::nodeSelected);

    // The keys go straight to the view as events, so the test does not depend on which window is
    // active.
    for (int key : keys)
        QTest::keyClick(f.view, Qt::Key(key));

    QCOMPARE(keyOf(f.tree.selectedItem()), selectedAfter);
    QCOMPARE(::signalled(spy), signalled);
    QCOMPARE(expandedKeys(f.tree), expanded);
    // Opening with a key changes the view first; the flag in the tree has to follow.
    QCOMPARE(viewShape(*f.view), treeShape(f.tree.firstRootNode()));
}

void NodeTreeViewTest::treeSelectionShowsInTheView_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("current");

    QTest::newRow("nothing selected") << "" << "-";
    QTest::newRow("shown node") << "select f_3" << "f_3";
    // The node is hidden in the closed g_2. It must become the current one all the same.
    QTest::newRow("node in a closed group") << "select f_4" << "f_4";
    QTest::newRow("cleared") << "select f_3; select -" << "-";
    // Qt's item views move the current row to a neighbour when it is removed. The tree has no
    // selection then, and the view must show that.
    QTest::newRow("selected node removed") << "select f_3; remove f_3" << "-";
    QTest::newRow("ancestor removed") << "select f_3; remove g_1" << "-";
    QTest::newRow("other node removed") << "select f_3; remove f_1" << "f_3";
    QTest::newRow("selected node moved") << "select f_3; parent f_3 g_2" << "f_3";
    QTest::newRow("cleared tree") << "select f_3; clear" << "-";
}

void NodeTreeViewTest::treeSelectionShowsInTheView()
{
    QFETCH(QString, script);
    QFETCH(QString, current);

    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    // Created after kBase and before the script, so it would record a nodeSelected that a change
    // of the tree causes by mistake.
    QSignalSpy spy(f.view, &NodeTreeView::nodeSelected);

    QCOMPARE(run(f.tree, script), QString());

    QCOMPARE(keyOf(f.tree.selectedItem()), current);
    QCOMPARE(keyOf(f.view->nodeModel()->node(f.view->currentIndex())), current);
    const QModelIndexList rows = f.view->selectionModel()->selectedRows();
    // No current node must also mean no selected row; a selection that is left over would be
    // visible to the user.
    QCOMPARE(rows.size(), current == QLatin1String("-") ? 0 : 1);
    if (!rows.isEmpty())
        QCOMPARE(rows.first(), f.index(current));
    QCOMPARE(spy.size(), 0);

    // The focus coming in changes nothing either; the view tells when it has
    // shown the tree's selection.
    QStringList currentAtFocus;
    connect(f.view, &NodeTreeView::focusGained, this,
            [&] { currentAtFocus.append(keyOf(f.view->nodeModel()->node(f.view->currentIndex()))); });
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Gives the focus to the other widget first, so that the view really gains it in the next
    // step. Qt's item views like to make the first row current at that point, which the rows with
    // nothing selected would notice.
    f.other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(f.other->hasFocus());
    f.view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(f.view->hasFocus());
    QCOMPARE(keyOf(f.tree.selectedItem()), current);
    QCOMPARE(keyOf(f.view->nodeModel()->node(f.view->currentIndex())), current);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(currentAtFocus, QStringList{current});
}

void NodeTreeViewTest::dropHighlightIsPaintedApartFromTheSelection()
{
    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select f_1")), QString());
    // The colour of the active group, although the view will not have the focus. The highlight has
    // to use this one, while the selection of a view without focus may look different.
    const QColor highlight = f.view->palette().color(QPalette::Active, QPalette::Highlight);
    const QString g2 = QStringLiteral("g_2");
    // Checked before the highlight is set, so the pixels counted later come from it alone.
    QCOMPARE(pixelsOf(f, g2, highlight), 0);

    // Another widget has the focus, as when another window is in front.
    f.other->setFocus();
    QCOMPARE(run(f.tree, QStringLiteral("highlight g_2")), QString());
    QVERIFY(!f.view->hasFocus());

    const int highlighted = pixelsOf(f, g2, highlight);
    // A third of the row's area is enough, since the text and a possible icon cover part of the
    // fill.
    QVERIFY2(highlighted > f.rect(g2).width() * f.rect(g2).height() / 3,
             qPrintable(QStringLiteral("%1 highlighted pixels").arg(highlighted)));
    // Neighbouring rows must stay free of the colour.
    QCOMPARE(pixelsOf(f, QStringLiteral("f_2"), highlight), 0);
    QCOMPARE(keyOf(f.tree.selectedItem()), QStringLiteral("f_1"));
    QCOMPARE(f.view->selectionModel()->selectedRows(), QModelIndexList{f.index(QStringLiteral("f_1"))});

    // Moving the selection leaves the highlight; clearing the highlight
    // leaves the selection.
    QCOMPARE(run(f.tree, QStringLiteral("select f_2")), QString());
    QCOMPARE(keyOf(f.tree.dropHighlight()), g2);
    // The same number of pixels as before, so the repainting for the new selection did not touch
    // the highlighted row.
    QVERIFY(pixelsOf(f, g2, highlight) == highlighted);
    QCOMPARE(run(f.tree, QStringLiteral("highlight -")), QString());
    QCOMPARE(pixelsOf(f, g2, highlight), 0);
    QCOMPARE(keyOf(f.tree.selectedItem()), QStringLiteral("f_2"));
}

void NodeTreeViewTest::textsShowAsTheyStand_data()
{
    // The texts come from a shared helper that adds the rows, including the column "text" that the
    // test fetches.
    qme::test::addMarkupRows();
}

// A node's text (a field name, a label text) is shown as it stands, also on
// the drop highlight, which has its own painting.
void NodeTreeViewTest::textsShowAsTheyStand()
{
    QFETCH(QString, text);
    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select f_1")), QString());
    // Sets the texts directly because a script would split them at spaces. The two nodes stand for
    // the two ways of painting: f_3 as an ordinary row and g_2 with the drop highlight.
    for (const char *key : {"f_3", "g_2"})
        f.tree.node(QString::fromLatin1(key))->setText(text);
    QCOMPARE(run(f.tree, QStringLiteral("highlight g_2")), QString());
    for (const char *key : {"f_3", "g_2"}) {
        // The helper returns a description of what is wrong, or an empty string. The key is put in
        // front so a failure tells which of the two ways of painting is affected.
        const QString fault = qme::test::plainItemFault(*f.view, f.index(QString::fromLatin1(key)), text);
        QVERIFY2(fault.isEmpty(), qPrintable(QString::fromLatin1(key) + QStringLiteral(": ") + fault));
    }
}

void NodeTreeViewTest::nodeAtHitsTheRows_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("hit");

    QTest::newRow("centre of the root") << "g_0" << "centre" << "g_0";
    QTest::newRow("centre of a nested node") << "f_3" << "centre" << "f_3";
    QTest::newRow("left end of a node") << "f_1" << "left" << "f_1";
    // The bottom of a QRect is the last pixel inside it, so it still belongs to f_2 and not to the
    // next row.
    QTest::newRow("bottom edge") << "f_2" << "bottom" << "f_2";
    // One row height below the bottom of g_2 is where a next row would be; there is none, so no
    // node is hit.
    QTest::newRow("below the last row") << "g_2" << "below" << "-";
}

void NodeTreeViewTest::nodeAtHitsTheRows()
{
    QFETCH(QString, key);
    QFETCH(QString, where);
    QFETCH(QString, hit);

    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    const QRect rect = f.rect(key);
    QVERIFY(rect.isValid());
    QPoint pos = rect.center();
    if (where == QLatin1String("left"))
        pos.setX(rect.left());
    else if (where == QLatin1String("bottom"))
        pos.setY(rect.bottom());
    else if (where == QLatin1String("below"))
        pos.setY(rect.bottom() + rect.height());
    QCOMPARE(keyOf(f.view->nodeAt(pos)), hit);
}

void NodeTreeViewTest::scrollToNodeExpandsAncestorsInTheTree_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expanded");

    // The ancestors are opened and the target is not: f_50_2 needs g_0 and g_50. In the next row
    // g_55 needs g_0 alone and stays closed itself.
    QTest::newRow("deep node in closed groups") << "" << "f_50_2" << "g_0,g_50";
    QTest::newRow("closed group in an open root") << "g_0" << "g_55" << "g_0";
    // The test puts "expand " in front of this column, so a second node needs its own statement:
    // "expand g_0; expand g_57".
    QTest::newRow("node of an open group") << "g_0; expand g_57" << "f_57_1" << "g_0,g_57";
    QTest::newRow("root level node") << "" << "g_0" << "";
    // A target that is not in the tree must open nothing and leave the view as it is.
    QTest::newRow("unknown node") << "" << "-" << "";
}

void NodeTreeViewTest::scrollToNodeExpandsAncestorsInTheTree()
{
    QFETCH(QString, open);
    QFETCH(QString, target);
    QFETCH(QString, expanded);

    Fixture f;
    f.window.resize(240, 200);
    QVERIFY(f.show());
    QStringList script{QStringLiteral("add g_0 last -")};
    // Adds 59 groups of three fields under one root. Once g_0 is open, the targets around number
    // 50 lie far below the small window.
    for (int g = 1; g < 60; ++g) {
        script.append(QStringLiteral("add g_%1 last g_0").arg(g));
        for (int i = 1; i <= 3; ++i)
            script.append(QStringLiteral("add f_%1_%2 last g_%1").arg(g).arg(i));
    }
    if (!open.isEmpty())
        script.append(QStringLiteral("expand ") + open);
    QCOMPARE(run(f.tree, script.join(QLatin1Char(';'))), QString());
    const int scrolledBefore = f.view->verticalScrollBar()->value();

    // Nothing is processed between this call and the checks, so the rows must be laid out and
    // scrolled when it returns.
    f.view->scrollToNode(f.tree.node(target));

    // Read from the tree and not from the view: opening the ancestors in the view alone would
    // leave the two out of step.
    QCOMPARE(expandedKeys(f.tree), expanded);
    QCOMPARE(viewShape(*f.view), treeShape(f.tree.firstRootNode()));
    if (target != QLatin1String("-")) {
        const QRect rect = f.rect(target);
        QVERIFY(rect.isValid());
        // The whole row has to be visible, not just a part of it.
        QVERIFY(f.view->viewport()->rect().contains(rect));
    }
    // Applies to targets that lie below the first screenful. The root node is visible from the
    // start and needs no scrolling.
    if (target.startsWith(QLatin1String("f_5")) || target == QLatin1String("g_55"))
        QVERIFY(f.view->verticalScrollBar()->value() > scrolledBefore);
}

void NodeTreeViewTest::invisibleTreeKeepsTheFocus()
{
    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.view->setFocus();
    // Focus changes can arrive late from the window system, so this waits until the view has it;
    // the checks after it compare at once.
    QTRY_COMPARE(QApplication::focusWidget(), f.view);

    f.view->setTreeVisible(false);
    QCOMPARE(QApplication::focusWidget(), f.view);
    // The widget stays visible to Qt and merely stops painting. Really hiding it would make Qt
    // pass the focus on to another widget.
    QVERIFY(f.view->isVisible());
    QVERIFY(!f.view->isTreeVisible());
    QVERIFY(!f.view->updatesEnabled());

    // Bulk work while invisible still reaches the view.
    QCOMPARE(run(f.tree, QStringLiteral("add f_5 last g_2; parent g_1 g_2; expand g_2")), QString());
    // Lets the delayed layout run while painting is off, as would happen during long work.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), f.view);

    f.view->setTreeVisible(true);
    QVERIFY(f.view->isTreeVisible());
    QVERIFY(f.view->updatesEnabled());
    QCOMPARE(QApplication::focusWidget(), f.view);
    // The parent statement puts g_1 first in g_2, before f_4 and the added f_5. The expanded
    // states of g_1 and f_2 have survived the move made while the tree was invisible.
    QCOMPARE(viewShape(*f.view), QStringLiteral("g_0+(g_2+(g_1+(f_1,f_2+(f_3)),f_4,f_5))"));
}

// Creates the QApplication that widgets need and runs the tests. The include after it is required
// because the class with Q_OBJECT is defined in a source file, so its generated code has to be
// compiled in here.
QTEST_MAIN(NodeTreeViewTest)
#include "tst_nodetreeview.moc"
