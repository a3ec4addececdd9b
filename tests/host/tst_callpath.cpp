/*
 * Runs the calls of the host path against the simulated host: connecting from a command line,
 * executing functions and taking over their results, handling host and automation errors, and
 * quitting. connectWith puts the line in place and connects; the creator registered by init then
 * leaves the new simulator in m_host, so a test can register functions, inject errors and read the
 * call log of the same object the code under test talks to. Injected errors and expected boxes are
 * set up ahead of the call that meets them. Much of the state is global, so cleanup puts it back
 * after each test.
 */
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CallPath.h"
#include "host/CallStrings.h"
#include "host/ClassFactory.h"
#include "host/CommandLine.h"
#include "host/globals.h"
#include "model/CommandScope.h"
#include "model/globals.h"
#include "vemosim/SimulatorFactory.h"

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

// Ends in a blank so that the session arguments can be appended directly.
const QString kDemoKey = QStringLiteral("dm ord 1110m0001 2   2 D01  00      dmord100 ");
// The fourth comma-separated field names the caller and the sixth is a version text. With erp as
// the caller, connecting makes no function call, so the log holds just the two link entries.
const QString kDemoLine = kDemoKey + QStringLiteral("1, ,Sales orders,erp, ,2020");

// The kinds and values of the log entries, as one comparable text each.
QStringList describe(const QList<CallLogEntry> &log)
{
    // The switch has no default: an entry of a kind without a case would add no text, and the list
    // would come out shorter than the log.
    QStringList out;
    for (const CallLogEntry &e : log) {
        switch (e.kind) {
        case CallLogEntry::Kind::LinkFlag: out << QStringLiteral("LinkFlag %1").arg(e.value); break;
        case CallLogEntry::Kind::LinkState: out << QStringLiteral("LinkState %1").arg(e.value); break;
        case CallLogEntry::Kind::Quit: out << QStringLiteral("Quit"); break;
        case CallLogEntry::Kind::ExecFunction:
            // The last number is the host error of that call, so a successful one reads like:
            // okxdllextint called.from.Vornakite( "2020") -> 0.
            out << QStringLiteral("%1 %2 -> %3").arg(e.library, e.callText).arg(e.lastError);
            break;
        }
    }
    return out;
}

} // namespace

// QtTest uses one object of this class for all test functions and data rows, so whatever a member
// holds would carry over if init and cleanup did not renew it.
class TestCallPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void connectsToTheSimulatedHost_data();
    void connectsToTheSimulatedHost();
    void connectFailures_data();
    void connectFailures();
    void developerSwitchConnects();
    void execResults();
    void hostErrorLeavesTheResult();
    void automationErrorOnExecKeepsTheEarlierResults();
    void automationErrorOnlyWhileLoggingStillSucceeds();
    void automationErrorOnReadingTheResultFails();
    void quitAndEnd();
    void quitFailureKeepsRunning();
    void quitUnloadAndEndEndsEvenWhenQuitFails();
    void callLogFileGetsOneLinePerEntry();
    void dictionaryInUseMetOnceACommand();
    void queryCloseUnderALockIsNoAnswer();

private:
    // Returns what gbConnectHost answers. The command line source stays installed until cleanup.
    bool connectWith(const QString &line);
    // A host function get.one that answers 1, and a query open on the
    // field table: the calls a command makes before its close.
    bool openQuery(QString &objectSet, QString &query);

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<RecordingMainWindow> m_mainWindow;
    // Filled by the creator when the code under test connects, so it is null until then, and stays
    // null when no factory knows the class. It shares the simulator with goVemoApplication and
    // keeps the log readable after that has let go.
    std::shared_ptr<VemoSimulator> m_host;
};

void TestCallPath::init()
{
    // The platform double comes first because the temporary path below is read from it; cleanup
    // takes the doubles down in the reverse order.
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_mainWindow = std::make_unique<RecordingMainWindow>();
    gsTempPath = m_platform->files->tempPath();
    // Passes the reason on, so that the text of a failed creation can reach the box. It captures
    // this, which is why cleanup has to unregister it.
    auto creator = [this](QString *reason) -> std::shared_ptr<IVemoApplication> {
        m_host = sim::createVemoSimulator(reason);
        return m_host;
    };
    // A line without a class name, such as kDemoLine, asks for Vemo.Application; other lines name
    // Vemo.Simulator themselves. Both lead to the same creator.
    registerAutomationClass("Vemo.Application", creator);
    registerAutomationClass("Vemo.Simulator", creator);
}

