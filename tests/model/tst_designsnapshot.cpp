/*
 * Checks that a DesignSnapshot puts the model's globals and a NodeTree back after they were
 * changed. Each test starts from the design that init() builds, and whole states are compared as
 * one text made by stateText(), so that a difference can be shown as a line. The table in
 * changes() drives the test of single changes and the test of all of them in a row. Its names also
 * feed the last test, which reads the model's header and asks for a decision on each global found
 * there. Since the model lives in globals, cleanup() has to reset them between tests.
 */
#include "PlatformDoubles.h"
#include "model/DesignSnapshot.h"
#include "model/ModelArrays.h"
#include "model/ModelDump.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

using namespace qme;
using namespace qme::test;

namespace {

// A part of the design that a layer above the model keeps (as the layout
// keeps its grid).
int g_upperPart = 0;
// The initialiser of this constant does the registering, so no test has to. The outer lambda
// saves: it copies the present value into the lambda it returns, and calling that one writes the
// copy back. Saved at 3, it sets 3 again even if a change made it 7 meanwhile.
const bool g_upperPartKept = gbAddDesignSnapshotPart([] {
    return [value = g_upperPart] { g_upperPart = value; };
});

// Writes the tree in two forms, because each shows what the other leaves open: the list by
// position gives the order of the collection and what each node holds, the indented walk gives the
// order among siblings and the depth.
QString treeText(const NodeTree &tree)
{
    QString text;
    // The Nodes collection in its order, each node with all it shows.
    for (int i = 1; i <= tree.count(); ++i) {
        // Positions run from 1 to count(), not from 0.
        const Node *n = tree.nodeAt(i);
        // The five strings go in with one call, which fills %1 to %5 in a single pass. The chained
        // call then fills the marker left over, %6.
        text += QStringLiteral("node %1 parent=%2 text=%3 image=%4 tag=%5 expanded=%6\n")
                    .arg(n->key(), n->parent() ? n->parent()->key() : QString(), n->text(),
                         n->image(), n->tag().toString())
                    .arg(n->isExpanded());
    }
    // The tree order.
    const std::function<void(const Node *, int)> walk = [&](const Node *node, int depth) {
        // The loop follows the siblings and the recursion the children, so the recursion gets no
        // deeper than the tree. A null node ends it at once, which covers a leaf as well as an
        // empty tree. The lambda calls itself through the captured walk, hence the std::function.
        for (; node; node = node->next()) {
            text += QString(depth, QLatin1Char(' ')) + node->key() + QLatin1Char('\n');
            walk(node->firstChild(), depth + 1);
        }
    };
    walk(tree.firstRootNode(), 0);
    // No selection or no drop highlight shows as an empty key.
    text += QStringLiteral("selected=%1 drop=%2\n")
                .arg(tree.selectedItem() ? tree.selectedItem()->key() : QString(),
                     tree.dropHighlight() ? tree.dropHighlight()->key() : QString());
    return text;
}

// The whole model dump and every other state a snapshot keeps.
QString stateText(const NodeTree &tree)
{
    QString text = gsModelDumpText();
    // The count and the vector's size are separate states and can disagree: the change that sets
    // giNrOfFields to 2 leaves the four slots of gaFields alone.
    text += QStringLiteral("fields=%1 slots=%2 groups=%3\n")
                .arg(giNrOfFields)
                .arg(gaFields.size())
                .arg(gaGroups.size());
    // Slot 0 is written as well, though the fields start at slot 1, so that a stray write to it
    // shows too.
    for (size_t i = 0; i < gaFields.size(); ++i) {
        const tField &f = gaFields[i];
        text += QStringLiteral("field %1 command=%2 changed=%3 stored=%4 key=%5\n")
                    .arg(i)
                    .arg(f.lCommandIndex)
                    .arg(f.bChanged)
                    .arg(f.bStored)
                    .arg(f.sNodeKey);
    }
    for (size_t i = 0; i < gaGroups.size(); ++i)
        text += QStringLiteral("group %1 frame=%2 changed=%3\n")
                    .arg(i)
                    .arg(gaGroups[i].sFrameDesc)
                    .arg(gaGroups[i].bChanged);
    // Entries and look-up are written separately: an index still built from the changed list would
    // show in the look-up lines although the entries are right again. 40 is among the numbers
    // asked for because changes put it into the list, and after a restore it must answer as it did
    // before.
    for (size_t i = 0; i < gaOmodList.size(); ++i)
        text += QStringLiteral("omod entry %1: %2 -> %3\n")
                    .arg(i)
                    .arg(gaOmodList[i].nOmod)
                    .arg(gaOmodList[i].lFieldIndex);
    // The look-up index answers as the entries do.
    for (const qint32 omod : {10, 20, 30, 40})
        text += QStringLiteral("omod %1 at %2\n").arg(omod).arg(gaOmodList.slotOf(omod));
    for (size_t i = 0; i < gaSpecificCommands.size(); ++i)
        text += QStringLiteral("command %1 changed=%2 link=%3\n")
                    .arg(i)
                    .arg(gaSpecificCommands[i].bChanged)
                    .arg(gaSpecificCommands[i].lLinkId);
    // Each query gives one line, its answers behind the state, so a print that lost its answers
    // differs even if the state is the same.
    for (int q = 0; q < kStoredQueries; ++q) {
        const tRowsPrint &rows = gaStoredRows[size_t(q)];
        text += QStringLiteral("stored rows %1 state=%2").arg(q).arg(int(rows.state));
        for (const tRowsAnswer &a : rows.answers)
            text += QStringLiteral(" [%1 %2]").arg(a.rows).arg(a.text);
        text += QLatin1Char('\n');
    }
    // The part of the upper layer has to appear here, or the change named "upper layer" would seem
    // to change nothing.
    text += QStringLiteral("overflow=%1 due=%2 changed=%3 docu=%4 upper=%5\n")
                .arg(gbOmodOverflow)
                .arg(gbCommandsNotLoaded)
                .arg(gbDesignChanged)
                .arg(gsPendingDocuDeletes.join(QLatin1Char(',')))
                .arg(g_upperPart);
    return text + treeText(tree);
}

// The first line where two texts differ.
QString firstDifference(const QString &a, const QString &b)
{
    const QStringList la = a.split(QLatin1Char('\n'));
    const QStringList lb = b.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMax(la.size(), lb.size()); ++i) {
        // value() gives an empty string past the end of the shorter list, so surplus lines count
        // as differences unless they are empty. For "a", "b" against "a" alone, index 1 compares
        // "b" with "" and reports both.
        if (la.value(i) != lb.value(i))
            return QStringLiteral("\"%1\" / \"%2\"").arg(la.value(i).trimmed(),
                                                        lb.value(i).trimmed());
    }
    return QString();
}

