// The grid and the first pass (row building): where every field
// is placed, the lines and rows it opens, the member lists, bCheckBoxesOnly
// and the virtual groups of the link rebuild.

#include "LayoutTestSupport.h"

#include <functional>

using namespace qme;
using namespace qme::test;

// Builds a design under the form and returns the slot of the field looked at.
using Place = std::function<qint32(DesignBuilder &, Node *)>;
Q_DECLARE_METATYPE(Place)

using Build = std::function<void(DesignBuilder &, Node *)>;
Q_DECLARE_METATYPE(Build)

namespace {

qint32 slotOf(const Node *node)
{
    return node->key().mid(2).toInt();
}

} // namespace

class TestAlignmentRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m.setUp(); }
    void cleanup() { m.tearDown(); }

    void placement_data();
    void placement();
    void designWithoutFields();
    void lineShapes_data();
    void lineShapes();
    void groupOfOnlySubGroups();
    void memberLists();
    void alignmentIdBeyondTheGrid_data();
    void alignmentIdBeyondTheGrid();
    void checkBoxesOnly_data();
    void checkBoxesOnly();
    void virtualGroups();
    void domainIndexResolved();

private:
    LayoutFixture m;
};

namespace {

// One row of the placement table: the design, then the item of the field
// looked at as "flags label control last | cell end", its "row column
// item" and the extra lines of its row.
void placementRow(const char *name, const Place &place, const char *item, const char *where,
                  int extraLines = 0)
{
    QTest::newRow(name) << place << QString::fromLatin1(item) << QString::fromLatin1(where)
                        << extraLines;
}

// A design of one top-level field of spec.
Place single(const Spec &spec)
{
    return [spec](DesignBuilder &b, Node *form) { return slotOf(b.addField(form, spec)); };
}

// A top-level field of parent, with one child field of spec.
Place childOf(const Spec &parent, const Spec &spec)
{
    return [parent, spec](DesignBuilder &b, Node *form) {
        return slotOf(b.addField(b.addField(form, parent), spec));
    };
}

} // namespace

void TestAlignmentRows::placement_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("extraLines");

    Spec labelAboveNoCode;
    labelAboveNoCode.labelPosition = 2;

    // The worked examples of the row building.
    placementRow("label 10 beside field 8", single(textField(8, 10)), "3 1 12 19 | 20", "1 1 1");
    placementRow("behind it: domain, no label, length 6",
                 childOf(behind(textField(8, 10)), textField(6)), "2 -1 21 26 | 27", "1 1 2");
    placementRow("label-only, label 6", single(labelOnly(6)), "1 1 7 6 | 7", "1 1 1");
    placementRow("behind a label-only field: length 5", childOf(behind(labelOnly(6)), textField(5)),
                 "2 -1 7 11 | 12", "1 1 2");
    placementRow("check box with label code and SO length 12", single(checkBox(12)),
                 "6 -1 1 14 | 15", "1 1 1");
    placementRow("label 10 above field 8, label height 2", single(above(textField(8, 10), 2)),
                 "3 1 1 10 | 11", "1 1 1", 2);

    // Further edge cases.
    placementRow("check box without label code: length 2", single(checkBox()), "2 -1 1 2 | 3",
                 "1 1 1");
    placementRow("option set with label: iFieldLength + 2", single(optionSet(8, 6)),
                 "6 -1 1 10 | 11", "1 1 1");
    placementRow("option set without label", single(optionSet(8)), "2 -1 1 10 | 11", "1 1 1");
    placementRow("picture with label 7 beside, length 20", single(picture(20, 7)), "3 1 9 28 | 29",
                 "1 1 1");
    placementRow("picture without label", single(picture(20)), "2 -1 1 20 | 21", "1 1 1");
    // Settled point: a head with a domain whose label is above but which
    // has no label of its own keeps its control column (the plain rule would
    // set it to the label column -1).
    placementRow("label above with empty label code keeps its control",
                 single(above(textField(8), 3)), "2 -1 1 8 | 9", "1 1 1");
    // A head without domain whose label is above but which has no label of
    // its own keeps the plain rule's behaviour: control column -1 (rule 3).
    placementRow("label above, no label code, no domain: control -1", single(labelAboveNoCode),
                 "0 -1 -1 0 | 1", "1 1 1");
    placementRow("label-only field with label above, height 3", single(above(labelOnly(6), 3)),
                 "1 1 1 6 | 7", "1 1 1", 2);
    placementRow("neither domain nor label", single(Spec()), "0 -1 1 0 | 1", "1 1 1");
    placementRow("in the next column: two after the parent's last column",
                 childOf(textField(8, 10), textField(4, 3)), "3 21 25 28 | 29", "1 2 1");
}

