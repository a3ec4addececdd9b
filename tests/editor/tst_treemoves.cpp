// The command states, the moves and the drag and drop rules of the main
// tree, without a window, and the sub-group counts after any sequence of
// tree commands.

#include "TreeTestSupport.h"
#include "model/Items.h"
#include "model/Links.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The state each edit command ends in after the changes, item then button:
// "+" on, "-" off, "." left as it was.
QString effective(const CommandStateChanges &changes)
{
    // Later entries overwrite earlier ones here, so the result is the state after the whole list
    // has been applied in order. If a list turns the mnuMUp item off and then on again, the single
    // entry "imnuMUp" ends as true and prints "+". The "i" or "b" prefix keeps a menu item and its
    // toolbar button apart, since both carry the same name.
    QHash<QString, bool> state;
    for (const CommandStateChange &change : changes)
        state.insert((change.target == CommandStateChange::MenuItem ? QStringLiteral("i")
                                                                     : QStringLiteral("b"))
                         + change.name,
                     change.enabled);
    // A key that is absent means that no change touched the command, which is not the same as
    // switching it off. The root row relies on this: "Dn:.-" says the button was disabled while
    // the menu item was not mentioned.
    const auto mark = [&state](const QString &key) {
        return !state.contains(key) ? QStringLiteral(".")
                                    : state.value(key) ? QStringLiteral("+") : QStringLiteral("-");
    };
    QStringList parts;
    // The order of this list fixes the order of the expected strings in commandStates_data, so a
    // new command must be added in both places.
    const QList<QPair<const char *, const char *>> commands = {
        {"D", "mnuEDelete"}, {"M", "mnuMove"},  {"I", "mnuEInsertGroup"}, {"U", "mnuMUp"},
        {"Dn", "mnuMDown"},  {"L", "mnuMLeft"}, {"R", "mnuMRight"}};
    for (const auto &[label, name] : commands)
        parts << QString::fromLatin1(label) + QLatin1Char(':')
                + mark(QStringLiteral("i") + QString::fromLatin1(name))
                + mark(QStringLiteral("b") + QString::fromLatin1(name));
    return parts.join(QLatin1Char(' '));
}

// g_0
//   g_1 (1)          f_1 (f_2), g_2
//     g_2 (2)        g_3, f_3
//       g_3 (3)
//   g_4 (1)          f_4, g_7
//     g_7 (2)
//   f_5
void buildStatesDesign(NodeTree &tree)
{
    // The levels are written straight into gaGroups after the nodes are made, so they must agree
    // with the nesting drawn above. The shape puts a group after a field, a field after a group,
    // and a first child under a first child, which are the cases where Up, Down and Right differ.
    DesignBuilder b(tree);
    Node *g1 = b.group(b.form(), 1);
    Node *f1 = b.field(g1, 1, 10);
    b.field(f1, 2, 20);
    Node *g2 = b.group(g1, 2);
    b.group(g2, 3);
    b.field(g2, 3, 30);
    Node *g4 = b.group(b.form(), 4);
    b.field(g4, 4, 40);
    b.group(g4, 7);
    b.field(b.form(), 5, 50);
    // The first pair names its type and the other braces take theirs from it; without it the list
    // would not compile.
    for (const auto &[g, level] : {std::pair {1, 1}, {2, 2}, {3, 3}, {4, 1}, {7, 2}})
        gaGroups[size_t(g)].lGroupLevel = qint16(level);
}

// g_0
//   g_1 (1)   f_1, f_2 (f_3), f_4
//   g_2 (1)   f_6, g_3 (2) with f_5
//   g_4 (1)   f_7
void buildMovesDesign(NodeTree &tree)
{
    // Gives moves both ways across a group border: g_1, g_2 and g_4 are neighbours under the root,
    // f_3 sits under a field, and g_3 comes after a field inside g_2.
    DesignBuilder b(tree);
    Node *g1 = b.group(b.form(), 1);
    b.field(g1, 1, 10);
    Node *f2 = b.field(g1, 2, 20);
    b.field(f2, 3, 30);
    b.field(g1, 4, 40);
    Node *g2 = b.group(b.form(), 2);
    b.field(g2, 6, 60);
    Node *g3 = b.group(g2, 3);
    b.field(g3, 5, 50);
    Node *g4 = b.group(b.form(), 4);
    b.field(g4, 7, 70);
    for (const auto &[g, level] : {std::pair {1, 1}, {2, 1}, {3, 2}, {4, 1}})
        gaGroups[size_t(g)].lGroupLevel = qint16(level);
}