// Makes a field whose id is its slot number and whose node key is "f_" with that number, so
// liveField(2, ...) belongs to node f_2. The caller must put it at the index it passes as slot, as
// nothing here checks that.
tField liveField(qint16 slot, const char *name, qint16 omod, qint16 group)
{
    tField f;
    f.lFieldId = slot;
    f.sFieldName = QString::fromLatin1(name);
    f.nOmod = omod;
    f.Grpi = group;
    f.bStored = true;
    // -1 means no form command is linked; makeDesign() sets a link afterwards for field 1.
    f.lCommandIndex = -1;
    f.sNodeKey = QStringLiteral("f_%1").arg(slot);
    return f;
}

// What one change does to the design, by the global it changes.
struct Change
{
    // Shown in the row names and matched against the variables found in the header. "tree" and
    // "upper layer" name no global and serve as labels.
    const char *global;
    // Gets the tree as an argument because each test has its own, while the globals are reached
    // directly.
    std::function<void(NodeTree &)> make;
};

// The tests use the table by index, in sequence and by name, so its order counts. Entries may rely
// on the design of makeDesign(), but in the run of all of them they meet what earlier ones left
// behind. The entry that clears the tree has to stay last, since the other tree entries look nodes
// up by key and use them at once.
const QList<Change> &changes()
{
    static const QList<Change> list {
        {"gaFields",
         [](NodeTree &) {
             // A slot rewritten, a slot given the id -1 and a slot added: the restore has to bring
             // back contents and also the size, from 5 slots to 4.
             gaFields[2].sFieldName = QStringLiteral("dmord100.renamed");
             gaFields[2].bChanged = true;
             gaFields[1].lFieldId = -1;
             gaFields.push_back(liveField(4, "dmord100.more", 40, 2));
         }},
        {"gaFields",
         [](NodeTree &) {
             // The field-to-command links the reload rewrites.
             gaFields[1].lCommandIndex = -1;
             // Field 1 loses its link and field 3 gains one, so both directions are covered.
             gaFields[3].lCommandIndex = 2;
         }},
        {"gaGroups",
         [](NodeTree &) {
             gaGroups[1].sFrameDesc = QStringLiteral("Other");
             gaGroups[2].Grpi = -1;
             gaGroups.resize(8);
         }},
        {"giNrOfFields", [](NodeTree &) { giNrOfFields = 2; }},
        {"gaOmodList",
         [](NodeTree &) {
             // Afterwards 10 is gone, 40 is new and 30 stands in two entries, so a restore that
             // forgot the look-up index could answer wrongly for any of them.
             gaOmodList[1].nOmod = 40;
             gaOmodList.push_back({30, 3, false});
         }},
        {"gbOmodOverflow", [](NodeTree &) { gbOmodOverflow = true; }},
        {"gaSpecificCommands",
         [](NodeTree &) {
             // Entry 1 has to be written before the resize, which keeps entry 0 alone and would
             // put these writes out of bounds.
             gaSpecificCommands[1].lLinkId = 0;
             gaSpecificCommands[1].sSpecificCommand = QStringLiteral("other.cmd");
             gaSpecificCommands.resize(1);
         }},
        {"gaStoredRows",
         [](NodeTree &) {
             // One print is replaced whole, answers included; the other keeps its answers and
             // changes just its state.
             storedRowsOf(gaStoredRows, StoredQuery::Commands) = tRowsPrint();
             storedRowsOf(gaStoredRows, StoredQuery::Fields).state = tRowsPrint::State::NotRead;
         }},
        {"gbCommandsNotLoaded", [](NodeTree &) { gbCommandsNotLoaded = true; }},
        {"gsPendingDocuDeletes",
         [](NodeTree &) { gsPendingDocuDeletes = QStringList {QStringLiteral("dmord100.qty")}; }},
        {"gbDesignChanged", [](NodeTree &) { gbDesignChanged = false; }},
        {"upper layer", [](NodeTree &) { g_upperPart = 7; }},
        {"tree",
         [](NodeTree &tree) {
             Node *field = tree.node(QStringLiteral("f_2"));
             // No node is made or removed here, only what existing nodes show changes, unlike in
             // the two tree entries that follow.
             field->setText(QStringLiteral("renamed"));
             field->setImage(QStringLiteral("picture"));
             field->setTag(QStringLiteral("other"));
             tree.node(QStringLiteral("g_1"))->setExpanded(true);
         }},
        {"tree",
         [](NodeTree &tree) {
             // Nodes gone, made, moved; the selection and the drop
             // highlight elsewhere.
             tree.remove(QStringLiteral("g_2"));
             tree.add(tree.node(QStringLiteral("g_0")), NodeTree::Child, QStringLiteral("g_5"),
                      QStringLiteral("new"), QStringLiteral("group"));
             tree.add(nullptr, NodeTree::Last, QStringLiteral("x"), QStringLiteral("stray"));
             tree.move(tree.node(QStringLiteral("f_1")), NodeTree::Last, nullptr);
             // The selection goes to a node the snapshot doesn't know, so the restore has to
             // remove the selected node and still end with f_2 selected.
             tree.setSelectedItem(tree.node(QStringLiteral("g_5")));
             tree.setDropHighlight(nullptr);
         }},
        {"tree", [](NodeTree &tree) { tree.clear(); }},
    };
    return list;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function and each data row, so every
// change meets the same fresh design.
class TestDesignSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void restoreGivesBackWhatAChangeChanged_data();
    void restoreGivesBackWhatAChangeChanged();
    void restoreGivesBackEverythingAtOnce();
    void nodesMadeSinceAreTakenOutAndTheRestKept();
    void formCommandsAloneLeaveTheRestAsItIs();
    void everyGlobalOfTheModelIsDecidedOn();

private:
    void makeDesign();

    // Made first in init() and released last in cleanup(), so the doubles are in place as long as
    // the tree and the model are used.
    std::unique_ptr<TestPlatform> m_platform;
    // Snapshots that refer to this tree are locals of the tests, so they are gone before cleanup()
    // releases it.
    std::unique_ptr<NodeTree> m_tree;
};

