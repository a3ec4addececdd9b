// The alignment of cells with their group's column grid in the
// first pass, the merge of alignment groups and the second pass; the mended
// step 2c and the "Positive Difference" box on prepared grids.

#include "LayoutTestSupport.h"
#include "model/DesignSnapshot.h"

#include <array>
#include <functional>

using namespace qme;
using namespace qme::test;

using Build = std::function<void(DesignBuilder &, Node *)>;
Q_DECLARE_METATYPE(Build)

namespace {

// The lines of the worked example of the column alignment, directly in the form:
// label 10 and field 8; label 5 and field 20; label 14 and field 4.
void workedExample(DesignBuilder &b, Node *form, int lines)
{
    const QList<QPair<qint16, qint16>> sizes {{10, 8}, {5, 20}, {14, 4}};
    for (int i = 0; i < lines; ++i)
        b.addField(form, textField(sizes.at(i).second, sizes.at(i).first));
}

// One item of a prepared cell: flags, field, label, control, last column.
using Item = std::array<qint32, 5>;

tAlignColumn preparedCell(std::initializer_list<Item> items, qint32 end)
{
    tAlignColumn cell;
    alignment::growItems(cell, qint32(items.size()));
    size_t k = 1;
    for (const Item &item : items) {
        cell.aFlags[k] = item[0];
        cell.aField[k] = item[1];
        cell.aLabelX[k] = item[2];
        cell.aFieldX[k] = item[3];
        cell.aFieldEnd[k] = item[4];
        ++k;
    }
    cell.iEnd = end;
    return cell;
}

tAlignColumn gridColumn(qint32 label, qint32 control, qint32 end, qint32 w0 = 0, qint32 w1 = 0)
{
    tAlignColumn column = alignment::newGridColumn();
    column.aLabelX[1] = label;
    column.aFieldX[1] = control;
    column.iEnd = end;
    column.aFieldEnd[0] = w0;
    column.aFieldEnd[1] = w1;
    return column;
}

QString fullGridText(qint32 g, qint32 c)
{
    const tAlignColumn &column = (*alignment::gridOf(g))[size_t(c)];
    return gridText(g, c)
        + QStringLiteral(" w %1 %2").arg(column.aFieldEnd[0]).arg(column.aFieldEnd[1]);
}

} // namespace

class TestAlignmentColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m.setUp(); }
    void cleanup() { m.tearDown(); }

    void workedExampleLineByLine_data();
    void workedExampleLineByLine();
    void workedExampleSecondPass();
    void twoGroupsOfAlignmentZero();
    void oneLineUnchangedBySecondPass();
    void cases_data();
    void cases();
    void groupGrids_data();
    void groupGrids();
    void stepTwoCInALowerRow_data();
    void stepTwoCInALowerRow();
    void positiveDifference();
    void secondPassEndsAtAMissingItem_data();
    void secondPassEndsAtAMissingItem();
    void designSnapshotGivesTheGridBack();

private:
    LayoutFixture m;
};

void TestAlignmentColumns::workedExampleLineByLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("grid"); // grid column 1 after the first pass
    QTest::addColumn<QStringList>("items"); // each line's item after the first pass

    QTest::newRow("line 1") << 1 << "1 12 20" << QStringList {"3 1 12 19 | 20"};
    QTest::newRow("line 2") << 2 << "1 12 32" << QStringList {"3 1 12 19 | 20", "3 1 12 31 | 32"};
    QTest::newRow("line 3") << 3 << "1 16 36"
                            << QStringList {"3 1 12 19 | 20", "3 1 12 31 | 32", "3 1 16 19 | 20"};
}

void TestAlignmentColumns::workedExampleLineByLine()
{
    QFETCH(int, lines);
    QFETCH(QString, grid);
    QFETCH(QStringList, items);

    workedExample(m.b(), m.form(), lines);
    m.runFirstPass();

    QCOMPARE(gridText(0, 1), grid);
    for (int f = 1; f <= lines; ++f)
        QCOMPARE(itemText(f), items.at(f - 1));
}

