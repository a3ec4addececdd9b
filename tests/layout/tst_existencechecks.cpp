// The existence checks of menu, session, message and domain codes against
// the simulated host and its seeded dictionary: the answer, the one call the
// host received (or that none was made), the Tag of the property sheet's
// session-table zoom button, and the callers' texts after the call.

#include "HostStartupReset.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TableDescriptionsSetup.h"
#include "VemoDictionaryFixture.h"
#include "host/CallPath.h"
#include "host/globals.h"
#include "layout/ExistenceChecks.h"
#include "vemosim/VemoSimulator.h"

#include <memory>

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::CallLogEntry;
using sim::VemoSimulator;
using sim::test::VemoDictionaryFixture;

namespace {

// What the Tag holds before each check.
const QString kTagBefore = QStringLiteral("before");

// Serves two purposes below: the blank fields a call passes for its outputs, and the padding of
// codes shorter than their field. For example, "menu" + sp(4) fills the 8 characters of a menu
// code.
QString sp(int count)
{
    return QString(count, QLatin1Char(' '));
}

// Adds the quotes without escaping the text, so it suits only arguments that contain no quote
// themselves.
QString q(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The blank output arguments of the VRC a call sends.
const QString kVrcOutputs = q(sp(4)) + "," + q(sp(2)) + "," + q(sp(4));

// Takes every code already padded, so each row spells out the widths it expects. The leading "2"
// is the form language that init() puts in gFormContext; the two must change together.
QString menuCall(const QString &package, const QString &module, const QString &menu,
                 const QString &parallelNumber)
{
    return "get.menu.vrc(\"2\"," + q(package) + "," + q(module) + "," + q(menu) + ","
        + q(parallelNumber) + ",1," + kVrcOutputs + ")";
}

// Unlike the menu and message calls, this one carries no language. The blank fields after the
// shared VRC outputs must match in number, order and width, because checks() compares the whole
// text.
QString sessionCall(const QString &package, const QString &module, const QString &session)
{
    return "get.session.vrc(" + q(package) + "," + q(module) + "," + q(session) + ",1,"
        + kVrcOutputs + "," + q(sp(2)) + "," + q(sp(3)) + "," + q(sp(3)) + ",0," + q(sp(3)) + ","
        + q(sp(5)) + ")";
}

QString messageCall(const QString &package, const QString &message)
{
    return "get.message.vrc(\"2\"," + q(package) + "," + q(message) + ",0," + kVrcOutputs + ","
        + q(sp(132)) + ")";
}

QString domainCall(const QString &package, const QString &domain)
{
    return "get.domain.vrc(" + q(package) + "," + q(domain) + ",0," + kVrcOutputs + ","
        + q(sp(60)) + ")";
}

} // namespace

class TestExistenceChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void checks_data();
    void checks();

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<RecordingPropertySheet> m_sheet;
    VemoDictionaryFixture m_fixture;
    std::shared_ptr<VemoSimulator> m_host;
};

// Runs before every data row, so a Tag write or a logged call from one row can't reach the next.
void TestExistenceChecks::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_sheet = std::make_unique<RecordingPropertySheet>();
    // Rows that keep the Tag expect a write count of 0, so this assignment must not be counted as
    // a write.
    m_sheet->zoomSessionTableTag = kTagBefore;

    registerTableDescriptions();
    gFormContext = tFormContext();
    // The expected calls take package and module from the code being checked, not from this
    // context: the row for "dmcom1500m000" expects module "com" although "ord" is set here.
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormLanguage = QStringLiteral("2");

    // On failure QVERIFY2 returns here, before the simulator is built from the fixture's
    // configuration, and the row's checks() is not run.
    QVERIFY2(m_fixture.create(1, VemoDictionaryFixture::Contents::Seeded),
             qPrintable(m_fixture.reason()));
    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    goVemoApplication = m_host;
}

// Releases in the reverse order of init(): the simulator before the fixture whose configuration it
// was built from, the platform last. The globals are reset first, while the objects of this row
// still exist.
void TestExistenceChecks::cleanup()
{
    QVERIFY(m_platform->prompts.verifyAllShown());
    resetHostStartupGlobals();
    m_host.reset();
    m_fixture = VemoDictionaryFixture();
    m_sheet.reset();
    m_messages.reset();
    m_platform.reset();
}

