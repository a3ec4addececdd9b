/*
 * Tests NodeTree mainly by running short text scripts against it and comparing the result, written
 * out as strings, with what each table row expects. After each script step the tree's links, key
 * look-up and numbered collection are checked against one another, so a step that corrupts the
 * structure is reported by name. Notifications are tested by attaching an observer that logs what
 * the tree shows at the moment of each call. Two longer tests use fixed random seeds and mirror
 * the tree's operations in plain Qt containers, then compare both sides. The collection is
 * expected to follow adding order, whatever moves do to the shape of the tree.
 */
#include "platform/NodeTree.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

using namespace qme;

namespace {

// A null node prints as "-", the same word that scripts use for "no node", so expected values and
// script arguments read alike.
QString keyOf(const Node *node)
{
    return node ? node->key() : QStringLiteral("-");
}

// The tree in pre-order: siblings separated by ",", children in parentheses,
// e.g. "g_0(f_1,f_2(p_1)),g_1".
QString shape(const Node *first)
{
    // Recurses into children before the entry is stored, so a subtree is written right behind its
    // parent's key. For g_0 with the children f_1 and f_2, where f_2 holds p_1, the inner calls
    // give "p_1", then "f_1,f_2(p_1)", then "g_0(f_1,f_2(p_1))".
    QStringList siblings;
    for (const Node *n = first; n; n = n->next()) {
        QString entry = n->key();
        // A leaf gets no parentheses. ListTree::shape() follows the same rule, which lets the two
        // strings be compared directly.
        if (n->firstChild())
            entry += QLatin1Char('(') + shape(n->firstChild()) + QLatin1Char(')');
        siblings.append(entry);
    }
    return siblings.join(QLatin1Char(','));
}

// An empty tree has no first root node, so the result is an empty string.
QString shape(const NodeTree &tree)
{
    return shape(tree.firstRootNode());
}

// The keys of the Nodes collection, in its order.
QString collection(const NodeTree &tree)
{
    QStringList keys;
    // The collection counts from 1 to count() inclusive; index 0 is outside its range.
    for (int i = 1; i <= tree.count(); ++i)
        keys.append(keyOf(tree.nodeAt(i)));
    return keys.join(QLatin1Char(' '));
}

// Puts structure, collection order, selection and highlight into one string, so "nothing changed"
// is a single comparison. Texts, tags and expanded flags are not part of it, and a change to those
// goes unnoticed here.
QString snapshot(const NodeTree &tree)
{
    // The four values go into one arg() call, which fills the places in a single pass. Chained
    // calls would treat a "%1" inside a key as another place to fill.
    return QStringLiteral("%1 | %2 | selected %3 | highlight %4")
            .arg(shape(tree), collection(tree), keyOf(tree.selectedItem()),
                 keyOf(tree.dropHighlight()));
}

// Walks the children of parent (the root level for null) and checks every
// way of reaching a node against the others.
QString checkChildren(const NodeTree &tree, Node *parent, QSet<const Node *> &seen)
{
    // The ends, the count and the list come from the parent or, for the root level, from the tree.
    // They are read before the walk so that the sibling links can be measured against them.
    Node *first = parent ? parent->firstChild() : tree.firstRootNode();
    Node *last = parent ? parent->lastChild() : tree.lastRootNode();
    const int childCount = parent ? parent->childCount() : tree.rootCount();
    const QList<Node *> children = parent ? parent->children() : tree.rootNodes();
    const QString level = parent ? parent->key() : QStringLiteral("the root level");

    QList<Node *> walked;
    Node *previous = nullptr;
    for (Node *n = first; n; n = n->next()) {
        const QString key = n->key();
        // The set is shared by the whole recursion, so this catches a node linked in two places as
        // well as a loop in the sibling or child links. It has to come before the recursion below,
        // which would otherwise not end on a loop.
        if (seen.contains(n))
            return key + QStringLiteral(" is reached twice");
        seen.insert(n);
        walked.append(n);
        if (n->tree() != &tree)
            return key + QStringLiteral(" names another tree");
        // Compares pointers, not just keys: a look-up that finds some other node with the same key
        // counts as an error.
        if (tree.node(key) != n || !tree.contains(key))
            return key + QStringLiteral(" is not found by its key");
        if (n->parent() != parent)
            return key + QStringLiteral(" has parent ") + keyOf(n->parent());
        // Follows the backward links alongside the forward ones; for the first child the expected
        // value is null.
        if (n->previous() != previous)
            return key + QStringLiteral(" has previous sibling ") + keyOf(n->previous());
        if (n->firstSibling() != first || n->lastSibling() != last)
            return key + QStringLiteral(" has the wrong first or last sibling");
        // The parent's root was checked one level up before this call, so comparing with it is
        // enough. A root-level node must name itself.
        if (n->root() != (parent ? parent->root() : n))
            return key + QStringLiteral(" has root ") + keyOf(n->root());
        // Depth starts at 0 on the root level and grows by one per level, so p_1 in g_0(f_1(p_1))
        // must report 2.
        if (n->depth() != (parent ? parent->depth() + 1 : 0))
            return key + QStringLiteral(" has depth %1").arg(n->depth());
        // Goes from node to index and back. checkConsistency() makes the opposite trip, from index
        // to node.
        if (tree.nodeAt(n->index()) != n)
            return key + QStringLiteral(" is not at its own index %1").arg(n->index());
        // The first error found deeper down is passed up unchanged, so the message names the node
        // where the structure broke.
        const QString error = checkChildren(tree, n, seen);
        if (!error.isEmpty())
            return error;
        previous = n;
    }
    // After the loop, previous is the last node walked, or null if there was none. An empty level
    // therefore passes only if its last child is null too.
    if (previous != last)
        return QStringLiteral("the last child of %1 is %2").arg(level, keyOf(last));
    // Catches a stored count that has drifted from the links. The number walked is the reference,
    // as it comes from following next() to its end.
    if (walked.size() != childCount)
        return QStringLiteral("%1 counts %2 children, has %3").arg(level).arg(childCount).arg(walked.size());
    // QList compares element by element, so the same nodes in a different order fail as well.
    if (walked != children)
        return QStringLiteral("the children list of %1 differs from its links").arg(level);
    return QString();
}

// Empty when the tree, the key look-up and the Nodes collection agree.
QString checkConsistency(const NodeTree &tree)
{
    // Filled by the walk below with the nodes reachable from the root level; the checks that
    // follow use it as the reference.
    QSet<const Node *> seen;
    const QString error = checkChildren(tree, nullptr, seen);
    if (!error.isEmpty())
        return error;
    // Equal sizes alone prove little, but together with the loop below they show that tree and
    // collection hold exactly the same nodes.
    if (seen.size() != tree.count())
        return QStringLiteral("the tree has %1 nodes, the collection %2").arg(seen.size()).arg(tree.count());
    for (int i = 1; i <= tree.count(); ++i) {
        Node *n = tree.nodeAt(i);
        // A null entry fails here too, since the walk inserts real nodes only.
        if (!seen.contains(n))
            return QStringLiteral("collection entry %1 is not in the tree").arg(i);
        // One node cannot report two positions, so this also rules out a node being listed twice.
        if (tree.indexOf(n) != i)
            return QStringLiteral("collection entry %1 reports index %2").arg(i).arg(tree.indexOf(n));
    }
    // Tests both ends just outside the range: 0 and count() + 1 must give null. In an empty tree
    // these are 0 and 1.
    if (tree.nodeAt(0) || tree.nodeAt(tree.count() + 1))
        return QStringLiteral("the collection answers outside its range");
    // The set is searched by address without reading the node, so a selection left pointing at a
    // removed node can be reported instead of followed.
    if (tree.selectedItem() && !seen.contains(tree.selectedItem()))
        return QStringLiteral("the selected node is not in the tree");
    if (tree.dropHighlight() && !seen.contains(tree.dropHighlight()))
        return QStringLiteral("the drop highlight is not in the tree");
    return QString();
}

// Runs a script of steps separated by ";":
//   add KEY first|last|next|previous|child [RELATIVE]   (no relative: root level)
//   add KEY root                                        (same as "add KEY last")
//   move KEY PARENT|-      remove KEY      rename KEY NEWKEY
//   place KEY first|last|next|previous|child RELATIVE|-    (NodeTree::move)
//   select KEY|-           highlight KEY|-
//   text KEY TEXT          expand KEY      collapse KEY      tag KEY VALUE
//   clear
// A step starting with "!" must be refused and leave the tree as it was.
// Returns an empty string when every step went as expected and the tree
// stayed consistent, otherwise what went wrong.
QString runScript(NodeTree &tree, const QString &script)
{
    // "root" is a second name for Last. With no relative given, "add g_0 root" appends to the root
    // level.
    static const QHash<QString, NodeTree::Relation> relations = {
        {QStringLiteral("first"), NodeTree::First},
        {QStringLiteral("last"), NodeTree::Last},
        {QStringLiteral("root"), NodeTree::Last},
        {QStringLiteral("next"), NodeTree::Next},
        {QStringLiteral("previous"), NodeTree::Previous},
        {QStringLiteral("child"), NodeTree::Child},
    };
    // An unknown key and "-" both end up as null. Steps that need to tell a mistyped key from an
    // intended "no node" have to check for it themselves.
    auto find = [&tree](const QString &key) -> Node * {
        return key == QLatin1String("-") ? nullptr : tree.node(key);
    };

    // Empty parts are skipped, so a trailing ";" or a doubled one is harmless.
    const QStringList steps = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &rawStep : steps) {
        QString step = rawStep.trimmed();
        // The mark is cut off before the words are split, so a refused step is parsed and carried
        // out just like any other; only the judgement at the end differs.
        const bool mustRefuse = step.startsWith(QLatin1Char('!'));
        if (mustRefuse)
            step.remove(0, 1);
        const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // value() gives an empty string for a word that isn't there, so a step that is too short
        // does not read past the end of the list.
        const QString command = words.value(0);
        // Has to be taken before the step runs, as it is the reference for refused steps.
        const QString before = snapshot(tree);
        // Stays true for commands that have no result to report, such as "text" or "clear".
        // Marking "clear" with "!" therefore fails as "was not refused".
        bool done = true;

        if (command == QLatin1String("add")) {
            // A mistake in the script is reported at once, even behind "!", so that a typing error
            // cannot pass for a refusal by the tree.
            if (!relations.contains(words.value(2)))
                return step + QStringLiteral(": unknown relation");
            Node *relative = nullptr;
            // A missing fourth word means the root level. A word that names no node must be an
            // error, because passing null on would quietly add the node at the root level.
            if (!words.value(3).isEmpty()) {
                relative = find(words.value(3));
                if (!relative)
                    return step + QStringLiteral(": unknown relative");
            }
            Node *added = tree.add(relative, relations.value(words.value(2)), words.value(1),
                                   QStringLiteral("Text of ") + words.value(1));
            // add() signals refusal by returning null. When it does return a node, the key must be
            // in place and must lead back to that very node.
            done = added != nullptr;
            if (added && (added->key() != words.value(1) || tree.node(words.value(1)) != added))
                return step + QStringLiteral(": the new node is not found by its key");
        } else if (command == QLatin1String("move")) {
            // Unknown keys reach the tree as null here, which lets "!move f_9 g_0" test a missing
            // node. Take care with the parent: a mistyped one also becomes null and means the root
            // level.
            done = tree.setParent(find(words.value(1)), find(words.value(2)));
        } else if (command == QLatin1String("place")) {
            if (!relations.contains(words.value(2)))
                return step + QStringLiteral(": unknown relation");
            // As with "move", a relative that isn't found turns into null and selects the root
            // level instead of ending the script.
            done = tree.move(find(words.value(1)), relations.value(words.value(2)), find(words.value(3)));
        } else if (command == QLatin1String("remove")) {
            done = tree.remove(find(words.value(1)));
        } else if (command == QLatin1String("rename")) {
            // setKey() is called on the node itself, so a missing node has to end the script here.
            // It cannot be handed on as null, as the tree's own methods allow.
            Node *node = find(words.value(1));
            if (!node)
                return step + QStringLiteral(": unknown node");
            done = node->setKey(words.value(2));
        } else if (command == QLatin1String("select")) {
            // "select -" clears the selection. A mistyped key does the same, because both arrive
            // as null.
            done = tree.setSelectedItem(find(words.value(1)));
        } else if (command == QLatin1String("highlight")) {
            done = tree.setDropHighlight(find(words.value(1)));
        } else if (command == QLatin1String("text") || command == QLatin1String("expand")
                   || command == QLatin1String("collapse") || command == QLatin1String("tag")) {
            // These setters report no success or failure, so a refusal could not be noticed. A "!"
            // in front is therefore treated as an error in the script.
            Node *node = find(words.value(1));
            if (!node || mustRefuse)
                return step + QStringLiteral(": not a step for this node");
            if (command == QLatin1String("text"))
                node->setText(words.value(2));
            else if (command == QLatin1String("tag"))
                node->setTag(words.value(2));
            else
                node->setExpanded(command == QLatin1String("expand"));
        } else if (command == QLatin1String("clear")) {
            tree.clear();
        } else {
            return step + QStringLiteral(": unknown step");
        }

        // Equal values are the two bad cases: done and meant to be refused, or not done and meant
        // to succeed.
        if (done == mustRefuse)
            return step + (mustRefuse ? QStringLiteral(": was not refused") : QStringLiteral(": was refused"));
        // Returning false is not enough; a refused step must also leave structure, collection,
        // selection and highlight untouched.
        if (mustRefuse && snapshot(tree) != before)
            return step + QStringLiteral(": was refused but changed the tree to ") + snapshot(tree);
        // Runs after refused steps too, and after each step rather than once at the end, so the
        // message names the step that did the damage.
        const QString error = checkConsistency(tree);
        if (!error.isEmpty())
            return step + QStringLiteral(": ") + error;
    }
    return QString();
}

