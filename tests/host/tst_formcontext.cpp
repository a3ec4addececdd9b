// The start-up's completion of the form context against the simulated host:
// a command line that names the form, the developer switch with a form
// picked in the host's selection, a selection that ends without a form,
// the session described in the form's VRC or in another, and the two tests
// on the session type.

#include "LogLines.h"
#include "ModelDoubles.h"
#include "HostStartupReset.h"
#include "PlatformDoubles.h"
#include "host/CallPath.h"
#include "host/ClassFactory.h"
#include "host/CommandLine.h"
#include "host/FormData.h"
#include "host/FormVersionCheck.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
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
using sim::Operation;
using sim::VemoSimulator;

namespace {

// The place of a kind in a signature, counted from 0, is the index by which a handler reads its
// arguments and fills textOutputs and numberOutputs.
constexpr ArgKind TI = ArgKind::TextIn;
constexpr ArgKind NI = ArgKind::NumberIn;
constexpr ArgKind TO = ArgKind::TextOut;
constexpr ArgKind NO = ArgKind::NumberOut;

const QString kDemoLine
    = QStringLiteral("dm ord 1110m0001 2   2 D01  00      dmord100 1, ,Sales orders,erp, ,2020");

// The record the selection hands back for a picked form, as the host writes
// it: the key columns, lanl, the description and its terminator.
QString pickedForm(const QString &key, const QString &description)
{
    // The key takes 25 characters: language 1, package 2, module 3, form code 9, version 4,
    // release 2 and customer 4. With the blank for lanl that makes 26, so the description has room
    // for 60 up to column 86, and the terminator brings the record to 87.
    const QString columns = key + QLatin1Char(' ') + description;
    return columns + QString(86 - columns.size(), QLatin1Char(' ')) + QChar(1);
}

const QString kReleasedPick = pickedForm(QStringLiteral("2dmord1110m0001R01 00    "),
                                         QStringLiteral("Sales orders (released)"));
const QString kDevelopmentPick
    = pickedForm(QStringLiteral("2dmord1110m0001D01 00    "), QStringLiteral("Sales orders"));

// One session of the simulated host in one VRC.
struct Session
{
    // The values are kept without padding: the handlers trim the host's version argument before
    // comparing it, and the code is the 8-character session code, not the 9-character form code.
    QString sModule;
    QString sCode;
    QString sVersion;
    QString sMainTable; // 8 characters or empty
    qint32 iType = 1;
    QString sScriptCode;
};

} // namespace

// Each test completes the global form context against a simulated host whose functions answer from
// m_sessions and m_picks. A test first changes these lists or injects errors, then calls
// gLoadFormData, and finally compares the context, the logged calls, the recorded messages and the
// log file.
class TestFormContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandLineWithModule();
    void developerSwitchWithPick();
    void selection_data();
    void selection();
    void sessionDescription_data();
    void sessionDescription();
    void sessionTypeTests_data();
    void sessionTypeTests();

private:
    void registerHost();
    // Connects with the command line as the start-up does, up to the
    // registration of the form and session descriptions.
    bool startUp(const QString &commandLine);
    QStringList calls(const QString &function = QString()) const;
    QStringList messages() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<RecordingMainWindow> m_mainWindow;
    std::shared_ptr<VemoSimulator> m_host;
    // The handlers read this list at call time and hold pointers into it while they answer, so it
    // may be changed only between host calls.
    QList<Session> m_sessions;
    QStringList m_picks; // what each selection hands back; "" ends it without a form
};

