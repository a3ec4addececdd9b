// What the editor's own commands make, its property sheet shows as it is
// stored: after each command that makes fields, pictures or groups, OK
// without a change on the sheet of every node it made or changed stores
// nothing, raises no change flag and shows no box; and the same after a
// Save and a new start, where Exit then asks nothing. And OK on a field
// whose one-line multi-occurrence label the field's length would raise to
// a size the label does not exist in tells so once and stores nothing.

#include "DesignRecordText.h"
#include "InstalledClipboard.h"
#include "NewOrderColumn.h"
#include "SaveRoundTrip.h"
#include "SheetOkCheck.h"
#include "SheetRun.h"
#include "TableDialogAnswer.h"

#include "editor/TableFields.h"
#include "editor/TreeCommands.h"
#include "model/CommandScope.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

using namespace qme;
using namespace qme::test;

namespace {

const QString kSheetWindow = QStringLiteral("frm_Properties");
const QString kTabs = QStringLiteral("tabProperties");
constexpr int kLabelPage = 2;
// The box of OK when the MO label does not exist in the size it is stored in.
const QString kNoSizeBox =
    QStringLiteral("The label does not exist in the size given (Multi-occurrence)");

// The node of a tree whose text starts with prefix; null when none does.
Node *nodeByText(NodeTree &tree, const QString &prefix)
{
    const std::function<Node *(Node *)> walk = [&](Node *node) -> Node * {
        for (; node; node = node->next()) {
            if (node->text().startsWith(prefix))
                return node;
            if (Node *inner = walk(node->firstChild()))
                return inner;
        }
        return nullptr;
    };
    return walk(tree.firstRootNode());
}

// The record lines of the node with key, as designRecordLines names them.
enum class Maker {
    LabelField,
    Picture,
    WorkflowField,
    Group,
    GenerateDemo,
    GeneratePrintOrders,
    GeneratePrintOrdersSeparateLines,
    TableFieldsAdd,
    TableFieldsDrag,
    HiddenTableFields,
};

} // namespace

class TestMadeFieldSheets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        f.platform->prompts.lenient = false;
        f.platform->prompts.answerFor = nullptr;
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
        gsMainTable.clear();
    }

    void okWithoutAChangeStoresNothing_data();
    void okWithoutAChangeStoresNothing();
    void madeFieldOfALabelLackingItsLength_data();
    void madeFieldOfALabelLackingItsLength();

    void moLabelInASizeThatExists_data();
    void moLabelInASizeThatExists();
    void moLabelSizeAfterARefusal_data();
    void moLabelSizeAfterARefusal();
    void fieldMovedThroughTheClipboardKeepsItsRows();
    void okAfterAnotherSheetWasCancelled_data();
    void okAfterAnotherSheetWasCancelled();

private:
    void make(frm_QuillmarEditor &w, Maker maker, const QStringList &columns);

    EditorRunFixture f;
};

