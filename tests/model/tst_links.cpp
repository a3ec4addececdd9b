/*
 * Checks how omods are renumbered along the node tree, how the links between groups and fields are
 * rebuilt from it, how commands are brought in line with their targets, and how an omod leads back
 * to a field slot. DesignBuilder puts nodes into the tree and matching records into the global
 * arrays; a test may then disturb the arrays before it runs mRenumberOmods, gRebuildPointers or
 * gFixCommandLinks and compares what they hold. The tree gives the order, and the arrays are what
 * is rewritten. gvFieldIndexByOmod answers from gaOmodList, so after a change to the tree the
 * omods have to be renumbered before it is asked.
 */
#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QtTest>

#include <functional>

using namespace qme;
using namespace qme::test;

namespace {

using Omods = QList<int>;

// Every link member of the live groups and fields, one line per record.
QStringList linkDump()
{
    // Group links hold group numbers, which are one above the array element, while lFirstField and
    // the links between fields hold omods; 0 stands for none. Freed records are left out, so a
    // group that a rebuild forgets to free shows up as an extra line.
    QStringList lines;
    for (const tGroup &g : gaGroups) {
        if (g.Grpi == -1)
            continue;
        // Each arg fills the lowest marker still open, so the chain has to follow the order of the
        // markers. The last two give empty text when their flag is off, which leaves nothing after
        // the alignment.
        lines << QStringLiteral("group %1 parent=%2 prev=%3 next=%4 child=%5 first=%6 level=%7 "
                                "align=%8%9%10")
                     .arg(g.Grpi)
                     .arg(g.lParentGroup)
                     .arg(g.lPreviousGroup)
                     .arg(g.lNextGroup)
                     .arg(g.lChildGroup)
                     .arg(g.lFirstField)
                     .arg(g.lGroupLevel)
                     .arg(g.lAlignmentGroupId)
                     .arg(g.bVirtualGroup ? QStringLiteral(" virtual") : QString())
                     .arg(g.bVirtualGroup && g.bCheckBoxesOnly ? QStringLiteral(" checkboxes")
                                                               : QString());
    }
    // giNrOfFields is the highest slot to look at; free slots below it are told by lFieldId.
    for (qint32 slot = 1; slot <= giNrOfFields; ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.lFieldId == -1)
            continue;
        lines << QStringLiteral("field %1 omod=%2 group=%3 parent=%4 next=%5 child=%6%7")
                     .arg(slot)
                     .arg(f.nOmod)
                     .arg(f.Grpi)
                     .arg(f.lParentField)
                     .arg(f.lNextField)
                     .arg(f.lChildField)
                     .arg(f.bFollowUp ? QStringLiteral(" followup") : QString());
    }
    return lines;
}

// Links that the rebuild must replace, and a virtual group it must free.
void makeLinksStale()
{
    // Starts at 1, so the form's own group in element 0 stays as built. 99 is neither a group
    // number nor an omod in the designs used here, so a link that is not replaced stands out in
    // the dump.
    for (size_t i = 1; i < gaGroups.size(); ++i) {
        tGroup &g = gaGroups[i];
        if (g.Grpi == -1)
            continue;
        g.lParentGroup = g.lPreviousGroup = g.lNextGroup = g.lChildGroup = g.lFirstField = 99;
    }
    for (qint32 slot = 1; slot <= giNrOfFields; ++slot) {
        tField &f = gaFields[size_t(slot)];
        f.lParentField = f.lNextField = f.lChildField = f.Grpi = 99;
        f.bFollowUp = true;
    }
    // Overwrites the last element whatever it holds, so the design needs a spare one there.
    // linking asks for 13 elements and fills at most five, and the stale group gets number 13.
    tGroup &stale = gaGroups.back();
    stale.Grpi = qint16(gaGroups.size());
    stale.bVirtualGroup = true;
}

} // namespace

class TestLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void renumbering_data();
    void renumbering();
    void linking_data();
    void linking();
    void virtualGroupAlignment_data();
    void virtualGroupAlignment();
    void fieldAfterGroupInUnmixedGroup();
    void commandsLoadedFirst_data();
    void commandsLoadedFirst();
    void commandLinks_data();
    void commandLinks();
    void omodLookups_data();
    void omodLookups();