// g_0
//   g_1 (1)   f_1 (f_2), g_2 (2) with f_3
//   g_3 (1)   g_4 (20)
//   g_5 (1)
void buildDragDesign(NodeTree &tree)
{
    // g_4 gets level 20 although it is only two deep in the tree. That reaches the level limit
    // without building twenty nested groups, and it leaves its parent g_3 at level 1.
    DesignBuilder b(tree);
    Node *g1 = b.group(b.form(), 1);
    Node *f1 = b.field(g1, 1, 10);
    b.field(f1, 2, 20);
    Node *g2 = b.group(g1, 2);
    b.field(g2, 3, 30);
    Node *g3 = b.group(b.form(), 3);
    b.group(g3, 4);
    b.group(b.form(), 5);
    for (const auto &[g, level] : {std::pair {1, 1}, {2, 2}, {3, 1}, {4, 20}, {5, 1}})
        gaGroups[size_t(g)].lGroupLevel = qint16(level);
}

// Prints each listed group as index:level/count, so one string comparison covers both fields of
// all of them. "2:1/1" reads as group 2 at level 1 with one direct sub-group. The caller must list
// the groups in the order of the expected string.
QString levels(std::initializer_list<qint32> groups)
{
    QStringList parts;
    for (qint32 g : groups)
        parts << QStringLiteral("%1:%2/%3")
                     .arg(g)
                     .arg(gaGroups[size_t(g)].lGroupLevel)
                     .arg(gaGroups[size_t(g)].iNrOfSubGroups);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Each test builds a small design in the environment's tree, selects a node, calls one command on
// TreeCommands and then reads back the tree, the global gaGroups records and the recorded window
// calls and messages. Selection comes before the command because the commands act on the selected
// node, and a drag also takes the selected node as the one dragged. The data-driven tests keep
// inputs and expected results in the matching _data method.
class TestTreeMoves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row as well as every plain test, so no row
    // sees the tree, selection or messages of the row before.
    void init() { m_env = std::make_unique<TreeCommandsEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void commandStates_data();
    void commandStates();
    void insertPositionRule();
    void siblingPosition();
    void moves_data();
    void moves();
    void movesKeepTheSubtreeAndNeverChangeTheDesign();
    void dragOver_data();
    void dragOver();
    void otherParentByText();
    void drops_data();
    void drops();
    void dropOnAFieldWithoutRoom();
    void countsHoldAfterAnySequence();

private:
    std::unique_ptr<TreeCommandsEnvironment> m_env;
};

void TestTreeMoves::commandStates_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("level"); // of g_2; 0 leaves it
    QTest::addColumn<bool>("outOfResources");
    QTest::addColumn<QString>("states");

    // Each pair is item then button, in the order D M I U Dn L R. The Move entry ends in "." in
    // every row, because the changes hold nothing for a button of that name.
    QTest::newRow("root") << "g_0" << 0 << false << "D:-- M:-. I:++ U:-- Dn:.- L:-- R:--";
    QTest::newRow("first group under the root")
        << "g_1" << 0 << false << "D:++ M:+. I:++ U:-- Dn:++ L:-- R:--";
    QTest::newRow("first field under a first field")
        << "f_2" << 0 << false << "D:++ M:+. I:++ U:-- Dn:++ L:++ R:--";
    QTest::newRow("group after a field") << "g_2" << 0 << false
                                         << "D:++ M:+. I:++ U:++ Dn:++ L:++ R:--";
    // Up is off because g_3 is the first child and its parent g_2 follows the field f_1, where a
    // group cannot go. Down is on because f_3 follows it.
    QTest::newRow("first group of a group after a field")
        << "g_3" << 0 << false << "D:++ M:+. I:++ U:-- Dn:++ L:++ R:--";
    // g_7 has no next sibling, and its parent g_4 is followed by the field f_5, so there is no
    // group to move down into. Compare g_2, also a last child, whose parent g_1 is followed by
    // g_4: there Down is on.
    QTest::newRow("last group of a group before a field")
        << "g_7" << 0 << false << "D:++ M:+. I:++ U:++ Dn:-- L:++ R:--";
    QTest::newRow("field under the root") << "f_5" << 0 << false
                                          << "D:++ M:+. I:++ U:++ Dn:-- L:-- R:++";
    // Level 20 is the deepest a group may have, so no group can be inserted into one. The rows for
    // levels 20 and 19 pin the border: 20 switches Insert Group off, 19 still allows it.
    QTest::newRow("group of level 20") << "g_2" << 20 << false
                                       << "D:++ M:+. I:-- U:++ Dn:++ L:++ R:--";
    QTest::newRow("field in a group of level 20")
        << "f_3" << 20 << false << "D:++ M:+. I:-- U:++ Dn:-- L:++ R:++";
    QTest::newRow("group of level 19") << "g_2" << 19 << false
                                       << "D:++ M:+. I:++ U:++ Dn:++ L:++ R:--";
    // When out of resources the Insert Group state is left alone, hence "..". The next row shows
    // that the level limit still switches it off in that case.
    QTest::newRow("out of resources") << "g_2" << 0 << true
                                      << "D:++ M:+. I:.. U:++ Dn:++ L:++ R:--";
    QTest::newRow("out of resources at level 20")
        << "g_2" << 20 << true << "D:++ M:+. I:-- U:++ Dn:++ L:++ R:--";
}

