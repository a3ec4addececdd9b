// The view-field rule against the simulated host: the host's view fields of
// the session, asked once per run, win over everything; a dependent field
// takes over the answer of the field node above it, or else of the field
// node before it; the field's own flag decides otherwise.

#include "DesignBuilder.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CallPath.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/CommandScope.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/SheetControls.h"
#include "properties/ViewFields.h"
#include "properties/globals.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::CallLogEntry;
using sim::HandlerResult;
using sim::VemoSimulator;

namespace {

constexpr ArgKind TI = ArgKind::TextIn;
constexpr ArgKind TO = ArgKind::TextOut;

// Gives each slot a name of its own, such as "dmord100.fld1" for slot 1. The design and the host's
// list both use it, which is how a listed field is recognised.
QString fieldName(qint32 slot)
{
    return QStringLiteral("dmord100.fld%1").arg(slot);
}

// Builds a design below the form from indented lines, two blanks a level:
// "g<n>" the group of element n, "f<n>" a field and "p<n>" a picture in
// slot n (named by fieldName), followed by flags: "own" (bIsViewField),
// "dep" (bDependent), "listed" (the host names it as a view field).
// Returns the names of the listed fields.
QStringList buildDesign(NodeTree &tree, const QString &design)
{
    DesignBuilder builder(tree);
    // Entry d holds the latest node at depth d, with the form at depth 0; the last entry left
    // after the resize below is the parent of the next line's node.
    QList<Node *> levels {builder.form()};
    QStringList listed;
    for (const QString &line : design.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // trimmed() also drops blanks at the end of a line, so a design line must not have
        // trailing blanks or it would seem indented deeper.
        const qsizetype indent = line.size() - line.trimmed().size();
        const QStringList tokens = line.trimmed().split(QLatin1Char(' '));
        const qint32 index = tokens.first().mid(1).toInt();
        // Four blanks give depth 3: the resize keeps the form, the group and the field above, and
        // that field becomes the parent. A line may go only one level deeper than the line before
        // it, since growing the list would add null parents.
        const qsizetype depth = indent / 2 + 1;
        levels.resize(depth);
        Node *parent = levels.last();
        Node *node = nullptr;
        switch (tokens.first().at(0).toLatin1()) {
        case 'g':
            node = builder.group(parent, index);
            break;
        case 'p':
            // Pictures and fields share the slot numbers and the field records, so one design
            // cannot hold both "p1" and "f1".
            node = builder.field(parent, index, qint16(index * 10), 4, fieldName(index));
            break;
        default:
            node = builder.field(parent, index, qint16(index * 10), 5, fieldName(index));
            break;
        }
        levels.append(node);
        if (tokens.first().at(0) == QLatin1Char('g'))
            continue;
        // Both flags are assigned whether or not the word is present, so a field without flags
        // does not keep a value from an earlier design.
        tField &f = DesignBuilder::fieldAt(index);
        f.bIsViewField = tokens.contains(QStringLiteral("own"));
        f.bDependent = tokens.contains(QStringLiteral("dep"));
        if (tokens.contains(QStringLiteral("listed")))
            listed << f.sFieldName;
    }
    return listed;
}

// Lays the names out as the host does: 18 characters each, padded with blanks, without separators.
// "dmord100.fld1" has 13 characters and gets 5 blanks.
QString slots(const QStringList &names)
{
    QString list;
    for (const QString &name : names)
        list += name.leftJustified(18);
    return list;
}

} // namespace

class TestViewFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rule_data();
    void rule();
    void askedOnceWithTheSession();
    void listWithoutEntriesNotAskedAgain();
    void refusedCallAskedAgainInTheNextCommand();
    void dependentBoxOfTheSheet_data();
    void dependentBoxOfTheSheet();

private:
    // The host answers get.view.fields with m_listed and its count.
    void answerViewFields();
    QStringList viewFieldCalls() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::shared_ptr<VemoSimulator> m_host;
    NodeTree m_tree;
    // Read by the host's handler when the call arrives, so a test can fill it after init() but
    // must do so before it first asks the rule.
    QStringList m_listed;
};