void TestAlignmentRows::placement()
{
    QFETCH(Place, place);
    QFETCH(QString, item);
    QFETCH(QString, where);
    QFETCH(int, extraLines);

    const qint32 f = place(m.b(), m.form());
    m.runFirstPass();

    const ItemPlace p = locate(f);
    QVERIFY(p.found());
    QCOMPARE(p.g, 0);
    QCOMPARE(p.L, 1);
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(p.r).arg(p.c).arg(p.k), where);
    QCOMPARE(itemText(f), item);
    QCOMPARE(gaAlignment[0].aLines[1].aRows[size_t(p.r)].iExtraLines, extraLines);
}

void TestAlignmentRows::designWithoutFields()
{
    Node *outer = m.b().addGroup(m.form(), 0, true);
    m.b().addGroup(outer);
    m.b().addGroup(m.form());
    gaFields[1].iFieldXPos = 7; // a free slot: nothing is written
    m.calculate();

    QCOMPARE(gaAlignment.size(), gaGroups.size());
    for (size_t g = 0; g < gaAlignment.size(); ++g) {
        const tAlignGroup &entry = gaAlignment[g];
        QCOMPARE(entry.aLines.size(), size_t(1));
        QCOMPARE(entry.aLines[0].aRows.size(), size_t(1));
        QCOMPARE(entry.aLines[0].aRows[0].aColumns.size(), size_t(1));
        const QString list = g == 0 ? QStringLiteral("0") : QStringLiteral("-1");
        QCOMPARE(listText(entry.aMembers), list);
        QCOMPARE(listText(entry.aPosMembers), list);
    }
    // Grid column 0 is the sentinel.
    QCOMPARE(gaAlignment[0].aLines[0].aRows[0].aColumns[0].iEnd, 0);
    QCOMPARE(gaAlignment[0].aLines[0].aRows[0].aColumns[0].aFieldEnd.at(0), 0);
    QCOMPARE(gaFields[1].iFieldXPos, qint16(7));
}

void TestAlignmentRows::lineShapes_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QStringList>("lines"); // of the form, each as lineShape shows it

    QTest::newRow("two top-level fields: two lines") << Build([](DesignBuilder &b, Node *form) {
        b.addField(form, textField(5, 4));
        b.addField(form, textField(5, 4));
    }) << QStringList {"1:[1]", "1:[2]"};
    QTest::newRow("three children behind") << Build([](DesignBuilder &b, Node *form) {
        Node *a = b.addField(form, behind(textField(5, 4)));
        b.addField(a, textField(3));
        b.addField(a, textField(3));
        b.addField(a, textField(3));
    }) << QStringList {"1:[1,2] / 1:[3] / 1:[4]"};
    QTest::newRow("three children behind, the first with children of its own")
        << Build([](DesignBuilder &b, Node *form) {
               Node *a = b.addField(form, behind(textField(5, 4)));
               Node *b1 = b.addField(a, textField(3));
               b.addField(b1, textField(3));
               b.addField(b1, textField(3));
               b.addField(a, textField(3));
               b.addField(a, textField(3));
           })
        << QStringList {"1:[1,2][3] / 2:[][4] / 1:[5] / 1:[6]"};
    QTest::newRow("three children in the next column") << Build([](DesignBuilder &b, Node *form) {
        Node *a = b.addField(form, textField(5, 4));
        b.addField(a, textField(3));
        b.addField(a, textField(3));
        b.addField(a, textField(3));
    }) << QStringList {"1:[1][2] / 2:[][3] / 2:[][4]"};
    QTest::newRow("chain behind behind, then the next column")
        << Build([](DesignBuilder &b, Node *form) {
               Node *a = b.addField(form, behind(textField(5, 4)));
               Node *b1 = b.addField(a, behind(textField(3)));
               Node *c1 = b.addField(b1, textField(3));
               b.addField(c1, textField(3));
           })
        << QStringList {"1:[1,2,3][4]"};
}

