// The hidden-field commands on the demo form as the editor opens it against
// the simulated host: the views of its field names, the overview copies
// made through a recording clipboard and through the clipboard library,
// all or nothing, with the user's clipboard left as it was.

#include "EditorRunFixture.h"
#include "HostCalls.h"
#include "InstalledClipboard.h"
#include "NewOrderColumn.h"
#include "TreeTestSupport.h"

#include "clipboard/Paste.h"
#include "host/CallPath.h"
#include "vemosim/HostErrors.h"

#include <QKeyEvent>
#include <QtTest>

#include <algorithm>

using namespace qme;
using namespace qme::test;

namespace {

// The demo form's names: the overview's fields in both views, the details'
// fields in the single-occurrence view only; the three delivery address
// lines share the name of the first.
const QStringList kDemoViews = {
    QStringLiteral("dmord100.orno ttf_1"), QStringLiteral("dmord100.cuno ttf_2"),
    QStringLiteral("dmcom010.dsca ttf_3"), QStringLiteral("dmord100.odat ttf_4"),
    QStringLiteral("dmord100.stat ttf_5"), QStringLiteral("label.only tff_6"),
    QStringLiteral("dmord100.amnt tff_7"), QStringLiteral("dmord100.appr tff_8"),
    QStringLiteral("dmord100.note tff_9"), QStringLiteral("dmord100.dlad tff_10"),
    QStringLiteral("dmord100.item tff_13"), QStringLiteral("picture.field tfp_14")};

const QStringList kCopied = {QStringLiteral("f_6"),  QStringLiteral("f_7"), QStringLiteral("f_8"),
                             QStringLiteral("f_9"),  QStringLiteral("f_10"),
                             QStringLiteral("f_13"), QStringLiteral("p_14")};

// What Shift+0 may change: the live fields, the tree with its texts, the
// current node and the drop highlight, the change flag and the clipboard.
QStringList overviewState(frm_QuillmarEditor &w, const EditorRunFixture &f)
{
    QStringList lines;
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        const tField &field = gaFields[size_t(slot)];
        if (field.lFieldId > 0)
            lines << QStringLiteral("f%1 %2 omod %3 grpi %4 so %5 mo %6")
                         .arg(slot)
                         .arg(field.sFieldName)
                         .arg(field.nOmod)
                         .arg(field.Grpi)
                         .arg(field.bFieldInSingleOcc)
                         .arg(field.bFieldInMultiOcc);
    }
    const NodeTree &tree = w.tvwGroups();
    for (int i = 1; i <= tree.count(); ++i)
        lines << tree.nodeAt(i)->key() + QLatin1Char(' ') + tree.nodeAt(i)->text();
    lines << treeShape(w.tvwGroups());
    lines << QStringLiteral("selected %1 highlight %2 changed %3")
                 .arg(tree.selectedItem() ? tree.selectedItem()->key() : QStringLiteral("-"),
                      tree.dropHighlight() ? tree.dropHighlight()->key() : QStringLiteral("-"))
                 .arg(gbDesignChanged);
    lines << QStringLiteral("clipboard ") + f.platform->clipboard.content;
    return lines;
}

// Shift+0 as the tree's key: the key gives ")".
void pressShiftZero(frm_QuillmarEditor &w)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_ParenRight, Qt::ShiftModifier, QStringLiteral(")"));
    w.mHandleKey(&key, true);
}

} // namespace

class TestHiddenFieldsRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
    }

    void viewsOfTheDemoForm();
    void overviewCopiesOfTheDemoForm();
    void overviewCopiesAllOrNothing_data();
    void overviewCopiesAllOrNothing();
    void overviewCopiesWithAFaultAtEachCall_data();
    void overviewCopiesWithAFaultAtEachCall();
    void shiftNineRunsFromTheTree();
    void shiftNineWithAColumnWhoseDomainIsNotRead_data();
    void shiftNineWithAColumnWhoseDomainIsNotRead();

private:
    EditorRunFixture f;
};

void TestHiddenFieldsRun::viewsOfTheDemoForm()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    TreeCommands::FieldViews views;
    TreeCommands::mCollectFieldViews(true, 0, views, true, true);
    QStringList described;
    for (const TreeCommands::FieldViews::Entry &e : views.entries())
        described << e.sFieldName + QLatin1Char(' ') + e.sViews;
    QCOMPARE(described, kDemoViews);
}