private:
    // Destroyed from the last to the first, as cleanup does it, so the platform outlives the
    // window and the host.
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMainWindow> m_window;
    std::unique_ptr<FakeModelHost> m_host;
};

void TestLinks::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_window = std::make_unique<RecordingMainWindow>();
    m_host = std::make_unique<FakeModelHost>();
    gbLogging = false;
    // These flags are globals and would otherwise carry over from one row to the next, as
    // gbOmodOverflow does after the overflow rows.
    gbOmodOverflow = false;
    gbOutOfResources = false;
    gbCommandsNotLoaded = false;
    gbDesignChanged = false;
    // An entry's position equals its value. commandLinks uses 2 for a group command, 3 for a field
    // command, and 200 for a type with no entry here.
    gaCommandTypes = {{},
                      {"session", "Session", 1},
                      {"group", "Group", 2},
                      {"field", "Field", 3},
                      {"menu", "Menu", 4}};
}

void TestLinks::cleanup()
{
    QVERIFY(m_platform->prompts.verifyAllShown());
    m_host.reset();
    m_window.reset();
    m_platform.reset();
}

// Omods have to rise in tree order. Where they do not, the expected lists show two repairs: a
// spread, which divides the gap up to a higher omod further on, and a push, which counts up by one
// from the omod before.
void TestLinks::renumbering_data()
{
    QTest::addColumn<Omods>("before"); // in tree order; 0 is a new field
    QTest::addColumn<bool>("nested"); // spread over a group and child fields
    QTest::addColumn<Omods>("after");
    QTest::addColumn<bool>("overflow");

    QTest::newRow("in order") << Omods {10, 20, 30} << false << Omods {10, 20, 30} << false;
    // 50 stands before 10 and is moved halfway between 0 and 10, to 5. 40 stands between 10 and 20
    // and becomes 15.
    QTest::newRow("two spreads") << Omods {50, 10, 40, 20, 60, 70} << false
                                 << Omods {5, 10, 15, 20, 60, 70} << false;
    QTest::newRow("spread") << Omods {10, 50, 20, 30, 100} << false << Omods {10, 15, 20, 30, 100}
                            << false;
    // Nothing precedes the first field, so the push counts from 0 and gives 1 and 2. The last
    // field keeps 30, which is already higher.
    QTest::newRow("push before the last")
        << Omods {10, 5, 30} << false << Omods {1, 2, 30} << false;
    // From 20 on the push gives 21, 22 and 23. It replaces 40 as well, though 40 would have been
    // high enough, and stops at the last field with its 50.
    QTest::newRow("push to the end")
        << Omods {10, 20, 30, 5, 40, 50} << false << Omods {10, 20, 21, 22, 23, 50} << false;
    // Here the last field has to move too, as its 5 is not above 11.
    QTest::newRow("last out of order") << Omods {10, 20, 5} << false << Omods {10, 11, 12} << false;
    // Two equal omods count as out of order.
    QTest::newRow("equal pair") << Omods {10, 10} << false << Omods {1, 10} << false;
    QTest::newRow("single") << Omods {42} << false << Omods {42} << false;
    // One field shares the gap from 10 to 15. The step is 5 / 2, truncated to 2, which gives 12.
    QTest::newRow("step truncated")
        << Omods {10, 20, 15, 30, 40, 50} << false << Omods {10, 12, 15, 30, 40, 50} << false;
    // Three fields share the gap from 10 to 16. The step is 6 / 4, truncated to 1, which gives 11,
    // 12 and 13. Rounding up to 2 would put the third field on 16 itself.
    QTest::newRow("spread stays below the closing omod")
        << Omods {10, 70, 60, 50, 16, 100, 200} << false << Omods {10, 11, 12, 13, 16, 100, 200}
        << false;
    QTest::newRow("new field spread")
        << Omods {30, 0, 40, 50, 60} << false << Omods {30, 35, 40, 50, 60} << false;
    QTest::newRow("new field pushed")
        << Omods {30, 0, 40, 50} << false << Omods {30, 31, 32, 50} << false;
    // With no omod to go by, new fields are numbered in steps of 10.
    QTest::newRow("all new") << Omods {0, 0, 0} << false << Omods {10, 20, 30} << false;
    // The first new field gets 10 + 10 = 20. The stored 20 is then no longer free, so the push
    // goes on with 21, 22 and 23 until the last field keeps its 40.
    QTest::newRow("two new fields")
        << Omods {10, 0, 0, 20, 30, 40} << false << Omods {10, 20, 21, 22, 23, 40} << false;
    // A parent comes before its child: fields 2, 4 and 6 are children of 1, 3 and 5. The child
    // with 60 is spread to 15 between 10 and 20, and the new child of field 3's successor order,
    // field 5, is pushed to 31.
    QTest::newRow("pre-order") << Omods {10, 60, 20, 30, 0, 70} << true
                               << Omods {10, 15, 20, 30, 31, 70} << false;
    // The flag is raised before the range is used up, so the omods themselves can stay.
    QTest::newRow("above the mark")
        << Omods {31990, 32001} << false << Omods {31990, 32001} << true;
    // nOmod is a qint16 and ends at 32767. A push from there has no room, so the whole design is
    // numbered afresh in steps of 10.
    QTest::newRow("push past the highest omod")
        << Omods {32766, 32767, 5, 6} << false << Omods {10, 20, 30, 40} << true;
    // A step of 10 from 32765 would give 32775, beyond the range, so this ends in the same fresh
    // numbering.
    QTest::newRow("new field past the highest omod")
        << Omods {32765, 0} << false << Omods {10, 20} << true;
}