// Writes down every notification together with what the tree shows at that moment.
class RecordingObserver : public NodeTreeObserver
{
public:
    explicit RecordingObserver(const NodeTree &tree) : m_tree(tree) { }

    void nodeAdded(Node *node) override
    {
        // The parent is read during the call, so the expected "added f_1 in g_0" also proves that
        // the node is already linked when the observer hears of it.
        events.append(QStringLiteral("added %1 in %2").arg(node->key(), keyOf(node->parent())));
    }
    void nodeAboutToBeRemoved(Node *node) override
    {
        // Looks the node up while the notification is running. If it can no longer be found, ",
        // already gone" is added to the entry; no expected row contains that, so a notification
        // sent too late fails the comparison.
        const bool inTree = m_tree.node(node->key()) == node;
        events.append(QStringLiteral("removing %1 with %2 children%3")
                              .arg(node->key())
                              .arg(node->childCount())
                              .arg(inTree ? QString() : QStringLiteral(", already gone")));
    }
    void nodeMoved(Node *node) override
    {
        // Shows the parent at the time of the call. The rows expect the new one, so the move must
        // be finished before it is announced.
        events.append(QStringLiteral("moved %1 to %2").arg(node->key(), keyOf(node->parent())));
    }
    void nodeChanged(Node *node) override
    {
        // The key is read during the call: after "rename g_0 g_9" the entry must be "changed g_9",
        // not the old key.
        events.append(QStringLiteral("changed ") + node->key());
    }
    void selectionChanged() override
    {
        // The call carries no node, so the value comes from the tree, which must have stored the
        // new selection by then.
        events.append(QStringLiteral("selection ") + keyOf(m_tree.selectedItem()));
    }
    void dropHighlightChanged() override
    {
        events.append(QStringLiteral("highlight ") + keyOf(m_tree.dropHighlight()));
    }

