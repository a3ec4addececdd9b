// The stored demo design of form "1110m0001" in the bundled seed: loaded
// with the editor's own design load, it gives the groups, fields, links and
// commands below, its domains and labels are known to the host, and a store
// right after the load writes no row.

#include "StoreTestSupport.h"
#include "store/LabelFetchers.h"
#include "store/StoredRowsCheck.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestDemoDesign : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void groups_data();
    void groups();
    void fields_data();
    void fields();
    void commands();
    void domainsAndLabelsAreKnown();
    void unchangedDesignStoresOnlyThePrefix();
    void rewritingEveryRecordGivesTheSeedRows();
    void loadReportsAndReserves();

private:
    DesignHostFixture m;
    bool m_loaded = false;
};

void TestDemoDesign::init()
{
    QVERIFY2(m.create(1, DesignHostFixture::Contents::Seeded), qPrintable(m.reason()));
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    m_loaded = gLoadDesignDefinitions();
}

void TestDemoDesign::cleanup()
{
    QVERIFY(m.platform->prompts.verifyAllShown());
    m.destroy();
}

void TestDemoDesign::groups_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("repeating");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<bool>("inSO");
    QTest::addColumn<bool>("inMO");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("parent");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("child");
    QTest::addColumn<int>("firstField");

    QTest::newRow("form") << 0 << "" << false << false << true << true << 0 << 0 << 0 << 0 << 2 << 0;
    QTest::newRow("overview") << 1 << "dmgrp.ovw" << true << false << true << true << 1 << 1 << 0 << 3
                              << 0 << 10;
    QTest::newRow("details") << 2 << "dmgrp.det" << false << true << true << false << 1 << 1 << 2 << 0
                             << 0 << 60;
}

void TestDemoDesign::groups()
{
    QFETCH(int, index);
    QVERIFY(m_loaded);
    QCOMPARE(glStoredFormVersion, 13);
    // Three groups and 100 free slots behind them.
    QCOMPARE(gaGroups.size(), size_t(105));
    for (size_t i = 3; i < gaGroups.size(); ++i)
        QCOMPARE(gaGroups[i].Grpi, qint16(-1));

    const tGroup &g = gaGroups[size_t(index)];
    QCOMPARE(g.Grpi, qint16(index + 1));
    QVERIFY(g.bStored);
    QVERIFY(!g.bChanged);
    QCOMPARE(g.bVirtualGroup, index == 0);
    QTEST(g.sLabelCode, "label");
    QTEST(g.bRepeatingGroup, "repeating");
    QTEST(g.bShowGroupBox, "framed");
    QTEST(g.bGroupInSingleOcc, "inSO");
    QTEST(g.bGroupInMultiOcc, "inMO");
    QTEST(int(g.lGroupLevel), "level");
    QTEST(int(g.lParentGroup), "parent");
    QTEST(int(g.lPreviousGroup), "previous");
    QTEST(int(g.lNextGroup), "next");
    QTEST(int(g.lChildGroup), "child");
    QTEST(int(g.lFirstField), "firstField");
}

void TestDemoDesign::fields_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("parent");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("child");
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("domain");
    // The table-field definition: none ("-"), a plain field ("field"), a
    // reference to another table ("reference"); its number of elements;
    // whether the table makes it mandatory.
    QTest::addColumn<QString>("definition");
    QTest::addColumn<int>("elements");
    QTest::addColumn<bool>("tableMandatory");

    // slot, name, element, group, parent, next and child (omods), control,
    // domain, table-field definition, elements, mandatory in the table
    QTest::newRow("1") << 1 << "dmord100.orno" << 1 << 2 << 0 << 20 << 0 << 6 << "dmorno"
                       << "field" << 1 << true;
    QTest::newRow("2") << 2 << "dmord100.cuno" << 1 << 2 << 0 << 40 << 30 << 6 << "dmcuno"
                       << "reference" << 1 << true;
    QTest::newRow("3") << 3 << "dmcom010.dsca" << 1 << 2 << 20 << 0 << 0 << 6 << "dmdsca"
                       << "field" << 1 << false;
    QTest::newRow("4") << 4 << "dmord100.odat" << 1 << 2 << 0 << 50 << 0 << 0 << "dmdate"
                       << "field" << 1 << false;
    QTest::newRow("5") << 5 << "dmord100.stat" << 1 << 2 << 0 << 0 << 0 << 2 << "dmstat"
                       << "field" << 1 << true;
    QTest::newRow("6") << 6 << "label.only" << 1 << 3 << 0 << 70 << 0 << 5 << "" << "-" << 0
                       << false;
    QTest::newRow("7") << 7 << "dmord100.amnt" << 1 << 3 << 0 << 80 << 0 << 0 << "dmamnt"
                       << "field" << 1 << false;
    QTest::newRow("8") << 8 << "dmord100.appr" << 1 << 3 << 0 << 90 << 0 << 1 << "dmyesno"
                       << "field" << 1 << false;
    QTest::newRow("9") << 9 << "dmord100.note" << 1 << 3 << 0 << 100 << 0 << 0 << "dmnote"
                       << "field" << 1 << false;
    QTest::newRow("10") << 10 << "dmord100.dlad" << 1 << 3 << 0 << 110 << 0 << 6 << "dmaddr"
                        << "field" << 3 << false;
    QTest::newRow("11") << 11 << "dmord100.dlad" << 2 << 3 << 0 << 120 << 0 << 6 << "dmaddr"
                        << "field" << 3 << false;
    QTest::newRow("12") << 12 << "dmord100.dlad" << 3 << 3 << 0 << 130 << 0 << 6 << "dmaddr"
                        << "field" << 3 << false;
    QTest::newRow("13") << 13 << "dmord100.item" << 1 << 3 << 0 << 140 << 0 << 6 << "dmitem"
                        << "field" << 1 << false;
    QTest::newRow("14") << 14 << "picture.field" << 1 << 3 << 0 << 0 << 0 << 4 << "" << "-" << 0
                        << false;
}