void TestLinks::renumbering()
{
    QFETCH(Omods, before);
    QFETCH(bool, nested);
    QFETCH(Omods, after);
    QFETCH(bool, overflow);

    DesignBuilder design(m_window->groups);
    // Without nesting the fields stand directly below the form.
    Node *group = nested ? design.group(design.form(), 1) : design.form();
    Node *previous = nullptr;
    for (qsizetype k = 0; k < before.size(); ++k) {
        // Nested: every second field is a child of the field before it.
        Node *parent = nested && k % 2 == 1 ? previous : group;
        previous = design.field(parent, qint32(k) + 1, qint16(before[k]));
    }

    mRenumberOmods();

    Omods fieldOmods, listOmods, listSlots, slots;
    for (qsizetype k = 0; k < before.size(); ++k) {
        fieldOmods << gaFields[size_t(k) + 1].nOmod;
        slots << int(k) + 1;
    }
    // Element 0 is no entry. The slots were handed out in tree order, so the list has to name them
    // 1, 2, 3 and so on, whatever the omods were before.
    for (size_t i = 1; i < gaOmodList.size(); ++i) {
        listOmods << gaOmodList[i].nOmod;
        listSlots << gaOmodList[i].lFieldIndex;
    }
    QCOMPARE(fieldOmods, after);
    QCOMPARE(listOmods, after);
    QCOMPARE(listSlots, slots);
    QCOMPARE(gbOmodOverflow, overflow);
    // The look-up has to know the new omods at once, with no further call in between. An omod that
    // no field has gives 0.
    QCOMPARE(gvFieldIndexByOmod(after.last()), qint32(after.size()));
    QCOMPARE(gvFieldIndexByOmod(12345), 0);
}