    QStringList events;

private:
    // Held by reference and used in the callbacks, so the tree has to outlive the notifications
    // recorded here.
    const NodeTree &m_tree;
};

// g_0(f_1(p_1,p_2),f_2),g_1(t_1); the collection runs in that order too.
const char *const sampleTree = "add g_0 root; add f_1 child g_0; add p_1 child f_1; add p_2 child f_1;"
                               "add f_2 child g_0; add g_1 root; add t_1 child g_1";

} // namespace

class TestNodeTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as test functions and pairs a function with its table by the
    // "_data" suffix. Renaming one of a pair separates them.
    void scripts_data();
    void scripts();
    void moves_data();
    void moves();
    void movesMatchAListModel();
    void navigation_data();
    void navigation();
    void notifications_data();
    void notifications();
    void refusesNodesOfAnotherTree();
    void refusesEmptyKeysAndUnknownRelations();
    void manyNodesStayFindable();
};

// A row holds a script and the four strings expected afterwards. The "tree" and "nodes" columns
// differ wherever adding order and position differ.
void TestNodeTree::scripts_data()
{
    // Column names and types must match the QFETCH lines in scripts(), which look the values up by
    // name at run time.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("highlight");

    QTest::newRow("root level in adding order")
            << "add g_0 root; add g_1 root; add g_2 last"
            << "g_0,g_1,g_2" << "g_0 g_1 g_2" << "-" << "-";
    QTest::newRow("first without relative leads the root level")
            << "add g_0 root; add g_1 first"
            << "g_1,g_0" << "g_0 g_1" << "-" << "-";
    // With First, Last and Child the relative is the parent to be, not a sibling. Here f_2 becomes
    // the first child of g_0.
    QTest::newRow("first goes before the existing children")
            << "add g_0 root; add f_1 child g_0; add f_2 first g_0"
            << "g_0(f_2,f_1)" << "g_0 f_1 f_2" << "-" << "-";
    QTest::newRow("last and child append")
            << "add g_0 root; add f_1 last g_0; add f_2 child g_0; add f_3 last g_0"
            << "g_0(f_1,f_2,f_3)" << "g_0 f_1 f_2 f_3" << "-" << "-";
    // Step by step the children are f_1,f_3, then f_1,f_2,f_3, then f_0 in front and f_4 at the
    // end. The collection keeps the order of the add steps.
    QTest::newRow("next and previous place siblings")
            << "add g_0 root; add f_1 child g_0; add f_3 child g_0; add f_2 next f_1;"
               "add f_0 previous f_1; add f_4 next f_3"
            << "g_0(f_0,f_1,f_2,f_3,f_4)" << "g_0 f_1 f_3 f_2 f_0 f_4" << "-" << "-";
    QTest::newRow("next and previous at the root level")
            << "add g_1 root; add g_3 next g_1; add g_2 previous g_3; add g_0 previous g_1"
            << "g_0,g_1,g_2,g_3" << "g_1 g_3 g_2 g_0" << "-" << "-";
    // setParent() puts the node in front of the existing children, so f_1 ends up before g_1.
    QTest::newRow("move makes the first child")
            << "add g_0 root; add g_1 last g_0; add f_1 last g_1; move f_1 g_0"
            << "g_0(f_1,g_1)" << "g_0 g_1 f_1" << "-" << "-";
    QTest::newRow("move carries the subtree")
            << "add g_0 root; add f_0 child g_0; add g_1 root; add f_1 child g_1; add p_1 child f_1;"
               "add p_2 child f_1; add f_2 child g_1; move f_1 g_0"
            << "g_0(f_1(p_1,p_2),f_0),g_1(f_2)" << "g_0 f_0 g_1 f_1 p_1 p_2 f_2" << "-" << "-";
    // The second move finds f_3 already in front. It must still count as done, since the step is
    // not marked "!".
    QTest::newRow("move to the same parent brings to the front")
            << "add g_0 root; add f_1 child g_0; add f_2 child g_0; add f_3 child g_0;"
               "move f_3 g_0; move f_3 g_0"
            << "g_0(f_3,f_1,f_2)" << "g_0 f_1 f_2 f_3" << "-" << "-";
    QTest::newRow("move without parent leads the root level")
            << "add g_0 root; add g_1 root; add f_1 child g_1; add p_1 child f_1; move f_1 -"
            << "f_1(p_1),g_0,g_1" << "g_0 g_1 f_1 p_1" << "-" << "-";
    // Covers the node itself, its child and a deeper descendant as the target; any of these would
    // cut the branch off from the root level.
    QTest::newRow("move under itself or a descendant refused")
            << "add g_0 root; add g_1 child g_0; add f_1 child g_1;"
               "!move g_0 g_0; !move g_0 f_1; !move g_1 f_1; !move f_1 f_1"
            << "g_0(g_1(f_1))" << "g_0 g_1 f_1" << "-" << "-";
    QTest::newRow("move of a missing node refused")
            << "add g_0 root; !move f_9 g_0; !move f_9 -"
            << "g_0" << "g_0" << "-" << "-";
    // The keys p_1 and f_1 become free together with the subtree. Nodes added under them again are
    // new, so they join the end of the collection instead of their old places.
    QTest::newRow("remove takes the subtree and frees its keys")
            << "add g_0 root; add f_1 child g_0; add p_1 child f_1; add p_2 child f_1;"
               "add f_2 child g_0; remove f_1; add p_1 child f_2; add f_1 root"
            << "g_0(f_2(p_1)),f_1" << "g_0 f_2 p_1 f_1" << "-" << "-";
    // g_1 stood at index 2; after its removal f_1 moves from 3 to 2 and g_2 from 4 to 3.
    QTest::newRow("remove closes the gap in the collection")
            << "add g_0 root; add g_1 root; add f_1 child g_0; add g_2 root; remove g_1"
            << "g_0(f_1),g_2" << "g_0 f_1 g_2" << "-" << "-";
    // f_1 went with its parent, so both keys look up as null and remove() has to refuse null.
    QTest::newRow("removed nodes are gone")
            << "add g_0 root; add f_1 child g_0; remove g_0; !remove f_1; !remove g_0"
            << "" << "" << "-" << "-";
    // Keys are unique across the whole tree, not just among siblings: g_0 is refused as a child of
    // f_1 as well.
    QTest::newRow("duplicate keys refused")
            << "add g_0 root; add f_1 child g_0; !add f_1 root; !add g_0 child f_1; !add f_1 next f_1"
            << "g_0(f_1)" << "g_0 f_1" << "-" << "-";
    // Renaming a node to the key it already has succeeds, while a key held by another node is
    // refused. The final step shows that the old key f_1 is free again.
    QTest::newRow("rename keeps keys unique")
            << "add g_0 root; add f_1 child g_0; rename f_1 f_2; !rename f_2 g_0; rename f_2 f_2;"
               "add f_1 child g_0"
            << "g_0(f_2,f_1)" << "g_0 f_2 f_1" << "-" << "-";
    QTest::newRow("selection leaves the highlight alone")
            << "add g_0 root; add f_1 child g_0; highlight g_0; select f_1; select -"
            << "g_0(f_1)" << "g_0 f_1" << "-" << "g_0";
    QTest::newRow("highlight leaves the selection alone")
            << "add g_0 root; add f_1 child g_0; select g_0; highlight f_1; highlight -"
            << "g_0(f_1)" << "g_0 f_1" << "g_0" << "-";
    // The selected p_1 is a grandchild of g_0 and goes with its parent f_1. The highlight sits in
    // the other branch and must survive.
    QTest::newRow("removing an ancestor clears the selection")
            << "add g_0 root; add f_1 child g_0; add p_1 child f_1; add g_1 root;"
               "select p_1; highlight g_1; remove f_1"
            << "g_0,g_1" << "g_0 g_1" << "-" << "g_1";
    QTest::newRow("removing an ancestor clears the highlight")
            << "add g_0 root; add f_1 child g_0; add p_1 child f_1; add g_1 root;"
               "select g_1; highlight p_1; remove g_0"
            << "g_1" << "g_1" << "g_1" << "-";
    QTest::newRow("removing elsewhere keeps both")
            << "add g_0 root; add f_1 child g_0; add f_2 child g_0; select f_1; highlight f_1; remove f_2"
            << "g_0(f_1)" << "g_0 f_1" << "f_1" << "f_1";
    QTest::newRow("moving keeps both")
            << "add g_0 root; add f_1 child g_0; select f_1; highlight f_1; move f_1 -"
            << "f_1,g_0" << "g_0 f_1" << "f_1" << "f_1";
    // Adding f_1 again after "clear" would be refused if the key look-up still held old entries.
    QTest::newRow("clear empties the tree and frees all keys")
            << "add g_0 root; add f_1 child g_0; select f_1; highlight g_0; clear; add f_1 root"
            << "f_1" << "f_1" << "-" << "-";
}

