/*
 * Checks how the global model arrays are reset and how domains are found, added and tied to
 * fields. The domain list is 1-based: element 0 is never handed out as a domain, the array holds
 * one element more than the capacity, and index 0 is the answer for a refused call. The arrays and
 * their counters are globals, so init() resets them before each test and each data row. The tests
 * then call giFindOrAddDomain() directly or reach the list through giSetFieldDomain(), and compare
 * index, count, capacity and array size.
 */
#include "model/Domains.h"
#include "model/ModelArrays.h"
#include "model/globals.h"

#include <QRegularExpression>
#include <QtTest>

using namespace qme;

namespace {

// Counts from 1, so that the number in a name equals the slot it gets when the names are added in
// order: numberedNames(4) gives dmdom1 to dmdom4 for slots 1 to 4.
QStringList numberedNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("dmdom%1").arg(i);
    return names;
}

// A model left behind by an earlier design: several elements, counters set,
// element 0 written to.
void fillWithOldDesign()
{
    gaGroups.assign(4, tGroup());
    // Element 0 outlives a plain shrink to one element, so each array gets a value there that
    // differs from a fresh one. The reset passes only if it renews the element itself.
    gaGroups[0].Grpi = 1;
    gaGroups[0].sLabelCode = "dmold";
    gaFields.assign(9, tField());
    gaFields[0].lFieldId = 3;
    gaFields[0].sFieldName = "dmord100.orno";
    giNrOfFields = 8;
    gaDomains.assign(11, tDomain());
    gaDomains[0].lDataType = 7;
    gaDomains[0].sDataTypeDesc = "enumerated";
    gaDomains[0].aConstName[3] = "dmyesno.yes";
    giNrOfDomains = 7;
    giDomainCapacity = 10;
    gaTableFields.assign(3, tTableField());
    gaTableFields[0].sFieldName = "orno";
    giNrOfTableFields = 2;
    gaSpecificCommands.assign(3, tSpecificCommand());
    gaSpecificCommands[0].nSpecificCommandId = 0;
    gaSpecificCommands[0].sSpecificCommand = "print";
    gaOmodList.assign(5, tOmodEntry());
    gaOmodList[0].nOmod = 4;
    gaIconFiles.assign(3, tIconFile());
    gaIconFiles[0].sIconName = "truck";
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void resetLeavesOneFreshElementEach();
    void findOrAddDomain_data();
    void findOrAddDomain();
    void fullDomainListAddsNothing();
    void fieldOutsideTheArrayIsRefused();
};

void TestRecords::init()
{
    gResetModelArrays();
}

void TestRecords::resetLeavesOneFreshElementEach()
{
    fillWithOldDesign();

    gResetModelArrays();

    QCOMPARE(gaGroups.size(), size_t(1));
    QCOMPARE(gaGroups[0].Grpi, qint16(-1));
    QVERIFY(gaGroups[0].sLabelCode.isEmpty());

    QCOMPARE(gaFields.size(), size_t(1));
    QCOMPARE(gaFields[0].lFieldId, qint16(-1));
    QVERIFY(gaFields[0].sFieldName.isEmpty());
    QCOMPARE(giNrOfFields, qint16(0));

    QCOMPARE(gaDomains.size(), size_t(1));
    QCOMPARE(gaDomains[0].lDataType, qint16(0));
    QVERIFY(gaDomains[0].sDataTypeDesc.isEmpty());
    QVERIFY(gaDomains[0].aConstName[3].isEmpty());
    QCOMPARE(giNrOfDomains, qint16(0));
    // Capacity 0 goes with an array of one element, the unused slot 0.
    QCOMPARE(giDomainCapacity, qint16(0));

    QCOMPARE(gaTableFields.size(), size_t(1));
    QVERIFY(gaTableFields[0].sFieldName.isEmpty());
    QCOMPARE(giNrOfTableFields, qint16(0));

    QCOMPARE(gaSpecificCommands.size(), size_t(1));
    QCOMPARE(gaSpecificCommands[0].nSpecificCommandId, qint16(-1));
    QVERIFY(gaSpecificCommands[0].sSpecificCommand.isEmpty());

    QCOMPARE(gaOmodList.size(), size_t(1));
    QCOMPARE(gaOmodList[0].nOmod, qint16(0));

    QCOMPARE(gaIconFiles.size(), size_t(1));
    QVERIFY(gaIconFiles[0].sIconName.isEmpty());
}

