// Fields made from rows of the table-field picker, without a window: the
// column itself in a session with a main table, the range fields, headings
// and yes/no companions of a selection form without one, the to-defaults by
// data type, the refusals, and where a drop from the picker puts the field.

#include "LogLines.h"
#include "PickerRows.h"
#include "TreeTestSupport.h"
#include "editor/MainWindow.h"
#include "host/CallPath.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Domains.h"
#include "model/Items.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The field types as the host names them.
void fillFieldTypes()
{
    gaFieldTypes = {tEnumEntry(),
                    {QStringLiteral("input"), QStringLiteral("Input"), 1},
                    {QStringLiteral("display"), QStringLiteral("Display"), 2},
                    {QStringLiteral("workflow.status"), QStringLiteral("Workflow status"), 5}};
}

constexpr quint8 kInput = 1;
constexpr quint8 kDisplay = 2;
constexpr quint8 kWorkflowStatus = 5;

// A domain "dm" + code as the domain fetch leaves it, its display format
// as long as its display length (as the host's date domain has it).
qint16 loadedDomain(const QString &code, qint16 dataType, qint16 display, qint16 input,
                    const QString &typeText = QString())
{
    const qint16 index = giFindOrAddDomain(QStringLiteral("dm") + code);
    tDomain &d = gaDomains[size_t(index)];
    d.lDataType = dataType;
    d.sDataTypeDesc = typeText;
    d.iMaxDispLen = display;
    d.nDisplayFormatLength = display;
    d.iMaxInpLen = input;
    d.bEnumsLoaded = dataType == 7;
    return index;
}

// The label codes the host holds, in every size.
QStringList g_heldLabels;

// The slot the next insert takes: the chain uses 1 to 5.
const QString kNewKey = QStringLiteral("f_6");
constexpr qint32 kNewSlot = 6;

} // namespace

class TestTableFieldInsert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void mainTableColumn_data();
    void mainTableColumn();
    void selectionFormField_data();
    void selectionFormField();
    void toFieldDefault_data();
    void toFieldDefault();
    void parentTakesItsChildBehind_data();
    void parentTakesItsChildBehind();
    void refusedDomain_data();
    void refusedDomain();
    void outOfResourcesMakesNothing();
    void domainNotReadMakesNothing();
    void drop_data();
    void drop();
    void addDropsAtTheCurrentNode();
    void addWithoutHighlightDoesNothing();
    void linkedMoLabelLookedUp_data();
    void linkedMoLabelLookedUp();

private:
    void pick(const QString &key)
    {
        m_picker->fields.setSelectedItem(m_picker->fields.node(key));
    }
    void addRow(qint32 index, const tTableField &row, const QString &parentKey = QString())
    {
        addPickerRow(*m_picker, index, row, parentKey);
    }
    // The picker's node of rowKey inserted as the drop of that node would
    // insert it, with the node picked first.
    bool insertPicked(qint16 relation, const QString &relative, const QString &rowKey,
                      bool bFromField = false, bool bYesNoField = false, bool bShowError = true);
    // A session with the main table dmord100 (type 1), or one of type 2
    // whose chosen table is dmord100.
    static void session(bool withMainTable)
    {
        gsMainTable = QStringLiteral("dmord100");
        gFormContext.iSessionType = withMainTable ? 1 : 2;
    }

    std::unique_ptr<TreeCommandsEnvironment> m_env;
    std::unique_ptr<RecordingTableFieldPicker> m_picker;
    std::shared_ptr<sim::VemoSimulator> m_host;
};

bool TestTableFieldInsert::insertPicked(qint16 relation, const QString &relative,
                                        const QString &rowKey, bool bFromField, bool bYesNoField,
                                        bool bShowError)
{
    pick(rowKey);
    const Node *picked = m_picker->fields.node(rowKey);
    return m_env->commands.mbInsertTableField(relation, relative, rowKey, picked->text(),
                                              picked->image(), bFromField, bYesNoField,
                                              bShowError, false, false, false);
}

