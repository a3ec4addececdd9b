// Commands given one after another on the demo form, in the states only a
// sequence of commands reaches: a command whose host call is not answered
// changes nothing (or exactly what its one answer says), its retry stores
// what the same sequence without the fault stores, and what the editor
// shows after a command is what the next start shows.

#include "EditorRunFixture.h"
#include "InstalledClipboard.h"
#include "SheetRun.h"
#include "TableDialogAnswer.h"
#include "TreeShape.h"

#include "clipboard/DocumentCheck.h"
#include "clipboard/Paste.h"
#include "editor/TableFields.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/WidgetSheetControls.h"
#include "host/CallPath.h"
#include "vemosim/HostErrors.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>

#include <functional>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Shift+9 as the tree's key: the key gives "(".
void pressShiftNine(frm_QuillmarEditor &w)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_ParenLeft, Qt::ShiftModifier, QStringLiteral("("));
    w.mHandleKey(&key, true);
}

QStringList boxTexts(const ScriptedPrompts &prompts, qsizetype from)
{
    QStringList texts;
    for (qsizetype i = from; i < prompts.shown().size(); ++i)
        texts << prompts.shown().at(i).text.simplified();
    return texts;
}

// The menu item given on the node of key, as the user chooses it there:
// false when the node is not in the tree or the item is not enabled.
bool giveOn(frm_QuillmarEditor &w, const QString &key, const QString &item)
{
    Node *node = w.tvwGroups().node(key);
    if (!node)
        return false;
    w.mSelectNode(node);
    w.mUpdateCommandStates();
    QAction *action = w.menuItem(item);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

// The one box of a text read not answered: the in-use box for a lock, the
// host's box naming get.label for a refusal.
void verifyOneReadBox(const QStringList &shown, int error)
{
    QCOMPARE(shown.size(), 1);
    if (error == kHostDictionaryInUse)
        QCOMPARE(shown.first(), kDictionaryInUseReadText.simplified());
    else
        QVERIFY2(shown.first().contains(QLatin1String("get.label")), qPrintable(shown.first()));
}

// What a command may change: the live fields with their names, omods and
// links to commands, the groups, the tree with its texts, the current node
// and the change flag.
QStringList designState(frm_QuillmarEditor &w)
{
    QStringList lines;
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        const tField &field = gaFields[size_t(slot)];
        if (field.lFieldId > 0)
            lines << QStringLiteral("f%1 %2 omod %3 grpi %4 command %5")
                         .arg(slot)
                         .arg(field.sFieldName)
                         .arg(field.nOmod)
                         .arg(field.Grpi)
                         .arg(field.lCommandIndex);
    }
    for (size_t g = 0; g < gaGroups.size(); ++g) {
        if (gaGroups[g].Grpi >= 0)
            lines << QStringLiteral("g%1 %2").arg(g).arg(gaGroups[g].sLabelCode);
    }
    const NodeTree &tree = w.tvwGroups();
    for (int i = 1; i <= tree.count(); ++i)
        lines << tree.nodeAt(i)->key() + QLatin1Char(' ') + tree.nodeAt(i)->text();
    lines << treeShape(tree);
    lines << QStringLiteral("selected %1 changed %2")
                 .arg(tree.selectedItem() ? tree.selectedItem()->key() : QStringLiteral("-"))
                 .arg(gbDesignChanged);
    return lines;
}

// The form commands not marked for deletion, as the lists of the sheet
// and the session show them.
QStringList commandsShown()
{
    QStringList texts;
    for (size_t c = 1; c < gaSpecificCommands.size(); ++c) {
        const tSpecificCommand &command = gaSpecificCommands[c];
        if (command.nSpecificCommandId >= 0 && command.lLinkId != -1)
            texts << command.sSpecificCommand.trimmed();
    }
    return texts;
}

// Each live field's name with the text of its form command ("-": none).
QStringList fieldCommands()
{
    QStringList lines;
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        const tField &field = gaFields[size_t(slot)];
        if (field.lFieldId <= 0)
            continue;
        const qint32 c = field.lCommandIndex;
        const bool linked = c >= 0 && size_t(c) < gaSpecificCommands.size()
            && gaSpecificCommands[size_t(c)].lLinkId != -1;
        lines << field.sFieldName + QLatin1Char(' ')
                + (linked ? gaSpecificCommands[size_t(c)].sSpecificCommand.trimmed()
                          : QStringLiteral("-"));
    }
    lines.sort();
    return lines;
}

// The print orders' command line.
const QString kPrintOrdersLine
    = QStringLiteral("dm ord 1130s0001 2   2 D01  00               4, ,Print orders,erp, ,2020");

// Each node's key and text, in tree order.
QStringList nodeTexts(const NodeTree &tree)
{
    QStringList lines;
    for (int i = 1; i <= tree.count(); ++i)
        lines << tree.nodeAt(i)->key() + QLatin1Char(' ') + tree.nodeAt(i)->text();
    return lines;
}

// Each node's key and text, walked in tree order, indented by its depth.
QStringList placedTexts(const NodeTree &tree)
{
    QStringList lines;
    const std::function<void(const Node *, int)> walk = [&](const Node *node, int depth) {
        for (; node; node = node->next()) {
            lines << QString(depth * 2, QLatin1Char(' ')) + node->key() + QLatin1Char(' ') + node->text();
            walk(node->firstChild(), depth + 1);
        }
    };
    walk(tree.firstRootNode(), 0);
    return lines;
}

} // namespace

