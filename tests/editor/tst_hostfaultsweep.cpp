// Every host call of every command, failed on purpose: once as "in use"
// (another program holds the dictionary for that call), once as refused,
// and once as a lock that lasts (every call from that one on finds the
// dictionary in use until the command has answered). The command given
// with the fault must leave the whole model (every member of every
// record, the domains, the omod list, the documentation deletes that wait
// for the next store), the tree, the change flag and the states a later
// command reads (the clipboard, the view, the sessions started) as they
// were, or exactly as the command without a fault leaves them; it gives
// one answer (the in-use box, or the host's box and at most one box of its
// own), and a run that was carried out shows no box beyond those of the
// run without a fault; the same command given again without the fault and
// a Save store the rows the run without any fault stores; a further
// change and its Save store what they store without the fault; and what
// the last Save stored, the next start gives back: the whole model as it
// was saved, with no box, no change for Exit to ask about, and a Save
// right then that stores nothing.
//
// Without a fault each command is first given once (its control): that
// run's Save is followed by the next start, compared whole with the model
// saved, and by a further change whose Save must store; OK without a change
// on the sheet of every node the command made or changed, after the Save
// and again after the next start, must store nothing and show no box.
//
// What the Save stores is compared row by row: the design tables, the
// documentation of the form's fields, the label definitions and the
// runtime form the dump made. Every rule that lets a run pass beside the
// plain comparison (a read left for its next use, the domain a sheet still
// open holds, the form commands left due or read, the retry's extra
// press, a box beside a command carried out) is named in the run's log.
//
// Sequences of commands (HostFaultSequences.h) are held against the same
// sequence without faults.
//
// By default a sample runs: a few commands of the table chosen by a seed
// printed in the log, each with one of its calls and one of the faults,
// and always the pastes of another form's copy and both Generate forms;
// and the sequences of the first three seeds, of two fresh seeds drawn
// from the sample's seed (printed; QME_SWEEP_FRESH_SEQUENCES=0 leaves them
// out) and the sweep's own (fixedSequences). QME_SWEEP=all runs every
// call of every command; QME_SWEEP_COMMANDS=<regular expression> keeps the
// commands whose name matches; QME_SWEEP_SEQUENCES=<first>-<last> runs the
// sequences of those seeds; QME_SWEEP_SEED=<number> gives the sample of
// that seed again.

#include "HostFaultJudge.h"
#include "HostFaultSequences.h"

#include <QtTest>

#include <random>

using namespace qme;
using namespace qme::test;


class TestHostFaultSweep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void controlsRun_data();
    void controlsRun();
    void sweep_data();
    void sweep();
    void sequences_data();
    void sequences();
};

namespace {

// The commands always in the sample: the pastes of another form's copy
// and both Generate forms.
bool alwaysSampled(const QString &name)
{
    return name.startsWith(QLatin1String("Paste of a ")) || name == QLatin1String("Generate form")
        || name == QLatin1String("Generate form on print orders");
}

// How many more commands the sample takes, chosen by its seed.
constexpr int kSampledCommands = 10;

// The commands the run keeps (QME_SWEEP_COMMANDS); a sample keeps a few.
const QList<int> &keptCommands()
{
    static const QList<int> kept = [] {
        const QRegularExpression keep(qEnvironmentVariable("QME_SWEEP_COMMANDS"));
        QList<int> matching;
        for (int i = 0; i < sweepCommands().size(); ++i) {
            if (keep.match(sweepCommands().at(i).name).hasMatch())
                matching << i;
        }
        if (!sampling())
            return matching;
        std::mt19937 random(sampleSeed());
        QList<int> others;
        QList<int> chosen;
        for (const int i : std::as_const(matching)) {
            const QString &name = sweepCommands().at(i).name;
            // The designs grown to the most fields a Save stores take half a
            // minute a run: the whole sweep runs them. (Told by the grown
            // count, not by the name: Table fields and its Add are drawn.)
            if (sweepCommands().at(i).grownTo > 0)
                continue;
            (alwaysSampled(name) ? chosen : others) << i;
        }
        std::shuffle(others.begin(), others.end(), random);
        chosen += others.mid(0, kSampledCommands);
        std::sort(chosen.begin(), chosen.end());
        return chosen;
    }();
    return kept;
}

} // namespace