void TestTreeMoves::commandStates()
{
    QFETCH(QString, selected);
    QFETCH(int, level);
    QFETCH(bool, outOfResources);
    QFETCH(QString, states);
    buildStatesDesign(m_env->tree());
    // The override has to come after the build, which sets group 2 to level 2. Zero serves as
    // "leave it" in the data column.
    if (level)
        gaGroups[2].lGroupLevel = qint16(level);
    gbOutOfResources = outOfResources;
    m_env->select(selected);

    QCOMPARE(effective(m_env->commands.mUpdateCommandStates()), states);
}

void TestTreeMoves::insertPositionRule()
{
    // The chain is f_1 holding f_2 and f_3, then f_4 under f_3 and f_5 under f_4. A field may be
    // inserted beside f_1, f_2 or f_3 but not beside the two deeper ones. f_2 and f_3 lie equally
    // deep, yet only f_2 takes a child: f_3 has one already.
    buildChain(m_env->tree());
    const auto allowed = [this](const char *key) {
        return TreeCommands::mbInsertPositionAllowed(m_env->node(QString::fromLatin1(key)));
    };
    const auto childAllowed = [this](const char *key) {
        return TreeCommands::mbChildInsertAllowed(m_env->node(QString::fromLatin1(key)));
    };
    QVERIFY(allowed("f_1"));
    QVERIFY(allowed("f_2"));
    QVERIFY(allowed("f_3"));
    QVERIFY(!allowed("f_4"));
    QVERIFY(!allowed("f_5"));
    QVERIFY(childAllowed("f_2"));
    QVERIFY(!childAllowed("f_3"));
}

void TestTreeMoves::siblingPosition()
{
    buildStatesDesign(m_env->tree());
    // Positions count from zero over groups and fields together: f_5 comes after g_1 and g_4 under
    // the root, which gives 2.
    QCOMPARE(TreeCommands::mlGetSiblingPosition(m_env->node(QStringLiteral("g_1"))), 0);
    QCOMPARE(TreeCommands::mlGetSiblingPosition(m_env->node(QStringLiteral("f_5"))), 2);
    // The second design reuses keys such as g_1 and f_1, so nodes are looked up again by key
    // instead of being kept from the first one.
    DesignBuilder b(m_env->tree());
    Node *g = b.group(b.form(), 1);
    for (qint32 slot = 1; slot <= 4; ++slot)
        b.field(g, slot, qint16(slot * 10));
    QCOMPARE(TreeCommands::mlGetSiblingPosition(m_env->node(QStringLiteral("f_1"))), 0);
    QCOMPARE(TreeCommands::mlGetSiblingPosition(m_env->node(QStringLiteral("f_4"))), 3);
}

