// The start-up against the simulated host and its bundled seed, nothing
// faked: the messages shown with the seeded texts, the demo command line
// completing its form context, and the developer switch picking the
// read-only demo form through the repository's example session script.

#include "LogLines.h"
#include "ModelDoubles.h"
#include "HostStartupReset.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/ClassFactory.h"
#include "host/CommandLine.h"
#include "host/FormData.h"
#include "host/FormVersionCheck.h"
#include "host/HostTables.h"
#include "host/HostTexts.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/MessageService.h"
#include "model/globals.h"
#include "vemosim/SimulatorFactory.h"
#include "vemosim/VemoSimulator.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::CallLogEntry;
using sim::VemoSimulator;
using sim::test::VemoDictionaryFixture;

namespace {

const QString kDemoLine
    = QStringLiteral("dm ord 1110m0001 2   2 D01  00      dmord100 1, ,Sales orders,erp, ,2020");

// The example script of the repository: the form selection picks the
// released demo form.
QString exampleScript()
{
    // The source folder as the build names it: a compiler cache may hand
    // the compiler a path relative to the build folder, and __FILE__ with it.
    return QStringLiteral(QME_SOURCE_DIR "/scripts/sessions/pick-readonly-form.json");
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv
{
public:
    // Keeps the pointer to the name and not a copy, so the name has to outlive the object; the
    // string literals passed below do.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name)
    {
        // An unset variable and an empty one both read as an empty array from qgetenv, so being
        // set is asked first; otherwise the destructor would leave an empty variable where there
        // was none.
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        qputenv(name, value);
    }
    // Runs also when a failed QVERIFY leaves the test function early, so a changed variable does
    // not reach the tests that follow.
    ~ScopedEnv()
    {
        if (m_previous)
            qputenv(m_name, *m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_previous;
};

} // namespace

// Qt Test runs init before and cleanup after each test function and each data row, so every case
// gets its own platform, dictionary and host.
class TestStartupSeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void seededMessages_data();
    void seededMessages();
    void refusedCallWarnsWithTheSeededText();
    void demoCommandLine();
    void developerSwitchWithTheExampleScript();

private:
    // Connects with the command line as the start-up does, up to the
    // registration of the form and session descriptions.
    bool startUp(const QString &commandLine);
    QList<CallLogEntry> calls(const QString &function) const;
    QStringList callTexts(const QString &function = QString()) const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMainWindow> m_mainWindow;
    HostTextSource m_texts;
    // What installTextSource and installMessageService replaced is kept; cleanup puts both back,
    // since the installed ones are members of this object.
    TextSource *m_previousTexts = nullptr;
    HostTextMessageService m_service;
    MessageService *m_previousService = nullptr;
    VemoDictionaryFixture m_fixture;
    // The host the automation classes create.
    std::shared_ptr<VemoSimulator> m_host;
};

void TestStartupSeed::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_mainWindow = std::make_unique<RecordingMainWindow>();
    m_previousTexts = installTextSource(&m_texts);
    m_previousService = installMessageService(&m_service);
    gsTempPath = m_platform->files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = false;
    gFormContext = tFormContext();

    // The dictionary has to exist before the simulator is built, which takes its configuration
    // from the fixture. A failure ends init here, before a host is made or a class registered.
    QVERIFY2(m_fixture.create(1, sim::test::VemoDictionaryFixture::Contents::Seeded),
             qPrintable(m_fixture.reason()));
    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    // Reads m_host when the program asks for the host, not when the class is registered, and
    // shares ownership, so the test inspects the very simulator the program talks to.
    const AutomationCreator creator
        = [this](QString *) -> std::shared_ptr<IVemoApplication> { return m_host; };
    registerAutomationClass(kDefaultAutomationClass, creator);
    registerAutomationClass(kDeveloperHostClass, creator);
}

void TestStartupSeed::cleanup()
{
    // Asked first, while the platform that holds the prompts still exists; a scripted box or input
    // that was not shown fails the case here.
    QVERIFY(m_platform->prompts.verifyAllShown());
    unregisterAutomationClass(kDefaultAutomationClass);
    unregisterAutomationClass(kDeveloperHostClass);
    m_host.reset();
    resetHostStartupGlobals();
    // A text kept from one case would spare the next its host call, and seededMessages looks for
    // exactly that call.
    gcolMessageTexts.clear();
    gbMissingLabelReported = false;
    gbLogging = false;
    installMessageService(m_previousService);
    installTextSource(m_previousTexts);
    m_mainWindow.reset();
    m_platform.reset();
}

// The version is checked only once the host is connected, and the descriptions are registered only
// after both succeed; on a refusal that step is left out.
bool TestStartupSeed::startUp(const QString &commandLine)
{
    // Captured by value, because the source can be called after the reference parameter is gone.
    setCommandLineSource([commandLine] { return commandLine; });
    if (!gbConnectHost() || !gbCheckBackendVersion())
        return false;
    gInitFormTableDescriptions();
    return true;
}

QList<CallLogEntry> TestStartupSeed::calls(const QString &function) const
{
    QList<CallLogEntry> found;
    for (const CallLogEntry &entry : m_host->callLog()) {
        // The opening bracket ends the name: "get.message" finds get.message(...) but not a
        // function whose name merely begins that way.
        if (entry.kind == CallLogEntry::Kind::ExecFunction
            && (function.isEmpty() || entry.callText.startsWith(function + '(')))
            found << entry;
    }
    return found;
}

QStringList TestStartupSeed::callTexts(const QString &function) const
{
    QStringList texts;
    for (const CallLogEntry &entry : calls(function))
        texts << entry.callText;
    return texts;
}

// Each kind of message with its seeded text: the box (or the status line),
// its title and the log.
void TestStartupSeed::seededMessages_data()
{
    // The last column holds the beginning of a call and ends with a comma, so the arguments behind
    // it are not compared. The message number is not the number in the host's key: error 3 fetches
    // kxqmrs0101, warning 17 kxadvd0014.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("p1");
    QTest::addColumn<int>("answer"); // of the box
    QTest::addColumn<QString>("text"); // shown
    QTest::addColumn<QString>("title"); // empty: a status line
    QTest::addColumn<QString>("asked"); // the host call that fetched the text

    QTest::newRow("question without title")
        << int(kMsgQuestion) << 3 << 51 << "" << int(vbCancel)
        << "The design has changed. Save the changes?" << kApplicationTitle
        << "get.question.vrc(\"2\",\"kx\",\"qmrs0003\",2,";
    // The parameter "2 - Head" stands inside the question, and the title comes from a label of its
    // own instead of kApplicationTitle.
    QTest::newRow("question titled by its label")
        << int(kMsgQuestion) << 1 << 52 << "2 - Head" << int(vbYes)
        << "Group 2 - Head holds fields or groups. Delete it together with everything in it?"
        << "Delete group"
        << "get.question.vrc(\"2\",\"kx\",\"qmrs0001\",2,";
    QTest::newRow("error with a parameter")
        << int(kMsgError) << 3 << int(vbCritical) << "4" << int(vbOK)
        << "The host answered a text where a number was expected (argument 4)." << kApplicationTitle
        << "get.message(\"kxqmrs0101\",\"2\",";
    QTest::newRow("warning without a placeholder")
        << int(kMsgWarning) << 17 << int(vbExclamation) << "" << int(vbOK)
        << "The display format is not allowed." << kApplicationTitle
        << "get.message(\"kxadvd0014\",\"2\",";
    // The empty title marks the case without a box: no answer is scripted, and the result has to
    // be 0.
    QTest::newRow("status line") << int(kMsgStatus) << 1 << -1 << "" << 0 << "Ready"
                                 << ""
                                 << "get.message(\"kxqmrs0401\",\"2\",";
    QTest::newRow("status line with a percentage")
        << int(kMsgStatus) << 5 << -1 << "33%" << 0 << "Loading the design 33%"
        << ""
        << "get.message(\"kxqmrs0405\",\"2\",";
}

void TestStartupSeed::seededMessages()
{
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(int, buttons);
    QFETCH(QString, p1);
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, asked);

