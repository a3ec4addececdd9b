// The start-up's backend check and form-version step against the simulated
// host: the handshake, the boxes for too old and too new backends, which
// version look-ups are asked, the supported form version and its log.

#include "HostStartupReset.h"
#include "LogLines.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CallPath.h"
#include "host/FormVersionCheck.h"
#include "host/globals.h"
#include "model/FormVersions.h"
#include "model/globals.h"
#include "vemosim/VemoSimulator.h"

#include <QFile>
#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::CallLogEntry;
using sim::HandlerResult;
using sim::VemoSimulator;

namespace {

// Wording of the two boxes. The log repeats kNewer as it is but words the older case slightly
// differently, so startUp builds that log line separately.
const QString kOlder = QStringLiteral("Older version of Ulvex Quillmar Editor needed");
const QString kNewer = QStringLiteral("Newer version of Ulvex Quillmar Editor needed");
// The look-ups exactly as the host must receive them, built from the context set in init. The
// script code is the session code 1110m000, not the form code 1110m0001, and the VRC version D01
// arrives filled with a blank to four characters.
const QString kScriptCall = QStringLiteral("get.script.tiv(\"dm\",\"ord\",\"1110m000\")");
const QString kVrcCall = QStringLiteral("get.vrc.tiv(\"dm\",\"D01 \",\"00\",\"cust\")");

// What the simulated host answers in the test.
struct HostVersions
{
    // With these defaults the check shows no box, both look-ups are asked and the form version
    // comes out as 13, so a test has to change just the answers it is about.
    QString backend = QStringLiteral("y007");
    qint32 bytesPerChar = 1;
    qint32 toolsRelease = 2020;
    qint32 scriptTiv = 1300;
    qint32 vrcTiv = 1700;
};

} // namespace

// The code under test is driven through globals: goVemoApplication leads it to the simulator,
// gFormContext supplies the look-up arguments, and results are read back from globals such as
// glBytesPerChar and glFormVersion. Qt Test runs init and cleanup around each data row, so that
// the rows start from the same values.
class TestFormVersionStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void handshakeWithDefaults();
    void bytesPerCharacter_data();
    void bytesPerCharacter();
    void startUp_data();
    void startUp();

private:
    QStringList calledFunctions() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    // Ownership is shared with goVemoApplication, so the simulator goes away once both pointers
    // have been reset.
    std::shared_ptr<VemoSimulator> m_host;
    HostVersions m_versions;
};

void TestFormVersionStartup::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    gsTempPath = m_platform->files->tempPath();
    // Logging has to be on, as the tests compare log lines as well as boxes.
    gbLogging = true;
    gbLogFirstWrite = false;

    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sSessionCode = QStringLiteral("1110m000");
    gFormContext.sVrcVersion = QStringLiteral("D01");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sVrcCustomer = QStringLiteral("cust");

    m_versions = HostVersions();
    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config {});
    // Outputs are keyed by the argument's position counted from 0: bytes per character at 1,
    // backend version at 2, tools release at 4. The argument kinds declared here must stay in step
    // with those positions.
    m_host->registerFunction(kLibExtInt, QStringLiteral("init.dllextint"),
                             {ArgKind::NumberIn, ArgKind::NumberOut, ArgKind::TextOut,
                              ArgKind::TextIn, ArgKind::NumberOut},
                             [this](const CallArgs &) {
                                 HandlerResult r;
                                 r.returnValue = QStringLiteral("0");
                                 r.numberOutputs.insert(1, m_versions.bytesPerChar);
                                 r.textOutputs.insert(2, m_versions.backend);
                                 r.numberOutputs.insert(4, m_versions.toolsRelease);
                                 return r;
                             });
    m_host->registerFunction(kLibExtInt, QStringLiteral("get.script.tiv"),
                             {ArgKind::TextIn, ArgKind::TextIn, ArgKind::TextIn},
                             [this](const CallArgs &) {
                                 HandlerResult r;
                                 r.returnValue = QString::number(m_versions.scriptTiv);
                                 return r;
                             });
    // Registered under kLibTiv, while the other two functions belong to kLibExtInt. An injected
    // error has to name the same library as the registration.
    m_host->registerFunction(kLibTiv, QStringLiteral("get.vrc.tiv"),
                             {ArgKind::TextIn, ArgKind::TextIn, ArgKind::TextIn, ArgKind::TextIn},
                             [this](const CallArgs &) {
                                 HandlerResult r;
                                 r.returnValue = QString::number(m_versions.vrcTiv);
                                 return r;
                             });
    goVemoApplication = m_host;
}

void TestFormVersionStartup::cleanup()
{
    // The global side lets go first, then the fixture's own pointer; the services and the platform
    // are taken down after that, in the reverse order of init.
    resetHostStartupGlobals();
    m_host.reset();
    gbLogging = false;
    m_messages.reset();
    m_platform.reset();
}

QStringList TestFormVersionStartup::calledFunctions() const
{
    QStringList calls;
    for (const CallLogEntry &entry : m_host->callLog())
        calls << entry.callText;
    return calls;
}