// The chain of TreeTestSupport (g_1 > f_1 > f_2, f_3 > f_4 > f_5), f_2 made
// from the customer column. Picker rows: 1 the order number, 2 the
// customer (a reference to dmcom010) with 3 the customer's name and 4 the
// customer's group (a reference to dmcom020) under it, 5 the group's name
// under that; 6 the workflow status, 7 a set, 8 a check box, 9 a text, 10
// a date, 11 the second of three address lines.
void TestTableFieldInsert::init()
{
    m_env = std::make_unique<TreeCommandsEnvironment>();
    // The host holds the labels of g_heldLabels in every size, no other.
    g_heldLabels.clear();
    m_host = std::make_shared<sim::VemoSimulator>(sim::VemoSimulator::Config {});
    using sim::ArgKind;
    m_host->registerFunction(
        kLibExtInt, QStringLiteral("get.label.set"),
        {ArgKind::TextIn, ArgKind::NumberIn, ArgKind::TextOut}, [](const sim::CallArgs &args) {
            // Each request record back with the text of a held label, else
            // an empty one, ended by the terminator of a text column: the
            // next record follows it.
            const QString sent = args.text(2);
            const qint32 length = mGetRecordLength(QStringLiteral("labelset"));
            constexpr qsizetype kCode = 2, kCodeWidth = 17, kDesc = 25;
            QString batch;
            for (qsizetype at = 0; length > 0 && at + length <= sent.size(); at += length) {
                const bool held
                    = g_heldLabels.contains(sent.mid(at + kCode, kCodeWidth).trimmed());
                batch += sent.mid(at, kDesc) + (held ? QStringLiteral("Label") : QString())
                    + kFieldTerminator;
            }
            batch = batch.leftJustified(sent.size());
            sim::HandlerResult r;
            r.returnValue = QStringLiteral("0");
            r.textOutputs.insert(2, batch);
            return r;
        });
    goVemoApplication = m_host;
    m_picker = std::make_unique<RecordingTableFieldPicker>();
    fillFieldTypes();
    fillDataTypes();
    buildChain(m_env->tree());
    gaFields[2].sFieldName = QStringLiteral("dmord100.cuno");

    loadedDomain(QStringLiteral("orno"), 6, 9, 9);
    loadedDomain(QStringLiteral("cuno"), 6, 6, 6);
    loadedDomain(QStringLiteral("dsca"), 6, 30, 30);
    loadedDomain(QStringLiteral("cgrp"), 6, 3, 3);
    loadedDomain(QStringLiteral("stts"), 7, 10, 10);
    loadedDomain(QStringLiteral("flgs"), 8, 8, 8, QStringLiteral("Set"));
    const qint16 appr = loadedDomain(QStringLiteral("appr"), 7, 3, 3);
    gaDomains[size_t(appr)].bIsCheckBox = true;
    gaDomains[size_t(appr)].nYesValue = 1;
    loadedDomain(QStringLiteral("note"), 10, 0, 0);
    loadedDomain(QStringLiteral("date"), 9, 10, 0);
    loadedDomain(QStringLiteral("addr"), 6, 30, 30);
    loadedDomain(QStringLiteral("yeno"), 7, 3, 3);

    const QString orders = QStringLiteral("dmord100");
    const QString customers = QStringLiteral("dmcom010");
    const QString groups = QStringLiteral("dmcom020");
    tTableField orno = pickerColumn(orders, QStringLiteral("orno"), QStringLiteral("orno"), 0,
                                    QStringLiteral("Order"));
    orno.sInitialValue = QStringLiteral("1000");
    orno.bMandatory = true;
    addRow(1, orno);
    addRow(2, referenceTo(pickerColumn(orders, QStringLiteral("cuno"), QStringLiteral("cuno"), 0,
                                       QStringLiteral("Customer")),
                          customers));
    addRow(3,
           pickerColumn(customers, QStringLiteral("dsca"), QStringLiteral("dsca"), 2,
                        QStringLiteral("Name")),
           QStringLiteral("t_2"));
    addRow(4,
           referenceTo(pickerColumn(customers, QStringLiteral("cgrp"), QStringLiteral("cgrp"), 2),
                       groups),
           QStringLiteral("t_2"));
    addRow(5, pickerColumn(groups, QStringLiteral("dsca"), QStringLiteral("dsca"), 4),
           QStringLiteral("t_4"));
    tTableField status = pickerColumn(QStringLiteral("kxocm999"), QStringLiteral("stts"),
                                      QStringLiteral("stts"));
    status.bWorkflowField = true;
    addRow(6, status);
    addRow(7, pickerColumn(orders, QStringLiteral("flgs"), QStringLiteral("flgs")));
    addRow(8, pickerColumn(orders, QStringLiteral("appr"), QStringLiteral("appr")));
    addRow(9, pickerColumn(orders, QStringLiteral("note"), QStringLiteral("note")));
    addRow(10, pickerColumn(orders, QStringLiteral("odat"), QStringLiteral("date")));
    tTableField line = pickerColumn(orders, QStringLiteral("dlad"), QStringLiteral("addr"));
    line.iElement = 2;
    line.iNrOfElements = 3;
    addRow(11, line);
}

