// The walks that find the following and the preceding node of the shown
// node's kind, over a tree with sub-groups, a field under a field and
// pictures between the fields.

#include "platform/NodeTree.h"
#include "properties/TreeWalks.h"

#include <QtTest>

using namespace qme;

namespace {

// The form "g_0" with
//   G1 "g_1": F1 "f_1" (with the child C1 "f_2"), then the sub-group
//             G2 "g_2" with F2 "f_3";
//   G3 "g_3": P1 "p_4", F3 "f_5", P2 "p_6".
void buildTree(NodeTree &tree)
{
    // The form's key starts with "g_" like the keys of the groups, so only the walks' own rule
    // keeps it out of their results; several rows below check this.
    Node *form = tree.add(nullptr, NodeTree::Last, QStringLiteral("g_0"), QStringLiteral("Form"));
    // Each node goes in as the last child of its parent, so the order of these calls fixes the
    // order of siblings. Fields and pictures are numbered in depth-first order: f_1, f_2, f_3,
    // p_4, f_5, p_6.
    const auto add = [&tree](Node *parent, const char *key) {
        return tree.add(parent, NodeTree::Last, QLatin1String(key), QLatin1String(key));
    };
    Node *g1 = add(form, "g_1");
    Node *f1 = add(g1, "f_1");
    add(f1, "f_2");
    Node *g2 = add(g1, "g_2");
    add(g2, "f_3");
    Node *g3 = add(form, "g_3");
    add(g3, "p_4");
    add(g3, "f_5");
    add(g3, "p_6");
}

// Turns a missing node into the text "none", so the tables can expect "no result" and a failed
// comparison prints keys instead of pointers.
QString keyOf(const Node *node)
{
    return node ? node->key() : QStringLiteral("none");
}

} // namespace

class TestTreeWalks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row, so the same keys can be added again
    // and no row sees another row's tree.
    void init() { buildTree(m_tree); }
    void cleanup() { m_tree.clear(); }

    void sheetWalks_data();
    void sheetWalks();
    void flagsOfTheForwardWalk_data();
    void flagsOfTheForwardWalk();
    void walksBelowAGroup_data();
    void walksBelowAGroup();
    void kindIsComparedOnTwoCharacters();

private:
    NodeTree m_tree;
};

void TestTreeWalks::sheetWalks_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("previous");

    // Depth-first order puts a node before its children, so f_1 is followed by its child f_2, and
    // f_2 in turn is preceded by its parent.
    QTest::newRow("F1: its own child comes next") << "f_1"
                                                  << "f_2"
                                                  << "none";
    QTest::newRow("C1: into the sub-group") << "f_2"
                                            << "f_3"
                                            << "f_1";
    // From f_3 the walk has to climb out of g_2 and g_1, enter g_3 and pass p_4, whose first two
    // characters differ, before it reaches f_5.
    QTest::newRow("F2: out of the sub-group, past P1") << "f_3"
                                                       << "f_5"
                                                       << "f_2";
    QTest::newRow("F3: the last field, past P2") << "f_5"
                                                 << "none"
                                                 << "f_3";
    QTest::newRow("G1: the first group, never the form") << "g_1"
                                                         << "g_2"
                                                         << "none";
    QTest::newRow("G2: the sub-group") << "g_2"
                                       << "g_3"
                                       << "g_1";
    // The groups in depth-first order are g_1, g_2, g_3, so the result is the nested g_2 and not
    // the sibling g_1.
    QTest::newRow("G3: the last descendant group of G1 precedes") << "g_3"
                                                                   << "none"
                                                                   << "g_2";
    QTest::newRow("P1: fields are skipped") << "p_4"
                                            << "p_6"
                                            << "none";
    QTest::newRow("P2") << "p_6"
                        << "none"
                        << "p_4";
    QTest::newRow("the form itself") << "g_0"
                                     << "none"
                                     << "none";
}

void TestTreeWalks::sheetWalks()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, previous);

    // These walks get no kind argument: they take it from the node itself. The check below makes a
    // mistyped key in the table fail here, before a walk is run.
    const Node *node = m_tree.node(current);
    QVERIFY(node);
    QCOMPARE(keyOf(gFollowingNodeOfKind(m_tree, node)), next);
    QCOMPARE(keyOf(gPrecedingNodeOfKind(m_tree, node)), previous);
}