void TestMadeFieldSheets::make(frm_QuillmarEditor &w, Maker maker, const QStringList &columns)
{
    const auto choose = [&w](const char *item) {
        QAction *action = w.menuItem(QLatin1String(item));
        QVERIFY2(action && action->isEnabled(), item);
        action->trigger();
    };
    const auto select = [&w](const char *key) {
        Node *node = w.tvwGroups().node(QLatin1String(key));
        QVERIFY2(node, key);
        w.mSelectNode(node);
        w.mUpdateCommandStates();
    };
    ScriptedPrompts &prompts = f.platform->prompts;
    // The overview deleted (Yes, and Yes to its linked command), so that
    // the order's columns it shows have no field on the form.
    const auto deleteOverview = [&] {
        prompts.lenient = true;
        prompts.answerFor = [](const ScriptedPrompts::Shown &) { return int(vbYes); };
        select("g_1");
        choose("mnuEDelete");
        prompts.lenient = false;
        prompts.answerFor = nullptr;
        prompts.clearShown();
        QVERIFY(!w.tvwGroups().node(QStringLiteral("g_1")));
    };
    switch (maker) {
    case Maker::LabelField:
        select("f_13");
        choose("mnuEInsertField");
        select("g_1");
        choose("mnuEInsertField");
        break;
    case Maker::Picture:
        select("f_13");
        choose("mnuInsertPicture");
        break;
    case Maker::WorkflowField:
        select("f_13");
        choose("mnuInsertWorkflow");
        break;
    case Maker::Group:
        select("g_2");
        choose("mnuEInsertGroup");
        break;
    case Maker::GenerateDemo:
        f.expectHostBox(QStringLiteral("qmrs0010"), vbYesNo + vbExclamation, vbYes);
        choose("mnuOGenerateForm");
        break;
    case Maker::GeneratePrintOrders:
    case Maker::GeneratePrintOrdersSeparateLines:
        answerTableDialog(QStringLiteral("dmord100"),
                          maker == Maker::GeneratePrintOrdersSeparateLines);
        choose("mnuOGenerateForm");
        break;
    case Maker::TableFieldsAdd:
    case Maker::TableFieldsDrag: {
        deleteOverview();
        select("f_13");
        choose("mnuOOneTableField");
        frm_TableFields *picker = w.tableFields();
        QVERIFY(picker);
        for (const QString &column : columns) {
            Node *row = nodeByText(picker->tvwFields(), column);
            if (!row) {
                QStringList listed;
                const std::function<void(Node *)> walk = [&](Node *node) {
                    for (; node; node = node->next()) {
                        listed << node->text();
                        walk(node->firstChild());
                    }
                };
                walk(picker->tvwFields().firstRootNode());
                QFAIL(qPrintable(QStringLiteral("the picker lists no ") + column
                                 + QStringLiteral(" but ") + listed.join(QStringLiteral(" | "))));
            }
            picker->tvwFields().setSelectedItem(row);
            if (maker == Maker::TableFieldsAdd) {
                picker->findChild<QPushButton *>(QStringLiteral("cmdApply"))->click();
            } else {
                // Dropped onto the details group, as a drag from the
                // picker drops it.
                Node *group = w.tvwGroups().node(QStringLiteral("g_2"));
                w.treeCommands().mDragOverFromTableFields(row->key(), group);
                QVERIFY(w.treeCommands().mDropFromPicker());
            }
        }
        // The picker closed, as its Close button closes it.
        picker->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        break;
    }
    case Maker::HiddenTableFields: {
        deleteOverview();
        select("f_7");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_ParenLeft, Qt::ShiftModifier);
        w.mHandleKey(&press, true);
        break;
    }
    }
}

void TestMadeFieldSheets::okWithoutAChangeStoresNothing_data()
{
    QTest::addColumn<Maker>("maker");
    QTest::addColumn<bool>("printOrders");
    QTest::addColumn<QStringList>("columns"); // the picker's rows added

    // The columns the overview showed.
    const QStringList orders = {QStringLiteral("dmord100.orno "), QStringLiteral("dmord100.cuno "),
                                QStringLiteral("dmord100.odat "), QStringLiteral("dmord100.stat ")};
    QTest::newRow("Insert > Field") << Maker::LabelField << false << QStringList();
    QTest::newRow("Insert > Picture") << Maker::Picture << false << QStringList();
    QTest::newRow("Insert > Workflow status field") << Maker::WorkflowField << false
                                                    << QStringList();
    QTest::newRow("Insert > Group") << Maker::Group << false << QStringList();
    QTest::newRow("Generate form, demo") << Maker::GenerateDemo << false << QStringList();
    QTest::newRow("Generate form, print orders")
        << Maker::GeneratePrintOrders << true << QStringList();
    QTest::newRow("Generate form, print orders, from and to on lines of their own")
        << Maker::GeneratePrintOrdersSeparateLines << true << QStringList();
    QTest::newRow("Table fields Add") << Maker::TableFieldsAdd << false << orders;
    QTest::newRow("Table fields drag") << Maker::TableFieldsDrag << false << orders;
    QTest::newRow("Shift+9") << Maker::HiddenTableFields << false << QStringList();
}