class TestCommandSequences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
    }

    void shiftNineAfterGroupDeleted_data();
    void shiftNineAfterGroupDeleted();
    void deletedCommandStaysDeletedAfterItsSession_data();
    void deletedCommandStaysDeletedAfterItsSession();
    void deletedGeneratedFieldTakesItsTextRow_data();
    void deletedGeneratedFieldTakesItsTextRow();
    void tableFieldAddInLabelView_data();
    void tableFieldAddInLabelView();
    void ownLabelCodeTypedBackAfterNameChange();
    void pasteInPositionViewShowsWhatTheNextStartShows();
    void moveInPositionViewShowsWhatTheNextStartShows_data();
    void moveInPositionViewShowsWhatTheNextStartShows();
    void moveWhoseTextsAreNotRead_data();
    void moveWhoseTextsAreNotRead();
    void insertWhoseTextsAreNotRead_data();
    void insertWhoseTextsAreNotRead();
    void moveKeepsFieldLines_data();
    void moveKeepsFieldLines();
    void overviewCopiesWithTooFewFreeSlots_data();
    void overviewCopiesWithTooFewFreeSlots();
    void stepAfterALock_data();
    void stepAfterALock();
    void shiftNineNotAnsweredThenGenerate_data();
    void shiftNineNotAnsweredThenGenerate();

private:
    // The rows the sequence stores without a fault, each command answered
    // by its first button, then a Save: made on a fixture of its own, which
    // is made afresh for the test.
    QStringList controlRows(const std::function<void(frm_QuillmarEditor &)> &sequence);
    static void deleteOverview(frm_QuillmarEditor &w);
    // The label view, the status field current and the picker open with
    // the note column chosen; the picker.
    static frm_TableFields *pickNoteInLabelView(frm_QuillmarEditor &w);
    // The print orders' generated overview copied, on a fixture made
    // afresh after it: the copy.
    QString copyPrintOrdersOverview();

    EditorRunFixture f;
};

QString TestCommandSequences::copyPrintOrdersOverview()
{
    frm_QuillmarEditor &orders = f.openLine(kPrintOrdersLine);
    if (orders.programEnded())
        return QString();
    answerTableDialog(QStringLiteral("dmord100"), false, true);
    orders.mnuOGenerateForm_Click();
    orders.mSelectNode(orders.tvwGroups().node(QStringLiteral("g_1")));
    orders.mnuECopy_Click();
    const QString copied = f.platform->clipboard.content;
    f.tearDown();
    gsMainTable.clear();
    if (!f.setUp())
        return QString();
    return copied;
}

// ---- Shift+9 after a group was deleted --------------------------------------------------

// The demo form without its overview: the group deleted, Yes to its
// question and Yes to the customer's command; the amount field current.
void TestCommandSequences::deleteOverview(frm_QuillmarEditor &w)
{
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_1")));
    w.mnuEDelete_Click();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_7")));
}

void TestCommandSequences::shiftNineAfterGroupDeleted_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("error");

    // The second query of the command: the columns of the customer table,
    // which the customer column refers to (its version, the query's
    // define and its fetch).
    const struct
    {
        const char *name;
        QString library;
        const char *function;
    } calls[] = {
        {"referenced table's version", kLibExtInt, "get.table.vrc"},
        {"referenced table's query", kLibSam, "am_define_full_query"},
        {"referenced table's fetch", kLibSam, "am_query_fetch"},
    };
    for (const auto &c : calls) {
        QTest::addRow("%s, in use", c.name)
            << c.library << QString::fromLatin1(c.function) << int(kHostDictionaryInUse);
        QTest::addRow("%s, refused", c.name)
            << c.library << QString::fromLatin1(c.function) << int(sim::HostError::Dictionary);
    }
}

// Shift+9 on the design left by the deletion adds the overview's columns
// again with the customer's reference field. When the read of the customer
// table is not answered, nothing is added and one answer is given; Shift+9
// again adds what the run without the fault adds, and the Save stores it.
void TestCommandSequences::shiftNineAfterGroupDeleted()
{
    QFETCH(QString, library);
    QFETCH(QString, function);
    QFETCH(int, error);
    const QStringList control = controlRows([](frm_QuillmarEditor &w) {
        deleteOverview(w);
        pressShiftNine(w);
    });
    QVERIFY(control.filter(QStringLiteral("dmcom010.dsca")).size() > 0);

    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    deleteOverview(w);
    const QStringList before = designState(w);
    const qsizetype boxes = f.platform->prompts.shown().size();
    const qsizetype mark = f.callMark();
    f.host->injectHostError(library, function, 2, error);

    pressShiftNine(w);

    f.host->clearInjections();
    QCOMPARE(f.calls({function}, mark).size(), 2);
    const QStringList shown = boxTexts(f.platform->prompts, boxes);
    if (error == kHostDictionaryInUse)
        QCOMPARE(shown, QStringList {kDictionaryInUseReadText.simplified()});
    else
        QVERIFY2(shown.size() == 2 && shown.first().contains(function)
                     && shown.last().contains(QLatin1String("no field was added")),
                 qPrintable(shown.join(QStringLiteral(" || "))));
    QCOMPARE(designState(w), before);

    pressShiftNine(w);
    QCOMPARE(boxTexts(f.platform->prompts, boxes + shown.size()), QStringList());
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QCOMPARE(f.designRows(), control);
}

// ---- A form command deleted with its field, then its session ---------------------------

void TestCommandSequences::deletedCommandStaysDeletedAfterItsSession_data()
{
    QTest::addColumn<bool>("pasteBack");
    QTest::addColumn<bool>("session");

    QTest::newRow("deleted, the session") << false << true;
    QTest::newRow("deleted, no session") << false << false;
    QTest::newRow("cut, the session, pasted back") << true << true;
    QTest::newRow("cut, no session, pasted back") << true << false;
}