// The arrays are reset before makeDesign() because it resizes some vectors without clearing them
// and sets only some members, so old contents would otherwise stay.
void TestDesignSnapshot::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_tree = std::make_unique<NodeTree>();
    gResetModelArrays();
    makeDesign();
}

// The flags and the upper part are set back one by one here and not by the tests, because a
// failing check leaves its test function at once, possibly before the restore.
void TestDesignSnapshot::cleanup()
{
    gResetModelArrays();
    gbOmodOverflow = false;
    gbCommandsNotLoaded = false;
    gbDesignChanged = false;
    g_upperPart = 0;
    m_tree.reset();
    m_platform.reset();
}

// A form with two groups, three fields, two form commands (one linked to
// field 1), the notes of the stored rows, a deleted field's name pending
// and the tree with a selection and a drop highlight.
void TestDesignSnapshot::makeDesign()
{
    gaGroups.resize(3);
    gaGroups[0].Grpi = 1;
    for (qint16 g = 1; g <= 2; ++g) {
        // Grpi is one more than the index, and fields name their group by it: fields 1 and 2 carry
        // 2, which is entry 1, and field 3 carries 3, which is entry 2.
        gaGroups[size_t(g)].Grpi = qint16(g + 1);
        gaGroups[size_t(g)].sFrameDesc = QStringLiteral("Group %1").arg(g);
    }
    gaFields.resize(1);
    // Slot 0 holds no field. It is there so that index and field id agree: the next three go to
    // slots 1 to 3.
    gaFields[0].lFieldId = -1;
    gaFields.push_back(liveField(1, "dmord100.orno", 10, 2));
    gaFields.push_back(liveField(2, "dmord100.cuno", 20, 2));
    gaFields.push_back(liveField(3, "dmord100.note", 30, 3));
    // Field and command point at each other: the field holds the command's index 1, the command
    // below holds field id 1 and, as lLinkId, the same 10 as the field's nOmod.
    gaFields[1].lCommandIndex = 1;
    // Leaves slot 0 out, so it is one less than the size of gaFields.
    giNrOfFields = 3;
    // The blank entry at index 0 makes entry and field slot run alike: entry 2 holds 20 and points
    // to slot 2.
    gaOmodList.assign(1, tOmodEntry());
    for (qint32 slot = 1; slot <= 3; ++slot)
        gaOmodList.push_back({qint16(slot * 10), slot, false});
    (void)gaOmodList.slotOf(10); // the index built before the snapshot

    gaSpecificCommands.assign(3, tSpecificCommand());
    gaSpecificCommands[0].nSpecificCommandId = -1;
    gaSpecificCommands[1].sSpecificCommand = QStringLiteral("field.cmd");
    gaSpecificCommands[1].lFieldId = 1;
    gaSpecificCommands[1].lLinkId = 10;
    // No field points to this command until a change links field 3 to it.
    gaSpecificCommands[2].sSpecificCommand = QStringLiteral("session.cmd");
    for (tRowsPrint &rows : gaStoredRows) {
        rows.state = tRowsPrint::State::Read;
        rows.answers = {{2, QStringLiteral("rows")}};
    }
    gsPendingDocuDeletes = QStringList {QStringLiteral("dmord100.old")};
    // The start values must differ from what changes() sets, here true against false and below 3
    // against 7, or the check that a change shows would fail.
    gbDesignChanged = true;
    g_upperPart = 3;

    Node *form = m_tree->add(nullptr, NodeTree::Last, QStringLiteral("g_0"),
                             QStringLiteral("dmord1110m0001"), QStringLiteral("session3"));
    Node *first = m_tree->add(form, NodeTree::Child, QStringLiteral("g_1"),
                              QStringLiteral("Group 1"), QStringLiteral("group"));
    Node *second = m_tree->add(form, NodeTree::Last, QStringLiteral("g_2"),
                               QStringLiteral("Group 2"), QStringLiteral("group"));
    m_tree->add(first, NodeTree::Child, QStringLiteral("f_1"), QStringLiteral("orno"));
    m_tree->add(first, NodeTree::Last, QStringLiteral("f_2"), QStringLiteral("cuno"))
        ->setTag(QStringLiteral("tag"));
    m_tree->add(second, NodeTree::Child, QStringLiteral("f_3"), QStringLiteral("note"));
    form->setExpanded(true);
    second->setExpanded(true);
    // Selection and drop highlight sit on different nodes, so mixing up the two would show.
    m_tree->setSelectedItem(m_tree->node(QStringLiteral("f_2")));
    m_tree->setDropHighlight(first);
}

