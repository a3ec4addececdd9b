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
    void reloadedCommandPlaced_data();
    void reloadedCommandPlaced();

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

// A link as the test tables write it: link type, Grpi, lFieldId, lLinkId.
using Place = QList<int>;

void TestCommandRows::reloadedCommandPlaced_data()
{
    QTest::addColumn<int>("btyp");
    QTest::addColumn<int>("sequ");
    // The command of the same sern in the list before, as the host held
    // it (btyp 0: none) and where the editor had put it.
    QTest::addColumn<int>("hostBtyp");
    QTest::addColumn<int>("hostSequ");
    QTest::addColumn<Place>("before");
    QTest::addColumn<Place>("expected");

    const Place session {1, 0, 0, 0};
    QTest::newRow("field row, its field renumbered since") << 3 << 10 << 0 << 0 << Place()
                                                           << Place {3, 0, 1, 10};
    QTest::newRow("field row, its field's number now another's")
        << 3 << 20 << 0 << 0 << Place() << Place {3, 0, 2, 20};
    QTest::newRow("field row, a new field in its field's slot")
        << 3 << 30 << 0 << 0 << Place() << session;
    QTest::newRow("field row, its field deleted") << 3 << 40 << 0 << 0 << Place() << session;
    QTest::newRow("field row no field bore") << 3 << 50 << 0 << 0 << Place() << session;
    QTest::newRow("group row") << 2 << 2 << 0 << 0 << Place() << Place {2, 1, 0, 2};
    QTest::newRow("group row on the form") << 2 << 1 << 0 << 0 << Place() << Place {2, 0, 0, 1};
    QTest::newRow("group row, a new group in its slot") << 2 << 3 << 0 << 0 << Place() << session;
    QTest::newRow("group row, its group deleted") << 2 << 4 << 0 << 0 << Place() << session;
    QTest::newRow("session row") << 1 << 0 << 0 << 0 << Place() << session;
    QTest::newRow("row as before, its command made a session command")
        << 3 << 20 << 3 << 20 << session << session;
    QTest::newRow("row as before, its command following its renumbered field")
        << 3 << 10 << 3 << 10 << Place {3, 0, 1, 20} << Place {3, 0, 1, 20};
    QTest::newRow("row as before, on a group remade in its slot")
        << 2 << 5 << 2 << 5 << Place {2, 4, 0, 5} << Place {2, 4, 0, 5};
    QTest::newRow("row changed in the session") << 3 << 10 << 3 << 20 << session
                                                << Place {3, 0, 1, 10};
    QTest::newRow("row of another type than before") << 2 << 2 << 3 << 2 << session
                                                     << Place {2, 1, 0, 2};
}

// A row of a list read again while the design is edited: where the host
// holds it as before, its command stays where the editor put it; any other
// goes to the field or group that bears its number in the host's design,
// and is a session command where none is left.
void TestCommandRows::reloadedCommandPlaced()
{
    QFETCH(int, btyp);
    QFETCH(int, sequ);
    QFETCH(int, hostBtyp);
    QFETCH(int, hostSequ);
    QFETCH(Place, before);
    QFETCH(Place, expected);

    gaCommandTypes.assign(4, tEnumEntry());
    const char *names[] = {"session", "group", "field"};
    for (int value = 1; value <= 3; ++value)
        gaCommandTypes[size_t(value)] = {QLatin1String(names[value - 1]),
                                         QLatin1String(names[value - 1]), value};

    // Slots 1 and 2 swapped their omods since the load, slot 3 holds a
    // field made after its stored one was deleted, slot 4 is free.
    const struct
    {
        qint16 id;
        qint16 omod;
        qint16 hostOmod;
        bool made;
    } fields[] = {{1, 20, 10, false}, {2, 10, 20, false}, {3, 30, 30, true}, {-1, 0, 40, false}};
    gaFields.assign(1, tField());
    gaFields[0].lFieldId = -1;
    for (const auto &field : fields) {
        tField f;
        f.lFieldId = field.id;
        f.bStored = true;
        f.nOmod = field.omod;
        f.nHostOmod = field.hostOmod;
        f.bNewInSlot = field.made;
        gaFields.push_back(f);
    }
    giNrOfFields = 4;
    // The form, a stored group, a group made in a deleted one's slot, a
    // free slot and a virtual group the link rebuild made anew.
    gaGroups.assign(5, tGroup());
    for (qint16 index = 0; index < 5; ++index) {
        tGroup &g = gaGroups[size_t(index)];
        g.Grpi = qint16(index + 1);
        g.bStored = index > 0;
        g.bNewInSlot = index == 2 || index == 4;
    }
    gaGroups[3].Grpi = -1;
    gaGroups[4].bVirtualGroup = true;

    std::vector<tSpecificCommand> previous(1);
    previous[0].nSpecificCommandId = -1;
    if (hostBtyp != 0) {
        tSpecificCommand c;
        c.bStored = true;
        c.nSequenceNumber = 7;
        c.nHostCommandType = quint8(hostBtyp);
        c.lHostLinkId = hostSequ;
        c.nCommandType = quint8(before.at(0));
        c.Grpi = qint16(before.at(1));
        c.lFieldId = qint16(before.at(2));
        c.lLinkId = qint16(before.at(3));
        previous.push_back(c);
    }
    // The row as the parser leaves it: its field looked up in the omod
    // list of the design as edited.
    tSpecificCommand read;
    read.bStored = true;
    read.nSequenceNumber = 7;
    read.nCommandType = quint8(btyp);
    read.nHostCommandType = quint8(btyp);
    read.lLinkId = qint16(sequ);
    read.lHostLinkId = sequ;
    read.Grpi = btyp == 2 ? qint16(sequ - 1) : qint16(0);
    read.lFieldId = btyp == 3 ? qint16(sequ == 10 ? 2 : sequ == 20 ? 1 : 0) : qint16(0);
    gaSpecificCommands.push_back(read);

    mPlaceReloadedCommands(previous);

    const tSpecificCommand &c = gaSpecificCommands[1];
    QCOMPARE((Place {c.nCommandType, c.Grpi, c.lFieldId, c.lLinkId}), expected);
    // What the host holds of the row stays its own.
    QCOMPARE(int(c.nHostCommandType), btyp);
    QCOMPARE(int(c.lHostLinkId), sequ);
    QVERIFY(!c.bChanged);
}

QTEST_GUILESS_MAIN(TestCommandRows)
#include "tst_commandrows.moc"