// Runs before every row. The platform double comes first because the temporary path for the log is
// taken from it.
void TestFormContext::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_mainWindow = std::make_unique<RecordingMainWindow>();
    gsTempPath = m_platform->files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = false;
    gFormContext = tFormContext();

    // Form 1110m0001 has its session in both D01 and R01, 1130s0001 has one of type 4 without a
    // main table, and the session of 1120m0001 exists only in E01, outside the D01 of the tested
    // forms.
    m_sessions = {
        {"ord", "1110m000", "D01", "dmord100", 1, "1110m000"},
        {"ord", "1110m000", "R01", "dmord100", 1, "1110m000"},
        {"ord", "1130s000", "D01", "", 4, "1130s000"},
        {"ord", "1120m000", "E01", "dmcom010", 1, "1120m000"},
    };
    m_picks.clear();
    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config {});
    registerHost();
    // Both class names lead to the same simulator, so a normal line and the developer switch reach
    // one host and one call log. The lambda reads m_host when it is called, which ties the
    // registration to the life of this object.
    const AutomationCreator creator
        = [this](QString *) -> std::shared_ptr<IVemoApplication> { return m_host; };
    registerAutomationClass("Vemo.Application", creator);
    registerAutomationClass("Vemo.Simulator", creator);
}

// The prompts are checked while the platform still exists. The class registrations go before
// m_host, since their creator would otherwise hand out an empty pointer, and the globals are reset
// before the doubles are destroyed.
void TestFormContext::cleanup()
{
    QVERIFY(m_platform->prompts.verifyAllShown());
    unregisterAutomationClass("Vemo.Application");
    unregisterAutomationClass("Vemo.Simulator");
    m_host.reset();
    resetHostStartupGlobals();
    gbLogging = false;
    m_mainWindow.reset();
    m_messages.reset();
    m_platform.reset();
}

void TestFormContext::registerHost()
{
    // Returns the first match in list order, or null. With anyVrc the version and release are not
    // looked at, so 1110m000 yields its D01 entry although R01 has one too.
    const auto find = [this](const CallArgs &args, bool anyVrc) -> const Session * {
        for (const Session &s : std::as_const(m_sessions)) {
            if (args.text(0) == "dm" && args.text(1) == s.sModule
                && args.text(2).trimmed() == s.sCode
                && (anyVrc || (args.text(3).trimmed() == s.sVersion && args.text(4) == "00")))
                return &s;
        }
        return nullptr;
    };
    const auto answer = [](const QString &value) {
        HandlerResult r;
        r.returnValue = value;
        return r;
    };

    // Answers 0 if a session exists for the form in the given version and 1 otherwise. The form
    // code is cut to 8 characters to get the session code, so 1110m0001 is looked up as 1110m000.
    m_host->registerFunction(kLibExtInt, "check.form.type", {TI, TI, TI, TI, TI, TI, TI},
                             [this, answer](const CallArgs &args) {
                                 for (const Session &s : std::as_const(m_sessions)) {
                                     if (args.text(2) == s.sModule
                                         && args.text(3).left(8) == s.sCode
                                         && args.text(4).trimmed() == s.sVersion)
                                         return answer("0");
                                 }
                                 return answer("1");
                             });
    m_host->registerFunction(kLibExtInt, "get.session.info",
                             {TI, TI, TI, TI, TI, TI, TO, TO, TO, NO, TO, TO},
                             [find, answer](const CallArgs &args) {
                                 const Session *s = find(args, false);
                                 if (!s)
                                     return answer("1");
                                 HandlerResult r = answer("0");
                                 // The main table is split into package, module and number:
                                 // dmord100 becomes dm, ord and 100. An empty main table gives
                                 // three empty parts, which the context then shows as blanks.
                                 r.textOutputs = {{6, s->sMainTable.left(2)},
                                                  {7, s->sMainTable.mid(2, 3)},
                                                  {8, s->sMainTable.mid(5)},
                                                  {10, s->sModule},
                                                  {11, s->sScriptCode}};
                                 r.numberOutputs = {{9, s->iType}};
                                 return r;
                             });
    m_host->registerFunction(kLibExtInt, "get.session.vrc",
                             {TI, TI, TI, NI, TO, TO, TO, TO, TO, TO, NO, TO, TO},
                             [find, answer](const CallArgs &args) {
                                 // The search must ignore the VRC here, as argument 3 is a number
                                 // in this signature and not the version. The short-circuit in
                                 // find keeps it from being read as text.
                                 const Session *s = find(args, true);
                                 if (!s)
                                     return answer("1");
                                 HandlerResult r = answer("0");
                                 // Unlike get.session.info, this function also reports the VRC in
                                 // which the session was found. The empty customer comes out as
                                 // four blanks in the context.
                                 r.textOutputs = {{4, s->sVersion},
                                                  {5, "00"},
                                                  {6, ""},
                                                  {7, s->sMainTable.left(2)},
                                                  {8, s->sMainTable.mid(2, 3)},
                                                  {9, s->sMainTable.mid(5)},
                                                  {11, s->sModule},
                                                  {12, s->sScriptCode}};
                                 r.numberOutputs = {{10, s->iType}};
                                 return r;
                             });
    // Only D01 counts as a development VRC. This decides the mode after a pick: a form in D01
    // leaves the letter blank, one in R01 gets r.
    m_host->registerFunction(kLibScm, "kxscm.dll.comm.is.dev.vrc", {TI, TI, TI, TI},
                             [answer](const CallArgs &args) {
                                 return answer(args.text(1).trimmed() == "D01" ? "1" : "0");
                             });
    // Each call uses up one pick. An empty pick, or none left, leaves the record as it was sent
    // and still returns 0, so the caller can tell that no form was chosen only from the record.
    m_host->registerFunction(kLibExtInt, "start.vemo.session", {TI, TI, TI, NI, TI, TO, TI},
                             [this, answer](const CallArgs &) {
                                 HandlerResult r = answer("0");
                                 const QString pick
                                     = m_picks.isEmpty() ? QString() : m_picks.takeFirst();
                                 if (!pick.isEmpty())
                                     r.textOutputs.insert(5, pick);
                                 return r;
                             });
    m_host->registerFunction(kLibExtInt, "init.dllextint", {NI, NO, TO, TI, NO},
                             [answer](const CallArgs &) {
                                 HandlerResult r = answer("0");
                                 r.numberOutputs = {{1, 1}, {4, 2020}};
                                 r.textOutputs = {{2, "y007"}};
                                 return r;
                             });
    m_host->registerFunction(kLibExtInt, "get.script.tiv", {TI, TI, TI},
                             [answer](const CallArgs &) { return answer("1300"); });
    m_host->registerFunction(kLibTiv, "get.vrc.tiv", {TI, TI, TI, TI},
                             [answer](const CallArgs &) { return answer("1700"); });
}