void TestMadeFieldSheets::okWithoutAChangeStoresNothing()
{
    QFETCH(Maker, maker);
    QFETCH(bool, printOrders);
    QFETCH(QStringList, columns);
    const InstalledPropertyChecks checks;
    const auto line = [printOrders](const QString &mode) {
        return printOrders ? printOrdersLine(mode) : demoLine(mode);
    };

    frm_QuillmarEditor &w = f.openLine(line(QStringLiteral(" ")));
    QVERIFY(!w.programEnded());
    QVERIFY(!gbDesignChanged);
    const QStringList keysBefore = treeKeys(w.tvwGroups());
    const QStringList designBefore = designRecordLines();
    make(w, maker, columns);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY2(gbDesignChanged, "the command made nothing");
    QVERIFY(treeKeys(w.tvwGroups()) != keysBefore);

    // Every box from here on is a finding: recorded, answered No or Cancel.
    ScriptedPrompts &prompts = f.platform->prompts;
    prompts.lenient = true;
    prompts.answerFor = answerStoringNothing;
    prompts.clearShown();
    // The nodes the command made or changed.
    const QStringList made =
        nodesMadeOrChanged(treeKeys(w.tvwGroups()), keysBefore, designBefore, designRecordLines());
    QStringList findings = okWithoutAChangeFindings(w, prompts, QStringLiteral("made"), made);

    w.mnuFSave_Click();
    QVERIFY2(!gbDesignChanged,
             qPrintable(QStringLiteral("the Save did not store the design: ")
                        + (prompts.shown().isEmpty() ? QString()
                                                     : prompts.shown().last().text.simplified())));
    prompts.clearShown();
    f.window.reset();
    frm_QuillmarEditor &again = f.openLine(line(QStringLiteral(" ")));
    QVERIFY(!again.programEnded());
    if (!prompts.shown().isEmpty())
        findings << QStringLiteral("the next start shows ") + prompts.shown().first().text;
    if (gbDesignChanged)
        findings << QStringLiteral("the next start finds the design changed");
    // The same nodes, as the load gives them back; where it numbers them
    // otherwise, every node.
    const QStringList keysAgain = treeKeys(again.tvwGroups());
    const bool sameKeys = std::all_of(made.cbegin(), made.cend(), [&](const QString &key) {
        return keysAgain.contains(key);
    });
    findings << okWithoutAChangeFindings(again, prompts, QStringLiteral("saved"), sameKeys ? made : keysAgain);
    if (gbDesignChanged)
        findings << QStringLiteral("OK without a change on the saved design changed it");
    const qsizetype boxes = prompts.shown().size();
    again.mnuFExit_Click();
    if (prompts.shown().size() > boxes)
        findings << QStringLiteral("Exit asks: ") + prompts.shown().at(boxes).text.simplified();
    QVERIFY(again.programEnded());
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QStringLiteral("\n  "))));
}

void TestMadeFieldSheets::madeFieldOfALabelLackingItsLength_data()
{
    QTest::addColumn<Maker>("maker");
    QTest::addColumn<int>("length");   // the new column's length
    QTest::addColumn<int>("moLength"); // the MO label length the made field holds

    // The new column is labelled as the note, whose label the host holds
    // one line high in 4, 20 and 50; the picker takes the note field's
    // label size of 4.
    QTest::newRow("Table fields Add, the label lacks the field's length")
        << Maker::TableFieldsAdd << 7 << 0;
    QTest::newRow("Table fields drag, the label lacks the field's length")
        << Maker::TableFieldsDrag << 7 << 0;
    QTest::newRow("Shift+9, the label lacks the field's length")
        << Maker::HiddenTableFields << 7 << 0;
    QTest::newRow("Generate form, the label lacks the field's length")
        << Maker::GenerateDemo << 7 << 0;
    // Controls: a label held in the field's length stays linked to it; a
    // field shorter than its label keeps that label's size.
    QTest::newRow("Table fields Add, the label in the field's length")
        << Maker::TableFieldsAdd << 20 << 999;
    QTest::newRow("Table fields Add, a field shorter than its label")
        << Maker::TableFieldsAdd << 3 << 4;
}