// QtTest calls this even when a check ended the test early, so tests may leave globals changed and
// rely on the resets here.
void TestCallPath::cleanup()
{
    unregisterAutomationClass("Vemo.Application");
    unregisterAutomationClass("Vemo.Simulator");
    // Drops a failure prepared with failNextCreation that the test did not use up, so it cannot
    // hit the connection of the next test.
    sim::clearCreationFailure();
    setCommandLineSource({});
    goVemoApplication.reset();
    m_host.reset();
    // The form context, caller and logging switch are globals that outlive a test.
    // developerSwitchConnects, for one, checks for a blank module, which an earlier demo line
    // would spoil.
    gFormContext = tFormContext();
    gsCaller.clear();
    gbLogging = false;
    m_mainWindow.reset();
    m_messages.reset();
    m_platform.reset();
}

bool TestCallPath::connectWith(const QString &line)
{
    // The line is captured by value because the source is kept after this function has returned.
    setCommandLineSource([line] { return line; });
    return gbConnectHost();
}

// Needs a connected host, since it registers on m_host. The two ids come back as texts, ready to
// be put into later call texts; on false they may be unset.
bool TestCallPath::openQuery(QString &objectSet, QString &query)
{
    m_host->registerFunction("okxdllextint", "get.one", {}, [](const CallArgs &) {
        HandlerResult r;
        r.returnValue = "1";
        return r;
    });
    QVariant result;
    if (!gbExecFunction(kLibSam, "am_open_object_set(\"kxadv301\")", 0, 0, result))
        return false;
    // Copied out at once, because the next call writes its own answer into the same variable.
    objectSet = result.toString();
    if (!gbExecFunction(kLibSam,
                        "am_define_full_query(" + objectSet
                            + ",\"kxadv301.fldn\",\"kxadv301\",\"\",\"\")",
                        0, 0, result))
        return false;
    query = result.toString();
    return true;
}

void TestCallPath::connectsToTheSimulatedHost_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("demo line") << kDemoLine << QStringList {"LinkFlag 0", "LinkState 0"};
    // The class name follows the semicolon in the second field. The caller vornakite causes one
    // more call after linking, with the sixth field, 2020, as its argument.
    QTest::newRow("started by vornakite")
            << kDemoKey + "1;3,r;Vemo.Simulator, Sales orders ,vornakite,r,2020"
            << QStringList {"LinkFlag 0", "LinkState 0",
                            "okxdllextint called.from.Vornakite( \"2020\") -> 0"};
    // A capital V is enough for the caller not to match, so called.from.Vornakite is missing from
    // the log.
    QTest::newRow("caller compared with case")
            << kDemoKey + "1, ,Sales orders,Vornakite, ,2020"
            << QStringList {"LinkFlag 0", "LinkState 0"};
}

void TestCallPath::connectsToTheSimulatedHost()
{
    QFETCH(QString, line);
    QFETCH(QStringList, log);
    QVERIFY(connectWith(line));
    QVERIFY(goVemoApplication);
    // Both must be the very same object, otherwise the log compared below would belong to another
    // host.
    QCOMPARE(goVemoApplication.get(), static_cast<IVemoApplication *>(m_host.get()));
    QCOMPARE(describe(m_host->callLog()), log);
    QVERIFY(!m_platform->busy.isBusy());
    QVERIFY(m_messages->records.isEmpty());
}

void TestCallPath::connectFailures_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("fault"); // 0 none, 1 creation fails, 2 LinkFlag fails
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("style");

    // No factory is found, so there is no reason to add and the box has a single line; in the next
    // row the reason follows after a line break.
    QTest::newRow("unknown class") << kDemoKey + "1;0, ;Vemo.Nothing,x" << 0
                                   << "Unable to create OLE-object!" << 16;
    QTest::newRow("creation fails")
            << kDemoLine << 1 << "Unable to create OLE-object!\ndictionary cannot be opened" << 16;
    // The number is written with a leading blank in the place of the sign, hence the two blanks
    // before 440.
    QTest::newRow("LinkFlag fails")
            << kDemoLine << 2 << "No connection could be made (error:  440; Automation error)" << 0;
    // 40000 lies above 32767, the largest signed 16-bit number, so the connection stops with an
    // overflow error.
    QTest::newRow("session type overflows")
            << kDemoKey + "40000, ,x" << 0 << "No connection could be made (error:  6; Overflow)" << 0;
    // The key is written out here because the quote has to stand inside it, which appending to
    // kDemoKey cannot do.
    QTest::newRow("quote in the form key")
            << QString("dm ord 1110m'001 2   2 D01  00      dmord100 1, ,x") << 0
            << "No connection could be made (error:  5; Invalid character in the form key of the "
               "command line)"
            << 0;
}

