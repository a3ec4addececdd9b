// The preview plan built from small designs with hand-made grids: the
// frames, labels, underlines, controls, zoom buttons and the column strip,
// the rows they take, the tab pages, the sizes of the content frame and the
// window, and a walk that ends at a failing step.

#include "PreviewFixtures.h"

#include "PlatformDoubles.h"

#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

// Returns an empty element when the plan has none, so a test fails on a comparison instead of
// reading through a null pointer. The reference points into the plan and must not be used after
// the plan is replaced.
const PreviewElement &element(const PreviewPlan &plan, PreviewKind kind, qint32 index)
{
    static const PreviewElement none;
    const PreviewElement *e = plan.find(kind, index);
    return e ? *e : none;
}

// Left, top, width and height in twips, so one comparison covers the whole rectangle and a failure
// prints all four numbers.
QString rect(const PreviewElement &e)
{
    return QStringLiteral("%1,%2 %3x%4").arg(e.left).arg(e.top).arg(e.width).arg(e.height);
}

qsizetype countOf(const PreviewPlan &plan, PreviewKind kind)
{
    return std::count_if(plan.elements.begin(), plan.elements.end(),
                         [kind](const PreviewElement &e) { return e.kind == kind; });
}

} // namespace

// Each test fills the global group, field, domain and grid tables through a PreviewDesign, then
// either builds a whole plan or calls one builder step. With the metrics used here a character
// column is 8 * 15 = 120 twips wide. A row is 390 twips high, and a text box on row r has its top
// at r * 390 - 120.
class tst_PreviewPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row, so no row sees the platform double used by
    // another.
    void init() { m_platform = std::make_unique<TestPlatform>(); }
    void cleanup() { m_platform.reset(); }

    void fixtureGoldenPlans_data();
    void fixtureGoldenPlans();
    void underlineAndZoomButton();
    void rowRounding();
    void rowsByExtraLinesAndLabelHeight_data();
    void rowsByExtraLinesAndLabelHeight();
    void labelAboveStandsOverItsRow();
    void labelLineBreaks();
    void linesItemsAndIndexes();
    void controlsByType_data();
    void controlsByType();
    void checkBoxUnderline();
    void optionSets_data();
    void optionSets();
    void enumComboItems();
    void multiOccurrenceStrip();
    void tabPages();
    void oneSubGroupMakesNoTabs();
    void topLevelFramesAndNesting();
    void levelsShareTheirWidth();
    void emptyTreeAndOversizedContent();
    void failingStepEndsTheWalk();
    void groupIndex999InMultiOccurrence();

private:
    std::unique_ptr<TestPlatform> m_platform;
};

void tst_PreviewPlan::fixtureGoldenPlans_data()
{
    QTest::addColumn<bool>("singleOcc");
    QTest::addColumn<QString>("golden");
    QTest::newRow("single occurrence") << true << QStringLiteral("head-so.txt");
    QTest::newRow("multi occurrence") << false << QStringLiteral("head-mo.txt");
}

// Compares the whole printed plan with a stored text. A file that cannot be opened yields a
// message as the expected text, so the comparison fails and names the file.
void tst_PreviewPlan::fixtureGoldenPlans()
{
    QFETCH(bool, singleOcc);
    QFETCH(QString, golden);
    FixtureA design;
    const PreviewPlan plan = design.build(singleOcc);
    QCOMPARE(gsPrintPreviewPlan(plan), readGolden(golden));
    // Only the multi-occurrence view fetches its label texts.
    QCOMPARE(design.labelFetches, singleOcc ? 0 : 1);
    QCOMPARE(plan.state.mlTabCount, 0);
}

void tst_PreviewPlan::underlineAndZoomButton()
{
    FixtureA design;
    // A label code of blanks counts as none: the underline is still in the plan, but invisible.
    DesignBuilder::fieldAt(1).sLabelCode = QStringLiteral("   ");
    DesignBuilder::fieldAt(1).nZoomField = 2;
    PreviewPlan plan = design.build(true);
    const PreviewElement &line = element(plan, PreviewKind::Line, 1);
    QCOMPARE(line.kind, PreviewKind::Line);
    QVERIFY(!line.visible);
    const PreviewElement &zoom = element(plan, PreviewKind::ZoomButton, 1);
    QVERIFY(zoom.container == PreviewContainer::frame(1));
    // The field starts at column 12, 12 * 120 = 1440. Its 10 characters add 1200 and the gap 90,
    // which gives 2730.
    QCOMPARE(rect(zoom), QStringLiteral("2730,270 60x285"));
    QCOMPARE(zoom.caption, QStringLiteral("..."));
    QVERIFY(zoom.visible);

    // Assigning a new plan ends the life of the elements that line and zoom refer to, so neither
    // may be read below.
    plan = design.build(false);
    QCOMPARE(countOf(plan, PreviewKind::ZoomButton), 0);
    QCOMPARE(countOf(plan, PreviewKind::Line), 0);
}