// A column whose label the host does not hold in the column's length: the
// field a command makes of it has a multi-occurrence label the host holds
// (none where the label lacks the length), so that OK without a change on
// its sheet shows no box and stores nothing, and the Save and the next
// start give the same field.
void TestMadeFieldSheets::madeFieldOfALabelLackingItsLength()
{
    QFETCH(Maker, maker);
    QFETCH(int, length);
    QFETCH(int, moLength);
    QString why;
    QVERIFY2(addNewOrderColumn(f.dictionary, length, &why), qPrintable(why));
    {
        QSqlQuery query(f.dictionary.shared()->database());
        QVERIFY2(query.exec(QStringLiteral("UPDATE kxadv422 SET clab = 'dmnote' WHERE fdnm = 'newc'")),
                 qPrintable(query.lastError().text()));
    }
    const InstalledPropertyChecks checks;
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    make(w, maker, {kNewColumn + QLatin1Char(' ')});
    if (QTest::currentTestFailed())
        return;
    QVERIFY(f.platform->prompts.verifyAllShown());
    const auto madeField = [&]() -> const tField * {
        const qint32 slot = f.slotOf(kNewColumn);
        return slot > 0 ? &gaFields[size_t(slot)] : nullptr;
    };
    const auto holds = [&](const tField &field) {
        QCOMPARE(field.sLabelCode, QStringLiteral("dmnote"));
        QCOMPARE(int(field.iFieldLength), length);
        QCOMPARE(int(field.iLabelLengthMO), moLength);
        QCOMPARE(int(field.iLabelHeightMO), 1);
    };
    const tField *made = madeField();
    QVERIFY2(made, "no field was made of the column");
    holds(*made);
    if (QTest::currentTestFailed())
        return;

    ScriptedPrompts &prompts = f.platform->prompts;
    prompts.lenient = true;
    prompts.answerFor = answerStoringNothing;
    prompts.clearShown();
    QStringList findings
        = okWithoutAChangeFindings(w, prompts, QStringLiteral("made"), {made->sNodeKey});
    w.mnuFSave_Click();
    QVERIFY2(!gbDesignChanged, "the Save did not store the design");
    prompts.clearShown();
    f.window.reset();
    frm_QuillmarEditor &again = f.open();
    QVERIFY(!again.programEnded());
    QVERIFY2(prompts.shown().isEmpty(), qPrintable(prompts.shown().value(0).text));
    QVERIFY(!gbDesignChanged);
    const tField *stored = madeField();
    QVERIFY2(stored, "the next start has no field of the column");
    holds(*stored);
    if (QTest::currentTestFailed())
        return;
    findings << okWithoutAChangeFindings(again, prompts, QStringLiteral("saved"), {stored->sNodeKey});
    QVERIFY(!gbDesignChanged);
    again.mnuFExit_Click();
    QVERIFY2(prompts.shown().isEmpty(), qPrintable(prompts.shown().value(0).text));
    QVERIFY(again.programEnded());
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QStringLiteral("\n  "))));
}