void TestNodeTree::scripts()
{
    QFETCH(QString, script);
    QFETCH(QString, tree);
    QFETCH(QString, nodes);
    QFETCH(QString, selected);
    QFETCH(QString, highlight);

    NodeTree t;
    // The script's own verdict comes first, because its message names the failing step; the
    // comparisons below show only the end state.
    const QString error = runScript(t, script);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(shape(t), tree);
    QCOMPARE(collection(t), nodes);
    QCOMPARE(keyOf(t.selectedItem()), selected);
    QCOMPARE(keyOf(t.dropHighlight()), highlight);
}

namespace {

// g_0(f_1,f_2(p_1),f_3,f_4,f_5),g_1(t_1), with f_2 selected and p_1
// highlighted.
const char *const moveBase = "add g_0 root; add f_1 child g_0; add f_2 child g_0; add f_3 child g_0;"
                             "add f_4 child g_0; add f_5 child g_0; add p_1 child f_2; add g_1 root;"
                             "add t_1 child g_1; select f_2; highlight p_1";

} // namespace

void TestNodeTree::moves_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("tree");

    // Shared by the rows whose steps cancel out, change nothing or are refused. It must match what
    // moveBase builds.
    const QString unchanged = QStringLiteral("g_0(f_1,f_2(p_1),f_3,f_4,f_5),g_1(t_1)");
    QTest::newRow("down by one") << "place f_2 next f_3" << "g_0(f_1,f_3,f_2(p_1),f_4,f_5),g_1(t_1)";
    // Gives the same result as the row above, reached from the other side: f_3 goes up instead of
    // f_2 going down.
    QTest::newRow("up by one") << "place f_3 previous f_2" << "g_0(f_1,f_3,f_2(p_1),f_4,f_5),g_1(t_1)";
    // f_1 leaves its place before the new one counts, so f_2, f_3 and f_4 each move up by one and
    // f_1 lands fourth.
    QTest::newRow("down by many") << "place f_1 next f_4" << "g_0(f_2(p_1),f_3,f_4,f_1,f_5),g_1(t_1)";
    QTest::newRow("up by many") << "place f_5 previous f_2" << "g_0(f_1,f_5,f_2(p_1),f_3,f_4),g_1(t_1)";
    QTest::newRow("after the last sibling") << "place f_1 next f_5" << "g_0(f_2(p_1),f_3,f_4,f_5,f_1),g_1(t_1)";
    QTest::newRow("before the first sibling") << "place f_5 previous f_1"
                                              << "g_0(f_5,f_1,f_2(p_1),f_3,f_4),g_1(t_1)";
    QTest::newRow("to the first child") << "place f_4 first g_0" << "g_0(f_4,f_1,f_2(p_1),f_3,f_5),g_1(t_1)";
    QTest::newRow("to the last child") << "place f_1 last g_0" << "g_0(f_2(p_1),f_3,f_4,f_5,f_1),g_1(t_1)";
    QTest::newRow("child is last") << "place f_2 child g_0" << "g_0(f_1,f_3,f_4,f_5,f_2(p_1)),g_1(t_1)";
    QTest::newRow("across parents, first") << "place f_2 first g_1" << "g_0(f_1,f_3,f_4,f_5),g_1(f_2(p_1),t_1)";
    QTest::newRow("across parents, last") << "place f_2 last g_1" << "g_0(f_1,f_3,f_4,f_5),g_1(t_1,f_2(p_1))";
    QTest::newRow("across parents, next") << "place f_3 next t_1" << "g_0(f_1,f_2(p_1),f_4,f_5),g_1(t_1,f_3)";
    QTest::newRow("across parents, previous") << "place t_1 previous f_1"
                                              << "g_0(t_1,f_1,f_2(p_1),f_3,f_4,f_5),g_1";
    // p_1 has no children before this step, so it gets its first one. The moved node also changes
    // level, from depth 1 to depth 3.
    QTest::newRow("into a leaf") << "place f_1 last p_1" << "g_0(f_2(p_1(f_1)),f_3,f_4,f_5),g_1(t_1)";
    QTest::newRow("up a level, next to the parent") << "place p_1 next f_2"
                                                     << "g_0(f_1,f_2,p_1,f_3,f_4,f_5),g_1(t_1)";
    QTest::newRow("to the root level, first") << "place p_1 first -" << "p_1,g_0(f_1,f_2,f_3,f_4,f_5),g_1(t_1)";
    QTest::newRow("to the root level, last") << "place f_2 last -" << "g_0(f_1,f_3,f_4,f_5),g_1(t_1),f_2(p_1)";
    // Without a relative there is nothing to stand beside, so both relations append to the root
    // level: f_1 first, then f_3 behind it.
    QTest::newRow("root level without relative: next and previous go last")
            << "place f_1 next -; place f_3 previous -" << "g_0(f_2(p_1),f_4,f_5),g_1(t_1),f_1,f_3";
    QTest::newRow("among the root-level nodes") << "place g_1 previous g_0"
                                               << "g_1(t_1),g_0(f_1,f_2(p_1),f_3,f_4,f_5)";
    QTest::newRow("a swap back and forth") << "place f_2 next f_3; place f_2 previous f_3" << unchanged;
    // These steps must succeed although nothing moves, unlike the refused rows below, which also
    // leave the tree unchanged.
    QTest::newRow("where it stands") << "place f_1 first g_0; place f_5 last g_0; place f_3 next f_2;"
                                        "place f_3 previous f_4; place g_1 last -; place g_0 first -"
                                     << unchanged;
    QTest::newRow("under itself refused") << "!place g_0 child g_0; !place f_2 first f_2" << unchanged;
    QTest::newRow("under a descendant refused") << "!place g_0 last p_1; !place g_0 first f_2; !place f_2 last p_1"
                                                << unchanged;
    // Standing beside a descendant means sharing its parent. For g_0 next to f_2 that parent is
    // g_0 itself, so the node would become its own child.
    QTest::newRow("beside a descendant refused") << "!place g_0 next f_2; !place f_2 previous p_1" << unchanged;
    // Would not create a loop, yet it is refused: a node cannot serve as its own reference point.
    QTest::newRow("beside itself refused") << "!place f_2 next f_2; !place f_3 previous f_3; !place g_1 next g_1"
                                           << unchanged;
    // f_9 does not exist and looks up as null, so both steps hand move() a null node.
    QTest::newRow("null node refused") << "!place - first g_0; !place f_9 last -" << unchanged;
}

