/*
 * Runs the design checks on small designs built in memory and compares the message lines, boxes,
 * flags and refusal reasons they give. A case is a Build function; makeDesign runs it on a new
 * DesignBuilder over the window's group tree and relinks the model, then the test calls the check
 * it is about. The model lives in globals, so init sets the versions and field types the rules
 * depend on, and cleanup empties the arrays for the next case. Findings arrive in two recorders:
 * m_list takes the message lines, m_messages the boxes. Group g_n sits at index n but is named to
 * the user by number n + 1, so an expected line for g_2 can read 3.
 */
#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "RecordingModelessMessages.h"
#include "layout/DesignChecks.h"
#include "layout/ModelessMessages.h"
#include "model/Links.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <functional>

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Builds the design of one case below the form.
using Build = std::function<void(DesignBuilder &)>;

// One line of the message list as the checks reported it.
QString line(const QString &code, const QString &p1, const QString &p2, const QString &key)
{
    // The double bar leaves room for the third message parameter, which is empty in all expected
    // lines. For example code qmrs0138, p1 Lines, an empty p2 and key g_2 give
    // "qmrs0138|Lines|||g_2".
    return code + QLatin1Char('|') + p1 + QLatin1Char('|') + p2 + QStringLiteral("||") + key;
}

// The control value that makes a field an option set. The default control 5 of addField is none,
// which the rows of normalizeFieldFlags_data rely on.
constexpr qint32 kOptionSet = 3;
// These three must equal the values init puts into gaFieldTypes, where the index of an entry and
// its value agree.
constexpr quint8 kInputType = 1;
constexpr quint8 kDisplayType = 2;
constexpr quint8 kDisplayAloneType = 3;

// Every field gets the omod ten times its slot; the relink orders them.
qint16 omodOf(qint32 slot)
{
    // Steps of ten keep the slots apart and in order: slot 2 gets 20, slot 3 gets 30. The result
    // has to fit a qint16, so slots up to 3276 can be used.
    return qint16(slot * 10);
}

Node *addGroup(DesignBuilder &b, Node *parent, qint32 index, const QString &frame = QString())
{
    // Without a frame the text is left empty on purpose: the expected lines then name the group by
    // its number instead.
    Node *node = b.group(parent, index);
    DesignBuilder::groupAt(index).sFrameDesc = frame;
    return node;
}

// A group with a label, as every group of a tabbed form should have.
Node *addLabelledGroup(DesignBuilder &b, Node *parent, qint32 index)
{
    // The label code is made from the index, so two groups of one design do not share it. The
    // frame text is left alone; a case that needs one sets it itself.
    Node *node = b.group(parent, index);
    DesignBuilder::groupAt(index).sLabelCode = QStringLiteral("tdsls.grp%1").arg(index);
    return node;
}

Node *addField(DesignBuilder &b, Node *parent, qint32 slot, qint32 control = 5)
{
    // The field gets no name here, so expected texts such as "field1" are the name the builder
    // gives slot 1.
    return b.field(parent, slot, omodOf(slot), control);
}

// An input field of a table column, shown in the views given.
Node *addInput(DesignBuilder &b, Node *parent, qint32 slot, const QString &name, qint16 element,
               bool details, bool overview)
{
    Node *node = b.field(parent, slot, omodOf(slot), 5, name);
    tField &f = DesignBuilder::fieldAt(slot);
    // The domain has to be filled for the double input rule to look at the field: the row that
    // clears sDomainCode on both fields expects no line.
    f.sDomainPackage = QStringLiteral("tc");
    f.sDomainCode = QStringLiteral("item");
    f.lFieldType = kInputType;
    f.iElement = element;
    f.bFieldInSingleOcc = details;
    f.bFieldInMultiOcc = overview;
    return node;
}

// An option set named name.
Node *addOptionSet(DesignBuilder &b, Node *parent, qint32 slot, const QString &name)
{
    // The name matters because the option set rules report it as their first parameter, with the
    // key of the set and not that of the child at fault.
    return b.field(parent, slot, omodOf(slot), kOptionSet, name);
}

// A child field of an option set, belonging to linkedConst.
Node *addChoice(DesignBuilder &b, Node *parent, qint32 slot, qint16 linkedConst)
{
    Node *node = addField(b, parent, slot);
    // Written after the field is created, straight into the model array. The constant is a qint16,
    // so cases can use values beyond one byte, such as 300.
    DesignBuilder::fieldAt(slot).iLinkedConst = linkedConst;
    return node;
}

// Three groups of one parent table under the form, the middle one without
// a frame text.
void threeSelectionGroups(DesignBuilder &b, const QString &second, const QString &third)
{
    const QStringList tables {QStringLiteral("tdsls400"), second, third};
    const QStringList frames {QStringLiteral("Header"), QString(), QStringLiteral("Lines")};
    // The lists count from 0 and the groups from 1: i = 1 fills group 2, which takes the table
    // given as second and has no frame text, so its lines call it "3".
    for (qint32 i = 0; i < 3; ++i) {
        addGroup(b, b.form(), i + 1, frames.at(i));
        tGroup &g = DesignBuilder::groupAt(i + 1);
        g.bSelectionGroup = true;
        g.sParentTable = tables.at(i);
    }
}

// A group of width columns holding a group "Left" and a beside-placed group
// "Right", whose content is a sub-group or a field.
void besideGroup(DesignBuilder &b, qint16 width, bool subGroup)
{
    // The numbers differ from the places in the tree: "Left" comes first but is group 4, "Right"
    // follows as group 2 and its sub-group is group 3. The width belongs to the outer group, while
    // the line expected for a broken rule carries the key of "Right", g_2.
    Node *outer = addGroup(b, b.form(), 1);
    DesignBuilder::groupAt(1).iGroupWidth = width;
    addField(b, addGroup(b, outer, 4, QStringLiteral("Left")), 2);
    Node *right = addGroup(b, outer, 2, QStringLiteral("Right"));
    DesignBuilder::groupAt(2).bPlaceBeside = true;
    if (subGroup)
        addField(b, addGroup(b, right, 3), 1);
    else
        addField(b, right, 1);
}

} // namespace