void TestTableFieldInsert::cleanup()
{
    gResetTableDescriptions();
    glBytesPerChar = 0;
    goVemoApplication.reset();
    m_host.reset();
    m_picker.reset();
    m_env.reset();
    gaTableFields.clear();
    giNrOfTableFields = 0;
    gsMainTable.clear();
    gaDataTypes = std::vector<tEnumEntry>(1);
}

void TestTableFieldInsert::mainTableColumn_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<bool>("dependent");
    QTest::addColumn<bool>("tableRef");
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("length"); // iMaxDispLen and iFieldLength
    QTest::addColumn<QString>("inpRefExpr");
    QTest::addColumn<QString>("labelCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inputLinked"); // the input length linked to the domain

    QTest::newRow("column of the main table")
        << "t_1" << "dmord100.orno" << int(kInput) << false << false << 6 << 9 << "1" << "dmorno"
        << "dmord100.orno - Order" << true;
    QTest::newRow("reference column")
        << "t_2" << "dmord100.cuno" << int(kInput) << false << true << 6 << 6 << "1" << "dmcuno"
        << "dmord100.cuno - Customer" << true;
    // A column listed under a reference takes no label from its row.
    QTest::newRow("column under a reference")
        << "t_3" << "dmcom010.dsca" << int(kDisplay) << true << false << 6 << 30
        << "dmord100.cuno" << "" << "dmcom010.dsca - " << true;
    QTest::newRow("two references deep")
        << "t_5" << "dmcom020.dsca" << int(kDisplay) << true << false << 6 << 30
        << "dmord100.cuno,dmcom010.cgrp" << "" << "dmcom020.dsca - " << true;
    QTest::newRow("workflow status") << "t_6" << "kxocm999.stts" << int(kWorkflowStatus) << false
                                     << false << 2 << 10 << "1" << "dmstts"
                                     << "kxocm999.stts - " << false;
    QTest::newRow("check box") << "t_8" << "dmord100.appr" << int(kInput) << false << false << 1
                               << 3 << "1" << "dmappr" << "dmord100.appr - " << false;
    QTest::newRow("text") << "t_9" << "dmord100.note" << int(kInput) << false << false << 0 << 50
                          << "1" << "dmnote" << "dmord100.note - " << false;
    QTest::newRow("date") << "t_10" << "dmord100.odat" << int(kInput) << false << false << 0 << 10
                          << "1" << "dmodat" << "dmord100.odat - " << false;
    QTest::newRow("array element") << "t_11" << "dmord100.dlad" << int(kInput) << false << false
                                   << 6 << 30 << "1" << "dmdlad" << "dmord100.dlad( 2) - " << true;
}

