// Faults of the simulated host: injected host errors and return values,
// injected automation errors, Quit, and a host that cannot be created.

#include "SimulatorTestSupport.h"
#include "vemosim/SimulatorFactory.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme;
using namespace qme::sim;
using namespace qme::sim::test;

namespace {

// Drives both the interleaved uses in automationErrorCountsPerOperation and the rows of
// afterQuitEverythingFails. An operation missing here is left out of both without any failure, so
// keep it in step with the switch in perform().
const QList<Operation> kAllOperations = {
    Operation::LinkState, Operation::LastError, Operation::ReturnValue,  Operation::CallEcho,
    Operation::LinkFlag,  Operation::Quit,      Operation::ExecFunction,
};

// Registers a() in okxdlltiv and okxdlllabels and b() in okxdlltiv; each
// answers "ran" and counts its runs.
void registerCounters(VemoSimulator &sim, int &runs)
{
    // The counter is captured by reference, so the caller's variable has to stay alive for as long
    // as the simulator can still run the handler.
    const Handler handler = [&runs](const CallArgs &) {
        ++runs;
        HandlerResult r;
        r.returnValue = QStringLiteral("ran");
        return r;
    };
    QVERIFY(sim.registerFunction(kTiv, QStringLiteral("a"), {}, handler));
    QVERIFY(sim.registerFunction(kLabels, QStringLiteral("a"), {}, handler));
    QVERIFY(sim.registerFunction(kTiv, QStringLiteral("b"), {}, handler));
}

// One use of op with throw-away out parameters.
AutomationStatus perform(VemoSimulator &sim, Operation op, qint32 value = 1)
{
    // Only the status matters to callers, so answers land in locals and are dropped. The value
    // argument reaches LinkState and LinkFlag alone.
    qint32 number = 0;
    QString text;
    switch (op) {
    case Operation::LinkState:
        return sim.LinkState(value);
    case Operation::LastError:
        return sim.LastError(number);
    case Operation::ReturnValue:
        return sim.ReturnValue(text);
    case Operation::CallEcho:
        return sim.CallEcho(text);
    case Operation::LinkFlag:
        return sim.LinkFlag(value);
    case Operation::Quit:
        return sim.Quit();
    case Operation::ExecFunction:
        return sim.ExecFunction(kTiv, QStringLiteral("a()"), number);
    }
    return {};
}

} // namespace

// Each test builds its own host, so injections and counts do not carry over between tests or data
// rows. The creation failure is set through free functions instead, outside any host.
class TestSimulatorFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // QtTest pairs slots by name: a slot ending in _data fills the table, and the slot without the
    // suffix then runs once per row.
    void hostErrorCountsPerFunction_data();
    void hostErrorCountsPerFunction();
    void returnValueReplacesTheHandler();
    void injectionsDueTogetherFireOneAfterTheOther();
    void lastingErrorFailsEveryCallUntilCleared();
    void automationErrorCountsPerOperation_data();
    void automationErrorCountsPerOperation();
    void automationErrorOnExecFunctionKeepsPreviousAnswer();
    void failedSettersAndQuitChangeNothing();
    void afterQuitEverythingFails_data();
    void afterQuitEverythingFails();
    void creationFailureFiresOnce();
};

