// The host's pick sessions that keep to leading key columns of their start
// key, run on the bundled seed as the property sheet's zooms run them: the
// start key from the editor's key builder on the demo form's context, the
// session through the editor's call, and every record it offers looked up
// again with the arguments the sheet's check of the chosen code sends. A
// record the sheet would refuse cannot be offered.

#include "HostStartupReset.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TableDescriptionsSetup.h"
#include "VemoDictionaryFixture.h"
#include "host/Catalogue.h"
#include "host/HostTables.h"
#include "host/StartKeys.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/globals.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/SessionHost.h"
#include "vemosim/VemoSimulator.h"

#include <functional>

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::SessionAnswer;
using sim::SessionExpectation;
using sim::SessionRequest;
using sim::VemoSimulator;
using sim::test::VemoDictionaryFixture;

namespace {

const QString kFieldTag = QStringLiteral("Field &Properties");
const QString kGroupTag = QStringLiteral("Group &Properties");
const QString kPictureTag = QStringLiteral("Picture &Properties");

QString padded(const QString &code)
{
    return code.leftJustified(17, QLatin1Char(' '));
}

// The sheet's checks of a chosen code, with the arguments the sheet sends:
// true when the sheet takes the record.
bool fieldLabelTaken(const QVariantMap &row)
{
    QString text;
    qint16 length = qint16(row.value("leng").toInt());
    qint16 height = qint16(row.value("lhgt").toInt());
    bool failed = false;
    return glGetLabel(gFormContext.sPackage, padded(row.value("clab").toString()),
                      gFormContext.sFormLanguage, text, length, height, 0, 1, &failed)
        == 0
        && !failed;
}

bool groupLabelTaken(const QVariantMap &row)
{
    QString frame;
    QString tab;
    bool failed = false;
    return gbGetGroupLabels(gFormContext.sPackage, padded(row.value("clab").toString()), frame, tab,
                            &failed)
        && !failed;
}

// The message check pads the code to its column.
bool messageTaken(const QVariantMap &row)
{
    return gbGetMessageVrc(gFormContext.sPackage,
                           row.value("cmes").toString().leftJustified(12, QLatin1Char(' ')));
}

// One zoom of the sheet on a session that keeps to columns of its key.
struct KeptZoom
{
    const char *name;
    QString session;
    QString table;
    QString keySet;
    QString columns;
    tStartKeySources sources;
    std::function<bool(const QVariantMap &)> taken;
};

QList<KeptZoom> keptZooms()
{
    tStartKeySources field;
    field.sTag = kFieldTag;
    field.txtLabelCode = QStringLiteral("dmorno");
    field.txtLabelHeightSO = QStringLiteral("0");
    field.txtLabelLengthSO = QStringLiteral("0");
    tStartKeySources group;
    group.sTag = kGroupTag;
    group.txtGroupLabelCode = QStringLiteral("dmhead");
    tStartKeySources picture;
    picture.sTag = kPictureTag;
    picture.txtLabelCodePict = QStringLiteral("qmadv140.desc");
    tStartKeySources message;
    message.txtMessage = QStringLiteral("dmord0002");
    return {
        {"field label", "kxadv1140m000", "kxadv140", "kxadv140_2", "clab ,leng ,lhgt", field,
         fieldLabelTaken},
        {"group label", "kxadv1140m000", "kxadv140", "kxadv140_2", "clab", group, groupLabelTaken},
        {"picture label", "kxadv1140m000", "kxadv140", "kxadv140_2", "clab ,leng ,lhgt", picture,
         fieldLabelTaken},
        {"message", "kxadv4551m000", "kxadv450", "kxadv450_2", "cmes", message, messageTaken},
    };
}

} // namespace

class TestKeptSessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyOfferedRecordIsTaken_data();
    void everyOfferedRecordIsTaken();

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    VemoDictionaryFixture m_fixture;
    std::shared_ptr<sim::ScriptedProvider> m_provider;
    std::shared_ptr<VemoSimulator> m_host;
};

void TestKeptSessions::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    gsTempPath = m_platform->files->tempPath();
    gsInstallPath = m_platform->files->installPath();
    registerTableDescriptions();
    // The demo form's language and package, which the keys and the
    // look-ups take.
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sFormLanguage = QStringLiteral("2");

    QVERIFY2(m_fixture.create(1, VemoDictionaryFixture::Contents::Seeded),
             qPrintable(m_fixture.reason()));
    m_provider = std::make_shared<sim::ScriptedProvider>();
    VemoSimulator::Config config = m_fixture.config();
    config.sessionProvider = m_provider;
    m_host = std::make_shared<VemoSimulator>(config);
    goVemoApplication = m_host;
}

void TestKeptSessions::cleanup()
{
    QVERIFY(m_platform->prompts.verifyAllShown());
    resetHostStartupGlobals();
    m_host.reset();
    m_provider.reset();
    m_fixture = VemoDictionaryFixture();
    m_messages.reset();
    m_platform.reset();
}

void TestKeptSessions::everyOfferedRecordIsTaken_data()
{
    QTest::addColumn<int>("index");
    const QList<KeptZoom> zooms = keptZooms();
    for (int i = 0; i < zooms.size(); ++i)
        QTest::newRow(zooms.at(i).name) << i;
}

void TestKeptSessions::everyOfferedRecordIsTaken()
{
    QFETCH(int, index);
    const KeptZoom zoom = keptZooms().at(index);
    const sim::HostSession *session = sim::findHostSession(zoom.session);
    QVERIFY(session);
    QCOMPARE(session->keptColumns, QStringList({"clan", "cpac"}));

    QString startKey;
    mSetKeyInBuf(zoom.keySet, startKey, false, zoom.sources);
    SessionExpectation e;
    e.call = QStringLiteral("start.vemo.session");
    e.session = zoom.session;
    e.table = zoom.table;
    e.answer = SessionAnswer::cancel();
    QList<QVariantMap> offered;
    e.check = [&offered](const SessionRequest &request) { offered = request.rows; };
    m_provider->expect(e);
    QString record(100, QLatin1Char(' '));
    QVERIFY(gbStartVemoSession(zoom.session, zoom.table, startKey, record, 0, zoom.columns, false,
                               QString()));
    QCOMPARE(m_provider->verdict(), QString());

    QStringList refused;
    for (const QVariantMap &row : std::as_const(offered)) {
        if (!zoom.taken(row)) {
            QStringList values;
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                values.append(it.key() + QLatin1Char('=') + it.value().toString());
            refused.append(values.join(QLatin1Char(' ')));
        }
    }
    QVERIFY2(refused.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 refused: %3")
                            .arg(refused.size())
                            .arg(offered.size())
                            .arg(refused.mid(0, 3).join(QStringLiteral("; ")))));
    QCOMPARE(m_messages->records.size(), 0);
    // The seed holds rows of other packages too: the session offers some,
    // not all.
    QList<QVariantMap> all;
    QVERIFY(m_fixture.dictionary().select(zoom.table, {}, &all).ok());
    QVERIFY(!offered.isEmpty());
    QVERIFY2(offered.size() < all.size(),
             qPrintable(QStringLiteral("%1 of %2").arg(offered.size()).arg(all.size())));
}

QTEST_MAIN(TestKeptSessions)
#include "tst_keptsessions.moc"