// Checks both directions of the handshake. "y007" must be split into generation 5 and revision 7,
// and the whole check may cost no more than one host call.
void TestFormVersionStartup::handshakeWithDefaults()
{
    QVERIFY(gbCheckBackendVersion());
    QVERIFY(m_platform->prompts.shown().isEmpty());
    QCOMPARE(glBytesPerChar, 1);
    QCOMPARE(gFormContext.sBackendVersion, QString("y007"));
    QCOMPARE(glToolsRelease, 2020);
    QCOMPARE(glBackendGeneration, 5);
    QCOMPARE(glBackendRevision, 7);
    QCOMPARE(m_host->callLog().size(), 1);
    const CallLogEntry &call = m_host->callLog().first();
    QCOMPARE(call.library, kLibExtInt);
    // The call text shows the arguments as sent, with zeros and four blanks in the output places;
    // the echo shows the same call with the host's outputs filled in, here 1, y007 and 2020.
    QCOMPARE(call.callText, QString("init.dllextint(0, 0, \"    \", \"86\", 0 )"));
    QCOMPARE(call.echo, QString("init.dllextint(0, 1, \"y007\", \"86\", 2020 )"));
    QVERIFY(logLines("version of").isEmpty());
}

void TestFormVersionStartup::startUp_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("scriptTiv");
    QTest::addColumn<int>("vrcTiv");
    QTest::addColumn<QString>("failing"); // a function the host refuses, or empty
    QTest::addColumn<QString>("box");     // empty: none
    QTest::addColumn<bool>("usable");     // the result of the backend check
    QTest::addColumn<bool>("scriptAsked");
    QTest::addColumn<int>("version");     // checked only for a usable backend
    // The lines come in the order backend, backend, session, VRC. In the rows with a usable
    // backend the expected version is the smallest of the four, for example 10 from 11, 11, 10,
    // 13.
    QTest::addColumn<QStringList>("limits"); // the numbers of the four log lines

    // The typed parameters turn the literals and the braced lists into the exact column types,
    // which QFETCH requires.
    const auto row = [](const char *name, const QString &backend, int script, int vrc,
                        const QString &failing, const QString &box, bool usable,
                        bool scriptAsked, int version, const QStringList &limits) {
        QTest::newRow(name) << backend << script << vrc << failing << box << usable
                            << scriptAsked << version << limits;
    };
    row("y007", "y007", 1300, 1700, "", "", true, true, 13, {"13", "13", "13", "13"});
    // These two rows sit on either side of the session limit for x007: script version 1074 gives
    // 10, 1075 gives 13. In the second row the backend's 11 then becomes the smallest limit.
    row("x007, script 1074", "x007", 1074, 1700, "", "", true, true, 10, {"11", "11", "10", "13"});
    row("x007, script 1075", "x007", 1075, 1700, "", "", true, true, 11, {"11", "11", "13", "13"});
    row("y006, VRC 1650", "y006", 1300, 1650, "", "", true, true, 12, {"12", "12", "13", "12"});
    // An unusable backend ends the test before the form-version step, so the 0 and the empty list
    // are placeholders that are not compared.
    row("w999", "w999", 1300, 1700, "", kOlder, false, false, 0, {});
    // The box for a newer backend is a warning: the check still returns true and the form version
    // is determined. Capital Y007 below gets the same box, yet its limits equal those of y007.
    row("z001", "z001", 1300, 1700, "", kNewer, true, false, 8, {"8", "8", "13", "13"});
    row("Y007", "Y007", 1300, 1700, "", kNewer, true, true, 13, {"13", "13", "13", "13"});
    // Without a script look-up the session limit follows from the backend: 10 for x003, but 13 for
    // y005 and for z001 above.
    row("x003: no script asked", "x003", 1300, 1700, "", "", true, false, 9, {"9", "9", "10", "13"});
    row("y005: no script asked", "y005", 1300, 1700, "", "", true, false, 10,
        {"10", "10", "13", "13"});
    // The next four rows pin the edges of the VRC steps: up to 1599 the limit is 11, from 1600 to
    // 1699 it is 12, and at 1700 it is 13.
    row("VRC 1599", "y007", 1300, 1599, "", "", true, true, 11, {"13", "13", "13", "11"});
    row("VRC 1600", "y007", 1300, 1600, "", "", true, true, 12, {"13", "13", "13", "12"});
    row("VRC 1699", "y007", 1300, 1699, "", "", true, true, 12, {"13", "13", "13", "12"});
    row("VRC 1700", "y007", 1300, 1700, "", "", true, true, 13, {"13", "13", "13", "13"});
    // A refused handshake counts as a backend that is too old, although the row's own version y007
    // would pass.
    row("failed handshake", "y007", 1300, 1700, "init.dllextint", kOlder, false, false, 0, {});
    // A refused look-up counts as version 0, so the 1300 and 1700 given in these two rows have no
    // effect: the session limit drops to 10 and the VRC limit to 11.
    row("failed script look-up", "x007", 1300, 1700, "get.script.tiv", "", true, true, 10,
        {"11", "11", "10", "13"});
    row("failed VRC look-up", "y007", 1300, 1700, "get.vrc.tiv", "", true, true, 11,
        {"13", "13", "13", "11"});
}