void TestHiddenFieldsRun::overviewCopiesOfTheDemoForm()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    RecordingClipboardXml clipboard(&w.treeCommands());
    const Node *lastBefore = w.tvwGroups().node(kRootKey)->lastChild();
    w.treeCommands().mAddHiddenOverviewCopies();

    QStringList expected;
    for (const QString &key : kCopied)
        expected << QStringLiteral("copy %1 to g_0").arg(key);
    QCOMPARE(clipboard.calls, expected);
    // The first copy follows what the root held and is the current node.
    Node *root = w.tvwGroups().node(kRootKey);
    QCOMPARE(root->childCount(), 2 + kCopied.size());
    Node *first = lastBefore->next();
    QVERIFY(first);
    QCOMPARE(w.tvwGroups().selectedItem(), first);
    QCOMPARE(w.tvwGroups().dropHighlight(), first);
    QCOMPARE(gaFields[size_t(glKeyIndex(first->key()))].sFieldName, QStringLiteral("label.only"));
    QVERIFY(gbDesignChanged);
}

void TestHiddenFieldsRun::shiftNineRunsFromTheTree()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const QString before = treeShape(w.tvwGroups());
    gbDesignChanged = false;

    QKeyEvent key(QEvent::KeyPress, Qt::Key_ParenLeft, Qt::ShiftModifier, QStringLiteral("("));
    // A key that does not go to the tree runs nothing.
    QVERIFY(!w.mHandleKey(&key, false));
    QVERIFY(!gbDesignChanged);
    // The tree still sees the key; every column of dmord100 has its field
    // already, so nothing is added and the design stays unchanged.
    QVERIFY(!w.mHandleKey(&key, true));
    QVERIFY(!gbDesignChanged);
    QCOMPARE(treeShape(w.tvwGroups()), before);
}

void TestHiddenFieldsRun::shiftNineWithAColumnWhoseDomainIsNotRead_data()
{
    QTest::addColumn<int>("length"); // the length of the column's domain in the host
    QTest::addColumn<bool>("inUse"); // the domain's read meets the dictionary in use

    QTest::newRow("refused") << kUnanswerableLength << false;
    QTest::newRow("in use") << 7 << true;
    QTest::newRow("control") << 7 << false;
}

// Shift+9 with one column of the main table without a field, whose domain
// the editor has not read yet: a read the host refuses gives the host's box
// and one that says no field was added; one that meets the dictionary in
// use says only that. Either way the design is as before, and the same key
// once the dictionary is free adds the field.
void TestHiddenFieldsRun::shiftNineWithAColumnWhoseDomainIsNotRead()
{
    QFETCH(int, length);
    QFETCH(bool, inUse);
    const bool refused = length == kUnanswerableLength;
    QString why;
    QVERIFY2(addNewOrderColumn(f.dictionary, length, &why), qPrintable(why));
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    gbDesignChanged = false;
    w.SetFocusToNode(QStringLiteral("f_2"));
    const QStringList before = overviewState(w, f);
    const QStringList storedBefore = f.designRows();
    const auto shiftNine = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_ParenLeft, Qt::ShiftModifier, QStringLiteral("("));
        w.mHandleKey(&key, true);
    };
    const auto newField = [] {
        for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
            if (gaFields[size_t(slot)].lFieldId > 0 && gaFields[size_t(slot)].sFieldName == kNewColumn)
                return true;
        }
        return false;
    };

    expectNewColumnDomainNotRead(*f.host, f.platform->prompts, inUse, refused,
                                 QStringLiteral("of the table field \"") + kNewColumn
                                     + QStringLiteral("\" could not be read from the host; "
                                                      "no field was added."));
    shiftNine();
    QVERIFY(f.platform->prompts.verifyAllShown());
    const qsizetype boxes = f.platform->prompts.shown().size();
    QCOMPARE(boxes, qsizetype(inUse ? 1 : refused ? 2 : 0));
    if (inUse || refused) {
        QCOMPARE(overviewState(w, f), before);
        QVERIFY(!newField());
    }
    if (inUse) {
        shiftNine();
        QVERIFY(f.platform->prompts.verifyAllShown());
        QCOMPARE(f.platform->prompts.shown().size(), boxes);
    }
    QCOMPARE(newField(), !refused);
    QCOMPARE(gbDesignChanged, !refused);
    w.mnuFSave_Click();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), boxes);
    if (refused)
        QCOMPARE(f.designRows(), storedBefore);
    else
        QVERIFY(f.designRows() != storedBefore);
}