// The source has to be in place before connecting, as that is when the line is read. The backend
// is asked only if the connection succeeded, and the tables are described last.
bool TestFormContext::startUp(const QString &commandLine)
{
    setCommandLineSource([commandLine] { return commandLine; });
    if (!gbConnectHost() || !gbCheckBackendVersion())
        return false;
    gInitFormTableDescriptions();
    return true;
}

// Gives the texts of the executed functions in call order, all of them if no name is passed. The
// bracket added to the name keeps a longer name with the same beginning from matching.
QStringList TestFormContext::calls(const QString &function) const
{
    QStringList texts;
    for (const CallLogEntry &entry : m_host->callLog()) {
        if (entry.kind == CallLogEntry::Kind::ExecFunction
            && (function.isEmpty() || entry.callText.startsWith(function + '(')))
            texts << entry.callText;
    }
    return texts;
}

// Joins kind and number of each recorded message, so that "3.3" in an expected list means kind 3,
// number 3.
QStringList TestFormContext::messages() const
{
    QStringList shown;
    for (const RecordingMessageService::Record &r : m_messages->records)
        shown << QStringLiteral("%1.%2").arg(r.kind).arg(r.number);
    return shown;
}

// A line that names module and form needs no selection, so start.vemo.session must not be called
// and no prompt may appear.
void TestFormContext::commandLineWithModule()
{
    QVERIFY(startUp(kDemoLine));
    // Drops the calls made while connecting, so that the first two entries compared below belong
    // to gLoadFormData.
    m_host->clearCallLog();

    gLoadFormData();
    gDetermineFormVersion();

    const tFormContext &c = gFormContext;
    QCOMPARE(c.sSessionCode.text(), QString("1110m000"));
    QVERIFY(c.bFormTypeOk);
    QCOMPARE(c.sSessionVrcVersion, QString("D01 "));
    QCOMPARE(c.sSessionVrcRelease.text(), QString("00"));
    QCOMPARE(c.sSessionVrcCustomer.text(), QString("    "));
    QCOMPARE(c.sMainTablePackage.text() + c.sMainTableModule.text() + c.sMainTableNumber.text(),
             QString("dmord100"));
    QCOMPARE(gsMainTable, QString("dmord100"));
    QCOMPARE(c.iSessionType, qint16(1));
    QCOMPARE(c.sScriptModule.text(), QString("ord"));
    // The script code field is 9 wide, so the 8 characters from the host get a blank at the end.
    // The session code field is 8 wide and fits exactly.
    QCOMPARE(c.sScriptCode.text(), QString("1110m000 "));
    // The line leaves lanl blank, so the design language is taken from the form language.
    QCOMPARE(c.sDesignLanguage.text(), QString("2"));
    QCOMPARE(c.sEditMode.text(), QString(" "));
    QCOMPARE(glFormVersion, 13);
    // Only the first two calls are compared, because gDetermineFormVersion adds calls of its own.
    // In the second call the blanks and the 1 after the customer are placeholders for the outputs,
    // each text one as wide as its field.
    QCOMPARE(
        calls().mid(0, 2),
        QStringList({"check.form.type(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\",\"    \")",
                     "get.session.info(\"dm\",\"ord\",\"1110m000\",\"D01 \",\"00\",\"    \","
                     "\"  \",\"   \",\"   \",1,\"   \",\"         \")"}));
    QVERIFY(calls("start.vemo.session").isEmpty());
    QCOMPARE(logLines("Form Data Loaded"), QStringList {"Form Data Loaded"});
    QCOMPARE(messages(), QStringList());
    QVERIFY(m_platform->prompts.shown().isEmpty());
}

