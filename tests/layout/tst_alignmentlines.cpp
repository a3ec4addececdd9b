// The third pass (positions written into the field records,
// lines counted along the tree) and the number of lines of a field.

#include "LayoutTestSupport.h"

#include <functional>

using namespace qme;
using namespace qme::test;

using Build = std::function<void(DesignBuilder &, Node *)>;
// Registering the type lets Qt Test store a builder function in a data table column, which
// addColumn and QFETCH do through the meta-type system.
Q_DECLARE_METATYPE(Build)

using Make = std::function<Spec()>;
// A row holds a function, so its Spec is made when the row runs, after init, and not while the
// table is being filled.
Q_DECLARE_METATYPE(Make)

class TestAlignmentLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row as well as each plain test, so a row's
    // design does not pile up on that of the row before. The tests rely on this when they address
    // fields by slot, counting from 1 in the order they were added.
    void init() { m.setUp(); }
    void cleanup() { m.tearDown(); }

    void writeBackWorkedExample();
    void storedPositions_data();
    void storedPositions();
    void fieldHeight_data();
    void fieldHeight();
    void fieldHeightOfAnUnknownDomain();
    void lineWalk_data();
    void lineWalk();
    void clampedNotWrapped();

private:
    LayoutFixture m;
};

void TestAlignmentLines::writeBackWorkedExample()
{
    // The worked example of the column alignment (grid column 1 ends at 36), with a
    // field in layout column 2 behind the first line's field.
    Node *a = m.b().addField(m.form(), textField(8, 10));
    m.b().addField(a, textField(10, 3));
    m.b().addField(m.form(), textField(20, 5));
    m.b().addField(m.form(), textField(4, 14));
    m.calculate();

    // Control start 16 comes from the label of 14 (1 + 14 + 1); end 36 comes from the field of 20,
    // whose last column is 16 + 20 - 1 = 35.
    QCOMPARE(gridText(0, 1), QStringLiteral("1 16 36"));
    QCOMPARE(itemText(1), QStringLiteral("3 1 16 23 | 24"));
    QCOMPARE(itemText(2), QStringLiteral("3 37 41 50 | 51"));
    // label control end column line
    QCOMPARE(placeText(1), QStringLiteral("1 16 23 1 1"));
    // The third number is not the absolute last column 50 but counts from the end of the preceding
    // grid column: 50 - 36 = 14. In column 1 it equals the absolute column. The line stays 1
    // because a first child shares its parent's line.
    QCOMPARE(placeText(2), QStringLiteral("37 41 14 2 1"));
    QCOMPARE(placeText(3), QStringLiteral("1 16 35 1 2"));
    QCOMPARE(placeText(4), QStringLiteral("1 16 19 1 3"));
}

// Each row pairs a field with positions already in its record, to show which ones the write-back
// replaces and which it leaves when the grid has no column to offer.
void TestAlignmentLines::storedPositions_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<int>("storedLabel");
    QTest::addColumn<int>("storedControl");
    QTest::addColumn<QString>("place"); // label control end column line

    QTest::newRow("label-only, stored control 0: 1")
        << Make([] { return labelOnly(6); }) << 0 << 0 << "1 1 6 1 1";
    QTest::newRow("label-only, stored control 7 kept")
        << Make([] { return labelOnly(6); }) << 0 << 7 << "1 7 6 1 1";
    QTest::newRow("no label column keeps the stored label column")
        << Make([] { return textField(5); }) << 9 << 0 << "9 1 5 1 1";
    // With neither part present both stored values survive, 4 and 7, and the end is 0 because the
    // item has no width.
    QTest::newRow("neither label nor control keeps the stored control")
        << Make([] { return Spec(); }) << 4 << 7 << "4 7 0 1 1";
    // A check box's label column is its control column + 2 after the
    // second pass; its control comes from flag 4.
    QTest::newRow("check box with label")
        << Make([] { return checkBox(8); }) << 0 << 0 << "3 1 10 1 1";
}

void TestAlignmentLines::storedPositions()
{
    QFETCH(Make, make);
    QFETCH(int, storedLabel);
    QFETCH(int, storedControl);
    QFETCH(QString, place);

    m.b().addField(m.form(), make());
    // The stored positions go in after the field is added and before the calculation, since the
    // third pass reads them to decide what to keep.
    gaFields[1].nLabelXPos = qint16(storedLabel);
    gaFields[1].iFieldXPos = qint16(storedControl);
    m.calculate();

    QCOMPARE(placeText(1), place);
}