void TestTreeMoves::moves_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("groups"); // index:level/count of groups 0 to 4

    const QString unmoved = QStringLiteral("g_0\n  g_1\n    f_1\n    f_2\n      f_3\n    f_4\n"
                                           "  g_2\n    f_6\n    g_3\n      f_5\n  g_4\n    f_7");
    // The result for every row that moves a field or nothing at all, since only a moved group
    // changes a level or a count.
    const QString counts = QStringLiteral("0:0/3 1:1/0 2:1/1 3:2/0 4:1/0");
    QTest::newRow("down out of the group: first in the next")
        << "f_4" << "down"
        << "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n  g_2\n    f_4\n    f_6\n    g_3\n"
           "      f_5\n  g_4\n    f_7"
        << counts;
    QTest::newRow("down swaps") << "f_2" << "down"
                                << "g_0\n  g_1\n    f_1\n    f_4\n    f_2\n      f_3\n  g_2\n"
                                   "    f_6\n    g_3\n      f_5\n  g_4\n    f_7"
                                << counts;
    QTest::newRow("up swaps") << "f_4" << "up"
                              << "g_0\n  g_1\n    f_1\n    f_4\n    f_2\n      f_3\n  g_2\n"
                                 "    f_6\n    g_3\n      f_5\n  g_4\n    f_7"
                              << counts;
    QTest::newRow("up out of the group: last under the group before")
        << "f_7" << "up"
        << "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n    f_4\n  g_2\n    f_6\n    g_3\n"
           "      f_5\n    f_7\n  g_4"
        << counts;
    // Up from a first child looks at what stands before the parent. Before g_3 stands f_6, and a
    // field can go under a field, so f_5 becomes its child. In the row above, the node before g_4
    // is the group g_2, and f_7 becomes its last child.
    QTest::newRow("up out of the group: last under the field before")
        << "f_5" << "up"
        << "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n    f_4\n  g_2\n    f_6\n      f_5\n"
           "    g_3\n  g_4\n    f_7"
        << counts;
    QTest::newRow("up of a first group under a group: nothing")
        << "g_1" << "up" << unmoved << counts;
    // g_2 goes from the root into g_1: the root drops from 3 to 2, g_1 rises from 0 to 1 and g_2
    // gets level 2. g_3 keeps level 2 although it now lies three deep, because a move updates the
    // level of the moved group and not of the groups inside it.
    QTest::newRow("right of a group: last in the group before")
        << "g_2" << "right"
        << "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n    f_4\n    g_2\n      f_6\n      g_3\n"
           "        f_5\n  g_4\n    f_7"
        << "0:0/2 1:1/1 2:2/1 3:2/0 4:1/0";
    // The reverse case: g_3 goes to level 1, g_2 loses its one sub-group and the root rises from 3
    // to 4.
    QTest::newRow("left of a group: after its parent")
        << "g_3" << "left"
        << "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n    f_4\n  g_2\n    f_6\n  g_3\n    f_5\n"
           "  g_4\n    f_7"
        << "0:0/4 1:1/0 2:1/0 3:1/0 4:1/0";
    QTest::newRow("left of a field: after its parent field")
        << "f_3" << "left"
        << "g_0\n  g_1\n    f_1\n    f_2\n    f_3\n    f_4\n  g_2\n    f_6\n    g_3\n"
           "      f_5\n  g_4\n    f_7"
        << counts;
    QTest::newRow("right of a field: last under the field before")
        << "f_4" << "right"
        << "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n      f_4\n  g_2\n    f_6\n    g_3\n"
           "      f_5\n  g_4\n    f_7"
        << counts;
    QTest::newRow("left of a child of the root: nothing") << "g_1" << "left" << unmoved << counts;
    QTest::newRow("right of a group after a field: nothing")
        << "g_3" << "right" << unmoved << counts;
}