// The pick is a form in R01 while the selection opens on a key in D01. That shows the context is
// filled from the returned record and not from the key that was sent.
void TestFormContext::developerSwitchWithPick()
{
    // Queued before startUp, because the class is asked for while the command line is parsed.
    m_platform->prompts.expectInput("Automation Class", "Vemo.Simulator");
    m_picks = {kReleasedPick};
    QVERIFY(startUp(kDeveloperSwitch));
    m_host->clearCallLog();

    gLoadFormData();

    // The placeholder for the picked record: 26 characters of columns, 60 of description and the
    // terminator.
    const QString record = QString(87, ' ');
    QCOMPARE(calls("start.vemo.session"),
             QStringList {"start.vemo.session(\"kxadv3500m000\",\"kxadv300\","
                          "\"2dmord1110m0001D01 00    \",0,"
                          "\"clan ,cpac,cmod ,cfrm ,vers ,rele ,cust ,lanl ,desc\",\""
                          + record + "\",\"\")"});
    QCOMPARE(calls("kxscm.dll.comm.is.dev.vrc"),
             QStringList {"kxscm.dll.comm.is.dev.vrc(\"dm\",\"R01 \",\"00\",\"    \")"});
    const tFormContext &c = gFormContext;
    QCOMPARE(c.sEditMode.text(), QString("r"));
    QCOMPARE(c.sFormDescription, QString("Sales orders (released)"));
    QCOMPARE(c.sFormCode, QString("1110m0001"));
    QCOMPARE(c.sFormLanguage.text(), QString("2"));
    QCOMPARE(gsUserLanguage, QString("2"));
    QCOMPARE(c.sVrcVersion.text(), QString("R01 "));
    QVERIFY(c.bFormTypeOk);
    QCOMPARE(c.sSessionVrcVersion, QString("R01 "));
    // R01 has its own entry for 1110m000, so one call with the picked version is enough to find
    // the session.
    QCOMPARE(calls("get.session.info").size(), 1);
    QVERIFY(calls("get.session.info").first().contains("\"R01 \""));
    QCOMPARE(gsMainTable, QString("dmord100"));
    QCOMPARE(logLines("Form Data Loaded").size(), 1);
}

