// Generate form end to end against the simulated host: the design of a
// session with a main table, the demo design replaced, the key order, the
// selection form of a type-4 session through the table dialog, and what
// Save stores afterwards.

#include "EditorRunFixture.h"
#include "SaveRoundTrip.h"
#include "TableDialogAnswer.h"
#include "editor/TableFields.h"
#include "editor/Type4Dialog.h"
#include "host/CallPath.h"
#include "host/FormData.h"
#include "host/globals.h"
#include "model/ModelDump.h"
#include "vemosim/HostErrors.h"

#include <QAction>
#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The command lines of the demo package's other two forms: the customers
// (session type 1, main table dmcom010, no stored design) and the print
// orders (session type 4, no main table).
const QString kCustomers = QStringLiteral("1120m0001");

QString customersLine()
{
    return QStringLiteral("dm ord 1120m0001 2   2 D01  00      dmcom010 1, ,Customers,erp, ,2020");
}

QString printOrdersLine()
{
    return QStringLiteral("dm ord 1130s0001 2   2 D01  00               4, ,Print orders,erp, ,2020");
}

const QString kDemoForm = QStringLiteral("1110m0001");
const QString kPrintOrders = QStringLiteral("1130s0001");

// Calls describe for every node in tree order with its depth.
void walk(const NodeTree &tree, const std::function<void(const Node *, int)> &describe)
{
    const std::function<void(const Node *, int)> visit = [&](const Node *node, int depth) {
        describe(node, depth);
        for (const Node *child = node->firstChild(); child; child = child->next())
            visit(child, depth + 1);
    };
    if (const Node *root = tree.node(kRootKey))
        visit(root, 0);
}

// The design as lines: the key indented two blanks a level, and for a field
// its name.
QStringList design(const NodeTree &tree)
{
    QStringList lines;
    walk(tree, [&lines](const Node *node, int depth) {
        QString line = QString(depth * 2, QLatin1Char(' ')) + node->key();
        const qint32 slot = glKeyIndex(node->key());
        if (gbIsFieldKey(node->key()) && gbIsFieldSlot(slot))
            line += QLatin1Char(' ') + gaFields[size_t(slot)].sFieldName;
        lines << line;
    });
    return lines;
}

// What a command leaves for every later one: the model as the dump shows it
// (the domains apart: one fetched is the host's answer whoever asked), the
// tree with its texts and selection, and the flags.
QString designState(const NodeTree &tree)
{
    QString text;
    const QString rule = QStringLiteral("######################### ");
    for (const QString &entry : gsModelDumpText().split(rule, Qt::SkipEmptyParts)) {
        if (!entry.startsWith(QLatin1String("Domain ")))
            text += rule + entry;
    }
    walk(tree, [&text](const Node *node, int depth) {
        text += QString(depth * 2, QLatin1Char(' ')) + node->key() + QLatin1Char(' ')
            + node->text() + QLatin1Char(' ') + node->image() + QLatin1Char('\n');
    });
    text += QStringLiteral("selected %1, highlight %2, changed %3, commands not loaded %4, "
                           "documentation deletes %5")
                .arg(tree.selectedItem() ? tree.selectedItem()->key() : QString(),
                     tree.dropHighlight() ? tree.dropHighlight()->key() : QString())
                .arg(gbDesignChanged)
                .arg(gbCommandsNotLoaded)
                .arg(gsPendingDocuDeletes.join(QLatin1Char(',')));
    return text;
}

// Every design row the dictionary holds of the form, one text per row.
QStringList designRows(const EditorRunFixture &f, const QString &form)
{
    QStringList all;
    for (const char *table : {"kxadv315", "kxadv301", "kxadv302", "kxadv308", "kxadv316"}) {
        for (const QVariantMap &row : f.rows(QLatin1String(table), form)) {
            QStringList values;
            for (auto v = row.cbegin(); v != row.cend(); ++v)
                values << v.key() + QLatin1Char('=') + v.value().toString();
            all << QLatin1String(table) + QLatin1Char(' ') + values.join(QLatin1Char('|'));
        }
    }
    return all;
}

} // namespace

class TestGenerateForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
        gsMainTable.clear();
    }

    void mainTableDesign();
    void demoDesignReplaced();
    void keyOrder_data();
    void keyOrder();
    void tooFewFreeSlotsGeneratesNothing();
    void selectionForm_data();
    void selectionForm();
    void selectionFormKeyOrder_data();
    void selectionFormKeyOrder();
    void selectionFormAgainAndWithoutYeno();
    void yesNoDomainNotRead_data();
    void yesNoDomainNotRead();
    void typeOneSessionWithoutMainTable();
    void questionThatCannotBeAskedChangesNothing();
    void unknownTableIsRefusedAndCanBeCorrected();
    void tableThatGivesNothingLeavesTheDesignUnchanged();
    void commandMarkedForDeletionKeepsItsMark_data();
    void commandMarkedForDeletionKeepsItsMark();
    void readNotAnsweredChangesNothing_data();
    void readNotAnsweredChangesNothing();
    void givenBackOverAStoredDesignWithAFieldCommand();
    void commandsMadeSessionCommandsStaySoWhenReadAgain();