void TestTreeMoves::moves()
{
    QFETCH(QString, selected);
    QFETCH(QString, move);
    QFETCH(QString, shape);
    QFETCH(QString, groups);
    // The design must exist before select can find the node by key. After the move both the
    // selection and the highlight have to be on the moved node, so that a second press moves the
    // same node again.
    buildMovesDesign(m_env->tree());
    m_env->select(selected);
    TreeCommands &c = m_env->commands;

    if (move == QLatin1String("up"))
        c.mMoveSelectedUp();
    else if (move == QLatin1String("down"))
        c.mMoveSelectedDown();
    else if (move == QLatin1String("left"))
        c.mMoveSelectedLeft();
    else
        c.mMoveSelectedRight();

    QCOMPARE(m_env->shape(), shape);
    QCOMPARE(levels({0, 1, 2, 3, 4}), groups);
    // An empty string means that no stored count differs from the tree. This covers the groups as
    // the tree has them, apart from the expected string above.
    QCOMPARE(subGroupCountsOff(m_env->tree()), QString());
    QCOMPARE(m_env->selectedKey(), selected);
    QCOMPARE(m_env->highlightKey(), selected);
    QVERIFY(!gbDesignChanged);
    // The tree is shown again as often as it was hidden, last of all.
    const QStringList &calls = m_env->window.calls;
    // A move that does nothing may leave the list empty, so the check of the last call is guarded.
    // Equal counts alone would also accept show before hide, which would leave the tree hidden.
    QCOMPARE(calls.count(QStringLiteral("hide")), calls.count(QStringLiteral("show")));
    if (!calls.isEmpty())
        QCOMPARE(calls.last(), QStringLiteral("show"));
}

void TestTreeMoves::movesKeepTheSubtreeAndNeverChangeTheDesign()
{
    // The field chain: Move left of X lands after C2; of Y nothing moves.
    buildChain(m_env->tree());
    // Expanded beforehand so the test can tell whether the moved branch keeps its open state along
    // with its child f_5.
    m_env->node(QStringLiteral("f_4"))->setExpanded(true);
    m_env->select(QStringLiteral("f_4"));

    m_env->commands.mMoveSelectedLeft();

    QCOMPARE(m_env->shape(),
             QStringLiteral("g_0\n  g_1\n    f_1\n      f_2\n      f_3\n      f_4\n        f_5"));
    QVERIFY(m_env->node(QStringLiteral("f_4"))->isExpanded());

    buildChain(m_env->tree());
    const QString chain = m_env->shape();
    m_env->select(QStringLiteral("f_5"));
    // Left would put f_5 after its parent f_4, a place that insertPositionRule shows as not
    // allowed, so the tree has to stay as it was.
    m_env->commands.mMoveSelectedLeft();
    QCOMPARE(m_env->shape(), chain);
    QVERIFY(!gbDesignChanged);
}

void TestTreeMoves::dragOver_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("under");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<bool>("scrolls");

    // The two flags are separate answers. A node inside the dragged branch gives neither a
    // highlight nor scrolling, while a node that is refused for another reason still lets the tree
    // scroll, so that the user can reach a valid target.
    QTest::newRow("group over its own sub-group") << "g_1" << "g_2" << false << false;
    QTest::newRow("group over its own field") << "g_1" << "f_2" << false << false;
    QTest::newRow("group over a field under a field") << "g_3" << "f_2" << false << true;
    // g_3 itself has level 1; the 20 belongs to its child g_4. The rule therefore also looks at
    // the groups inside the target and not just at the target's own level.
    QTest::newRow("group over a group holding level 20") << "g_1" << "g_3" << false << true;
    QTest::newRow("group over the root") << "g_2" << "g_0" << true << true;
    QTest::newRow("group over a group") << "g_2" << "g_5" << true << true;
    QTest::newRow("group over a field in a group") << "g_5" << "f_1" << true << true;
    QTest::newRow("field over a group") << "f_3" << "g_1" << true << true;
    QTest::newRow("field over a field under a field") << "f_3" << "f_2" << true << true;
    QTest::newRow("field over its own child") << "f_1" << "f_2" << false << false;
    QTest::newRow("field over itself") << "f_1" << "f_1" << true << true;
}