void TestAlignmentRows::lineShapes()
{
    QFETCH(Build, build);
    QFETCH(QStringList, lines);

    build(m.b(), m.form());
    m.runFirstPass();

    QCOMPARE(qsizetype(gaAlignment[0].aLines.size()) - 1, lines.size());
    for (qint32 L = 1; L <= lines.size(); ++L) {
        QCOMPARE(lineShape(0, L), lines.at(L - 1));
        QCOMPARE(gaAlignment[0].aLines[size_t(L)].aRows[0].aColumns.size(), size_t(0));
    }
    // Rows, cells and items count from 1; their element 0 stays empty or 0.
    const tAlignRow &row = gaAlignment[0].aLines[1].aRows[1];
    QCOMPARE(row.aColumns[0].aField.size(), size_t(0));
    QCOMPARE(row.aColumns[1].aField.at(0), 0);
    QCOMPARE(row.aColumns[1].aFieldEnd.at(0), 0);
}

void TestAlignmentRows::groupOfOnlySubGroups()
{
    Node *outer = m.b().addGroup(m.form());
    Node *inner = m.b().addGroup(outer);
    m.b().addField(inner, textField(5, 4));
    m.calculate();

    QCOMPARE(gaAlignment[1].aLines.size(), size_t(1));
    QCOMPARE(listText(gaAlignment[1].aMembers), QStringLiteral("-1"));
    QCOMPARE(listText(gaAlignment[1].aPosMembers), QStringLiteral("-1"));
    QCOMPARE(listText(gaAlignment[0].aMembers), QStringLiteral("0"));
    QCOMPARE(listText(gaAlignment[0].aPosMembers), QStringLiteral("0,2"));
    QCOMPARE(listText(gaAlignment[2].aMembers), QStringLiteral("2"));
    QCOMPARE(gaAlignment[2].aLines.size(), size_t(2));
}

void TestAlignmentRows::memberLists()
{
    // Group 1 id 0, group 2 its default -2, groups 3 and 4 id +3, group 5 id
    // -3 and group 6 id +3 without fields of its own; every group with
    // fields holds two.
    const QList<qint16> ids {0, -2, 3, 3, -3};
    for (const qint16 id : ids) {
        Node *g = m.b().addGroup(m.form(), id);
        m.b().addField(g, textField(5, 4));
        m.b().addField(g, textField(5, 4));
    }
    Node *empty = m.b().addGroup(m.form(), 3);
    m.b().addGroup(empty);
    m.calculate();

    QCOMPARE(listText(gaAlignment[0].aMembers), QStringLiteral("0,1"));
    QCOMPARE(listText(gaAlignment[0].aPosMembers), QStringLiteral("0,1,2,5"));
    QCOMPARE(listText(gaAlignment[2].aMembers), QStringLiteral("2"));
    QCOMPARE(listText(gaAlignment[2].aPosMembers), QStringLiteral("-1"));
    QCOMPARE(listText(gaAlignment[3].aMembers), QStringLiteral("3,4,5"));
    QCOMPARE(listText(gaAlignment[3].aPosMembers), QStringLiteral("3,4"));
    for (const qint32 g : {1, 4, 5, 6, 7}) {
        QCOMPARE(listText(gaAlignment[size_t(g)].aMembers), QStringLiteral("-1"));
        QCOMPARE(listText(gaAlignment[size_t(g)].aPosMembers), QStringLiteral("-1"));
    }
}