void TestCallPath::connectFailures()
{
    QFETCH(QString, line);
    QFETCH(int, fault);
    QFETCH(QString, box);
    QFETCH(int, style);
    // Has to come before connectWith, as the failure is met while the host is being created.
    if (fault == 1)
        sim::failNextCreation("dictionary cannot be opened");
    if (fault == 2) {
        // Replaces the creator from init for the class the demo line asks for. The simulator does
        // not exist before the creator runs, so the error for LinkFlag, the first call on a new
        // link, can only be injected in here.
        registerAutomationClass("Vemo.Application",
                                [this](QString *) -> std::shared_ptr<IVemoApplication> {
                                    m_host = sim::createVemoSimulator();
                                    m_host->injectAutomationError(Operation::LinkFlag);
                                    return m_host;
                                });
    }
    m_platform->prompts.expectMessage(box, style);
    QVERIFY(!connectWith(line));
    // Holds for the LinkFlag row too, where the object had already been created: a failed
    // connection must not leave it behind.
    QVERIFY(!goVemoApplication);
    QVERIFY(!m_platform->busy.isBusy());
    QCOMPARE(m_platform->prompts.shown().size(), 1);
    QCOMPARE(m_platform->prompts.shown().first().text, box);
}

void TestCallPath::developerSwitchConnects()
{
    // The switch stands in for a whole command line: the class is asked for in an input box, and
    // without a form key the module and main table stay empty.
    m_platform->prompts.expectInput("Automation Class", "Vemo.Simulator");
    QVERIFY(connectWith("-rovtapu"));
    QVERIFY(m_host);
    QVERIFY(gFormContext.sModule.isBlank());
    QCOMPARE(gsMainTable, QString());

    // Cancel gives an empty class, which no factory knows.
    goVemoApplication.reset();
    m_platform->prompts.expectInput("Automation Class", "");
    m_platform->prompts.expectMessage("Unable to create OLE-object!", 16);
    QVERIFY(!connectWith("-rovtapu"));
}

void TestCallPath::execResults()
{
    QVERIFY(connectWith(kDemoLine));
    // Sets no return value, which gives the empty return checked below, but does fill its
    // argument, so that a parse of the echo would show.
    m_host->registerFunction("okxdllextint", "get.nothing", {ArgKind::TextOut},
                             [](const CallArgs &) {
                                 HandlerResult r;
                                 r.textOutputs.insert(0, "filled");
                                 return r;
                             });
    // Handlers count arguments from 0, while the range given to gbExecFunction and the glGetRefArg
    // functions count from 1. Text output 1 is therefore read back as argument 2, and number
    // output 2 as argument 3.
    m_host->registerFunction("okxdllextint", "get.two",
                             {ArgKind::TextIn, ArgKind::TextOut, ArgKind::NumberOut},
                             [](const CallArgs &args) {
                                 HandlerResult r;
                                 r.returnValue = "ok";
                                 r.textOutputs.insert(1, args.text(0) + "\"x");
                                 r.numberOutputs.insert(2, -17);
                                 return r;
                             });

    // An empty return gives the 16-bit integer 0; first 0 never parses the echo.
    mParseRefArgs("f(5)", 1, 1);
    QVariant result = "before";
    QVERIFY(gbExecFunction("okxdllextint", "get.nothing(\"      \")", 0, 0, result));
    QCOMPARE(result.typeId(), QMetaType::Short);
    QCOMPARE(result.value<qint16>(), qint16(0));
    // Still the 5 planted by mParseRefArgs, so the call left the earlier by-reference results
    // alone.
    QCOMPARE(glGetRefArgLong(1), 5);

    // The text a"b travels with its quote doubled. The handler sees it plain and appends "x,
    // giving a"b"x, five characters like the blanks passed for it; the echo is a literal again, so
    // the check undoubles the quotes.
    const QString call = "get.two(" + gsQuote4GL("a\"b") + ",\"     \",0)";
    QVERIFY(gbExecFunction("okxdllextint", call, 2, 3, result));
    QCOMPARE(result.toString(), QString("ok"));
    QCOMPARE(gsUndoubleQuotes(gsGetRefArgString(2)), QString("a\"b\"x"));
    QCOMPARE(glGetRefArgLong(3), -17);
    QVERIFY(m_messages->records.isEmpty());
}