// Lets a Build be a column of a test table and be read back with QFETCH. The macro specialises a
// Qt template, so it has to stand at global scope, outside the unnamed namespace, and before the
// first addColumn that uses the type.
Q_DECLARE_METATYPE(Build)

class TestDesignChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void rules_data();
    void rules();
    void linesFollowRuleOrder();
    void wellFormedDesignPasses();
    void pageGroupsOnlyFromTheForm();
    void repeatingGroupRule_data();
    void repeatingGroupRule();
    void normalizeFieldFlags_data();
    void normalizeFieldFlags();
    void fieldColumns_data();
    void fieldColumns();

private:
    // A fresh design whose form shows in both views; build adds the rest,
    // then the links are rebuilt from the tree as the layout leaves them.
    void makeDesign(const Build &build);

    // Init creates the first five in this order and cleanup releases them in reverse. The builder
    // is made per case by makeDesign and released first, because it works on the tree that
    // m_window holds.
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<FakeModelHost> m_host;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<RecordingModelessMessages> m_list;
    std::unique_ptr<DesignBuilder> m_builder;
};

void TestDesignChecks::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_window = std::make_unique<RecordingMainWindow>();
    m_host = std::make_unique<FakeModelHost>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_list = std::make_unique<RecordingModelessMessages>();
    // These globals keep their value from one test function to the next, so each is put back here
    // and not left to the case before.
    gbLogging = false;
    gbOmodOverflow = false;
    gbOutOfResources = false;
    gbCommandsNotLoaded = false;
    gbDesignChanged = false;
    // Form version 13 and script TIV 1305 are the ground on which all rules of this test report. A
    // row of rules_data sets other values to switch one off: TIV 1306 silences the selection
    // groups, form version 9 the double input fields.
    glFormVersion = 13;
    glSessionTiv = 1305;
    // Entry 0 is an empty record, so that the real types start at index 1. The display and
    // display-alone types are needed by the rows that expect no double input line for them.
    gaFieldTypes
        = {{},
           {QStringLiteral("input"), QStringLiteral("Input"), kInputType},
           {QStringLiteral("display"), QStringLiteral("Display"), kDisplayType},
           {QStringLiteral("display.alone"), QStringLiteral("Display alone"), kDisplayAloneType}};
}

void TestDesignChecks::cleanup()
{
    // Tested before the teardown, while the platform double that holds the prompts still exists.
    QVERIFY(m_platform->prompts.verifyAllShown());
    m_builder.reset();
    gResetModelArrays();
    // Leaves the empty entry 0 alone, the same shape the list has below its three types in init.
    gaFieldTypes.assign(1, tEnumEntry());
    m_list.reset();
    m_messages.reset();
    m_host.reset();
    m_window.reset();
    m_platform.reset();
}

void TestDesignChecks::makeDesign(const Build &build)
{
    m_builder = std::make_unique<DesignBuilder>(m_window->groups);
    // The form is group 0. Its flags are set before build runs, so a case can still change them,
    // and with both views on, a field's visibility depends on its own flags and those of the
    // groups between it and the form.
    tGroup &form = DesignBuilder::groupAt(0);
    form.bGroupInSingleOcc = true;
    form.bGroupInMultiOcc = true;
    // The case only creates nodes and fills records; it must not count on links, which are rebuilt
    // from the finished tree in the next step.
    build(*m_builder);
    QVERIFY(gRebuildPointers());
}

