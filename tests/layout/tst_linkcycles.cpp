// Group links, field links and omods that run in a circle or point past the
// arrays, and trees that name one record twice: the design checks, the
// layout calculation, the link rebuild and the save preparation all end,
// visit each record once and report each finding once.

#include "LayoutTestSupport.h"
#include "RecordingModelessMessages.h"
#include "model/Items.h"

#include <functional>
#include <vector>

#include <QSet>

using namespace qme;
using namespace qme::test;

namespace {

using Corrupt = std::function<void(LayoutFixture &)>;

tGroup &G(qint32 index)
{
    return DesignBuilder::groupAt(index);
}

tField &F(qint32 slot)
{
    return DesignBuilder::fieldAt(slot);
}

// A design-check line as the recorder keeps it.
QString line(const QString &code, const QString &p1, const QString &p2, const QString &key)
{
    return code + QLatin1Char('|') + p1 + QLatin1Char('|') + p2 + QStringLiteral("||") + key;
}

// The slot an omod names, 0 when none or beyond gaFields.
qint32 slotOfOmod(qint32 omod)
{
    if (omod == 0)
        return 0;
    const qint32 slot = gvFieldIndexByOmod(omod);
    return slot >= 1 && size_t(slot) < gaFields.size() ? slot : 0;
}

// Follows the forward links (first sub-group, next group, first field,
// child field, next field) from one record and names the first record the
// walk reaches a second time; empty when none. Each record is entered once,
// so the walk ends whatever the links hold.
QString repeatFrom(bool group, qint32 index)
{
    std::vector<bool> groups(gaGroups.size(), false);
    std::vector<bool> fields(gaFields.size(), false);
    std::vector<std::pair<bool, qint32>> pending {{group, index}};
    while (!pending.empty()) {
        const auto [isGroup, i] = pending.back();
        pending.pop_back();
        if (isGroup) {
            if (i < 0 || size_t(i) >= gaGroups.size())
                continue;
            if (groups[size_t(i)])
                return QStringLiteral("group %1").arg(i);
            groups[size_t(i)] = true;
            const tGroup &g = gaGroups[size_t(i)];
            pending.push_back({true, g.lChildGroup - 1});
            pending.push_back({true, g.lNextGroup - 1});
            pending.push_back({false, slotOfOmod(g.lFirstField)});
        } else {
            if (i < 1 || size_t(i) >= gaFields.size())
                continue;
            if (fields[size_t(i)])
                return QStringLiteral("field %1").arg(i);
            fields[size_t(i)] = true;
            pending.push_back({false, slotOfOmod(gaFields[size_t(i)].lChildField)});
            pending.push_back({false, slotOfOmod(gaFields[size_t(i)].lNextField)});
        }
    }
    return QString();
}

// The first live record from which the links reach a record twice, or a
// field the omod list names twice: "from group 1: group 1". Empty when the
// links of the live records form no circle and reach nothing twice.
QString firstRepeat()
{
    for (qint32 g = 0; size_t(g) < gaGroups.size(); ++g) {
        if (gaGroups[size_t(g)].Grpi == -1)
            continue;
        const QString repeat = repeatFrom(true, g);
        if (!repeat.isEmpty())
            return QStringLiteral("from group %1: %2").arg(g).arg(repeat);
    }
    for (qint32 f = 1; size_t(f) < gaFields.size(); ++f) {
        if (gaFields[size_t(f)].lFieldId <= 0)
            continue;
        const QString repeat = repeatFrom(false, f);
        if (!repeat.isEmpty())
            return QStringLiteral("from field %1: %2").arg(f).arg(repeat);
    }
    QSet<qint32> listed;
    for (size_t i = 1; i < gaOmodList.size(); ++i) {
        const qint32 slot = gaOmodList[i].lFieldIndex;
        if (listed.contains(slot))
            return QStringLiteral("omod list: field %1").arg(slot);
        listed.insert(slot);
    }
    return QString();
}

// A node with its own key below parent, for keys that DesignBuilder does not
// make: a second name for a record that already has its node.
Node *extraNode(LayoutFixture &t, Node *parent, const QString &key)
{
    if (key.startsWith(QStringLiteral("g_")) && gbIsGroupKey(parent->key()))
        ++G(glKeyIndex(parent->key())).iNrOfSubGroups;
    return t.tree().add(parent, NodeTree::Last, key, key);
}

} // namespace

Q_DECLARE_METATYPE(Corrupt)

class TestLinkCycles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void recordLinks_data();
    void recordLinks();
    void treeNamingRecordsTwice_data();
    void treeNamingRecordsTwice();

private:
    // The design of recordLinks, on a tabbed form shown in both views:
    //   group 1: fields 1 and 2 (one table field twice), option set 3 with
    //            the choices 4 and 5
    //   group 2: group 3: field 6
    void buildTabbedDesign();

    LayoutFixture m_t;
    std::unique_ptr<RecordingModelessMessages> m_list;
};

void TestLinkCycles::init()
{
    m_t.setUp();
    m_list = std::make_unique<RecordingModelessMessages>();
}

void TestLinkCycles::cleanup()
{
    m_list.reset();
    m_t.tearDown();
}

void TestLinkCycles::buildTabbedDesign()
{
    G(0).bGroupInSingleOcc = true;
    G(0).bGroupInMultiOcc = true;
    G(0).bNewPage = true;
    const auto labelled = [this](Node *parent) {
        Node *node = m_t.b().addGroup(parent);
        G(glKeyIndex(node->key())).sLabelCode = QStringLiteral("page");
        return node;
    };
    Node *header = labelled(m_t.form());
    m_t.b().addField(header, textField(8));
    m_t.b().addField(header, textField(8));
    F(1).sFieldName = F(2).sFieldName = QStringLiteral("tdsls400.orno");
    Node *set = m_t.b().addField(header, optionSet(6));
    m_t.b().addField(set, textField(4));
    m_t.b().addField(set, textField(4));
    F(4).iLinkedConst = 1;
    F(5).iLinkedConst = 2;
    m_t.b().addField(labelled(labelled(m_t.form())), textField(8));
    m_t.b().finish();
}