void TestFormVersionStartup::startUp()
{
    QFETCH(QString, backend);
    QFETCH(int, scriptTiv);
    QFETCH(int, vrcTiv);
    QFETCH(QString, failing);
    QFETCH(QString, box);
    QFETCH(bool, usable);
    QFETCH(bool, scriptAsked);
    QFETCH(int, version);
    QFETCH(QStringList, limits);

    m_versions.backend = backend;
    m_versions.scriptTiv = scriptTiv;
    m_versions.vrcTiv = vrcTiv;
    if (!failing.isEmpty())
        m_host->injectHostError(failing == "get.vrc.tiv" ? kLibTiv : kLibExtInt, failing);
    // The box has to be announced before the check runs, because the check itself shows it.
    if (!box.isEmpty())
        m_platform->prompts.expectMessage(box, vbOKOnly);

    QCOMPARE(gbCheckBackendVersion(), usable);
    QVERIFY(m_platform->prompts.verifyAllShown());
    if (box.isEmpty()) {
        QVERIFY(m_platform->prompts.shown().isEmpty());
        QVERIFY(logLines("version of").isEmpty());
    } else {
        QCOMPARE(m_platform->prompts.shown().size(), 1);
        QCOMPARE(m_platform->prompts.shown().first().text, box);
        QCOMPARE(m_platform->prompts.shown().first().title, kApplicationTitle);
        // The log line of the older case has "the" in it, the box not.
        const QString logged = box == kOlder
                ? QStringLiteral("Older version of the Ulvex Quillmar Editor needed")
                : kNewer;
        QCOMPARE(logLines("version of"), QStringList {logged});
    }
    // Without a usable backend the start-up does not get as far as the form version.
    if (!usable)
        return;

    // Removes the handshake from the log, so that the comparison below sees nothing but the
    // look-ups.
    m_host->clearCallLog();
    gDetermineFormVersion();
    QCOMPARE(glFormVersion, version);
    QStringList expectedCalls;
    if (scriptAsked)
        expectedCalls << kScriptCall;
    expectedCalls << kVrcCall;
    QCOMPARE(calledFunctions(), expectedCalls);
    QCOMPARE(m_host->callLog().last().library, kLibTiv);
    // The version is 0 both when the script was not asked (z001) and when the host refused it;
    // otherwise it is the row's number. Both globals must hold this same answer.
    const qint32 scriptAnswer = scriptAsked && failing != "get.script.tiv" ? scriptTiv : 0;
    QCOMPARE(glScriptTiv, scriptAnswer);
    QCOMPARE(glSessionTiv, scriptAnswer);
    QCOMPARE(glVrcTiv, failing == "get.vrc.tiv" ? 0 : vrcTiv);

    const QStringList sources {"backend", "backend", "session", "VRC"};
    QStringList expectedLines;
    // Builds lines such as "Form version supported by session  10", with two blanks before the
    // number. Comparing whole lists also checks the order and that no line is repeated.
    for (int i = 0; i < limits.size(); ++i)
        expectedLines << "Form version supported by " + sources.at(i) + "  " + limits.at(i);
    QCOMPARE(logLines("Form version supported by"), expectedLines);
}

void TestFormVersionStartup::bytesPerCharacter_data()
{
    QTest::addColumn<qint32>("answered");
    QTest::addColumn<bool>("accepted");

    // Accepted answers run from 0 to 4. The rows beyond that range include a negative number and
    // the largest 32-bit value.
    QTest::newRow("unknown") << 0 << true;
    QTest::newRow("one") << 1 << true;
    QTest::newRow("four") << 4 << true;
    QTest::newRow("five") << 5 << false;
    QTest::newRow("negative") << -1 << false;
    QTest::newRow("65535") << 65535 << false;
    QTest::newRow("largest") << 2147483647 << false;
}

void TestFormVersionStartup::bytesPerCharacter()
{
    QFETCH(qint32, answered);
    QFETCH(bool, accepted);
    m_versions.bytesPerChar = answered;
    const QString refused = QStringLiteral("The host answered %1 bytes per character; the Ulvex "
                                           "Quillmar Editor cannot work with it")
                                .arg(answered);
    // A refused width is a critical box, unlike the version boxes, and the check returns false.
    if (!accepted)
        m_platform->prompts.expectMessage(refused, vbOKOnly + vbCritical);

    QCOMPARE(gbCheckBackendVersion(), accepted);

    QVERIFY(m_platform->prompts.verifyAllShown());
    // A refused answer must not reach the global, which then holds 1. An accepted 0 is kept as 0
    // and not replaced.
    QCOMPARE(glBytesPerChar, accepted ? answered : 1);
    QCOMPARE(logLines(QStringLiteral("bytes per character")),
             accepted ? QStringList() : QStringList {refused});
}

QTEST_GUILESS_MAIN(TestFormVersionStartup)
#include "tst_formversionstartup.moc"
