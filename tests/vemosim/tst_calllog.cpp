// The simulated host's call log, in memory and in the VEMO_CALL_LOG file.

#include "SimulatorTestSupport.h"
#include "vemosim/CallLog.h"
#include "vemosim/VemoSimulator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qme;
using namespace qme::sim;
using namespace qme::sim::test;

namespace {

// Formatting through formatCallLogLine lets one list comparison cover the number, order and
// content of the entries at once.
QStringList lines(const QList<CallLogEntry> &log)
{
    QStringList out;
    for (const CallLogEntry &entry : log)
        out.append(formatCallLogLine(entry));
    return out;
}

// A log line has nine fields: operation, automation number, link value, library, call text, echo,
// last error, return value and reason. A field that does not apply stays empty but keeps its tab,
// so the later fields do not shift.
QString tabbed(const QStringList &fields)
{
    return fields.join(QLatin1Char('\t'));
}

// f(NumberOut) answering 8 and "rv"; t(TextIn) answering its text.
void registerFunctions(VemoSimulator &sim)
{
    QVERIFY(
        sim.registerFunction(kTiv, QStringLiteral("f"), {ArgKind::NumberOut}, [](const CallArgs &) {
            HandlerResult r;
            r.returnValue = QStringLiteral("rv");
            // Key 0 is the argument's position. The host puts the 8 in place of the number the
            // caller passed, which is why f(0) is echoed as f(8).
            r.numberOutputs.insert(0, 8);
            return r;
        }));
    QVERIFY(sim.registerFunction(kTiv, QStringLiteral("t"), {ArgKind::TextIn},
                                 [](const CallArgs &args) {
                                     HandlerResult r;
                                     // The text comes back without its quotes, so a call of t()
                                     // also puts control characters into the return value field.
                                     r.returnValue = args.text(0);
                                     return r;
                                 }));
}

} // namespace

class TestCallLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void holdsOperationsAndCallsInOrder();
    void clearing();
    void fileGetsOneEscapedLinePerEntry();
    void unwritableFileWarnsOnce();
};

void TestCallLog::cleanup()
{
    // Runs after a failed test too, so a variable that the file test left set cannot reach the
    // next simulator.
    qunsetenv("VEMO_CALL_LOG");
}

void TestCallLog::holdsOperationsAndCallsInOrder()
{
    VemoSimulator sim(quietConfig());
    registerFunctions(sim);
    qint32 result = 0;
    qint32 error = 0;
    QString text;

    QVERIFY(sim.LinkFlag(1).ok());
    QVERIFY(sim.LinkState(2).ok());
    // Reading the last error, the return value or the echo adds no entry: the expected list goes
    // from LinkState 2 straight to f(0).
    QVERIFY(sim.LastError(error).ok());
    QVERIFY(sim.ExecFunction(kTiv, QStringLiteral("f(0)"), result).ok());
    QVERIFY(sim.ReturnValue(text).ok());
    QVERIFY(sim.CallEcho(text).ok());
    // No g is registered. The operation itself still succeeds with number 0; the failure shows as
    // last error 2 and the reason "unknown function".
    QVERIFY(sim.ExecFunction(kTiv, QStringLiteral("g()"), result).ok());
    // The injected error hits the next ExecFunction, which answers 440. Its entry keeps the
    // library and the call text, while echo, last error and return value stay empty.
    sim.injectAutomationError(Operation::ExecFunction);
    QCOMPARE(sim.ExecFunction(kTiv, QStringLiteral("f(1)"), result).number, 440);
    QVERIFY(sim.Quit().ok());
    // After Quit a refused LinkState is still logged, with its reason. The refused LastError below
    // leaves no entry, so the log ends with LinkState 3.
    QCOMPARE(sim.LinkState(3).number, 440);
    QCOMPARE(sim.LastError(error).number, 440);

    const QStringList expected = {
        tabbed({"LinkFlag", "0", "1", "", "", "", "", "", ""}),
        tabbed({"LinkState", "0", "2", "", "", "", "", "", ""}),
        tabbed({"ExecFunction", "0", "", "okxdlltiv", "f(0)", "f(8)", "0", "rv", ""}),
        tabbed({"ExecFunction", "0", "", "okxdlltiv", "g()", "g()", "2", "", "unknown function"}),
        tabbed({"ExecFunction", "440", "", "okxdlltiv", "f(1)", "", "", "", "Automation error"}),
        tabbed({"Quit", "0", "", "", "", "", "", "", ""}),
        tabbed({"LinkState", "440", "3", "", "", "", "", "", "The host has quit"}),
    };
    QCOMPARE(lines(sim.callLog()), expected);
    // Entry 2 is f(0) and entry 3 is g(). Their typed fields are checked here, as the lines above
    // show them only as text.
    QCOMPARE(sim.callLog().at(2).kind, CallLogEntry::Kind::ExecFunction);
    QCOMPARE(sim.callLog().at(2).lastError, 0);
    QCOMPARE(sim.callLog().at(3).lastError, 2);
}