void TestTreeMoves::dragOver()
{
    QFETCH(QString, dragged);
    QFETCH(QString, under);
    QFETCH(bool, highlighted);
    QFETCH(bool, scrolls);
    buildDragDesign(m_env->tree());
    m_env->select(dragged);

    // No key for the dragged node is passed in; it is the node selected just before. The return
    // value tells the caller whether to go on with scrolling.
    const bool goOn = m_env->commands.mDragOverNode(m_env->node(under));

    QCOMPARE(goOn, scrolls);
    // A refused node is not highlighted, and the old highlight is gone.
    QCOMPARE(m_env->highlightKey(), highlighted ? under : QString());
    QCOMPARE(m_env->selectedKey(), dragged);
}

void TestTreeMoves::otherParentByText()
{
    buildDragDesign(m_env->tree());
    m_env->select(QStringLiteral("g_2"));
    // g_2 lies under g_1 and g_5 under the root, so the two parents show different texts and the
    // flag is set.
    m_env->commands.mDragOverNode(m_env->node(QStringLiteral("g_5")));
    QVERIFY(m_env->commands.mbGroupToOtherParent);

    // The parents differ, but show the same text.
    m_env->node(QStringLiteral("g_1"))->setText(m_env->node(QStringLiteral("g_0"))->text());
    m_env->commands.mDragOverNode(m_env->node(QStringLiteral("g_5")));
    QVERIFY(!m_env->commands.mbGroupToOtherParent);

    // Both groups are children of the root, so this is the plain case of one common parent.
    m_env->select(QStringLiteral("g_5"));
    m_env->commands.mDragOverNode(m_env->node(QStringLiteral("g_1")));
    QVERIFY(!m_env->commands.mbGroupToOtherParent);
    // A field under the pointer clears it and sets nothing.
    m_env->commands.mbGroupToOtherParent = true;
    m_env->commands.mDragOverNode(m_env->node(QStringLiteral("f_1")));
    QVERIFY(!m_env->commands.mbGroupToOtherParent);
}

void TestTreeMoves::drops_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("groups"); // index:level/count of groups 0 to 5
    QTest::addColumn<qint16>("alignment"); // of the dragged group; 0 for a field
    QTest::addColumn<QString>("highlight");

    // The shape stays as it was, since g_2 is already the last child of g_1. The alignment id is
    // still reset to -2, because the comparison is between the dragged group's parent, g_1, and
    // the target's parent, g_0.
    QTest::newRow("group onto its own parent")
        << "g_2" << "g_1"
        << "g_0\n  g_1\n    f_1\n      f_2\n    g_2\n      f_3\n  g_3\n    g_4\n  g_5"
        << "0:0/3 1:1/1 2:2/0 3:1/1 4:20/0 5:1/0" << qint16(-2) << "g_2";
    // g_1 and g_5 share the root as parent, so the id 7 survives although g_1 ends up under g_5.
    // Its level becomes 2, while g_2 inside it stays at 2 until the links are rebuilt.
    QTest::newRow("group onto a sibling group")
        << "g_1" << "g_5"
        << "g_0\n  g_3\n    g_4\n  g_5\n    g_1\n      f_1\n        f_2\n      g_2\n        f_3"
        << "0:0/2 1:2/1 2:2/0 3:1/1 4:20/0 5:1/1" << qint16(7) << "g_1";
    QTest::newRow("group onto the root")
        << "g_1" << "g_0"
        << "g_0\n  g_3\n    g_4\n  g_5\n  g_1\n    f_1\n      f_2\n    g_2\n      f_3"
        << "0:0/3 1:1/1 2:2/0 3:1/1 4:20/0 5:1/0" << qint16(7) << "g_1";
    // A group dropped on a field keeps its alignment, whatever the parents.
    QTest::newRow("group onto a field in another group")
        << "g_5" << "f_1"
        << "g_0\n  g_1\n    f_1\n      f_2\n    g_5\n    g_2\n      f_3\n  g_3\n    g_4"
        << "0:0/2 1:1/2 2:2/0 3:1/1 4:20/0 5:2/0" << qint16(7) << "g_5";
    QTest::newRow("field onto a group")
        << "f_2" << "g_5"
        << "g_0\n  g_1\n    f_1\n    g_2\n      f_3\n  g_3\n    g_4\n  g_5\n    f_2"
        << "0:0/3 1:1/1 2:2/0 3:1/1 4:20/0 5:1/0" << qint16(0) << "f_2";
    QTest::newRow("field onto a field")
        << "f_3" << "f_1"
        << "g_0\n  g_1\n    f_1\n      f_2\n    f_3\n    g_2\n  g_3\n    g_4\n  g_5"
        << "0:0/3 1:1/1 2:2/0 3:1/1 4:20/0 5:1/0" << qint16(0) << "f_3";
    QTest::newRow("onto itself")
        << "g_2" << "g_2"
        << "g_0\n  g_1\n    f_1\n      f_2\n    g_2\n      f_3\n  g_3\n    g_4\n  g_5"
        << "0:0/3 1:1/1 2:2/0 3:1/1 4:20/0 5:1/0" << qint16(7) << "g_2";
}