void TestDemoDesign::fields()
{
    QFETCH(int, slot);
    QFETCH(QString, domain);
    QFETCH(QString, definition);
    QVERIFY(m_loaded);
    QCOMPARE(giNrOfFields, qint16(14));
    // The omod list holds the slots in omod order.
    QCOMPARE(gaOmodList.size(), size_t(15));
    QCOMPARE(gaOmodList[size_t(slot)].lFieldIndex, slot);
    QCOMPARE(int(gaOmodList[size_t(slot)].nOmod), slot * 10);

    const tField &f = gaFields[size_t(slot)];
    QCOMPARE(int(f.lFieldId), slot);
    QVERIFY(f.bStored);
    QVERIFY(!f.bChanged);
    QTEST(f.sFieldName, "name");
    QTEST(int(f.iElement), "element");
    QTEST(int(f.Grpi), "group");
    QTEST(int(f.lParentField), "parent");
    QTEST(int(f.lNextField), "next");
    QTEST(int(f.lChildField), "child");
    QTEST(int(f.lControl), "control");
    QCOMPARE(f.sDomainPackage + f.sDomainCode, domain);
    // Every field was looked up in the table-field definitions; a table
    // field's domain comes from its definition, so its stored row holds none.
    QVERIFY(f.bTableFieldChecked);
    QCOMPARE(f.bIsTableField, definition != QLatin1String("-"));
    QCOMPARE(f.bTableRef, definition == QLatin1String("reference"));
    if (f.bIsTableField) {
        QTEST(int(f.nTableNrOfElements), "elements");
        QTEST(f.bTableMandatory, "tableMandatory");
        QVariantMap row;
        for (const QVariantMap &stored : m.rowsOf(QStringLiteral("kxadv301"))) {
            if (stored.value(QStringLiteral("sequ")).toInt() == slot)
                row = stored;
        }
        QCOMPARE(row.value(QStringLiteral("fldn")).toString(), f.sFieldName);
        QCOMPARE(row.value(QStringLiteral("pacd")).toString(), QString());
        QCOMPARE(row.value(QStringLiteral("cdom")).toString(), QString());
    }
    QCOMPARE(f.bDependent, slot == 3);
    QCOMPARE(f.bFollowUp, slot == 3);
    QVERIFY(f.b302Exists);
    QCOMPARE(f.sDefaultValue, slot == 5 ? QStringLiteral("dmstat.open") : QString());
    QCOMPARE(f.bDefault, slot == 5);
    QCOMPARE(int(f.iYesValue), slot == 8 ? 1 : 0);
    QCOMPARE(f.sIconName, slot == 14 ? QStringLiteral("ordlogo") : QString());
    if (slot == 14) {
        QVERIFY(f.iPictureWidth > 0);
        QVERIFY(f.iPictureHeight > 0);
    }
    // The command on the customer, and only there.
    QCOMPARE(f.lCommandIndex, slot == 2 ? 3 : -1);
}

