// A table field's definition read from the simulated host and applied to
// the field sheet over controls held in memory: the calls sent, the
// table-field form variables and node image, the mandatory box, the label
// looked up at 20 x 1, the domain boxes and the record's domain, the
// table's initial value; unknown tables and fields and refused definitions
// change nothing on the sheet.

#include "DesignBuilder.h"
#include "MemorySheetControls.h"
#include "SheetHostFixture.h"

#include "host/CallPath.h"
#include "host/HostTexts.h"
#include "host/TableDescriptions.h"
#include "model/Messages.h"
#include "model/TextSource.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheet.h"
#include "validation/SheetInventory.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace qme;
using namespace qme::test;

namespace {

// The slot of the field the sheet shows, and of the same field with a form
// command linked to it.
constexpr qint32 kPlainSlot = 1;
constexpr qint32 kButtonSlot = 2;

// Table fields of dmord100 that the demo does not have, added to the
// test's own dictionary: fdnm, cdom, mand, acti, comb, clab, iniv.
struct ExtraField
{
    const char *name;
    const char *domain;
    int mandatory;
    int firstStatus;
    int secondStatus;
    const char *label;
    const char *initialValue;
};
const ExtraField kExtraFields[] = {
    {"inac", "dsca", 2, 2, 2, "dmdsca", ""},          // refused by its first status
    {"comb", "dsca", 2, 1, 1, "dmdsca", ""},          // refused by its second status
    {"nolb", "dsca", 2, 1, 2, "", ""},                // no label code
    {"stin", "stat", 2, 1, 2, "dmstat", "dmstat.open"}, // an initial constant
    {"txin", "dsca", 2, 1, 2, "dmdsca", "  none"},    // an initial text
    {"longname", "dsca", 2, 1, 2, "dmdsca", ""},      // a name of the full width
};

// Every control of the sheet with its text, value and enabling, one per
// line, so that a case can show that nothing changed.
QString wholeSheet(const SheetControls &c)
{
    QStringList lines;
    for (const SheetControlRow &row : sheetInventory()) {
        const QString name = QString::fromLatin1(row.name);
        const bool holdsValue = row.kind == SheetControlKind::CheckBox
            || row.kind == SheetControlKind::OptionButton;
        QString line = QStringLiteral("%1 \"%2\" %3").arg(name, c.text(name)).arg(c.enabled(name));
        if (holdsValue)
            line += QStringLiteral(" value %1").arg(c.value(name));
        if (row.kind == SheetControlKind::DropDownList || row.kind == SheetControlKind::ComboBox)
            line += QStringLiteral(" entry %1").arg(c.listIndex(name));
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// What the read sets: the form variables and the controls the read writes.
QString appliedState(const tSheetVariables &v, const SheetControls &c)
{
    const auto flag = [](bool b) { return QLatin1String(b ? "1" : "0"); };
    return QStringLiteral("table %1 ref %2 mand %3 | tableRef %4 tableMand %5 elements %6 "
                          "default \"%7\" image %8 | mandatory box %9/%10 | label %11 %12x%13 "
                          "\"%14\" | table default \"%15\"")
        .arg(flag(v.mbCurrentIsTableField), flag(v.mbCurrentTableRef),
             flag(v.mbCurrentTableMandatory), flag(v.mbTableRef), flag(v.mbTableMandatory))
        .arg(v.miTableNrOfElements)
        .arg(v.msTableDefault, v.msNodeImage)
        .arg(c.value(QStringLiteral("chkMandatoryInput")))
        .arg(flag(c.enabled(QStringLiteral("chkMandatoryInput"))))
        .arg(c.text(QStringLiteral("txtLabelCode")), c.text(QStringLiteral("txtLabelLengthSO")),
             c.text(QStringLiteral("txtLabelHeightSO")),
             c.text(QStringLiteral("lblLabelDescSOText")),
             c.text(QStringLiteral("lblTableDefaultVal")));
}

// A text of a kxadv422 column as the host writes it into its output: filled
// with blanks to the column's width.
QString hostText(const char *column, const QString &text)
{
    return text.leftJustified(glGetFieldLength(QStringLiteral("kxadv422"), QLatin1String(column)));
}

} // namespace

class TestTableFieldDefinition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void callsSent();
    void definitionApplied_data();
    void definitionApplied();
    void labelControlsEnabledAndReset();
    void unknownLabelCodeEndsEmpty();
    void labelReadInUseKeepsTheCode();
    void initialValue_data();
    void initialValue();
    void notATableField_data();
    void notATableField();

private:
    void addExtraFields();
    void setUpSheet(qint32 slot);

    SheetHostFixture m_host;
    // The column texts of the label warnings come from the host.
    std::unique_ptr<HostTextSource> m_texts;
    TextSource *m_previousTexts = nullptr;
    std::unique_ptr<NodeTree> m_tree;
    std::unique_ptr<MemorySheetControls> m_controls;
    std::unique_ptr<PropertySheet> m_sheet;
};

void TestTableFieldDefinition::init()
{
    QVERIFY2(m_host.setUp(), qPrintable(m_host.reason()));
    gFormContext.iSessionType = 1;
    m_texts = std::make_unique<HostTextSource>();
    m_previousTexts = installTextSource(m_texts.get());
    addExtraFields();
}

void TestTableFieldDefinition::cleanup()
{
    m_sheet.reset();
    m_controls.reset();
    m_tree.reset();
    installTextSource(m_previousTexts);
    m_texts.reset();
    m_host.tearDown();
}

void TestTableFieldDefinition::addExtraFields()
{
    QSqlQuery query(m_host.dictionary.shared()->database());
    query.prepare(QStringLiteral(
        "INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, comb, pacd, cdom, "
        "dept, mand, acti, rfpa, rfmo, rffn, rffd, clab, iniv) VALUES ('dm', 'ord', '100', 'D01', "
        "'00', '', ?, ?, ?, 'dm', ?, 0, ?, ?, '', '', '', '', ?, ?)"));
    int number = 20;
    for (const ExtraField &f : kExtraFields) {
        query.addBindValue(QString::fromLatin1(f.name));
        query.addBindValue(number++);
        query.addBindValue(f.secondStatus);
        query.addBindValue(QString::fromLatin1(f.domain));
        query.addBindValue(f.mandatory);
        query.addBindValue(f.firstStatus);
        query.addBindValue(QString::fromLatin1(f.label));
        query.addBindValue(QString::fromLatin1(f.initialValue));
        QVERIFY2(query.exec(), f.name);
    }
}

void TestTableFieldDefinition::setUpSheet(qint32 slot)
{
    // Two plain fields; the second has a form command.
    m_tree = std::make_unique<NodeTree>();
    DesignBuilder design(*m_tree);
    design.field(design.form(), kPlainSlot, 10);
    design.field(design.form(), kButtonSlot, 20);
    DesignBuilder::fieldAt(kButtonSlot).lCommandIndex = 0;
    m_controls = std::make_unique<MemorySheetControls>();
    m_sheet = std::make_unique<PropertySheet>(*m_controls, [] { return QSize(12000, 12000); });
    m_sheet->vars.mlIndex = slot;
    // The label positions, which the label reset selects the first of.
    for (const char *position : {"Left of the field", "Above the field", "Right of the field"})
        m_controls->addItem(QStringLiteral("cboLabelPosition"), QString::fromLatin1(position),
                            m_controls->listCount(QStringLiteral("cboLabelPosition")) + 1);
    // The field sheet as a plain field leaves it.
    m_controls->setText(QStringLiteral("txtLabelHeightSO"), QStringLiteral("1"));
    m_sheet->vars.msNodeImage = QStringLiteral("ntfield");
    m_host.host->clearCallLog();
    m_host.messages->records.clear();
}

// ---- The calls ---------------------------------------------------------------------------

void TestTableFieldDefinition::callsSent()
{
    setUpSheet(kPlainSlot);
    QVERIFY(m_sheet->mbGetTableFieldData(QStringLiteral("dmord100.cuno")));
    const QStringList calls = m_host.calls();
    QVERIFY(calls.size() >= 3);
    QCOMPARE(calls.at(0),
             QStringLiteral("get.table.vrc(\"dm\",\"ord\",\"100\",1,\"    \",\"  \",\"    \")"));
    const auto blanks = [](const char *column) {
        return QString(glGetFieldLength(QStringLiteral("kxadv422"), QLatin1String(column)),
                       QLatin1Char(' '));
    };
    const QString outputs = QStringLiteral("\"%1\",\"%2\",0,\"%3\",\"%4\",0,0,0,\"%5\")")
                                .arg(blanks("pacd"), blanks("cdom"), blanks("clab"),
                                     blanks("rfpa"), blanks("iniv"));
    // The table's VRC goes on as the host gave it back, in its outputs'
    // widths.
    QCOMPARE(calls.at(1), QStringLiteral("get.tablefield.info(\"dm\",\"ord\",\"100\",\"D01 \","
                                         "\"00\",\"    \",\"cuno    \",")
                              + outputs);
    // The domain's definition before anything of the sheet changes: one
    // the host does not give leaves the sheet as it was.
    QVERIFY(calls.size() >= 4);
    QVERIFY2(calls.at(2).startsWith(QStringLiteral("get.domains(\"dmcuno ")), qPrintable(calls.at(2)));
    // The label in the size a table field's label is asked in.
    QVERIFY2(calls.at(3).startsWith(QStringLiteral("get.label(\"2\",\"dm\",\"%1\",")
                                        .arg(QStringLiteral("dmcuno").leftJustified(17)))
                 && calls.at(3).endsWith(QLatin1String(",20,1,1,0,1)")),
             qPrintable(calls.at(3)));

    // A name behind the "." of the full width goes out as it is.
    m_host.host->clearCallLog();
    QVERIFY(m_sheet->mbGetTableFieldData(QStringLiteral("dmord100.longname")));
    QVERIFY2(m_host.calls(QStringLiteral("get.tablefield.info"))
                 .value(0)
                 .contains(QLatin1String(",\"longname\",")),
             qPrintable(m_host.calls(QStringLiteral("get.tablefield.info")).value(0)));
}

// ---- A definition applied ----------------------------------------------------------------

void TestTableFieldDefinition::definitionApplied_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("slot");
    QTest::addColumn<bool>("checkedBefore");
    QTest::addColumn<QString>("domainCode");
    QTest::addColumn<QString>("expected");