void TestAlignmentColumns::workedExampleSecondPass()
{
    workedExample(m.b(), m.form(), 3);
    m.calculate();

    QCOMPARE(gridText(0, 1), QStringLiteral("1 16 36"));
    QCOMPARE(itemText(1), QStringLiteral("3 1 16 23 | 24"));
    QCOMPARE(itemText(2), QStringLiteral("3 1 16 35 | 36"));
    QCOMPARE(itemText(3), QStringLiteral("3 1 16 19 | 20"));
}

void TestAlignmentColumns::twoGroupsOfAlignmentZero()
{
    // A form without fields of its own; group 1 makes grid column 1
    // (1, 12, 20), group 2 (1, 7, 30).
    m.b().addField(m.b().addGroup(m.form(), 0), textField(8, 10));
    m.b().addField(m.b().addGroup(m.form(), 0), textField(23, 5));
    m.runFirstPass();
    QCOMPARE(gridText(1, 1), QStringLiteral("1 12 20"));
    QCOMPARE(gridText(2, 1), QStringLiteral("1 7 30"));
    QCOMPARE(itemText(2), QStringLiteral("3 1 7 29 | 30"));

    mApplyColumnsToRows();
    QCOMPARE(gridText(1, 1), QStringLiteral("1 12 35"));
    QCOMPARE(gridText(2, 1), QStringLiteral("1 12 35"));
    QCOMPARE(itemText(1), QStringLiteral("3 1 12 19 | 20"));
    QCOMPARE(itemText(2), QStringLiteral("3 1 12 34 | 35"));
}

void TestAlignmentColumns::oneLineUnchangedBySecondPass()
{
    // A field with a field behind it, whose child stands in column 2.
    Node *a = m.b().addField(m.form(), behind(textField(8, 10)));
    Node *b1 = m.b().addField(a, textField(6));
    m.b().addField(b1, textField(5, 4));
    m.runFirstPass();
    QCOMPARE(itemText(1), QStringLiteral("3 1 12 19 | 27"));
    QCOMPARE(itemText(2), QStringLiteral("2 -1 21 26 | 27"));
    // Placed from the first item of its parent's cell, then moved to one
    // column after the end of grid column 1.
    QCOMPARE(itemText(3), QStringLiteral("3 28 33 37 | 38"));
    QCOMPARE(gridText(0, 1), QStringLiteral("1 12 27"));
    QCOMPARE(gridText(0, 2), QStringLiteral("28 33 38"));

    const std::vector<tAlignGroup> before = gaAlignment;
    mApplyColumnsToRows();
    QCOMPARE(gridDump(gaAlignment), gridDump(before));
}