void TestTreeMoves::drops()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(QString, shape);
    QFETCH(QString, groups);
    QFETCH(qint16, alignment);
    QFETCH(QString, highlight);
    buildDragDesign(m_env->tree());
    // An alignment id of its own, which only a move to another parent resets.
    const qint32 draggedGroup = glKeyIndex(dragged);
    // Field and group keys share the same index range: f_2 also gives 2, which is the record of
    // g_2. Without this check a field row would write into a group that has nothing to do with it.
    if (gbIsGroupKey(dragged))
        gaGroups[size_t(draggedGroup)].lAlignmentGroupId = 7;
    m_env->select(dragged);
    // The drag-over step runs first, as in a real drag, because it sets both the highlight and
    // mbGroupToOtherParent for the drop that follows.
    QVERIFY(m_env->commands.mDragOverNode(m_env->node(target)));
    QCOMPARE(m_env->highlightKey(), target);

    m_env->commands.mMoveDraggedNode(target);

    QCOMPARE(m_env->shape(), shape);
    QCOMPARE(levels({0, 1, 2, 3, 4, 5}), groups);
    QCOMPARE(subGroupCountsOff(m_env->tree()), QString());
    if (gbIsGroupKey(dragged))
        QCOMPARE(gaGroups[size_t(draggedGroup)].lAlignmentGroupId, alignment);
    QCOMPARE(m_env->highlightKey(), highlight);
    QCOMPARE(m_env->selectedKey(), dragged);
    QVERIFY(!gbDesignChanged);
    QVERIFY(m_env->messages.records.isEmpty());
}

void TestTreeMoves::dropOnAFieldWithoutRoom()
{
    buildChain(m_env->tree());
    DesignBuilder::fieldAt(6);
    // A sixth field directly in G, dropped on C1, C2, then on X and Y.
    Node *extra = m_env->tree().add(m_env->node(QStringLiteral("g_1")), NodeTree::Last,
                                    QStringLiteral("f_6"), QStringLiteral("field6"));
    QVERIFY(extra);
    m_env->select(QStringLiteral("f_6"));
    m_env->commands.mMoveDraggedNode(QStringLiteral("f_2"));
    // Comparing with the pointer from add shows that the same node object was moved, so pointers
    // to a node stay valid across a drop.
    QCOMPARE(m_env->node(QStringLiteral("f_2"))->next(), extra);

    m_env->select(QStringLiteral("f_6"));
    m_env->commands.mMoveDraggedNode(QStringLiteral("f_3"));
    QCOMPARE(m_env->node(QStringLiteral("f_3"))->next(), extra);

    // Nothing may follow X, which has a child already: refused with a box.
    const QString before = m_env->shape();
    // The highlight is set by hand because this test calls the drop without a drag-over before it.
    m_env->select(QStringLiteral("f_6"));
    m_env->tree().setDropHighlight(m_env->node(QStringLiteral("f_4")));
    m_env->commands.mMoveDraggedNode(QStringLiteral("f_4"));
    QCOMPARE(m_env->shape(), before);
    QCOMPARE(m_env->messages.records.size(), 1);
    QCOMPARE(m_env->messages.records.first().kind, quint8(2));
    QCOMPARE(m_env->messages.records.first().number, 9);
    QCOMPARE(m_env->messages.records.first().buttons, qint16(48));

    // Y has no child: the field becomes its only child; Y stays highlighted.
    m_env->select(QStringLiteral("f_6"));
    m_env->tree().setDropHighlight(m_env->node(QStringLiteral("f_5")));
    m_env->commands.mMoveDraggedNode(QStringLiteral("f_5"));
    QCOMPARE(extra->parent()->key(), QStringLiteral("f_5"));
    QCOMPARE(m_env->highlightKey(), QStringLiteral("f_5"));
    // Still the one message from the refused drop, so the accepted one showed nothing.
    QCOMPARE(m_env->messages.records.size(), 1);
}