void TestNodeTree::moves()
{
    QFETCH(QString, script);
    QFETCH(QString, tree);

    NodeTree t;
    QString error = runScript(t, QString::fromLatin1(moveBase));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Taken after the base script and before the moves, because moving must leave the collection's
    // order alone.
    const QString nodesBefore = collection(t);
    // The lambda is called on the spot, so the table of keys and addresses can be const. It
    // records which node object belongs to which key before anything moves.
    const QHash<QString, Node *> pointers = [&t] {
        QHash<QString, Node *> all;
        for (int i = 1; i <= t.count(); ++i)
            all.insert(t.nodeAt(i)->key(), t.nodeAt(i));
        return all;
    }();
    // Set before the moves so that the flag has something to lose; f_2 is moved in many of the
    // rows.
    t.node(QStringLiteral("f_2"))->setExpanded(true);

    error = runScript(t, script);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(shape(t), tree);
    // What moved is the same nodes, in the same places of the collection,
    // with their selection, highlight and expanded flags.
    QCOMPARE(collection(t), nodesBefore);
    // Compares addresses, so a move done by removing the node and adding a copy would fail even if
    // the shape came out right.
    for (auto it = pointers.cbegin(); it != pointers.cend(); ++it)
        QCOMPARE(t.node(it.key()), it.value());
    QCOMPARE(keyOf(t.selectedItem()), QStringLiteral("f_2"));
    QCOMPARE(keyOf(t.dropHighlight()), QStringLiteral("p_1"));
    QVERIFY(t.node(QStringLiteral("f_2"))->isExpanded());
}

namespace {

// Children lists by parent key ("" for the root level): the tree as plain lists.
struct ListTree
{
    // Holds the order of siblings. parent below holds the same relation the other way round, and
    // move() has to update both.
    QHash<QString, QStringList> children;
    // Root-level keys map to an empty string, which is also what value() gives for an unknown key;
    // upward walks end there.
    QHash<QString, QString> parent;

    // Starts with the key itself, so isUnder(k, k) is true. move() relies on this to refuse a node
    // as its own relative.
    bool isUnder(const QString &key, const QString &ancestor) const
    {
        for (QString k = key; !k.isEmpty(); k = parent.value(k)) {
            if (k == ancestor)
                return true;
        }
        return false;
    }

    // Where NodeTree::move puts key, done on the lists; false where it refuses.
    bool move(const QString &key, NodeTree::Relation relation, const QString &relative)
    {
        // Has to run before the lists are touched, since a refused move must leave them as they
        // were. An empty relative stands for the root level and cannot lie under the key.
        if (!relative.isEmpty() && isUnder(relative, key))
            return false;
        // Taken out first, so that the row below is counted without the key. With a,b,c and a
        // going next to c, the list becomes b,c; c is at 1, the row is 2 and the result is b,c,a.
        children[parent.value(key)].removeOne(key);
        QString newParent;
        qsizetype row = -1; // -1: last
        if (relation == NodeTree::First || relation == NodeTree::Last || relation == NodeTree::Child) {
            newParent = relative;
            if (relation == NodeTree::First)
                row = 0;
        } else if (relation == NodeTree::Previous || relation == NodeTree::Next) {
            // Without a relative the parent stays empty and the row stays -1, which appends to the
            // root level as NodeTree::move is expected to do.
            if (!relative.isEmpty()) {
                newParent = parent.value(relative);
                row = children.value(newParent).indexOf(relative) + (relation == NodeTree::Next ? 1 : 0);
            }
        }
        // operator[] creates an empty list for a parent that had no children yet. The reference is
        // taken after the other look-ups, so the hash is not changed while it is in use.
        QStringList &list = children[newParent];
        list.insert(row < 0 ? list.size() : row, key);
        parent.insert(key, newParent);
        return true;
    }

    // Uses the notation of the shape() function for NodeTree, so both trees can be compared as
    // strings. A leaf gives an empty inner string and is written without parentheses.
    QString shape(const QString &of = QString()) const
    {
        QStringList siblings;
        for (const QString &key : children.value(of)) {
            const QString inner = shape(key);
            siblings.append(inner.isEmpty() ? key : key + QLatin1Char('(') + inner + QLatin1Char(')'));
        }
        return siblings.join(QLatin1Char(','));
    }
};

// Separates move notifications from the other five kinds. A test that only moves nodes can then
// demand that others stays 0.
class MoveCounter : public NodeTreeObserver
{
public:
    void nodeMoved(Node *) override { ++moves; }
    void nodeAdded(Node *) override { ++others; }
    void nodeAboutToBeRemoved(Node *) override { ++others; }
    void nodeChanged(Node *) override { ++others; }
    void selectionChanged() override { ++others; }
    void dropHighlightChanged() override { ++others; }
    int moves = 0;
    int others = 0;
};

} // namespace