    QTest::newRow("reference, mandatory")
        << "dmord100.cuno" << kPlainSlot << false << "cuno"
        << "table 1 ref 1 mand 1 | tableRef 1 tableMand 1 elements 0 default \"\" image reffield "
           "| mandatory box 1/0 | label dmcuno 20x1 \"Customer\" | table default \"\"";
    QTest::newRow("reference with a form command")
        << "dmord100.cuno" << kButtonSlot << false << "cuno"
        << "table 1 ref 1 mand 1 | tableRef 1 tableMand 1 elements 0 default \"\" "
           "image reffieldbutton | mandatory box 1/0 | label dmcuno 20x1 \"Customer\" "
           "| table default \"\"";
    QTest::newRow("plain, mandatory")
        << "dmord100.orno" << kPlainSlot << false << "orno"
        << "table 1 ref 0 mand 1 | tableRef 0 tableMand 1 elements 0 default \"\" "
           "image tablefield | mandatory box 1/0 | label dmorno 20x1 \"Order\" "
           "| table default \"\"";
    QTest::newRow("plain with a form command")
        << "dmord100.odat" << kButtonSlot << false << "date"
        << "table 1 ref 0 mand 0 | tableRef 0 tableMand 0 elements 0 default \"\" "
           "image tablefieldbutton | mandatory box 0/1 | label dmodat 20x1 \"Order date\" "
           "| table default \"\"";
    QTest::newRow("three elements, not mandatory, box checked before")
        << "dmord100.dlad" << kPlainSlot << true << "addr"
        << "table 1 ref 0 mand 0 | tableRef 0 tableMand 0 elements 3 default \"\" "
           "image tablefield | mandatory box 0/1 | label dmdlad 20x1 \"Delivery address\" "
           "| table default \"\"";
}