void TestMadeFieldSheets::moLabelInASizeThatExists_data()
{
    QTest::addColumn<int>("slot");
    // What the user does on the sheet, in order: "box=text" sets a box's
    // text (a check box's value), "box<-text" types the text into the box
    // and leaves it (its focus rules run), "OK" gives OK as a click gives
    // it, which OK must refuse with the one box. OK is given once more
    // after the steps.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("stored"); // the MO label length stored, 0 for every OK refused

    // The order number (field length 9) has its label dmorno in 5 and 9,
    // its MO label unlinked at 9; the customer (field length 6) its label
    // dmcuno in the sizes 8 and 20, one line high, and its MO label
    // unlinked at 8; the note (field length 50) its label dmnote in 4, 20
    // and 50, its MO label unlinked at 50.
    constexpr int kOrder = 1;
    constexpr int kCustomer = 2;
    constexpr int kNote = 9;
    QTest::newRow("the display length raised past the MO label's size")
        << kNote << QStringList {"txtMaxDispLen=60"} << 0;
    QTest::newRow("an MO length below the field's") << kCustomer
                                                    << QStringList {"txtLabelLengthMO=5"} << 0;
    QTest::newRow("an MO length below the field's, raised to it as the box is left")
        << kCustomer << QStringList {"txtLabelLengthMO<-5"} << 0;
    QTest::newRow("an MO length as long as the field")
        << kCustomer << QStringList {"txtLabelLengthMO=6"} << 0;
    QTest::newRow("an MO length in which the label exists")
        << kCustomer << QStringList {"txtLabelLengthMO=20"} << 20;
    QTest::newRow("an MO length below the field's on two lines")
        << kCustomer << QStringList {"txtLabelLengthMO=5", "txtLabelHeightMO=2"} << 5;
    QTest::newRow("the MO length linked to the display length")
        << kCustomer << QStringList {"chkLinkLabLenToDispLen=1"} << 0;
    QTest::newRow("the MO length linked, the label in the field's length")
        << kOrder << QStringList {"chkLinkLabLenToDispLen=1"} << 999;
    // Another code, which the order's length of 9 does not have.
    const QStringList otherCode = {"txtLabelLengthSO=8", "txtLabelCode<-dmcuno",
                                   "txtLabelLengthMO=8"};
    QTest::newRow("another code, OK given again unchanged")
        << kOrder << (otherCode + QStringList {"OK"}) << 0;
    QTest::newRow("another code, OK given again after the length was changed")
        << kOrder << (otherCode + QStringList {"OK", "txtLabelLengthMO<-7"}) << 0;
    QTest::newRow("another code in a size it has")
        << kOrder << (otherCode + QStringList {"OK", "txtLabelLengthMO<-20"}) << 20;
}

// A one-line MO label is stored at least as long as the field, a linked
// one as long as the field: OK where the label does not exist in that size
// says so once, at every OK, and stores nothing; where it exists, OK
// stores it.
void TestMadeFieldSheets::moLabelInASizeThatExists()
{
    QFETCH(int, slot);
    QFETCH(QStringList, steps);
    QFETCH(int, stored);
    const InstalledPropertyChecks checks;
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_%1").arg(slot));
    SheetControls &c = sheet.controls();
    c.setValue(kTabs, kLabelPage);
    const QStringList before = designRecordLines();
    ScriptedPrompts &prompts = f.platform->prompts;
    // The boxes of the steps themselves (a code's look-up telling that it
    // lacks the MO size) are not what is tested here.
    prompts.lenient = true;
    // OK as a click gives it: the box that has the focus is left first.
    const auto ok = [&] {
        const QString focused = c.activeControl();
        if (!focused.isEmpty() && focused != QLatin1String("cmdOk"))
            sheet.sheetLostFocus(focused);
        prompts.clearShown();
        sheet.cmdOk_Click();
    };
    const auto refused = [&] {
        QCOMPARE(prompts.shown().size(), 1);
        QVERIFY2(prompts.shown().first().text.simplified().startsWith(kNoSizeBox),
                 qPrintable(prompts.shown().first().text));
        QVERIFY(c.visible(kSheetWindow));
        const QString link = QStringLiteral("chkLinkLabLenToDispLen");
        QCOMPARE(c.activeControl(),
                 c.value(link) == 1 ? link : QStringLiteral("txtLabelLengthMO"));
        QCOMPARE(designRecordLines(), before);
    };
    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("OK")) {
            ok();
            refused();
            if (QTest::currentTestFailed())
                return;
        } else if (step.contains(QLatin1String("<-"))) {
            const QString box = step.section(QStringLiteral("<-"), 0, 0);
            sheet.sheetGotFocus(box);
            c.setText(box, step.section(QStringLiteral("<-"), 1));
            sheet.sheetLostFocus(box);
        } else if (step.startsWith(QLatin1String("chk"))) {
            c.setValue(step.section(QLatin1Char('='), 0, 0), step.section(QLatin1Char('='), 1).toInt());
        } else {
            c.setText(step.section(QLatin1Char('='), 0, 0), step.section(QLatin1Char('='), 1));
        }
    }
    ok();
    if (stored == 0) {
        refused();
        if (QTest::currentTestFailed())
            return;
        prompts.clearShown();
        sheet.cmdCancel_Click();
        QVERIFY(!gbDesignChanged);
    } else {
        QVERIFY2(prompts.shown().isEmpty(), qPrintable(prompts.shown().value(0).text));
        QVERIFY(!c.visible(kSheetWindow));
        QCOMPARE(int(gaFields[size_t(slot)].iLabelLengthMO), stored);
    }
}