void TestTableFieldInsert::mainTableColumn()
{
    QFETCH(QString, row);
    QFETCH(QString, name);
    QFETCH(int, fieldType);
    QFETCH(bool, dependent);
    QFETCH(bool, tableRef);
    QFETCH(int, control);
    QFETCH(int, length);
    QFETCH(QString, inpRefExpr);
    QFETCH(QString, labelCode);
    QFETCH(QString, text);
    QFETCH(bool, inputLinked);
    session(true);
    const tTableField &source = gaTableFields[size_t(glKeyIndex(row))];

    QVERIFY(insertPicked(4, QStringLiteral("g_1"), row));

    const tField &f = gaFields[kNewSlot];
    QCOMPARE(f.sFieldName, name);
    QCOMPARE(int(f.lFieldType), fieldType);
    QCOMPARE(f.bDependent, dependent);
    QCOMPARE(f.bTableRef, tableRef);
    QCOMPARE(int(f.lControl), control);
    QCOMPARE(int(f.iMaxDispLen), length);
    QCOMPARE(int(f.iFieldLength), length);
    // The input length is the domain's, as the next load makes it (also
    // for a text, whose display length is its own); linked only where the
    // property sheet lets the user set one (a number or a string), as the
    // sheet stores it.
    QCOMPARE(f.bLinkMaxInpLenToDomain, inputLinked);
    QCOMPARE(f.iMaxInpLen, gaDomains[size_t(source.iDomainIndex)].iMaxInpLen);
    QCOMPARE(f.sInpRefExpr, inpRefExpr);
    QCOMPARE(f.sLabelCode, labelCode);
    QVERIFY(f.bIsTableField);
    QVERIFY(f.bImmediateBehind);
    QVERIFY(!f.bMandatoryInput);
    QCOMPARE(f.iTableFieldIndex, glKeyIndex(row));
    QCOMPARE(f.sDomainPackage, source.sDomainPackage);
    QCOMPARE(f.sDomainCode, source.sDomainCode);
    QCOMPARE(f.nDomainIndex, source.iDomainIndex);
    QCOMPARE(f.sTableDefault, source.sInitialValue);
    QCOMPARE(f.bTableMandatory, source.bMandatory);
    QCOMPARE(f.iElement, source.iElement);
    QCOMPARE(f.nTableNrOfElements, source.iNrOfElements);
    QCOMPARE(f.sLabelDescSO, source.iRefIndex == 0 ? source.sLabelDescSO : QString());
    QVERIFY(f.sDefaultValue.isEmpty());
    // Only a reference path needs the text row.
    QCOMPARE(f.bChanged302, inpRefExpr != QStringLiteral("1"));
    QVERIFY(f.bChanged && f.bChanged301 && f.bChanged308);

    Node *node = m_env->node(kNewKey);
    QVERIFY(node);
    QCOMPARE(node->parent()->key(), QStringLiteral("g_1"));
    QCOMPARE(node->previous()->key(), QStringLiteral("f_1"));
    QVERIFY(node->parent()->isExpanded());
    QCOMPARE(node->image(), m_picker->fields.node(row)->image());
    QCOMPARE(node->text(), text);
    QCOMPARE(f.sNodeKey, kNewKey);
    QCOMPARE(m_env->selectedKey(), kNewKey);
    QCOMPARE(m_env->highlightKey(), kNewKey);
    const QString kind = source.bWorkflowField ? QStringLiteral("Workflow Status Field '")
                                               : QStringLiteral("TableField '");
    QCOMPARE(logLines(QStringLiteral("Inserted into Tree")),
             QStringList {kind + name + QStringLiteral("' Inserted into Tree")});
    // The design-changed flag is the caller's.
    QVERIFY(!gbDesignChanged);
}

void TestTableFieldInsert::selectionFormField_data()
{
    QTest::addColumn<bool>("heading"); // no text
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("from");
    QTest::addColumn<bool>("yesNo");
    QTest::addColumn<bool>("type4A");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<bool>("dependent");
    QTest::addColumn<QString>("labelCode");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<int>("labelPosition");
    QTest::addColumn<int>("labelLength");
    QTest::addColumn<int>("labelHeightMO");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<int>("control");
    QTest::addColumn<bool>("inputLinked"); // the input length linked to the domain

    const int in = kInput;
    const int shown = kDisplay;
    QTest::newRow("to-field") << false << "t_1" << false << false << false << "orno.t" << in
                              << true << "dmgen.to.lc" << "" << 3 << 10 << 0 << "orno" << "fmax($#)"
                              << 6 << true;
    QTest::newRow("to-field on the from-field's line")
        << false << "t_1" << false << false << true << "orno.t" << in << true << "dmgen.hyphen"
        << "" << 1 << 1 << 0 << "orno" << "fmax($#)" << 6 << true;
    QTest::newRow("from-field") << false << "t_1" << true << false << false << "orno.f" << in
                                << false << "dmgen.from.lc" << "" << 3 << 10 << 0 << "orno" << ""
                                << 6 << true;
    QTest::newRow("from-field with the to-field on its line")
        << false << "t_1" << true << false << true << "orno.f" << in << false << "dmorno" << "Order" << 1
        << 5 << 0 << "orno" << "" << 6 << true;
    QTest::newRow("yes/no companion") << false << "t_1" << false << true << false << "orno.txt"
                                      << in << false << "dmorno" << "Order" << 1 << 5 << 1 << "yeno"
                                      << "dmyeno.no" << 2 << false;
    QTest::newRow("column of another table")
        << false << "t_3" << false << false << false << "dsca.t" << shown << true << "" << "" << 1 << 0
        << 1 << "dsca" << "fmax($#)" << 6 << true;
    QTest::newRow("from-heading, one line") << true << "" << true << false << true << "label.only"
                                            << shown << true << "dmgen.from.uc" << "" << 2 << 10 << 0
                                            << "" << "" << 5 << true;
    QTest::newRow("to-heading, one line") << true << "" << false << false << true << "label.only"
                                          << shown << true << "dmgen.to.uc" << "" << 2 << 10 << 0 << ""
                                          << "" << 5 << true;
    QTest::newRow("to-heading") << true << "" << false << false << false << "label.only" << shown
                                << true << "dmgen.to.uc" << "" << 1 << 10 << 0 << "" << "" << 5 << true;
    // The heading above a from- and a to-field on lines of their own
    // carries the column's label.
    QTest::newRow("label heading") << true << "t_1" << true << false << false << "label.only"
                                   << shown << true << "dmorno" << "Order" << 1 << 5 << 0 << "" << "" << 5 << true;
}