// The expected heights of labelled fields follow two sums. With the label beside, the label's last
// line is shared with the control: label + control - 1. With the label above, nothing is shared:
// label + control.
void TestAlignmentLines::fieldHeight_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<int>("lines");

    // The worked examples of the write-back.
    QTest::newRow("text field, one-line label beside")
        << Make([] { return textField(8, 10); }) << 1;
    QTest::newRow("the same with the label above")
        << Make([] { return above(textField(8, 10), 1); }) << 2;
    // 4 lines of text and 2 of label share one line: 4 + 2 - 1 = 5.
    QTest::newRow("multi-line text, height 4, label of 2 lines beside") << Make([] {
        Spec s = textField(20, 10);
        s.domain = kMemo;
        s.fieldHeight = 4;
        s.labelHeight = 2;
        return s;
    }) << 5;
    QTest::newRow("label-only, label height 2") << Make([] { return labelOnly(6, 2); }) << 2;
    QTest::newRow("option set of 3 constants, one-line label")
        << Make([] { return optionSet(8, 6); }) << 3;
    QTest::newRow("lControl 5 with a domain, no label code") << Make([] {
        Spec s = textField(8);
        s.control = 5;
        return s;
    }) << 0;
    QTest::newRow("lControl 10 with a domain, no label code") << Make([] {
        Spec s = textField(8);
        s.control = 10;
        return s;
    }) << 0;
    QTest::newRow("no domain, no label code") << Make([] { return Spec(); }) << 0;

    // Further rows of the table.
    QTest::newRow("multi-line text field type with lControl 6: 1") << Make([] {
        Spec s = textField(20);
        s.domain = kMemo;
        s.control = 6;
        s.fieldHeight = 4;
        return s;
    }) << 1;
    QTest::newRow("check box with label") << Make([] { return checkBox(8); }) << 1;
    QTest::newRow("picture") << Make([] { return picture(10); }) << 1;
    QTest::newRow("picture with a label of 3 lines above")
        << Make([] { return above(picture(10, 6), 3); }) << 4;
    // The shared line is still taken off: 0 + 1 - 1 = 0.
    QTest::newRow("label code, label height 0 beside") << Make([] {
        Spec s = textField(8, 4);
        s.labelHeight = 0;
        return s;
    }) << 0;
}

void TestAlignmentLines::fieldHeight()
{
    QFETCH(Make, make);
    QFETCH(int, lines);

    // No layout pass runs here; the height is worked out from the field record and its domain
    // alone.
    m.b().addField(m.form(), make());
    QCOMPARE(giGetFieldHeight(1), qint16(lines));
}

void TestAlignmentLines::fieldHeightOfAnUnknownDomain()
{
    // A domain index outside gaDomains counts as a domain not loaded:
    // data type 0 (one line, not iFieldHeight) and no constants.
    Spec memo = textField(20);
    memo.domain = kMemo;
    memo.fieldHeight = 4;
    m.b().addField(m.form(), memo);
    m.b().addField(m.form(), optionSet(8));
    // These two results are the baseline: they show that the later drop to 1 and 0 comes from the
    // domain index alone.
    QCOMPARE(giGetFieldHeight(1), qint16(4));
    QCOMPARE(giGetFieldHeight(2), qint16(3));
    // The size of the list is the first index past its end, so this checks the boundary itself,
    // while 999 lies further out.
    gaFields[1].nDomainIndex = qint16(gaDomains.size());
    gaFields[2].nDomainIndex = 999;
    QCOMPARE(giGetFieldHeight(1), qint16(1));
    QCOMPARE(giGetFieldHeight(2), qint16(0));
    // Field slots are bounded too: slot 0 and the first slot past the end both give 0 lines.
    QCOMPARE(giGetFieldHeight(0), qint16(0));
    QCOMPARE(giGetFieldHeight(qint32(gaFields.size())), qint16(0));
}