private:
    bool sql(const QString &statement)
    {
        QSqlQuery query(f.dictionary.shared()->database());
        return query.exec(statement);
    }

    int count(const QString &statement)
    {
        QSqlQuery query(f.dictionary.shared()->database());
        return query.exec(statement) && query.next() ? query.value(0).toInt() : -1;
    }

    // Generate form on the demo form (its question answered Yes) or on the
    // print orders (the table dialog answered with the order table), then
    // Save; the boxes shown by the command.
    QStringList generate(frm_QuillmarEditor &w, bool printOrders)
    {
        f.platform->prompts.clearShown();
        m_behindBoxes.clear();
        // What stands behind each box: the tree as the view shows it.
        f.platform->prompts.whileShown = [this, &w](const ScriptedPrompts::Shown &) {
            m_behindBoxes << (w.tvwGroupsView()->nodeTree() == &w.tvwGroups()
                                  ? design(w.tvwGroups())
                                  : QStringList {QStringLiteral("no design")});
        };
        if (printOrders)
            answerTableDialog(QStringLiteral("dmord100"), false, true);
        // As the user gives it: one command, which meets a lock once.
        w.menuItem(QStringLiteral("mnuOGenerateForm"))->trigger();
        f.platform->prompts.whileShown = nullptr;
        QStringList boxes;
        for (const ScriptedPrompts::Shown &shown : f.platform->prompts.shown())
            boxes << shown.text.simplified();
        return boxes;
    }
    // The rows Save stores after Generate form without a fault, per form
    // (and for the print orders holding the demo's stored design).
    QStringList controlRows(bool printOrders, bool storedDesign);
    // The print orders hold a copy of the demo's stored design, with its
    // form commands and the documentation of its fields.
    bool storeDemoDesignAsPrintOrders()
    {
        for (const char *table : {"kxadv315", "kxadv301", "kxadv302", "kxadv308", "kxadv316"}) {
            const QString copy = QStringLiteral("design_copy");
            if (!sql(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM %2 WHERE cfrm = '%3'")
                         .arg(copy, QLatin1String(table), kDemoForm))
                || !sql(QStringLiteral("UPDATE %1 SET cfrm = '%2'").arg(copy, kPrintOrders))
                || !sql(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(QLatin1String(table), copy))
                || !sql(QStringLiteral("DROP TABLE %1").arg(copy)))
                return false;
        }
        return sql(QStringLiteral("INSERT INTO kxadv150 (cpac, vers, rele, cust, ktex, rkey, hdre, "
                                  "text) SELECT cpac, vers, rele, cust, ktex, 'ord%1' || "
                                  "substr(rkey, 13), hdre, text FROM kxadv150 WHERE rkey LIKE "
                                  "'ord%2%'")
                       .arg(kPrintOrders, kDemoForm));
    }

    EditorRunFixture f;
    QHash<int, QStringList> m_controlRows;
    QList<QStringList> m_behindBoxes;
};

// Made once per form, on a fixture of its own that is then made afresh for
// the test.
QStringList TestGenerateForm::controlRows(bool printOrders, bool storedDesign)
{
    const int key = (printOrders ? 2 : 0) + (storedDesign ? 1 : 0);
    if (!m_controlRows.contains(key)) {
        if (storedDesign && !storeDemoDesignAsPrintOrders())
            return {QStringLiteral("the demo's design could not be copied")};
        f.platform->prompts.lenient = true;
        frm_QuillmarEditor &w = printOrders ? f.openLine(printOrdersLine()) : f.open();
        generate(w, printOrders);
        w.mnuFSave_Click();
        m_controlRows.insert(key, designRows(f, printOrders ? kPrintOrders : kDemoForm));
        f.tearDown();
        gsMainTable.clear();
        if (!f.setUp())
            return {f.reason()};
    }
    return m_controlRows.value(key);
}

void TestGenerateForm::mainTableDesign()
{
    frm_QuillmarEditor &w = f.openLine(customersLine());
    QVERIFY(!w.programEnded());
    QCOMPARE(w.tvwGroups().count(), 1);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.tvwGroupsView()->setFocus();
    const qsizetype mark = f.callMark();

    QTest::keyClick(w.tvwGroupsView(), Qt::Key_F11, Qt::ControlModifier);

    const QStringList expected {"g_0", "  g_1", "    f_1 dmcom010.cuno", "  g_2",
                                "    f_2 dmcom010.dsca"};
    QCOMPARE(design(w.tvwGroups()), expected);
    QVERIFY(gaGroups[1].bRepeatingGroup);
    QVERIFY(gaGroups[1].sLabelCode.isEmpty());
    QVERIFY(!gaGroups[2].bRepeatingGroup);
    for (const qint32 slot : {1, 2}) {
        QVERIFY(gaFields[size_t(slot)].bIsTableField);
        QVERIFY(gaFields[size_t(slot)].bImmediateBehind);
    }
    QVERIFY(gbDesignChanged);
    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("g_0"));
    QCOMPARE(w.tvwGroups().dropHighlight()->key(), QStringLiteral("g_0"));
    QVERIFY(w.tableFields());
    QVERIFY(!w.tableFields()->isVisible());

    const QStringList index = f.calls({QStringLiteral("get.index.fields")}, mark);
    QCOMPARE(index.size(), 1);
    QVERIFY2(index.first().startsWith(
                 QStringLiteral("get.index.fields(\"dm\",\"com\",\"010\",\"D01 \",\"00\",\"    \",\"")
                 + QString(576, QLatin1Char(' ')) + QLatin1Char('"')),
             qPrintable(index.first()));
    // No host call per field: the picker's load, the key list and the
    // batch fetchers only.
    QStringList perCall;
    for (const QString &call : f.calls({}, mark))
        perCall << call.left(call.indexOf(QLatin1Char('(')));
    perCall.removeDuplicates();
    perCall.removeAll(QStringLiteral("get.label")); // the picker's own captions
    for (const QString &name : perCall)
        QVERIFY2(f.calls({name}, mark).size() <= 3, qPrintable(f.calls({name}, mark).join('\n')));

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QStringList groups;
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv315"), kCustomers))
        groups << row.value("grpi").toString();
    groups.sort();
    QCOMPARE(groups, (QStringList {"1", "2", "3"}));
    for (const qint32 slot : {1, 2}) {
        QVERIFY(!f.fieldRow(QStringLiteral("kxadv301"), slot, kCustomers).isEmpty());
        QVERIFY(!f.fieldRow(QStringLiteral("kxadv308"), slot, kCustomers).isEmpty());
    }

    f.window.reset();
    frm_QuillmarEditor &reopened = f.openLine(customersLine());
    QVERIFY(!reopened.programEnded());
    QCOMPARE(design(reopened.tvwGroups()), expected);
}