void TestFormContext::selection_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QList<int>>("answers"); // to the question after a selection without a form
    QTest::addColumn<bool>("quitFails");
    QTest::addColumn<bool>("loaded"); // the context was completed
    QTest::addColumn<QString>("mode");

    // Nine blanks replace the nine characters of the form code, and three replace the module in
    // the next line. The later columns stay in place, so the rest of the line is still parsed
    // correctly.
    const QString blankFormCode = QString(kDemoLine).replace("1110m0001", QString(9, ' '));
    const QString blankModule = QString(kDemoLine).replace("dm ord", "dm    ");

    // Answering No to the question after an empty selection quits the host and ends the program,
    // so the context is never completed.
    QTest::newRow("ended without a form, then No")
        << kDeveloperSwitch << QStringList {""} << QList<int> {vbNo} << false << false << "";
    QTest::newRow("ended without a form, then Yes")
        << kDeveloperSwitch << QStringList {"", kDevelopmentPick} << QList<int> {vbYes} << false
        << true << " ";
    // The injected error makes quitting fail. The error is shown, the selection opens a second
    // time and its pick completes the context as usual.
    QTest::newRow("No, but the host stays") << kDeveloperSwitch << QStringList {"", kReleasedPick}
                                            << QList<int> {vbNo} << true << true << "r";
    // The selection also opens when the line lacks only the form code or only the module. A form
    // is picked at once in these rows, so no question is expected.
    QTest::newRow("module and a blank form code")
        << blankFormCode << QStringList {kDevelopmentPick} << QList<int>() << false << true << " ";
    QTest::newRow("blank module") << blankModule << QStringList {kReleasedPick} << QList<int>()
                                  << false << true << "r";
}

void TestFormContext::selection()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, picks);
    QFETCH(QList<int>, answers);
    QFETCH(bool, quitFails);
    QFETCH(bool, loaded);
    QFETCH(QString, mode);

    // A normal line carries its class or takes the default, so only the switch leads to this
    // prompt.
    if (commandLine == kDeveloperSwitch)
        m_platform->prompts.expectInput("Automation Class", "Vemo.Simulator");
    // The picks are set after connecting, and the log is cleared, so the count below covers only
    // the selections of gLoadFormData.
    QVERIFY(startUp(commandLine));
    m_host->clearCallLog();
    m_picks = picks;
    // The expected prompts are queued in the order in which they must appear: for each answer the
    // question, followed by the error message if quitting is made to fail.
    for (const int answer : answers) {
        m_platform->prompts.expectMessage(kNoFormSelectedText, vbExclamation | vbYesNo, answer);
        if (quitFails) {
            m_host->injectAutomationError(Operation::Quit);
            m_platform->prompts.expectMessage("Error # ", vbOKOnly);
        }
    }

    gLoadFormData();

    QVERIFY(m_platform->prompts.verifyAllShown());
    QStringList sessions = calls("start.vemo.session");
    // One selection is opened per pick, and no more. The next line requires all these calls to
    // have the same text, so a repeated selection starts from the same key as the first.
    QCOMPARE(sessions.size(), picks.size());
    QCOMPARE(sessions.count(sessions.first()), sessions.size());
    QCOMPARE(m_host->hasQuit(), !loaded);
    QCOMPARE(m_mainWindow->calls.contains("end 0"), !loaded);
    QCOMPARE(logLines("Form Data Loaded").size(), loaded ? 1 : 0);
    // After quitting, the program's reference to the host must be gone and no form may have been
    // checked. The call log can still be read because the fixture holds its own reference.
    if (!loaded) {
        QVERIFY(!goVemoApplication);
        QVERIFY(calls("check.form.type").isEmpty());
        return;
    }
    QCOMPARE(gFormContext.sEditMode.text(), mode);
    QCOMPARE(gFormContext.sSessionCode.text(), QString("1110m000"));
    QCOMPARE(gFormContext.sSessionVrcVersion, gFormContext.sVrcVersion.text());
    QVERIFY(gFormContext.bFormTypeOk);
}