void TestLinks::linking_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("links");

    // The form's group is element 0 and has number 1. With no sub-groups it holds the fields
    // itself, and no further virtual group is made.
    QTest::newRow("fields only")
        << QStringLiteral("fields")
        << QStringList {
               "group 1 parent=0 prev=0 next=0 child=0 first=10 level=0 align=0 virtual",
               "field 1 omod=10 group=1 parent=0 next=20 child=0",
               "field 2 omod=20 group=1 parent=0 next=30 child=0",
               "field 3 omod=30 group=1 parent=0 next=0 child=0",
           };
    // Fields beside sub-groups sit in virtual groups chained among them.
    QTest::newRow("mixed")
        << QStringLiteral("mixed")
        << QStringList {
               "group 1 parent=0 prev=0 next=0 child=4 first=0 level=0 align=0 virtual",
               "group 2 parent=1 prev=4 next=5 child=0 first=0 level=1 align=-1",
               "group 3 parent=1 prev=5 next=0 child=0 first=0 level=1 align=-2",
               "group 4 parent=1 prev=0 next=2 child=0 first=10 level=1 align=-3 virtual "
               "checkboxes",
               "group 5 parent=1 prev=2 next=3 child=0 first=20 level=1 align=-4 virtual",
               "field 1 omod=10 group=4 parent=0 next=0 child=0",
               "field 2 omod=20 group=5 parent=0 next=30 child=0",
               "field 3 omod=30 group=5 parent=0 next=0 child=0",
           };
    // Field 3 stands beside inner group 3 within group 2, so it gets virtual group 5, made in the
    // first free element, 4. Groups 3 and 4 hold nothing but fields and need none.
    QTest::newRow("nested groups")
        << QStringLiteral("nested")
        << QStringList {
               "group 1 parent=0 prev=0 next=0 child=2 first=0 level=0 align=0 virtual",
               "group 2 parent=1 prev=0 next=4 child=3 first=0 level=1 align=-1",
               "group 3 parent=2 prev=0 next=5 child=0 first=10 level=2 align=-2",
               "group 4 parent=1 prev=2 next=0 child=0 first=40 level=1 align=-3",
               "group 5 parent=2 prev=3 next=0 child=0 first=30 level=2 align=-4 virtual",
               "field 1 omod=10 group=3 parent=0 next=20 child=0",
               "field 2 omod=20 group=3 parent=0 next=0 child=0",
               "field 3 omod=30 group=5 parent=0 next=0 child=0",
               "field 4 omod=40 group=4 parent=0 next=0 child=0",
           };
    // lNextField joins siblings: field 1 leads to omod 50, past its children, which are reached
    // through lChildField. bFollowUp marks the fields whose parent is a field.
    QTest::newRow("child fields")
        << QStringLiteral("children")
        << QStringList {
               "group 1 parent=0 prev=0 next=0 child=0 first=10 level=0 align=0 virtual",
               "field 1 omod=10 group=1 parent=0 next=50 child=20",
               "field 2 omod=20 group=1 parent=10 next=30 child=0 followup",
               "field 3 omod=30 group=1 parent=10 next=0 child=40 followup",
               "field 4 omod=40 group=1 parent=30 next=0 child=0 followup",
               "field 5 omod=50 group=1 parent=0 next=0 child=0",
           };
}

void TestLinks::linking()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, links);

    DesignBuilder design(m_window->groups, 13);
    Node *form = design.form();
    if (shape == QLatin1String("fields")) {
        design.field(form, 1, 10);
        design.field(form, 2, 20);
        design.field(form, 3, 30);
    } else if (shape == QLatin1String("mixed")) {
        // The form holds a field, a group, two fields and a group. The virtual groups take the
        // free elements 3 and 4, so the chain runs through the numbers 4, 2, 5, 3. Group 4 has a
        // check box alone and is marked for it, while group 5 also has a field of another control.
        design.field(form, 1, 10, 1); // a check box
        design.group(form, 1);
        design.field(form, 2, 20, 1);
        design.field(form, 3, 30, 5);
        design.group(form, 2);
    } else if (shape == QLatin1String("nested")) {
        Node *outer = design.group(form, 1);
        Node *inner = design.group(outer, 2);
        design.field(inner, 1, 10);
        design.field(inner, 2, 20);
        design.field(outer, 3, 30);
        design.field(design.group(form, 3), 4, 40);
    } else {
        Node *first = design.field(form, 1, 10);
        design.field(first, 2, 20);
        design.field(design.field(first, 3, 30), 4, 40);
        design.field(form, 5, 50);
    }
    // Has to follow the building, which fills these arrays. The tree is not touched, so the right
    // links can still be found from it.
    makeLinksStale();

    QVERIFY(gRebuildPointers());
    QCOMPARE(linkDump(), links);

    // A second run has to free the virtual groups of the first and make them again in the same
    // elements. Otherwise each rebuild would leave groups behind.
    QVERIFY(gRebuildPointers());
    QCOMPARE(linkDump(), links);
}

void TestLinks::virtualGroupAlignment_data()
{
    // The virtual group takes the sign of the alignment of the group around it and its own element
    // as the amount: -1 gives -3, 1 gives 3, and 0 stays 0.
    QTest::addColumn<int>("groupAlignment");
    QTest::addColumn<int>("virtualAlignment");

    // The virtual group is element 3, in a mixed group below the form.
    QTest::newRow("default") << -1 << -3;
    QTest::newRow("equal") << 0 << 0;
    QTest::newRow("special") << 1 << 3;
}