void TestSimulatorFaults::hostErrorCountsPerFunction_data()
{
    QTest::addColumn<int>("nth");
    // "library|call text"
    QTest::addColumn<QStringList>("calls");
    // One expected error per entry of calls, matched by index, so both lists in a row need the
    // same length.
    QTest::addColumn<QList<int>>("lastErrors");

    // 7 is the injected error. The 0 after it shows that an injection is used up by firing once.
    QTest::newRow("very next call")
        << 1 << QStringList {"okxdlltiv|a()", "okxdlltiv|a()"} << QList<int> {7, 0};
    QTest::newRow("nth below one is the next")
        << 0 << QStringList {"okxdlltiv|a()", "okxdlltiv|a()"} << QList<int> {7, 0};
    // Only a() in okxdlltiv counts: entries 0, 3 and 5. Entry 5 is the third and gets 7. The blank
    // in "a( )" does not make it a different function.
    QTest::newRow("other functions and libraries do not count")
        << 3
        << QStringList {"okxdlltiv|a()",    "okxdlltiv|b()", "okxdlllabels|a()", "okxdlltiv|a( )",
                        "okxdlllabels|a()", "okxdlltiv|a()", "okxdlltiv|a()"}
        << QList<int> {0, 0, 0, 0, 0, 7, 0};
    // The unclosed call and the one with a trailing blank get error 3 and leave the count alone,
    // so the fourth call is the second counted one and gets 7.
    QTest::newRow("malformed calls do not count")
        << 2 << QStringList {"okxdlltiv|a()", "okxdlltiv|a(", "okxdlltiv|a() ", "okxdlltiv|a()"}
        << QList<int> {0, 3, 3, 7};
    // a() is registered without parameters, so a(1) gets error 4. It still counts as the first
    // call, which makes the next one the second and gives it 7.
    QTest::newRow("calls with wrong arguments count")
        << 2 << QStringList {"okxdlltiv|a(1)", "okxdlltiv|a()", "okxdlltiv|a()"}
        << QList<int> {4, 7, 0};
    // The same bad call gets 7 while the injection is pending and its ordinary error 4 once that
    // is spent.
    QTest::newRow("fires in place of the argument check")
        << 1 << QStringList {"okxdlltiv|a(1)", "okxdlltiv|a(1)"} << QList<int> {7, 4};
}

void TestSimulatorFaults::hostErrorCountsPerFunction()
{
    QFETCH(int, nth);
    QFETCH(QStringList, calls);
    QFETCH(QList<int>, lastErrors);

    VemoSimulator sim(quietConfig());
    int runs = 0;
    registerCounters(sim, runs);
    sim.injectHostError(kTiv, QStringLiteral("a"), nth, 7);

    for (qsizetype i = 0; i < calls.size(); ++i) {
        const QString library = calls.at(i).section(QLatin1Char('|'), 0, 0);
        // Takes everything after the first bar, so a call text could itself contain one.
        const QString text = calls.at(i).section(QLatin1Char('|'), 1);
        const int runsBefore = runs;
        const Outcome o = call(sim, library, text);
        const QByteArray where = QByteArray::number(i) + ": " + calls.at(i).toUtf8();
        // A host error does not show in the automation status: ExecFunction succeeds, and the
        // error is read through LastError.
        QVERIFY2(o.status.ok(), where);
        QVERIFY2(o.lastError == lastErrors.at(i), where);
        // The handler runs exactly when the call ends with error 0. An injected error keeps it
        // from running just as a malformed call or wrong arguments do.
        QVERIFY2(runs == runsBefore + (o.lastError == 0 ? 1 : 0), where);
        QVERIFY2(o.returnValue == (o.lastError == 0 ? QStringLiteral("ran") : QString()), where);
        // The echo is the text as sent, blanks and malformed calls included, whether or not the
        // handler ran.
        QVERIFY2(o.echo == text, where);
    }
}