    // Stands in for startUp: the host, the character width and the language are set by hand, and
    // both sets of descriptions are registered. The language "2" returns as an argument of the
    // fetching calls.
    goVemoApplication = m_host;
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    gsUserLanguage = QStringLiteral("2");
    const bool box = !title.isEmpty();
    if (box)
        m_platform->prompts.expectMessage(text, buttons, answer);

    QCOMPARE(glShowMessage(quint8(kind), number, qint16(buttons), p1), answer);

    QVERIFY(m_platform->prompts.verifyAllShown());
    if (box) {
        QCOMPARE(m_platform->prompts.shown().size(), 1);
        QCOMPARE(m_platform->prompts.shown().first().text, text);
        QCOMPARE(m_platform->prompts.shown().first().title, title);
        QCOMPARE(m_mainWindow->statusTexts, QStringList());
        // A box leaves one log line and no status text; a status line is the reverse.
        QCOMPARE(logLines("Message"), QStringList {"Message: " + text});
    } else {
        QCOMPARE(m_mainWindow->statusTexts, QStringList {text});
        QCOMPARE(logLines("Message"), QStringList());
    }
    const QStringList texts = callTexts();
    QVERIFY2(texts.size() >= 1 && texts.last().startsWith(asked), qPrintable(texts.join('\n')));
}