void TestFormContext::sessionDescription_data()
{
    QTest::addColumn<QString>("formCode");
    QTest::addColumn<QString>("lanl");
    QTest::addColumn<QString>("refused"); // a function the host refuses, or empty
    QTest::addColumn<bool>("formTypeOk");
    QTest::addColumn<QString>("sessionCode");
    QTest::addColumn<QString>("sessionVrc"); // version, release and customer joined
    QTest::addColumn<QString>("mainTable"); // the three parts joined
    QTest::addColumn<QString>("gsMainTable");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("designLanguage");
    QTest::addColumn<QStringList>("functions"); // the calls, in order
    QTest::addColumn<QStringList>("messages");

    const QStringList inFormVrc {"check.form.type", "get.session.info"};
    const QStringList inOtherVrc {"check.form.type", "get.session.vrc"};
    // The command line named main table dmxyz200 and session type 5.
    QTest::newRow("in the form's VRC") << "1110m0001"
                                       << ""
                                       << "" << true << "1110m000"
                                       << "D01 00    "
                                       << "dmord100"
                                       << "dmord100" << 1 << "2" << inFormVrc << QStringList();
    // The three parts in the context are fixed-width and so hold 2, 3 and 3 blanks, while the
    // joined global is empty and replaces the preset dmxyz200.
    QTest::newRow("no main table") << "1130s0001"
                                   << ""
                                   << "" << true << "1130s000"
                                   << "D01 00    "
                                   << "        "
                                   << "" << 4 << "2" << inFormVrc << QStringList();
    // lanl is 3 here, which takes precedence over the form language 2 as the design language. With
    // an empty lanl the rows expect 2.
    QTest::newRow("session only in another VRC")
        << "1120m0001"
        << "3"
        << "" << false << "1120m000"
        << "E01 00    "
        << "dmcom010"
        << "dmcom010" << 1 << "3" << inOtherVrc << QStringList();
    // A refused call counts as a form that was not accepted. The session is then searched in any
    // VRC, where the D01 entry comes first, and one message is recorded.
    QTest::newRow("check.form.type refused")
        << "1110m0001"
        << ""
        << "check.form.type" << false << "1110m000"
        << "D01 00    "
        << "dmord100"
        << "dmord100" << 1 << "2" << inOtherVrc << QStringList {"3.3"};
    // The main table and session type keep the values from the command line, as no answer replaced
    // them. The session VRC is filled all the same, since in this branch it is the form's own VRC.
    QTest::newRow("get.session.info refused")
        << "1110m0001"
        << ""
        << "get.session.info" << true << "1110m000"
        << "D01 00    "
        << "dmxyz200"
        << "dmxyz200" << 5 << "2" << inFormVrc << QStringList {"3.3"};
    // Without any session the version stays empty, while release and customer show their 2 and 4
    // blanks, which makes the six blanks expected here.
    QTest::newRow("no session anywhere") << "1190m0001"
                                         << "3"
                                         << "" << false << "1190m000"
                                         << "      "
                                         << "dmxyz200"
                                         << "dmxyz200" << 5 << "3" << inOtherVrc << QStringList();
    // The session code is the form code without its last character, padded to 8: 1110m0001 gives
    // 1110m000, while 1110m00 gives 1110m0 and two blanks, which matches no session.
    QTest::newRow("form code of 7 characters")
        << "1110m00"
        << ""
        << "" << false << "1110m0  "
        << "      "
        << "dmxyz200"
        << "dmxyz200" << 5 << "2" << inOtherVrc << QStringList();
}