void TestGenerateForm::demoDesignReplaced()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const QStringList before = design(w.tvwGroups());

    f.expectHostBox(QStringLiteral("qmrs0010"), vbYesNo + vbExclamation, vbNo);
    w.mnuOGenerateForm_Click();
    QCOMPARE(design(w.tvwGroups()), before);
    QVERIFY(!gbDesignChanged);

    f.expectHostBox(QStringLiteral("qmrs0010"), vbYesNo + vbExclamation, vbYes);
    w.mnuOGenerateForm_Click();

    QCOMPARE(design(w.tvwGroups()),
             (QStringList {"g_0", "  g_1", "    f_1 dmord100.orno", "  g_2",
                           "    f_2 dmord100.cuno", "      f_3 dmcom010.dsca",
                           "    f_4 dmord100.odat", "    f_5 dmord100.stat",
                           "    f_6 dmord100.amnt", "    f_7 dmord100.appr",
                           "    f_8 dmord100.note", "    f_9 dmord100.dlad",
                           "    f_10 dmord100.dlad", "    f_11 dmord100.dlad",
                           "    f_12 dmord100.item"}));
    QCOMPARE(w.tvwGroups().node(QStringLiteral("f_2"))->image(), QStringLiteral("reffield"));
    const tField &description = gaFields[3];
    QCOMPARE(int(description.lFieldType), glGetEnumValue(gaFieldTypes, QStringLiteral("display")));
    QVERIFY(description.bDependent);
    // The old slots beyond the new design are free.
    for (qint32 slot = 13; slot <= giNrOfFields; ++slot)
        QVERIFY2(!gbIsFieldSlot(slot) || gaFields[size_t(slot)].sNodeKey.isEmpty()
                     || !w.tvwGroups().node(gaFields[size_t(slot)].sNodeKey),
                 qPrintable(QString::number(slot)));
    const qint32 session = glGetEnumValue(gaCommandTypes, QStringLiteral("session"));
    for (size_t c = 1; c < gaSpecificCommands.size(); ++c) {
        const tSpecificCommand &command = gaSpecificCommands[c];
        if (command.nSpecificCommandId < 0)
            continue;
        QCOMPARE(command.lLinkId, qint16(0));
        QCOMPARE(command.Grpi, qint16(0));
        QCOMPARE(command.lFieldId, qint16(0));
        QCOMPARE(int(command.nCommandType), session);
    }

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QStringList commands;
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv316")))
        commands << QStringLiteral("%1 %2 %3")
                        .arg(row.value("sern").toInt())
                        .arg(row.value("btyp").toInt())
                        .arg(row.value("sequ").toInt());
    commands.sort();
    // The menu command (sern 4) is not one the editor loads: its row stays.
    QCOMPARE(commands, (QStringList {"1 1 0", "2 1 0", "3 1 0", "4 4 0"}));
    // The customer field is still there, and so is its documentation.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM kxadv150 "
                                  "WHERE rkey = 'ord1110m0001dmord100.cuno'")),
             1);
    // No design row of a slot the new design does not use.
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), 13), QVariantMap());
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), 14), QVariantMap());
}

void TestGenerateForm::keyOrder_data()
{
    QTest::addColumn<QStringList>("keys"); // the key columns the host lists, in key order
    QTest::addColumn<QString>("combined"); // a column whose picker row counts as combined
    QTest::addColumn<QStringList>("expected");

    // dmcom010 lists cuno and dsca; the test adds regn after them.
    QTest::newRow("keys against the picker's order")
        << QStringList {"regn", "cuno"} << QString()
        << QStringList {"g_0", "  g_1", "    f_3 dmcom010.regn", "    f_1 dmcom010.cuno", "  g_2",
                        "    f_2 dmcom010.dsca"};
    QTest::newRow("three keys in reverse")
        << QStringList {"regn", "dsca", "cuno"} << QString()
        << QStringList {"g_0", "  g_1", "    f_3 dmcom010.regn", "    f_2 dmcom010.dsca",
                        "    f_1 dmcom010.cuno", "  g_2"};
    QTest::newRow("one key column")
        << QStringList {"regn"} << QString()
        << QStringList {"g_0", "  g_1", "    f_3 dmcom010.regn", "  g_2", "    f_1 dmcom010.cuno",
                        "    f_2 dmcom010.dsca"};
    QTest::newRow("a combined key column gets no field")
        << QStringList {"regn", "cuno"} << "cuno"
        << QStringList {"g_0", "  g_1", "    f_2 dmcom010.regn", "  g_2", "    f_1 dmcom010.dsca"};
    QTest::newRow("no key columns: everything in the details")
        << QStringList() << QString()
        << QStringList {"g_0", "  g_2", "    f_1 dmcom010.cuno", "    f_2 dmcom010.dsca",
                        "    f_3 dmcom010.regn"};
}