void TestTableFieldInsert::selectionFormField()
{
    QFETCH(bool, heading);
    QFETCH(QString, row);
    QFETCH(bool, from);
    QFETCH(bool, yesNo);
    QFETCH(bool, type4A);
    QFETCH(QString, name);
    QFETCH(int, fieldType);
    QFETCH(bool, dependent);
    QFETCH(QString, labelCode);
    QFETCH(QString, labelText);
    QFETCH(int, labelPosition);
    QFETCH(int, labelLength);
    QFETCH(int, labelHeightMO);
    QFETCH(QString, domain);
    QFETCH(QString, defaultValue);
    QFETCH(int, control);
    QFETCH(bool, inputLinked);
    session(false);
    m_env->commands.mbType4A = type4A;
    pick(row.isEmpty() ? QStringLiteral("t_1") : row);
    const Node *picked = m_picker->fields.node(row);
    const QString text = heading ? QString() : picked->text();
    const QString image = heading ? QStringLiteral("label") : QStringLiteral("ntfield");

    QVERIFY(m_env->commands.mbInsertTableField(4, QStringLiteral("g_1"), row, text, image, from,
                                               yesNo, true, false, false, false));

    const tField &f = gaFields[kNewSlot];
    QCOMPARE(f.sFieldName, name);
    QCOMPARE(int(f.lFieldType), fieldType);
    QCOMPARE(f.bDependent, dependent);
    QCOMPARE(f.sLabelCode, labelCode);
    QCOMPARE(int(f.lLabelPosition), labelPosition);
    QCOMPARE(int(f.iLabelLengthSO), labelLength);
    QCOMPARE(int(f.iLabelHeightMO), labelHeightMO);
    QCOMPARE(f.sDomainCode, domain);
    QCOMPARE(f.sDomainPackage, domain.isEmpty() ? QString() : QStringLiteral("dm"));
    QCOMPARE(f.sDefaultValue, defaultValue);
    QCOMPARE(f.bDefault, !defaultValue.isEmpty());
    QCOMPARE(int(f.lControl), control);
    // The input length is the domain's, as the next load makes it; a
    // heading has no domain and none. It is linked but on a type whose
    // input length the property sheet does not let the user set (the
    // yes/no companion's enumeration), as the sheet stores it.
    QCOMPARE(f.bLinkMaxInpLenToDomain, inputLinked);
    QCOMPARE(int(f.iMaxInpLen),
             domain.isEmpty()
                 ? 0
                 : int(gaDomains[size_t(giFindOrAddDomain(QStringLiteral("dm") + domain))].iMaxInpLen));
    QVERIFY(!f.bIsTableField);
    QVERIFY(!f.bImmediateBehind);
    QCOMPARE(f.iTableFieldIndex, heading ? 0 : glKeyIndex(row));
    QCOMPARE(f.sLabelDescSO, labelText);
    QCOMPARE(m_env->node(kNewKey)->image(), image);
    QCOMPARE(m_env->selectedKey(), kNewKey);
}

void TestTableFieldInsert::toFieldDefault_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("input");
    QTest::addColumn<QString>("defaultValue");

    QTest::newRow("byte") << 1 << 3 << 0 << "999";
    QTest::newRow("integer") << 2 << 5 << 0 << "99999";
    QTest::newRow("long") << 3 << 10 << 0 << "9999999999";
    QTest::newRow("float") << 4 << 3 << 2 << "999.99";
    QTest::newRow("double without decimals") << 5 << 4 << 0 << "9999";
    QTest::newRow("string") << 6 << 8 << 8 << "fmax($#)";
    QTest::newRow("enumerated") << 7 << 8 << 8 << "fmax($#)";
    QTest::newRow("multibyte") << 11 << 8 << 8 << "fmax($#)";
    QTest::newRow("date") << 9 << 10 << 0 << "";
    QTest::newRow("time") << 12 << 8 << 0 << "";
    // A text field keeps its input length of 1, so the point comes.
    QTest::newRow("text") << 10 << 2 << 0 << "99.";
}