void TestLinks::virtualGroupAlignment()
{
    QFETCH(int, groupAlignment);
    QFETCH(int, virtualAlignment);

    DesignBuilder design(m_window->groups, 6);
    Node *mixed = design.group(design.form(), 1);
    design.group(mixed, 2);
    design.field(mixed, 1, 10);
    // Element 1 is the mixed group, number 2. Its alignment has to be set before the rebuild,
    // which makes the virtual group from it.
    gaGroups[1].lAlignmentGroupId = qint16(groupAlignment);

    QVERIFY(gRebuildPointers());

    QVERIFY(gaGroups[3].bVirtualGroup);
    QCOMPARE(gaGroups[3].lParentGroup, qint16(2));
    QCOMPARE(int(gaGroups[3].lAlignmentGroupId), virtualAlignment);
}

// With its count of sub-groups at 0 the form is taken as unmixed, and no virtual group is made for
// the field. The field after the group is then reported in a box, yet the rebuild carries on, ties
// both to the form and returns true.
void TestLinks::fieldAfterGroupInUnmixedGroup()
{
    DesignBuilder design(m_window->groups, 4);
    design.group(design.form(), 1);
    design.field(design.form(), 1, 10);
    gaGroups[0].iNrOfSubGroups = 0; // out of step with the tree

    m_platform->prompts.expectMessage(QStringLiteral("Internal Error"), vbOKOnly);
    QVERIFY(gRebuildPointers());

    QCOMPARE(gaGroups[1].lParentGroup, qint16(1));
    QCOMPARE(gaGroups[0].lChildGroup, qint16(2));
    QCOMPARE(gaFields[1].Grpi, qint16(1));
}

void TestLinks::commandsLoadedFirst_data()
{
    QTest::addColumn<bool>("notLoaded");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("not loaded") << true << QStringList {"loadcommands"};
    QTest::newRow("loaded") << false << QStringList {};
}

void TestLinks::commandsLoadedFirst()
{
    QFETCH(bool, notLoaded);
    QFETCH(QStringList, calls);

    DesignBuilder design(m_window->groups);
    design.field(design.form(), 1, 10);
    gbCommandsNotLoaded = notLoaded;
    // Set beforehand to show what the rebuild does to it: the busy state is over where the
    // commands had to be loaded and untouched where they were there already.
    m_platform->busy.setBusy(true);

    QVERIFY(gRebuildPointers());

    QCOMPARE(m_host->calls, calls);
    QCOMPARE(m_platform->busy.isBusy(), !notLoaded);
}

// A field command carries the omod in lLinkId but finds its field by the slot in lFieldId, so it
// can follow a changed omod. A group command carries the group number. When the target is gone,
// the command falls back to type 1 with link 0.
void TestLinks::commandLinks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("linkId");
    QTest::addColumn<int>("hostLinkId");
    QTest::addColumn<int>("fieldId");
    QTest::addColumn<bool>("fieldFreed");
    QTest::addColumn<int>("expectedLinkId");
    QTest::addColumn<int>("expectedType");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("fieldFlagged");

    // Group element 1 (number 2) is in use, element 2 (number 3) is free;
    // field 5 has omod 40, its host copy 30.
    QTest::newRow("field command follows its omod")
        << 3 << 30 << 30 << 5 << false << 40 << 3 << true << false;
    // The field's host copy still says 30, but that plays no part: the command's link and host
    // link are both 40, so nothing changes.
    QTest::newRow("field command in step")
        << 3 << 40 << 40 << 5 << false << 40 << 3 << false << false;
    QTest::newRow("command of a freed field")
        << 3 << 30 << 30 << 5 << true << 0 << 1 << true << true;
    QTest::newRow("field slot beyond the array")
        << 3 << 30 << 30 << 999 << false << 0 << 1 << true << false;
    QTest::newRow("group in use") << 2 << 2 << 2 << 0 << false << 2 << 2 << false << false;
    QTest::newRow("command of a freed group")
        << 2 << 3 << 3 << 0 << false << 0 << 1 << true << false;
    QTest::newRow("group number 0") << 2 << 0 << 0 << 0 << false << 0 << 1 << true << false;
    // The design has three group elements, so 99 is past the end and has to be treated like a
    // freed group.
    QTest::newRow("group number 99") << 2 << 99 << 99 << 0 << false << 0 << 1 << true << false;
    // A type with no entry in gaCommandTypes is left as it stands, link and all.
    QTest::newRow("type beyond the list")
        << 200 << 7 << 7 << 0 << false << 7 << 200 << false << false;
    // A link of -1 is kept even though the field is freed and the host still has 30. Falling back
    // to type 1 here would lose the mark.
    QTest::newRow("marked for deletion") << 3 << -1 << 30 << 5 << true << -1 << 3 << false << false;
    // The link needs no repair, but 0 against the host's 5 is enough to mark the command and the
    // design as changed.
    QTest::newRow("link differs from the host's")
        << 1 << 0 << 5 << 0 << false << 0 << 1 << true << false;
}