void TestDesignChecks::rules_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<int>("formVersion");
    QTest::addColumn<int>("sessionTiv");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("valid");

    const auto row = [](const char *name, const Build &build, const QStringList &lines,
                        int formVersion = 13, int tiv = 1305) {
        // The values have to follow the order of the columns above, not that of the parameters.
        // The expected result is derived from the lines: a design is valid exactly when no line is
        // expected, so a row cannot contradict itself.
        QTest::newRow(name) << build << formVersion << tiv << lines << lines.isEmpty();
    };

    // ---- Repeating groups
    const auto repeatingBehindField = [](const QString &frame) {
        // The frame is captured by value because the returned function runs later, in rules, when
        // the parameter is long gone. The other factories below capture their arguments in the
        // same way.
        return [frame](DesignBuilder &b) {
            Node *orders = addGroup(b, b.form(), 1, QStringLiteral("Orders"));
            addField(b, orders, 1);
            addField(b, addGroup(b, orders, 2, frame), 2);
            DesignBuilder::groupAt(2).bRepeatingGroup = true;
        };
    };
    row("repeating group behind a field", repeatingBehindField(QStringLiteral("Lines")),
        {line("qmrs0138", "Lines", "", "g_2")});
    // The same design with no frame text: group 2 is named by its number, 2 + 1 = 3, while the key
    // stays g_2.
    row("repeating group without frame text behind a field", repeatingBehindField(QString()),
        {line("qmrs0138", "3", "", "g_2")});
    // A group in front counts like a field in front: group 4 follows group 1 under the form and so
    // is not the first child.
    row("repeating group behind a group",
        [](DesignBuilder &b) {
            addField(b, addGroup(b, b.form(), 1), 1);
            addField(b, addGroup(b, b.form(), 4, QStringLiteral("Lines")), 2);
            DesignBuilder::groupAt(4).bRepeatingGroup = true;
        },
        {line("qmrs0138", "Lines", "", "g_4")});
    // Nested repeating groups, each the first child of its parent: the group
    // visited first names the other one, whichever of the two it is; a
    // group without a frame text by its number.
    const auto nestedRepeating = [](qint32 outerIndex, qint32 innerIndex, const QString &outer) {
        return [=](DesignBuilder &b) {
            Node *o = addGroup(b, b.form(), outerIndex, outer);
            addField(b, addGroup(b, o, innerIndex, QStringLiteral("Inner")), 1);
            DesignBuilder::groupAt(outerIndex).bRepeatingGroup = true;
            DesignBuilder::groupAt(innerIndex).bRepeatingGroup = true;
        };
    };
    row("nested repeating groups, each first", nestedRepeating(1, 2, QStringLiteral("Outer")),
        {line("qmrs0147", "Outer", "Inner", "g_1")});
    // Here the inner group is number 1 and is visited before the outer group 2. The code changes
    // with the direction: qmrs0147 when the visited group holds the other, qmrs0144 when it lies
    // inside it. The pair still gives one line, not one from either side.
    row("nested repeating groups, the inner one numbered first",
        nestedRepeating(2, 1, QStringLiteral("Outer")),
        {line("qmrs0144", "Inner", "Outer", "g_1")});
    row("nested repeating groups, the outer one without frame text",
        nestedRepeating(1, 2, QString()), {line("qmrs0147", "2", "Inner", "g_1")});
    // A plain group between them: still named.
    row("a repeating group below a plain group in a repeating group",
        [](DesignBuilder &b) {
            Node *outer = addGroup(b, b.form(), 1, QStringLiteral("Outer"));
            Node *plain = addGroup(b, outer, 2, QStringLiteral("Plain"));
            addField(b, addGroup(b, plain, 3, QStringLiteral("Inner")), 1);
            DesignBuilder::groupAt(1).bRepeatingGroup = true;
            DesignBuilder::groupAt(3).bRepeatingGroup = true;
        },
        {line("qmrs0147", "Outer", "Inner", "g_1")});
    // What follows the repeating group does not matter: field 2 stands behind it in the same
    // parent and the rule is still kept.
    row("repeating group first in its parent",
        [](DesignBuilder &b) {
            Node *orders = addGroup(b, b.form(), 1);
            addField(b, addGroup(b, orders, 2), 1);
            addField(b, orders, 2);
            DesignBuilder::groupAt(2).bRepeatingGroup = true;
        },
        {});

    // ---- Selection groups
    row("three selection groups of one parent table",
        [](DesignBuilder &b) {
            // Three equal tables give a line for every pair: 1 with 2, 1 with 3 and 2 with 3. The
            // key is that of the earlier group of the pair, and the middle group, having no frame
            // text, appears as "3".
            threeSelectionGroups(b, QStringLiteral("tdsls400"), QStringLiteral("tdsls400"));
        },
        {line("qmrs0152", "Header", "3", "g_1"), line("qmrs0152", "Header", "Lines", "g_1"),
         line("qmrs0152", "3", "Lines", "g_2")});
    // 1306 is the first value above the limit. The design is the one that gives three lines at
    // 1305, so nothing but the TIV can have silenced them.
    row(
        "selection groups above script TIV 1305",
        [](DesignBuilder &b) {
            threeSelectionGroups(b, QStringLiteral("tdsls400"), QStringLiteral("tdsls400"));
        },
        {}, 13, 1306);
    row("parent tables compared with case",
        [](DesignBuilder &b) {
            // The first table is "tdsls400", so a comparison that ignores case would pair it with
            // "TDSLS400" and report groups 1 and 2. The third table differs, which leaves that one
            // possible pair.
            threeSelectionGroups(b, QStringLiteral("TDSLS400"), QStringLiteral("tdsls401"));
        },
        {});
    row("same parent table on a group that is no selection group",
        [](DesignBuilder &b) {
            // Groups 1 and 3 share tdsls400, but group 3 loses its selection flag after the helper
            // has set it. The rule needs the flag on both groups.
            threeSelectionGroups(b, QStringLiteral("tdsls401"), QStringLiteral("tdsls400"));
            DesignBuilder::groupAt(3).bSelectionGroup = false;
        },
        {});

    // ---- Beside-placed groups
    row("beside group with a sub-group in two columns",
        [](DesignBuilder &b) { besideGroup(b, 2, true); }, {line("qmrs0145", "Right", "", "g_2")});
    row("beside group with a sub-group in one column",
        [](DesignBuilder &b) { besideGroup(b, 1, true); }, {});
    // Shows that the width alone breaks nothing: the line needs two columns and a sub-group inside
    // the group placed beside, and the two rows before and this one take away one condition at a
    // time.
    row("beside group of fields in two columns", [](DesignBuilder &b) { besideGroup(b, 2, false); },
        {});

    // ---- Option sets
    const auto optionSet = [](QList<qint16> constants) {
        return [constants](DesignBuilder &b) {
            Node *set
                = addOptionSet(b, addGroup(b, b.form(), 1), 1, QStringLiteral("tdsls400.stat"));
            // The set has slot 1, so child i takes slot 2 + i: constants {1, 2, 1} go to slots 2,
            // 3 and 4.
            for (qint32 i = 0; i < constants.size(); ++i)
                addChoice(b, set, 2 + i, constants.at(i));
        };
    };
    row("option set, two children at 0", optionSet({0, 0}),
        {line("qmrs0136", "tdsls400.stat", "", "f_1")});
    row("option set, one child", optionSet({0}), {});
    row("option set, children at 300 and 300", optionSet({300, 300}),
        {line("qmrs0136", "tdsls400.stat", "", "f_1")});
    // 300 and 44 differ by 256, so they would be equal if the constants were cut to one byte. The
    // same holds for 256 and 0 in the next row. Both pairs have to count as different.
    row("option set, children at 300 and 44", optionSet({300, 44}), {});
    row("option set, children at 256 and 0", optionSet({256, 0}), {});
    // The equal constants are not neighbours, so comparing a child with the one before it would
    // miss them. The set still gives a single line.
    row("option set, children at 1, 2 and 1", optionSet({1, 2, 1}),
        {line("qmrs0136", "tdsls400.stat", "", "f_1")});

    // An option set with children at 1 and 2; change makes one chain wrong.
    const auto chain = [](const std::function<void(DesignBuilder &, Node *)> &change) {
        // The sound design is complete before change runs, so a row shows one deviation. First is
        // the child in slot 2, slot 3 holds its sibling, and slots 4 and 5 are free for the
        // change.
        return [change](DesignBuilder &b) {
            Node *set
                = addOptionSet(b, addGroup(b, b.form(), 1), 1, QStringLiteral("tdsls400.stat"));
            Node *first = addChoice(b, set, 2, 1);
            addChoice(b, set, 3, 2);
            change(b, first);
        };
    };
    row("option set chain with a label above",
        chain([](DesignBuilder &, Node *) { DesignBuilder::fieldAt(3).lLabelPosition = 2; }),
        {line("qmrs0137", "tdsls400.stat", "", "f_1")});
    // The chain is 2, 4, 5 and the tall field is its last link, so the rule has to follow the
    // chain to its end and not stop at the child of the set.
    row("option set chain with a field of two lines further down",
        chain([](DesignBuilder &b, Node *first) {
            addField(b, addField(b, first, 4), 5);
            DesignBuilder::fieldAt(5).iFieldHeight = 2;
        }),
        {line("qmrs0137", "tdsls400.stat", "", "f_1")});
    row("option set chain with a picture",
        chain([](DesignBuilder &b, Node *first) { b.picture(first, 4, omodOf(4)); }),
        {line("qmrs0137", "tdsls400.stat", "", "f_1")});
    row("option set chain with a node of two children", chain([](DesignBuilder &b, Node *first) {
            addField(b, first, 4);
            addField(b, first, 5);
        }),
        {line("qmrs0137", "tdsls400.stat", "", "f_1")});
    // The counterpart of the rows above: the same chain 2, 4, 5 of plain fields passes, and a
    // height set explicitly to 1 is no fault.
    row("option set with simple chains", chain([](DesignBuilder &b, Node *first) {
            addField(b, addField(b, first, 4), 5);
            DesignBuilder::fieldAt(4).iFieldHeight = 1;
        }),
        {});
    row("option set breaking both rules",
        [](DesignBuilder &b) {
            // Children 2 and 3 share constant 0, and child 3 is three lines high. The rules report
            // independently, so one set gets two lines, the constant rule first.
            Node *set
                = addOptionSet(b, addGroup(b, b.form(), 1), 1, QStringLiteral("tdsls400.stat"));
            addChoice(b, set, 2, 0);
            addChoice(b, set, 3, 0);
            DesignBuilder::fieldAt(3).iFieldHeight = 3;
        },
        {line("qmrs0136", "tdsls400.stat", "", "f_1"),
         line("qmrs0137", "tdsls400.stat", "", "f_1")});

    // ---- Tab pages
    const auto fieldsBesidePages = [](bool newPage) {
        return [newPage](DesignBuilder &b) {
            // Fields 1 and 2 form the run in front of page 1 and field 4 the run between the
            // pages. Both runs together give one line, which names the first field. One field
            // under a tabbed form is enough for it, as pageGroupsOnlyFromTheForm shows.
            DesignBuilder::groupAt(0).bNewPage = newPage;
            addField(b, b.form(), 1, 5);
            addField(b, b.form(), 2);
            addField(b, addLabelledGroup(b, b.form(), 1), 3);
            addField(b, b.form(), 4);
            addField(b, addLabelledGroup(b, b.form(), 2), 5);
        };
    };
    row("two runs of fields under a tabbed form", fieldsBesidePages(true),
        {line("qmrs0143", "field1", "", "f_1")});
    row("two runs of fields under a form without pages", fieldsBesidePages(false), {});
    // A tabbed form with an unlabelled first page, set up by change, and a
    // labelled second page.
    const auto firstPage = [](const std::function<void(tGroup &)> &change) {
        // Change comes last so that it can override what the builder set for group 1. The second
        // page has its label, so it adds no line of its own.
        return [change](DesignBuilder &b) {
            DesignBuilder::groupAt(0).bNewPage = true;
            addField(b, addGroup(b, b.form(), 1), 1);
            addField(b, addLabelledGroup(b, b.form(), 2), 2);
            change(DesignBuilder::groupAt(1));
        };
    };
    // The number of the page is expected with a leading blank: group 1 appears as " 2". The double
    // input lines carry the group number in the same form.
    row("unlabelled page in the details view", firstPage([](tGroup &) {}),
        {line("qmrs0142", " 2", "", "g_1")});
    row("unlabelled repeating page", firstPage([](tGroup &g) { g.bRepeatingGroup = true; }), {});
    row("unlabelled page in the overview only", firstPage([](tGroup &g) {
            g.bGroupInSingleOcc = false;
            g.bGroupInMultiOcc = true;
        }),
        {});
    row("unlabelled group on a labelled page",
        [](DesignBuilder &b) {
            // Group 2 has no label but is no page, as it does not lie directly under the form. The
            // rule looks at the pages themselves and not at groups within them.
            DesignBuilder::groupAt(0).bNewPage = true;
            addField(b, addGroup(b, addLabelledGroup(b, b.form(), 1), 2), 1);
        },
        {});

    // ---- Double input fields: group 1 (number 2) holds the fields given.
    struct Input
    {
        QString name;
        qint16 element;
        bool details;
        bool overview;
    };
    const auto inputs = [](const QList<Input> &fields) {
        return [fields](DesignBuilder &b) {
            Node *group = addGroup(b, b.form(), 1);
            // The group has to show in the overview itself, otherwise fields flagged for that view
            // would not count as shown there and the overview rows would find nothing.
            DesignBuilder::groupAt(1).bGroupInMultiOcc = true;
            for (qint32 i = 0; i < fields.size(); ++i) {
                const Input &in = fields.at(i);
                addInput(b, group, i + 1, in.name, in.element, in.details, in.overview);
            }
        };
    };
    const QString item = QStringLiteral("tdsls401.item");
    // The same fields as in the next row, one form version lower: at 9 the rule is silent, at 10
    // it reports.
    row("same input twice, overview only, form version 9",
        inputs({{item, 1, false, true}, {item, 1, false, true}}), {}, 9);
    row("same input twice, overview only", inputs({{item, 1, false, true}, {item, 1, false, true}}),
        {line("qmrs0150", item, " 2", "f_2")}, 10);
    row("same input twice, details only", inputs({{item, 1, true, false}, {item, 1, true, false}}),
        {line("qmrs0150", item, " 2", "f_2")}, 10);
    row("same input in details and in overview",
        inputs({{item, 1, true, false}, {item, 1, false, true}}), {}, 10);
    // The first occurrence is not reported, but each later one is, under its own key: f_2 and f_3.
    row("same input three times",
        inputs({{item, 1, false, true}, {item, 1, false, true}, {item, 1, false, true}}),
        {line("qmrs0150", item, " 2", "f_2"), line("qmrs0150", item, " 2", "f_3")}, 10);
    // Field 1 shows in the details and field 2 in the overview, so these two do not clash. Field 3
    // clashes with field 2. Comparing with the first occurrence alone would miss it, so the views
    // of all earlier ones have to be gathered.
    row("earlier views add up",
        inputs({{item, 1, true, false}, {item, 1, false, true}, {item, 1, false, true}}),
        {line("qmrs0150", item, " 2", "f_3")}, 10);
    row("same input in no view twice", inputs({{item, 1, false, false}, {item, 1, false, false}}),
        {}, 10);
    row("same column, other element", inputs({{item, 1, false, true}, {item, 2, false, true}}), {},
        10);
    // Written together without a separator, addr1 with element 2 and addr with element 12 both
    // read "tdsls401.addr12". They are different columns and must not be taken for one.
    row("name and element read apart",
        inputs({{QStringLiteral("tdsls401.addr1"), 2, false, true},
                {QStringLiteral("tdsls401.addr"), 12, false, true}}),
        {}, 10);
    const auto twiceAs = [](const std::function<void(tField &)> &change) {
        // The change is made to both fields, so neither of them counts as an input field for the
        // rule. Unchanged, the pair would be reported like the overview row above.
        return [change](DesignBuilder &b) {
            Node *group = addGroup(b, b.form(), 1);
            DesignBuilder::groupAt(1).bGroupInMultiOcc = true;
            addInput(b, group, 1, QStringLiteral("tdsls401.item"), 1, false, true);
            addInput(b, group, 2, QStringLiteral("tdsls401.item"), 1, false, true);
            change(DesignBuilder::fieldAt(1));
            change(DesignBuilder::fieldAt(2));
        };
    };
    row("same display field twice", twiceAs([](tField &f) { f.lFieldType = kDisplayType; }), {},
        10);
    row("same display-alone field twice",
        twiceAs([](tField &f) { f.lFieldType = kDisplayAloneType; }), {}, 10);
    row("same field without domain twice", twiceAs([](tField &f) { f.sDomainCode.clear(); }), {},
        10);
    row(
        "same input twice in a group hidden in the overview",
        [](DesignBuilder &b) {
            // Group 1 is not flagged for the overview, so the flag of group 2 has no effect. A
            // check that read the flag of the nearest group alone would report field 2.
            Node *outer = addGroup(b, b.form(), 1);
            Node *inner = addGroup(b, outer, 2);
            DesignBuilder::groupAt(2).bGroupInMultiOcc = true; // the outer group hides it
            addInput(b, inner, 1, QStringLiteral("tdsls401.item"), 1, false, true);
            addInput(b, inner, 2, QStringLiteral("tdsls401.item"), 1, false, true);
        },
        {}, 10);
    row(
        "same input in two groups",
        [](DesignBuilder &b) {
            // Field g goes into group g, so either group holds the input once. Occurrences are
            // counted per group, not across the form.
            for (qint32 g = 1; g <= 2; ++g) {
                Node *group = addGroup(b, b.form(), g);
                DesignBuilder::groupAt(g).bGroupInMultiOcc = true;
                addInput(b, group, g, QStringLiteral("tdsls401.item"), 1, false, true);
            }
        },
        {}, 10);
    row(
        "same input as a child field",
        [](DesignBuilder &b) {
            // Field 2 hangs below field 1 and not directly below the group, but still counts for
            // group 1, hence the " 2" in the line.
            Node *group = addGroup(b, b.form(), 1);
            DesignBuilder::groupAt(1).bGroupInMultiOcc = true;
            Node *parent = addInput(b, group, 1, QStringLiteral("tdsls401.item"), 1, true, false);
            addInput(b, parent, 2, QStringLiteral("tdsls401.item"), 1, true, false);
        },
        {line("qmrs0150", "tdsls401.item", " 2", "f_2")}, 10);
}