void TestTableFieldInsert::toFieldDefault()
{
    QFETCH(int, dataType);
    QFETCH(int, display);
    QFETCH(int, input);
    QFETCH(QString, defaultValue);
    session(false);
    const QString code = QStringLiteral("ty%1").arg(dataType);
    loadedDomain(code, qint16(dataType), qint16(display), qint16(input));
    addRow(20, pickerColumn(QStringLiteral("dmord100"), QStringLiteral("rang"), code));

    QVERIFY(insertPicked(4, QStringLiteral("g_1"), QStringLiteral("t_20")));

    const tField &f = gaFields[kNewSlot];
    QCOMPARE(f.sFieldName, QStringLiteral("rang.t"));
    QCOMPARE(f.sDefaultValue, defaultValue);
    QCOMPARE(f.bDefault, !defaultValue.isEmpty());
    QCOMPARE(f.bChanged302, !defaultValue.isEmpty());
}

void TestTableFieldInsert::parentTakesItsChildBehind_data()
{
    QTest::addColumn<bool>("withMainTable");
    QTest::addColumn<int>("relation");
    QTest::addColumn<bool>("behind");

    QTest::newRow("child, main table") << true << 4 << true;
    QTest::newRow("next, main table") << true << 2 << false;
    QTest::newRow("child, selection form") << false << 4 << false;
}

void TestTableFieldInsert::parentTakesItsChildBehind()
{
    QFETCH(bool, withMainTable);
    QFETCH(int, relation);
    QFETCH(bool, behind);
    session(withMainTable);
    QVERIFY(!gaFields[1].bImmediateBehind);

    QVERIFY(insertPicked(qint16(relation), QStringLiteral("f_1"), QStringLiteral("t_1")));

    QCOMPARE(gaFields[1].bImmediateBehind, behind);
    QCOMPARE(m_env->node(kNewKey)->parent()->key(),
             relation == 4 ? QStringLiteral("f_1") : QStringLiteral("g_1"));
}

void TestTableFieldInsert::refusedDomain_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<bool>("showError");
    QTest::addColumn<bool>("heading");

    QTest::newRow("set, shown") << 8 << true << false;
    QTest::newRow("set, silent") << 8 << false << false;
    QTest::newRow("type 14, shown") << 14 << true << false;
    QTest::newRow("type 14, silent") << 14 << false << false;
    // A heading has no row of its own: the picker's selection is looked at.
    QTest::newRow("heading beside a set") << 8 << true << true;
}

void TestTableFieldInsert::refusedDomain()
{
    QFETCH(int, dataType);
    QFETCH(bool, showError);
    QFETCH(bool, heading);
    session(true);
    const QString typeText = QStringLiteral("Type %1").arg(dataType);
    loadedDomain(QStringLiteral("flgs"), qint16(dataType), 8, 8, typeText);
    pick(QStringLiteral("t_7"));
    const QString before = m_env->shape();

    QVERIFY(!m_env->commands.mbInsertTableField(
        4, QStringLiteral("g_1"), heading ? QString() : QStringLiteral("t_7"),
        heading ? QString() : QStringLiteral("dmord100.flgs - "), QStringLiteral("tablefield"),
        false, false, showError, false, false, false));

    QCOMPARE(m_env->messages.records.size(), showError ? 1 : 0);
    if (showError) {
        const RecordingMessageService::Record &r = m_env->messages.records.first();
        QCOMPARE(int(r.kind), 2);
        QCOMPARE(r.number, 28);
        QCOMPARE(int(r.buttons), 48);
        QCOMPARE(r.p1, typeText);
    }
    QCOMPARE(m_env->shape(), before);
    QCOMPARE(giNrOfFields, 5);
    QVERIFY(logLines(QStringLiteral("mbInsertTableField")).isEmpty());
}

void TestTableFieldInsert::outOfResourcesMakesNothing()
{
    session(true);
    gbOutOfResources = true;
    pick(QStringLiteral("t_7"));
    const QString before = m_env->shape();

    QVERIFY(!insertPicked(4, QStringLiteral("g_1"), QStringLiteral("t_7")));
    QVERIFY(!insertPicked(4, QStringLiteral("g_1"), QStringLiteral("t_1")));

    QVERIFY(m_env->messages.records.isEmpty());
    QCOMPARE(m_env->shape(), before);
    QCOMPARE(giNrOfFields, 5);
    QVERIFY(logLines(QStringLiteral("mbInsertTableField")).isEmpty());
}