void TestCallPath::hostErrorLeavesTheResult()
{
    QVERIFY(connectWith(kDemoLine));
    QVariant result = QStringLiteral("as passed");
    // The host does not know this function. Such a host error is reported through the message
    // service, with the call text as p1, and the caller's variable keeps its value.
    QVERIFY(!gbExecFunction("okxdllextint", "no.such.function(1)", 1, 1, result));
    QCOMPARE(result.toString(), QString("as passed"));
    QCOMPARE(m_messages->records.size(), 1);
    const RecordingMessageService::Record r = m_messages->records.first();
    QCOMPARE(r.kind, quint8(3));
    QCOMPARE(r.number, 3);
    QCOMPARE(r.buttons, qint16(16));
    QCOMPARE(r.p1, QString("no.such.function(1)"));
    QCOMPARE(r.p2, QString(" 2"));
    QCOMPARE(r.p3, QString(""));
}

void TestCallPath::automationErrorOnExecKeepsTheEarlierResults()
{
    QVERIFY(connectWith(kDemoLine));
    m_host->registerFunction("okxdllextint", "get.number", {ArgKind::NumberOut},
                             [](const CallArgs &) {
                                 HandlerResult r;
                                 r.returnValue = "first";
                                 r.numberOutputs.insert(0, 42);
                                 return r;
                             });
    QVariant result;
    QVERIFY(gbExecFunction("okxdllextint", "get.number(0)", 1, 1, result));
    QCOMPARE(result.toString(), QString("first"));

    m_host->injectAutomationError(Operation::ExecFunction);
    m_platform->prompts.expectMessage("Ole Automation Error:  440", 17);
    // Passes 7 where the first call passed 0 and got 42. Reading 42 afterwards shows that neither
    // the new argument nor a new echo was taken over.
    QVERIFY(!gbExecFunction("okxdllextint", "get.number(7)", 1, 1, result));
    QCOMPARE(result.toString(), QString("first"));
    QCOMPARE(glGetRefArgLong(1), 42);
    // Automation errors go to a prompt box and not to the message service, unlike the host error
    // in the test before.
    QVERIFY(m_messages->records.isEmpty());
}

void TestCallPath::automationErrorOnlyWhileLoggingStillSucceeds()
{
    gbLogging = true;
    gbLogFirstWrite = true;
    QVERIFY(connectWith(kDemoLine));
    gbLogFirstWrite = false;
    m_host->injectAutomationError(Operation::CallEcho); // the read for the log line
    m_platform->prompts.expectMessage("Ole Automation Error:  440", 17);
    gsToolsVersionArg = "2020";
    // The box appears, yet the call counts as successful: the failed read served the log line, and
    // the result was read separately. The empty return again becomes the 16-bit 0.
    QVERIFY(gCalledFromVornakite());
    QCOMPARE(gvCallResult.value<qint16>(), qint16(0));
    QFile log(gsTempPath + "/QuilmrEd.txt");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains("Executing: called.from.Vornakite( \"2020\")"));
    // The closing log line needs the echo whose read failed, so just the opening one was written.
    QVERIFY(!text.contains("Finished: ReturnCall"));
}

void TestCallPath::automationErrorOnReadingTheResultFails()
{
    QVERIFY(connectWith(kDemoLine));
    m_host->registerFunction("okxdllextint", "get.number", {ArgKind::NumberOut},
                             [](const CallArgs &) {
                                 HandlerResult r;
                                 r.returnValue = "value";
                                 r.numberOutputs.insert(0, 9);
                                 return r;
                             });
    // The first reads serve the log line; the second ReturnValue and CallEcho
    // are this call's results.
    m_host->injectAutomationError(Operation::ReturnValue, 2);
    m_platform->prompts.expectMessage("Ole Automation Error:  440", 17);
    // Plants 1 as the earlier by-reference result. The handler would answer 9, so a 1 after the
    // failed call proves that nothing was taken over.
    mParseRefArgs("f(1)", 1, 1);
    QVariant result = "untouched";
    QVERIFY(!gbExecFunction("okxdllextint", "get.number(0)", 1, 1, result));
    QCOMPARE(result.toString(), QString("untouched"));
    QCOMPARE(glGetRefArgLong(1), 1);

    // This time the return value can be read and the echo cannot. The result must stay untouched
    // all the same: a call hands over both or neither.
    m_host->injectAutomationError(Operation::CallEcho, 2);
    m_platform->prompts.expectMessage("Ole Automation Error:  440", 17);
    QVERIFY(!gbExecFunction("okxdllextint", "get.number(0)", 1, 1, result));
    QCOMPARE(result.toString(), QString("untouched"));
    QCOMPARE(glGetRefArgLong(1), 1);
}

