// The tree of the design in the main window: filling it from the model's
// links, the repairs the fill makes on broken links, the placement of
// sub-groups between fields, the paste entries and bringing a node into
// focus.
//
// Designs are built as trees with the design builder and linked by the
// link rebuild; the window then fills its own tree from those links, so a
// well-formed design must come back in the shape it was built in.

#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TreeShape.h"
#include "editor/MainWindow.h"
#include "host/globals.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QApplication>
#include <QtTest>

#include <functional>

using namespace qme;
using namespace qme::test;

using Build = std::function<void(DesignBuilder &)>;
// Test tables keep their column values through Qt's meta-type system, so Build is made known there
// before a row carries one.
Q_DECLARE_METATYPE(Build)

namespace {

// The links of every live group and field, to compare two link states.
QStringList links()
{
    // The two kinds of link count differently. A group link holds a group number, which is one
    // more than the element index: node g_1 is element 1 and has the number 2. A next or child
    // field link holds the omod of its target, not its slot. The number straight after "g" or "f"
    // in the text is the element index.
    QStringList all;
    for (size_t g = 0; g < gaGroups.size(); ++g) {
        const tGroup &group = gaGroups[g];
        // Element 0 belongs to the root, which has a group number of its own, so this loop starts
        // at 0 while the one over the fields starts at 1.
        if (group.Grpi > 0 && !group.bVirtualGroup)
            all << QStringLiteral("g%1 p%2 v%3 n%4 c%5 f%6")
                       .arg(g)
                       .arg(group.lParentGroup)
                       .arg(group.lPreviousGroup)
                       .arg(group.lNextGroup)
                       .arg(group.lChildGroup)
                       .arg(group.lFirstField);
    }
    for (size_t f = 1; f < gaFields.size(); ++f) {
        const tField &field = gaFields[f];
        // The fill takes a field out by setting its id to -1, so only positive ids count as live.
        if (field.lFieldId > 0)
            all << QStringLiteral("f%1 o%2 g%3 p%4 n%5 c%6")
                       .arg(f)
                       .arg(field.nOmod)
                       .arg(field.Grpi)
                       .arg(field.lParentField)
                       .arg(field.lNextField)
                       .arg(field.lChildField);
    }
    return all;
}

// Forgets the nodes of every record, as a freshly loaded design has none.
void forgetNodes()
{
    // Only the keys in the records go; the nodes of the scratch tree stay. A key kept here would
    // name a node that the new window's tree does not have.
    for (tGroup &group : gaGroups)
        group.sNodeKey.clear();
    for (tField &field : gaFields)
        field.sNodeKey.clear();
}

// Gives each message as kind/number/first parameter, for example "2/24/field2". Records of kind 4
// are passed over, so an empty result means that no message of another kind came.
QStringList shownMessages(const RecordingMessageService &messages)
{
    QStringList shown;
    for (const RecordingMessageService::Record &record : messages.records) {
        if (record.kind != 4)
            shown << QStringLiteral("%1/%2/%3").arg(record.kind).arg(record.number).arg(record.p1);
    }
    return shown;
}

} // namespace

// Works with two trees. The scratch window holds the tree a case builds, and the links are derived
// from it; the editor window then has nothing but those links to fill its own tree from. Cases
// that test repairs damage the links between load() and mFillTree(). Trees are compared as text,
// one node key per line, indented by two blanks per level.
class TestFillTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void wellFormedDesignComesBack_data();
    void wellFormedDesignComesBack();
    void emptyDesignGivesTheRootAlone();
    void unreachableItemsHangUnderTheRoot_data();
    void unreachableItemsHangUnderTheRoot();
    void nextLinkIntoAnotherGroupIsCut();
    void cycleInStoredLinksFills_data();
    void cycleInStoredLinksFills();
    void actualOccFieldsAreRemoved();
    void subgroupPlacedByAnchor_data();
    void subgroupPlacedByAnchor();
    void secondFillChangesNothing();
    void setFocusToNode_data();
    void setFocusToNode();
    void pasteFieldsRestoresSelection();

private:
    // Builds the design in the scratch tree, links it, and leaves the model
    // as a load leaves it.
    void load(const Build &build);
    // Holds for the design of the last load() call; changes made to the arrays afterwards do not
    // show in it.
    QString builtShape() const { return m_builtShape; }

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<FakeModelHost> m_modelHost;
    std::unique_ptr<RecordingMainWindow> m_scratch;
    std::unique_ptr<frm_QuillmarEditor> m_window;
    QString m_builtShape;
    // Receives the codes that the editor window hands to the callback it is given in load().
    QList<int> m_ends;
};