void TestDesignChecks::rules()
{
    QFETCH(Build, build);
    QFETCH(int, formVersion);
    QFETCH(int, sessionTiv);
    QFETCH(QStringList, lines);
    QFETCH(bool, valid);

    // Set before the check runs, replacing the values of init. The next init puts the usual ones
    // back.
    glFormVersion = formVersion;
    glSessionTiv = sessionTiv;
    makeDesign(build);

    QCOMPARE(mbValidateDesign(m_builder->form()), valid);
    // Compares the whole list, so an extra line, a missing one or a changed order fails as well.
    // The result above is checked separately, because a check could report a line and still return
    // true.
    QCOMPARE(m_list->lines, lines);
    // The rules report through the message list alone; a box would interrupt the user.
    QVERIFY(m_messages->records.isEmpty());
}

void TestDesignChecks::linesFollowRuleOrder()
{
    makeDesign([](DesignBuilder &b) {
        DesignBuilder::groupAt(0).bNewPage = true;
        // A field directly under the tabbed form, for the line qmrs0143. Its name is given so that
        // the line shows it in place of a default one.
        addInput(b, b.form(), 1, QStringLiteral("tdsls400.orno"), 1, true, true);

        Node *header = addLabelledGroup(b, b.form(), 1);
        tGroup &h = DesignBuilder::groupAt(1);
        h.sFrameDesc = QStringLiteral("Header");
        h.bSelectionGroup = true;
        h.sParentTable = QStringLiteral("tdsls400");
        h.iGroupWidth = 2;
        addField(b, header, 2);
        // Group 2 stands behind field 2 and repeats, which breaks the repeating group rule. It has
        // to be added after the field.
        addField(b, addGroup(b, header, 2, QStringLiteral("Lines")), 3);
        DesignBuilder::groupAt(2).bRepeatingGroup = true;
        Node *right = addGroup(b, header, 3, QStringLiteral("Right"));
        DesignBuilder::groupAt(3).bPlaceBeside = true;
        Node *set = addOptionSet(b, addGroup(b, right, 4), 4, QStringLiteral("tdsls400.stat"));
        // The option set lies in group 4 inside "Right". It gives a duplicate constant and at the
        // same time makes group 4 the sub-group that the beside rule objects to.
        addChoice(b, set, 5, 0);
        addChoice(b, set, 6, 0);

        // This group breaks three rules: it shares its parent table with "Header", it is an
        // unlabelled page, and it shows tdsls400.amnt twice in the overview. It is index 5, so it
        // is named 6.
        Node *totals = addGroup(b, b.form(), 5);
        tGroup &t = DesignBuilder::groupAt(5);
        t.bSelectionGroup = true;
        t.sParentTable = QStringLiteral("tdsls400");
        t.bGroupInMultiOcc = true;
        addInput(b, totals, 7, QStringLiteral("tdsls400.amnt"), 1, false, true);
        addInput(b, totals, 8, QStringLiteral("tdsls400.amnt"), 1, false, true);
    });

    QVERIFY(!mbValidateDesign(m_builder->form()));
    const QStringList expected {
        line("qmrs0138", "Lines", "", "g_2"),
        line("qmrs0152", "Header", "6", "g_1"),
        line("qmrs0136", "tdsls400.stat", "", "f_4"), // deeper in the tree
        line("qmrs0145", "Right", "", "g_3"),
        line("qmrs0143", "tdsls400.orno", "", "f_1"),
        line("qmrs0142", " 6", "", "g_5"),
        line("qmrs0150", "tdsls400.amnt", " 6", "f_8"),
    };
    // The order is the point here. The line of f_4 comes before that of g_3, although f_4 lies
    // inside that group, and the page and double input lines follow those of the tree walk.
    QCOMPARE(m_list->lines, expected);
}