void TestGenerateForm::keyOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, combined);
    QFETCH(QStringList, expected);
    QVERIFY(sql(QStringLiteral("DELETE FROM sim_index_fields WHERE cmod = 'com'")));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QVERIFY(sql(QStringLiteral("INSERT INTO sim_index_fields (cpac, cmod, flno, seqn, name) "
                                   "VALUES ('dm', 'com', '010', %1, 'dmcom010.%2')")
                        .arg(i + 1)
                        .arg(keys.at(i))));
    }
    QVERIFY(sql(QStringLiteral(
        "INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, comb, pacd, cdom, "
        "dept, mand, acti, rfpa, rfmo, rffn, rffd, clab) VALUES ('dm', 'com', '010', 'D01', '00', "
        "'', 'regn', 90, 2, 'dm', 'dsca', 0, 2, 1, '', '', '', '', 'dmdsca')")));
    frm_QuillmarEditor &w = f.openLine(customersLine());
    QVERIFY(!w.programEnded());
    frm_TableFields &picker = w.mLoadTableFieldPicker();
    if (!combined.isEmpty()) {
        for (size_t i = 1; i < gaTableFields.size(); ++i) {
            if (gaTableFields[i].sFieldName == combined)
                gaTableFields[i].bCombined = true;
        }
    }
    Q_UNUSED(picker);

    w.mnuOGenerateForm_Click();

    QCOMPARE(design(w.tvwGroups()), expected);
    if (keys.isEmpty())
        QCOMPARE(gaGroups[1].Grpi, qint16(-1));
}

void TestGenerateForm::tooFewFreeSlotsGeneratesNothing()
{
    frm_QuillmarEditor &w = f.openLine(customersLine());
    QVERIFY(!w.programEnded());
    // Room for one field: taking slot 1 would run the reserve out. The
    // form is not generated, with one box, and the reserve is left.
    gaFields.resize(2);
    const QStringList before = design(w.tvwGroups());
    gbDesignChanged = false;
    f.platform->prompts.expectMessage(QStringLiteral("The generated form needs"),
                                      vbExclamation | vbOKOnly, vbOK);

    w.mnuOGenerateForm_Click();

    QVERIFY(!gbOutOfResources);
    QCOMPARE(design(w.tvwGroups()), before);
    QVERIFY(!gbDesignChanged);
    QCOMPARE(gaFields.size(), size_t(2));
    QVERIFY(f.platform->prompts.shown().last().text.endsWith(
        QLatin1String("the design has 0 to spare. The form was not generated.")));
}

void TestGenerateForm::selectionForm_data()
{
    QTest::addColumn<bool>("separateLines");
    QTest::addColumn<QStringList>("expected"); // key, name, label code, label position

    QTest::newRow("from and to on one line")
        << false
        << QStringList {"g_0", "  g_1 dmgen.select", "    f_1 label.only dmgen.from.uc 2",
                        "      f_2 label.only dmgen.to.uc 2", "    f_3 orno.f dmorno",
                        "      f_4 orno.t dmgen.hyphen", "  g_2 dmgen.attachments",
                        "    f_5 note.txt"};
    QTest::newRow("on separate lines")
        << true
        << QStringList {"g_0", "  g_1 dmgen.select", "    f_1 label.only dmorno 1",
                        "      f_2 orno.f dmgen.from.lc 3", "      f_3 orno.t dmgen.to.lc",
                        "  g_2 dmgen.attachments", "    f_4 note.txt"};
}

void TestGenerateForm::selectionForm()
{
    QFETCH(bool, separateLines);
    QFETCH(QStringList, expected);
    frm_QuillmarEditor &w = f.openLine(printOrdersLine());
    QVERIFY(!w.programEnded());
    QVERIFY(gbMainTableUnavailable());
    const qsizetype mark = f.callMark();

    answerTableDialog(QStringLiteral("dmord100"), separateLines, true);
    w.mnuOGenerateForm_Click();

    QVERIFY(w.treeCommands().mbOkPressed);
    QCOMPARE(w.treeCommands().mbType4A, !separateLines);
    QCOMPARE(gsMainTable, QStringLiteral("dmord100"));
    QCOMPARE(gFormContext.sMainTablePackage.text(), QStringLiteral("dm"));
    QCOMPARE(gFormContext.sMainTableModule.text(), QStringLiteral("ord"));
    QCOMPARE(gFormContext.sMainTableNumber.text(), QStringLiteral("100"));
    const QStringList yeno = f.calls({QStringLiteral("get.domain.vrc")}, mark);
    QCOMPARE(yeno.size(), 1);
    QVERIFY2(yeno.first().startsWith(QStringLiteral("get.domain.vrc(\"dm\",\"yeno")),
             qPrintable(yeno.first()));

    QStringList lines;
    walk(w.tvwGroups(), [&lines](const Node *node, int depth) {
        QString line = QString(depth * 2, QLatin1Char(' ')) + node->key();
        const qint32 index = glKeyIndex(node->key());
        if (gbIsGroupKey(node->key()) && index > 0) {
            const tGroup &group = gaGroups[size_t(index)];
            line += QLatin1Char(' ') + group.sLabelCode;
            if (!group.bShowGroupBox || !group.bGroupInSingleOcc || group.bGroupInMultiOcc)
                line += QStringLiteral(" (not a single-occurrence group box)");
        } else if (gbIsFieldKey(node->key())) {
            const tField &field = gaFields[size_t(index)];
            line += QLatin1Char(' ') + field.sFieldName;
            if (!field.sFieldName.endsWith(QLatin1String(".txt")))
                line += QLatin1Char(' ') + field.sLabelCode;
            if (field.sFieldName == QLatin1String("label.only")
                || (field.sFieldName.endsWith(QLatin1String(".f")) && field.lLabelPosition != 1))
                line += QLatin1Char(' ') + QString::number(field.lLabelPosition);
        }
        lines << line;
    });
    QCOMPARE(lines, expected);

    const tField &to = gaFields[size_t(separateLines ? 3 : 4)];
    QVERIFY(to.bDependent);
    QCOMPARE(to.sDefaultValue, QStringLiteral("fmax($#)"));
    const tField &companion = gaFields[size_t(separateLines ? 4 : 5)];
    QCOMPARE(companion.sDomainPackage, QStringLiteral("dm"));
    QCOMPARE(companion.sDomainCode, QStringLiteral("yeno"));
    QCOMPARE(companion.sDefaultValue, QStringLiteral("dmyeno.no"));
}