void TestCallLog::clearing()
{
    VemoSimulator sim(quietConfig());
    QVERIFY(sim.LinkFlag(1).ok());
    // Clearing drops the entries but does not stop the logging: the next LinkFlag becomes the
    // first entry.
    sim.clearCallLog();
    QVERIFY(sim.callLog().isEmpty());
    QVERIFY(sim.LinkFlag(4).ok());
    QCOMPARE(sim.callLog().size(), 1);
    QCOMPARE(sim.callLog().first().value, 4);
}

void TestCallLog::fileGetsOneEscapedLinePerEntry()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("calls.log"));
    {
        // The file already has a line, which must survive: the host appends. The inner scope
        // closes the file before the simulator uses it.
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }

    qputenv("VEMO_CALL_LOG", QFile::encodeName(path));
    VemoSimulator sim;
    // Read at construction: a later change does not matter.
    qunsetenv("VEMO_CALL_LOG");
    QCOMPARE(sim.config().callLogFile, path);
    registerFunctions(sim);

    // Holds a tab, a backslash, character 1, a carriage return, a line feed and a character beyond
    // ASCII.
    const QString controlChars
        = QStringLiteral("t(\"a\tb\\c") + QChar(1) + QStringLiteral("\r\n \u00e9\")");
    // Control characters become \x and two hex digits and a backslash is doubled, so an entry
    // stays on one line and a bare tab can only separate fields. The last character is not escaped
    // and reaches the file as UTF-8.
    const QString escaped
        = QStringLiteral(R"(t("a\x09b\\c\x01\x0d\x0a )") + QChar(0xe9) + QStringLiteral("\")");
    qint32 result = 0;
    QVERIFY(sim.LinkFlag(-1).ok());
    QVERIFY(sim.ExecFunction(kTiv, controlChars, result).ok());
    // The library field is escaped like the call text. An unregistered library gives last error 1,
    // against 2 for an unknown function.
    QVERIFY(sim.ExecFunction(QStringLiteral("a\\b"), QStringLiteral("x()"), result).ok());
    QVERIFY(sim.Quit().ok());

    // The simulator still exists here, so the lines must be in the file once Quit has returned,
    // not just after destruction.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected = "earlier run\n"
        + tabbed({"LinkFlag", "0", "-1", "", "", "", "", "", ""}).toUtf8() + '\n'
        + tabbed({"ExecFunction", "0", "", "okxdlltiv", escaped, escaped, "0",
                  QStringLiteral(R"(a\x09b\\c\x01\x0d\x0a )") + QChar(0xe9), ""})
              .toUtf8()
        + '\n'
        + tabbed(
              {"ExecFunction", "0", "", R"(a\\b)", "x()", "x()", "1", "", "unknown library object"})
              .toUtf8()
        + '\n' + tabbed({"Quit", "0", "", "", "", "", "", "", ""}).toUtf8() + '\n';
    QCOMPARE(file.readAll(), expected);
    QCOMPARE(sim.callLog().size(), 4);
}

void TestCallLog::unwritableFileWarnsOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    VemoSimulator::Config config;
    // The folder "missing" is not created, so the file cannot be opened for writing.
    config.callLogFile = dir.filePath(QStringLiteral("missing/calls.log"));
    VemoSimulator sim(config);

    // Must come before the call that warns. The test also fails if the announced message does not
    // appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot write the call log"));
    QVERIFY(sim.LinkFlag(1).ok());
    // From here on a warning about the call log fails the test, so the second LinkFlag has to stay
    // silent while the log in memory goes on growing.
    QTest::failOnWarning(QRegularExpression("call log"));
    QVERIFY(sim.LinkFlag(2).ok());
    QCOMPARE(sim.callLog().size(), 2);
}

QTEST_GUILESS_MAIN(TestCallLog)
#include "tst_calllog.moc"