void TestSimulatorFaults::returnValueReplacesTheHandler()
{
    VemoSimulator sim(quietConfig());
    int runs = 0;
    registerCounters(sim, runs);
    sim.injectReturnValue(kTiv, QStringLiteral("a"), 2, QStringLiteral("forced"));
    // A function the host does not have can be given an answer as well.
    sim.injectReturnValue(kTiv, QStringLiteral("not.there"), 1, QStringLiteral("faked"));

    QCOMPARE(call(sim, kTiv, QStringLiteral("a()")).returnValue, QStringLiteral("ran"));
    // Second call of a(), so the injection is due. The blank shows that the echo keeps the sent
    // spelling even when the answer is forced.
    const Outcome forced = call(sim, kTiv, QStringLiteral("a( )"));
    QCOMPARE(forced.lastError, 0);
    QCOMPARE(forced.returnValue, QStringLiteral("forced"));
    QCOMPARE(forced.echo, QStringLiteral("a( )"));
    // Two calls but one run: the forced answer took the place of the handler.
    QCOMPARE(runs, 1);
    QCOMPARE(call(sim, kTiv, QStringLiteral("a()")).returnValue, QStringLiteral("ran"));
    QCOMPARE(runs, 2);

    const Outcome faked = call(sim, kTiv, QStringLiteral("not.there(1, \"x\")"));
    QCOMPARE(faked.lastError, 0);
    QCOMPARE(faked.returnValue, QStringLiteral("faked"));
    QCOMPARE(faked.echo, QStringLiteral("not.there(1, \"x\")"));
    // With the injection spent, the function is unknown again and gets error 2.
    QCOMPARE(call(sim, kTiv, QStringLiteral("not.there(1, \"x\")")).lastError, 2);
}

void TestSimulatorFaults::injectionsDueTogetherFireOneAfterTheOther()
{
    VemoSimulator sim(quietConfig());
    int runs = 0;
    registerCounters(sim, runs);
    // Without further arguments the injection hits the next call with error 100. Both injections
    // are therefore due at the same first call.
    sim.injectHostError(kTiv, QStringLiteral("a"));
    sim.injectReturnValue(kTiv, QStringLiteral("a"), 1, QStringLiteral("second"));

    const Outcome first = call(sim, kTiv, QStringLiteral("a()"));
    QCOMPARE(first.lastError, 100);
    // The return value was due one call earlier but gave way to the error. It waits for the next
    // call instead of being lost.
    const Outcome second = call(sim, kTiv, QStringLiteral("a()"));
    QCOMPARE(second.lastError, 0);
    QCOMPARE(second.returnValue, QStringLiteral("second"));
    QCOMPARE(call(sim, kTiv, QStringLiteral("a()")).returnValue, QStringLiteral("ran"));
    QCOMPARE(runs, 1);
}

// From the nth call on, every call of any function of any library fails
// with the error, without running, until the injections are cleared.
void TestSimulatorFaults::lastingErrorFailsEveryCallUntilCleared()
{
    VemoSimulator sim(quietConfig());
    int runs = 0;
    registerCounters(sim, runs);
    // Made before the injection, so it does not count towards the 2 below. It does add the first
    // run.
    call(sim, kTiv, QStringLiteral("a()"));
    sim.injectLastingHostError(2, 10);

    // First call after the injection, still below 2, so it runs normally. The next call is the
    // second, and the error lasts from there.
    QCOMPARE(call(sim, kTiv, QStringLiteral("b()")).lastError, 0);
    for (const auto &[library, text] : {std::pair {kTiv, "a()"}, {kLabels, "a()"}, {kTiv, "b()"},
                                        {kTiv, "not.there()"}}) {
        const Outcome o = call(sim, library, QLatin1String(text));
        QCOMPARE(o.lastError, 10);
        QCOMPARE(o.returnValue, QString());
        QCOMPARE(o.echo, QLatin1String(text));
    }
    // One run from a() before the injection and one from b() after it; the four failed calls added
    // none.
    QCOMPARE(runs, 2);
    sim.clearInjections();
    QCOMPARE(call(sim, kTiv, QStringLiteral("a()")).lastError, 0);
    QCOMPARE(runs, 3);
}

void TestSimulatorFaults::automationErrorCountsPerOperation_data()
{
    QTest::addColumn<Operation>("op");
    QTest::addColumn<int>("nth");

    QTest::newRow("LinkState") << Operation::LinkState << 2;
    QTest::newRow("LastError") << Operation::LastError << 2;
    QTest::newRow("ReturnValue") << Operation::ReturnValue << 3;
    QTest::newRow("CallEcho") << Operation::CallEcho << 2;
    QTest::newRow("LinkFlag") << Operation::LinkFlag << 2;
    // A Quit that succeeds ends the host, so the failing one comes first.
    QTest::newRow("Quit") << Operation::Quit << 1;
    QTest::newRow("ExecFunction") << Operation::ExecFunction << 2;
}