// A call the host refuses is reported by warning 3 with the seeded text;
// the text is fetched once per run.
void TestStartupSeed::refusedCallWarnsWithTheSeededText()
{
    goVemoApplication = m_host;
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    gsUserLanguage = QStringLiteral("2");
    const QString box
        = "The host refused the call check.table.exists(\"dm\",\"ord\",\"100\") (error 5).";
    // The numbers 1 and 2 pick the first and the second call of this function; error 5 returns in
    // the text of the box.
    m_host->injectHostError(kLibExtInt, "check.table.exists", 1, 5);
    m_host->injectHostError(kLibExtInt, "check.table.exists", 2, 5);
    m_platform->prompts.expectMessage(box, vbCritical);
    m_platform->prompts.expectMessage(box, vbCritical);

    QVERIFY(!gbCheckTableExists("dm", "ord", "100"));
    QVERIFY(!gbCheckTableExists("dm", "ord", "100"));

    QVERIFY(m_platform->prompts.verifyAllShown());
    for (const ScriptedPrompts::Shown &shown : m_platform->prompts.shown()) {
        QCOMPARE(shown.text, box);
        QCOMPARE(shown.title, kApplicationTitle);
    }
    // Reduced to the function names. A text fetched again for the second warning would give four
    // names, with a second get.message at the end.
    QStringList functions;
    for (const QString &text : callTexts())
        functions << text.left(text.indexOf('('));
    QCOMPARE(functions, QStringList({"check.table.exists", "get.message", "check.table.exists"}));
    QVERIFY(callTexts("get.message").first().startsWith("get.message(\"kxqmrs0212\",\"2\","));
    QCOMPARE(logLines("Message: "), QStringList({"Message: " + box, "Message: " + box}));
}

// The demo command line names the form: the context is completed from the
// seed without a form selection.
void TestStartupSeed::demoCommandLine()
{
    QVERIFY(startUp(kDemoLine));
    // Drops the calls of the start-up, so the first two entries compared below are those made for
    // the form.
    m_host->clearCallLog();

    gLoadFormData();
    gDetermineFormVersion();

    const tFormContext &c = gFormContext;
    // The form is 1110m0001; the session code is its first eight characters, without the last
    // digit.
    QCOMPARE(c.sSessionCode.text(), QString("1110m000"));
    QVERIFY(c.bFormTypeOk);
    QCOMPARE(c.sSessionVrcVersion + '/' + c.sSessionVrcRelease.text() + '/'
                 + c.sSessionVrcCustomer.text(),
             QString("D01 /00/    "));
    QCOMPARE(c.sMainTablePackage.text() + '/' + c.sMainTableModule.text() + '/'
                 + c.sMainTableNumber.text(),
             QString("dm/ord/100"));
    QCOMPARE(gsMainTable, QString("dmord100"));
    QCOMPARE(c.iSessionType, qint16(1));
    QCOMPARE(c.sScriptModule.text() + '/' + c.sScriptCode.text(), QString("ord/1110m000 "));
    QCOMPARE(c.sDesignLanguage.text(), QString("2"));
    QCOMPARE(c.sEditMode.text(), QString(" "));
    QCOMPARE(glFormVersion, 13);
    // The version, release and customer of the command line go into both calls. The blank
    // arguments of get.session.info are as wide as the values checked above: 2, 3 and 3 for the
    // main table, 3 and 9 for the script.
    QCOMPARE(
        callTexts().mid(0, 2),
        QStringList({"check.form.type(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\",\"    \")",
                     "get.session.info(\"dm\",\"ord\",\"1110m000\",\"D01 \",\"00\",\"    \","
                     "\"  \",\"   \",\"   \",1,\"   \",\"         \")"}));
    QVERIFY(callTexts("start.vemo.session").isEmpty());
    for (const CallLogEntry &entry : calls(QString()))
        QVERIFY2(entry.lastError == 0, qPrintable(entry.callText));
    QCOMPARE(logLines("Form Data Loaded"), QStringList {"Form Data Loaded"});
    QVERIFY(m_platform->prompts.shown().isEmpty());
}