// Random moves of every relation, with and without relative, checked against
// the same moves done on plain lists.
void TestNodeTree::movesMatchAListModel()
{
    NodeTree tree;
    ListTree lists;
    // The fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
    QRandomGenerator random(77031);
    QStringList keys;
    for (int i = 0; i < 60; ++i) {
        const QString key = QStringLiteral("n_%1").arg(i);
        // The first four nodes go to the root level. Later ones pick a parent among the i keys
        // made so far, so the parent already exists.
        const QString parent = i < 4 ? QString() : keys.at(random.bounded(i));
        // For the first four the parent key is empty, and the look-up is relied on to give null,
        // meaning the root level.
        QVERIFY(tree.add(tree.node(parent), NodeTree::Last, key, key));
        lists.children[parent].append(key);
        lists.parent.insert(key, parent);
        keys.append(key);
    }
    QCOMPARE(shape(tree), lists.shape());
    // Done before the observer is attached, otherwise this selection change would be counted in
    // others.
    tree.setSelectedItem(tree.node(QStringLiteral("n_7")));
    const QString nodesBefore = collection(tree);
    MoveCounter counter;
    tree.setObserver(&counter);

    int moved = 0;
    int refused = 0;
    for (int step = 0; step < 3000; ++step) {
        const QString key = keys.at(random.bounded(int(keys.size())));
        // About one move in twelve has no relative. The relative may also be the moved node itself
        // or one of its descendants, which supplies the refusals.
        const QString relative = random.bounded(12) == 0 ? QString() : keys.at(random.bounded(int(keys.size())));
        // Yields 0 to 4. Values outside that range are tested separately in
        // refusesEmptyKeysAndUnknownRelations().
        const auto relation = static_cast<NodeTree::Relation>(random.bounded(5));
        const QString before = shape(tree);
        const int movesBefore = counter.moves;

        const bool done = tree.move(tree.node(key), relation, tree.node(relative));
        // The model's move happens inside this comparison. Without the line the lists would fall
        // behind the tree and later steps would fail.
        QCOMPARE(done, lists.move(key, relation, relative));
        const QString after = shape(tree);
        QCOMPARE(after, lists.shape());
        // Keys are unique, so the shape changes exactly when the node's position does. Refused
        // moves and moves to the same place must send nothing; a real move must send one
        // notification.
        QCOMPARE(counter.moves - movesBefore, after == before ? 0 : 1);
        moved += after != before;
        refused += !done;
        // The full check is costly, so it runs at steps 0, 300 and so on up to 2700, and once more
        // after the loop.
        if (step % 300 == 0) {
            const QString error = checkConsistency(tree);
            QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(error)));
        }
    }
    // Guards the test itself: if nearly all moves were refused or had no effect, the comparisons
    // above would pass without showing much.
    QVERIFY(moved > 1000);
    QVERIFY(refused > 50);
    QCOMPARE(counter.others, 0);
    QCOMPARE(collection(tree), nodesBefore);
    QCOMPARE(keyOf(tree.selectedItem()), QStringLiteral("n_7"));
    const QString error = checkConsistency(tree);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestNodeTree::navigation_data()
{
    // The rows query the tree built from sampleTree. "-" is the expected answer where the
    // neighbour asked for does not exist.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    QTest::newRow("parent") << "p_2" << "parent" << "f_1";
    QTest::newRow("parent at the root level") << "g_1" << "parent" << "-";
    QTest::newRow("root of a deep node") << "p_2" << "root" << "g_0";
    QTest::newRow("root of a second branch") << "t_1" << "root" << "g_1";
    QTest::newRow("root of a root-level node") << "g_1" << "root" << "g_1";
    QTest::newRow("first child") << "g_0" << "firstChild" << "f_1";
    QTest::newRow("last child") << "g_0" << "lastChild" << "f_2";
    QTest::newRow("first child of a leaf") << "p_1" << "firstChild" << "-";
    QTest::newRow("next") << "p_1" << "next" << "p_2";
    QTest::newRow("next of the last sibling") << "p_2" << "next" << "-";
    QTest::newRow("previous at the root level") << "g_1" << "previous" << "g_0";
    QTest::newRow("previous of the first sibling") << "f_1" << "previous" << "-";
    QTest::newRow("first sibling") << "p_2" << "firstSibling" << "p_1";
    QTest::newRow("first sibling at the root level") << "g_1" << "firstSibling" << "g_0";
    QTest::newRow("last sibling of itself") << "f_2" << "lastSibling" << "f_2";
    QTest::newRow("child count") << "f_1" << "childCount" << "2";
    QTest::newRow("child count of a leaf") << "t_1" << "childCount" << "0";
    QTest::newRow("children") << "g_0" << "children" << "f_1 f_2";
    QTest::newRow("depth at the root level") << "g_1" << "depth" << "0";
    QTest::newRow("depth") << "p_1" << "depth" << "2";
    // The collection runs g_0, f_1, p_1, p_2, f_2, g_1, t_1 and counts from 1, which makes f_2 the
    // fifth node and t_1 the seventh.
    QTest::newRow("index") << "f_2" << "index" << "5";
    QTest::newRow("index of the last node") << "t_1" << "index" << "7";
}

void TestNodeTree::navigation()
{
    QFETCH(QString, key);
    QFETCH(QString, query);
    QFETCH(QString, expected);

    NodeTree tree;
    const QString error = runScript(tree, QString::fromLatin1(sampleTree));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Held as const, so the queries below also require the navigation methods to be callable on a
    // const node.
    const Node *node = tree.node(key);
    QVERIFY(node);

    // Node answers are turned into keys and numbers into text, so one string column can serve all
    // queries. A query name not handled below fails the row instead of comparing an empty answer.
    QString answer;
    if (query == QLatin1String("parent"))
        answer = keyOf(node->parent());
    else if (query == QLatin1String("root"))
        answer = keyOf(node->root());
    else if (query == QLatin1String("firstChild"))
        answer = keyOf(node->firstChild());
    else if (query == QLatin1String("lastChild"))
        answer = keyOf(node->lastChild());
    else if (query == QLatin1String("next"))
        answer = keyOf(node->next());
    else if (query == QLatin1String("previous"))
        answer = keyOf(node->previous());
    else if (query == QLatin1String("firstSibling"))
        answer = keyOf(node->firstSibling());
    else if (query == QLatin1String("lastSibling"))
        answer = keyOf(node->lastSibling());
    else if (query == QLatin1String("childCount"))
        answer = QString::number(node->childCount());
    else if (query == QLatin1String("children")) {
        QStringList keys;
        for (const Node *child : node->children())
            keys.append(child->key());
        answer = keys.join(QLatin1Char(' '));
    } else if (query == QLatin1String("depth"))
        answer = QString::number(node->depth());
    else if (query == QLatin1String("index"))
        answer = QString::number(node->index());
    else
        QFAIL("unknown query");
    QCOMPARE(answer, expected);
}