void tst_PreviewPlan::rowRounding()
{
    // The index is the number of extra lines and the value the rows they take: 2, 3 and 4 extra
    // lines all take two rows.
    const QList<qint32> expected = {0, 1, 2, 2, 2, 3, 4};
    for (qint32 n = 0; n < expected.size(); ++n)
        QCOMPARE(glPreviewRows(n), expected.at(n));
    // The row take-over after a frame rounds a half to the even row.
    QCOMPARE(glRoundHalfEven(195, 390), 0);
    // 585 / 390 is exactly 1.5 and goes to 2, while 584 lies just below the half and gives 1.
    QCOMPARE(glRoundHalfEven(585, 390), 2);
    QCOMPARE(glRoundHalfEven(586, 390), 2);
    QCOMPARE(glRoundHalfEven(584, 390), 1);
}

void tst_PreviewPlan::rowsByExtraLinesAndLabelHeight_data()
{
    QTest::addColumn<qint32>("extraLines");
    QTest::addColumn<qint16>("labelHeight");
    QTest::addColumn<qint32>("textTop");
    QTest::addColumn<qint32>("rowsAfter");
    // The row stands on row 1 + R(extra lines); a label of two or three
    // lines beside its field makes the row two rows high.
    QTest::newRow("no extra line") << 0 << qint16(1) << 270 << 1;
    // One extra line moves the text to row 2, so its top is 2 * 390 - 120 = 660. Two to four extra
    // lines all give row 3 and 1050.
    QTest::newRow("1 extra line") << 1 << qint16(1) << 660 << 2;
    QTest::newRow("2 extra lines") << 2 << qint16(1) << 1050 << 3;
    QTest::newRow("3 extra lines") << 3 << qint16(1) << 1050 << 3;
    QTest::newRow("4 extra lines") << 4 << qint16(1) << 1050 << 3;
    QTest::newRow("label of 2 lines") << 0 << qint16(2) << 270 << 2;
    QTest::newRow("label of 3 lines") << 0 << qint16(3) << 270 << 2;
}

// Calls the field step directly, without the walk over the tree. The last three arguments are
// passed in and updated: the last index used, the rows taken and the furthest end column.
void tst_PreviewPlan::rowsByExtraLinesAndLabelHeight()
{
    QFETCH(qint32, extraLines);
    QFETCH(qint16, labelHeight);
    QFETCH(qint32, textTop);
    QFETCH(qint32, rowsAfter);
    PreviewDesign design;
    Node *g1 = design.group(design.builder.form(), 1);
    design.field(g1, 1, 1, QStringLiteral("Name"));
    DesignBuilder::fieldAt(1).iLabelHeightSO = labelHeight;
    setGrid(1, 22, {oneItemLine({1, 1, 12, 21}, extraLines)});
    PreviewBuilder b(design.tree, true, PreviewDesign::metrics(), {});
    qint32 next = 0;
    qint32 rows = 0;
    qint32 maxEnd = 0;
    QVERIFY(b.mBuildPreviewFields(1, 1, 0, next, rows, maxEnd));
    QCOMPARE(element(b.plan(), PreviewKind::TextBox, 1).top, textTop);
    QCOMPARE(rows, rowsAfter);
    QCOMPARE(next, 1);
    // The end comes from the item (21), not from the column grid (22).
    QCOMPARE(maxEnd, 21);
}

// With label position 2 the label goes into the row that the extra line leaves free. One extra
// line puts the field on row 2, so the label's top is 390 - 90 = 300 and the text box's 660.
void tst_PreviewPlan::labelAboveStandsOverItsRow()
{
    PreviewDesign design;
    Node *g1 = design.group(design.builder.form(), 1);
    design.field(g1, 1, 1, QStringLiteral("Name"));
    DesignBuilder::fieldAt(1).lLabelPosition = 2;
    setGrid(1, 22, {oneItemLine({1, 1, 12, 21}, 1)});
    PreviewBuilder b(design.tree, true, PreviewDesign::metrics(), {});
    qint32 next = 0;
    qint32 rows = 0;
    qint32 maxEnd = 0;
    QVERIFY(b.mBuildPreviewFields(1, 1, 0, next, rows, maxEnd));
    // The field's row is 2; its label stands one row higher.
    QCOMPARE(rows, 2);
    QCOMPARE(element(b.plan(), PreviewKind::Label, 1).top, (2 - 1) * 390 - 90);
    QCOMPARE(element(b.plan(), PreviewKind::TextBox, 1).top, 2 * 390 - 120);
}

void tst_PreviewPlan::labelLineBreaks()
{
    PreviewDesign design;
    Node *g1 = design.group(design.builder.form(), 1);
    design.field(g1, 1, 1, QStringLiteral("Abcd%efghi%jk"));
    // Replaces the text only. The stored label length stays 13, counted by field() from the
    // shorter text above.
    DesignBuilder::fieldAt(1).sLabelDescSO = QStringLiteral("Abcd%efghi%jkl");
    DesignBuilder::fieldAt(1).iLabelHeightSO = 2;
    setGrid(1, 22, {oneItemLine({1, 1, 12, 21})});
    const PreviewPlan plan = design.build(true);
    const PreviewElement &label = element(plan, PreviewKind::Label, 1);
    // A label height of 2 allows one break, so only the first "%" becomes a line break and the
    // second stays in the text.
    QCOMPARE(label.caption, QStringLiteral("Abcd\r\nefghi%jkl"));
    QCOMPARE(label.width, 15 * 8 * 15);
    QCOMPARE(label.height, 450);
}

