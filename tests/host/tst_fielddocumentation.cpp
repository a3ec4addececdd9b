// The host connection's side of a field's technical documentation against
// the simulated host and its bundled seed, which documents the customer
// and the order number fields of the demo form: check.tech.doc.exists
// answers from kxadv150, and the documentation key built from a field's
// name deletes that row and no other through the update buffer, as the
// design store sends it.

#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "host/Catalogue.h"
#include "host/KeyPairs.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "model/globals.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::VemoSimulator;
using sim::test::demoDocumentationKey;
using sim::test::VemoDictionaryFixture;

namespace {

const QString kCustomer = QStringLiteral("dmord100.cuno");
const QString kOrder = QStringLiteral("dmord100.orno");

} // namespace

class TestFieldDocumentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void documentationExists_data();
    void documentationExists();
    void deleteRecordRemovesOnlyThatRow();

private:
    bool documented(const QString &fieldName);

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    VemoDictionaryFixture m_fixture;
    std::shared_ptr<VemoSimulator> m_host;
};

void TestFieldDocumentation::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    gResetKirvModule();
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sDesignLanguage = QStringLiteral("2");
    gFormContext.sVrcVersion = QStringLiteral("D01 ");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sVrcCustomer = QStringLiteral("    ");

    QVERIFY2(m_fixture.create(1, VemoDictionaryFixture::Contents::Seeded),
             qPrintable(m_fixture.reason()));
    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    goVemoApplication = m_host;
}

void TestFieldDocumentation::cleanup()
{
    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_messages->records.size(), 0);
    gResetKirvModule();
    goVemoApplication.reset();
    m_host.reset();
    m_fixture = VemoDictionaryFixture();
    gFormContext = tFormContext();
    gsRecordValues.clear();
    m_messages.reset();
    m_platform.reset();
}

bool TestFieldDocumentation::documented(const QString &fieldName)
{
    QList<QVariantMap> rows;
    return m_fixture.dictionary().select("kxadv150", demoDocumentationKey(fieldName), &rows).ok()
        && rows.size() == 1;
}

void TestFieldDocumentation::documentationExists_data()
{
    QTest::addColumn<QString>("formCode");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<bool>("exists");

    const QString form = QStringLiteral("1110m0001");
    const QString version = QStringLiteral("D01 ");
    QTest::newRow("the customer, from the seed") << form << version << kCustomer << true;
    QTest::newRow("a name filled with blanks") << form << version << kCustomer + "   " << true;
    QTest::newRow("an undocumented field") << form << version << "dmord100.odat" << false;
    QTest::newRow("the customer of another form") << "1120m0001" << version << kCustomer << false;
    QTest::newRow("the customer in another VRC") << form << "R01 " << kCustomer << false;
}

void TestFieldDocumentation::documentationExists()
{
    QFETCH(QString, formCode);
    QFETCH(QString, version);
    QFETCH(QString, fieldName);
    QFETCH(bool, exists);

    QCOMPARE(gbCheckTechDocExists("dm", "ord", formCode, version, "00", "    ", fieldName), exists);
}

// The delete record of the customer's documentation key, appended after the
// form key prefix is in force and committed: that row goes, the other
// stays, and the host no longer finds documentation for the customer.
void TestFieldDocumentation::deleteRecordRemovesOnlyThatRow()
{
    const qint32 documentation = glKirvOpenObjectSet("kxadv150");
    QVERIFY(documentation > 0);
    gResetKirvBuffer();

    const QString key = gsTable150Key(kCustomer);
    QVERIFY(key.contains(QStringLiteral("ord1110m0001dmord100.cuno")));
    QVERIFY(gbKirvDelete(documentation, key));
    QCOMPARE(glKirvCommit(), 0);
    QCOMPARE(glKirvCloseObjectSet(documentation), 0);

    QVERIFY(!documented(kCustomer));
    QVERIFY(documented(kOrder));
    QVERIFY(!gbCheckTechDocExists("dm", "ord", "1110m0001", "D01 ", "00", "    ", kCustomer));
}

QTEST_GUILESS_MAIN(TestFieldDocumentation)
#include "tst_fielddocumentation.moc"