void TestViewFields::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    gsTempPath = m_platform->files->tempPath();
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();

    // These values return as the nine input arguments that askedOnceWithTheSession() compares, in
    // which the form code does not appear. The blanks in the version and customer are part of the
    // values.
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sSessionCode = QStringLiteral("1110m000");
    gFormContext.sMainTablePackage = QStringLiteral("dm");
    gFormContext.sMainTableModule = QStringLiteral("ord");
    gFormContext.sMainTableNumber = QStringLiteral("100");
    gFormContext.sSessionVrcVersion = QStringLiteral("D01 ");
    gFormContext.sSessionVrcRelease = QStringLiteral("00");
    gFormContext.sSessionVrcCustomer = QStringLiteral("    ");
    gsMainTable = QStringLiteral("dmord100");

    // The host's answer is kept in globals. Without this reset a row could work with the list of
    // the row before, and the counts of calls would no longer hold.
    gsHostViewFields.clear();
    glHostViewFieldCount = 0;
    gHostViewFieldsFill = HostFill();
    m_listed.clear();
    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config {});
    answerViewFields();
    goVemoApplication = m_host;
}

void TestViewFields::cleanup()
{
    installSheetControls(nullptr);
    gsHostViewFields.clear();
    glHostViewFieldCount = 0;
    // The global and the member share ownership of the simulator, so both must let go before it is
    // destroyed.
    goVemoApplication.reset();
    m_host.reset();
    m_tree.clear();
    gResetTableDescriptions();
    glBytesPerChar = 0;
    gFormContext = tFormContext();
    gsMainTable.clear();
    m_messages.reset();
    // A failing QVERIFY returns from the method at once, so this check comes after the globals
    // have been reset and while the platform still exists.
    QVERIFY(m_platform->prompts.verifyAllShown());
    m_platform.reset();
}

void TestViewFields::answerViewFields()
{
    // Nine text inputs and one text output; the output index 9 below counts from zero and is the
    // tenth argument. The return value carries the number of entries as text.
    m_host->registerFunction(kLibExtInt, QStringLiteral("get.view.fields"),
                             {TI, TI, TI, TI, TI, TI, TI, TI, TI, TO}, [this](const CallArgs &) {
                                 HandlerResult r;
                                 r.returnValue = QString::number(m_listed.size());
                                 r.textOutputs.insert(9, slots(m_listed));
                                 return r;
                             });
}

QStringList TestViewFields::viewFieldCalls() const
{
    QStringList calls;
    for (const CallLogEntry &entry : m_host->callLog()) {
        // The opening bracket is part of the prefix, so only calls of exactly this function count.
        // A refused call is expected in the log as well.
        if (entry.callText.startsWith(QStringLiteral("get.view.fields(")))
            calls << entry.callText;
    }
    return calls;
}