void tst_PreviewPlan::linesItemsAndIndexes()
{
    PreviewDesign design;
    Node *g1 = design.group(design.builder.form(), 1);
    design.field(g1, 1, 1, QStringLiteral("One"));
    design.field(g1, 2, 1, QStringLiteral("Two"));
    design.field(g1, 3, 1, QStringLiteral("Three"));
    DesignBuilder::fieldAt(2).bFieldInSingleOcc = false;
    // Item 1 has neither a label nor a control column; field 2 is not in
    // the view; field 3 takes the next index after item 1's.
    setGrid(1, 30, {gridLine({gridRow({gridCell({{1, -1, -1, 5}, {2, 6, 10, 20}, {3, 21, 25, 29}})})})});
    setGrid(2, 1, {});
    PreviewBuilder b(design.tree, true, PreviewDesign::metrics(), {});
    // Start values other than 0, so that a step which resets them would be noticed.
    qint32 next = 4;
    qint32 rows = 3;
    qint32 maxEnd = 7;
    // A grid without a line changes nothing.
    QVERIFY(b.mBuildPreviewFields(2, 1, 0, next, rows, maxEnd));
    QCOMPARE(next, 4);
    QCOMPARE(rows, 3);
    QCOMPARE(maxEnd, 7);
    QVERIFY(b.plan().elements.empty());

    next = 0;
    rows = 0;
    QVERIFY(b.mBuildPreviewFields(1, 1, 0, next, rows, maxEnd));
    // Item 1 uses up index 1 although it creates no element. Field 2 uses none, so field 3 gets
    // index 2.
    QCOMPARE(next, 2);
    QCOMPARE(element(b.plan(), PreviewKind::Label, 2).caption, QStringLiteral("Three"));
    // The tag holds the field's slot, which here differs from the element's index.
    QCOMPARE(element(b.plan(), PreviewKind::Label, 2).tag, QStringLiteral("3"));
    QCOMPARE(b.plan().elements.size(), size_t(3)); // label, underline, text box of field 3
}

// All fields start at column 12, so every left edge is 1440. For a length of 10, a text box is 10
// * 120 + 90 = 1290 wide, a combo box 1200 + 240 = 1440 and a picture 1200.
void tst_PreviewPlan::controlsByType_data()
{
    QTest::addColumn<qint32>("control");
    QTest::addColumn<qint16>("dataType");
    QTest::addColumn<qint16>("length");
    QTest::addColumn<qint16>("fieldHeight");
    QTest::addColumn<quint8>("fieldType");
    QTest::addColumn<int>("kind"); // -1: no control
    QTest::addColumn<QString>("rectangle");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("background");
    QTest::addColumn<qint32>("rowsAfter");

    const int none = -1;
    QTest::newRow("text") << 0 << qint16(6) << qint16(10) << qint16(1) << quint8(1)
                          << int(PreviewKind::TextBox) << "1440,270 1290x285" << "" << false << 1;
    QTest::newRow("normal text") << 6 << qint16(6) << qint16(10) << qint16(1) << quint8(1)
                                 << int(PreviewKind::TextBox) << "1440,270 1290x285" << "" << false << 1;
    // A field height of 4 takes four rows, and 40 characters make the box 40 * 120 + 90 = 4890
    // wide.
    QTest::newRow("multi-line text") << 0 << qint16(10) << qint16(40) << qint16(4) << quint8(1)
                                     << int(PreviewKind::TextBox) << "1440,270 4890x1460" << ""
                                     << false << 4;
    // Field types 2 and 3 are "display" and "display.alone" in the table the fixture sets up. Both
    // get the window's background, unlike type 1, "input".
    QTest::newRow("display") << 0 << qint16(6) << qint16(10) << qint16(1) << quint8(2)
                             << int(PreviewKind::TextBox) << "1440,270 1290x285" << "" << true << 1;
    QTest::newRow("display alone") << 0 << qint16(6) << qint16(10) << qint16(1) << quint8(3)
                                   << int(PreviewKind::TextBox) << "1440,270 1290x285" << ""
                                   << true << 1;
    QTest::newRow("check box") << 1 << qint16(7) << qint16(1) << qint16(1) << quint8(1)
                               << int(PreviewKind::CheckBox) << "1440,315 240x185" << "" << false << 1;
    QTest::newRow("list box") << 2 << qint16(7) << qint16(10) << qint16(1) << quint8(1)
                              << int(PreviewKind::ComboBox) << "1440,270 1440x315" << "Value 1"
                              << false << 1;
    QTest::newRow("picture") << 4 << qint16(0) << qint16(10) << qint16(1) << quint8(1)
                             << int(PreviewKind::Picture) << "1440,315 1200x270" << "" << false << 1;
    // A control type without a control of its own still takes its row and keeps its label and zoom
    // button.
    QTest::newRow("label only") << 5 << qint16(6) << qint16(10) << qint16(1) << quint8(1) << none
                                << "" << "" << false << 1;
    QTest::newRow("text list") << 7 << qint16(6) << qint16(10) << qint16(1) << quint8(1)
                               << int(PreviewKind::ComboBox) << "1440,270 1440x315" << "<empty>"
                               << false << 1;
    QTest::newRow("text combo") << 8 << qint16(6) << qint16(10) << qint16(1) << quint8(1)
                                << int(PreviewKind::ComboBox) << "1440,270 1440x315" << "<empty>"
                                << false << 1;
    QTest::newRow("URL or text area") << 10 << qint16(6) << qint16(10) << qint16(1) << quint8(1)
                                      << none << "" << "" << false << 1;
}