void TestDemoDesign::commands()
{
    QVERIFY(m_loaded);
    // The menu command (sern 4) is passed over.
    QCOMPARE(gaSpecificCommands.size(), size_t(4));
    struct Expected { int sern; int type; int grpi; int fieldId; int link; };
    const Expected expected[] = { { 1, 1, 0, 0, 0 }, { 2, 2, 2, 0, 3 }, { 3, 3, 0, 2, 20 } };
    for (int i = 0; i < 3; ++i) {
        const tSpecificCommand &c = gaSpecificCommands[size_t(i + 1)];
        QCOMPARE(int(c.nSequenceNumber), expected[i].sern);
        QCOMPARE(int(c.nCommandType), expected[i].type);
        QCOMPARE(int(c.Grpi), expected[i].grpi);
        QCOMPARE(int(c.lFieldId), expected[i].fieldId);
        QCOMPARE(int(c.lLinkId), expected[i].link);
        QVERIFY(c.bStored);
    }
}

void TestDemoDesign::domainsAndLabelsAreKnown()
{
    QVERIFY(m_loaded);
    gFetchEnumConstants();
    gSyncFieldsWithDomains();
    // The stored design agrees with its domains: the sync changes nothing.
    QVERIFY(!gbDesignChanged);
    for (qint32 slot = 1; slot <= 14; ++slot) {
        const tField &f = gaFields[size_t(slot)];
        QVERIFY2(!f.bChanged301 && !f.bChanged302 && !f.bChanged, qPrintable(f.sFieldName));
        if (!f.sDomainPackage.isEmpty()) {
            QVERIFY(f.nDomainIndex > 0);
            QVERIFY2(gaDomains[size_t(f.nDomainIndex)].lDataType > 0, qPrintable(f.sFieldName));
        }
    }
    const tDomain &status = gaDomains[size_t(gaFields[5].nDomainIndex)];
    QCOMPARE(status.aConstName[1], QStringLiteral("dmstat.open"));
    const tDomain &yesNo = gaDomains[size_t(gaFields[8].nDomainIndex)];
    QVERIFY(yesNo.bIsCheckBox);
    QCOMPARE(int(yesNo.nYesValue), 1);

    gFetchFieldLabels(1, true);
    gFetchGroupLabels();
    for (qint32 slot = 1; slot <= 13; ++slot)
        QVERIFY2(!gaFields[size_t(slot)].sLabelDescSO.isEmpty(), qPrintable(gaFields[size_t(slot)].sFieldName));
    QCOMPARE(gaFields[6].sLabelDescSO, QStringLiteral("Order details"));
    QCOMPARE(gaGroups[1].sTabDesc, QStringLiteral("Orders"));
    QCOMPARE(gaGroups[1].sFrameDesc, QStringLiteral("Order overview"));
    QCOMPARE(gaGroups[2].sTabDesc, QStringLiteral("Details"));
    QCOMPARE(gaGroups[2].sFrameDesc, QStringLiteral("Order details"));
}

// The loaded seed in its tree needs nothing: the preparation flags no
// record and the store sends the key-prefix record alone with the commit,
// counting the slots up to 100%.
void TestDemoDesign::unchangedDesignStoresOnlyThePrefix()
{
    QVERIFY(m_loaded);
    gFetchEnumConstants();
    gSyncFieldsWithDomains();
    m.buildTree();
    const DesignRows before = m.designRows();
    QCOMPARE(before.value("kxadv315").size(), 3);
    QCOMPARE(before.value("kxadv301").size(), 14);
    QCOMPARE(before.value("kxadv308").size(), 14);
    QCOMPARE(before.value("kxadv302").size(), 14);
    QCOMPARE(before.value("kxadv316").size(), 4);
    m.host->clearCallLog();

    m.prepare();

    QVERIFY(!gbDesignChanged);
    for (const tGroup &g : gaGroups)
        QVERIFY2(!g.bChanged, qPrintable(g.sLabelCode));
    for (qint32 slot = 1; slot <= giNrOfFields; ++slot) {
        const tField &f = gaFields[size_t(slot)];
        QVERIFY2(!f.bChanged && !f.bChanged301 && !f.bChanged302 && !f.bChanged308,
                 qPrintable(f.sFieldName));
    }
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i)
        QVERIFY(!gaSpecificCommands[i].bChanged);

    QVERIFY(gbStoreDesignDefinitions());

    QCOMPARE(m.callsOf("am_open_object_set(").size(), 5);
    QCOMPARE(m.callsOf("am_close_object_set(").size(), 5);
    QCOMPARE(m.callsOf("execute.kirv.set("),
             QStringList {q("execute.kirv.set('f107000000''cpac'', ''dm'', ''cmod'', ''ord'', "
                            "''cfrm'', ''1110m0001'', ''clan'', ''2'', ''vers'', ''D01 '', "
                            "''rele'', ''00'', ''cust'', ''    ''',1,0)")});
    QStringList expected {QString()};
    for (const char *p : {"7%", "14%", "21%", "29%", "36%", "43%", "50%", "57%", "64%", "71%",
                          "79%", "86%", "93%", "100%"})
        expected << QLatin1String(p);
    QCOMPARE(m.statusTexts(10), expected);
    QCOMPARE(m.designRows(), before);
}