void TestDesignChecks::wellFormedDesignPasses()
{
    makeDesign([](DesignBuilder &b) {
        DesignBuilder::groupAt(0).bNewPage = true;

        Node *header = addLabelledGroup(b, b.form(), 1);
        // Many parts of this design come close to a rule without breaking it. The two selection
        // groups, 1 and 5, have different parent tables, tdsls400 and tdsls401.
        DesignBuilder::groupAt(1).bSelectionGroup = true;
        DesignBuilder::groupAt(1).sParentTable = QStringLiteral("tdsls400");
        addInput(b, header, 1, QStringLiteral("tdsls400.orno"), 1, true, true);
        Node *set = addOptionSet(b, header, 2, QStringLiteral("tdsls400.stat"));
        addChoice(b, set, 3, 1);
        // Field 5 continues the chain of the second choice, which stays simple: one child per node
        // and no extra height.
        addField(b, addChoice(b, set, 4, 2), 5);

        Node *body = addLabelledGroup(b, b.form(), 2);
        DesignBuilder::groupAt(2).iGroupWidth = 2;
        Node *lines = addLabelledGroup(b, body, 3);
        // Group 3 may repeat because it is the first child of group 2 and has no repeating group
        // around or below it.
        DesignBuilder::groupAt(3).bRepeatingGroup = true;
        addInput(b, lines, 6, QStringLiteral("tdsls401.item"), 1, true, true);
        // The same column as field 6 but element 2, so it is no double input although both show in
        // the same views.
        addInput(b, lines, 7, QStringLiteral("tdsls401.item"), 2, true, true);
        Node *beside = addLabelledGroup(b, body, 4);
        // Placed beside in a group of two columns, which is allowed because it holds a field and
        // no sub-group.
        DesignBuilder::groupAt(4).bPlaceBeside = true;
        addInput(b, beside, 8, QStringLiteral("tdsls400.orno"), 1, true, true);

        Node *totals = addLabelledGroup(b, b.form(), 5);
        DesignBuilder::groupAt(5).bSelectionGroup = true;
        DesignBuilder::groupAt(5).sParentTable = QStringLiteral("tdsls401");
        DesignBuilder::groupAt(5).bGroupInMultiOcc = true;
        // Fields 9 and 10 are the same input, one for the details and one for the overview, so
        // they do not meet in a view. The fields of that name in groups 1 and 4 do not count here.
        addInput(b, totals, 9, QStringLiteral("tdsls400.orno"), 1, true, false);
        addInput(b, totals, 10, QStringLiteral("tdsls400.orno"), 1, false, true);
    });

    QVERIFY(mbValidateDesign(m_builder->form()));
    QCOMPARE(m_list->lines, QStringList());
}