void TestCallPath::quitAndEnd()
{
    QVERIFY(connectWith(kDemoLine));
    const std::shared_ptr<VemoSimulator> host = m_host;
    gQuitHostAndEnd();
    QVERIFY(!goVemoApplication);
    // Skips the LinkFlag and LinkState entries made by connecting; the host is told the new link
    // state before it is asked to quit.
    QCOMPARE(describe(host->callLog()).mid(2), QStringList({"LinkState 10", "Quit"}));
    QCOMPARE(m_mainWindow->calls, QStringList {"end 0"});
    gQuitHostAndEnd(); // not connected: nothing
    QCOMPARE(m_mainWindow->calls, QStringList {"end 0"});
    // Two entries from connecting and two from quitting: the second call added none.
    QCOMPARE(describe(host->callLog()).size(), 4);
}

void TestCallPath::quitFailureKeepsRunning()
{
    QVERIFY(connectWith(kDemoLine));
    m_host->injectAutomationError(Operation::Quit);
    // Gives just the start of the text. The rest names the source of the error, which is left
    // open, and its end is checked separately below.
    m_platform->prompts.expectMessage("Error #  440 was generated by ", 0);
    gQuitHostAndEnd();
    // A failed quit keeps the connection and does not end the program, in contrast to
    // gQuitHostUnloadAndEnd in the next test.
    QVERIFY(goVemoApplication);
    QVERIFY(m_mainWindow->calls.isEmpty());
    const ScriptedPrompts::Shown &box = m_platform->prompts.shown().last();
    QCOMPARE(box.title, QString("Error"));
    QVERIFY(box.text.endsWith("\rAutomation error"));
}

void TestCallPath::quitUnloadAndEndEndsEvenWhenQuitFails()
{
    QVERIFY(connectWith(kDemoLine));
    m_host->injectAutomationError(Operation::Quit);
    m_platform->prompts.expectMessage("Error #  440 was generated by ", 0);
    // The main window's unload handler detaches again: nothing left to do.
    m_mainWindow->onUnload = [] { gQuitHostAndEnd(); };
    // The connection must be let go before the main window unloads. Otherwise the handler would
    // try to quit a second time, which would show as another box or as an extra end 0 among the
    // calls.
    gQuitHostUnloadAndEnd();
    QVERIFY(!goVemoApplication);
    QCOMPARE(m_mainWindow->calls, QStringList({"unload", "end 1"}));
}

void TestCallPath::callLogFileGetsOneLinePerEntry()
{
    const QString path = m_platform->root() + "/calls.log";
    qputenv("VEMO_CALL_LOG", QFile::encodeName(path));
    const bool connected = connectWith(kDemoKey + "1, ,Sales orders,vornakite, ,2020");
    // Unset before the first check, since a failing QVERIFY returns at once and would leave the
    // variable set for later tests. That is why the answer of connectWith is kept in a variable.
    qunsetenv("VEMO_CALL_LOG");
    QVERIFY(connected);
    QFile file(path);
    // The host is still alive here, so its lines must reach the file without waiting for it to be
    // destroyed.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), m_host->callLog().size());
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.last().contains("called.from.Vornakite"));
}