// The customer field deleted (or cut) with Yes to its form command: the
// command stays deleted when the form commands' session has been opened
// meanwhile and another command changed there; a field pasted back has no
// command. The Save stores that, and the next start shows what the session
// showed.
void TestCommandSequences::deletedCommandStaysDeletedAfterItsSession()
{
    QFETCH(bool, pasteBack);
    QFETCH(bool, session);
    InstalledClipboard clipboard;
    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_2")));
    if (pasteBack)
        w.mnuECut_Click();
    else
        w.mnuEDelete_Click();
    QCOMPARE(w.tvwGroups().node(QStringLiteral("f_2")), nullptr);
    QCOMPARE(boxTexts(f.platform->prompts, 0).filter(QStringLiteral("Customer details")).size(), 1);
    const QString newText = QStringLiteral("Print order copy");
    if (session) {
        sim::SessionAnswer edited;
        edited.kind = sim::SessionAnswer::Kind::Edits;
        sim::RowEdit edit;
        edit.op = sim::RowEdit::Op::Update;
        edit.table = QStringLiteral("kxadv316");
        edit.values = {{QStringLiteral("sern"), 1}, {QStringLiteral("mscf"), newText}};
        edited.edits = {edit};
        sim::SessionExpectation e;
        e.call = QStringLiteral("start.vemo.session");
        e.session = QStringLiteral("kxadv3518m000");
        e.answer = edited;
        f.sessions->expect(e);
        w.mToolsItemClicked(QStringLiteral("mnu_Tcmd"));
        QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
    }
    QVERIFY(!commandsShown().contains(QStringLiteral("Customer details")));
    if (pasteBack) {
        w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_1")));
        w.mnuEPaste_Click();
        QCOMPARE(EditorRunFixture::slotOf(QStringLiteral("dmord100.cuno")) > 0, true);
    }
    const QStringList shown = fieldCommands();
    QVERIFY2(!shown.join(QLatin1Char(' ')).contains(QStringLiteral("Customer details")),
             qPrintable(shown.join(QLatin1Char('\n'))));

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QStringList stored;
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv316")))
        stored << row.value(QStringLiteral("mscf")).toString().trimmed();
    QVERIFY2(!stored.contains(QStringLiteral("Customer details")), qPrintable(stored.join(',')));
    QCOMPARE(stored.contains(newText), session);
    QCOMPARE(fieldCommands(), shown);

    f.window.reset();
    frm_QuillmarEditor &again = f.open();
    QVERIFY(!again.programEnded());
    QCOMPARE(fieldCommands(), shown);
}

// ---- A generated field deleted after its first Save ----------------------------------

void TestCommandSequences::deletedGeneratedFieldTakesItsTextRow_data()
{
    QTest::addColumn<bool>("generate");
    QTest::addColumn<bool>("firstSave");

    QTest::newRow("generated, stored, deleted") << true << true;
    QTest::newRow("generated, deleted") << true << false;
    QTest::newRow("as loaded, stored, deleted") << false << true;
}

// The status field holds a default, kept in its text row. Deleted and
// stored, it leaves no text row behind, whatever made the field; a field
// stored later in its slot reads its own texts at the next start.
void TestCommandSequences::deletedGeneratedFieldTakesItsTextRow()
{
    QFETCH(bool, generate);
    QFETCH(bool, firstSave);
    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    if (generate)
        w.mnuOGenerateForm_Click();
    if (firstSave) {
        w.mnuFSave_Click();
        QVERIFY(!gbDesignChanged);
    }
    const qint32 status = EditorRunFixture::slotOf(QStringLiteral("dmord100.stat"));
    QVERIFY(status > 0);
    w.mSelectNode(w.tvwGroups().node(gsFieldKey(status)));
    w.mnuEDelete_Click();
    QCOMPARE(EditorRunFixture::slotOf(QStringLiteral("dmord100.stat")), -1);

    w.mnuFSave_Click();

    QVERIFY(!gbDesignChanged);
    QVERIFY(f.fieldRow(QStringLiteral("kxadv301"), status).isEmpty());
    QVERIFY2(f.fieldRow(QStringLiteral("kxadv302"), status).isEmpty(),
             qPrintable(f.fieldRow(QStringLiteral("kxadv302"), status)
                            .value(QStringLiteral("defa"))
                            .toString()));
    QSet<qint64> fields;
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv301")))
        fields.insert(row.value(QStringLiteral("sequ")).toLongLong());
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv302")))
        QVERIFY2(fields.contains(row.value(QStringLiteral("sequ")).toLongLong()),
                 qPrintable(row.value(QStringLiteral("sequ")).toString()));
}

// ---- Table fields Add in the label view ------------------------------------------------

frm_TableFields *TestCommandSequences::pickNoteInLabelView(frm_QuillmarEditor &w)
{
    w.menuItem(QStringLiteral("mnuVLabel"))->trigger();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_5")));
    w.menuItem(QStringLiteral("mnuOOneTableField"))->trigger();
    frm_TableFields *picker = w.tableFields();
    if (!picker)
        return nullptr;
    NodeTree &rows = picker->tvwFields();
    for (int i = 1; i <= rows.count(); ++i) {
        if (rows.nodeAt(i)->text().startsWith(QLatin1String("dmord100.note"))) {
            rows.setSelectedItem(rows.nodeAt(i));
            return picker;
        }
    }
    return nullptr;
}