void tst_PreviewPlan::controlsByType()
{
    QFETCH(qint32, control);
    QFETCH(qint16, dataType);
    QFETCH(qint16, length);
    QFETCH(qint16, fieldHeight);
    QFETCH(quint8, fieldType);
    QFETCH(int, kind);
    QFETCH(QString, rectangle);
    QFETCH(QString, caption);
    QFETCH(bool, background);
    QFETCH(qint32, rowsAfter);

    PreviewDesign design;
    Node *g1 = design.group(design.builder.form(), 1);
    design.field(g1, 1, 1, QStringLiteral("Name"), length, control, dataType);
    tField &f = DesignBuilder::fieldAt(1);
    f.iFieldHeight = fieldHeight;
    f.lFieldType = fieldType;
    f.nZoomField = 2;
    // field() creates the domain without constants, which would leave the list box empty. The row
    // expects "Value 1" as its caption.
    if (dataType == 7)
        design.builder.domain(f.sDomainCode, 7, 3);
    if (control == 4) {
        f.sDomainCode.clear();
        f.sDomainPackage.clear();
    }
    setGrid(1, 40, {oneItemLine({1, 1, 12, 30})});
    PreviewBuilder b(design.tree, true, PreviewDesign::metrics(), {});
    qint32 next = 0;
    qint32 rows = 0;
    qint32 maxEnd = 0;
    QVERIFY(b.mBuildPreviewFields(1, 1, 1, next, rows, maxEnd));
    QCOMPARE(rows, rowsAfter);
    // The label and the zoom button come whatever the control.
    QCOMPARE(element(b.plan(), PreviewKind::Label, 1).caption, QStringLiteral("Name"));
    const PreviewElement &zoom = element(b.plan(), PreviewKind::ZoomButton, 1);
    // The zoom button's place depends on the field length alone, not on the control: 1440 + 40 *
    // 120 + 90 = 6330 for the text of 40 characters.
    QCOMPARE(zoom.left, 1440 + length * 120 + 90);
    QCOMPARE(zoom.kind, PreviewKind::ZoomButton);

    qsizetype controls = 0;
    // Whatever is not a label, underline or zoom button counts as the field's control. The field
    // step was called directly, so no frame is in the plan.
    for (const PreviewElement &e : b.plan().elements) {
        if (e.kind == PreviewKind::Label || e.kind == PreviewKind::Line
            || e.kind == PreviewKind::ZoomButton)
            continue;
        ++controls;
        QCOMPARE(int(e.kind), kind);
        QCOMPARE(rect(e), rectangle);
        QCOMPARE(e.caption, caption);
        QCOMPARE(e.windowBackground, background);
        QCOMPARE(e.tag, QStringLiteral("1"));
        QCOMPARE(e.control, control);
        QVERIFY(e.container == PreviewContainer::frame(1));
        QVERIFY(e.visible);
    }
    // Exactly one control for the types that have one, none for those marked -1.
    QCOMPARE(controls, qsizetype(kind == -1 ? 0 : 1));
}

void tst_PreviewPlan::checkBoxUnderline()
{
    for (const QString &code : {QStringLiteral("lbl"), QString()}) {
        PreviewDesign design;
        Node *g1 = design.group(design.builder.form(), 1);
        design.field(g1, 1, 1, QString(), 1, 1, 7);
        // field() has just set the length to 0 from the empty text. The underline needs a length
        // to span.
        DesignBuilder::fieldAt(1).iLabelLengthSO = 12;
        DesignBuilder::fieldAt(1).sLabelCode = code;
        setGrid(1, 40, {oneItemLine({1, -1, 12, 30})});
        const PreviewPlan plan = design.build(true);
        const PreviewElement &box = element(plan, PreviewKind::CheckBox, 1);
        const PreviewElement &line = element(plan, PreviewKind::Line, 1);
        // The line begins 240 twips right of the box's left edge, where the box ends, and runs to
        // 12 label columns from that edge, 12 * 120 = 1440. It is therefore 1200 wide.
        QCOMPARE(line.left - box.left, 240);
        QCOMPARE(line.left + line.width - box.left, 1440);
        QCOMPARE(line.top - box.top, 195);
        QCOMPARE(line.height, 0);
        QCOMPARE(line.visible, !code.isEmpty());
        QCOMPARE(box.caption, QString());
    }
}