// Each row starts from an empty model, adds the known domains in order and
// then asks for one name, either directly or for field slot 1 whose domain
// index is domainBefore beforehand.
void TestRecords::findOrAddDomain_data()
{
    QTest::addColumn<QStringList>("known");
    QTest::addColumn<bool>("throughField");
    QTest::addColumn<int>("domainBefore");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<int>("expectedCapacity");

    const QStringList orderDomains = {"dmorno", "dmcuno"};

    // The capacity grows in steps of five when the list is full: the first domain takes it from 0
    // to 5, the sixth to 10 and the eleventh to 15. Blanks at the ends of a name are dropped
    // before comparing, while inner blanks and letter case count.
    QTest::newRow("first domain, blanks around")
        << QStringList() << false << 0 << " dmorno " << 1 << 1 << 5;
    QTest::newRow("fifth still fits") << numberedNames(4) << false << 0 << "dmorno" << 5 << 5 << 5;
    QTest::newRow("sixth grows by five") << numberedNames(5) << false << 0 << "dmorno" << 6 << 6 << 10;
    QTest::newRow("eleventh grows again")
        << numberedNames(10) << false << 0 << "dmorno" << 11 << 11 << 15;
    QTest::newRow("known, blanks around") << orderDomains << false << 0 << "  dmcuno   " << 2 << 2 << 5;
    QTest::newRow("blank inside is another")
        << orderDomains << false << 0 << "dm orno" << 3 << 3 << 5;
    QTest::newRow("other case is another") << orderDomains << false << 0 << "dmORNO" << 3 << 3 << 5;

    QTest::newRow("field keeps its domain")
        << orderDomains << true << 2 << "dmcuno" << 2 << 2 << 5;
    QTest::newRow("field, trailing blank finds the same")
        << orderDomains << true << 1 << "dmorno " << 1 << 2 << 5;
    QTest::newRow("field without domain finds it")
        << orderDomains << true << 0 << "dmcuno" << 2 << 2 << 5;
    QTest::newRow("field moves to another known domain")
        << orderDomains << true << 1 << "dmcuno" << 2 << 2 << 5;
    QTest::newRow("field gets a new domain")
        << orderDomains << true << 1 << " dmitem" << 3 << 3 << 5;
    // Index 40 lies outside the array of 6 elements, so the old domain cannot be looked at; the
    // name is searched instead and gives 1.
    QTest::newRow("field points beyond the array")
        << orderDomains << true << 40 << "dmorno" << 1 << 2 << 5;
}

void TestRecords::findOrAddDomain()
{
    QFETCH(QStringList, known);
    QFETCH(bool, throughField);
    QFETCH(int, domainBefore);
    QFETCH(QString, name);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedCount);
    QFETCH(int, expectedCapacity);

    // Also checks that new domains take consecutive slots from 1 on.
    for (int i = 0; i < known.size(); ++i)
        QCOMPARE(giFindOrAddDomain(known[i]), qint16(i + 1));

    qint16 index = 0;
    if (throughField) {
        // Two elements make slot 1 the one valid field besides element 0.
        gaFields.resize(2);
        gaFields[1].lFieldId = 1;
        gaFields[1].nDomainIndex = qint16(domainBefore);
        giNrOfFields = 1;
        index = giSetFieldDomain(1, QString(), name);
        QCOMPARE(gaFields[1].nDomainIndex, qint16(expectedIndex));
    } else {
        index = giFindOrAddDomain(name);
    }

    QCOMPARE(index, qint16(expectedIndex));
    QCOMPARE(giNrOfDomains, qint16(expectedCount));
    QCOMPARE(giDomainCapacity, qint16(expectedCapacity));
    QCOMPARE(gaDomains.size(), size_t(expectedCapacity + 1));
    QCOMPARE(gaDomains[index].sDomain, name.trimmed());
    // Growing the array must not lose or move the earlier domains, since fields refer to them by
    // index.
    for (int i = 0; i < known.size(); ++i)
        QCOMPARE(gaDomains[i + 1].sDomain, known[i]);
}

// The domain indexes are 16-bit: at the last capacity that is a multiple of
// five the list still finds its records but takes no new one. Only the
// counters decide that, so a few records stand in for the full array.
void TestRecords::fullDomainListAddsNothing()
{
    // One more step of five would give 32770, above the qint16 maximum of 32767.
    const qint16 full = 32765;
    QCOMPARE(giFindOrAddDomain("dmorno"), qint16(1));
    giNrOfDomains = full;
    giDomainCapacity = full;
    gaFields.resize(2);
    gaFields[1].nDomainIndex = 4;

    QCOMPARE(giFindOrAddDomain(" dmorno "), qint16(1));

    // ignoreMessage() also demands the message: the test fails if the warning does not come. It
    // covers one occurrence, hence the second call below.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Domain list full"));
    QCOMPARE(giFindOrAddDomain("dmnew"), qint16(0));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Domain list full"));
    QCOMPARE(giSetFieldDomain(1, QString(), "dmnew"), qint16(0));

    // A refused name leaves the field on its old domain instead of setting its index to 0.
    QCOMPARE(gaFields[1].nDomainIndex, qint16(4));
    QCOMPARE(giNrOfDomains, full);
    QCOMPARE(giDomainCapacity, full);
    // Still the 5 + 1 elements from the first domain added, so the refused calls did not grow the
    // array.
    QCOMPARE(gaDomains.size(), size_t(6));
}

void TestRecords::fieldOutsideTheArrayIsRefused()
{
    gaFields.resize(3);

    // One slot below the array, the first one past its end, and one that does not fit in 16 bits.
    for (const qint32 slot : {-1, 3, 70000}) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not exist"));
        QCOMPARE(giSetFieldDomain(slot, QString(), "dmorno"), qint16(0));
    }

    // The refused calls must not leave the domain behind in the list.
    QCOMPARE(giNrOfDomains, qint16(0));
    QCOMPARE(gaFields.size(), size_t(3));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