void TestDesignChecks::pageGroupsOnlyFromTheForm()
{
    // Fields under the tabbed form and an unlabelled page; the option set
    // inside the page breaks a rule of the tree walk.
    makeDesign([](DesignBuilder &b) {
        DesignBuilder::groupAt(0).bNewPage = true;
        addField(b, b.form(), 1);
        Node *page = addGroup(b, b.form(), 1);
        Node *set = addOptionSet(b, page, 2, QStringLiteral("tdsls400.stat"));
        addChoice(b, set, 3, 7);
        addChoice(b, set, 4, 7);
    });

    // Started at the page, the walk still reports the option set, but not the field under the form
    // or the missing label. Those two rules need the form itself as the starting node.
    QVERIFY(!mbValidateDesign(m_window->groups.node(QStringLiteral("g_1"))));
    QCOMPARE(m_list->lines, QStringList {line("qmrs0136", "tdsls400.stat", "", "f_2")});

    // The recorder keeps adding lines, so without this the second comparison would see the option
    // set line of the first call twice.
    m_list->lines.clear();
    QVERIFY(!mbValidateDesign(m_builder->form()));
    const QStringList fromForm {line("qmrs0136", "tdsls400.stat", "", "f_2"),
                                line("qmrs0143", "field1", "", "f_1"),
                                line("qmrs0142", " 2", "", "g_1")};
    QCOMPARE(m_list->lines, fromForm);
}

