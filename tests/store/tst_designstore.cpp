#include "DesignBuilder.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "host/CallPath.h"
#include "host/HostTables.h"
#include "host/Kirv.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "store/DesignStore.h"
#include "store/globals.h"
#include "vemosim/KirvService.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::VemoSimulator;
using sim::test::VemoDictionaryFixture;

namespace {

const QVariantList kDemoKey { "2", "dm", "D01", "00", "", "ord", "1110m0001" };

} // namespace

class TestDesignStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void percentages_data();
    void percentages();
    void newDesignIsInsertedInOneTransaction();
    void failedCommitRollsBackTheFlags_data();
    void failedCommitRollsBackTheFlags();
    void rollBackTouchesOnlyTheFailedStore();
    void unopenedObjectSetFailsTheStore();

private:
    qsizetype rows(const QString &table) const;
    QStringList callsOf(const QString &prefix) const;
    // The form, group 1 under it and three new fields in it, all flagged.
    void buildNewDesign();

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    NodeTree m_tree;
    VemoDictionaryFixture m_fixture;
    std::shared_ptr<VemoSimulator> m_host;
};

void TestDesignStore::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    QVERIFY2(m_fixture.create(), qPrintable(m_fixture.reason()));
    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    goVemoApplication = m_host;
    gResetKirvModule();
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sDesignLanguage = QStringLiteral("2");
    gFormContext.sVrcVersion = QStringLiteral("D01 ");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sVrcCustomer = QStringLiteral("    ");
    glSessionTiv = 1300;
    glBackendGeneration = 5;
    glBytesPerChar = 1;
    glFormVersion = 13;
    glStoredFormVersion = 13;
    gResetTableDescriptions();
    gInitFormTableDescriptions();
    gInitTableDescriptions();
}

void TestDesignStore::cleanup()
{
    gResetKirvModule();
    goVemoApplication.reset();
    m_host.reset();
    m_fixture = VemoDictionaryFixture();
    gResetModelArrays();
    m_tree.clear();
    gFormContext = tFormContext();
    m_messages.reset();
    m_platform.reset();
}

qsizetype TestDesignStore::rows(const QString &table) const
{
    QList<QVariantMap> found;
    if (!m_fixture.shared()->select(table, kDemoKey, &found).ok())
        return -1;
    return found.size();
}

QStringList TestDesignStore::callsOf(const QString &prefix) const
{
    QStringList calls;
    for (const auto &e : m_host->callLog()) {
        if (e.callText.startsWith(prefix))
            calls.append(e.callText);
    }
    return calls;
}

void TestDesignStore::buildNewDesign()
{
    DesignBuilder design(m_tree, 10, 10);
    Node *group = design.group(design.form(), 1);
    design.field(group, 1, 10, 6, QStringLiteral("dmord100.orno"));
    design.field(group, 2, 20, 6, QStringLiteral("dmord100.cuno"));
    design.field(group, 3, 30, 6, QStringLiteral("dmord100.odat"));
    for (qint32 g : { 0, 1 })
        DesignBuilder::groupAt(g).bChanged = true;
    for (qint32 slot : { 1, 2, 3 }) {
        tField &f = DesignBuilder::fieldAt(slot);
        f.bChanged = f.bChanged301 = f.bChanged302 = f.bChanged308 = true;
        f.b302Loaded = true;
        f.sInpRefExpr = QStringLiteral("1");
    }
    giNrOfFields = 3;
}

void TestDesignStore::percentages_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("1 of 3") << 1 << 3 << "33%";
    QTest::newRow("2 of 3") << 2 << 3 << "67%";
    QTest::newRow("1 of 8, half up") << 1 << 8 << "13%";
    QTest::newRow("14 of 14") << 14 << 14 << "100%";
}

void TestDesignStore::percentages()
{
    QFETCH(int, slot);
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(gsStorePercentage(slot, count), text);
}