void TestDesignSnapshot::restoreGivesBackWhatAChangeChanged_data()
{
    QTest::addColumn<int>("change");
    // The row carries the index, as an int needs no registration as a test data type. The index is
    // also in the row name because a global can have several entries, as in "0 gaFields" and "1
    // gaFields".
    for (int i = 0; i < changes().size(); ++i)
        QTest::addRow("%d %s", i, changes()[i].global) << i;
}

void TestDesignSnapshot::restoreGivesBackWhatAChangeChanged()
{
    QFETCH(int, change);
    const QString before = stateText(*m_tree);
    const DesignSnapshot snapshot(*m_tree);
    changes()[change].make(*m_tree);
    // Without this check a change that stateText() doesn't show would pass the comparison below
    // and prove nothing.
    QVERIFY2(stateText(*m_tree) != before, "the change changed nothing");
    snapshot.restore();
    const QString after = stateText(*m_tree);
    QVERIFY2(after == before, qPrintable(firstDifference(before, after)));
}

// A command that only added nodes (a paste, Shift+0's copies, a Cut given
// back) gets the tree back without its nodes, one made under another made
// one included; the nodes that stood there before stay the same nodes, with
// what they showed, the selection and the drop highlight.
void TestDesignSnapshot::nodesMadeSinceAreTakenOutAndTheRestKept()
{
    const QString before = stateText(*m_tree);
    // Kept as a pointer because the last check compares identity: a tree built anew would give the
    // same text but other nodes.
    const Node *field = m_tree->node(QStringLiteral("f_2"));
    QVERIFY(field && field->parent());
    const DesignSnapshot snapshot(*m_tree);
    Node *copy = m_tree->add(m_tree->node(QStringLiteral("g_0")), NodeTree::Last,
                             QStringLiteral("f_7"), QStringLiteral("copy"), QStringLiteral("label"));
    m_tree->add(copy, NodeTree::Child, QStringLiteral("f_8"), QStringLiteral("under the copy"),
                QStringLiteral("label"));
    // Placed right beside a node that stays, so taking it out has to leave the order of the
    // remaining siblings as it was.
    m_tree->add(m_tree->node(QStringLiteral("f_2")), NodeTree::Next, QStringLiteral("f_9"),
                QStringLiteral("beside"), QStringLiteral("label"));
    // Toggled rather than set, so that it is a change whatever the state was.
    m_tree->node(QStringLiteral("g_1"))->setExpanded(!m_tree->node(QStringLiteral("g_1"))->isExpanded());
    // Both go to a node that the restore takes out, so it can't simply leave them where they are.
    m_tree->setSelectedItem(copy);
    m_tree->setDropHighlight(copy);
    QVERIFY(stateText(*m_tree) != before);

    snapshot.restore();

    const QString after = stateText(*m_tree);
    QVERIFY2(after == before, qPrintable(firstDifference(before, after)));
    QCOMPARE(m_tree->node(QStringLiteral("f_2")), field);
}

