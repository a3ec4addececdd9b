#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "store/CommandRows.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Test texts write the double quote as ' to stay readable.
QString q(const char *text)
{
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

tSpecificCommand command(bool stored, qint16 link, bool changed)
{
    tSpecificCommand c;
    c.nSequenceNumber = 7;
    c.nCommandType = 2;
    c.lLinkId = link;
    c.bStored = stored;
    c.bChanged = changed;
    c.sSpecificCommand = QStringLiteral("Details");
    return c;
}

} // namespace

class TestCommandRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void updateRecordOfACommand();
    void storePassByFlags_data();
    void storePassByFlags();
    void fieldTakesItsLowestCommand();

private:
    std::unique_ptr<TestPlatform> m_platform;
};

void TestCommandRows::init()
{
    m_platform = std::make_unique<TestPlatform>();
    gResetKirvModule();
    gResetModelArrays();
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sDesignLanguage = QStringLiteral("2");
    gFormContext.sVrcVersion = QStringLiteral("D01 ");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sVrcCustomer = QStringLiteral("    ");
    gaSpecificCommands.assign(1, tSpecificCommand());
    gaSpecificCommands[0].nSpecificCommandId = -1;
}

void TestCommandRows::cleanup()
{
    gResetKirvModule();
    gResetModelArrays();
    gFormContext = tFormContext();
    m_platform.reset();
}

void TestCommandRows::updateRecordOfACommand()
{
    gaSpecificCommands.push_back(command(true, 40, true));
    gResetKirvBuffer();
    const QString prefix = msKirvBuffer;

    QVERIFY(mbStoreSpecificCommands(8));

    QCOMPARE(msKirvBuffer.mid(prefix.size()),
             q("u118021008''clan'', ''2'', ''cpac'', ''dm'', ''vers'', ''D01 '', ''rele'', ''00'', "
               "''cust'', ''    '', ''cmod'', ''ord'', ''cfrm'', ''1110m0001'', ''sern'', 7"
               "''btyp'', 2, ''sequ'', 40"));
}

void TestCommandRows::storePassByFlags_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("link");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("letter"); // the record sent, empty for none
    QTest::addColumn<bool>("storedAfter");
    QTest::addColumn<bool>("toggled");

    QTest::newRow("stored, marked for deletion") << true << -1 << false << "d" << false << true;
    QTest::newRow("never stored, marked for deletion") << false << -1 << true << "" << false << false;
    QTest::newRow("stored and changed") << true << 3 << true << "u" << true << false;
    QTest::newRow("not stored and changed") << false << 3 << true << "u" << true << true;
    QTest::newRow("unchanged") << true << 3 << false << "" << true << false;
}

void TestCommandRows::storePassByFlags()
{
    QFETCH(bool, stored);
    QFETCH(int, link);
    QFETCH(bool, changed);
    QFETCH(QString, letter);
    QFETCH(bool, storedAfter);
    QFETCH(bool, toggled);
    gaSpecificCommands.push_back(command(stored, qint16(link), changed));
    gaSpecificCommands[1].bStoredToggled = true; // left from an earlier store
    gResetKirvBuffer();
    const QString prefix = msKirvBuffer;

    QVERIFY(mbStoreSpecificCommands(8));

    const QString sent = msKirvBuffer.mid(prefix.size());
    QCOMPARE(sent.left(1), letter);
    QCOMPARE(gaSpecificCommands[1].bStored, storedAfter);
    QCOMPARE(gaSpecificCommands[1].bStoredToggled, toggled);
}

void TestCommandRows::fieldTakesItsLowestCommand()
{
    gaFields.resize(4);
    for (qint16 i = 0; i < 4; ++i)
        gaFields[size_t(i)].lFieldId = i;
    gaFields[3].lFieldId = -1;
    for (qint16 field : { 0, 2, 2 }) {
        tSpecificCommand c;
        c.lFieldId = field;
        gaSpecificCommands.push_back(c);
    }
    gaSpecificCommands[1].nSpecificCommandId = -1;

    mLinkSpecificCommandsToFields();

    QCOMPARE(gaFields[1].lCommandIndex, -1);
    QCOMPARE(gaFields[2].lCommandIndex, 2);
    QCOMPARE(gaFields[3].lCommandIndex, -1);
}

QTEST_GUILESS_MAIN(TestCommandRows)
#include "tst_commandrows.moc"