void TestTableFieldDefinition::definitionApplied()
{
    QFETCH(QString, name);
    QFETCH(qint32, slot);
    QFETCH(bool, checkedBefore);
    QFETCH(QString, domainCode);
    QFETCH(QString, expected);

    setUpSheet(slot);
    m_controls->setValue(QStringLiteral("chkMandatoryInput"), checkedBefore ? 1 : 0);
    m_controls->setEnabled(QStringLiteral("chkMandatoryInput"), !checkedBefore);

    QVERIFY(m_sheet->mbGetTableFieldData(name));
    QCOMPARE(appliedState(m_sheet->vars, *m_controls), expected);
    QVERIFY(m_host.messages->records.isEmpty());
    // The domain boxes take the host's texts as they come back, which this
    // host fills with blanks to the widths of their columns.
    QCOMPARE(m_controls->text(QStringLiteral("txtDomainPackage")), hostText("pacd", "dm"));
    QCOMPARE(m_controls->text(QStringLiteral("txtDomainCode")), hostText("cdom", domainCode));

    // The record points at the table field's domain, loaded from the host.
    const qint16 index = DesignBuilder::fieldAt(slot).nDomainIndex;
    QVERIFY(index > 0 && size_t(index) < gaDomains.size());
    QCOMPARE(gaDomains[size_t(index)].sDomain, QStringLiteral("dm") + domainCode);
    QVERIFY(gaDomains[size_t(index)].lDataType > 0);
    // Only the shown field's record changed.
    QCOMPARE(DesignBuilder::fieldAt(slot == kPlainSlot ? kButtonSlot : kPlainSlot).nDomainIndex,
             qint16(0));
}