void TestLinks::commandLinks()
{
    QFETCH(int, type);
    QFETCH(int, linkId);
    QFETCH(int, hostLinkId);
    QFETCH(int, fieldId);
    QFETCH(bool, fieldFreed);
    QFETCH(int, expectedLinkId);
    QFETCH(int, expectedType);
    QFETCH(bool, changed);
    QFETCH(bool, fieldFlagged);

    DesignBuilder design(m_window->groups, 3);
    design.group(design.form(), 1);
    design.field(design.form(), 5, 40);
    gaFields[5].nHostOmod = 30;
    if (fieldFreed)
        gaFields[5].lFieldId = -1;

    tSpecificCommand command;
    command.nCommandType = quint8(type);
    command.nHostCommandType = quint8(type);
    command.lLinkId = qint16(linkId);
    command.lHostLinkId = hostLinkId;
    command.lFieldId = qint16(fieldId);
    // Holds the group's element, one below its number. In a field command it is a leftover, 29 for
    // link 30, which lets the check below see that the fallback clears it.
    command.Grpi = qint16(linkId > 0 ? linkId - 1 : 0);
    gaSpecificCommands.push_back(command);

    gFixCommandLinks();

    // Element 0 is no command, so the one added above is element 1.
    const tSpecificCommand &fixed = gaSpecificCommands[1];
    QCOMPARE(int(fixed.lLinkId), expectedLinkId);
    QCOMPARE(int(fixed.nCommandType), expectedType);
    QCOMPARE(fixed.bChanged, changed);
    QCOMPARE(gbDesignChanged, changed);
    if (expectedType == 1 && type != 1) {
        QCOMPARE(fixed.Grpi, qint16(0));
        QCOMPARE(fixed.lFieldId, qint16(0));
    }
    // Field 5 is flagged when its own command lost it. A slot of 999 names no field, so nothing
    // may be flagged then.
    QCOMPARE(gaFields[5].bChanged, fieldFlagged);
    QCOMPARE(gaFields[5].bChanged308, fieldFlagged);
}

// What the omod look-up must answer: the slot of the first entry of the
// list with that omod, 0 when none has it.
qint32 slotByWalk(qint32 omod)
{
    // Element 0 is passed over. Where two entries share an omod, the lower one wins.
    for (size_t i = 1; i < gaOmodList.size(); ++i) {
        if (gaOmodList[i].nOmod == omod)
            return gaOmodList[i].lFieldIndex;
    }
    return 0;
}

// A change of the design or of the omod list after the look-ups have been
// answered once: fields 1 to 5 (omods 10 to 50) stand on the form.
using OmodChange = std::function<void(NodeTree &, DesignBuilder &)>;