void TestGenerateForm::selectionFormKeyOrder_data()
{
    QTest::addColumn<bool>("separateLines");
    QTest::addColumn<QStringList>("expected"); // the overview's children and theirs

    // The picker lists orno, ..., odat, ..., note, ..., item; the keys are
    // item, odat, orno. On one line the headings stay first. (The note's
    // companion takes its slot before the item's fields.)
    QTest::newRow("from and to on one line")
        << false
        << QStringList {"g_0", "  g_1", "    f_1 label.only", "      f_2 label.only",
                        "    f_8 item.f", "      f_9 item.t", "    f_5 odat.f", "      f_6 odat.t",
                        "    f_3 orno.f", "      f_4 orno.t", "  g_2", "    f_7 note.txt"};
    QTest::newRow("on separate lines")
        << true
        << QStringList {"g_0", "  g_1", "    f_8 label.only", "      f_9 item.f",
                        "      f_10 item.t", "    f_4 label.only", "      f_5 odat.f",
                        "      f_6 odat.t", "    f_1 label.only", "      f_2 orno.f",
                        "      f_3 orno.t", "  g_2", "    f_7 note.txt"};
}

void TestGenerateForm::selectionFormKeyOrder()
{
    QFETCH(bool, separateLines);
    QFETCH(QStringList, expected);
    QVERIFY(sql(QStringLiteral("DELETE FROM sim_index_fields WHERE cmod = 'ord'")));
    QVERIFY(sql(QStringLiteral("INSERT INTO sim_index_fields (cpac, cmod, flno, seqn, name) VALUES "
                               "('dm', 'ord', '100', 1, 'dmord100.item'), "
                               "('dm', 'ord', '100', 2, 'dmord100.odat'), "
                               "('dm', 'ord', '100', 3, 'dmord100.orno')")));
    frm_QuillmarEditor &w = f.openLine(printOrdersLine());
    QVERIFY(!w.programEnded());

    answerTableDialog(QStringLiteral("dmord100"), separateLines, true);
    w.mnuOGenerateForm_Click();

    QCOMPARE(design(w.tvwGroups()), expected);
}

void TestGenerateForm::selectionFormAgainAndWithoutYeno()
{
    QVERIFY(sql(QStringLiteral("DELETE FROM kxadv400 WHERE cpac = 'dm' AND cdom = 'yeno'")));
    frm_QuillmarEditor &w = f.openLine(printOrdersLine());
    QVERIFY(!w.programEnded());

    answerTableDialog(QStringLiteral("dmord100"), false, true);
    f.expectHostBox(QStringLiteral("qmrs0154"), vbOKOnly + vbExclamation, vbOK,
                    {QStringLiteral("dmyeno")});
    // The companion is made with it all the same, and the domain fetch says
    // so too.
    f.expectHostBox(QStringLiteral("qmrs0209"), vbOKOnly + vbExclamation, vbOK,
                    {QStringLiteral("\"dmyeno\"")});
    w.mnuOGenerateForm_Click();
    Node *companion = w.tvwGroups().node(QStringLiteral("f_5"));
    QVERIFY(companion);
    QCOMPARE(gaFields[5].sDomainCode, QStringLiteral("yeno"));

    // The next run asks first, and shows the chosen table locked; Cancel
    // changes nothing.
    const QStringList before = design(w.tvwGroups());
    bool shownLocked = false;
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [&shownLocked, poll] {
        auto *dialog = qobject_cast<frm_Type4 *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        shownLocked = dialog->txtTablename()->text() == QLatin1String("dmord100")
            && !dialog->txtTablename()->isEnabled();
        dialog->cmdCancel()->click();
    });
    poll->start();
    f.expectHostBox(QStringLiteral("qmrs0010"), vbYesNo + vbExclamation, vbYes);
    w.mnuOGenerateForm_Click();
    QVERIFY(shownLocked);
    QVERIFY(!w.treeCommands().mbOkPressed);
    QCOMPARE(design(w.tvwGroups()), before);
}

void TestGenerateForm::yesNoDomainNotRead_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("refused") << "refused";
    QTest::newRow("in use") << "in use";
    QTest::newRow("control") << "";
}