// A column whose domain the host did not give (its fetch not answered)
// makes no field: none of the lengths, control or format the domain would
// give is known, and Add again once the host answers must not make a second
// one.
void TestTableFieldInsert::domainNotReadMakesNothing()
{
    session(true);
    addRow(12, pickerColumn(QStringLiteral("dmord100"), QStringLiteral("unrd"),
                            QStringLiteral("unrd")));
    const qint16 domain = gaTableFields[12].iDomainIndex;
    QVERIFY(domain > 0 && gaDomains[size_t(domain)].lDataType == 0);
    const QString before = m_env->shape();
    // The one box of the command names the field it did not insert.
    m_env->platform.prompts.expectMessage(
        QStringLiteral("The definition of the domain \"dmunrd\" of the table field "
                       "\"dmord100.unrd\" could not be read from the host; the field was not "
                       "inserted."),
        48);

    QVERIFY(!insertPicked(4, QStringLiteral("g_1"), QStringLiteral("t_12")));

    QVERIFY(m_env->platform.prompts.verifyAllShown());
    QCOMPARE(gaDomains[size_t(domain)].lDataType, qint16(0));
    QCOMPARE(m_env->shape(), before);
    QCOMPARE(giNrOfFields, 5);
}

void TestTableFieldInsert::drop_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("parent"); // of the new node; empty: none made
    QTest::addColumn<QString>("previous");

    QTest::newRow("the form") << "g_0" << "t_1" << "g_0" << "g_1";
    QTest::newRow("a group") << "g_1" << "t_1" << "g_1" << "f_1";
    QTest::newRow("a field a node may follow") << "f_3" << "t_1" << "f_1" << "f_3";
    QTest::newRow("a field nothing may follow, without a child")
        << "f_5" << "t_1" << "f_5" << "";
    QTest::newRow("a field nothing may follow, with a child") << "f_4" << "t_1" << "" << "";
    // f_2 is made from the customer column, which lists t_3.
    QTest::newRow("the reference's own field") << "f_2" << "t_3" << "f_2" << "";
    QTest::newRow("another field for a referenced column") << "f_3" << "t_3" << "f_1" << "f_3";
}

void TestTableFieldInsert::drop()
{
    QFETCH(QString, target);
    QFETCH(QString, row);
    QFETCH(QString, parent);
    QFETCH(QString, previous);
    session(true);
    m_env->select(target);
    pick(row);

    m_env->commands.mDropFromTableFields(target);

    const Node *node = m_env->node(kNewKey);
    QCOMPARE(node != nullptr, !parent.isEmpty());
    QCOMPARE(gbDesignChanged, !parent.isEmpty());
    if (node) {
        QCOMPARE(node->parent()->key(), parent);
        QCOMPARE(node->previous() ? node->previous()->key() : QString(), previous);
        QCOMPARE(logLines(QStringLiteral("----- mbInsertTableField")),
                 QStringList {QStringLiteral("----- mbInsertTableField ------, ") + target
                              + QStringLiteral(", ") + row + QStringLiteral(", ")
                              + m_picker->fields.node(row)->text()});
        QVERIFY(m_env->messages.records.isEmpty());
    } else {
        QCOMPARE(m_env->messages.records.size(), 1);
        QCOMPARE(int(m_env->messages.records.first().kind), 2);
        QCOMPARE(m_env->messages.records.first().number, 9);
        QCOMPARE(int(m_env->messages.records.first().buttons), 48);
        QCOMPARE(giNrOfFields, 5);
    }
    // The current node is brought into view, after a refusal too.
    QCOMPARE(m_env->window.calls.last(),
             QStringLiteral("scroll ") + (node ? kNewKey : target));
}

void TestTableFieldInsert::addDropsAtTheCurrentNode()
{
    session(true);
    m_env->select(QStringLiteral("f_3"));
    pick(QStringLiteral("t_1"));
    gbTreeVisible = true;

    m_env->commands.mMoveTableField(QStringLiteral("t_1"));

    QCOMPARE(m_env->node(kNewKey)->previous()->key(), QStringLiteral("f_3"));
    QVERIFY(gbDesignChanged);
    QCOMPARE(logLines(QStringLiteral("-----")),
             (QStringList {"----- mMoveTableField ------", "----- mDropFromTableFields ------",
                           "----- mbInsertTableField ------, f_3, t_1, dmord100.orno - Order"}));
    // The busy pointer and the hidden tree around the whole drop.
    QCOMPARE(m_env->platform.busy.changes, (QList<bool> {true, false}));
    QCOMPARE(m_env->window.calls, (QStringList {"hide", "scroll f_6", "show"}));
    QVERIFY(gbTreeVisible);
}