void TestCommandSequences::tableFieldAddInLabelView_data()
{
    QTest::addColumn<int>("error");
    QTest::newRow("in use") << int(kHostDictionaryInUse);
    QTest::newRow("refused") << int(sim::HostError::Dictionary);
}

// The label view shows each field's label, read for a field made by the
// picker's Add. A read not answered adds no field and gives one answer;
// Add again adds the one field the run without the fault adds, with its
// label in the node text, and the Save stores what that run stores.
void TestCommandSequences::tableFieldAddInLabelView()
{
    QFETCH(int, error);
    const QStringList control = controlRows([](frm_QuillmarEditor &w) {
        if (frm_TableFields *picker = pickNoteInLabelView(w))
            picker->cmdApply_Click();
    });
    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    frm_TableFields *picker = pickNoteInLabelView(w);
    QVERIFY(picker);
    const QStringList before = designState(w);
    const qsizetype boxes = f.platform->prompts.shown().size();
    const qsizetype mark = f.callMark();
    f.host->injectHostError(kLibExtInt, QStringLiteral("get.label.set"), 1, error);

    picker->cmdApply_Click();

    f.host->clearInjections();
    QCOMPARE(f.calls({QStringLiteral("get.label.set")}, mark).size(), 1);
    const QStringList shown = boxTexts(f.platform->prompts, boxes);
    QCOMPARE(shown.size(), 1);
    if (error == kHostDictionaryInUse)
        QCOMPARE(shown.first(), kDictionaryInUseReadText.simplified());
    else
        QVERIFY2(shown.first().contains(QLatin1String("get.label.set")), qPrintable(shown.first()));
    QCOMPARE(designState(w), before);

    // The column stays chosen in the picker for the next try.
    picker->cmdApply_Click();
    QCOMPARE(boxTexts(f.platform->prompts, boxes + shown.size()), QStringList());
    const qint32 added = glKeyIndex(w.tvwGroups().selectedItem()->key());
    QCOMPARE(gaFields[size_t(added)].sFieldName, QStringLiteral("dmord100.note"));
    const QString text = w.tvwGroups().selectedItem()->text();
    QVERIFY2(!text.contains(QLatin1String("qmprop.")) && text.contains(QLatin1String("Note")),
             qPrintable(text));
    w.mnuFSave_Click();
    QCOMPARE(f.designRows(), control);
}

// ---- A field's own label code typed back after a name change ---------------------------

// The customer field renamed on its sheet to the note's name, which gives
// it the note's label; its own label code typed back. The sheet looks the
// code up as any other code typed, and after OK the sheet, the record and
// the tree show the label the Save stores and the next start shows.
void TestCommandSequences::ownLabelCodeTypedBackAfterNameChange()
{
    InstalledPropertyChecks checks;
    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const qint32 slot = EditorRunFixture::slotOf(QStringLiteral("dmord100.cuno"));
    QCOMPARE(gaFields[size_t(slot)].sLabelCode.trimmed(), QStringLiteral("dmcuno"));
    PropertySheet &sheet = openSheet(w, gsFieldKey(slot));
    SheetControls &c = sheet.controls();
    c.setFocus(QStringLiteral("txtFieldName"));
    c.setText(QStringLiteral("txtFieldName"), QStringLiteral("dmord100.note"));
    c.setValue(QStringLiteral("tabProperties"), 2);
    c.setFocus(QStringLiteral("txtLabelCode"));
    QCOMPARE(c.text(QStringLiteral("txtLabelCode")).trimmed(), QStringLiteral("dmnote"));
    QCOMPARE(c.text(QStringLiteral("lblLabelDescSOText")).trimmed(), QStringLiteral("Note"));
    c.setText(QStringLiteral("txtLabelCode"), QStringLiteral("dmcuno"));

    // OK from the code box shows the code's label first; the next OK stores.
    // The label does not exist in the note's length, in which a one-line
    // MO label is stored: two lines high, it is stored as the boxes say.
    sheet.cmdOk_Click();
    QVERIFY(c.visible(QStringLiteral("frm_Properties")));
    c.setText(QStringLiteral("txtLabelHeightMO"), QStringLiteral("2"));
    sheet.cmdOk_Click();
    QVERIFY(!c.visible(QStringLiteral("frm_Properties")));
    const tField &field = gaFields[size_t(slot)];
    QCOMPARE(field.sFieldName, QStringLiteral("dmord100.note"));
    QCOMPARE(field.sLabelCode.trimmed(), QStringLiteral("dmcuno"));
    const QString shownDesc = field.sLabelDescSO.trimmed();
    const QString shownText = w.tvwGroups().node(gsFieldKey(slot))->text();
    QCOMPARE(shownDesc, QStringLiteral("Customer"));
    QVERIFY2(shownText.contains(QLatin1String("Customer")), qPrintable(shownText));

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    f.window.reset();
    frm_QuillmarEditor &again = f.open();
    QVERIFY(!again.programEnded());
    QCOMPARE(gaFields[size_t(slot)].sLabelDescSO.trimmed(), shownDesc);
    QCOMPARE(again.tvwGroups().node(gsFieldKey(slot))->text(), shownText);
}

// ---- A paste in the position view -----------------------------------------------------