void TestExistenceChecks::checks_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("callText"); // empty: no call at all
    QTest::addColumn<QString>("tag");

    // Menus: package 2, module 3, the rest the menu padded to 8; the
    // parallel number padded to 1.
    QTest::newRow("menu of 13 characters")
        << "menu" << "dmordordmenu1" << "1" << true
        << menuCall("dm", "ord", "ordmenu1", "1") << kTagBefore;
    // Same shape as the row above, so the call is still made and the negative answer comes from
    // the host.
    QTest::newRow("unknown menu")
        << "menu" << "dmordordmenu9" << "1" << false
        << menuCall("dm", "ord", "ordmenu9", "1") << kTagBefore;
    QTest::newRow("menu of another parallel number")
        << "menu" << "dmordordmenu1" << "2" << false
        << menuCall("dm", "ord", "ordmenu1", "2") << kTagBefore;
    QTest::newRow("short menu padded")
        << "menu" << "dmordmenu" << "1" << false
        << menuCall("dm", "ord", "menu" + sp(4), "1") << kTagBefore;
    // An empty number is not rejected: it becomes one blank and is sent, and the host finds no
    // such menu.
    QTest::newRow("empty parallel number padded")
        << "menu" << "dmordordmenu1" << "" << false
        << menuCall("dm", "ord", "ordmenu1", " ") << kTagBefore;
    // After package and module 9 characters remain, one more than the field holds. Cutting them to
    // 8 would give "ordmenu1", which exists, so the row tells a rejection from a truncation.
    QTest::newRow("menu of 14 characters")
        << "menu" << "dmordordmenu12" << "1" << false << QString() << kTagBefore;
    // Cut to one character, "11" would become "1" and the menu would be found; the code must be
    // refused without a call.
    QTest::newRow("parallel number of 2 characters")
        << "menu" << "dmordordmenu1" << "11" << false << QString() << kTagBefore;

    // Sessions: package 2, module 3, the rest the session padded to 8. A
    // found one leaves its main table in the Tag.
    QTest::newRow("session with a main table")
        << "session" << "dmcom1500m000" << "" << true
        << sessionCall("dm", "com", "1500m000") << "dmcom010";
    QTest::newRow("unknown session keeps the Tag")
        << "session" << "dmord9999m000" << "" << false
        << sessionCall("dm", "ord", "9999m000") << kTagBefore;
    // The 3 characters left after package and module get 5 blanks; a short session code is still
    // sent.
    QTest::newRow("session of 8 characters")
        << "session" << "dmord111" << "" << false
        << sessionCall("dm", "ord", "111" + sp(5)) << kTagBefore;
    QTest::newRow("session of 10 characters")
        << "session" << "dmord1110m" << "" << false
        << sessionCall("dm", "ord", "1110m" + sp(3)) << kTagBefore;
    QTest::newRow("session of 14 characters")
        << "session" << "dmord1110m0001" << "" << false << QString() << kTagBefore;

    // Messages: package padded to 2, code to 12, in the form's language.
    QTest::newRow("message")
        << "message" << "kx" << "qmrs0401" << true
        << messageCall("kx", "qmrs0401" + sp(4)) << kTagBefore;
    QTest::newRow("message of another package")
        << "message" << "dm" << "qmrs0401" << false
        << messageCall("dm", "qmrs0401" + sp(4)) << kTagBefore;
    // An empty code is padded to 12 blanks and sent; only codes that are too long suppress the
    // call.
    QTest::newRow("empty message code")
        << "message" << "dm" << "" << false << messageCall("dm", sp(12)) << kTagBefore;
    QTest::newRow("message code of 13 characters")
        << "message" << "kx" << "qmrs0401abcde" << false << QString() << kTagBefore;
    // Truncated to "kx" this would match the existing message, so the expected answer is false
    // with no call.
    QTest::newRow("message package of 3 characters")
        << "message" << "kxa" << "qmrs0401" << false << QString() << kTagBefore;

    // Domains: package padded to 2, code to 12.
    QTest::newRow("domain")
        << "domain" << "dm" << "orno" << true << domainCall("dm", "orno" + sp(8)) << kTagBefore;
    QTest::newRow("unknown domain")
        << "domain" << "dm" << "nothing" << false << domainCall("dm", "nothing" + sp(5))
        << kTagBefore;
    QTest::newRow("domain package of 1 character")
        << "domain" << "d" << "orno" << false << domainCall("d ", "orno" + sp(8)) << kTagBefore;
    // Shortened to "dm" this would find the domain "orno"; the excess character has to stop the
    // check before the host is asked.
    QTest::newRow("domain package of 3 characters")
        << "domain" << "dmx" << "orno" << false << QString() << kTagBefore;
    QTest::newRow("domain code of 13 characters")
        << "domain" << "dm" << "ornoornoornoo" << false << QString() << kTagBefore;
}

void TestExistenceChecks::checks()
{
    QFETCH(QString, check);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, exists);
    QFETCH(QString, callText);
    QFETCH(QString, tag);

    // The callers' own variables, compared with the data afterwards.
    QString firstArgument = first;
    QString secondArgument = second;
    // Only calls logged after this point are judged, whatever the log already holds.
    const qsizetype callsBefore = m_host->callLog().size();

    // Starts as the opposite of the expected answer, so the comparison can pass only if a check
    // has assigned a result.
    bool answer = !exists;
    if (check == QLatin1String("menu"))
        answer = gbMenuExists(firstArgument, secondArgument);
    else if (check == QLatin1String("session"))
        answer = gbSessionExists(firstArgument);
    else if (check == QLatin1String("message"))
        answer = gbMessageExists(firstArgument, secondArgument);
    else if (check == QLatin1String("domain"))
        answer = gbDomainExists(firstArgument, secondArgument);
    else
        QFAIL("unknown check");

    QCOMPARE(answer, exists);

    const QList<CallLogEntry> calls = m_host->callLog().mid(callsBefore);
    if (callText.isEmpty()) {
        QCOMPARE(calls.size(), 0);
    } else {
        // QCOMPARE returns on failure, so the count must be checked before first() is used on the
        // list.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().library, kLibExtInt);
        QCOMPARE(calls.first().callText, callText);
        // Not found is an answer of the host, not a refused call.
        QCOMPARE(calls.first().lastError, 0);
    }
    // Holds for every row: neither an unknown code nor an overlong one may raise a message to the
    // user.
    QCOMPARE(m_messages->records.size(), 0);

    QCOMPARE(m_sheet->zoomSessionTableTag, tag);
    // The count also catches a check that writes the old value back, which comparing the text
    // alone would miss. A found session with a main table writes exactly once.
    QCOMPARE(m_sheet->zoomSessionTableTagWrites, tag == kTagBefore ? 0 : 1);

    // Padding must not leak into the callers' variables: "qmrs0401" goes out with 4 blanks added
    // but must still have 8 characters here.
    QCOMPARE(firstArgument, first);
    QCOMPARE(secondArgument, second);
}

// Runs the rows under a QCoreApplication, without a GUI. The moc include below is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestExistenceChecks)
#include "tst_existencechecks.moc"