void TestAlignmentColumns::cases_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QStringList>("items"); // fields 1 upward after the calculation

    // Line 1 sets grid column 2 at (11, 15, 18); line 2's longer control
    // makes grid column 1 end at 16, which pushes column 2 to (17, 21,
    // 24); the column-2 cell of line 1 follows in the second pass.
    QTest::newRow("a later line moves the grid, an earlier one follows")
        << Build([](DesignBuilder &b, Node *form) {
               b.addField(b.addField(form, textField(4, 4)), textField(3, 3));
               b.addField(b.addField(form, textField(10, 4)), textField(3, 3));
           })
        << QStringList {"3 1 6 9 | 10", "3 17 21 23 | 24", "3 1 6 15 | 16", "3 17 21 23 | 24"};
    // Line 2's column-2 label would start at 15, inside grid column 1
    // (ending at 32); it starts at 33.
    QTest::newRow("a column-2 label starts after the end of grid column 1")
        << Build([](DesignBuilder &b, Node *form) {
               b.addField(form, textField(20, 10));
               b.addField(b.addField(form, textField(2, 2)), textField(3, 3));
           })
        << QStringList {"3 1 12 31 | 32", "3 1 12 13 | 14", "3 33 37 39 | 40"};
    // Check boxes in a check-box-only group: each starts at its column's
    // label start, its label two columns after it. The column-2 box of
    // line 1 stood at 8 before line 2 moved grid column 2 to 14; the cell
    // end is not moved by that rule.
    QTest::newRow("check-box-only group") << Build([](DesignBuilder &b, Node *form) {
        Node *g = b.addGroup(form);
        b.addField(b.addField(g, checkBox(4)), checkBox(2));
        b.addField(b.addField(g, checkBox(10)), checkBox(2));
    }) << QStringList {"6 3 1 6 | 7", "6 16 14 17 | 12", "6 3 1 12 | 13", "6 16 14 17 | 18"};
    // Line 1: a field with two fields behind it; the second opens row 2 in
    // column 1 without a head of its own. Line 2 moves the control start
    // of grid column 1 from 12 to 16: row 1 moves and row 2 follows it.
    QTest::newRow("row 2 follows a row-1 head with children behind it")
        << Build([](DesignBuilder &b, Node *form) {
               Node *a = b.addField(form, behind(textField(8, 10)));
               b.addField(a, textField(3));
               b.addField(a, textField(3));
               b.addField(form, textField(4, 14));
           })
        << QStringList {"3 1 16 23 | 28", "2 -1 25 27 | 28", "2 -1 25 27 | 28", "3 1 16 19 | 20"};
    // The same move with row 2 opened in column 2 (under the field behind
    // the head): row 2 has no cell in column 1 and is left alone there.
    QTest::newRow("a later row without a cell in the column is left alone")
        << Build([](DesignBuilder &b, Node *form) {
               Node *a = b.addField(form, behind(textField(8, 10)));
               Node *b1 = b.addField(a, textField(3));
               b.addField(b1, textField(2, 2));
               b.addField(b1, textField(2, 2));
               b.addField(form, textField(4, 14));
           })
        << QStringList {"3 1 16 23 | 28", "2 -1 25 27 | 28", "3 29 32 33 | 34", "3 29 32 33 | 34",
                        "3 1 16 19 | 20"};
    // Row 1's cell in column 2 belongs to a head without children behind
    // it: row 2 (the head's sibling) aligns itself; no propagated shift
    // moves its label.
    QTest::newRow("no propagation from a head without children behind")
        << Build([](DesignBuilder &b, Node *form) {
               Node *a = b.addField(form, textField(4, 4));
               b.addField(a, textField(3, 3));
               b.addField(a, textField(3, 3));
               b.addField(b.addField(form, textField(4, 4)), textField(3, 10));
           })
        << QStringList {"3 1 6 9 | 10", "3 11 22 24 | 25", "3 11 22 24 | 25", "3 1 6 9 | 10",
                        "3 11 22 24 | 25"};
}

void TestAlignmentColumns::cases()
{
    QFETCH(Build, build);
    QFETCH(QStringList, items);

    build(m.b(), m.form());
    m.calculate();

    for (int f = 1; f <= items.size(); ++f)
        QCOMPARE(itemText(f), items.at(f - 1));
}