// The values are the constants that have a description. A gap, as between 1 and 3, leaves no empty
// button between the others.
void tst_PreviewPlan::optionSets_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<qint32>("labelPosition");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("values 1, 2, 3") << QList<int>{1, 2, 3} << 1
                                    << QStringList{"Alpha", "Beta", "Gamma"};
    QTest::newRow("values 1 and 3") << QList<int>{1, 3} << 1 << QStringList{"Alpha", "Gamma"};
    // A label above counts one button more than there are descriptions:
    // the last button has no caption and keeps its index.
    QTest::newRow("label above") << QList<int>{1, 3} << 2 << QStringList{"Alpha", "Gamma", ""};
}

void tst_PreviewPlan::optionSets()
{
    QFETCH(QList<int>, values);
    QFETCH(qint32, labelPosition);
    QFETCH(QStringList, captions);
    PreviewDesign design;
    Node *g1 = design.group(design.builder.form(), 1);
    design.field(g1, 1, 1, QStringLiteral("Pick"), 5, 3, 7);
    design.field(g1, 2, 1, QStringLiteral("Next"));
    tField &f = DesignBuilder::fieldAt(1);
    f.nZoomField = 2;
    f.lLabelPosition = labelPosition;
    tDomain &d = gaDomains[size_t(f.nDomainIndex)];
    // Clears every description first, so that exactly the values of the row have one.
    d.aConstDesc.fill(QString());
    // Indexed by constant value. The trailing "---" and "+++" must not appear in the button
    // captions.
    const QStringList texts = {QString(), "Alpha---", "Beta", "Gamma+++"};
    for (int v : values)
        d.aConstDesc[size_t(v)] = texts.at(v);
    d.nNrOfConstants = qint16(values.size());
    const qint32 c = qint32(captions.size());
    setGrid(1, 40, {gridLine({gridRow({gridCell({{1, 1, 12, 20}, {2, 22, 30, 40}})})})});
    PreviewBuilder b(design.tree, true, PreviewDesign::metrics(), {});
    qint32 next = 0;
    qint32 rows = 0;
    qint32 maxEnd = 0;
    QVERIFY(b.mBuildPreviewFields(1, 1, 1, next, rows, maxEnd));
    // No label outside the strip; the buttons take indexes 1 to c, the
    // zoom button c + 1, the next field c + 2.
    QVERIFY(!b.plan().find(PreviewKind::Label, 1));
    for (qint32 j = 0; j < c; ++j) {
        const PreviewElement &button = element(b.plan(), PreviewKind::OptionButton, 1 + j);
        QCOMPARE(button.caption, captions.at(j));
        // The buttons stand one row apart, at 315, 705 and 1095. All are 360 + 5 * 120 = 960 wide,
        // from the field length and not from their captions.
        QCOMPARE(rect(button), QStringLiteral("1440,%1 %2x185").arg(315 + j * 390).arg(360 + 5 * 120));
        QCOMPARE(button.tag, QStringLiteral("1"));
    }
    QCOMPARE(countOf(b.plan(), PreviewKind::OptionButton), qsizetype(c));
    QCOMPARE(element(b.plan(), PreviewKind::ZoomButton, 1 + c).kind, PreviewKind::ZoomButton);
    QCOMPARE(element(b.plan(), PreviewKind::Label, 2 + c).caption, QStringLiteral("Next"));
    // With three buttons the zoom button takes index 4 and the next field 5, so indexes of later
    // fields depend on the number of options.
    QCOMPARE(next, 2 + c);
    // Each button takes a row of its own, and the second field on the same line adds none.
    QCOMPARE(rows, c);
}

void tst_PreviewPlan::enumComboItems()
{
    PreviewDesign design;
    const qint16 index = design.builder.domain(QStringLiteral("sparse"), 7);
    // The descriptions are set out of order to show that the items come sorted by value. Value 0
    // is left out even though it has a description.
    gaDomains[size_t(index)].aConstDesc[2] = QStringLiteral("Two");
    gaDomains[size_t(index)].aConstDesc[5] = QStringLiteral("Five");
    gaDomains[size_t(index)].aConstDesc[0] = QStringLiteral("Zero");
    QList<QPair<QString, qint32>> items;
    QVERIFY(PreviewBuilder::mFillEnumCombo(index, items));
    QCOMPARE(items, (QList<QPair<QString, qint32>>{{"Two", 2}, {"Five", 5}}));

    const qint16 bare = design.builder.domain(QStringLiteral("bare"), 7);
    // The list still holds the two items from above, so an empty result shows that the call clears
    // it first.
    QVERIFY(PreviewBuilder::mFillEnumCombo(bare, items));
    QVERIFY(items.isEmpty());
    // The index equal to the table's size is the first one outside it and is refused.
    QVERIFY(!PreviewBuilder::mFillEnumCombo(qint16(gaDomains.size()), items));
}