// The print orders' generated overview copied, and pasted onto the demo's
// details in the position view: the pasted nodes show what the next start
// shows in that view, their dependent fields marked as such.
void TestCommandSequences::pasteInPositionViewShowsWhatTheNextStartShows()
{
    InstalledClipboard clipboard;
    f.platform->prompts.lenient = true;
    const QString copied = copyPrintOrdersOverview();
    QVERIFY(copied.contains(QLatin1String("<group>")));
    f.platform->clipboard.content = copied;
    f.platform->prompts.lenient = true;

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    w.menuItem(QStringLiteral("mnuVPosition"))->trigger();
    const QStringList before = nodeTexts(w.tvwGroups());
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_2")));
    w.mnuEPaste_Click();
    const QStringList shown = nodeTexts(w.tvwGroups());
    QVERIFY(shown.size() > before.size());

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QCOMPARE(nodeTexts(w.tvwGroups()), shown);
    f.window.reset();
    frm_QuillmarEditor &again = f.open();
    QVERIFY(!again.programEnded());
    again.menuItem(QStringLiteral("mnuVPosition"))->trigger();
    QCOMPARE(nodeTexts(again.tvwGroups()), shown);
}

// ---- A move in the position view ------------------------------------------------------

void TestCommandSequences::moveInPositionViewShowsWhatTheNextStartShows_data()
{
    QTest::addColumn<QStringList>("moves"); // "<node> <Move command's menu item>", in order
    QTest::addColumn<bool>("demo"); // the demo's form generated, else the print orders'
    // On the print orders' generated selection group: the field "From"
    // (f_1) holds its dependent "To" (f_2), and the order number's "from"
    // field (f_3), after it, holds its dependent "to" field (f_4).
    QTest::newRow("a dependent field left, after its parent")
        << QStringList {QStringLiteral("f_2 mnuMLeft")} << false;
    QTest::newRow("a dependent field made first of its group")
        << QStringList {QStringLiteral("f_2 mnuMLeft"), QStringLiteral("f_2 mnuMUp")} << false;
    QTest::newRow("a dependent field first, then a field moved before it")
        << QStringList {QStringLiteral("f_2 mnuMLeft"), QStringLiteral("f_2 mnuMUp"),
                        QStringLiteral("f_1 mnuMUp")}
        << false;
    QTest::newRow("a dependent field up, out of its parent into the field before")
        << QStringList {QStringLiteral("f_4 mnuMUp")} << false;
    QTest::newRow("a field down past the field after it")
        << QStringList {QStringLiteral("f_1 mnuMDown")} << false;
    QTest::newRow("a group down") << QStringList {QStringLiteral("g_1 mnuMDown")} << false;
    // An insert changes the place of the node after it: a dependent field
    // moved after its parent, then a group inserted between them.
    QTest::newRow("a group inserted before a dependent field that follows a field")
        << QStringList {QStringLiteral("f_4 mnuMLeft"), QStringLiteral("f_3 mnuEInsertGroup")}
        << false;
    QTest::newRow("a group inserted after moves, as a fresh seed of the sweep drew it")
        << QStringList {QStringLiteral("f_4 mnuMLeft"), QStringLiteral("f_1 mnuMDown"),
                        QStringLiteral("f_1 mnuEInsertGroup")}
        << false;
    // A delete leaves its parent and the node after it: "To", moved after
    // "From", first of its group once "From" is deleted; on the demo's
    // generated form, the customer number (f_2), behind with its one child,
    // the customer's name (f_3), without it.
    QTest::newRow("the field before a dependent field deleted")
        << QStringList {QStringLiteral("f_2 mnuMLeft"), QStringLiteral("f_1 mnuEDelete")} << false;
    QTest::newRow("a field behind, its only child deleted")
        << QStringList {QStringLiteral("f_3 mnuEDelete")} << true;
}

// Moves (inserts and deletes) in the position view: the texts of the nodes
// whose place they changed (dependent after a field or below one) are those the
// next start shows, after each move and after the Save.
void TestCommandSequences::moveInPositionViewShowsWhatTheNextStartShows()
{
    QFETCH(QStringList, moves);
    QFETCH(bool, demo);
    f.platform->prompts.lenient = true;
    const auto open = [this, demo]() -> frm_QuillmarEditor & {
        return demo ? f.open() : f.openLine(kPrintOrdersLine);
    };
    frm_QuillmarEditor &w = open();
    QVERIFY(!w.programEnded());
    if (!demo)
        answerTableDialog(QStringLiteral("dmord100"), false, true);
    w.mnuOGenerateForm_Click();
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    w.menuItem(QStringLiteral("mnuVPosition"))->trigger();
    const QStringList before = placedTexts(w.tvwGroups());
    for (const QString &move : moves) {
        const QString key = move.section(QLatin1Char(' '), 0, 0);
        const QString itemName = move.section(QLatin1Char(' '), 1, 1);
        QVERIFY2(giveOn(w, key, itemName), qPrintable(move));
    }
    const QStringList shown = placedTexts(w.tvwGroups());
    QVERIFY2(shown != before, "the moves moved nothing");
    // The same view asked for again writes every text anew.
    w.menuItem(QStringLiteral("mnuVDefault"))->trigger();
    w.menuItem(QStringLiteral("mnuVPosition"))->trigger();
    QCOMPARE(placedTexts(w.tvwGroups()), shown);

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    f.window.reset();
    frm_QuillmarEditor &again = open();
    QVERIFY(!again.programEnded());
    again.menuItem(QStringLiteral("mnuVPosition"))->trigger();
    QCOMPARE(placedTexts(again.tvwGroups()), shown);
}

void TestCommandSequences::moveWhoseTextsAreNotRead_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("nth"); // the property name's read failed
    QTest::newRow("in use, the first") << int(kHostDictionaryInUse) << 1;
    QTest::newRow("in use, the last") << int(kHostDictionaryInUse) << 0;
    QTest::newRow("refused, the first") << int(sim::HostError::Dictionary) << 1;
}