void TestAlignmentColumns::groupGrids_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QStringList>(
        "grids"); // "group column: label control end" after the calculation

    // Group 1 (id 0) has grid column 1 at (1, 12, 20); group 2 (its default
    // id -2) has (1, 7, 10) and (11, 14, 16): its controls start left of
    // the form's merged control start 12 and move right by 5, both columns.
    QTest::newRow("negative id left of the form's control start moves")
        << Build([](DesignBuilder &b, Node *form) {
               b.addField(b.addGroup(form, 0), textField(8, 10));
               b.addField(b.addField(b.addGroup(form), textField(3, 5)), textField(2, 2));
           })
        << QStringList {"1 1: 1 12 20", "2 1: 1 12 15", "2 2: 16 19 21"};
    // Group 2's control start 20 lies right of group 1's 12: group 2 stays,
    // the form's merged column (and with it group 1) moves to 20.
    QTest::newRow("negative id right of the form's control start stays")
        << Build([](DesignBuilder &b, Node *form) {
               b.addField(b.addGroup(form, 0), textField(8, 10));
               b.addField(b.addGroup(form), textField(3, 18));
           })
        << QStringList {"1 1: 1 20 28", "2 1: 1 20 23"};
    // Three groups of id -3 (group 3 by default): entry 3 merges them but
    // has no group of id +3 to write back to; column 1 of the form's merge
    // finds their control starts equal. Every grid stays as its lines made it.
    QTest::newRow("entry k with only groups of id -k writes nothing back")
        << Build([](DesignBuilder &b, Node *form) {
               b.addField(b.addGroup(form, -3), textField(8, 10));
               b.addField(b.addGroup(form, -3), textField(18, 10));
               b.addField(b.addGroup(form), textField(13, 10));
           })
        << QStringList {"1 1: 1 12 20", "2 1: 1 12 30", "3 1: 1 12 25"};
    // The same groups with id +3 share one grid.
    QTest::newRow("groups of id +k share one grid") << Build([](DesignBuilder &b, Node *form) {
        b.addField(b.addGroup(form, 3), textField(8, 10));
        b.addField(b.addGroup(form, 3), textField(18, 10));
        b.addField(b.addGroup(form, 3), textField(13, 10));
    }) << QStringList {"1 1: 1 12 30", "2 1: 1 12 30", "3 1: 1 12 30"};
}

void TestAlignmentColumns::groupGrids()
{
    QFETCH(Build, build);
    QFETCH(QStringList, grids);

    build(m.b(), m.form());
    m.calculate();

    for (const QString &expected : grids) {
        const QStringList parts = expected.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(' '));
        const qint32 g = parts.at(0).toInt();
        const qint32 c = parts.at(1).toInt();
        QCOMPARE(gridText(g, c), expected.section(QStringLiteral(": "), 1));
    }
}

void TestAlignmentColumns::stepTwoCInALowerRow_data()
{
    QTest::addColumn<int>("end"); // GE of grid column 2 before the step
    QTest::addColumn<QString>("grid"); // after it, with W0 and W1

    // The head's last column is 17: GE 25 lies beyond it and grows by W1
    // (30); GE 12 does not and grows by W1 + 1.
    QTest::newRow("end beyond the head") << 25 << "20 20 55 w 5 30";
    QTest::newRow("end not beyond the head") << 12 << "20 20 43 w 5 30";
}

void TestAlignmentColumns::stepTwoCInALowerRow()
{
    QFETCH(int, end);
    QFETCH(QString, grid);

    // A field with two children in the next column: the second opens row 2
    // in column 2, a cell aligned with its parent row 1 above it.
    Node *a = m.b().addField(m.form(), textField(4, 4));
    m.b().addField(a, textField(3, 3));
    m.b().addField(a, textField(3, 3));
    m.b().finish();
    QVERIFY(gRebuildPointers());
    mPrepareAlignmentGrid();

    tAlignLine line;
    line.aRows.resize(3);
    line.aRows[1].iFirstColumn = 1;
    line.aRows[1].aColumns = {tAlignColumn(), preparedCell({{3, 1, 1, 6, 9}}, 10),
                              preparedCell({{3, 2, 11, 15, 17}}, 18)};
    line.aRows[2].iFirstColumn = 2;
    line.aRows[2].aColumns
        = {tAlignColumn(), tAlignColumn(), preparedCell({{3, 3, 11, 15, 17}}, 18)};
    gaAlignment[0].aLines.push_back(line);
    // Grid column 2: labels above their controls (GL = GF = 20), W1 30
    // above the head's control column 15.
    auto &columns = gaAlignment[0].aLines[0].aRows[0].aColumns;
    columns.push_back(gridColumn(1, 6, 10));
    columns.push_back(gridColumn(20, 20, end, 5, 30));
    for (tAlignColumn &column : columns)
        QCOMPARE(column.aFieldEnd.size(), size_t(2));

    mAlignFieldStart(0, 1, 2, 2, 11, 1, 1);

    QCOMPARE(fullGridText(0, 2), grid);
    // The control moved right onto GF (2e), the label stayed.
    QCOMPARE(itemText(3), QStringLiteral("3 11 20 22 | 23"));
}