void TestDesignChecks::repeatingGroupRule_data()
{
    // Reasons expected below: 1 a repeating group above, 2 not the first child, 3 a repeating
    // group below, 0 no group that could repeat. 99 is the start value and means that the call
    // left the reason alone.
    QTest::addColumn<Build>("build"); // names the group asked about "Asked"
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("otherText");

    // The node texts are the captions the property sheet shows; frame texts
    // play no part.
    const auto named = [](Node *node, const QString &text) {
        // Returns the node so that a group can be named in the middle of a nested call.
        node->setText(text);
        return node;
    };

    // The lambda is wrapped in Build explicitly because the type of a streamed value has to match
    // its column. In rules_data the parameter of row does that conversion.
    QTest::newRow("behind a field") << Build([named](DesignBuilder &b) {
        Node *g = addGroup(b, b.form(), 1);
        addField(b, g, 1);
        addField(b, named(addGroup(b, g, 2), QStringLiteral("Asked")), 2);
    }) << false << 2 << QString();
    QTest::newRow("behind a group") << Build([named](DesignBuilder &b) {
        addField(b, addGroup(b, b.form(), 1), 1);
        named(addGroup(b, b.form(), 2), QStringLiteral("Asked"));
    }) << false << 2 << QString();
    // The search has to go past the plain group 2 and past group 3, which does not repeat, to
    // reach group 4. Stopping at the first child of a level would miss it.
    QTest::newRow("repeating group two levels below") << Build([named](DesignBuilder &b) {
        Node *asked = named(addGroup(b, b.form(), 1), QStringLiteral("Asked"));
        addField(b, asked, 1);
        Node *middle = addGroup(b, asked, 2);
        addField(b, addGroup(b, middle, 3), 2);
        addField(b, named(addGroup(b, middle, 4), QStringLiteral("Deep lines")), 3);
        DesignBuilder::groupAt(4).bRepeatingGroup = true;
    }) << false << 3 << QStringLiteral("Deep lines");
    QTest::newRow("repeating group above, past a plain one") << Build([named](DesignBuilder &b) {
        Node *top = named(addGroup(b, b.form(), 1), QStringLiteral("Orders"));
        DesignBuilder::groupAt(1).bRepeatingGroup = true;
        Node *middle = addGroup(b, top, 2);
        addField(b, named(addGroup(b, middle, 3), QStringLiteral("Asked")), 1);
    }) << false << 1 << QStringLiteral("Orders");
    // Both groups above repeat. The inner one, "Positions", is named, so the search goes upwards
    // from the group asked about and stops at the first hit.
    QTest::newRow("nearest repeating group above") << Build([named](DesignBuilder &b) {
        Node *top = named(addGroup(b, b.form(), 1), QStringLiteral("Orders"));
        Node *middle = named(addGroup(b, top, 2), QStringLiteral("Positions"));
        DesignBuilder::groupAt(1).bRepeatingGroup = true;
        DesignBuilder::groupAt(2).bRepeatingGroup = true;
        addField(b, named(addGroup(b, middle, 3), QStringLiteral("Asked")), 1);
    }) << false << 1 << QStringLiteral("Positions");
    // Group 2 has a repeating group on either side. Reason 3 with "Lines" shows which test wins;
    // swapping the two tests would give 1 and "Orders".
    QTest::newRow("below is tested before above") << Build([named](DesignBuilder &b) {
        Node *top = named(addGroup(b, b.form(), 1), QStringLiteral("Orders"));
        DesignBuilder::groupAt(1).bRepeatingGroup = true;
        Node *asked = named(addGroup(b, top, 2), QStringLiteral("Asked"));
        addField(b, named(addGroup(b, asked, 3), QStringLiteral("Lines")), 1);
        DesignBuilder::groupAt(3).bRepeatingGroup = true;
    }) << false << 3 << QStringLiteral("Lines");
    // The one row that allows it. Field 3 behind the group and the plain sub-group 3 are no
    // obstacle, and both output arguments keep their start values.
    QTest::newRow("first child, nothing repeating around") << Build([named](DesignBuilder &b) {
        Node *top = addGroup(b, b.form(), 1);
        Node *asked = named(addGroup(b, top, 2), QStringLiteral("Asked"));
        addField(b, asked, 1);
        addField(b, addGroup(b, asked, 3), 2);
        addField(b, top, 3);
    }) << true << 99 << QStringLiteral("kept");
    // The form and a field are refused with reason 0 and an empty text, before any of the three
    // numbered reasons applies.
    QTest::newRow("the form") << Build([named](DesignBuilder &b) {
        named(b.form(), QStringLiteral("Asked"));
        addField(b, addGroup(b, b.form(), 1), 1);
    }) << false << 0 << QString();
    QTest::newRow("a field") << Build([named](DesignBuilder &b) {
        named(addField(b, addGroup(b, b.form(), 1), 1), QStringLiteral("Asked"));
    }) << false << 0 << QString();
}

void TestDesignChecks::repeatingGroupRule()
{
    QFETCH(Build, build);
    QFETCH(bool, allowed);
    QFETCH(int, reason);
    QFETCH(QString, otherText);

    makeDesign(build);
    // Looks the group up by its caption, so a row need not say which index it has. Nodes are
    // counted from 1 up to and including count().
    const QList<Node *> asked = [this] {
        QList<Node *> found;
        for (qint32 i = 1; i <= m_window->groups.count(); ++i) {
            Node *node = m_window->groups.nodeAt(i);
            if (node->text() == QStringLiteral("Asked"))
                found << node;
        }
        return found;
    }();
    // Guards the table itself: a row that names no node "Asked", or two of them, fails here and
    // not with a misleading result below.
    QCOMPARE(asked.size(), 1);

    // Start values that no refusal uses. They show whether the call wrote its outputs: the allowed
    // row expects them untouched, a refusal expects them replaced, if need be by an empty text.
    QString text = QStringLiteral("kept");
    qint16 why = 99;
    QCOMPARE(gbCanBeRepeatingGroup(asked.first(), text, why), allowed);
    QCOMPARE(int(why), reason);
    QCOMPARE(text, otherText);
}