void TestTreeWalks::flagsOfTheForwardWalk_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("currentFound");

    QTest::newRow("found") << "f_3"
                           << "f_" << "f_5" << true << true;
    // With f_5 the walk meets the current node but nothing after it, so only the second flag is
    // set. That separates "no successor" from "current node not met".
    QTest::newRow("the last of its kind") << "f_5"
                                          << "f_" << "none" << false << true;
    // The form is both start and current node here. The walk looks only below its start, never
    // meets the current node, and so does not offer g_1 either.
    QTest::newRow("the form is no child of itself") << "g_0"
                                                                 << "g_" << "none" << false
                                                                 << false;
    // The kind is independent of the current node: from f_1 the walk passes f_2, g_2, f_3 and g_3
    // and stops at p_4.
    QTest::newRow("another kind than the current's") << "f_1"
                                                     << "p_" << "p_4" << true << true;
}

void TestTreeWalks::flagsOfTheForwardWalk()
{
    QFETCH(QString, current);
    QFETCH(QString, kind);
    QFETCH(QString, result);
    QFETCH(bool, found);
    QFETCH(bool, currentFound);

    // The walk reports through these two references, and both go in as false.
    bool isFound = false;
    bool isCurrentFound = false;
    const Node *next = oFindFollowField(m_tree.node(current), m_tree.node(QStringLiteral("g_0")),
                                        isFound, isCurrentFound, kind);
    QCOMPARE(keyOf(next), result);
    QCOMPARE(isFound, found);
    QCOMPARE(isCurrentFound, currentFound);
}

void TestTreeWalks::walksBelowAGroup_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("previous");

    // The start node is never a candidate, nor is anything outside it.
    QTest::newRow("G2 below G1") << "g_1"
                                 << "f_1"
                                 << "g_" << "g_2" << "none";
    // g_2 lies above f_3 and has the wanted kind, yet as the start node it is not a result in
    // either direction.
    QTest::newRow("G2 itself as the start") << "g_2"
                                            << "f_3"
                                            << "g_" << "none" << "none";
    // Going back from f_3, its own parent g_2 comes first and counts as preceding. Going forward,
    // g_3 would be next but lies outside g_1.
    QTest::newRow("the group above the current field") << "g_1"
                                                       << "f_3"
                                                       << "g_" << "none" << "g_2";
    QTest::newRow("G3 does not see G1's fields") << "g_3"
                                                 << "f_5"
                                                 << "f_" << "none" << "none";
}

void TestTreeWalks::walksBelowAGroup()
{
    QFETCH(QString, start);
    QFETCH(QString, current);
    QFETCH(QString, kind);
    QFETCH(QString, next);
    QFETCH(QString, previous);

    const Node *startNode = m_tree.node(start);
    const Node *currentNode = m_tree.node(current);
    bool found = false;
    bool currentFound = false;
    Node *following = oFindFollowField(currentNode, startNode, found, currentFound, kind);
    // The returned node counts only when the flag is set, so the pointer is read together with it.
    QCOMPARE(keyOf(found ? following : nullptr), next);
    // The backward walk takes the same flag variable, so what the forward walk left in it must be
    // cleared first.
    found = false;
    QCOMPARE(keyOf(oFindPrevField(currentNode, startNode, found, kind)), previous);
}

void TestTreeWalks::kindIsComparedOnTwoCharacters()
{
    // A kind of one character, or of three, matches no key.
    const Node *f1 = m_tree.node(QStringLiteral("f_1"));
    const Node *form = m_tree.node(QStringLiteral("g_0"));
    // "f" is the start of a key, "f_2" is a complete key in the tree, and "F_" differs only in
    // case; none of them may match.
    for (const QString &kind : {QStringLiteral("f"), QStringLiteral("f_2"), QStringLiteral("F_")}) {
        bool found = false;
        bool currentFound = false;
        QCOMPARE(keyOf(oFindFollowField(f1, form, found, currentFound, kind)),
                 QStringLiteral("none"));
        QVERIFY(!found);
        // f_1 and f_2 stand before f_3, so "none" here comes from the kind and not from a lack of
        // candidates.
        const Node *f3 = m_tree.node(QStringLiteral("f_3"));
        found = false;
        QCOMPARE(keyOf(oFindPrevField(f3, form, found, kind)), QStringLiteral("none"));
    }
}

QTEST_GUILESS_MAIN(TestTreeWalks)
#include "tst_treewalks.moc"