void TestNodeTree::notifications_data()
{
    // Steps in "setup" run before the observer is attached; "events" lists only what "script"
    // causes.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("added in place")
            << "add g_0 root"
            << "add f_1 child g_0; add f_0 previous f_1"
            << QStringList{"added f_1 in g_0", "added f_0 in g_0"};
    QTest::newRow("refusals stay silent")
            << "add g_0 root; add f_1 child g_0"
            << "!add f_1 root; !move g_0 f_1; !rename f_1 g_0; !remove f_9; !place g_0 last f_1;"
               "!place f_1 next f_1; !place f_9 first g_0"
            << QStringList{};
    // Just the top node is announced, not p_1 and p_2. The count of 2 shows that its children are
    // still attached at that moment.
    QTest::newRow("removing a subtree announces its top while intact")
            << "add g_0 root; add f_1 child g_0; add p_1 child f_1; add p_2 child f_1"
            << "remove f_1"
            << QStringList{"removing f_1 with 2 children"};
    // The order matters: first the removal, then the selection and highlight, which by then read
    // as null.
    QTest::newRow("removing the selection and highlight")
            << "add g_0 root; add f_1 child g_0; add p_1 child f_1; select p_1; highlight f_1"
            << "remove f_1"
            << QStringList{"removing f_1 with 1 children", "selection -", "highlight -"};
    QTest::newRow("moved to the new parent")
            << "add g_0 root; add g_1 root; add f_1 child g_1"
            << "move f_1 g_0; move f_1 -"
            << QStringList{"moved f_1 to g_0", "moved f_1 to -"};
    // f_1 is already the first child of g_0, which is where setParent() would put it.
    QTest::newRow("moving to where it already is stays silent")
            << "add g_0 root; add f_1 child g_0; add f_2 child g_0"
            << "move f_1 g_0"
            << QStringList{};
    // Four steps give four entries. The first passes f_2, f_3 and f_4 on its way, yet those
    // siblings cause no entries of their own.
    QTest::newRow("placing sends one notification however far it goes")
            << "add g_0 root; add f_1 child g_0; add f_2 child g_0; add f_3 child g_0; add f_4 child g_0;"
               "add g_1 root; add t_1 child g_1"
            << "place f_1 next f_4; place f_4 first g_0; place f_3 previous t_1; place f_2 last -"
            << QStringList{"moved f_1 to g_0", "moved f_4 to g_0", "moved f_3 to g_1", "moved f_2 to -"};
    QTest::newRow("placing where the node stands stays silent")
            << "add g_0 root; add f_1 child g_0; add f_2 child g_0; add f_3 child g_0; add g_1 root"
            << "place f_1 first g_0; place f_3 last g_0; place f_3 child g_0; place f_2 next f_1;"
               "place f_2 previous f_3; place g_1 last -; place g_1 next -; place g_0 first -"
            << QStringList{};
    // Five entries for nine steps: the first text, expand, collapse, the first tag and the rename
    // to g_9. The repeated text, expand and tag and the rename to the same key stay silent.
    QTest::newRow("changes only when the value changes")
            << "add g_0 root"
            << "text g_0 Hello; text g_0 Hello; expand g_0; expand g_0; collapse g_0;"
               "tag g_0 7; tag g_0 7; rename g_0 g_9; rename g_9 g_9"
            << QStringList{"changed g_0", "changed g_0", "changed g_0", "changed g_0", "changed g_9"};
    QTest::newRow("selection and highlight")
            << "add g_0 root; add g_1 root"
            << "select g_0; select g_0; highlight g_1; select -; highlight -"
            << QStringList{"selection g_0", "highlight g_1", "selection -", "highlight -"};
    // f_1 is counted with g_0 but not announced by itself. No highlight was set, so none is
    // reported, and the second "clear" finds an empty tree and sends nothing.
    QTest::newRow("clear announces every root-level node")
            << "add g_0 root; add f_1 child g_0; add g_1 root; select f_1"
            << "clear; clear"
            << QStringList{"removing g_0 with 1 children", "removing g_1 with 0 children", "selection -"};
}

void TestNodeTree::notifications()
{
    QFETCH(QString, setup);
    QFETCH(QString, script);
    QFETCH(QStringList, events);

    NodeTree tree;
    // Runs before setObserver(), which keeps the setup steps out of the recorded events.
    QString error = runScript(tree, setup);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    RecordingObserver observer(tree);
    tree.setObserver(&observer);
    error = runScript(tree, script);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Compares the whole list, so an extra, missing or reordered notification fails the row.
    QCOMPARE(observer.events, events);
}