void TestFillTree::init()
{
    // The doubles come before the windows and outlive them: cleanup() releases everything in the
    // reverse order.
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_modelHost = std::make_unique<FakeModelHost>();
    m_scratch = std::make_unique<RecordingMainWindow>();
    m_ends.clear();
    // The form context is global, so a fresh one also clears the edit mode that a row of an
    // earlier case has set.
    gFormContext = tFormContext();
    // Package, module and form code joined give the text of the root, "dmord1110m0001".
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gaFieldTypes = std::vector<tEnumEntry>(1);
    gbDesignChanged = false;
}

void TestFillTree::cleanup()
{
    // The services must stop pointing to the editor window before it is destroyed.
    if (m_window)
        installMainWindowServices(nullptr);
    m_window.reset();
    // Covers a case that ended before an editor window existed: the scratch window is then still
    // the installed one and is about to go.
    installMainWindowServices(nullptr);
    m_scratch.reset();
    // The model arrays are global as well and would carry one case's design into the next.
    gResetModelArrays();
    gFormContext = tFormContext();
    m_modelHost.reset();
    m_messages.reset();
    m_platform.reset();
    // A window left over from a case fails that case here instead of disturbing a later one.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Leaves the arrays linked, the node keys empty and an unfilled editor window installed. The
// caller can still change links before it calls mFillTree().
void TestFillTree::load(const Build &build)
{
    // The link rebuild takes no tree as an argument; it works on the installed window, so the
    // scratch window has to be in place before it runs.
    installMainWindowServices(m_scratch.get());
    DesignBuilder builder(m_scratch->groups);
    build(builder);
    QVERIFY(gRebuildPointers());
    // The shape has to come from the scratch tree, as the editor window's tree is still to be
    // filled.
    m_builtShape = treeShape(m_scratch->groups);
    forgetNodes();
    m_window = std::make_unique<frm_QuillmarEditor>([this](int code) { m_ends << code; });
    // From here on a link rebuild reads the editor window's tree, which
    // wellFormedDesignComesBack() relies on for its second rebuild.
    installMainWindowServices(m_window.get());
}

void TestFillTree::wellFormedDesignComesBack_data()
{
    QTest::addColumn<Build>("build");

    // The lambda is wrapped in Build because a row value must have exactly the type of its column.
    QTest::newRow("one group, three fields") << Build([](DesignBuilder &b) {
        Node *g = b.group(b.form(), 1);
        b.field(g, 1, 10);
        b.field(g, 2, 20);
        b.picture(g, 3, 30);
    });
    // Fields 2 to 4 are children of field 1, so field 1 has both a child link (omod 20) and a next
    // link (omod 50), and the fill must come back from the one to follow the other.
    QTest::newRow("child chain under a field") << Build([](DesignBuilder &b) {
        Node *g = b.group(b.form(), 1);
        Node *f = b.field(g, 1, 10);
        b.field(f, 2, 20);
        b.field(f, 3, 30);
        b.field(f, 4, 40);
        b.field(g, 5, 50);
    });
    // Group node g_3 has no fields and so no omod to be placed by; it has to keep its place behind
    // g_2 through the group chain.
    QTest::newRow("nested groups in chain order") << Build([](DesignBuilder &b) {
        Node *g1 = b.group(b.form(), 1);
        Node *g2 = b.group(g1, 2);
        b.group(g1, 3);
        b.field(g2, 1, 10);
        Node *g4 = b.group(b.form(), 4);
        b.field(g4, 2, 20);
    });
    // Group links do not say between which fields a sub-group stands. Its first field tells: omod
    // 20 puts g_2 between the fields with 10 and 30, and omod 40 puts g_3 between those with 30
    // and 50.
    QTest::newRow("fields between sub-groups") << Build([](DesignBuilder &b) {
        Node *g1 = b.group(b.form(), 1);
        b.field(g1, 1, 10);
        Node *g2 = b.group(g1, 2);
        b.field(g2, 2, 20);
        b.field(g1, 3, 30);
        Node *g3 = b.group(g1, 3);
        b.field(g3, 4, 40);
        b.field(g1, 5, 50);
    });
}

void TestFillTree::wellFormedDesignComesBack()
{
    QFETCH(Build, build);
    load(build);
    // Taken before the fill, so that a repair made on a sound design would show up in the
    // comparison at the end.
    const QStringList loaded = links();

    m_window->mFillTree();

    QCOMPARE(treeShape(m_window->tvwGroups()), builtShape());
    QVERIFY(shownMessages(*m_messages).isEmpty());
    Node *root = m_window->tvwGroups().node(QStringLiteral("g_0"));
    QCOMPARE(m_window->tvwGroups().selectedItem(), root);
    QCOMPARE(m_window->tvwGroups().dropHighlight(), root);
    QCOMPARE(root->image(), QStringLiteral("session3"));
    // Links rebuilt from the filled tree are the loaded ones.
    QVERIFY(gRebuildPointers());
    // Equal shapes alone would not show a link that the fill changed; this compares the stored
    // values too.
    QCOMPARE(links(), loaded);
}

void TestFillTree::emptyDesignGivesTheRootAlone()
{
    load([](DesignBuilder &) {});
    m_window->mFillTree();
    QCOMPARE(treeShape(m_window->tvwGroups()), QStringLiteral("g_0"));
    Node *root = m_window->tvwGroups().node(QStringLiteral("g_0"));
    QCOMPARE(root->text(), QStringLiteral("dmord1110m0001"));
    // The fill writes the root's text back into the record of element 0.
    QCOMPARE(gaGroups[0].sFrameDesc, QStringLiteral("dmord1110m0001"));
    QCOMPARE(m_window->tvwGroups().selectedItem(), root);
    QCOMPARE(m_window->tvwGroups().dropHighlight(), root);
}

void TestFillTree::unreachableItemsHangUnderTheRoot_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("messages");

    // The group message gives the group number padded to two places, " 5" for node g_4; the field
    // messages give the field name.
    QTest::newRow("editable") << " "
                              << QStringList {"2/25/ 5", "2/24/field3", "2/24/field4"};
    QTest::newRow("read-only") << "r"
                               << QStringList {"2/25/ 5", "2/24/field3", "2/24/field4"};
    // In the modes "a" and "i" the same repairs are made, but no message comes up.
    QTest::newRow("automatic save") << "a" << QStringList();
    QTest::newRow("automatic save and exit") << "i" << QStringList();
}

