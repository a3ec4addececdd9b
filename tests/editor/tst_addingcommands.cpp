// The rules every command that adds fields keeps. The most fields a Save
// stores holds for each of them: Insert > Field, Insert > Picture, Insert
// workflow field, the Add of the table-field picker and the drop from it,
// Shift+9 and Generate form. A command that would take the design past
// that many refuses with one box naming the count it would give, and
// changes nothing (the records, the tree, the current node, the change
// flag); one that stays within it adds. And a command whose fields bear a
// name the load removes more than once refuses each with one box. Shift+9
// and Generate form, which make many fields at once, take the free field
// slots all or nothing: one that would take the last free slot (and run
// the reserve out for the run) refuses with one box and changes nothing.

#include "EditorRunFixture.h"
#include "SheetRun.h"
#include "TableDialogAnswer.h"

#include "editor/TableFields.h"
#include "layout/DesignChecks.h"
#include "model/Items.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

using namespace qme;
using namespace qme::test;

namespace {

// What the command changes when it adds: the tree's nodes with their
// texts, the live fields, the current node and the change flag.
QString designState(frm_QuillmarEditor &w)
{
    QString state;
    const std::function<void(const Node *, int)> walk = [&](const Node *node, int depth) {
        for (; node; node = node->next()) {
            state += QString(depth, QLatin1Char(' ')) + node->key() + QLatin1Char(' ')
                + node->text() + QLatin1Char('\n');
            walk(node->firstChild(), depth + 1);
        }
    };
    walk(w.tvwGroups().firstRootNode(), 0);
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        if (gaFields[size_t(slot)].lFieldId > 0)
            state += QStringLiteral("%1 %2\n").arg(slot).arg(gaFields[size_t(slot)].sFieldName);
    }
    const Node *selected = w.tvwGroups().selectedItem();
    state += QStringLiteral("selected %1, changed %2\n")
                 .arg(selected ? selected->key() : QString())
                 .arg(gbDesignChanged);
    return state;
}

// The picker loaded and shown, its first row selected, the details group
// the current node of the main tree.
frm_TableFields *pickFirstRow(frm_QuillmarEditor &w)
{
    w.menuItem(QStringLiteral("mnuOOneTableField"))->trigger();
    frm_TableFields *picker = w.tableFields();
    if (!picker || picker->tvwFields().count() == 0)
        return nullptr;
    picker->tvwFields().setSelectedItem(picker->tvwFields().nodeAt(1));
    w.SetFocusToNode(QStringLiteral("g_2"));
    return picker;
}

void run(frm_QuillmarEditor &w, const QString &command)
{
    if (command == QLatin1String("Add")) {
        if (frm_TableFields *picker = pickFirstRow(w))
            picker->cmdApply_Click();
    } else if (command == QLatin1String("drop")) {
        if (pickFirstRow(w))
            w.treeCommands().mDropFromPicker();
    } else if (command == QLatin1String("Shift+9")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_ParenLeft, Qt::ShiftModifier, QStringLiteral("("));
        w.mHandleKey(&key, true);
    } else {
        w.SetFocusToNode(QStringLiteral("g_2"));
        w.mUpdateCommandStates();
        QAction *item = w.menuItem(command);
        QVERIFY2(item && item->isEnabled(), qPrintable(command));
        item->trigger();
    }
}

// Adds columns to the demo's order headers, each of an amount's domain and
// label, so that the main table has more columns than a Save stores fields.
bool addOrderColumns(const EditorRunFixture &f, int columns, QString &why)
{
    QSqlQuery query(f.dictionary.shared()->database());
    const bool added = query.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, comb, "
                       "pacd, cdom, dept, mand, acti, rfpa, rfmo, rffn, rffd, clab) SELECT 'dm', "
                       "'ord', '100', 'D01', '00', '', printf('x%04d', i), 100 + i, 2, 'dm', 'amnt', "
                       "0, 2, 1, '', '', '', '', 'dmamnt' FROM n")
            .arg(columns));
    if (!added)
        why = query.lastError().text();
    return added;
}

} // namespace

class TestAddingCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
    }

    void everyAddingCommand_data();
    void everyAddingCommand();
    void oneBoxForNamesTheLoadRemoves_data();
    void oneBoxForNamesTheLoadRemoves();
    void freeFieldSlotsAllOrNothing_data();
    void freeFieldSlotsAllOrNothing();
    void selectionGroupsFieldAtTheLimit_data();
    void selectionGroupsFieldAtTheLimit();

private:
    EditorRunFixture f;
};