// Fills the context by hand instead of calling startUp, so only the calls of gLoadFormData are in
// the log.
void TestFormContext::sessionDescription()
{
    QFETCH(QString, formCode);
    QFETCH(QString, lanl);
    QFETCH(QString, refused);
    QFETCH(bool, formTypeOk);
    QFETCH(QString, sessionCode);
    QFETCH(QString, sessionVrc);
    QFETCH(QString, mainTable);
    QFETCH(QString, gsMainTable);
    QFETCH(int, type);
    QFETCH(QString, designLanguage);
    QFETCH(QStringList, functions);
    QFETCH(QStringList, messages);

    // These three lines stand in for the connection: the byte count has to be known before the
    // tables are described, and the host must be set before anything is loaded.
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    goVemoApplication = m_host;
    tFormContext &c = gFormContext;
    c.sPackage = QStringLiteral("dm");
    c.sModule = QStringLiteral("ord");
    c.sFormCode = formCode;
    c.sFormLanguage = QStringLiteral("2");
    c.sFormLanl = lanl;
    c.sVrcVersion = QStringLiteral("D01");
    c.sVrcRelease = QStringLiteral("00");
    c.sEditMode = QStringLiteral("r");
    // Type 5 and dmxyz200 occur in no session of the host. If they are still there afterwards, the
    // host's answer was not used.
    c.iSessionType = 5;
    // Qualified because QFETCH declares a local variable of the same name; messages() needs this->
    // further down for the same reason.
    qme::gsMainTable = "dmxyz200";
    if (!refused.isEmpty())
        m_host->injectHostError(kLibExtInt, refused, 1, 5);

    gLoadFormData();

    QCOMPARE(c.bFormTypeOk, formTypeOk);
    QCOMPARE(c.sSessionCode.text(), sessionCode);
    QCOMPARE(c.sSessionVrcVersion + c.sSessionVrcRelease.text() + c.sSessionVrcCustomer.text(),
             sessionVrc);
    QCOMPARE(c.sMainTablePackage.text() + c.sMainTableModule.text() + c.sMainTableNumber.text(),
             mainTable);
    QCOMPARE(qme::gsMainTable, gsMainTable);
    QCOMPARE(c.iSessionType, qint16(type));
    QCOMPARE(c.sDesignLanguage.text(), designLanguage);
    QCOMPARE(c.sEditMode.text(), QString("r"));
    // Only the names up to the bracket are compared, as the arguments are covered by
    // commandLineWithModule.
    QStringList called;
    for (const QString &text : calls())
        called << text.left(text.indexOf('('));
    QCOMPARE(called, functions);
    QCOMPARE(this->messages(), messages);
    // The line is logged once in every row, also when a call was refused or no session was found.
    QCOMPARE(logLines("Form Data Loaded").size(), 1);
}

// The main table is available only with session type 1 or 5 and a table name; type 2, type 4 or an
// empty name makes it unavailable. The test for type 4 looks at the type alone, so the last row is
// true for both.
void TestFormContext::sessionTypeTests_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("mainTable");
    QTest::addColumn<bool>("unavailable");
    QTest::addColumn<bool>("type4");

    QTest::newRow("type 1") << 1 << "dmord100" << false << false;
    QTest::newRow("type 5") << 5 << "dmord100" << false << false;
    QTest::newRow("type 2") << 2 << "dmord100" << true << false;
    QTest::newRow("type 4") << 4 << "dmord100" << true << true;
    QTest::newRow("type 1 without main table") << 1 << "" << true << false;
    QTest::newRow("type 4 without main table") << 4 << "" << true << true;
}

// Both functions are called on the two globals set here, without loading a form first.
void TestFormContext::sessionTypeTests()
{
    QFETCH(int, type);
    QFETCH(QString, mainTable);
    QFETCH(bool, unavailable);
    QFETCH(bool, type4);

    gFormContext.iSessionType = qint16(type);
    gsMainTable = mainTable;
    QCOMPARE(gbMainTableUnavailable(), unavailable);
    QCOMPARE(gbIsSessionType4(), type4);
}

QTEST_GUILESS_MAIN(TestFormContext)
#include "tst_formcontext.moc"