// A move in the position view whose texts the host did not give (a
// property's name of a node whose place changed): the move is given back
// with one answer; given again, it moves as without the fault.
void TestCommandSequences::moveWhoseTextsAreNotRead()
{
    QFETCH(int, error);
    QFETCH(int, nth);
    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.openLine(kPrintOrdersLine);
    QVERIFY(!w.programEnded());
    answerTableDialog(QStringLiteral("dmord100"), false, true);
    w.mnuOGenerateForm_Click();
    w.menuItem(QStringLiteral("mnuVPosition"))->trigger();
    const auto move = [&w](const QString &key, const QString &item) {
        return giveOn(w, key, item);
    };
    // "To" out of "From", then first of its group: it is no longer shown as
    // dependent.
    QVERIFY(move(QStringLiteral("f_2"), QStringLiteral("mnuMLeft")));
    const QStringList before = designState(w);
    const QStringList textsBefore = placedTexts(w.tvwGroups());
    const qsizetype boxes = f.platform->prompts.shown().size();
    // The number of the move's reads of texts, from a move given and taken
    // back by the opposite one.
    qsizetype mark = f.callMark();
    QVERIFY(move(QStringLiteral("f_2"), QStringLiteral("mnuMUp")));
    const qsizetype reads = f.calls({QStringLiteral("get.label")}, mark).size();
    QVERIFY2(reads > 0, "the move reads no text");
    const QStringList moved = placedTexts(w.tvwGroups());
    QVERIFY(move(QStringLiteral("f_2"), QStringLiteral("mnuMDown")));
    QCOMPARE(placedTexts(w.tvwGroups()), textsBefore);
    const QStringList stateBefore = designState(w);
    QCOMPARE(stateBefore, before);

    mark = f.callMark();
    f.host->injectHostError(kLibExtInt, QStringLiteral("get.label"), nth > 0 ? nth : int(reads), error);
    QVERIFY(move(QStringLiteral("f_2"), QStringLiteral("mnuMUp")));
    f.host->clearInjections();
    verifyOneReadBox(boxTexts(f.platform->prompts, boxes), error);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(designState(w), stateBefore);
    QCOMPARE(placedTexts(w.tvwGroups()), textsBefore);

    QVERIFY(move(QStringLiteral("f_2"), QStringLiteral("mnuMUp")));
    QCOMPARE(placedTexts(w.tvwGroups()), moved);
    QCOMPARE(boxTexts(f.platform->prompts, boxes).size(), 1);
}

void TestCommandSequences::insertWhoseTextsAreNotRead_data()
{
    QTest::addColumn<QString>("item"); // the insert's menu item
    QTest::addColumn<int>("error");
    QTest::newRow("a field, in use") << "mnuEInsertField" << int(kHostDictionaryInUse);
    QTest::newRow("a field, refused") << "mnuEInsertField" << int(sim::HostError::Dictionary);
    QTest::newRow("a picture, in use") << "mnuInsertPicture" << int(kHostDictionaryInUse);
}

// Insert field or picture in the demo's overview in the position view,
// whose new node's text reads property names from the host: a read not
// answered gives the design back as it was, with one box, so that no name
// stands in by its code on the new node (the next command need not write
// that node's text again); given again, the insert shows what a run
// without the fault shows.
void TestCommandSequences::insertWhoseTextsAreNotRead()
{
    QFETCH(QString, item);
    QFETCH(int, error);
    f.platform->prompts.lenient = true;
    const auto insert = [](frm_QuillmarEditor &w, const QString &itemName) {
        return giveOn(w, QStringLiteral("f_1"), itemName);
    };
    QStringList made;
    {
        frm_QuillmarEditor &w = f.open();
        QVERIFY(!w.programEnded());
        w.menuItem(QStringLiteral("mnuVPosition"))->trigger();
        const qsizetype mark = f.callMark();
        QVERIFY(insert(w, item));
        QVERIFY2(!f.calls({QStringLiteral("get.label")}, mark).isEmpty(),
                 "the insert reads no text");
        made = placedTexts(w.tvwGroups());
        QVERIFY(gbDesignChanged);
    }
    f.window.reset();

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    w.menuItem(QStringLiteral("mnuVPosition"))->trigger();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_1")));
    const QStringList stateBefore = designState(w);
    const QStringList textsBefore = placedTexts(w.tvwGroups());
    QVERIFY(textsBefore != made);
    const qsizetype boxes = f.platform->prompts.shown().size();
    f.host->injectHostError(kLibExtInt, QStringLiteral("get.label"), 1, error);
    QVERIFY(insert(w, item));
    f.host->clearInjections();
    verifyOneReadBox(boxTexts(f.platform->prompts, boxes), error);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(designState(w), stateBefore);
    QCOMPARE(placedTexts(w.tvwGroups()), textsBefore);
    QVERIFY(!gbDesignChanged);

    QVERIFY(insert(w, item));
    QCOMPARE(placedTexts(w.tvwGroups()), made);
    QCOMPARE(boxTexts(f.platform->prompts, boxes).size(), 1);
}

void TestCommandSequences::moveKeepsFieldLines_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("picture"); // a picture inserted behind "to"
    for (const char *view : {"mnuVDefault", "mnuVPosition"}) {
        QTest::addRow("%s, one child", view) << QString::fromLatin1(view) << false;
        QTest::addRow("%s, two children", view) << QString::fromLatin1(view) << true;
    }
}