void TestTableFieldDefinition::labelControlsEnabledAndReset()
{
    setUpSheet(kPlainSlot);
    // The label boxes as another field left them, disabled.
    for (const char *name : {"txtLabelCode", "txtLabelSearchString", "cmdLabelSearch"})
        m_controls->setEnabled(QString::fromLatin1(name), false);
    m_controls->setText(QStringLiteral("txtLabelCode"), QStringLiteral("dmold"));
    m_controls->setText(QStringLiteral("lblLabelDescMOText"), QStringLiteral("Old MO"));
    m_controls->setText(QStringLiteral("txtLabelLengthMO"), QStringLiteral("7"));

    QVERIFY(m_sheet->mbGetTableFieldData(QStringLiteral("dmord100.stat")));
    for (const char *name : {"txtLabelCode", "txtLabelSearchString", "cmdLabelSearch"})
        QVERIFY2(m_controls->enabled(QString::fromLatin1(name)), name);
    QCOMPARE(m_controls->text(QStringLiteral("txtLabelCode")), QStringLiteral("dmstat"));
    QCOMPARE(m_controls->text(QStringLiteral("lblLabelDescSOText")), QStringLiteral("Status"));
    // The earlier field's MO label is gone: the reset emptied it and the MO
    // size follows the SO size.
    QVERIFY(m_controls->text(QStringLiteral("lblLabelDescMOText")) != QLatin1String("Old MO"));
    QCOMPARE(m_controls->text(QStringLiteral("txtLabelLengthMO")), QStringLiteral("20"));
}

void TestTableFieldDefinition::unknownLabelCodeEndsEmpty()
{
    setUpSheet(kPlainSlot);
    QVERIFY(m_sheet->mbGetTableFieldData(QStringLiteral("dmord100.nolb")));
    // The whole name was looked up at 20 x 1 and is unknown there.
    const QStringList labels = m_host.calls(QStringLiteral("get.label"));
    QVERIFY(!labels.isEmpty());
    QVERIFY2(labels.first().startsWith(QStringLiteral("get.label(\"2\",\"dm\",\"%1\",")
                                           .arg(QStringLiteral("dmord100.nolb").leftJustified(17)))
                 && labels.first().endsWith(QLatin1String(",20,1,1,0,1)")),
             qPrintable(labels.first()));
    QCOMPARE(m_host.messages->records.size(), 1);
    QCOMPARE(m_host.messages->records.first().kind, quint8(kMsgWarning));
    QCOMPARE(m_host.messages->records.first().number, 10);
    QCOMPARE(m_host.messages->records.first().p1, QStringLiteral("Single occurrence"));
    QCOMPARE(m_controls->text(QStringLiteral("txtLabelCode")), QString());
    // The rest of the definition is applied all the same.
    QVERIFY(m_sheet->vars.mbCurrentIsTableField);
    QCOMPARE(m_controls->text(QStringLiteral("txtDomainCode")), hostText("cdom", QStringLiteral("dsca")));
}