// The yes/no companions' domain is read with the rest, before the design
// changes: a read the host refuses or that meets the dictionary in use
// generates nothing, with the host's box and the command's, or the in-use
// box alone; the same command afterwards generates the form.
void TestGenerateForm::yesNoDomainNotRead()
{
    QFETCH(QString, fault);
    // A length the host's domain record cannot hold makes it refuse the
    // domain.
    if (fault == QLatin1String("refused"))
        QVERIFY(sql(QStringLiteral("UPDATE kxadv400 SET leng = 5000, lene = 5000 WHERE cpac = 'dm' "
                                   "AND cdom = 'yeno'")));
    frm_QuillmarEditor &w = f.openLine(printOrdersLine());
    QVERIFY(!w.programEnded());
    const QStringList before = design(w.tvwGroups());
    const qsizetype mark = f.callMark();

    answerTableDialog(QStringLiteral("dmord100"), false, true);
    if (fault == QLatin1String("refused")) {
        f.platform->prompts.expectMessage(QStringLiteral("The host refused the call get.domains(\"dmyeno"),
                                          vbCritical);
        f.platform->prompts.expectMessage(QStringLiteral("the form was not generated"),
                                          vbExclamation | vbOKOnly);
    } else if (fault == QLatin1String("in use")) {
        // The second read of domains: the first reads the table's own.
        f.host->injectHostError(kLibExtInt, QStringLiteral("get.domains"), 2,
                                sim::HostError::DictionaryBusy);
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    }
    // From the menu, as one command.
    w.menuItem(QStringLiteral("mnuOGenerateForm"))->trigger();
    QVERIFY(f.platform->prompts.verifyAllShown());
    const QStringList domainReads = f.calls({QStringLiteral("get.domains")}, mark);
    QVERIFY2(domainReads.size() >= 2 && domainReads.at(1).startsWith(QStringLiteral("get.domains(\"dmyeno")),
             qPrintable(domainReads.join(QLatin1Char('\n'))));
    if (fault.isEmpty()) {
        QVERIFY(w.tvwGroups().node(QStringLiteral("f_5")));
        QCOMPARE(gaFields[5].sDomainCode, QStringLiteral("yeno"));
        return;
    }
    QCOMPARE(f.platform->prompts.shown().size(), fault == QLatin1String("refused") ? 2 : 1);
    QCOMPARE(design(w.tvwGroups()), before);
    QVERIFY(!gbDesignChanged);
    if (fault == QLatin1String("in use")) {
        answerTableDialog(QStringLiteral("dmord100"), false, true);
        w.menuItem(QStringLiteral("mnuOGenerateForm"))->trigger();
        QVERIFY(f.platform->prompts.verifyAllShown());
        QCOMPARE(f.platform->prompts.shown().size(), 1);
        QVERIFY(w.tvwGroups().node(QStringLiteral("f_5")));
        QCOMPARE(gaFields[5].sDomainCode, QStringLiteral("yeno"));
    }
}

void TestGenerateForm::typeOneSessionWithoutMainTable()
{
    QVERIFY(sql(QStringLiteral("UPDATE kxadv200 SET mpac = '', mmod = '', mfln = '' "
                               "WHERE cses = '1120m000'")));
    const QString line = QStringLiteral(
        "dm ord 1120m0001 2   2 D01  00               1, ,Customers,erp, ,2020");
    frm_QuillmarEditor &w = f.openLine(line);
    QVERIFY(!w.programEnded());
    QVERIFY(gsMainTable.isEmpty());

    answerTableDialog(QStringLiteral("dmord100"), false, true);
    w.mnuOGenerateForm_Click();

    QVERIFY(!gbMainTableUnavailable());
    const QStringList lines = design(w.tvwGroups());
    QCOMPARE(lines.mid(0, 4), (QStringList {"g_0", "  g_1", "    f_1 dmord100.orno", "  g_2"}));
    QVERIFY(gaGroups[1].bRepeatingGroup);
}

void TestGenerateForm::questionThatCannotBeAskedChangesNothing()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const QStringList before = design(w.tvwGroups());
    QVERIFY(sql(QStringLiteral("DELETE FROM sim_questions WHERE cque = 'qmrs0010'")));

    f.platform->prompts.expectMessage(QStringLiteral("Error retrieving question"), vbOKOnly, vbOK);
    w.mnuOGenerateForm_Click();

    QCOMPARE(design(w.tvwGroups()), before);
    QVERIFY(!gbDesignChanged);
}


void TestGenerateForm::unknownTableIsRefusedAndCanBeCorrected()
{
    frm_QuillmarEditor &w = f.openLine(printOrdersLine());
    QVERIFY(!w.programEnded());
    QVERIFY(!gbDesignChanged);
    f.platform->prompts.expectMessage(frm_Type4::gsUnknownTableText(QStringLiteral("dmord999")),
                                      vbOKOnly + vbExclamation, vbOK);

    // What the dialog looks like after OK on a table the host does not have:
    // open, the box free with the code in it, no main table taken.
    QStringList afterRefusal;
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [&afterRefusal, poll] {
        auto *dialog = qobject_cast<frm_Type4 *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        dialog->txtTablename()->setText(QStringLiteral("dmord999"));
        dialog->cmdOk()->click();
        afterRefusal << (dialog->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"))
                     << (dialog->txtTablename()->isEnabled() ? QStringLiteral("enabled")
                                                             : QStringLiteral("locked"))
                     << dialog->txtTablename()->text() << gsMainTable;
        // Corrected in the same dialog.
        dialog->txtTablename()->setText(QStringLiteral("dmord100"));
        dialog->cmdOk()->click();
    });
    poll->start();
    w.mnuOGenerateForm_Click();

    QCOMPARE(afterRefusal,
             (QStringList {"open", "enabled", "dmord999", QString()}));
    QVERIFY(w.treeCommands().mbOkPressed);
    QCOMPARE(gsMainTable, QStringLiteral("dmord100"));
    QCOMPARE(design(w.tvwGroups()).mid(0, 3),
             (QStringList {"g_0", "  g_1", "    f_1 label.only"}));
    QVERIFY(gbDesignChanged);
}

void TestGenerateForm::tableThatGivesNothingLeavesTheDesignUnchanged()
{
    // A table of the host without key columns and without fields: the
    // selection form gets nothing from it.
    QVERIFY(sql(QStringLiteral("INSERT INTO kxadv420 (cpac, cmod, flno, vers, rele, cust) "
                               "VALUES ('dm', 'ord', '999', 'D01', '00', '')")));
    frm_QuillmarEditor &w = f.openLine(printOrdersLine());
    QVERIFY(!w.programEnded());
    const QStringList before = design(w.tvwGroups());
    QCOMPARE(before, QStringList {"g_0"});

    answerTableDialog(QStringLiteral("dmord999"), false, true);
    w.mnuOGenerateForm_Click();

    QVERIFY(w.treeCommands().mbOkPressed);
    QCOMPARE(design(w.tvwGroups()), before);
    // Nothing to save: Exit asks nothing.
    QVERIFY(!gbDesignChanged);
}
void TestGenerateForm::commandMarkedForDeletionKeepsItsMark_data()
{
    QTest::addColumn<bool>("savedBetween");
    QTest::newRow("saved between") << true;
    QTest::newRow("not saved between") << false;
}