void TestAlignmentRows::alignmentIdBeyondTheGrid_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("posOfForm"); // aPosMembers of entry 0

    // An id whose entry the grid does not have (stored data): the group
    // joins no list of that entry; a negative one still joins entry 0's
    // aPosMembers.
    QTest::newRow("+500") << 500 << "0";
    QTest::newRow("-500") << -500 << "0,1";
}

void TestAlignmentRows::alignmentIdBeyondTheGrid()
{
    QFETCH(int, id);
    QFETCH(QString, posOfForm);

    Node *g = m.b().addGroup(m.form(), qint16(id));
    m.b().addField(g, textField(8, 10));
    m.b().addField(g, textField(20, 5));
    m.calculate();

    QVERIFY(gaAlignment.size() < 500);
    QCOMPARE(listText(gaAlignment[1].aMembers), QStringLiteral("-1"));
    QCOMPARE(listText(gaAlignment[1].aPosMembers), QStringLiteral("-1"));
    QCOMPARE(listText(gaAlignment[0].aPosMembers), posOfForm);
    // The group keeps its own grid: line 2 moved its control to 12.
    QCOMPARE(gridText(1, 1), QStringLiteral("1 12 32"));
    QCOMPARE(placeText(1), QStringLiteral("1 12 19 1 1"));
    QCOMPARE(placeText(2), QStringLiteral("1 12 31 1 2"));
}

void TestAlignmentRows::checkBoxesOnly_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<Build>("build"); // the children of group 1
    QTest::addColumn<bool>("after");

    QTest::newRow("no children keeps True")
        << true << Build([](DesignBuilder &, Node *) {}) << true;
    QTest::newRow("no children keeps False")
        << false << Build([](DesignBuilder &, Node *) {}) << false;
    QTest::newRow("a sub-group of check boxes")
        << true << Build([](DesignBuilder &b, Node *g) { b.addField(b.addGroup(g), checkBox(5)); })
        << false;
    QTest::newRow("a text field") << true << Build([](DesignBuilder &b, Node *g) {
        b.addField(g, checkBox(5));
        b.addField(g, textField(5, 4));
    }) << false;
    QTest::newRow("a picture") << true << Build([](DesignBuilder &b, Node *g) {
        b.addField(g, checkBox(5));
        b.addField(g, picture(8));
    }) << false;
    QTest::newRow("a label-only field")
        << true << Build([](DesignBuilder &b, Node *g) { b.addField(g, labelOnly(5)); }) << false;
    QTest::newRow("a text child of a check box") << true << Build([](DesignBuilder &b, Node *g) {
        Node *box = b.addField(g, checkBox(5));
        b.addField(box, textField(5));
    }) << false;
    QTest::newRow("check boxes and option sets at every depth")
        << false << Build([](DesignBuilder &b, Node *g) {
               Node *box = b.addField(g, behind(checkBox(5)));
               Node *option = b.addField(box, optionSet(6, 4));
               b.addField(option, checkBox());
               b.addField(box, checkBox(3));
               b.addField(g, optionSet(6));
           })
        << true;
}

void TestAlignmentRows::checkBoxesOnly()
{
    QFETCH(bool, before);
    QFETCH(Build, build);
    QFETCH(bool, after);

    Node *g = m.b().addGroup(m.form());
    gaGroups[1].bCheckBoxesOnly = before;
    build(m.b(), g);
    m.calculate();

    QCOMPARE(gaGroups[1].bCheckBoxesOnly, after);
}