// In this view fields become columns of one strip, a bold header over a text box, while view
// fields stay outside it with an ordinary label.
void tst_PreviewPlan::multiOccurrenceStrip()
{
    PreviewDesign design;
    Node *g1 = design.group(design.builder.form(), 1);
    // Each top-level field node is a line; the second field of a line
    // stands behind the first.
    Node *count = design.field(g1, 1, 1, QStringLiteral("Count"), 9);
    design.field(count, 2, 1, QStringLiteral("Other"), 3);
    Node *viewNode = design.field(g1, 3, 1, QStringLiteral("View"), 5);
    design.field(viewNode, 4, 1, QStringLiteral("Memo"), 20, 0, 10);
    DesignBuilder::fieldAt(3).bIsViewField = true;
    // Line 1: two grid fields; line 2: a view field and a multi-line text.
    setGrid(1, 40, {gridLine({gridRow({gridCell({{1, 1, 12, 20}, {2, 22, 30, 33}})})}),
                    gridLine({gridRow({gridCell({{3, 1, 12, 17}, {4, 20, 25, 30}})})})});
    PreviewBuilder b(design.tree, false, PreviewDesign::metrics(), {});
    b.mBuildPreview();
    const PreviewPlan &plan = b.plan();
    const PreviewElement &header = element(plan, PreviewKind::Label, 1);
    QVERIFY(header.container == PreviewContainer::strip());
    // The column is as wide as the longer of field and label: 9 characters for "Count" make 9 *
    // 120 = 1080.
    QCOMPARE(rect(header), QStringLiteral("120,690 1080x225"));
    QVERIFY(header.bold);
    QCOMPARE(rect(element(plan, PreviewKind::TextBox, 1)), QStringLiteral("120,1080 1080x285"));
    // The next column starts 10 columns further right.
    QCOMPARE(element(plan, PreviewKind::Label, 2).left, 11 * 120);
    // The field has 3 characters but its label "Other" has 5, so the label decides the width.
    QCOMPARE(element(plan, PreviewKind::TextBox, 2).width, 5 * 120);
    // The next free column: start at 1, then 9 + 1 for the first field and 5 + 1 for the second,
    // which gives 17.
    QCOMPARE(plan.state.mlStripColumn, 1 + 10 + 6);
    // The view field stays on the frame at the top level on row 1: line 1
    // took no row. The multi-line text is missing and takes no index.
    const PreviewElement &view = element(plan, PreviewKind::TextBox, 3);
    QVERIFY(view.container == PreviewContainer::content());
    QCOMPARE(view.top, 1 * 390 - 120);
    QCOMPARE(element(plan, PreviewKind::Label, 3).bold, false);
    QVERIFY(!plan.find(PreviewKind::TextBox, 4));
    QVERIFY(!plan.find(PreviewKind::Label, 4));
    // The strip below the view field's row.
    QCOMPARE(plan.strip()->top, (1 + 1) * 390);
    QVERIFY(plan.strip()->visible);
    // The group's frame is in the plan but hidden, as its fields stand in the strip or on the
    // content frame.
    QVERIFY(!plan.frame(1)->visible);
}

void tst_PreviewPlan::tabPages()
{
    PreviewDesign design;
    Node *form = design.builder.form();
    // A new page at the form level turns the groups directly below it into tab pages, provided
    // there are at least two.
    DesignBuilder::groupAt(0).bNewPage = true;
    Node *g1 = design.group(form, 1, QStringLiteral("Lines"), true);
    Node *g2 = design.group(form, 2, QStringLiteral("Totals"), true);
    DesignBuilder::groupAt(1).bRepeatingGroup = true;
    // The tab's own description goes before the frame text "Totals" and loses its outer blanks.
    DesignBuilder::groupAt(2).sTabDesc = QStringLiteral("  Sum up ");
    design.field(g1, 1, 1, QStringLiteral("Item"));
    design.field(g2, 2, 2, QStringLiteral("Total"));
    // A loose field beside the groups, in a virtual group of level 1.
    design.field(form, 3, 3, QStringLiteral("Loose"));
    tGroup &loose = DesignBuilder::groupAt(3);
    // This group has no node in the tree, so its entry is filled by hand. Group numbers are stored
    // as index + 1: 4 for index 3, and parent 1 for the form at index 0.
    loose.Grpi = 4;
    loose.bVirtualGroup = true;
    loose.lGroupLevel = 1;
    loose.lParentGroup = 1;
    setGrid(1, 22, {oneItemLine({1, 1, 12, 21})});
    setGrid(2, 22, {oneItemLine({2, 1, 12, 21})});
    setGrid(3, 22, {oneItemLine({3, 1, 12, 21})});
    const PreviewPlan plan = design.build(true);

    QVERIFY(plan.state.mbTabPages);
    QCOMPARE(plan.tabs.size(), size_t(2));
    // A repeating group takes its caption from the host step, in brackets, and not from its frame
    // text "Lines".
    QCOMPARE(plan.tabs[0].caption, QStringLiteral("[Repeating group]"));
    QCOMPARE(plan.tabs[0].group, 1);
    QCOMPARE(plan.tabs[1].caption, QStringLiteral("Sum up"));
    QCOMPARE(plan.tabs[1].group, 2);
    // Tabs are numbered from 1 in maTabGroup and mlCurrentTab, while the tabs list itself starts
    // at 0.
    QCOMPARE(plan.state.maTabGroup[1], 1);
    QCOMPARE(plan.state.maTabGroup[2], 2);
    QCOMPARE(plan.state.mlCurrentTab, 1);
    // All pages lie at the same place below the tab strip, and only the current one is visible.
    // The tab shows the text, so the frames have neither border nor caption.
    for (qint32 g : {1, 2}) {
        QCOMPARE(plan.frame(g)->top, 590);
        QVERIFY(!plan.frame(g)->border);
        QCOMPARE(plan.frame(g)->caption, QString());
        QCOMPARE(plan.frame(g)->visible, g == 1);
    }
    QVERIFY(plan.tabStripVisible);
    QCOMPARE(plan.tabStripLeft, 50);
    QCOMPARE(plan.tabStripTop, 50);
    QCOMPARE(plan.tabStripWidth, plan.contentWidth - 130);
    QCOMPARE(plan.tabStripHeight, plan.contentHeight - 150);
    // The loose field is left out; the second page's field takes index 2.
    QCOMPARE(countOf(plan, PreviewKind::TextBox), 2);
    QCOMPARE(element(plan, PreviewKind::Label, 2).caption, QStringLiteral("Total"));
}