// The close of a query comes after its rows were read: a lock it meets
// shows no box, misses no answer of the command and keeps no later call of
// the command from the host.
void TestCallPath::queryCloseUnderALockIsNoAnswer()
{
    QVERIFY(connectWith(kDemoLine));
    QString objectSet;
    QString query;
    QVERIFY(openQuery(objectSet, query));
    QVariant result;
    // Injected after openQuery, so the calls that open the query are not affected.
    m_host->injectHostError(kLibSam, "am_query_close", 1, kHostDictionaryInUse);
    {
        const CommandScope command;
        const HostAnswerWatch answers;
        // The call itself still fails; what the next checks rule out is that the failure counts as
        // a missed answer or marks the dictionary as in use for the command.
        QVERIFY(!gbExecFunction(kLibSam, "am_query_close(" + objectSet + "," + query + ")", 0, 0,
                                result));
        QVERIFY(answers.allReal());
        QVERIFY(!gbDictionaryInUseInCommand());
        QVERIFY(gbExecFunction(kLibExtInt, "get.one()", 0, 0, result));
        QCOMPARE(result.toString(), QString("1"));
    }
    QVERIFY(m_platform->prompts.shown().isEmpty());
}


// Once a call of a command found the dictionary in use, the command's
// other calls, in nested scopes too, are answered so without reaching the
// host, with one box for all of them; the calls that only let go of what
// the run holds in the host still reach it, and their answers do not end
// the wait of what is filled only once a call is answered. The next
// command asks again.
void TestCallPath::dictionaryInUseMetOnceACommand()
{
    QVERIFY(connectWith(kDemoLine));
    QString objectSet;
    QString query;
    QVERIFY(openQuery(objectSet, query));
    QVariant result;
    // Meant for one call alone: a second get.one that reached the host would answer 1, so its
    // failure below shows that it was held back.
    m_host->injectHostError(kLibExtInt, "get.one", 1, kHostDictionaryInUse);
    m_platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    // Marks the end of the connecting and opening calls, so that the comparison below covers the
    // command's own calls. The counter is also compared by difference, as it is global.
    const qsizetype before = m_host->callLog().size();
    const quint64 metBefore = glDictionaryInUseCount;

    const QStringList released = {"am_query_close(" + objectSet + "," + query + ")",
                                  "am_abort_transaction()",
                                  "am_close_object_set(" + objectSet + ")",
                                  "remove.file.from.server(\" \",\"icon\")"};
    {
        const CommandScope command;
        result = QStringLiteral("as passed");
        QVERIFY(!gbExecFunction(kLibExtInt, "get.one()", 0, 0, result));
        QVERIFY(!gbExecFunction(kLibExtInt, "get.one()", 0, 0, result));
        {
            const CommandScope nested;
            // Another function in another library is held back as well, and the inner scope does
            // not start afresh.
            QVERIFY(!gbExecFunction(kLibSam, "am_open_object_set(\"kxadv302\")", 0, 0, result));
        }
        QCOMPARE(result.toString(), QString("as passed"));
        for (const QString &call : released) {
            QVERIFY2(gbExecFunction(call.startsWith("am_") ? kLibSam : kLibExtInt, call, 0, 0,
                                    result),
                     qPrintable(call));
        }
    }
    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_platform->prompts.shown().size(), 1);
    QVERIFY(m_messages->records.isEmpty());
    // One call that met the lock in the host and two that were answered without it, the nested one
    // included.
    QCOMPARE(glDictionaryInUseCount - metBefore, quint64(3));
    QStringList reached;
    for (qsizetype i = before; i < m_host->callLog().size(); ++i)
        reached << m_host->callLog().at(i).callText;
    // get.one appears once although it was called twice, and am_open_object_set is absent; the
    // four releasing calls follow in their order.
    QCOMPARE(reached, QStringList {"get.one()"} + released);
    // The calls that only let go of something say nothing of the lock: the
    // menus still wait for a call that needed the dictionary, in a later
    // command too.
    QVERIFY(gbDictionaryInUseUntilAnswered());
    {
        const CommandScope command;
        QVERIFY(gbExecFunction(kLibSam, "am_abort_transaction()", 0, 0, result));
    }
    QVERIFY(gbDictionaryInUseUntilAnswered());

    {
        // The injected error is used up and the new scope asks the host again. This real answer
        // ends the wait that the releasing calls left standing.
        const CommandScope command;
        QVERIFY(gbExecFunction(kLibExtInt, "get.one()", 0, 0, result));
        QCOMPARE(result.toString(), QString("1"));
    }
    QCOMPARE(m_host->callLog().last().callText, QString("get.one()"));
    QVERIFY(!gbDictionaryInUseUntilAnswered());
}

// Runs without a graphical application, which is enough because boxes and the main window are
// doubles. The moc file is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestCallPath)
#include "tst_callpath.moc"