void TestAlignmentRows::virtualGroups()
{
    // The form: field, group, field, field, group. The link rebuild puts the
    // first field into one virtual group and the two after group 1 into
    // another; each has its own entry.
    Node *form = m.form();
    const qint32 f1 = slotOf(m.b().addField(form, labelOnly(6)));
    Node *g1 = m.b().addGroup(form);
    const qint32 f2 = slotOf(m.b().addField(g1, textField(3, 2)));
    const qint32 f3 = slotOf(m.b().addField(form, textField(8, 10)));
    Node *a4 = m.b().addField(form, textField(4, 14));
    const qint32 f4 = slotOf(a4);
    const qint32 f5 = slotOf(m.b().addField(a4, textField(4, 3)));
    Node *g2 = m.b().addGroup(form);
    const qint32 f6 = slotOf(m.b().addField(g2, textField(3, 2)));
    m.calculate();

    const qint32 v1 = gaFields[size_t(f1)].Grpi - 1;
    const qint32 v2 = gaFields[size_t(f3)].Grpi - 1;
    QVERIFY(v1 > 2 && v2 > 2 && v1 != v2);
    QVERIFY(gaGroups[size_t(v1)].bVirtualGroup);
    QVERIFY(gaGroups[size_t(v2)].bVirtualGroup);
    QCOMPARE(gaFields[size_t(f4)].Grpi - 1, v2);
    QCOMPARE(gaGroups[size_t(v1)].lAlignmentGroupId, qint16(-v1));

    // Lines: the form has none; each virtual group has its own.
    QCOMPARE(gaAlignment[0].aLines.size(), size_t(1));
    QCOMPARE(lineShape(v1, 1), QStringLiteral("1:[%1]").arg(f1));
    QCOMPARE(lineShape(v2, 1), QStringLiteral("1:[%1]").arg(f3));
    QCOMPARE(lineShape(v2, 2), QStringLiteral("1:[%1][%2]").arg(f4).arg(f5));
    QCOMPARE(gaAlignment[size_t(v1)].aLines.size(), size_t(2));
    QCOMPARE(gaAlignment[size_t(v2)].aLines.size(), size_t(3));

    // Each registered by its own id: in aMembers of its own entry and, with
    // a negative id, in aPosMembers of entry 0, in tree order.
    QCOMPARE(listText(gaAlignment[size_t(v1)].aMembers), QString::number(v1));
    QCOMPARE(listText(gaAlignment[size_t(v2)].aMembers), QString::number(v2));
    QCOMPARE(listText(gaAlignment[0].aPosMembers), QStringLiteral("0,%1,1,%2,2").arg(v1).arg(v2));

    // Positions from the virtual group's own grid: column 1 of v2 ends up
    // at (1, 16, 24) from its two lines, and f5 in its column 2 counts its
    // end from there. The negative ids put v1 and the two groups into
    // column 1 of the form's merge, whose control start v2 sets: their
    // controls move to 16 (the label-only f1 has no control of its own,
    // only its last column moves with its cell).
    QCOMPARE(gridText(v1, 1), QStringLiteral("1 16 16"));
    QCOMPARE(gridText(v2, 1), QStringLiteral("1 16 24"));
    QCOMPARE(gridText(v2, 2), QStringLiteral("25 29 33"));
    QCOMPARE(placeText(f1), QStringLiteral("1 1 15 1 1"));
    QCOMPARE(placeText(f2), QStringLiteral("1 16 18 1 2"));
    QCOMPARE(placeText(f3), QStringLiteral("1 16 23 1 3"));
    QCOMPARE(placeText(f4), QStringLiteral("1 16 19 1 4"));
    QCOMPARE(placeText(f5), QStringLiteral("25 29 8 2 4"));
    QCOMPARE(placeText(f6), QStringLiteral("1 16 18 1 5"));
}

void TestAlignmentRows::domainIndexResolved()
{
    // A field whose domain is not resolved yet gets nDomainIndex from the
    // domain list in the first pass.
    const qint32 f = slotOf(m.b().addField(m.form(), textField(5, 4)));
    gaFields[size_t(f)].nDomainIndex = 0;
    m.calculate();
    QCOMPARE(gaFields[size_t(f)].nDomainIndex, qint16(1));
}

QTEST_GUILESS_MAIN(TestAlignmentRows)
#include "tst_alignmentrows.moc"