void TestGenerateForm::commandMarkedForDeletionKeepsItsMark()
{
    QFETCH(bool, savedBetween);
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    // The customer field goes, and its command "Customer details" with it.
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_2")));
    f.expectHostBox(QStringLiteral("qmrs0002"), vbYesNo + vbExclamation, vbYes,
                    {QStringLiteral("dmord100.cuno - Customer")});
    f.expectHostBox(QStringLiteral("qmrs0005"), vbYesNo + vbExclamation, vbYes,
                    {QStringLiteral("Customer details"), QStringLiteral("dmord100.cuno - Customer")});
    w.mnuEDelete_Click();
    if (savedBetween) {
        w.mnuFSave_Click();
        QVERIFY(!gbDesignChanged);
    }

    f.expectHostBox(QStringLiteral("qmrs0010"), vbYesNo + vbExclamation, vbYes);
    w.mnuOGenerateForm_Click();

    size_t marked = 0;
    for (size_t c = 1; c < gaSpecificCommands.size(); ++c) {
        if (gaSpecificCommands[c].sSpecificCommand.trimmed() == QLatin1String("Customer details"))
            marked = c;
    }
    QVERIFY(marked > 0);
    QCOMPARE(gaSpecificCommands[marked].lLinkId, qint16(-1));

    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QStringList serns;
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv316")))
        serns << row.value("sern").toString();
    serns.sort();
    QCOMPARE(serns, (QStringList {"1", "2", "4"}));
}

// A read of Generate form that the host did not answer (another program
// holds the dictionary, or the host refuses the call), whether before the
// design is replaced or while the new one gets its texts: the design, the
// tree, the form commands and the flags stay as they were, one answer is
// given, and the command given again without the fault stores what the
// run without any fault stores.
void TestGenerateForm::readNotAnsweredChangesNothing_data()
{
    QTest::addColumn<bool>("printOrders");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("inUse");
    // The print orders hold the demo's stored design, with its form
    // commands and documented fields: the design given back holds them.
    QTest::addColumn<bool>("storedDesign");
    // The field view shown before Generate form (none: the default), and
    // a text the failed call holds.
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("callHolds");

    const struct
    {
        const char *name;
        bool printOrders;
        QString library;
        const char *function;
        int nth;
        bool storedDesign = false;
        const char *view = "";
        const char *callHolds = "";
    } calls[] = {
        // The customer table, which the order's customer column refers to.
        {"demo, referenced table's version", false, kLibExtInt, "get.table.vrc", 2},
        // The yes/no domain of the companions, and the enumerations.
        {"print orders, yes/no domain", true, kLibExtInt, "get.domains", 2},
        {"print orders, enumeration constants", true, kLibExtInt, "get.enum.set", 1},
        // The generated fields' and groups' own labels.
        {"print orders, field labels", true, kLibExtInt, "get.label.set", 2},
        {"print orders, group labels", true, kLibExtInt, "get.group.labels.set", 1},
        {"print orders over a stored design, field labels", true, kLibExtInt, "get.label.set", 1,
         true},
        // The name of a property the position view's texts show, read as
        // the view writes the generated nodes' texts at the end (its last
        // read).
        {"print orders in the position view, a property's name", true, kLibExtInt, "get.label",
         11, false, "mnuVPosition", "qmprop.depe"},
    };
    for (const auto &c : calls) {
        for (const bool inUse : {true, false}) {
            QTest::addRow("%s, %s", c.name, inUse ? "in use" : "refused")
                << c.printOrders << c.library << QString::fromLatin1(c.function) << c.nth << inUse
                << c.storedDesign << QString::fromLatin1(c.view) << QString::fromLatin1(c.callHolds);
        }
    }
}

void TestGenerateForm::readNotAnsweredChangesNothing()
{
    QFETCH(bool, printOrders);
    QFETCH(QString, library);
    QFETCH(QString, function);
    QFETCH(int, nth);
    QFETCH(bool, inUse);
    QFETCH(bool, storedDesign);
    QFETCH(QString, view);
    QFETCH(QString, callHolds);
    const QStringList control = controlRows(printOrders, storedDesign);
    if (storedDesign) {
        QVERIFY(storeDemoDesignAsPrintOrders());
        QVERIFY(count(QStringLiteral("SELECT count(*) FROM kxadv316 WHERE cfrm = '%1'")
                          .arg(kPrintOrders))
                > 0);
    }
    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = printOrders ? f.openLine(printOrdersLine()) : f.open();
    QVERIFY(!w.programEnded());
    if (!view.isEmpty())
        w.menuItem(view)->trigger();
    const QString before = designState(w.tvwGroups());
    const QStringList shapeBefore = design(w.tvwGroups());
    const QStringList rowsBefore = designRows(f, printOrders ? kPrintOrders : kDemoForm);

    const qsizetype mark = f.callMark();
    f.host->injectHostError(library, function, nth,
                            inUse ? sim::HostError::DictionaryBusy : sim::HostError::Dictionary);
    QStringList boxes = generate(w, printOrders);
    f.host->clearInjections();
    const QStringList made = f.calls({function}, mark);
    QVERIFY2(made.size() >= nth, "the call is made");
    QVERIFY2(made.at(nth - 1).contains(callHolds), qPrintable(made.at(nth - 1)));

    QCOMPARE(designState(w.tvwGroups()), before);
    // The question of a form that has a design comes first.
    if (!boxes.isEmpty() && boxes.first().startsWith(QLatin1String("Generating")))
        boxes.removeFirst();
    if (inUse) {
        QCOMPARE(boxes.join(QStringLiteral(" || ")), kDictionaryInUseReadText.simplified());
    } else {
        QVERIFY2(boxes.size() == 2, qPrintable(boxes.join(QStringLiteral(" || "))));
        QVERIFY2(boxes.first().contains(function), qPrintable(boxes.first()));
        QVERIFY2(boxes.last().contains(QLatin1String("the form was not generated")),
                 qPrintable(boxes.last()));
    }
    // Each box shows a design behind it, and the command's answer the one
    // it leaves.
    QVERIFY(!m_behindBoxes.contains(QStringList {QStringLiteral("no design")}));
    QCOMPARE(m_behindBoxes.last(), shapeBefore);
    QCOMPARE(designRows(f, printOrders ? kPrintOrders : kDemoForm), rowsBefore);

    // Again without the fault, and a Save.
    boxes = generate(w, printOrders);
    QVERIFY2(boxes.size() <= (printOrders && !storedDesign ? 0 : 1),
             qPrintable(boxes.join(QLatin1Char('\n'))));
    QVERIFY(gbDesignChanged);
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QCOMPARE(designRows(f, printOrders ? kPrintOrders : kDemoForm), control);
}