void TestSimulatorFaults::automationErrorCountsPerOperation()
{
    QFETCH(Operation, op);
    QFETCH(int, nth);

    VemoSimulator sim(quietConfig());
    int runs = 0;
    registerCounters(sim, runs);
    sim.injectAutomationError(op, nth, 1234, QStringLiteral("boom"));

    // One use beyond nth shows that the error fires once. With nth 2, use 1 succeeds, use 2 gives
    // 1234 and use 3 succeeds.
    for (int use = 1; use <= nth + 1; ++use) {
        const AutomationStatus status = perform(sim, op);
        if (use == nth) {
            QCOMPARE(status.number, 1234);
            QCOMPARE(status.source, QStringLiteral("Vemo.Simulator"));
            QCOMPARE(status.description, QStringLiteral("boom"));
        } else {
            QVERIFY2(status.ok(), qPrintable(QString::number(use)));
        }
        // Leaves before the other operations run again. In the Quit row the last use has really
        // ended the host, and they would all fail.
        if (use > nth)
            break;
        // Uses of every other operation in between do not count.
        for (Operation other : kAllOperations) {
            // Quit is skipped because a successful one would end the host in the middle of the
            // count.
            if (other != op && other != Operation::Quit)
                QVERIFY(perform(sim, other).ok());
        }
    }
}

void TestSimulatorFaults::automationErrorOnExecFunctionKeepsPreviousAnswer()
{
    VemoSimulator sim(quietConfig());
    int runs = 0;
    QVERIFY(sim.registerFunction(kTiv, QStringLiteral("f"), {ArgKind::NumberOut},
                                 [&runs](const CallArgs &) {
                                     ++runs;
                                     HandlerResult r;
                                     // A second run would answer 9, so a refused call that reached
                                     // the handler would show in the checks below.
                                     r.lastError = runs == 1 ? 0 : 9;
                                     r.returnValue = QStringLiteral("first");
                                     // Output 0 is written back into the echoed call, which turns
                                     // f(0) into f(8).
                                     r.numberOutputs.insert(0, 8);
                                     return r;
                                 }));
    const Outcome before = call(sim, kTiv, QStringLiteral("f(0)"));
    QCOMPARE(before.echo, QStringLiteral("f(8)"));

    // The defaults are the next use, number 440 and the description "Automation error".
    sim.injectAutomationError(Operation::ExecFunction);
    // The refused call does not count towards (library, function) either.
    sim.injectHostError(kTiv, QStringLiteral("f"), 1, 55);
    qint32 result = -5;
    const AutomationStatus status = sim.ExecFunction(kTiv, QStringLiteral("f(1)"), result);
    QCOMPARE(status.number, 440);
    QCOMPARE(status.source, QStringLiteral("Vemo.Simulator"));
    QCOMPARE(status.description, QStringLiteral("Automation error"));
    // The out parameter keeps the caller's value when the automation call itself fails.
    QCOMPARE(result, -5);
    QCOMPARE(runs, 1);

    qint32 error = -1;
    QString value;
    QString echo;
    QVERIFY(sim.LastError(error).ok());
    QVERIFY(sim.ReturnValue(value).ok());
    QVERIFY(sim.CallEcho(echo).ok());
    QCOMPARE(error, 0);
    QCOMPARE(value, QStringLiteral("first"));
    QCOMPARE(echo, QStringLiteral("f(8)"));

    // The host error set for the first call fires only here, so the refused f(1) did not use it
    // up.
    QCOMPARE(call(sim, kTiv, QStringLiteral("f(2)")).lastError, 55);
}