// A label read that met the dictionary in use is no answer: the code is
// kept, for the label check to ask again once the lock is gone, and the
// rest of the definition is applied. One box says the dictionary is in use.
void TestTableFieldDefinition::labelReadInUseKeepsTheCode()
{
    setUpSheet(kPlainSlot);
    m_host.host->injectHostError(kLibExtInt, QStringLiteral("get.label"), 1,
                                 kHostDictionaryInUse);
    m_host.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);

    QVERIFY(m_sheet->mbGetTableFieldData(QStringLiteral("dmord100.cuno")));
    QVERIFY(m_host.platform->prompts.verifyAllShown());
    QCOMPARE(m_controls->text(QStringLiteral("txtLabelCode")), QStringLiteral("dmcuno"));
    QCOMPARE(m_controls->text(QStringLiteral("lblLabelDescSOText")), QString());
    QVERIFY(m_sheet->vars.mbCurrentIsTableField);
    QCOMPARE(m_controls->text(QStringLiteral("txtDomainCode")), hostText("cdom", QStringLiteral("cuno")));
    QVERIFY(m_host.messages->records.isEmpty());
}

// ---- The table's initial value -----------------------------------------------------------

void TestTableFieldDefinition::initialValue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tableDefault");
    // The caption is the host's output as it came back, in the column's
    // width.
    QTest::addColumn<bool>("asReturned");

    // The description of the enumerated domain's constant.
    QTest::newRow("constant") << "dmord100.stin" << "Open" << "dmstat.open" << false;
    // A text domain shows the value as the host gave it.
    QTest::newRow("text") << "dmord100.txin" << "  none" << "none" << true;
    // A blank value leaves the earlier caption.
    QTest::newRow("blank") << "dmord100.stat" << "shown before" << "" << false;
}

void TestTableFieldDefinition::initialValue()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, tableDefault);
    QFETCH(bool, asReturned);

    setUpSheet(kPlainSlot);
    m_controls->setText(QStringLiteral("lblTableDefaultVal"), QStringLiteral("shown before"));
    m_sheet->vars.msTableDefault = QStringLiteral("before");
    QVERIFY(m_sheet->mbGetTableFieldData(name));
    QCOMPARE(m_controls->text(QStringLiteral("lblTableDefaultVal")),
             asReturned ? hostText("iniv", caption) : caption);
    QCOMPARE(m_sheet->vars.msTableDefault, tableDefault);
}

// ---- Not a table field, or refused -------------------------------------------------------

void TestTableFieldDefinition::notATableField_data()
{
    QTest::addColumn<QString>("name");
    // Whether the read itself failed (mbCurrentIsTableField then becomes
    // False) rather than being refused by the definition's status.
    QTest::addColumn<bool>("readFailed");
    QTest::addColumn<int>("callsSent");

    QTest::newRow("unknown table") << "dmord999.abc" << true << 1;
    QTest::newRow("unknown field of a known table") << "dmord100.abc" << true << 2;
    QTest::newRow("first status 2") << "dmord100.inac" << false << 2;
    QTest::newRow("second status 1") << "dmord100.comb" << false << 2;
}

void TestTableFieldDefinition::notATableField()
{
    QFETCH(QString, name);
    QFETCH(bool, readFailed);
    QFETCH(int, callsSent);

    setUpSheet(kPlainSlot);
    // The sheet as an earlier table field left it.
    QVERIFY(m_sheet->mbGetTableFieldData(QStringLiteral("dmord100.dlad")));
    m_host.host->clearCallLog();
    const QString sheetBefore = wholeSheet(*m_controls);
    const tSheetVariables varsBefore = m_sheet->vars;
    const qint16 domainBefore = DesignBuilder::fieldAt(kPlainSlot).nDomainIndex;
    const size_t domainsBefore = gaDomains.size();

    QVERIFY(!m_sheet->mbGetTableFieldData(name));
    QCOMPARE(m_host.calls().size(), callsSent);
    QCOMPARE(wholeSheet(*m_controls), sheetBefore);
    QCOMPARE(m_sheet->vars.mbCurrentIsTableField, !readFailed);
    tSheetVariables expected = varsBefore;
    expected.mbCurrentIsTableField = !readFailed;
    QCOMPARE(appliedState(m_sheet->vars, *m_controls), appliedState(expected, *m_controls));
    QCOMPARE(DesignBuilder::fieldAt(kPlainSlot).nDomainIndex, domainBefore);
    QCOMPARE(gaDomains.size(), domainsBefore);
    QVERIFY(m_host.messages->records.isEmpty());
}

QTEST_GUILESS_MAIN(TestTableFieldDefinition)
#include "tst_tablefielddefinition.moc"