// The developer switch, with the host made as the program makes it and its
// sessions answered by the repository's example script: the selection picks
// the released form, which is then edited read-only.
void TestStartupSeed::developerSwitchWithTheExampleScript()
{
    const QString script = exampleScript();
    QVERIFY2(QFileInfo::exists(script), qPrintable(script));
    // In place before startUp, which makes the simulator through the creator below, and kept until
    // the test function ends.
    const ScopedEnv sessions("VEMO_SESSION_SCRIPT", script.toUtf8());
    const ScopedEnv dictionary("VEMO_DICTIONARY", ":memory:");
    const ScopedEnv callLog("VEMO_CALL_LOG", "");
    // Takes the place of the creator from init, which would hand out the host built from the
    // fixture.
    unregisterAutomationClass(kDeveloperHostClass);
    registerAutomationClass(kDeveloperHostClass,
                            [this](QString *reason) -> std::shared_ptr<IVemoApplication> {
                                // Kept in m_host, so calls() reads the log of this host; the
                                // simulator made by init is let go.
                                m_host = sim::createVemoSimulator(reason);
                                if (!m_host)
                                    qWarning("%s", qPrintable(*reason));
                                return m_host;
                            });
    // The developer switch makes the start-up ask for the class; the answer is the class
    // registered just above.
    m_platform->prompts.expectInput("Automation Class", kDeveloperHostClass);

    QVERIFY(startUp(kDeveloperSwitch));
    QVERIFY(m_host);
    m_host->clearCallLog();

    gLoadFormData();

    // %1 stands for the record argument: blanks when sent, the chosen record in the echo.
    const QString sent = "start.vemo.session(\"kxadv3500m000\",\"kxadv300\","
                         "\"2dmord1110m0001D01 00    \",0,"
                         "\"clan ,cpac,cmod ,cfrm ,vers ,rele ,cust ,lanl ,desc\",\"%1\",\"\")";
    // 26 characters of key columns, the description filled to 60 (23 + 37 blanks) and the
    // terminator: 26 + 60 + 1 = 87, the record length of kxadv300.
    const QString record
        = "2dmord1110m0001R01 00     Sales orders (released)" + QString(37, ' ') + QChar(1);
    QCOMPARE(record.size(), 87);
    const QList<CallLogEntry> selections = calls("start.vemo.session");
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections.first().callText, sent.arg(QString(87, ' ')));
    QCOMPARE(selections.first().echo, sent.arg(record));
    // Asked with R01, the version of the chosen record, and not with the D01 that went into the
    // selection.
    QCOMPARE(callTexts("kxscm.dll.comm.is.dev.vrc"),
             QStringList {"kxscm.dll.comm.is.dev.vrc(\"dm\",\"R01 \",\"00\",\"    \")"});

    const tFormContext &c = gFormContext;
    QCOMPARE(c.sEditMode.text(), QString("r"));
    QCOMPARE(c.sFormDescription, QString("Sales orders (released)"));
    QCOMPARE(c.sFormCode, QString("1110m0001"));
    QCOMPARE(c.sVrcVersion.text(), QString("R01 "));
    QVERIFY(c.bFormTypeOk);
    QCOMPARE(c.sSessionVrcVersion, QString("R01 "));
    const QStringList described = callTexts("get.session.info");
    QCOMPARE(described.size(), 1);
    QVERIFY2(described.first().startsWith(
                 "get.session.info(\"dm\",\"ord\",\"1110m000\",\"R01 \",\"00\",\"    \","),
             qPrintable(described.first()));
    QCOMPARE(gsMainTable, QString("dmord100"));
    QCOMPARE(c.iSessionType, qint16(1));
    QCOMPARE(logLines("Form Data Loaded").size(), 1);

    // The script went as written and nothing of it is left.
    QVERIFY(m_host->Quit().ok());
    // Read after Quit, so entries written while the host closes are looked at too.
    for (const CallLogEntry &entry : m_host->callLog())
        QVERIFY2(entry.reason.isEmpty(), qPrintable(entry.callText + ": " + entry.reason));
}

// A QCoreApplication is enough, as boxes, inputs and main window are doubles. The moc output is
// included below because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestStartupSeed)
#include "tst_startupseed.moc"