void TestHostFaultSweep::controlsRun_data()
{
    QTest::addColumn<int>("command");
    for (const int i : keptCommands())
        QTest::newRow(qPrintable(sweepCommands().at(i).name)) << i;
}

// Without a fault every command runs; what its Save stored the next start
// gives back whole, with nothing to save, and a further change stores.
void TestHostFaultSweep::controlsRun()
{
    QFETCH(int, command);
    const Control control = controlOf(command);
    QVERIFY2(control.why.isEmpty(), qPrintable(control.why));
    if (qEnvironmentVariableIsSet("QME_SWEEP_VERBOSE"))
        qInfo("%lld calls; boxes: [%s]", static_cast<long long>(control.calls.size()),
              qPrintable(control.boxes.join(QStringLiteral(" || "))));
    logRules(sweepCommands().at(command).name, control.rules);
    if (!control.findings.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1 without a fault:\n  - %2")
                             .arg(sweepCommands().at(command).name,
                                  control.findings.join(QStringLiteral("\n  - ")))));
}

void TestHostFaultSweep::sweep_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("fault");
    // QME_SWEEP=list: the commands' names only (controlsRun's rows).
    if (qEnvironmentVariable("QME_SWEEP") == QLatin1String("list"))
        return;
    const bool all = !sampling();
    std::mt19937 random(sampleSeed() + 1);
    int rows = 0;
    int commands = 0;
    qsizetype calls = 0;
    for (const int i : keptCommands()) {
        const Control control = controlOf(i);
        const qsizetype n = control.calls.size();
        ++commands;
        calls += n;
        // The sample: one call of each command with one of the faults.
        const qsizetype sampledCall = n > 0 ? qsizetype(random() % quint64(n)) : -1;
        const qsizetype sampledFault = qsizetype(random() % quint64(faults().size()));
        for (qsizetype k = 0; k < n; ++k) {
            for (qsizetype fault = 0; fault < faults().size(); ++fault) {
                if (!all && (k != sampledCall || fault != sampledFault))
                    continue;
                const SweepCall &c = control.calls.at(k);
                QTest::addRow("%s | %s %s #%d | %s", qPrintable(sweepCommands().at(i).name),
                              qPrintable(c.library), qPrintable(c.function), c.nth,
                              faults().at(fault).name)
                    << i << int(k) << int(fault);
                ++rows;
            }
        }
    }
    // Each command's run without a fault and each run with one end with the
    // next start and its checks.
    qInfo("sweep figures: %d commands, %lld calls, %d injections, %d round trips", commands,
          static_cast<long long>(calls), rows, commands + rows);
    if (rows == 0)
        QTest::newRow("no calls") << -1 << 0 << 0;
}