void TestFillTree::unreachableItemsHangUnderTheRoot()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, messages);

    // Set before load(), so that the window is already created in this mode.
    gFormContext.sEditMode = mode;
    load([](DesignBuilder &b) {
        Node *g1 = b.group(b.form(), 1);
        b.field(g1, 1, 10);
        b.field(g1, 2, 20);
        Node *g4 = b.group(b.form(), 4);
        b.field(g4, 3, 30);
        b.field(g4, 4, 40);
    });
    // Group 5 (element 4) is linked from nowhere.
    gaGroups[1].lNextGroup = 0;
    // Both directions of the link between the groups 2 and 5 are cleared, since either one would
    // still tie them together.
    gaGroups[4].lPreviousGroup = 0;

    m_window->mFillTree();

    // Fields 3 and 4 end up beside g_4 under the root, not inside it: each item that cannot be
    // reached is hung there on its own.
    QCOMPARE(treeShape(m_window->tvwGroups()),
             QStringLiteral("g_0\n  g_1\n    f_1\n    f_2\n  g_4\n  f_3\n  f_4"));
    QCOMPARE(shownMessages(*m_messages), messages);
}

void TestFillTree::nextLinkIntoAnotherGroupIsCut()
{
    load([](DesignBuilder &b) {
        Node *g1 = b.group(b.form(), 1);
        b.field(g1, 1, 10);
        b.field(g1, 2, 20);
        Node *g2 = b.group(b.form(), 2);
        b.field(g2, 3, 30);
    });
    // Field 1 leads into group 3's field; field 2 is then reached by nothing.
    gaFields[1].lNextField = 30;

    m_window->mFillTree();

    // The link is cut in the record itself, not just passed over: omod 30 belongs to a field of
    // another group, so the chain of field 1 ends with 0.
    QCOMPARE(gaFields[1].lNextField, qint16(0));
    QCOMPARE(treeShape(m_window->tvwGroups()),
             QStringLiteral("g_0\n  g_1\n    f_1\n  g_2\n    f_3\n  f_2"));
    QCOMPARE(shownMessages(*m_messages), QStringList {"2/24/field2"});
}