void TestAlignmentColumns::positiveDifference()
{
    // A field with two fields behind it: the second opens row 2 in column
    // 1. Its label (25) lies more than two columns after the last column
    // (19) of item 1 of its parent cell, whose field has children behind it.
    Node *a = m.b().addField(m.form(), behind(textField(8, 10)));
    m.b().addField(a, textField(3));
    m.b().addField(a, textField(3, 2));
    m.b().finish();
    QVERIFY(gRebuildPointers());
    mPrepareAlignmentGrid();

    tAlignLine line;
    line.aRows.resize(3);
    line.aRows[1].iFirstColumn = 1;
    line.aRows[1].aColumns
        = {tAlignColumn(), preparedCell({{3, 1, 1, 12, 19}, {2, 2, -1, 21, 23}}, 24)};
    line.aRows[2].iFirstColumn = 1;
    line.aRows[2].aColumns = {tAlignColumn(), preparedCell({{3, 3, 25, 28, 30}}, 31)};
    gaAlignment[0].aLines.push_back(line);
    gaAlignment[0].aLines[0].aRows[0].aColumns.push_back(gridColumn(1, 12, 24));

    m.platform->prompts.expectMessage(QStringLiteral("Positive Difference"), vbOKOnly);
    QCOMPARE(miAlignLabelStart(0, 1, 2, 1, 1, 1, 1), 25);
    QVERIFY(m.platform->prompts.verifyAllShown());
    QCOMPARE(m.platform->prompts.shown().size(), 1);
    QCOMPARE(m.platform->prompts.shown().first().title, kApplicationTitle);

    // d = 25 - (19 + 2) = 4 is applied as step 4 says: the label start and
    // the control start (at least GE(0) = 0) of grid column 1 grow by 4,
    // its own end does not; the cell stays.
    QCOMPARE(gridText(0, 1), QStringLiteral("5 16 24"));
    QCOMPARE(itemText(3), QStringLiteral("3 25 28 30 | 31"));
}

void TestAlignmentColumns::secondPassEndsAtAMissingItem_data()
{
    QTest::addColumn<bool>("emptyCell");
    QTest::addColumn<QString>("second"); // the field of group 2 after passes 2 and 3

    QTest::newRow("whole grid") << false << "1 20 27 1 2";
    QTest::newRow("an empty cell in group 1") << true << "1 12 19 1 2";
}

void TestAlignmentColumns::secondPassEndsAtAMissingItem()
{
    QFETCH(bool, emptyCell);
    QFETCH(QString, second);

    // Two groups that merge with nobody (ids +1 and +2).
    m.b().addField(m.b().addGroup(m.form(), 1), textField(8, 10));
    m.b().addField(m.b().addGroup(m.form(), 2), textField(8, 10));
    m.runFirstPass();
    // Group 2's grid asks for controls at 20.
    (*alignment::gridOf(2))[1].aFieldX[1] = 20;
    // A cell without items inside group 1's row: the second pass ends
    // there, before group 2; the third pass still runs.
    if (emptyCell)
        gaAlignment[1].aLines[1].aRows[1].aColumns.resize(3);

    mApplyColumnsToRows();
    mApplyAlignmentToFields();

    QCOMPARE(placeText(1), QStringLiteral("1 12 19 1 1"));
    QCOMPARE(placeText(2), second);
}

void TestAlignmentColumns::designSnapshotGivesTheGridBack()
{
    // A command that gives the design back gives back the grid its own
    // layout calculation replaced: every design snapshot keeps it.
    m.b().addField(m.b().addGroup(m.form(), 0), textField(8, 10));
    m.calculate();
    const QString grid = gridText(1, 1);
    const size_t groups = gaAlignment.size();
    QVERIFY(groups > 1);
    const DesignSnapshot before;
    gaAlignment.clear();
    before.restore();
    QCOMPARE(gaAlignment.size(), groups);
    QCOMPARE(gridText(1, 1), grid);
}

QTEST_GUILESS_MAIN(TestAlignmentColumns)
#include "tst_alignmentcolumns.moc"