// The same setting as for tab pages, but with a single group below the form: the frame stays at
// the normal top of 200 and no strip appears.
void tst_PreviewPlan::oneSubGroupMakesNoTabs()
{
    PreviewDesign design;
    DesignBuilder::groupAt(0).bNewPage = true;
    Node *g1 = design.group(design.builder.form(), 1);
    design.field(g1, 1, 1, QStringLiteral("Item"));
    setGrid(1, 22, {oneItemLine({1, 1, 12, 21})});
    const PreviewPlan plan = design.build(true);
    QVERIFY(!plan.state.mbTabPages);
    QVERIFY(plan.tabs.empty());
    QVERIFY(!plan.tabStripVisible);
    QCOMPARE(plan.frame(1)->top, 200);
}

void tst_PreviewPlan::topLevelFramesAndNesting()
{
    PreviewDesign design;
    Node *form = design.builder.form();
    Node *g1 = design.group(form, 1, QStringLiteral("First"), true);
    design.field(g1, 1, 1, QStringLiteral("A"));
    design.field(g1, 2, 1, QStringLiteral("B"));
    Node *g2 = design.group(form, 2, QStringLiteral("Second"), true);
    Node *boxed = design.group(g2, 3, QStringLiteral("Boxed"), true);
    Node *plain = design.group(g2, 4, QStringLiteral("Plain"), false);
    Node *empty = design.group(form, 5, QStringLiteral("Empty"), true);
    Node *hidden = design.group(form, 6, QStringLiteral("Hidden"), true);
    Node *below = design.group(hidden, 7, QStringLiteral("Below"), true);
    design.field(boxed, 3, 3, QStringLiteral("C"));
    design.field(plain, 4, 4, QStringLiteral("D"));
    design.field(below, 5, 7, QStringLiteral("E"));
    // Hides the group in the single-occurrence view only, which is the view built here.
    DesignBuilder::groupAt(6).bGroupInSingleOcc = false;
    Q_UNUSED(empty);
    setGrid(1, 22, {oneItemLine({1, 1, 12, 21}), oneItemLine({2, 1, 12, 21})});
    setGrid(2, 10, {});
    setGrid(3, 22, {oneItemLine({3, 1, 12, 21})});
    setGrid(4, 22, {oneItemLine({4, 1, 12, 21})});
    setGrid(5, 30, {});
    setGrid(6, 22, {});
    setGrid(7, 22, {oneItemLine({5, 1, 12, 21})});
    const PreviewPlan plan = design.build(true);

    const PreviewElement &first = *plan.frame(1);
    const PreviewElement &second = *plan.frame(2);
    // The first frame's rows: 2 lines and one row past them; the second
    // starts at its bottom.
    QCOMPARE(first.top, 200);
    // Two lines and one more row are 3 * 390 = 1170, so the second frame starts at 200 + 1170 =
    // 1370.
    QCOMPARE(first.height, 3 * 390);
    QCOMPARE(second.top, first.top + first.height);
    // A nested boxed frame at its container's Left + 80, an unboxed one
    // at the container's Left.
    QCOMPARE(plan.frame(3)->left, 160);
    QCOMPARE(plan.frame(4)->left, 80);
    QVERIFY(plan.frame(3)->container == PreviewContainer::frame(2));
    QCOMPARE(plan.frame(3)->top, 200);
    // The second nested frame starts where the first ends; the climbs
    // grew the outer frame by 780 + 200 twice, and its own call's end
    // replaced that by its rows: 4 used and one more.
    QCOMPARE(plan.frame(4)->top, 980);
    QCOMPARE(second.height, 5 * 390);
    // The empty group: one row high, as wide as its grid at least.
    QCOMPARE(plan.frame(5)->height, 390);
    // The grid ends at column 30, and one more column gives 31 * 120 = 3720. The frame may be
    // wider, because frames of one level share their width.
    QVERIFY(plan.frame(5)->width >= 31 * 120);
    // A hidden group hides everything below it.
    QVERIFY(!plan.frame(6));
    QVERIFY(!plan.frame(7));
    QVERIFY(!plan.find(PreviewKind::Label, 5));
    // The labels of fields 1 to 4. Field 5 lies below the hidden group and gets none.
    QCOMPARE(countOf(plan, PreviewKind::Label), 4);
}