// Each row closes a loop in links that load() has just made sound. A fill that followed them
// blindly would not end; the expected shape is the one that was built, with each node once.
void TestFillTree::cycleInStoredLinksFills_data()
{
    QTest::addColumn<std::function<void()>>("breakLinks");
    QTest::addColumn<QString>("expected");

    // The functions run only when the test calls them, after load(); at the time the rows are made
    // the arrays hold no design yet.
    QTest::newRow("next field back to the first")
        << std::function<void()>([] { gaFields[3].lNextField = 10; })
        << QStringLiteral("g_0\n  g_1\n    f_1\n    f_2\n    f_3\n  g_2\n    f_4");
    QTest::newRow("child field is its own parent's ancestor")
        << std::function<void()>([] { gaFields[2].lChildField = 10; })
        << QStringLiteral("g_0\n  g_1\n    f_1\n    f_2\n    f_3\n  g_2\n    f_4");
    // Number 2 is element 1, so g_2 leads back to g_1.
    QTest::newRow("next group back to the first")
        << std::function<void()>([] { gaGroups[2].lNextGroup = 2; })
        << QStringLiteral("g_0\n  g_1\n    f_1\n    f_2\n    f_3\n  g_2\n    f_4");
    QTest::newRow("child group is the group itself")
        << std::function<void()>([] { gaGroups[1].lChildGroup = 2; })
        << QStringLiteral("g_0\n  g_1\n    f_1\n    f_2\n    f_3\n  g_2\n    f_4");
}

void TestFillTree::cycleInStoredLinksFills()
{
    QFETCH(std::function<void()>, breakLinks);
    QFETCH(QString, expected);

    load([](DesignBuilder &b) {
        Node *g1 = b.group(b.form(), 1);
        b.field(g1, 1, 10);
        b.field(g1, 2, 20);
        b.field(g1, 3, 30);
        Node *g2 = b.group(b.form(), 2);
        b.field(g2, 4, 40);
    });
    breakLinks();

    m_window->mFillTree();

    QCOMPARE(treeShape(m_window->tvwGroups()), expected);
    // The anchor walk over fields without domain or column ends at the
    // omod it meets a second time.
    gaFields[3].lNextField = 10;
    // The walk goes through omods 10, 20 and 30 and meets 10 again, which is also the omod the
    // group starts with.
    QCOMPARE(m_window->lGetFirstGroupField(1), qint32(10));
}

void TestFillTree::actualOccFieldsAreRemoved()
{
    load([](DesignBuilder &b) {
        Node *g1 = b.group(b.form(), 1);
        b.field(g1, 1, 10);
        b.field(g1, 2, 20, 5, QStringLiteral("actual.occ"));
        b.field(g1, 3, 30);
    });

    m_window->mFillTree();

    // Field 3 still appears, so taking out field 2 does not break off the chain behind it.
    QCOMPARE(treeShape(m_window->tvwGroups()), QStringLiteral("g_0\n  g_1\n    f_1\n    f_3"));
    QCOMPARE(gaFields[2].lFieldId, qint16(-1));
}

void TestFillTree::subgroupPlacedByAnchor_data()
{
    QTest::addColumn<qint16>("anchor");
    QTest::addColumn<QString>("expected");

    // The anchors are cast because a plain number is an int and would not match the qint16 column.
    // Omod 25 falls between 20 and 30, so the sub-group goes behind f_2.
    QTest::newRow("between the second and third field")
        << qint16(25) << QStringLiteral("g_0\n  g_1\n    f_1\n    f_2\n    g_2\n      f_4\n    f_3");
    QTest::newRow("in front of all fields")
        << qint16(5) << QStringLiteral("g_0\n  g_1\n    g_2\n      f_4\n    f_1\n    f_2\n    f_3");
    QTest::newRow("behind every field")
        << qint16(40) << QStringLiteral("g_0\n  g_1\n    f_1\n    f_2\n    f_3\n    g_2\n      f_4");
}

void TestFillTree::subgroupPlacedByAnchor()
{
    QFETCH(qint16, anchor);
    QFETCH(QString, expected);

    // Group 2 holds the fields of omods 10, 20 and 30 and the sub-group 3,
    // whose only field has the omod of the anchor; every field has a domain,
    // so a group's first field anchors it.
    load([](DesignBuilder &) {});
    // The arrays are written by hand over the empty design, because load() would derive the links
    // from a tree in which the sub-group already has its place.
    gaGroups.assign(3, tGroup());
    gaGroups[0].Grpi = 1;
    gaGroups[0].lChildGroup = 2;
    gaGroups[0].iNrOfSubGroups = 1;
    gaGroups[1].Grpi = 2;
    gaGroups[1].lParentGroup = 1;
    gaGroups[1].lChildGroup = 3;
    gaGroups[1].lFirstField = 10;
    gaGroups[1].iNrOfSubGroups = 1;
    gaGroups[2].Grpi = 3;
    gaGroups[2].lParentGroup = 2;
    gaGroups[2].lFirstField = anchor;
    gaFields.assign(5, tField());
    gaOmodList.assign(5, tOmodEntry());
    // Slot 0 is a filler, so that slot, field id and position in this list agree.
    const qint16 omods[] = {0, 10, 20, 30, anchor};
    for (int slot = 1; slot <= 4; ++slot) {
        tField &field = gaFields[size_t(slot)];
        field.lFieldId = qint16(slot);
        field.nOmod = omods[slot];
        field.Grpi = slot == 4 ? 3 : 2;
        // Slots 1 and 2 lead to omods 20 and 30. Slot 3 ends the chain with 0, as the next slot is
        // the field of the sub-group and must not be reached from here.
        field.lNextField = slot < 3 ? omods[slot + 1] : 0;
        field.lControl = 5;
        field.lCommandIndex = -1;
        field.sDomainCode = QStringLiteral("dom");
        field.sFieldName = QStringLiteral("field%1").arg(slot);
        // Links name omods, so this list is needed to get from an omod to the slot of its field.
        gaOmodList[size_t(slot)].nOmod = omods[slot];
        gaOmodList[size_t(slot)].lFieldIndex = slot;
    }
    giNrOfFields = 4;

    m_window->mFillTree();

    QCOMPARE(treeShape(m_window->tvwGroups()), expected);
    QVERIFY(shownMessages(*m_messages).isEmpty());
}