void TestAlignmentLines::lineWalk_data()
{
    QTest::addColumn<int>("formWidth");
    QTest::addColumn<Build>("build");
    QTest::addColumn<QList<int>>("lines"); // iFieldYPos of fields 1 upward

    const Build boxOfTwo = [](DesignBuilder &b, Node *form) {
        Node *g = b.addGroup(form, -1, true);
        b.addField(g, textField(5, 4));
        b.addField(g, textField(5, 4));
    };
    const Build twoWithoutBox = [](DesignBuilder &b, Node *form) {
        Node *g = b.addGroup(form);
        b.addField(g, textField(5, 4));
        b.addField(g, textField(5, 4));
    };
    // The worked example: box lines 1 and 4.
    QTest::newRow("group box around two fields") << 100 << boxOfTwo << QList<int> {2, 3};
    QTest::newRow("no group box") << 100 << twoWithoutBox << QList<int> {1, 2};
    QTest::newRow("form width 101: a line above the level-1 group")
        << 101 << twoWithoutBox << QList<int> {2, 3};
    // The extra line is 1 and the top of the box 2, so the fields stand on 3 and 4.
    QTest::newRow("form width 101 and a group box") << 101 << boxOfTwo << QList<int> {3, 4};
    QTest::newRow("form width 101: not for the group of fields beside groups")
        << 101 << Build([](DesignBuilder &b, Node *form) {
               b.addField(form, textField(5, 4));
               b.addField(b.addGroup(form), textField(5, 4));
           })
        << QList<int> {1, 3};
    QTest::newRow("group box: after the bottom line")
        << 100 << Build([](DesignBuilder &b, Node *form) {
               Node *g = b.addGroup(form, -1, true);
               b.addField(g, textField(5, 4));
               b.addField(b.addGroup(form), textField(5, 4));
           })
        << QList<int> {2, 4};
    QTest::newRow("group box without content adds no line")
        << 100 << Build([](DesignBuilder &b, Node *form) {
               b.addGroup(form, -1, true);
               b.addField(b.addGroup(form), textField(5, 4));
           })
        << QList<int> {1};
    QTest::newRow("group box around a sub-group only")
        << 100 << Build([](DesignBuilder &b, Node *form) {
               Node *outer = b.addGroup(form, -1, true);
               b.addField(b.addGroup(outer), textField(5, 4));
               b.addField(b.addGroup(form), textField(5, 4));
           })
        << QList<int> {2, 4};
    QTest::newRow("a taller first child moves the counter by the difference")
        << 100 << Build([](DesignBuilder &b, Node *form) {
               Spec memo = textField(10);
               memo.domain = kMemo;
               memo.fieldHeight = 3;
               b.addField(b.addField(form, textField(5, 4)), memo);
               b.addField(form, textField(5, 4));
           })
        << QList<int> {1, 3, 4};
    QTest::newRow("a later child starts a new line")
        << 100 << Build([](DesignBuilder &b, Node *form) {
               Node *a = b.addField(form, textField(5, 4));
               b.addField(a, textField(3));
               b.addField(a, textField(3));
           })
        << QList<int> {1, 1, 2};
    QTest::newRow("a label above makes the field's line its second")
        << 100 << Build([](DesignBuilder &b, Node *form) {
               b.addField(form, above(textField(5, 4), 1));
               b.addField(form, textField(5, 4));
           })
        << QList<int> {2, 3};
    QTest::newRow("height 0 at the very top: line 1")
        << 100 << Build([](DesignBuilder &b, Node *form) {
               b.addField(form, Spec());
               b.addField(form, textField(5, 4));
               b.addField(form, Spec());
           })
        << QList<int> {1, 1, 1};
}

void TestAlignmentLines::lineWalk()
{
    QFETCH(int, formWidth);
    QFETCH(Build, build);
    QFETCH(QList<int>, lines);

    // Entry 0 is the form itself; its width has to be set before the calculation, where 101 adds
    // lines that 100 does not.
    gaGroups[0].iGroupWidth = qint16(formWidth);
    build(m.b(), m.form());
    m.calculate();

    QList<int> found;
    for (int f = 1; f <= lines.size(); ++f)
        found << gaFields[size_t(f)].iFieldYPos;
    QCOMPARE(found, lines);
}

void TestAlignmentLines::clampedNotWrapped()
{
    // A chain of fields each in the next column: the third starts beyond
    // character column 32767. Its positions are clamped to 32767, not
    // wrapped to a small or negative column; its end counts from the end
    // of grid column 2 (40002) and fits.
    Node *f1 = m.b().addField(m.form(), textField(20000));
    Node *f2 = m.b().addField(f1, textField(20000));
    m.b().addField(f2, textField(20000, 5));
    m.calculate();

    // The grid holds the full values: label 40002 + 1, control 40003 + 5 + 1, last column 40009 +
    // 20000 - 1. Clamping happens only on the way into the field record.
    QCOMPARE(itemText(3), QStringLiteral("3 40003 40009 60008 | 60009"));
    QCOMPARE(gridText(0, 2), QStringLiteral("20002 20002 40002"));
    QCOMPARE(placeText(1), QStringLiteral("0 1 20000 1 1"));
    // The end is 40001 - 20001 = 20000, counted from the end of grid column 1. The label column is
    // 0 because a field without a label keeps its stored value.
    QCOMPARE(placeText(2), QStringLiteral("0 20002 20000 2 1"));
    // The end is taken from the unclamped grid values, 60008 - 40002 = 20006; working from the
    // clamped control column would give a different number.
    QCOMPARE(placeText(3), QStringLiteral("32767 32767 20006 3 1"));
}

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestAlignmentLines)
#include "tst_alignmentlines.moc"