void TestTreeMoves::countsHoldAfterAnySequence()
{
    // Random commands on a small design: every group's sub-group count stays
    // the number of group nodes under it, and a link rebuild then gives
    // every group its depth as level.
    for (quint32 seed = 1; seed <= 12; ++seed) {
        // Each seed starts from the same design and runs 60 commands, 720 over all twelve. Fixed
        // seeds make a failure repeat exactly, but adding or removing a draw from random changes
        // every sequence after it.
        buildMovesDesign(m_env->tree());
        QRandomGenerator random(seed);
        QStringList done;
        for (int step = 0; step < 60; ++step) {
            const int count = m_env->tree().count();
            // nodeAt counts from 1, while bounded(count) gives 0 to count - 1, hence the added
            // one.
            Node *node = m_env->tree().nodeAt(int(random.bounded(count)) + 1);
            m_env->commands.mSelectNode(node);
            // Refilled before every command, so that answers used up by an earlier step cannot
            // leave a later question without one.
            m_env->messages.answers = {vbYes, vbYes, vbYes, vbYes, vbYes, vbYes, vbYes, vbYes};
            const int command = int(random.bounded(8));
            // Noted before the command runs: the key could no longer be read after a delete, and a
            // failing command is then the last in the list.
            done << QStringLiteral("%1 on %2").arg(command).arg(node->key());
            switch (command) {
            case 0: m_env->commands.mMoveSelectedUp(); break;
            case 1: m_env->commands.mMoveSelectedDown(); break;
            case 2: m_env->commands.mMoveSelectedLeft(); break;
            case 3: m_env->commands.mMoveSelectedRight(); break;
            case 4: m_env->commands.mInsertNewPicture(); break;
            case 5:
                // A further one in four, so a delete is tried in about one step of 32 and the tree
                // is not emptied early.
                if (random.bounded(4) == 0)
                    m_env->commands.mDeleteSelectedNode();
                break;
            default: {
                // A drag onto a random node, as the rules allow it.
                Node *under = m_env->tree().nodeAt(
                    int(random.bounded(m_env->tree().count())) + 1);
                // A true return can mean just that scrolling may go on over a refused node, so a
                // highlight is required too before dropping.
                if (m_env->commands.mDragOverNode(under) && m_env->tree().dropHighlight())
                    m_env->commands.mMoveDraggedNode(m_env->tree().dropHighlight()->key());
                break;
            }
            }
            const QString off = subGroupCountsOff(m_env->tree());
            if (!off.isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1 after %2: %3")
                                     .arg(seed)
                                     .arg(done.join(QLatin1String(", ")), off)));
        }
        // The counts are checked after every step, but the levels only here, because a moved
        // group's sub-groups keep their old level until this rebuild.
        QVERIFY(gRebuildPointers());
        for (int i = 1; i <= m_env->tree().count(); ++i) {
            const Node *node = m_env->tree().nodeAt(i);
            if (!gbIsGroupKey(node->key()) || node->key() == kRootKey)
                continue;
            QCOMPARE(gaGroups[size_t(glKeyIndex(node->key()))].lGroupLevel,
                     qint16(node->depth()));
        }
    }
}

// The class is declared in a source file, so the moc output has to be included below it for its
// meta-object to be defined.
QTEST_MAIN(TestTreeMoves)
#include "tst_treemoves.moc"