void TestMadeFieldSheets::moLabelSizeAfterARefusal_data()
{
    QTest::addColumn<int>("nth"); // the get.label call of OK the host refuses
    QTest::addColumn<QStringList>("boxes"); // what each box shown starts with

    const QString refused = QStringLiteral("The host refused the call get.label(");
    // After a refused call the label page the box brings forward does not
    // look the label up once more: the host's box is the command's answer.
    QTest::newRow("the label in the raised size") << 1 << QStringList {refused};
    QTest::newRow("the size's name for the box")
        << 2 << QStringList {refused, kNoSizeBox};
    // Without a failure before it the label page looks the label up in the
    // size it shows; refused, that look-up has its own box.
    QTest::newRow("the label page's look-up") << 3 << QStringList {kNoSizeBox, refused};
    QTest::newRow("no call refused") << 99 << QStringList {kNoSizeBox};
}

// OK on the note with its display length raised past its MO label's size,
// one of the label reads refused: the host's box and at most the size's
// box, the sheet stays open on the MO length and nothing is stored. The
// same OK given again answers as it answers without the fault.
void TestMadeFieldSheets::moLabelSizeAfterARefusal()
{
    QFETCH(int, nth);
    QFETCH(QStringList, boxes);
    const InstalledPropertyChecks checks;
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    PropertySheet &sheet = openSheet(w, QStringLiteral("f_9"));
    SheetControls &c = sheet.controls();
    c.setText(QStringLiteral("txtMaxDispLen"), QStringLiteral("60"));
    const QStringList before = designRecordLines();
    ScriptedPrompts &prompts = f.platform->prompts;
    prompts.lenient = true;
    const auto shownSince = [&prompts](qsizetype from) {
        QStringList texts;
        for (qsizetype i = from; i < prompts.shown().size(); ++i)
            texts << prompts.shown().at(i).text.simplified();
        return texts;
    };
    const auto okAnswers = [&](const QStringList &expected) {
        const qsizetype from = prompts.shown().size();
        // Through the sheet's own button, as a click gives it: one command.
        sheet.sheetClick(QStringLiteral("cmdOk"));
        const QStringList shown = shownSince(from);
        QCOMPARE(shown.size(), expected.size());
        for (qsizetype i = 0; i < shown.size(); ++i)
            QVERIFY2(shown.at(i).startsWith(expected.at(i)), qPrintable(shown.at(i)));
        QVERIFY(c.visible(kSheetWindow));
        QCOMPARE(c.activeControl(), QStringLiteral("txtLabelLengthMO"));
        QCOMPARE(c.value(kTabs), kLabelPage);
        QCOMPARE(designRecordLines(), before);
    };

    f.host->injectHostError(QStringLiteral("okxdllextint"), QStringLiteral("get.label"), nth,
                            sim::HostError::Injected);
    okAnswers(boxes);
    f.host->clearInjections();
    if (QTest::currentTestFailed())
        return;
    okAnswers({kNoSizeBox});
    if (QTest::currentTestFailed())
        return;
    prompts.clearShown();
    sheet.cmdCancel_Click();
    QVERIFY(!gbDesignChanged);
}