void TestAddingCommands::everyAddingCommand_data()
{
    QTest::addColumn<QString>("command"); // a menu item, or the picker's Add, its drop, Shift+9
    QTest::addColumn<int>("fields");      // the design grown to that many first (0: the demo)
    QTest::addColumn<int>("columns");     // columns added to the main table first
    QTest::addColumn<QString>("added");   // what the box says the command would add
    QTest::addColumn<QString>("refused"); // what it says was done instead; empty: no box

    const QString field = kFieldAdded;
    const QString none = kNoFieldAdded;
    QTest::newRow("Insert > Field at 999") << "mnuEInsertField" << 999 << 0 << field << none;
    QTest::newRow("Insert > Field at 998") << "mnuEInsertField" << 998 << 0 << field << QString();
    QTest::newRow("Insert > Picture at 999")
        << "mnuInsertPicture" << 999 << 0 << kPictureAdded << kNoPictureAdded;
    QTest::newRow("Insert workflow field at 999")
        << "mnuInsertWorkflow" << 999 << 0 << field << none;
    QTest::newRow("Table fields Add at 999") << "Add" << 999 << 0 << field << none;
    QTest::newRow("Table fields Add at 998") << "Add" << 998 << 0 << field << QString();
    QTest::newRow("drop from Table fields at 999") << "drop" << 999 << 0 << field << none;
    QTest::newRow("Shift+9 past 999") << "Shift+9" << 0 << 1000 << kFieldsAdded << none;
    QTest::newRow("Generate form past 999")
        << "mnuOGenerateForm" << 0 << 1000 << QStringLiteral("the fields generated")
        << QStringLiteral("the form was not generated");
}

void TestAddingCommands::everyAddingCommand()
{
    QFETCH(QString, command);
    QFETCH(int, fields);
    QFETCH(int, columns);
    QFETCH(QString, added);
    QFETCH(QString, refused);
    QString why;
    if (columns > 0)
        QVERIFY2(addOrderColumns(f, columns, why), qPrintable(why));
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    if (fields > 0)
        EditorRunFixture::growDesignTo(w, fields);
    // Room for what the columns make, so that no reserve runs out first.
    for (int slot = 0; slot < columns + 50; ++slot) {
        tField free;
        free.lFieldId = -1;
        gaFields.push_back(free);
    }
    // The picker's commands load it first; its load is not the command.
    if (command == QLatin1String("Add") || command == QLatin1String("drop"))
        QVERIFY(pickFirstRow(w));
    w.SetFocusToNode(QStringLiteral("g_2"));
    const qint32 before = glActiveFieldCount();
    const QString state = designState(w);
    const qsizetype boxes = f.platform->prompts.shown().size();
    const QString shape = gsFieldLimitTemplate(added, refused);
    // Generate form asks before it replaces the design.
    const bool asks = command == QLatin1String("mnuOGenerateForm");
    if (asks)
        f.expectHostBox(QStringLiteral("qmrs0010"), 52, vbYes);
    if (!refused.isEmpty())
        f.platform->prompts.expectMessage(shape.section(QStringLiteral("%1"), 0, 0),
                                          vbExclamation | vbOKOnly);

    run(w, command);

    QVERIFY(f.platform->prompts.verifyAllShown());
    if (refused.isEmpty()) {
        QCOMPARE(f.platform->prompts.shown().size(), boxes);
        QCOMPARE(glActiveFieldCount(), before + 1);
        return;
    }
    QCOMPARE(f.platform->prompts.shown().size(), boxes + (asks ? 2 : 1));
    // The count named is the one the command would have given.
    const QString text = f.platform->prompts.shown().last().text;
    const QRegularExpressionMatch count
        = QRegularExpression(QStringLiteral("would contain (\\d+) fields")).match(text);
    QVERIFY2(count.hasMatch(), qPrintable(text));
    QCOMPARE(text, gsFieldLimitText(added, refused, count.captured(1).toInt()));
    if (columns == 0)
        QCOMPARE(count.captured(1).toInt(), before + 1);
    else
        QVERIFY(count.captured(1).toInt() > kMostFieldsStored);
    QCOMPARE(glActiveFieldCount(), before);
    QCOMPARE(designState(w), state);
}

// Two columns of the order headers refer to a table whose description
// column the field made of it would name actual.occ: Shift+9 and Generate
// form refuse that field for each of them, with one box.
void TestAddingCommands::oneBoxForNamesTheLoadRemoves_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Shift+9") << "Shift+9";
    QTest::newRow("Generate form") << "mnuOGenerateForm";
}