void TestTableFieldInsert::addWithoutHighlightDoesNothing()
{
    session(true);
    m_env->select(QStringLiteral("f_3"));
    m_env->tree().setDropHighlight(nullptr);
    pick(QStringLiteral("t_1"));

    m_env->commands.mMoveTableField(QStringLiteral("t_1"));

    QVERIFY(!m_env->node(kNewKey));
    QVERIFY(!gbDesignChanged);
    QCOMPARE(logLines(QStringLiteral("-----")), QStringList {"----- mMoveTableField ------"});
    QVERIFY(m_env->platform.busy.changes.isEmpty());
    QVERIFY(m_env->window.calls.isEmpty());
}

void TestTableFieldInsert::linkedMoLabelLookedUp_data()
{
    QTest::addColumn<bool>("withMainTable");
    QTest::addColumn<bool>("refused");  // get.label.set refused by the host
    QTest::addColumn<int>("calls");     // the get.label.set calls made
    QTest::addColumn<int>("moOrder");   // the order number's MO label length afterwards
    QTest::addColumn<int>("moDate");    // the date's; -1: not looked at

    // The host holds the order number's label in its length (9), not the
    // date's in its: both are asked for in one call.
    QTest::newRow("one label held, one lacking") << true << false << 1 << 999 << 0;
    // The refusal is told (once, by the call path); the command that made
    // the fields gives the design back. The fields themselves are as
    // before the look-up.
    QTest::newRow("the look-up refused") << true << true << 1 << 999 << 999;
    // Without a main table the sheet looks no MO label up, nor does this:
    // the from-field's label of 10 is longer than the field and keeps its
    // size.
    QTest::newRow("no main table") << false << false << 0 << 10 << -1;
}

// The fields made of columns whose one-line MO label follows the field's
// length ask the host, in one batch, whether each label exists in that
// length, as their sheet asks at OK; where it does not, the field gets
// none.
void TestTableFieldInsert::linkedMoLabelLookedUp()
{
    QFETCH(bool, withMainTable);
    QFETCH(bool, refused);
    QFETCH(int, calls);
    QFETCH(int, moOrder);
    QFETCH(int, moDate);
    session(withMainTable);
    // The batch's records are laid out by the host's description of them,
    // a text column one byte a character.
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    g_heldLabels = {QStringLiteral("dmorno")};
    if (refused)
        m_host->injectHostError(kLibExtInt, QStringLiteral("get.label.set"));

    QVERIFY(insertPicked(4, QStringLiteral("g_1"), QStringLiteral("t_1"), !withMainTable));
    QVERIFY(insertPicked(4, QStringLiteral("g_1"), QStringLiteral("t_10"), !withMainTable));
    QCOMPARE(int(gaFields[kNewSlot].iLabelLengthMO), withMainTable ? 999 : 10);
    m_host->clearCallLog();
    m_env->commands.mSettleMadeFieldLabels();

    QCOMPARE(int(gaFields[kNewSlot].iLabelLengthMO), moOrder);
    QCOMPARE(int(gaFields[kNewSlot].iLabelHeightMO), withMainTable ? 1 : 0);
    if (moDate >= 0)
        QCOMPARE(int(gaFields[kNewSlot + 1].iLabelLengthMO), moDate);
    QStringList asked;
    for (const sim::CallLogEntry &entry : m_host->callLog()) {
        if (entry.callText.startsWith(QLatin1String("get.label")))
            asked << entry.callText;
    }
    QCOMPARE(asked.size(), calls);
    if (calls > 0) {
        // Option 0 (that size only); each label one line high in its
        // field's length.
        QVERIFY2(asked.first().startsWith(QLatin1String("get.label.set("))
                     && asked.first().contains(QLatin1String(",0,\"")),
                 qPrintable(asked.first()));
        QVERIFY2(asked.first().contains(QStringLiteral("dmorno").leftJustified(17) + "009001"),
                 qPrintable(asked.first()));
        QVERIFY2(asked.first().contains(QStringLiteral("dmodat").leftJustified(17) + "010001"),
                 qPrintable(asked.first()));
    }
    // The one box of a refused call: the host's message 3 naming the call.
    const QList<RecordingMessageService::Record> &told = m_env->messages.records;
    QCOMPARE(told.size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(told.first().number, 3);
        QVERIFY2(told.first().p1.startsWith(QLatin1String("get.label.set(")),
                 qPrintable(told.first().p1));
    }
}

QTEST_MAIN(TestTableFieldInsert)
#include "tst_tablefieldinsert.moc"