// In the viewType column 0 is no view field, 1 the field's own flag, 2 listed by the host and 3
// taken over from another field. The parent column names that other field's slot for type 3 and is
// 0 otherwise.
void TestViewFields::rule_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("viewType");
    QTest::addColumn<int>("parent");

    QTest::newRow("own flag") << "g1\n  f1 own" << 1 << true << 1 << 0;
    QTest::newRow("no flag") << "g1\n  f1" << 1 << false << 0 << 0;
    QTest::newRow("listed: never, whatever else holds")
        << "g1\n  f1 own\n    f2 own dep listed" << 2 << false << 2 << 0;
    QTest::newRow("dependent under a view field")
        << "g1\n  f1 own\n    f2 dep" << 2 << true << 3 << 1;
    QTest::newRow("dependent under a view picture")
        << "g1\n  p1 own\n    f2 dep" << 2 << true << 3 << 1;
    QTest::newRow("not dependent under a view field")
        << "g1\n  f1 own\n    f2" << 2 << false << 0 << 0;
    // The field node above f3 settles the matter even though its answer is no; the view field f2
    // before it is not consulted, and f3 falls back on its own flag.
    QTest::newRow("under a plain field, after a view field: not taken over")
        << "g1\n  f1\n    f2 own\n    f3 dep" << 3 << false << 0 << 0;
    QTest::newRow("under a plain field, own flag decides")
        << "g1\n  f1\n    f2 own\n    f3 dep own" << 3 << true << 1 << 0;
    // The host's list beats f1's own flag, so f1 is no view field and f2 has nothing to take over.
    QTest::newRow("under a listed field, own flag decides")
        << "g1\n  f1 own listed\n    f2 dep" << 2 << false << 0 << 0;
    QTest::newRow("in a group after a view field")
        << "g1\n  f1 own\n  f2 dep" << 2 << true << 3 << 1;
    // The node before f2 is the group g2, not a field. The view field f1 inside that group does
    // not count, although it comes directly before f2 in depth-first order.
    QTest::newRow("in a group after a sub-group")
        << "g1\n  g2\n    f1 own\n  f2 dep" << 2 << false << 0 << 0;
    QTest::newRow("first in its group") << "g1\n  f2 dep" << 2 << false << 0 << 0;
    QTest::newRow("chain: the child from the first")
        << "g1\n  f1 own\n    f2 dep\n      f3 dep" << 2 << true << 3 << 1;
    // f2 is a view field only because it took over f1's answer, and f3 takes it over from f2 in
    // turn. The reported parent is therefore the nearest field, 2, and not the origin of the
    // chain, 1.
    QTest::newRow("chain: the grandchild from the child")
        << "g1\n  f1 own\n    f2 dep\n      f3 dep" << 3 << true << 3 << 2;
    QTest::newRow("run of dependent siblings")
        << "g1\n  f1 own\n  f2 dep\n  f3 dep" << 3 << true << 3 << 2;
}

void TestViewFields::rule()
{
    QFETCH(QString, design);
    QFETCH(int, slot);
    QFETCH(bool, result);
    QFETCH(int, viewType);
    QFETCH(int, parent);

    m_listed = buildDesign(m_tree, design);
    // No row expects -1, so a result that the rule leaves unwritten fails the comparison.
    qint16 type = -1;
    qint32 parentIndex = -1;
    const bool answer = gbIsViewField(slot, m_tree.node(QStringLiteral("f_%1").arg(slot)), false,
                                      type, parentIndex);

    QCOMPARE(answer, result);
    QCOMPARE(type, qint16(viewType));
    QCOMPARE(parentIndex, parent);
    // Holds for the chain rows too, where the answer for one field needs the answers for the
    // fields above it.
    QCOMPARE(viewFieldCalls().size(), 1);
}

void TestViewFields::askedOnceWithTheSession()
{
    m_listed = buildDesign(m_tree, "g1\n  f1 own\n  f2 listed\n  f3 dep");
    qint16 type = 0;
    qint32 parent = 0;
    for (qint32 slot = 1; slot <= 3; ++slot)
        gbIsViewField(slot, m_tree.node(QStringLiteral("f_%1").arg(slot)), false, type, parent);

    // The output argument goes to the host as 576 blanks, room for 32 names of 18 characters.
    const QString blanks(576, QLatin1Char(' '));
    QCOMPARE(viewFieldCalls(),
             QStringList {"get.view.fields(\"dm\",\"ord\",\"1110m000\",\"dm\",\"ord\",\"100\","
                          "\"D01 \",\"00\",\"    \",\""
                          + blanks + "\")"});
    // The one name returned is kept padded to the full 576 characters, while the count comes from
    // the call's return value.
    QCOMPARE(gsHostViewFields, slots(m_listed).leftJustified(576));
    QCOMPARE(glHostViewFieldCount, 1);
}

void TestViewFields::listWithoutEntriesNotAskedAgain()
{
    // No field is listed, so the returned list can be dropped: m_listed stays empty from init()
    // and the host answers with a count of 0.
    buildDesign(m_tree, "g1\n  f1 own");
    qint16 type = 0;
    qint32 parent = 0;
    const Node *node = m_tree.node(QStringLiteral("f_1"));
    QVERIFY(gbIsViewField(1, node, false, type, parent));
    QVERIFY(gbIsViewField(1, node, false, type, parent));

    // An empty answer is still an answer: a count of 0 must not be taken for "not asked yet", or
    // each query would call the host again.
    QCOMPARE(viewFieldCalls().size(), 1);
    QCOMPARE(gsHostViewFields, QString(576, QLatin1Char(' ')));
    QCOMPARE(glHostViewFieldCount, 0);
}