// Runs all changes under one snapshot, so the restore also meets combinations, such as resized
// arrays together with an emptied tree.
void TestDesignSnapshot::restoreGivesBackEverythingAtOnce()
{
    const QString before = stateText(*m_tree);
    const DesignSnapshot snapshot(*m_tree);
    for (const Change &c : changes())
        c.make(*m_tree);
    snapshot.restore();
    const QString after = stateText(*m_tree);
    QVERIFY2(after == before, qPrintable(firstDifference(before, after)));

    // A snapshot without the tree leaves the tree as it is.
    const DesignSnapshot withoutTree;
    // The last change cleared the tree, so this look-up relies on the restore above having brought
    // f_1 back.
    m_tree->node(QStringLiteral("f_1"))->setText(QStringLiteral("kept"));
    withoutTree.restore();
    QCOMPARE(m_tree->node(QStringLiteral("f_1"))->text(), QStringLiteral("kept"));
}

// Tells the partial restore from the full one: restore() would also undo what the surrounding
// command changed, which has to survive here.
void TestDesignSnapshot::formCommandsAloneLeaveTheRestAsItIs()
{
    // What a reload of the form commands writes: the list, the notes of
    // its rows and the fields' links; beside it, what the command around
    // the reload changed.
    const DesignSnapshot snapshot;
    // A copy, so its size is still 3 after the list is cut to 1.
    const std::vector<tSpecificCommand> commands = gaSpecificCommands;
    gaSpecificCommands.resize(1);
    storedRowsOf(gaStoredRows, StoredQuery::Commands).state = tRowsPrint::State::NotRead;
    // gaFields holds both kinds of change: the links of fields 1 and 3 must go back, the new name
    // of field 2 must stay. Putting the whole array back would fail the test.
    gaFields[1].lCommandIndex = -1;
    gaFields[3].lCommandIndex = 2;
    gaFields[2].sFieldName = QStringLiteral("dmord100.kept");
    storedRowsOf(gaStoredRows, StoredQuery::Fields).state = tRowsPrint::State::NotRead;
    gsPendingDocuDeletes.clear();
    gbCommandsNotLoaded = true;

    snapshot.restoreFormCommands();

    QCOMPARE(gaSpecificCommands.size(), commands.size());
    QCOMPARE(gaSpecificCommands[1].sSpecificCommand, QStringLiteral("field.cmd"));
    QCOMPARE(int(storedRowsOf(gaStoredRows, StoredQuery::Commands).state),
             int(tRowsPrint::State::Read));
    QCOMPARE(gaFields[1].lCommandIndex, 1);
    QCOMPARE(gaFields[3].lCommandIndex, -1);
    // The rest stays as the command made it.
    QCOMPARE(gaFields[2].sFieldName, QStringLiteral("dmord100.kept"));
    QCOMPARE(int(storedRowsOf(gaStoredRows, StoredQuery::Fields).state),
             int(tRowsPrint::State::NotRead));
    QVERIFY(gsPendingDocuDeletes.isEmpty());
    QVERIFY(gbCommandsNotLoaded);
}