void TestDesignChecks::normalizeFieldFlags_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<int>("slot"); // the field looked at
    QTest::addColumn<int>("linkedConst");
    QTest::addColumn<bool>("dependent");
    QTest::addColumn<bool>("changed");

    // Field 1 in group 1, with a child field 2 that belongs to constant 3.
    const auto childOf = [](qint32 parentControl) {
        // The rows differ in the control of the parent alone. Under control 5 the constant 3 is
        // cleared to 0; under an option set it stays 3 and nothing is flagged.
        return [parentControl](DesignBuilder &b) {
            Node *parent = addField(b, addGroup(b, b.form(), 1), 1, parentControl);
            addChoice(b, parent, 2, 3);
        };
    };
    QTest::newRow("constant under a field that is no option set")
        << Build(childOf(5)) << 2 << 0 << false << true;
    QTest::newRow("constant under an option set")
        << Build(childOf(kOptionSet)) << 2 << 3 << false << false;
    QTest::newRow("constant on a field without parent")
        << Build([](DesignBuilder &b) { addChoice(b, addGroup(b, b.form(), 1), 1, 2); }) << 1 << 0
        << false << true;
    // Field 3 is two fields and two groups below the form, so the walk has to descend through both
    // kinds of node. Its parent, field 2, is no option set, so constant 5 goes to 0.
    QTest::newRow("constant deep below a sub-group") << Build([](DesignBuilder &b) {
        Node *inner = addGroup(b, addGroup(b, b.form(), 1), 2);
        addChoice(b, addField(b, addField(b, inner, 1), 2), 3, 5);
    }) << 3 << 0 << false << true;

    // Field 1 first in group 1, field 2 behind it, field 3 a child of 2.
    const auto dependent = [](qint32 slot) {
        // The slot decides the outcome. Field 1 has neither a parent field nor one before it and
        // loses the flag; field 2 keeps it because of field 1, and field 3, an only child, because
        // of its parent.
        return [slot](DesignBuilder &b) {
            Node *group = addGroup(b, b.form(), 1);
            addField(b, group, 1);
            addField(b, addField(b, group, 2), 3);
            DesignBuilder::fieldAt(slot).bDependent = true;
        };
    };
    QTest::newRow("dependent without parent and previous field")
        << Build(dependent(1)) << 1 << 0 << false << true;
    QTest::newRow("dependent behind a field") << Build(dependent(2)) << 2 << 0 << true << false;
    QTest::newRow("dependent child field") << Build(dependent(3)) << 3 << 0 << true << false;
}

void TestDesignChecks::normalizeFieldFlags()
{
    QFETCH(Build, build);
    QFETCH(int, slot);
    QFETCH(int, linkedConst);
    QFETCH(bool, dependent);
    QFETCH(bool, changed);

    makeDesign(build);
    // Cleared again after the design is built, so that the value compared below comes from the
    // normalising call alone.
    gbDesignChanged = false;
    mNormalizeFieldFlags(m_builder->form());

    const tField &f = DesignBuilder::fieldAt(slot);
    QCOMPARE(int(f.iLinkedConst), linkedConst);
    QCOMPARE(f.bDependent, dependent);
    QCOMPARE(f.bChanged, changed);
    // A cleared flag marks the field itself and its 308 part. The 301 and 302 parts have to stay
    // unmarked, as the last two checks demand.
    QCOMPARE(f.bChanged308, changed);
    QCOMPARE(gbDesignChanged, changed);
    QVERIFY(!f.bChanged301);
    QVERIFY(!f.bChanged302);
}

void TestDesignChecks::fieldColumns_data()
{
    // The sign is merely a marker: the position used is the absolute value, so -400 means a free
    // slot whose column is 400.
    QTest::addColumn<QList<int>>("columns"); // of fields 1, 2, ...; a negative one is a free slot
    QTest::addColumn<QStringList>("boxes"); // "kind.number buttons p1|p2|p3"

    QTest::newRow("column 255") << QList<int> {12, 255} << QStringList();
    // 255 is the last column allowed and 256 the first one reported. The column text starts with a
    // blank, which together with the separator gives the two blanks in the expected string.
    QTest::newRow("column 256") << QList<int> {12, 256} << QStringList {"2.29 48  256|field2|"};
    // Both fields lie beyond the limit, but the check shows one box, for the first, and then
    // stops.
    QTest::newRow("first of two beyond")
        << QList<int> {300, 256} << QStringList {"2.29 48  300|field1|"};
    // The free slot 1 lies beyond the limit as well and comes first, so a check that did not skip
    // it would report 400 and not 1000.
    QTest::newRow("free slot beyond")
        << QList<int> {-400, 1000} << QStringList {"2.29 48  1000|field2|"};
}

void TestDesignChecks::fieldColumns()
{
    QFETCH(QList<int>, columns);
    QFETCH(QStringList, boxes);

    makeDesign([&columns](DesignBuilder &b) {
        Node *group = addGroup(b, b.form(), 1);
        for (qint32 i = 0; i < columns.size(); ++i) {
            addField(b, group, i + 1);
            DesignBuilder::fieldAt(i + 1).iFieldXPos = qint16(qAbs(columns.at(i)));
        }
    });
    // Done after makeDesign, so that the tree is linked while the slot still counts as a field.
    // The id -1 then marks it as free for the check.
    for (qint32 i = 0; i < columns.size(); ++i) {
        if (columns.at(i) < 0)
            DesignBuilder::fieldAt(i + 1).lFieldId = -1;
    }

    // The result follows from the expected boxes: true without one, false as soon as a field is
    // reported.
    QCOMPARE(gbCheckFieldColumns(), boxes.isEmpty());
    QStringList shown;
    // The three texts go in through one arg call, which fills them in a single pass, so a percent
    // sign inside a text is not taken for a placeholder.
    for (const RecordingMessageService::Record &r : m_messages->records)
        shown << QStringLiteral("%1.%2 %3 %4|%5|%6")
                     .arg(r.kind)
                     .arg(r.number)
                     .arg(r.buttons)
                     .arg(r.p1, r.p2, r.p3);
    QCOMPARE(shown, boxes);
}

QTEST_GUILESS_MAIN(TestDesignChecks)

#include "tst_designchecks.moc"