void TestHostFaultSweep::sweep()
{
    QFETCH(int, command);
    QFETCH(int, call);
    QFETCH(int, fault);
    if (command < 0)
        QSKIP("no command with host calls is kept");
    const SweepCommand &cmd = sweepCommands().at(command);
    const Fault &kind = faults().at(fault);
    const Control control = controlOf(command);
    QVERIFY2(control.why.isEmpty(), qPrintable(control.why));
    const SweepCall target = control.calls.at(call);
    QStringList findings;

    SweepRun run(cmd.line, cmd.realSheet, cmd.fixture, cmd.answer);
    QVERIFY2(startPrepared(run, cmd, clipboardOf(cmd)), qPrintable(run.why()));
    const qsizetype mark = run.f.callMark();
    const State before = stateOf(run, cmd, mark);
    QVERIFY2(before == control.before, qPrintable(firstDifference(before.design, control.before.design)));

    // The command with the call failed: that call alone, or every call
    // from it on until the command has answered.
    if (kind.lasting)
        run.f.host->injectLastingHostError(call + 1, kind.error);
    else
        run.f.host->injectHostError(target.library, target.function, target.nth, kind.error);
    cmd.give(run);
    run.f.host->clearInjections();
    const QList<SweepCall> made = sweepCalls(*run.f.host, mark);
    const bool reached = made.size() > call && made.at(call).library == target.library
        && made.at(call).function == target.function;
    QVERIFY2(reached, "the call is made as in the run without a fault");
    const State after = stateOf(run, cmd, mark);
    const QStringList boxes = boxTexts(run.f.platform->prompts.shown());

    const Expected expected {control.before,    control.after,
                             control.boxes,     control.questions,
                             control.beforeCommandsRead, cmd.answer};
    const Verdict verdict = judgeFault(cmd, kind, target.function, expected, before, after, boxes);
    findings += verdict.findings;
    QStringList rules = verdict.rules;
    const QString boxesLine = QStringLiteral("boxes: [%1]; without a fault: [%2]")
                                  .arg(boxes.join(QStringLiteral(" || ")),
                                       control.boxes.join(QStringLiteral(" || ")));

    // The command again, without the fault, unless it was carried out.
    if (verdict.unchanged && !verdict.done && after.design.contains(QStringLiteral("ended=0")))
        findings += giveAgain(run, cmd, expected, before.design, rules);
    bool stored = saveIfRunning(run);
    const QStringList rows = run.designRows();
    // The dump's box says that the design was stored and the form was not
    // dumped (the lock met, or the dump refused): the runtime form the run
    // without a fault made is missing from the rows, and a Save of the
    // stored design dumps it, here or after the next start (see below).
    const bool dumpLeft = std::any_of(boxes.cbegin(), boxes.cend(), isDumpLeftBox);
    const bool dumpMissing = rows != control.rows && dumpLeft
        && withoutRuntimeForm(rows) == withoutRuntimeForm(control.rows)
        && withoutRuntimeForm(rows) == rows;
    if (dumpMissing) {
        rules << QStringLiteral("the runtime form the dump's box says was not dumped, which a "
                                "later Save dumps");
    } else if (rows != control.rows) {
        findings << QStringLiteral("the Save stores other rows than the run without a fault (%1 "
                                   "rows, %2 without a fault)%3")
                        .arg(rows.size())
                        .arg(control.rows.size())
                        .arg(rowsDifference(control.rows, rows));
    }
    // A further change in the same run, and its Save, store what they
    // store without the fault.
    if (control.furtherRows && furtherChange(run)) {
        stored = saveIfRunning(run);
        const QStringList further = run.designRows();
        if (further != *control.furtherRows)
            findings << QStringLiteral("the Save of a further change stores other rows than "
                                       "without the fault:%1")
                            .arg(rowsDifference(*control.furtherRows, further));
    }
    std::optional<State> saved;
    if (stored)
        saved = stateOf(run, cmd, mark);

    // The next start.
    findings += roundTrip(run, cmd, saved, &rules);
    // The Save there has dumped what the dump's box left to it.
    if (dumpMissing && withoutRuntimeForm(run.designRows()) == run.designRows())
        findings << QStringLiteral("the next Save did not dump the form the dump's box said was "
                                   "not dumped");
    run.end();

    logRules(QStringLiteral("%1, call %2, %3").arg(cmd.name, target.function, QLatin1String(kind.name)),
             rules);
    if (qEnvironmentVariableIsSet("QME_SWEEP_VERBOSE"))
        qInfo("%s", qPrintable(boxesLine));
    if (!findings.isEmpty()) {
        findings << boxesLine;
        for (const QString &rule : std::as_const(rules))
            findings << QStringLiteral("passed by a rule: ") + rule;
        QFAIL(qPrintable(QStringLiteral("%1, call %2 (%3), %4:\n  - %5")
                             .arg(cmd.name, target.function, target.text.left(200),
                                  QLatin1String(kind.name), findings.join(QStringLiteral("\n  - ")))));
    }
}

void TestHostFaultSweep::sequences_data()
{
    addSequenceRows();
}

void TestHostFaultSweep::sequences()
{
    QFETCH(uint, seed);
    QFETCH(int, fixed);
    runSequence(seed, fixed);
}

QTEST_MAIN(TestHostFaultSweep)
#include "tst_hostfaultsweep.moc"