void TestAddingCommands::oneBoxForNamesTheLoadRemoves()
{
    QFETCH(QString, command);
    QSqlQuery query(f.dictionary.shared()->database());
    for (const char *insert :
         {"INSERT INTO sim_vrc_facts (cpac, vers, rele, cust, development, tiv) VALUES ('ac', "
          "'D01', '00', '', 1, 1700)",
          "INSERT INTO kxadv420 (cpac, cmod, flno, vers, rele, cust) VALUES ('ac', 'tua', 'l', "
          "'D01', '00', '')",
          "INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, comb, pacd, cdom, "
          "dept, mand, acti, rfpa, rfmo, rffn, rffd, clab) VALUES ('ac', 'tua', 'l', 'D01', '00', "
          "'', 'occ', 1, 2, 'dm', 'dsca', 0, 2, 1, '', '', '', '', 'dmdsca')",
          "INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, comb, pacd, cdom, "
          "dept, mand, acti, rfpa, rfmo, rffn, rffd, clab) VALUES ('ac', 'tua', 'l', 'D01', '00', "
          "'', 'code', 2, 2, 'dm', 'cuno', 0, 1, 1, '', '', '', '', 'dmcuno')",
          "INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, comb, pacd, cdom, "
          "dept, mand, acti, rfpa, rfmo, rffn, rffd, clab) VALUES ('dm', 'ord', '100', 'D01', "
          "'00', '', 'rfa', 20, 2, 'dm', 'cuno', 0, 2, 1, 'ac', 'tua', 'l', 'code', 'dmcuno')",
          "INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, comb, pacd, cdom, "
          "dept, mand, acti, rfpa, rfmo, rffn, rffd, clab) VALUES ('dm', 'ord', '100', 'D01', "
          "'00', '', 'rfb', 21, 2, 'dm', 'cuno', 0, 2, 1, 'ac', 'tua', 'l', 'code', 'dmcuno')"})
        QVERIFY2(query.exec(QLatin1String(insert)), qPrintable(query.lastError().text()));
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const qsizetype boxes = f.platform->prompts.shown().size();
    if (command == QLatin1String("mnuOGenerateForm"))
        f.expectHostBox(QStringLiteral("qmrs0010"), 52, vbYes);
    f.platform->prompts.expectMessage(kLoadRemovesNameText.arg(QStringLiteral("actual.occ")),
                                      vbExclamation | vbOKOnly);

    run(w, command);

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(),
             boxes + (command == QLatin1String("mnuOGenerateForm") ? 2 : 1));
    // The two columns are fields; no field bears the name.
    QVERIFY(EditorRunFixture::slotOf(QStringLiteral("dmord100.rfa")) > 0);
    QVERIFY(EditorRunFixture::slotOf(QStringLiteral("dmord100.rfb")) > 0);
    QCOMPARE(EditorRunFixture::slotOf(QStringLiteral("actual.occ")), -1);
}

void TestAddingCommands::freeFieldSlotsAllOrNothing_data()
{
    QTest::addColumn<QString>("command"); // Shift+9, or Generate form's menu item
    QTest::addColumn<int>("beyond");      // free field slots beyond what the command takes

    for (const char *command : {"Shift+9", "mnuOGenerateForm"}) {
        QTest::addRow("%s, ten slots short", command) << command << -10;
        QTest::addRow("%s, needing every free slot", command) << command << 0;
        QTest::addRow("%s, one slot beyond", command) << command << 1;
    }
}