void TestHiddenFieldsRun::overviewCopiesAllOrNothing_data()
{
    QTest::addColumn<int>("fields"); // the design grown to that many, 0: the demo as it is
    QTest::addColumn<int>("fault"); // of the third copy's first read, 0: none

    QTest::newRow("the demo") << 0 << 0;
    QTest::newRow("992 fields: 999 with the copies") << 992 << 0;
    QTest::newRow("993 fields: 1000 with the copies") << 993 << 0;
    QTest::newRow("999 fields") << 999 << 0;
    QTest::newRow("a read of the third copy refused") << 0 << int(sim::HostError::Dictionary);
    QTest::newRow("a read of the third copy in use") << 0 << int(kHostDictionaryInUse);
}

// Shift+0 with the clipboard library, after the user copied a group: the
// copies are made as a paste makes them, the clipboard keeps the group.
// Copies that would take the design past what a Save stores, or one whose
// read of the host is not answered, add none: one answer, the design, the
// tree, the current node and the change flag as they were; once the fault
// is gone the same key makes every copy.
void TestHiddenFieldsRun::overviewCopiesAllOrNothing()
{
    QFETCH(int, fields);
    QFETCH(int, fault);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    InstalledClipboard clipboard;
    if (fields > 0)
        EditorRunFixture::growDesignTo(w, fields);
    // The design as a Save left it: nothing to ask about at Exit.
    gbDesignChanged = false;
    w.SetFocusToNode(QStringLiteral("g_1"));
    w.mnuECopy_Click();
    const QString copied = f.platform->clipboard.content;
    QVERIFY(copied.contains(QLatin1String("<group>")));
    w.SetFocusToNode(QStringLiteral("f_2"));
    const qint32 activeBefore = glActiveFieldCount();
    const QStringList before = overviewState(w, f);
    const qsizetype boxes = f.platform->prompts.shown().size();
    const qint32 withCopies = activeBefore + qint32(kCopied.size());
    const bool tooMany = !gbFieldCountStored(withCopies);

    const qsizetype mark = f.callMark();
    if (fault != 0) {
        // Each copy looks its table field up twice.
        f.host->injectHostError(kLibExtInt, QStringLiteral("get.tablefield.set"), 5, fault);
        if (fault == kHostDictionaryInUse) {
            f.platform->prompts.expectMessage(kDictionaryInUseReadText,
                                              vbExclamation | vbOKOnly);
        } else {
            f.platform->prompts.expectMessage(QStringLiteral("get.tablefield.set("), vbCritical);
            f.platform->prompts.expectMessage(kPasteNotReadText, vbExclamation);
        }
    } else if (tooMany) {
        f.platform->prompts.expectMessage(
            kCopiesTooManyFieldsText.arg(withCopies).arg(kMostFieldsStored), vbExclamation);
    }
    pressShiftZero(w);

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size() - boxes,
             fault == int(sim::HostError::Dictionary) ? 2 : fault != 0 || tooMany ? 1 : 0);
    QCOMPARE(f.platform->clipboard.content, copied);
    if (fault != 0 || tooMany) {
        QCOMPARE(overviewState(w, f), before);
        if (fault != 0) {
            // Two copies were made before the fault, and taken back.
            QCOMPARE(f.calls({QStringLiteral("get.tablefield.set")}, mark).size(), 5);
            f.host->clearInjections();
            pressShiftZero(w);
            QCOMPARE(f.platform->prompts.shown().size() - boxes, fault == kHostDictionaryInUse ? 1 : 2);
        }
    }
    if (tooMany)
        return;
    QCOMPARE(glActiveFieldCount(), withCopies);
    QVERIFY(gbDesignChanged);
    QCOMPARE(f.platform->clipboard.content, copied);
    // The first copy, after the details, is the current node.
    const Node *selected = w.tvwGroups().selectedItem();
    QVERIFY(selected);
    QCOMPARE(selected->previous(), w.tvwGroups().node(QStringLiteral("g_2")));
    QVERIFY(!gaFields[size_t(glKeyIndex(selected->key()))].bFieldInSingleOcc);
    QVERIFY(gaFields[size_t(glKeyIndex(selected->key()))].bInitialHidden);
    QCOMPARE(w.tvwGroups().node(kRootKey)->childCount(), 2 + kCopied.size());
}

void TestHiddenFieldsRun::overviewCopiesWithAFaultAtEachCall_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("in use") << int(kHostDictionaryInUse);
    QTest::newRow("refused") << int(sim::HostError::Dictionary);
}