// Frames of one level all get the width of the widest. Group 4 needs 11 columns, but takes the 41
// of group 3 although their parents differ. The outer frames grow to hold them, 41 * 120 + 240 =
// 5160, far beyond their own grids.
void tst_PreviewPlan::levelsShareTheirWidth()
{
    PreviewDesign design;
    Node *form = design.builder.form();
    Node *g1 = design.group(form, 1);
    Node *g2 = design.group(form, 2);
    design.group(g1, 3);
    design.group(g2, 4);
    setGrid(1, 5, {});
    setGrid(2, 5, {});
    setGrid(3, 40, {});
    setGrid(4, 10, {});
    const PreviewPlan plan = design.build(true);
    QCOMPARE(plan.frame(3)->width, 41 * 120);
    QCOMPARE(plan.frame(4)->width, 41 * 120);
    QCOMPARE(plan.frame(1)->width, plan.frame(2)->width);
    QCOMPARE(plan.frame(1)->width, 41 * 120 + 240);
}

void tst_PreviewPlan::emptyTreeAndOversizedContent()
{
    PreviewDesign design;
    design.tree.clear();
    PreviewPlan plan = design.build(true);
    QCOMPARE(plan.elements.size(), size_t(1)); // the form level's template
    QCOMPARE(plan.contentWidth, 2595);
    QCOMPARE(plan.contentHeight, 1545);
    // The window adds 50 twips to the content's width and 350 to its height.
    QCOMPARE(plan.windowWidth, 2645);
    QCOMPARE(plan.windowHeight, 1895);
    // Centred on the screen of 12000 twips: (12000 - 2645) / 2 is 4677.5, and the half twip is
    // dropped.
    QCOMPARE(plan.windowLeft, 4677);
    QCOMPARE(plan.windowTop, 5052);

    // The new design replaces the global grids, so the first one cannot be built again from here
    // on.
    PreviewDesign wide;
    Node *g1 = wide.group(wide.builder.form(), 1);
    QList<tAlignLine> lines;
    for (qint32 slot = 1; slot <= 40; ++slot) {
        wide.field(g1, slot, 1, QStringLiteral("Name"), 100);
        lines << oneItemLine({slot, 1, 12, 112});
    }
    setGrid(1, 112, lines);
    plan = wide.build(true);
    QVERIFY(plan.contentWidth > 12000);
    QVERIFY(plan.contentHeight > 12000);
    // The window stops at the screen's size and moves to its corner, while the content keeps its
    // full size.
    QCOMPARE(plan.windowWidth, 12000);
    QCOMPARE(plan.windowHeight, 12000);
    QCOMPARE(plan.windowLeft, 0);
    QCOMPARE(plan.windowTop, 0);
}

// Group 2 holds a node that cannot be built. What came before it stays in the plan, the groups
// after it are left out, and the sizes are still worked out.
void tst_PreviewPlan::failingStepEndsTheWalk()
{
    PreviewDesign design(10, 5);
    Node *form = design.builder.form();
    Node *g1 = design.group(form, 1);
    Node *g2 = design.group(form, 2);
    Node *g3 = design.group(form, 3);
    design.group(form, 4);
    design.field(g1, 1, 1, QStringLiteral("Before"));
    design.field(g3, 2, 3, QStringLiteral("After"));
    // A field node whose slot is outside gaFields.
    design.tree.add(g2, NodeTree::Last, QStringLiteral("f_99"), QStringLiteral("lost"));
    setGrid(1, 30, {oneItemLine({1, 1, 12, 21})});
    setGrid(2, 10, {});
    setGrid(3, 22, {oneItemLine({2, 1, 12, 21})});
    setGrid(4, 5, {});
    const PreviewPlan plan = design.build(true);
    QVERIFY(plan.find(PreviewKind::Label, 1));
    // The frame is created before its fields are read, so it remains although the field step
    // fails.
    QVERIFY(plan.frame(2));
    QVERIFY(!plan.frame(3));
    QVERIFY(!plan.find(PreviewKind::Label, 2));
    // The width evening ran: frame 2 took frame 1's width.
    QCOMPARE(plan.frame(2)->width, plan.frame(1)->width);
    QCOMPARE(plan.windowWidth, plan.contentWidth + 50);
}

void tst_PreviewPlan::groupIndex999InMultiOccurrence()
{
    // 1000 groups make 999 the last valid index.
    PreviewDesign design(1000, 5);
    Node *g = design.group(design.builder.form(), 999);
    design.field(g, 1, 999, QStringLiteral("Deep"));
    // A second group after number 999 shows that the walk goes on: its field must get index 2.
    Node *g5 = design.group(design.builder.form(), 5);
    design.field(g5, 2, 5, QStringLiteral("Next"));
    setGrid(999, 22, {oneItemLine({1, 1, 12, 21})});
    setGrid(5, 22, {oneItemLine({2, 1, 12, 21})});
    const PreviewPlan plan = design.build(false);
    QVERIFY(plan.frame(999));
    QVERIFY(plan.strip());
    QCOMPARE(element(plan, PreviewKind::Label, 2).caption, QStringLiteral("Next"));
}

QTEST_MAIN(tst_PreviewPlan)
#include "tst_plan.moc"