void TestSimulatorFaults::failedSettersAndQuitChangeNothing()
{
    VemoSimulator sim(quietConfig());
    QVERIFY(sim.LinkState(1).ok());
    QVERIFY(sim.LinkFlag(1).ok());
    sim.injectAutomationError(Operation::LinkState);
    sim.injectAutomationError(Operation::LinkFlag);
    sim.injectAutomationError(Operation::Quit);
    QCOMPARE(sim.LinkState(2).number, 440);
    QCOMPARE(sim.LinkFlag(2).number, 440);
    QCOMPARE(sim.Quit().number, 440);

    // Still the 1 set before the injections; the refused 2 was not stored.
    QCOMPARE(sim.linkState(), std::optional<qint32>(1));
    QCOMPARE(sim.linkFlag(), std::optional<qint32>(1));
    QVERIFY(!sim.hasQuit());
    // The refused Quit left the host working: it still answers a call, here to a function this
    // test did not register.
    QCOMPARE(call(sim, kExtInt, QStringLiteral("called.from.Vornakite(\"1\")")).lastError, 0);
}

void TestSimulatorFaults::afterQuitEverythingFails_data()
{
    QTest::addColumn<Operation>("op");
    for (Operation op : kAllOperations)
        QTest::newRow(QByteArray::number(int(op))) << op;
}

void TestSimulatorFaults::afterQuitEverythingFails()
{
    QFETCH(Operation, op);

    VemoSimulator sim(quietConfig());
    int runs = 0;
    registerCounters(sim, runs);
    QCOMPARE(call(sim, kTiv, QStringLiteral("a()")).lastError, 0);
    QVERIFY(sim.Quit().ok());
    QVERIFY(sim.hasQuit());

    // Tried twice because this failure lasts, unlike an injected one. The 77 would show up in
    // linkState() or linkFlag() below if a setter still took effect.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const AutomationStatus status = perform(sim, op, 77);
        QCOMPARE(status.number, 440);
        QCOMPARE(status.source, QStringLiteral("Vemo.Simulator"));
        QCOMPARE(status.description, QStringLiteral("The host has quit"));
    }
    QCOMPARE(runs, 1);
    // Neither value was set before Quit, so both must still be empty.
    QCOMPARE(sim.linkState(), std::optional<qint32>());
    QCOMPARE(sim.linkFlag(), std::optional<qint32>());

    // Out values are left alone.
    qint32 number = -3;
    QString text = QStringLiteral("mine");
    sim.LastError(number);
    sim.CallEcho(text);
    QCOMPARE(number, -3);
    QCOMPARE(text, QStringLiteral("mine"));
}

void TestSimulatorFaults::initTestCase()
{
    // The factory opens the dictionary VEMO_DICTIONARY names; a private one
    // keeps the test away from files.
    qputenv("VEMO_DICTIONARY", ":memory:");
}

void TestSimulatorFaults::creationFailureFiresOnce()
{
    // The old text shows that a successful creation empties the reason and does not leave it
    // untouched.
    QString reason = QStringLiteral("stale");
    QVERIFY(createVemoSimulator(&reason) != nullptr);
    QCOMPARE(reason, QString());

    failNextCreation(QStringLiteral("no display"));
    QVERIFY(createVemoSimulator(&reason) == nullptr);
    QCOMPARE(reason, QStringLiteral("no display"));
    // The failure was used up by the attempt before, so this creation succeeds and gives a working
    // host.
    const std::shared_ptr<IVemoApplication> host = createVemoSimulator(&reason);
    QVERIFY(host != nullptr);
    QCOMPARE(reason, QString());
    qint32 error = -1;
    QVERIFY(host->LastError(error).ok());

    // A second request replaces the first and does not queue behind it: one creation fails with
    // "second" and the next succeeds.
    failNextCreation(QStringLiteral("first"));
    failNextCreation(QStringLiteral("second"));
    QVERIFY(createVemoSimulator(&reason) == nullptr);
    QCOMPARE(reason, QStringLiteral("second"));
    // The reason pointer is optional.
    QVERIFY(createVemoSimulator() != nullptr);

    failNextCreation(QStringLiteral("dropped"));
    clearCreationFailure();
    QVERIFY(createVemoSimulator() != nullptr);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSimulatorFaults)
#include "tst_simulatorfaults.moc"