// The main table with 30 columns more than the demo has fields. Shift+9
// makes a field of each; Generate form makes the whole form again, in the
// slots the demo's fields leave free and the free ones. With the free
// slots set around what the command takes (found by a run with room), a
// command that would take the last free slot refuses with one box naming
// what it needs and what is spare, and changes nothing: no field is made,
// the reserve has not run out and Insert > Field adds as before. One with
// a slot beyond adds every field without a box.
void TestAddingCommands::freeFieldSlotsAllOrNothing()
{
    QFETCH(QString, command);
    QFETCH(int, beyond);
    constexpr int kColumns = 30;
    QString why;
    QVERIFY2(addOrderColumns(f, kColumns, why), qPrintable(why));
    const bool generate = command == QLatin1String("mnuOGenerateForm");

    // The fields the command makes, counted in a run with room for all.
    frm_QuillmarEditor &control = f.open();
    QVERIFY(!control.programEnded());
    const qint32 demoFields = glActiveFieldCount();
    if (generate)
        f.expectHostBox(QStringLiteral("qmrs0010"), 52, vbYes);
    run(control, command);
    QVERIFY(f.platform->prompts.verifyAllShown());
    QVERIFY(!gbOutOfResources);
    const qint32 made = generate ? glActiveFieldCount() : glActiveFieldCount() - demoFields;
    QVERIFY(made >= kColumns);
    f.window.reset();

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    // Generate form frees the slots of the fields it replaces.
    const qint32 wanted = made + beyond - (generate ? demoFields : 0);
    const qint32 had = glFreeFieldSlots();
    QVERIFY(had >= wanted);
    gaFields.resize(gaFields.size() - size_t(had - wanted));
    QCOMPARE(glFreeFieldSlots(), wanted);
    w.SetFocusToNode(QStringLiteral("g_2"));
    const QString state = designState(w);
    const qsizetype boxes = f.platform->prompts.shown().size();
    if (generate)
        f.expectHostBox(QStringLiteral("qmrs0010"), 52, vbYes);
    const bool refused = beyond < 1;
    const QString needs = generate ? QStringLiteral("The generated form needs")
                                   : QStringLiteral("The fields of the main table's columns need");
    const QString nothing = generate ? QStringLiteral("The form was not generated")
                                     : QStringLiteral("No field was added");
    if (refused)
        f.platform->prompts.expectMessage(
            gsFieldSlotsTemplate(needs, nothing).arg(made).arg(made + beyond - 1),
            vbExclamation | vbOKOnly);

    run(w, command);

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size() - boxes, (generate ? 1 : 0) + (refused ? 1 : 0));
    QVERIFY(!gbOutOfResources);
    if (!refused) {
        QCOMPARE(glActiveFieldCount(), generate ? made : demoFields + made);
        return;
    }
    QCOMPARE(designState(w), state);
    w.SetFocusToNode(QStringLiteral("f_7"));
    w.mUpdateCommandStates();
    QVERIFY(w.menuItem(QStringLiteral("mnuEInsertField"))->isEnabled());
    w.mnuEInsertField_Click();
    QCOMPARE(glActiveFieldCount(), demoFields + 1);
}

void TestAddingCommands::selectionGroupsFieldAtTheLimit_data()
{
    QTest::addColumn<int>("fields"); // the design grown to that many first

    QTest::newRow("998 fields") << 998;
    QTest::newRow("999 fields") << 999;
}

// The print orders' generated form grown to the count; the selection
// group's sheet: "Selection group" ticked with the order table as its
// parent table, OK. The selection field it adds keeps the field limit as
// every other road: at 999 fields OK shows that one box, the sheet stays
// open with what was typed, and nothing changes; below it the field is
// added and the sheet closes.
void TestAddingCommands::selectionGroupsFieldAtTheLimit()
{
    QFETCH(int, fields);
    const InstalledPropertyChecks checks;
    frm_QuillmarEditor &w = f.openLine(QStringLiteral(
        "dm ord 1130s0001 2   2 D01  00               4, ,Print orders,erp, ,2020"));
    QVERIFY(!w.programEnded());
    answerTableDialog(QStringLiteral("dmord100"), false, true);
    w.mnuOGenerateForm_Click();
    QVERIFY(w.tvwGroups().node(QStringLiteral("g_2")));
    EditorRunFixture::growDesignTo(w, fields);
    QCOMPARE(glActiveFieldCount(), fields);
    const qsizetype boxes = f.platform->prompts.shown().size();

    PropertySheet &sheet = openSheet(w, QStringLiteral("g_1"));
    SheetControls &c = sheet.controls();
    QVERIFY(c.enabled(QStringLiteral("chkSelection")));
    c.setValue(QStringLiteral("chkSelection"), 1);
    c.setText(QStringLiteral("txtParentTable"), QStringLiteral("dmord100"));
    const QString state = designState(w);
    const bool refused = fields + 1 > kMostFieldsStored;
    if (refused)
        f.platform->prompts.expectMessage(gsFieldLimitText(kFieldAdded, kNoFieldAdded, fields + 1),
                                          vbExclamation | vbOKOnly);

    sheet.cmdOk_Click();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size() - boxes, refused ? 1 : 0);
    if (refused) {
        QVERIFY(c.visible(QStringLiteral("frm_Properties")));
        QCOMPARE(c.value(QStringLiteral("chkSelection")), 1);
        QCOMPARE(designState(w), state);
        QVERIFY(!gaGroups[1].bSelectionGroup);
        sheet.cmdCancel_Click();
        return;
    }
    QVERIFY(!c.visible(QStringLiteral("frm_Properties")));
    QCOMPARE(glActiveFieldCount(), fields + 1);
    QVERIFY(gbFieldNameInUse(QStringLiteral("sel.use.dmord100")));
    QVERIFY(gaGroups[1].bSelectionGroup);
}

QTEST_MAIN(TestAddingCommands)
#include "tst_addingcommands.moc"