// Move right of the order number's "from" field into the line below
// "From": with its one child ("to") it moves; with a second child (a
// picture) it would hold two fields where the fields below a field form a
// single line, which the next start would place otherwise: the move does
// nothing. Either way the next start shows the tree the Save left.
void TestCommandSequences::moveKeepsFieldLines()
{
    QFETCH(QString, view);
    QFETCH(bool, picture);
    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.openLine(kPrintOrdersLine);
    QVERIFY(!w.programEnded());
    answerTableDialog(QStringLiteral("dmord100"), false, true);
    w.mnuOGenerateForm_Click();
    w.menuItem(view)->trigger();
    if (picture) {
        w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_4")));
        w.mnuInsertPicture_Click();
        QVERIFY(w.tvwGroups().node(QStringLiteral("p_6")));
    }
    const QStringList before = placedTexts(w.tvwGroups());
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_3")));
    w.mUpdateCommandStates();
    QVERIFY(w.menuItem(QStringLiteral("mnuMRight"))->isEnabled());
    w.menuItem(QStringLiteral("mnuMRight"))->trigger();
    const QStringList shown = placedTexts(w.tvwGroups());
    if (picture)
        QCOMPARE(shown, before);
    else
        QVERIFY2(shown != before, "the move moved nothing");
    QCOMPARE(w.tvwGroups().selectedItem(), w.tvwGroups().node(QStringLiteral("f_3")));

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    f.window.reset();
    frm_QuillmarEditor &again = f.openLine(kPrintOrdersLine);
    QVERIFY(!again.programEnded());
    again.menuItem(view)->trigger();
    QCOMPARE(placedTexts(again.tvwGroups()), shown);
}

// ---- Shift+0 with few free field slots ------------------------------------------------

void TestCommandSequences::overviewCopiesWithTooFewFreeSlots_data()
{
    QTest::addColumn<int>("free"); // field slots left free before Shift+0
    // The demo's seven fields that only the details show.
    QTest::newRow("5 free, 7 copies") << 5;
    QTest::newRow("6 free, 7 copies") << 6;
    QTest::newRow("7 free, 7 copies") << 7;
    QTest::newRow("8 free, 7 copies") << 8;
}

// Shift+0 when the model has fewer free field slots than it makes copies
// with the last one kept: one box, nothing changed, and Insert > Field
// works as before. With room for every copy and the last free slot, they
// are all made without a box.
void TestCommandSequences::overviewCopiesWithTooFewFreeSlots()
{
    QFETCH(int, free);
    InstalledClipboard clipboard;
    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const qint32 had = glFreeFieldSlots();
    QVERIFY(had > free);
    gaFields.resize(gaFields.size() - size_t(had - free));
    QCOMPARE(glFreeFieldSlots(), free);
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_2")));
    const QStringList before = designState(w);
    const qint32 active = glActiveFieldCount();

    QKeyEvent key(QEvent::KeyPress, Qt::Key_ParenRight, Qt::ShiftModifier, QStringLiteral(")"));
    w.mHandleKey(&key, true);

    const QStringList shown = boxTexts(f.platform->prompts, 0);
    QVERIFY(!gbOutOfResources);
    if (free > 7) {
        QCOMPARE(glActiveFieldCount(), active + 7);
        QCOMPARE(shown, QStringList());
        return;
    }
    QCOMPARE(shown, QStringList {kPasteNoRoomText.arg(7).arg(free - 1)});
    QCOMPARE(designState(w), before);
    QVERIFY(!gbOutOfResources);
    w.mUpdateCommandStates();
    QVERIFY(w.menuItem(QStringLiteral("mnuEInsertField"))->isEnabled());
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
    w.mnuEInsertField_Click();
    QCOMPARE(glActiveFieldCount(), active + 1);
}

// ---- Next and Previous after a lock ----------------------------------------------------

void TestCommandSequences::stepAfterALock_data()
{
    QTest::addColumn<QString>("button");
    // Where the lock is met: 0 by the step, 1 as the label code box was
    // left for the message page, 2 as it was left for the button itself.
    QTest::addColumn<int>("where");
    for (const char *button : {"cmdNext", "cmdPrev"}) {
        QTest::addRow("%s, the lock met by the step", button) << button << 0;
        QTest::addRow("%s, the lock met as the label code box was left", button) << button << 1;
        QTest::addRow("%s, the lock met as the label code box was left for it", button)
            << button << 2;
    }
}