// Shift+0 on the demo form, its host calls as a run without a fault makes
// them: each of them in turn not answered (in use, or refused) adds no
// copy: the design, the tree, the current node and the stored rows stay as
// they were, and one answer is given (a refusal the host's report of the
// call first), with the design given back before it: the copies made
// before the fault are gone while the answer is up. Shift+0 again then
// makes every copy without a box, and the Save stores what the run without
// the fault stores.
void TestHiddenFieldsRun::overviewCopiesWithAFaultAtEachCall()
{
    QFETCH(int, fault);
    InstalledClipboard clipboard;
    f.platform->prompts.lenient = true;

    // The run without a fault: the calls of Shift+0 and the rows stored.
    QList<SweepCall> calls;
    QStringList control;
    {
        frm_QuillmarEditor &w = f.open();
        QVERIFY(!w.programEnded());
        w.SetFocusToNode(QStringLiteral("f_2"));
        const qsizetype mark = f.callMark();
        const qint32 active = glActiveFieldCount();
        pressShiftZero(w);
        calls = sweepCalls(*f.host, mark);
        QCOMPARE(glActiveFieldCount(), active + qint32(kCopied.size()));
        QCOMPARE(f.platform->prompts.shown().size(), 0);
        w.mnuFSave_Click();
        QVERIFY(!gbDesignChanged);
        control = f.designRows();
        f.tearDown();
        QVERIFY2(f.setUp(), qPrintable(f.reason()));
        f.platform->prompts.lenient = true;
    }
    QVERIFY(!calls.isEmpty());

    for (const SweepCall &call : std::as_const(calls)) {
        const QString name
            = QStringLiteral("%1 %2 #%3").arg(call.library, call.function).arg(call.nth);
        frm_QuillmarEditor &w = f.open();
        QVERIFY2(!w.programEnded(), qPrintable(name));
        w.SetFocusToNode(QStringLiteral("f_2"));
        gbDesignChanged = false;
        const QStringList before = overviewState(w, f);
        const QStringList rowsBefore = f.designRows();
        const qsizetype boxes = f.platform->prompts.shown().size();
        const qsizetype mark = f.callMark();
        f.host->injectHostError(call.library, call.function, call.nth, fault);
        // The design as the user sees it while the command's answer is up.
        QStringList atAnswer;
        f.platform->prompts.whileShown = [&](const ScriptedPrompts::Shown &) {
            atAnswer = overviewState(w, f);
        };

        pressShiftZero(w);
        f.platform->prompts.whileShown = nullptr;

        f.host->clearInjections();
        // The fault met the call it was meant for.
        const QList<sim::CallLogEntry> &log = f.host->callLog();
        QVERIFY2(std::any_of(log.cbegin() + mark, log.cend(),
                             [&](const sim::CallLogEntry &e) {
                                 return e.library == call.library && e.lastError == fault
                                     && e.callText.startsWith(call.function + QLatin1Char('('));
                             }),
                 qPrintable(name));
        QStringList shown;
        for (qsizetype i = boxes; i < f.platform->prompts.shown().size(); ++i)
            shown << f.platform->prompts.shown().at(i).text.simplified();
        const QString told = name + QStringLiteral(": ") + shown.join(QStringLiteral(" || "));
        if (fault == kHostDictionaryInUse)
            QVERIFY2(shown == QStringList {kDictionaryInUseReadText.simplified()}, qPrintable(told));
        else
            QVERIFY2(shown.size() == 2 && shown.first().contains(call.function)
                         && shown.last() == kPasteNotReadText.simplified(),
                     qPrintable(told));
        // Given back once, before the answer: what the answer shows with it
        // is the design as it was.
        QVERIFY2(atAnswer == before, qPrintable(name));
        QVERIFY2(overviewState(w, f) == before, qPrintable(name));
        QVERIFY2(f.designRows() == rowsBefore, qPrintable(name));

        const qsizetype answered = f.platform->prompts.shown().size();
        pressShiftZero(w);
        QVERIFY2(f.platform->prompts.shown().size() == answered, qPrintable(name));
        w.mnuFSave_Click();
        QVERIFY2(!gbDesignChanged, qPrintable(name));
        QVERIFY2(f.designRows() == control, qPrintable(name));
        f.tearDown();
        QVERIFY2(f.setUp(), qPrintable(f.reason()));
        f.platform->prompts.lenient = true;
    }
}

QTEST_MAIN(TestHiddenFieldsRun)
#include "tst_hiddenfieldsrun.moc"