// Links the host answered wrong, on a design whose links the rebuild made:
// the checks end, visit each group and field once, and report only what
// the records they reach break; the layout and the save preparation end and
// leave links without a circle.
void TestLinkCycles::recordLinks_data()
{
    QTest::addColumn<Corrupt>("corrupt");
    QTest::addColumn<QStringList>("lines");

    const QString twice = line(QStringLiteral("qmrs0150"), QStringLiteral("tdsls400.orno"),
                               QStringLiteral(" 2"), QStringLiteral("f_2"));
    const auto row = [&twice](const char *name, const Corrupt &corrupt) {
        QTest::newRow(name) << corrupt << QStringList {twice};
    };

    row("links as the rebuild made them", [](LayoutFixture &) {});
    row("group whose next group is itself", [](LayoutFixture &) { G(1).lNextGroup = G(1).Grpi; });
    row("two groups each the other's next", [](LayoutFixture &) { G(2).lNextGroup = G(1).Grpi; });
    row("group whose first sub-group is its parent",
        [](LayoutFixture &) { G(3).lChildGroup = G(2).Grpi; });
    row("group whose first sub-group is the form",
        [](LayoutFixture &) { G(1).lChildGroup = G(0).Grpi; });
    row("field whose next field is itself", [](LayoutFixture &) { F(2).lNextField = F(2).nOmod; });
    row("choice whose next field is itself", [](LayoutFixture &) { F(5).lNextField = F(5).nOmod; });
    row("choice whose next field is the option set",
        [](LayoutFixture &) { F(5).lNextField = F(3).nOmod; });
    row("child field whose child is its parent",
        [](LayoutFixture &) { F(4).lChildField = F(3).nOmod; });
    row("links beyond the arrays", [](LayoutFixture &) {
        G(2).lNextGroup = qint16(gaGroups.size() + 5);
        G(3).lFirstField = 32001; // no field has it
        F(2).lNextField = 32002;
        F(3).lChildField = 32003;
        for (tOmodEntry &entry : gaOmodList) {
            if (entry.lFieldIndex == 6)
                entry.lFieldIndex = qint32(gaFields.size()) + 7;
        }
    });
}

void TestLinkCycles::recordLinks()
{
    QFETCH(Corrupt, corrupt);
    QFETCH(QStringList, lines);

    buildTabbedDesign();
    QVERIFY(gRebuildPointers());
    corrupt(m_t);

    mbValidateDesign(m_t.form());
    QCOMPARE(m_list->lines, lines);

    QVERIFY(gCalculateAlignment());
    QVERIFY(gPrepareSave());
    QCOMPARE(firstRepeat(), QString());
}

// Trees whose nodes name one record twice, or a group whose record is free:
// the link rebuild links each record once, so neither it nor the layout
// calculation and the save preparation after it leave a circle, and the
// checks report no field twice.
void TestLinkCycles::treeNamingRecordsTwice_data()
{
    QTest::addColumn<Corrupt>("corrupt");

    QTest::newRow("field node again below itself") << Corrupt([](LayoutFixture &t) {
        Node *set = t.b().addField(t.b().addGroup(t.form()), optionSet(6));
        extraNode(t, set, QStringLiteral("p_1"));
    });
    QTest::newRow("field node again after its next field") << Corrupt([](LayoutFixture &t) {
        Node *group = t.b().addGroup(t.form());
        t.b().addField(group, textField(8));
        t.b().addField(group, textField(8));
        extraNode(t, group, QStringLiteral("f_01"));
    });
    QTest::newRow("group node again as its own first child") << Corrupt([](LayoutFixture &t) {
        Node *group = t.b().addGroup(t.form());
        t.b().addField(extraNode(t, group, QStringLiteral("g_01")), textField(8));
        t.b().addField(group, textField(8));
    });
    // A run of fields beside a sub-group gets a virtual group in the first
    // free slot: here the slot of the group node itself.
    QTest::newRow("free group after a field beside it") << Corrupt([](LayoutFixture &t) {
        t.b().addField(t.form(), textField(8));
        t.b().addField(t.b().addGroup(t.form()), textField(8));
        G(1).Grpi = -1;
    });
    QTest::newRow("free group before a field beside it") << Corrupt([](LayoutFixture &t) {
        t.b().addField(t.b().addGroup(t.form()), textField(8));
        t.b().addField(t.form(), textField(8));
        G(1).Grpi = -1;
    });
}

void TestLinkCycles::treeNamingRecordsTwice()
{
    QFETCH(Corrupt, corrupt);
    // The rebuild's own check reports the links such a tree cannot have in
    // boxes; which ones is not the point here.
    m_t.platform->prompts.report = [](const QString &) {};

    corrupt(m_t);
    m_t.calculate();
    QCOMPARE(firstRepeat(), QString());

    mbValidateDesign(m_t.form());
    QCOMPARE(QSet<QString>(m_list->lines.begin(), m_list->lines.end()).size(),
             m_list->lines.size());

    QVERIFY(gPrepareSave());
    QCOMPARE(firstRepeat(), QString());
    for (const ScriptedPrompts::Shown &box : m_t.platform->prompts.shown())
        QVERIFY2(box.text.endsWith(QStringLiteral(" not set correct!")), qPrintable(box.text));
}

QTEST_GUILESS_MAIN(TestLinkCycles)

#include "tst_linkcycles.moc"