// A refused call counts no view field for the rest of its command, which
// does not ask again; the next command asks, and keeps the host's answer.
void TestViewFields::refusedCallAskedAgainInTheNextCommand()
{
    m_listed = buildDesign(m_tree, "g1\n  f1 listed\n    f2 dep");
    // The error hits the first call only; the next command's call is answered by the handler from
    // init().
    m_host->injectHostError(kLibExtInt, QStringLiteral("get.view.fields"));
    qint16 type = 0;
    qint32 parent = 0;
    const Node *node = m_tree.node(QStringLiteral("f_2"));
    {
        const CommandScope command;
        QVERIFY(!gbIsViewField(1, m_tree.node(QStringLiteral("f_1")), false, type, parent));
        // The rule returns false for a listed field as well as for a plain one, so only the type
        // shows that the host's list was not available here.
        QCOMPARE(type, qint16(kNotViewField));
        // f2 is dependent and its answer rests on f1, so this query needs the host's list again,
        // yet the number of calls must stay at 1.
        QVERIFY(!gbIsViewField(2, node, false, type, parent));
        QCOMPARE(viewFieldCalls().size(), 1);
        QCOMPARE(gsHostViewFields, QString(576, QLatin1Char(' ')));
        QCOMPARE(glHostViewFieldCount, 0);
    }
    // The first round makes the second call to the host and the next round finds its answer kept,
    // so the count is 2 in both.
    for (int command = 1; command <= 2; ++command) {
        const CommandScope next;
        QVERIFY(!gbIsViewField(1, m_tree.node(QStringLiteral("f_1")), false, type, parent));
        QCOMPARE(type, qint16(kHostViewField));
        QCOMPARE(viewFieldCalls().size(), 2);
        QCOMPARE(gsHostViewFields, slots(m_listed).leftJustified(576));
        QCOMPARE(glHostViewFieldCount, 1);
    }
}

void TestViewFields::dependentBoxOfTheSheet_data()
{
    QTest::addColumn<bool>("recordDependent");
    QTest::addColumn<int>("box"); // -1: the sheet is not loaded
    QTest::addColumn<bool>("fromSheet");
    QTest::addColumn<int>("viewType");

    // f1 above is a view field, so the type shows which source was read: 3 when f2 counts as
    // dependent, 0 when it does not.
    QTest::newRow("box checked, record not") << false << 1 << true << 3;
    QTest::newRow("box unchecked, record dependent") << true << 0 << true << 0;
    // The box is unchecked, but the caller does not ask for the sheet, so the record's flag
    // decides.
    QTest::newRow("record read when not from the sheet") << true << 0 << false << 3;
    QTest::newRow("no sheet: the record") << true << -1 << true << 3;
}

void TestViewFields::dependentBoxOfTheSheet()
{
    QFETCH(bool, recordDependent);
    QFETCH(int, box);
    QFETCH(bool, fromSheet);
    QFETCH(int, viewType);

    buildDesign(m_tree, "g1\n  f1 own\n    f2");
    // Set after buildDesign(), which writes this flag for each field of the design and would
    // overwrite an earlier value.
    DesignBuilder::fieldAt(2).bDependent = recordDependent;
    MemorySheetControls sheet;
    if (box >= 0) {
        sheet.setValue(QStringLiteral("chkDependent"), box);
        installSheetControls(&sheet);
    }
    qint16 type = -1;
    qint32 parent = -1;
    gbIsViewField(2, m_tree.node(QStringLiteral("f_2")), fromSheet, type, parent);
    // The sheet is a local object and a failing QCOMPARE returns at once, so it is taken out
    // before the comparison; otherwise the installed pointer could outlive it.
    installSheetControls(nullptr);
    QCOMPARE(type, qint16(viewType));
}

QTEST_GUILESS_MAIN(TestViewFields)
#include "tst_viewfields.moc"