void TestLinks::omodLookups_data()
{
    QTest::addColumn<OmodChange>("change");

    // The new field is added at the end with omod 0 and then moved, so the renumbering has to fit
    // it in between 20 and 30.
    QTest::newRow("field inserted between two") << OmodChange([](NodeTree &tree, DesignBuilder &d) {
        tree.move(d.field(d.form(), 6, 0), NodeTree::Next, tree.node(QStringLiteral("f_2")));
        mRenumberOmods();
    });
    // The renumbering follows the tree, so the node has to go as well as the slot.
    QTest::newRow("field deleted") << OmodChange([](NodeTree &tree, DesignBuilder &) {
        tree.remove(QStringLiteral("f_3"));
        gDeleteItem(QStringLiteral("field"), 3);
        mRenumberOmods();
    });
    // Slot 2 gives up omod 20 and returns as the first field of the form. An answer kept from
    // before would still find it under 20.
    QTest::newRow("deleted slot taken by a new field")
        << OmodChange([](NodeTree &tree, DesignBuilder &d) {
               tree.remove(QStringLiteral("f_2"));
               gDeleteItem(QStringLiteral("field"), 2);
               tree.move(d.field(d.form(), 2, 0), NodeTree::First, d.form());
               mRenumberOmods();
           });
    // Leaves the fields in the order 5, 1, 4, 2, 3. A QVERIFY that fails here returns from the
    // lambda alone, so the comparisons after the change still run.
    QTest::newRow("fields moved out of order") << OmodChange([](NodeTree &tree, DesignBuilder &d) {
        tree.move(tree.node(QStringLiteral("f_5")), NodeTree::First, d.form());
        tree.move(tree.node(QStringLiteral("f_4")), NodeTree::Next, tree.node(QStringLiteral("f_1")));
        QVERIFY(gRebuildPointers());
    });
    // Pushed past the highest omod: the fields are numbered 10, 20, ... in
    // tree order, so omod 10 names field 5 now.
    QTest::newRow("renumbered in tree order") << OmodChange([](NodeTree &tree, DesignBuilder &d) {
        DesignBuilder::fieldAt(1).nOmod = 32766;
        DesignBuilder::fieldAt(2).nOmod = 32767;
        tree.move(tree.node(QStringLiteral("f_5")), NodeTree::First, d.form());
        mRenumberOmods();
        QVERIFY(gbOmodOverflow);
        QCOMPARE(gvFieldIndexByOmod(10), 5);
    });
    QTest::newRow("entry rewritten in place") << OmodChange([](NodeTree &, DesignBuilder &) {
        // Look-ups of 20 now have to give 44, taken from entry 2, and 40 has to give 0. No
        // renumbering follows, so the index has to notice that an entry was written to.
        gaOmodList[4].nOmod = 20; // now the second entry with 20
        gaOmodList[2].lFieldIndex = 44;
    });
    // The loop changes element 0 as well, which must still not be found under its omod.
    QTest::newRow("entries walked and rewritten") << OmodChange([](NodeTree &, DesignBuilder &) {
        for (tOmodEntry &entry : gaOmodList)
            entry.nOmod = qint16(entry.nOmod + 1);
    });
    // Omod 10 still gives slot 1, whose entry comes first, and 60 now gives 8.
    QTest::newRow("entry appended with an omod in use")
        << OmodChange([](NodeTree &, DesignBuilder &) {
               gaOmodList.push_back({10, 9, false});
               gaOmodList.push_back({60, 8, false});
           });
    // Just element 0 is left, so the look-ups have to give 0, whatever they gave before.
    QTest::newRow("list emptied") << OmodChange([](NodeTree &, DesignBuilder &) {
        gaOmodList.resize(1);
    });
}

// The index behind the omod look-up answers as a walk over the list does,
// before and after every kind of change, and never with the slot an entry
// held before the change.
void TestLinks::omodLookups()
{
    QFETCH(OmodChange, change);

    DesignBuilder design(m_window->groups);
    for (qint32 slot = 1; slot <= 5; ++slot)
        design.field(design.form(), slot, qint16(slot * 10));
    QVERIFY(gRebuildPointers());

    // Mixes omods in use with numbers between and above them. A change can bring some of these
    // into use, as 60 with the appended entry.
    QList<qint32> omods {0, 1, 5, 9, 10, 11, 12, 15, 20, 21, 25, 30, 31, 40, 41, 50, 51, 60, 32766};
    // Asked once before the change, so that an index built from the old list exists and could go
    // stale.
    for (qint32 omod : std::as_const(omods))
        QCOMPARE(gvFieldIndexByOmod(omod), slotByWalk(omod));
    QCOMPARE(gvFieldIndexByOmod(30), 3);
    QCOMPARE(gvFieldIndexByOmod(12345), 0);

    change(m_window->groups, design);

    // Adds the omods now in the list, so that numbers the change has brought in are asked for too.
    for (size_t i = 1; i < gaOmodList.size(); ++i)
        omods << gaOmodList[i].nOmod;
    for (qint32 omod : std::as_const(omods))
        QCOMPARE(gvFieldIndexByOmod(omod), slotByWalk(omod));
}

QTEST_GUILESS_MAIN(TestLinks)
#include "tst_links.moc"