void TestDesignStore::newDesignIsInsertedInOneTransaction()
{
    buildNewDesign();

    QVERIFY(gbStoreDesignDefinitions());

    QCOMPARE(rows("kxadv315"), 2);
    QCOMPARE(rows("kxadv301"), 3);
    QCOMPARE(rows("kxadv302"), 3);
    QCOMPARE(rows("kxadv308"), 3);
    QCOMPARE(callsOf("am_open_object_set(").size(), 5);
    QCOMPARE(callsOf("am_close_object_set(").size(), 5);
    const QStringList sends = callsOf("execute.kirv.set(");
    QCOMPARE(sends.size(), 1);
    QVERIFY(sends[0].endsWith(",1,0)"));
    for (qint32 slot : { 1, 2, 3 }) {
        const tField &f = DesignBuilder::fieldAt(slot);
        QVERIFY(f.bStored && f.b302Exists && f.bStoredToggled);
        QVERIFY(!f.bChanged && !f.bChanged301 && !f.bChanged302 && !f.bChanged308);
        QCOMPARE(f.nHostOmod, f.nOmod);
    }
    QStringList percentages;
    for (const auto &r : m_messages->records) {
        if (r.kind == 4 && r.number == 10)
            percentages.append(r.p1);
    }
    QCOMPARE(percentages, QStringList({ "", "33%", "67%", "100%" }));
}

void TestDesignStore::failedCommitRollsBackTheFlags_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::newRow("one byte per character") << 1;
    QTest::newRow("two bytes per character") << 2;
}

void TestDesignStore::failedCommitRollsBackTheFlags()
{
    QFETCH(int, bytesPerChar);
    glBytesPerChar = bytesPerChar;
    buildNewDesign();
    sim::KirvService::of(*m_host)->injectCommitFailure(1, 101);
    m_platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : "), 0);

    QVERIFY(!gbStoreDesignDefinitions());
    QCOMPARE(glKirvAbortTransaction(), 0);
    gRollBackStoredFlags();

    QCOMPARE(rows("kxadv315"), 0);
    QCOMPARE(rows("kxadv302"), 0);
    for (qint32 slot : { 1, 2, 3 }) {
        const tField &f = DesignBuilder::fieldAt(slot);
        QVERIFY(!f.bStored);
        QVERIFY(!f.b302Exists);
        QVERIFY(f.bChanged && f.bChanged302);
    }
    QVERIFY(!DesignBuilder::groupAt(1).bStored);

    // The same change goes through on the next try.
    QVERIFY(gbStoreDesignDefinitions());
    QCOMPARE(rows("kxadv302"), 3);
    QCOMPARE(rows("kxadv315"), 2);
}

void TestDesignStore::rollBackTouchesOnlyTheFailedStore()
{
    buildNewDesign();
    QVERIFY(gbStoreDesignDefinitions());

    // The second store deletes field 3 and fails at its commit.
    tField &gone = DesignBuilder::fieldAt(3);
    gone.lFieldId = -1;
    gone.bChanged = true;
    sim::KirvService::of(*m_host)->injectCommitFailure(1, 101);
    m_platform->prompts.expectMessage(QStringLiteral("KIrv error occurred : "), 0);
    QVERIFY(!gbStoreDesignDefinitions());
    QCOMPARE(glKirvAbortTransaction(), 0);
    gRollBackStoredFlags();

    QVERIFY(DesignBuilder::fieldAt(1).bStored);
    QVERIFY(DesignBuilder::fieldAt(2).bStored);
    QVERIFY(DesignBuilder::fieldAt(3).bStored);
    QVERIFY(DesignBuilder::groupAt(1).bStored);
    QCOMPARE(rows("kxadv301"), 3);

    QVERIFY(gbStoreDesignDefinitions());
    QCOMPARE(rows("kxadv301"), 2);
    QCOMPARE(rows("kxadv302"), 2);
}

void TestDesignStore::unopenedObjectSetFailsTheStore()
{
    buildNewDesign();
    sim::KirvService::of(*m_host)->injectOpenRefusal(3);

    QVERIFY(!gbStoreDesignDefinitions());

    QCOMPARE(callsOf("am_close_object_set(").size(), 2);
    QCOMPARE(callsOf("execute.kirv.set(").size(), 0);
    QCOMPARE(glKirvAbortTransaction(), 0);
    gRollBackStoredFlags();
    QVERIFY(!DesignBuilder::groupAt(0).bStored);
    QCOMPARE(rows("kxadv315"), 0);
}

QTEST_GUILESS_MAIN(TestDesignStore)
#include "tst_designstore.moc"