// A field moved through the clipboard (Cut, then Paste) is stored with the
// placement row it had, the label alignment included, which no window
// shows and the copy does not carry: the demo's fields hold what the
// editor gives every field it makes or pastes.
void TestMadeFieldSheets::fieldMovedThroughTheClipboardKeepsItsRows()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const InstalledClipboard clipboard;
    const QString name = QStringLiteral("dmord100.amnt");
    const qint32 cut = EditorRunFixture::slotOf(name);
    QVERIFY(cut > 0);
    const QVariantMap before = f.fieldRow(QStringLiteral("kxadv308"), cut);
    ScriptedPrompts &prompts = f.platform->prompts;
    // The Cut's questions answered Yes.
    prompts.lenient = true;
    prompts.answerFor = [](const ScriptedPrompts::Shown &) { return int(vbYes); };
    w.SetFocusToNode(QStringLiteral("f_%1").arg(cut));
    w.mnuECut_Click();
    QCOMPARE(EditorRunFixture::slotOf(name), -1);
    w.SetFocusToNode(QStringLiteral("f_13"));
    w.mnuEPaste_Click();
    const qint32 pasted = EditorRunFixture::slotOf(name);
    QVERIFY(pasted > 0);
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    const QVariantMap after = f.fieldRow(QStringLiteral("kxadv308"), pasted);
    QCOMPARE(after.value(QStringLiteral("lali")).toInt(), before.value(QStringLiteral("lali")).toInt());
    QCOMPARE(after.value(QStringLiteral("lali")).toInt(), int(gaFields[size_t(pasted)].lLabelAlignment));
}

void TestMadeFieldSheets::okAfterAnotherSheetWasCancelled_data()
{
    QTest::addColumn<bool>("cancelFirst"); // the pasted heading's sheet opened and cancelled first

    QTest::newRow("after the sheet of a pasted heading was cancelled") << true;
    QTest::newRow("without it") << false;
}

// The print orders generated, the demo's details pasted into the
// selection group: OK without a change on the sheet of the generated
// "From" heading stores nothing, also after the sheet of the pasted
// heading (another field without a domain) was opened and cancelled.
void TestMadeFieldSheets::okAfterAnotherSheetWasCancelled()
{
    QFETCH(bool, cancelFirst);
    const InstalledPropertyChecks checks;
    const InstalledClipboard clipboard;
    frm_QuillmarEditor &demo = f.open();
    QVERIFY(!demo.programEnded());
    demo.SetFocusToNode(QStringLiteral("g_2"));
    demo.mnuECopy_Click();
    const QString details = f.platform->clipboard.content;
    QVERIFY(!details.isEmpty());
    f.window.reset();

    frm_QuillmarEditor &w = f.openLine(printOrdersLine(QStringLiteral(" ")));
    QVERIFY(!w.programEnded());
    make(w, Maker::GeneratePrintOrders, {});
    if (QTest::currentTestFailed())
        return;
    const auto fieldLabelled = [](const QString &code) {
        for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
            if (gaFields[size_t(slot)].lFieldId != -1 && gaFields[size_t(slot)].sLabelCode == code)
                return QStringLiteral("f_%1").arg(slot);
        }
        return QString();
    };
    const QString from = fieldLabelled(QStringLiteral("dmgen.from.uc"));
    QVERIFY(!from.isEmpty());
    w.SetFocusToNode(QStringLiteral("g_1"));
    f.platform->clipboard.content = details;
    w.mnuEPaste_Click();
    const QString pasted = fieldLabelled(QStringLiteral("dmhdg.det"));
    QVERIFY2(!pasted.isEmpty(), "the paste made no heading");
    QVERIFY(f.platform->prompts.verifyAllShown());

    if (cancelFirst) {
        PropertySheet &sheet = openSheet(w, pasted);
        QVERIFY(sheet.controls().visible(kSheetWindow));
        sheet.cmdCancel_Click();
        QVERIFY(!sheet.controls().visible(kSheetWindow));
    }
    const QStringList before = designRecordLines();
    PropertySheet &sheet = openSheet(w, from);
    sheet.cmdOk_Click();
    QVERIFY(!sheet.controls().visible(kSheetWindow));
    QVERIFY(f.platform->prompts.shown().isEmpty());
    const QString stored = changedMembers(before, designRecordLines());
    QVERIFY2(stored.isEmpty(), qPrintable(QStringLiteral("OK stores ") + stored));
}

QTEST_MAIN(TestMadeFieldSheets)
#include "tst_madefieldsheets.moc"