void TestDesignSnapshot::everyGlobalOfTheModelIsDecidedOn()
{
    // A global added to the model is either kept by every snapshot, and
    // then a change of it above shows that the snapshot gives it back, or
    // named here with the reason why a command that gives the design back
    // leaves it as it is.
    const QStringList notKept {
        // Only a load sets it.
        QStringLiteral("gbDesignIncomplete"),
        // The host's answers, whoever asked for them.
        QStringLiteral("gaDomains"), QStringLiteral("giNrOfDomains"),
        QStringLiteral("giDomainCapacity"), QStringLiteral("gaTableFields"),
        QStringLiteral("giNrOfTableFields"), QStringLiteral("gaIconFiles"),
        QStringLiteral("gaFieldTypes"), QStringLiteral("gaUnlistedFieldTypes"),
        QStringLiteral("gaZoomTypes"), QStringLiteral("gaDataAlignments"),
        QStringLiteral("gaLabelPositions"), QStringLiteral("gaDataTypes"),
        QStringLiteral("gaCommandTypes"),
        // The reserve of free slots ran out for the run.
        QStringLiteral("gbOutOfResources"),
        // The windows' states.
        QStringLiteral("gbTableFieldsLoaded"), QStringLiteral("gbTreeVisible"),
        QStringLiteral("gbTableFieldsVisible"), QStringLiteral("gvWorkflowMode"),
        // Counts of the run that watches compare.
        QStringLiteral("glHostAnswersMissed"), QStringLiteral("glDictionaryInUseCount"),
        // The run's settings, set once by the start-up.
        QStringLiteral("gbLogging"), QStringLiteral("gbLogFirstWrite"),
        QStringLiteral("gsTempPath"), QStringLiteral("gsInstallPath"),
        QStringLiteral("gsHelpFile"), QStringLiteral("goFonts"), QStringLiteral("glCharWidth"),
        QStringLiteral("glFormVersion"), QStringLiteral("glSessionTiv"),
        QStringLiteral("glToolsRelease"), QStringLiteral("glBytesPerChar"),
        QStringLiteral("glBackendGeneration"), QStringLiteral("glBackendRevision"),
        QStringLiteral("glScriptTiv"), QStringLiteral("glVrcTiv"),
    };
    // Also takes in the labels that name no global and repeated names; neither matters, as the
    // list is only searched.
    QStringList kept;
    for (const Change &c : changes())
        kept << QString::fromLatin1(c.global);

    // C++ can't list the variables of a header, so its text is read when the test runs. The source
    // tree must therefore be present at the path compiled in.
    QFile header(QStringLiteral(QME_SOURCE_DIR "/src/model/globals.h"));
    QVERIFY2(header.open(QIODevice::ReadOnly), qPrintable(header.fileName()));
    // Every variable: "inline <type> <name> =", ";" or "{", constants aside.
    static const QRegularExpression variable(
        QStringLiteral("^inline\\s+(?!const\\b|constexpr\\b)[^=;({]*?\\b(\\w+)\\s*[=;{]"),
        QRegularExpression::MultilineOption);
    // In "inline int n = 0;" the pattern skips "int" and captures "n", the last word before the
    // end sign. An inline function doesn't match, because its "(" comes before any end sign and
    // the pattern can't pass it.
    QStringList found;
    for (auto it = variable.globalMatch(QString::fromUtf8(header.readAll())); it.hasNext();) {
        const QString name = it.next().captured(1);
        // Collected for the check after the loop: if the pattern matched nothing, the loop would
        // pass without having checked a single name.
        found << name;
        QVERIFY2(kept.contains(name) || notKept.contains(name),
                 qPrintable(name + QStringLiteral(" is neither kept by a design snapshot nor "
                                                  "named as left as it is")));
    }
    // The parse found the design's own globals.
    for (const char *name : {"gaFields", "gaGroups", "gbDesignChanged", "gbOmodOverflow"})
        QVERIFY2(found.contains(QString::fromLatin1(name)), name);
}

// Starts a QCoreApplication without a GUI, so tests in this program can't use widgets. The moc
// file is included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestDesignSnapshot)
#include "tst_designsnapshot.moc"