void TestNodeTree::refusesNodesOfAnotherTree()
{
    NodeTree tree;
    NodeTree other;
    QString error = runScript(tree, QStringLiteral("add g_0 root; add f_1 child g_0; select f_1; highlight g_0"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The second tree reuses the same keys on purpose: a check that compared keys instead of nodes
    // would mistake the foreign f_1 for the tree's own.
    error = runScript(other, QStringLiteral("add g_0 root; add f_1 child g_0"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString before = snapshot(tree);
    const QString otherBefore = snapshot(other);
    Node *foreign = other.node(QStringLiteral("f_1"));

    QVERIFY(!tree.add(foreign, NodeTree::Child, QStringLiteral("f_2"), QStringLiteral("text")));
    QVERIFY(!tree.setParent(foreign, tree.node(QStringLiteral("g_0"))));
    QVERIFY(!tree.setParent(tree.node(QStringLiteral("f_1")), foreign));
    // Walks the relations by number, which relies on First being the lowest, Child the highest and
    // no gaps between them.
    for (int relation = NodeTree::First; relation <= NodeTree::Child; ++relation) {
        const auto r = NodeTree::Relation(relation);
        QVERIFY(!tree.move(foreign, r, tree.node(QStringLiteral("g_0"))));
        QVERIFY(!tree.move(foreign, r, nullptr));
        QVERIFY(!tree.move(tree.node(QStringLiteral("f_1")), r, foreign));
    }
    QVERIFY(!tree.remove(foreign));
    QVERIFY(!tree.setSelectedItem(foreign));
    QVERIFY(!tree.setDropHighlight(foreign));
    // 0 means "not in this collection", as real indexes start at 1.
    QCOMPARE(tree.indexOf(foreign), 0);
    // g_0 does have a child called f_1, so an answer based on keys would wrongly be true.
    QVERIFY(!tree.node(QStringLiteral("g_0"))->isAncestorOf(foreign));

    QCOMPARE(snapshot(tree), before);
    // The foreign tree must be unchanged too; a half-done operation could have taken f_1 out of
    // it.
    QCOMPARE(snapshot(other), otherBefore);
}

void TestNodeTree::refusesEmptyKeysAndUnknownRelations()
{
    NodeTree tree;
    const QString error = runScript(tree, QStringLiteral("add g_0 root"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    Node *g0 = tree.node(QStringLiteral("g_0"));
    const QString before = snapshot(tree);

    QVERIFY(!tree.add(nullptr, NodeTree::Last, QString(), QStringLiteral("text")));
    QVERIFY(!tree.add(g0, NodeTree::Child, QString(), QStringLiteral("text")));
    // Tries a value just past the valid relations, and then one just below them, once with a
    // relative and once without.
    QVERIFY(!tree.add(g0, static_cast<NodeTree::Relation>(5), QStringLiteral("f_1"), QString()));
    QVERIFY(!tree.add(nullptr, static_cast<NodeTree::Relation>(-1), QStringLiteral("f_1"), QString()));
    QVERIFY(!g0->setKey(QString()));
    // A second node is needed so that the moves below are valid apart from their relation. An
    // empty text, unlike an empty key, is accepted.
    Node *g1 = tree.add(nullptr, NodeTree::Last, QStringLiteral("g_1"), QString());
    QVERIFY(g1);
    const QString withG1 = snapshot(tree);
    for (int relation : {-1, 5, 99}) {
        QVERIFY(!tree.move(g1, static_cast<NodeTree::Relation>(relation), g0));
        QVERIFY(!tree.move(g1, static_cast<NodeTree::Relation>(relation), nullptr));
    }
    QCOMPARE(snapshot(tree), withG1);
    // Brings the tree back to its starting state, so the comparison with before covers the refused
    // adds and the refused setKey() as well.
    QVERIFY(tree.remove(g1));

    QCOMPARE(snapshot(tree), before);
    QVERIFY(!tree.contains(QString()));
}

// Thousands of random adds, moves, renames and removes, checked against a
// record of which keys are alive, their node pointers and the adding order.
void TestNodeTree::manyNodesStayFindable()
{
    NodeTree tree;
    QRandomGenerator random(20240611);
    QHash<QString, Node *> alive; // key -> the pointer add() returned
    QStringList order;            // the expected Nodes collection
    QSet<QString> freed;
    // Numbers both the "f_" and the "r_" keys and only goes up, so no key is generated twice and
    // neither add() nor setKey() should be refused as a duplicate.
    int serial = 0;

    // Picks through order, a list, because a hash has no positions to draw from.
    auto pickAlive = [&]() -> Node * {
        return order.isEmpty() ? nullptr : alive.value(order.at(random.bounded(int(order.size()))));
    };
    auto addOne = [&]() {
        // A null relative, about one time in eight, means the root level. A new node cannot be its
        // own ancestor, so any relation is valid and the add must succeed.
        Node *relative = random.bounded(8) == 0 ? nullptr : pickAlive();
        const auto relation = static_cast<NodeTree::Relation>(random.bounded(5));
        const QString key = QStringLiteral("f_%1").arg(serial++);
        Node *node = tree.add(relative, relation, key, key);
        // QVERIFY returns from the lambda alone, not from the test. That is why the callers ask
        // currentTestFailed() after each call.
        QVERIFY(node);
        alive.insert(key, node);
        order.append(key);
        freed.remove(key);
    };

    for (int i = 0; i < 2000; ++i) {
        addOne();
        if (QTest::currentTestFailed())
            return;
    }
    // Checks the starting tree before the mixed steps, so that a fault in plain adding shows up
    // here.
    QCOMPARE(tree.count(), 2000);
    QString error = checkConsistency(tree);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    for (int step = 0; step < 4000; ++step) {
        // Out of 20 values, 0 to 9 add, 10 to 13 move, 14 to 16 rename and 17 removes. 18 and 19
        // select a node, or remove one once there are more than 2500.
        const int op = random.bounded(20);
        if (op < 10) {
            addOne();
            if (QTest::currentTestFailed())
                return;
        } else if (op < 14) {
            Node *node = pickAlive();
            Node *newParent = random.bounded(10) == 0 ? nullptr : pickAlive();
            // Works out the expected answer by walking up from the new parent, starting with that
            // node itself. Meeting the moved node on the way means setParent() must refuse.
            bool underItself = false;
            for (const Node *n = newParent; n; n = n->parent())
                underItself = underItself || n == node;
            QCOMPARE(tree.setParent(node, newParent), !underItself);
        } else if (op < 17) {
            Node *node = pickAlive();
            const QString key = QStringLiteral("r_%1").arg(serial++);
            // The old key is kept before setKey() replaces it, as the records below are still
            // filed under it.
            const QString old = node->key();
            QVERIFY(node->setKey(key));
            alive.remove(old);
            alive.insert(key, node);
            // Replaced in place, not appended: a rename must not change the node's position in the
            // collection.
            order.replace(order.indexOf(old), key);
            freed.insert(old);
        } else if (op < 18 || tree.count() > 2500) {
            // Removing whole branches at random would empty the tree quickly,
            // so mostly leaves and small branches go.
            Node *node = pickAlive();
            // Each round goes one level down, so the loop ends at a leaf at the latest. It limits
            // the direct children to three, not the size of the whole branch.
            while (node->childCount() > 3)
                node = node->firstChild();
            // The keys have to be gathered before remove(), while the branch can still be walked.
            // A list of pending nodes takes the place of recursion.
            QSet<QString> gone;
            QList<const Node *> pending{node};
            while (!pending.isEmpty()) {
                const Node *n = pending.takeLast();
                gone.insert(n->key());
                for (const Node *child : n->children())
                    pending.append(child);
            }
            QVERIFY(tree.remove(node));
            for (const QString &key : gone)
                alive.remove(key);
            // Drops the removed keys and keeps the rest in sequence, matching a collection that
            // closes its gaps.
            order.removeIf([&gone](const QString &key) { return gone.contains(key); });
            freed.unite(gone);
        } else {
            // Keeps a selection in play, so later removals sometimes take the selected node away
            // and checkConsistency() can notice one left behind.
            Node *node = pickAlive();
            QVERIFY(tree.setSelectedItem(node));
        }
        if (step % 500 == 0) {
            error = checkConsistency(tree);
            QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(error)));
        }
    }

    error = checkConsistency(tree);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Makes sure the removals have not shrunk the tree so far that the comparison below covers
    // little.
    QVERIFY(tree.count() > 1000);
    QCOMPARE(tree.count(), order.size());
    for (int i = 1; i <= tree.count(); ++i) {
        // The list counts from 0 and the collection from 1.
        const QString &key = order.at(i - 1);
        QCOMPARE(tree.nodeAt(i), alive.value(key));
        QCOMPARE(tree.node(key), alive.value(key));
        QCOMPARE(tree.node(key)->key(), key);
    }
    // Without any freed keys the loop below would pass without checking anything, and there would
    // be no key to reuse.
    QVERIFY(!freed.isEmpty());
    for (const QString &key : std::as_const(freed)) {
        QVERIFY(!tree.contains(key));
        QVERIFY(!tree.node(key));
    }
    // Every freed key can be used again.
    const QString reused = *freed.constBegin();
    QVERIFY(tree.add(tree.firstRootNode(), NodeTree::Child, reused, reused));
    // Although it becomes a child of the first root node, the new node must stand last in the
    // collection.
    QCOMPARE(tree.node(reused)->index(), tree.count());
}

// Builds a main function without a GUI application, so no display is needed. The .moc file below
// has to be included because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestNodeTree)
#include "tst_nodetree.moc"