void TestFillTree::secondFillChangesNothing()
{
    load([](DesignBuilder &b) {
        Node *g1 = b.group(b.form(), 1);
        Node *f = b.field(g1, 1, 10);
        b.field(f, 2, 20);
        b.group(b.form(), 2);
    });
    m_window->mFillTree();
    const QString first = treeShape(m_window->tvwGroups());
    // The node keys are not cleared in between: the second fill meets records that already have
    // nodes and must neither double nor lose one.
    m_window->mFillTree();
    QCOMPARE(treeShape(m_window->tvwGroups()), first);
}

void TestFillTree::setFocusToNode_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("selected");

    QTest::newRow("field") << "f_1" << "f_1";
    // A picture's node has the prefix "p_", so a caller that knows only the field number still
    // finds it by "f_5".
    QTest::newRow("picture by its field key") << "f_5" << "p_5";
    QTest::newRow("picture key") << "p_5" << "p_5";
    QTest::newRow("group") << "g_1" << "g_1";
    // A key without a node is no error; this row and the next end on the root, which the fill had
    // selected.
    QTest::newRow("unknown key") << "f_9" << "g_0";
    QTest::newRow("deleted item") << "f_2" << "g_0";
}

void TestFillTree::setFocusToNode()
{
    QFETCH(QString, key);
    QFETCH(QString, selected);

    load([](DesignBuilder &b) {
        Node *g1 = b.group(b.form(), 1);
        b.field(g1, 1, 10);
        b.field(g1, 2, 20);
        b.picture(g1, 5, 50);
    });
    m_window->mFillTree();
    // Takes away the node alone, so the field's record is still there when its key is asked for.
    m_window->tvwGroups().remove(QStringLiteral("f_2"));

    m_window->SetFocusToNode(key);

    QCOMPARE(m_window->tvwGroups().selectedItem()->key(), selected);
    QCOMPARE(m_window->tvwGroups().dropHighlight()->key(), selected);
}

void TestFillTree::pasteFieldsRestoresSelection()
{
    load([](DesignBuilder &b) {
        Node *g1 = b.group(b.form(), 1);
        b.field(g1, 1, 10);
        b.field(g1, 2, 20);
    });
    // Field 2 is taken out of the tree and pasted back behind field 1.
    gaFields[1].lNextField = 0;
    // With the link from field 1 cut, the fill hangs field 2 under the root, which is why there is
    // a node f_2 to remove next.
    m_window->mFillTree();
    m_window->tvwGroups().remove(QStringLiteral("f_2"));
    // The record must not go on naming the node that was just removed.
    gaFields[2].sNodeKey.clear();
    gaFields[2].lParentField = 999;
    // The node in focus is where the paste goes: field 2 lands behind f_1.
    m_window->SetFocusToNode(QStringLiteral("f_1"));
    m_messages->records.clear();

    m_window->mPasteFields(2, false);

    QCOMPARE(treeShape(m_window->tvwGroups()), QStringLiteral("g_0\n  g_1\n    f_1\n    f_2"));
    // The selection and the highlight stay on the node that was in focus before the paste, not on
    // the new one.
    QCOMPARE(m_window->tvwGroups().selectedItem()->key(), QStringLiteral("f_1"));
    QCOMPARE(m_window->tvwGroups().dropHighlight()->key(), QStringLiteral("f_1"));
}

QTEST_MAIN(TestFillTree)
#include "tst_filltree.moc"