// The seed's rows are those the editor's own store writes for the loaded
// design: with every group, field and form command marked changed, the
// store rewrites every row the editor keeps, and each comes back as the
// seed has it (a table field's row, for one, holds no domain). One column
// of every such row is spoilt in the host first, so that a row the store
// left alone would show.
void TestDemoDesign::rewritingEveryRecordGivesTheSeedRows()
{
    QVERIFY(m_loaded);
    gFetchEnumConstants();
    gSyncFieldsWithDomains();
    m.buildTree();
    const DesignRows before = m.designRows();
    m.prepare();
    QVERIFY(!gbDesignChanged);

    sim::Dictionary &dictionary = *m.dictionary.shared();
    const auto spoil = [&](const char *table, const char *keyColumn, qint64 key,
                           const QVariantMap &values) {
        QVariantMap row = keyedRow(kDemoForm, values);
        row.insert(QLatin1String(keyColumn), key);
        return dictionary.update(QLatin1String(table), row).ok();
    };
    for (qint64 grpi = 1; grpi <= 3; ++grpi)
        QVERIFY(spoil("kxadv315", "grpi", grpi, {{"wdth", 9}}));
    for (qint64 slot = 1; slot <= 14; ++slot) {
        QVERIFY(spoil("kxadv301", "sequ", slot, {{"pacd", "zz"}, {"cdom", "zz"}}));
        QVERIFY(spoil("kxadv302", "sequ", slot, {{"inpc", "zz"}}));
        QVERIFY(spoil("kxadv308", "sequ", slot, {{"lxpo", 99}}));
    }
    // The fourth command is of a link type the editor passes over.
    for (qint64 sern = 1; sern <= 3; ++sern)
        QVERIFY(spoil("kxadv316", "sern", sern, {{"sequ", 99}}));
    QVERIFY(m.designRows() != before);
    // The spoiled rows stand for what this run read: a store compares what
    // is stored with what it read before it writes anything.
    gRereadStoredRows();

    for (tGroup &g : gaGroups) {
        if (g.Grpi > 0)
            g.bChanged = true;
    }
    for (qint32 slot = 1; slot <= giNrOfFields; ++slot) {
        tField &f = gaFields[size_t(slot)];
        f.bChanged = f.bChanged301 = f.bChanged302 = f.bChanged308 = true;
    }
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i)
        gaSpecificCommands[i].bChanged = true;

    QVERIFY(gbStoreDesignDefinitions());

    const DesignRows after = m.designRows();
    for (auto table = before.cbegin(); table != before.cend(); ++table)
        QCOMPARE(after.value(table.key()), table.value());
}

// The load's progress, its reserves of free slots, the constant limit it
// sets and, with logging on, the model dump it ends with: one entry per
// group, field, form command and domain.
void TestDemoDesign::loadReportsAndReserves()
{
    QVERIFY(m_loaded);
    gResetModelArrays();
    m.messages->records.clear();
    glEnumConstLimit = 0;
    m.logToFile();

    QVERIFY(gLoadDesignDefinitions());

    QCOMPARE(m.statusTexts(5), QStringList({"10%", "20%", "50%", "60%", "70%", "80%", "90%"}));
    QCOMPARE(gaGroups.size() - 1, size_t(104));
    QCOMPARE(gaFields.size() - 1, size_t(251));
    QCOMPARE(glEnumConstLimit, 545);
    QMap<QString, int> entries;
    static const QRegularExpression header(QStringLiteral("^#{25} (.+?) +\\d+$"));
    for (const QString &line : m.logLines()) {
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch())
            ++entries[match.captured(1)];
    }
    QCOMPARE(entries.value("Group"), 3);
    QCOMPARE(entries.value("Field"), 14);
    QCOMPARE(entries.value("Form Command"), 3);
    QCOMPARE(entries.value("Domain"), int(gaDomains.size()) - 1);
    QVERIFY(gaDomains.size() > 1);
}

QTEST_GUILESS_MAIN(TestDemoDesign)
#include "tst_demodesign.moc"