// The customer's sheet: another label code typed and left for the message
// page, a message typed, then Next or Previous clicked (or the label code
// box left by the press of the button itself). Another program holding the
// dictionary while the label code box is left, or while the step checks
// the message, gets one box; once it is gone, one press of the button does
// what the press does without the lock, and Cancel then keeps what the
// step stored.
void TestCommandSequences::stepAfterALock()
{
    QFETCH(QString, button);
    QFETCH(int, where);
    InstalledPropertyChecks checks;
    QString controlOutcome;
    for (const bool fault : {false, true}) {
        f.platform->prompts.lenient = true;
        frm_QuillmarEditor &w = f.open();
        QVERIFY(!w.programEnded());
        PropertySheetDialog &dialog = openSheetDialog(w, QStringLiteral("f_2"));
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        WidgetSheetControls &c = dialog.controls();
        const auto clickTab = [&c](int tab) {
            auto *bar = qobject_cast<QTabBar *>(c.widget(QStringLiteral("tabProperties")));
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab - 1).center());
        };
        const auto retype = [&c](const QString &box, const QString &text) {
            c.widget(box)->setFocus(Qt::TabFocusReason);
            auto *line = qobject_cast<QLineEdit *>(c.widget(box));
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClicks(line, text);
        };
        const auto click = [&c, &button] {
            QWidget *widget = c.widget(button);
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        };
        const auto outcome = [&dialog, &c] {
            const tField &field = gaFields[2];
            return QStringLiteral("sheet on %1, message %2, label %3, shown %4")
                .arg(dialog.sheet().vars.mlIndex)
                .arg(field.sMessage.trimmed(), field.sLabelCode.trimmed(),
                     c.text(QStringLiteral("lblLabelDescSOText")));
        };

        clickTab(2);
        retype(QStringLiteral("txtLabelCode"), QStringLiteral("dmappr"));
        if (where != 2) {
            if (fault && where == 1)
                f.host->injectLastingHostError(1, kHostDictionaryInUse);
            clickTab(5);
            f.host->clearInjections();
            retype(QStringLiteral("txtMessage"), QStringLiteral("dmord0001"));
        }
        if (fault && where != 1) {
            // The step meets the lock, or the press that leaves the label
            // code box does: the box takes the focus back, and no click
            // ends that press.
            f.host->injectLastingHostError(1, kHostDictionaryInUse);
            click();
            f.host->clearInjections();
            QCOMPARE(dialog.sheet().vars.mlIndex, 2);
        }
        if (fault)
            QCOMPARE(boxTexts(f.platform->prompts, 0),
                     QStringList {kDictionaryInUseReadText.simplified()});
        const qsizetype boxes = f.platform->prompts.shown().size();

        click();

        QCOMPARE(f.platform->prompts.shown().size(), boxes);
        if (!fault) {
            controlOutcome = outcome();
            const QLatin1String shows = where == 2 ? QLatin1String("shown Approved")
                                                   : QLatin1String("message dmord0001, label dmappr");
            QVERIFY2(controlOutcome.contains(shows), qPrintable(controlOutcome));
        } else {
            QCOMPARE(outcome(), controlOutcome);
        }
        dialog.sheet().cmdCancel_Click();
        QCOMPARE(outcome().section(QLatin1Char(','), 1), controlOutcome.section(QLatin1Char(','), 1));
        f.tearDown();
        QVERIFY2(f.setUp(), qPrintable(f.reason()));
    }
}

// ---- Shift+9 not answered, then Generate form ---------------------------------------------

void TestCommandSequences::shiftNineNotAnsweredThenGenerate_data()
{
    QTest::addColumn<int>("nth");   // the label read of Shift+9 (the picker's captions) that fails
    QTest::addColumn<int>("error"); // how it fails

    QTest::newRow("1st label read in use") << 1 << int(kHostDictionaryInUse);
    QTest::newRow("4th label read in use") << 4 << int(kHostDictionaryInUse);
    QTest::newRow("4th label read refused") << 4 << int(sim::HostError::Dictionary);
}

// On the demo form with the delivery address current, Shift+9 loads the
// table-field picker; then the amount field is deleted, the print orders'
// generated overview pasted and the form generated. When a label read of
// Shift+9 is not answered and Shift+9 is not given again, the picker's list
// is filled only by Generate form, after the delete; without the fault
// Shift+9 filled it before, borrowing the amount's label from the field the
// delete then took away. Either way Generate form builds from the labels of
// the form as it stands, and the Save stores what the run without the fault
// stores.
void TestCommandSequences::shiftNineNotAnsweredThenGenerate()
{
    QFETCH(int, nth);
    QFETCH(int, error);
    InstalledClipboard clipboard;
    f.platform->prompts.lenient = true;
    const QString copied = copyPrintOrdersOverview();
    QVERIFY(copied.contains(QLatin1String("<group>")));

    const QStringList control = controlRows([&](frm_QuillmarEditor &w) {
        f.platform->clipboard.content = copied;
        w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_10")));
        pressShiftNine(w);
        w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_7")));
        w.mnuEDelete_Click();
        w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_2")));
        w.mnuEPaste_Click();
        w.mnuOGenerateForm_Click();
    });
    QVERIFY(control.filter(QStringLiteral("dmord100.amnt")).size() > 0);

    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    f.platform->clipboard.content = copied;
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_10")));
    const qsizetype boxes = f.platform->prompts.shown().size();
    const QStringList before = designState(w);
    f.host->injectHostError(kLibExtInt, QStringLiteral("get.label"), nth, error);
    pressShiftNine(w);
    f.host->clearInjections();
    // Shift+9 gave its one answer and changed nothing.
    const QStringList shown = boxTexts(f.platform->prompts, boxes);
    if (error == kHostDictionaryInUse)
        QCOMPARE(shown, QStringList {kDictionaryInUseReadText.simplified()});
    else
        QVERIFY2(shown.size() == 2 && shown.first().contains(QLatin1String("get.label"))
                     && shown.last().contains(QLatin1String("no field was added")),
                 qPrintable(shown.join(QStringLiteral(" || "))));
    QCOMPARE(designState(w), before);
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_7")));
    w.mnuEDelete_Click();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("g_2")));
    w.mnuEPaste_Click();
    w.mnuOGenerateForm_Click();
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QCOMPARE(f.designRows(), control);
}

QStringList TestCommandSequences::controlRows(
    const std::function<void(frm_QuillmarEditor &)> &sequence)
{
    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.open();
    sequence(w);
    w.mnuFSave_Click();
    const QStringList rows = f.designRows();
    f.tearDown();
    if (!f.setUp())
        return {f.reason()};
    return rows;
}

QTEST_MAIN(TestCommandSequences)
#include "tst_commandsequences.moc"