// A generation over a stored design with a field command, given back after
// the texts of what it made were not read: the command is the field's again
// (the generation made it a command of the session) and no documentation
// delete of the fields it replaced is left pending.
void TestGenerateForm::givenBackOverAStoredDesignWithAFieldCommand()
{
    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.openLine(printOrdersLine());
    QVERIFY(!w.programEnded());
    generate(w, true);
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    qint32 slot = 1;
    while (slot <= giNrOfFields && !(gaFields[size_t(slot)].lFieldId > 0
                                     && gaFields[size_t(slot)].bStored))
        ++slot;
    QVERIFY(slot <= giNrOfFields);
    // A field command the form commands' session added, due to be read.
    QVERIFY(sql(QStringLiteral("INSERT INTO kxadv316 (clan, cpac, vers, rele, cust, cmod, cfrm, "
                               "btyp, sern, mscf, sequ) VALUES ('2', 'dm', 'D01', '00', '', "
                               "'ord', '%1', 3, 1, 'Order details', %2)")
                    .arg(kPrintOrders)
                    .arg(gaFields[size_t(slot)].nOmod)));
    gbCommandsNotLoaded = true;
    QVERIFY(TreeCommands::mEnsureCommandsLoaded());
    QCOMPARE(gaSpecificCommands.size(), size_t(2));
    QCOMPARE(gaSpecificCommands[1].lFieldId, qint16(slot));
    QVERIFY(gsPendingDocuDeletes.isEmpty());
    const QString before = designState(w.tvwGroups());

    const qsizetype mark = f.callMark();
    f.host->injectHostError(kLibExtInt, QStringLiteral("get.label.set"), 1,
                            sim::HostError::Dictionary);
    const QStringList boxes = generate(w, true);
    f.host->clearInjections();
    QVERIFY2(!f.calls({QStringLiteral("get.label.set")}, mark).isEmpty(), "the call is made");
    QVERIFY2(boxes.last().contains(QLatin1String("the design is as it was")),
             qPrintable(boxes.join(QStringLiteral(" || "))));

    QCOMPARE(designState(w.tvwGroups()), before);
    QCOMPARE(gaSpecificCommands[1].lFieldId, qint16(slot));
    QVERIFY(gsPendingDocuDeletes.isEmpty());
}

// The print orders holding the demo's stored design with its form
// commands: Generate form makes them session commands. Tools > Form
// commands then (OK without a change) leaves them so: the list read again
// does not put them on the generated fields and groups that bear the
// numbers of the replaced ones. The Save stores what it stores without
// the session, and the next start gives it back.
void TestGenerateForm::commandsMadeSessionCommandsStaySoWhenReadAgain()
{
    const QStringList control = controlRows(true, true);
    QVERIFY(storeDemoDesignAsPrintOrders());
    f.platform->prompts.lenient = true;
    frm_QuillmarEditor &w = f.openLine(printOrdersLine());
    QVERIFY(!w.programEnded());
    generate(w, true);
    sim::SessionAnswer unchanged;
    unchanged.kind = sim::SessionAnswer::Kind::Edits;
    sim::SessionExpectation e;
    e.call = QStringLiteral("start.vemo.session");
    e.session = QStringLiteral("kxadv3518m000");
    e.answer = unchanged;
    f.sessions->expect(e);
    w.mToolsItemClicked(QStringLiteral("mnu_Tcmd"));
    QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
    QVERIFY(gbCommandsNotLoaded);

    w.mnuFSave_Click();

    QVERIFY(!gbDesignChanged);
    QStringList commands;
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv316"), kPrintOrders))
        commands << QStringLiteral("%1 btyp %2 sequ %3")
                        .arg(row.value(QStringLiteral("mscf")).toString().trimmed(),
                             row.value(QStringLiteral("btyp")).toString(),
                             row.value(QStringLiteral("sequ")).toString());
    QCOMPARE(commands, QStringList({QStringLiteral("Print order btyp 1 sequ 0"),
                                    QStringLiteral("Approve order btyp 1 sequ 0"),
                                    QStringLiteral("Customer details btyp 1 sequ 0"),
                                    QStringLiteral("Order menu btyp 4 sequ 0")}));
    QCOMPARE(designRows(f, kPrintOrders), control);

    const QStringList findings = saveRoundTripFindings(
        f, [](const QString &mode) { return qme::test::printOrdersLine(mode); });
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QStringLiteral("\n  "))));
}

QTEST_MAIN(TestGenerateForm)
#include "tst_generateform.moc"
