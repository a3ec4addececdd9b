// Every host call of every command, failed on purpose: once as "in use"
// (another program holds the dictionary) and once as refused. The command
// given with that call failed must leave the design, the change flag and
// the states a later command reads as they were, or exactly as the command
// without a fault leaves them; it gives one answer (the in-use box, or the
// host's box and at most one box of its own); the same command given again
// without the fault and a Save store the rows the run without any fault
// stores; and the next start loads the design completely, without a box.
//
// By default a sample runs: every other command of the table, each with
// one of its calls and one of the faults; QME_SWEEP=all runs every call of
// every command, QME_SWEEP_COMMANDS=<regular expression> keeps the commands
// whose name matches, QME_SWEEP_SEED=<number> picks another sample (an odd
// seed the other half of the commands).

#include "HostFaultSweep.h"

#include "host/CallPath.h"
#include "host/globals.h"
#include "store/globals.h"
#include "vemosim/HostErrors.h"

#include <QHash>
#include <QRegularExpression>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// A call of a command: the nth call of function in library.
struct SweepCall
{
    QString library;
    QString function;
    int nth = 1;
    QString text;
};

// What a step leaves: the model as text (groups, fields and form commands;
// the domains apart, by entry), the tree, the flags a later command reads.
struct State
{
    QString design;
    QHash<QString, QString> domains;

    bool operator==(const State &other) const = default;
};

QString flagsText(SweepRun &run)
{
    const auto flag = [](const char *name, bool value) {
        return QStringLiteral("%1=%2 ").arg(QLatin1String(name)).arg(value ? 1 : 0);
    };
    QString text = flag("changed", gbDesignChanged) + flag("incomplete", gbDesignIncomplete)
        + flag("commandsNotLoaded", gbCommandsNotLoaded) + flag("outOfResources", gbOutOfResources)
        + flag("omodOverflow", gbOmodOverflow) + flag("ended", !run.f.ends.isEmpty());
    // Not the last store's outcome (gbDesignStoredElsewhere,
    // gbStoredRowsUnreadable): every store sets it afresh, and only the
    // Save that ran the store reads it.
    text += QStringLiteral("\nclipboard: ") + run.f.platform->clipboard.content;
    return text;
}

QString treeText(const NodeTree &tree)
{
    QString text;
    const std::function<void(const Node *, int)> walk = [&](const Node *node, int depth) {
        for (; node; node = node->next()) {
            text += QString(depth * 2, QLatin1Char(' ')) + node->key() + QLatin1Char(' ')
                + node->text() + QLatin1Char('\n');
            walk(node->firstChild(), depth + 1);
        }
    };
    walk(tree.firstRootNode(), 0);
    if (const Node *selected = tree.selectedItem())
        text += QStringLiteral("selected ") + selected->key() + QLatin1Char('\n');
    return text;
}

// The members that the layout and the tree's links work out from the tree
// at every Save: a Save that stored nothing may have refreshed them, and
// what they store is compared in the rows.
const QStringList kDerivedMembers = {
    QStringLiteral("lParentGroup"), QStringLiteral("lPreviousGroup"), QStringLiteral("lNextGroup"),
    QStringLiteral("lChildGroup"),  QStringLiteral("lFirstField"),    QStringLiteral("lParentField"),
    QStringLiteral("lNextField"),   QStringLiteral("lChildField"),    QStringLiteral("nLabelXPos"),
    QStringLiteral("iFieldXPos"),   QStringLiteral("iFieldYPos"),     QStringLiteral("nFieldEndPos"),
    QStringLiteral("iColumnId"),    QStringLiteral("iGroupWidth"),    QStringLiteral("nOmod"),
};

bool isDerived(const QString &line)
{
    const QString member = line.section(QLatin1Char('.'), 1, 1).section(QLatin1Char(' '), 0, 0);
    return kDerivedMembers.contains(member);
}

// A domain entry that was made but not fetched yet: type 0 and nothing else.
bool isUnfetchedDomain(const QString &entry)
{
    for (const QString &line : entry.split(QStringLiteral("\r\n"))) {
        const QString member = line.section(QLatin1Char('.'), 1, 1).section(QLatin1Char(' '), 0, 0);
        const QString value = line.section(QStringLiteral(" = "), 1);
        if (member.isEmpty() || member == QLatin1String("sDomain"))
            continue;
        if (!value.isEmpty() && value != QLatin1String("0") && value != QLatin1String("False"))
            return false;
    }
    return true;
}

State stateOf(SweepRun &run, const SweepCommand &command)
{
    State state;
    const QString rule = QStringLiteral("######################### ");
    QString design;
    for (const QString &entry : gsModelDumpText().split(rule, Qt::SkipEmptyParts)) {
        if (entry.startsWith(QLatin1String("Domain "))) {
            if (!isUnfetchedDomain(entry))
                state.domains.insert(entry.section(QLatin1Char('\n'), 1, 1), entry);
            continue;
        }
        design += rule;
        for (const QString &line : entry.split(QStringLiteral("\r\n"))) {
            if (!isDerived(line))
                design += line + QLatin1Char('\n');
        }
    }
    state.design = design + QStringLiteral("tree:\n")
        + (run.w && !run.w->programEnded() ? treeText(run.w->tvwGroups()) : QString())
        + flagsText(run)
        + (command.input ? QStringLiteral("\ninput: ") + command.input(run) : QString());
    return state;
}

// A state with the property sheet's page left out: a check of the sheet
// that got no answer shows the page of its box, which is its one answer,
// and the sheet keeps that page when the command is given again.
QString withoutSheetPage(const QString &design)
{
    static const QRegularExpression page(QStringLiteral("(\ninput: sheet on \\d+), page \\d+"));
    return QString(design).replace(page, QStringLiteral("\\1"));
}

// The first line where two texts differ, both ways.

QString firstDifference(const QString &a, const QString &b)
{
    const QStringList la = a.split(QLatin1Char('\n'));
    const QStringList lb = b.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMax(la.size(), lb.size()); ++i) {
        const QString x = la.value(i), y = lb.value(i);
        if (x != y)
            return QStringLiteral("line %1: \"%2\" / \"%3\"").arg(i + 1).arg(x.trimmed(), y.trimmed());
    }
    return QString();
}

QStringList boxTexts(const QList<ScriptedPrompts::Shown> &shown)
{
    QStringList texts;
    for (const ScriptedPrompts::Shown &s : shown)
        texts << (s.input ? QStringLiteral("[input] ") : QString()) + s.text.simplified();
    return texts;
}

bool isInUseBox(const QString &text)
{
    for (const QString &inUse : {kDictionaryInUseText, kDictionaryInUseReadText,
                                 kDictionaryInUseDumpText, kDictionaryInUseDumpAtExitText}) {
        if (text == inUse.simplified())
            return true;
    }
    return false;
}

// What the command gives without a fault.
struct Control
{
    QList<SweepCall> calls;
    State before;
    State after;
    QStringList boxes;
    QStringList rows;
    QString why; // why the control could not be had; empty when it could
};

// The state with the change flag raised: what the state before a command
// whose preparation left a change that a Save finds (a move) amounts to.
QString withChangeRaised(const QString &design)
{
    QString raised = design;
    return raised.replace(QStringLiteral("\nchanged=0 "), QStringLiteral("\nchanged=1 "));
}

// The command's host calls, each with its number among the calls of its
// function.
QList<SweepCall> sweepCalls(const sim::VemoSimulator &host, qsizetype from)
{
    QList<SweepCall> calls;
    QHash<QString, int> seen;
    const QList<sim::CallLogEntry> &log = host.callLog();
    for (qsizetype i = from; i < log.size(); ++i) {
        const sim::CallLogEntry &e = log.at(i);
        if (e.kind != sim::CallLogEntry::Kind::ExecFunction)
            continue;
        const QString function = e.callText.left(e.callText.indexOf(QLatin1Char('(')));
        const int nth = ++seen[e.library + QLatin1Char(' ') + function];
        calls << SweepCall {e.library, function, nth, e.callText};
    }
    return calls;
}

void saveIfRunning(SweepRun &run)
{
    if (!run.w->programEnded() && run.f.ends.isEmpty())
        run.w->mnuFSave_Click();
}

Control controlOf(int index)
{
    static QHash<int, Control> controls;
    if (controls.contains(index))
        return controls.value(index);
    const SweepCommand &command = sweepCommands().at(index);
    Control control;
    SweepRun run(command.line, command.realSheet, command.fixture);
    if (!run.start()) {
        control.why = QStringLiteral("the editor did not start: ") + run.why();
    } else {
        command.prepare(run);
        run.f.platform->prompts.clearShown();
        control.before = stateOf(run, command);
        const QStringList rowsBefore = run.designRows();
        const qsizetype mark = run.f.callMark();
        command.give(run);
        control.calls = sweepCalls(*run.f.host, mark);
        control.after = stateOf(run, command);
        control.boxes = boxTexts(run.f.platform->prompts.shown());
        saveIfRunning(run);
        control.rows = run.designRows();
        if (command.preparedChange && control.rows == rowsBefore)
            control.why = QStringLiteral("the change the preparation made is not stored");
    }
    run.end();
    controls.insert(index, control);
    return control;
}

const char *faultName(qint32 fault)
{
    return fault == sim::HostError::DictionaryBusy ? "in use" : "refused";
}

} // namespace

class TestHostFaultSweep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void controlsRun_data();
    void controlsRun();
    void sweep_data();
    void sweep();
};

namespace {

uint sampleSeed()
{
    return uint(qEnvironmentVariableIntValue("QME_SWEEP_SEED"));
}

// Whether the run is a sample (neither QME_SWEEP=all nor the list).
bool sampling()
{
    const QString mode = qEnvironmentVariable("QME_SWEEP");
    return mode != QLatin1String("all") && mode != QLatin1String("list");
}

// The commands the run keeps (QME_SWEEP_COMMANDS); a sample keeps every
// other one, so that it stays within its time.
QList<int> keptCommands()
{
    const QRegularExpression keep(qEnvironmentVariable("QME_SWEEP_COMMANDS"));
    QList<int> kept;
    for (int i = 0; i < sweepCommands().size(); ++i) {
        if (sampling() && (uint(i) + sampleSeed()) % 2 != 0)
            continue;
        if (keep.match(sweepCommands().at(i).name).hasMatch())
            kept << i;
    }
    return kept;
}

} // namespace

void TestHostFaultSweep::controlsRun_data()
{
    QTest::addColumn<int>("command");
    for (const int i : keptCommands())
        QTest::newRow(qPrintable(sweepCommands().at(i).name)) << i;
}

// Without a fault every command runs, and the next start after its Save
// loads the design completely, without a box.
void TestHostFaultSweep::controlsRun()
{
    QFETCH(int, command);
    const Control control = controlOf(command);
    QVERIFY2(control.why.isEmpty(), qPrintable(control.why));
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
    const uint seed = sampleSeed();
    int rows = 0;
    int commands = 0;
    qsizetype calls = 0;
    for (const int i : keptCommands()) {
        const Control control = controlOf(i);
        const qsizetype n = control.calls.size();
        ++commands;
        calls += n;
        for (qsizetype k = 0; k < n; ++k) {
            for (const qint32 fault : {sim::HostError::DictionaryBusy, sim::HostError::Dictionary}) {
                // The sample: one call of each command with one of the
                // faults, the next command kept another call and the other
                // fault.
                const bool sampled = k == qsizetype((seed + uint(i) * 7) % uint(n))
                    && (fault == sim::HostError::DictionaryBusy)
                        == ((seed + uint(i) / 2) % 2 == 0);
                if (!all && !sampled)
                    continue;
                const SweepCall &c = control.calls.at(k);
                QTest::addRow("%s | %s %s #%d | %s", qPrintable(sweepCommands().at(i).name),
                              qPrintable(c.library), qPrintable(c.function), c.nth,
                              faultName(fault))
                    << i << int(k) << int(fault);
                ++rows;
            }
        }
    }
    qInfo("sweep figures: %d commands, %lld calls, %d injections", commands,
          static_cast<long long>(calls), rows);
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
    const Control control = controlOf(command);
    QVERIFY2(control.why.isEmpty(), qPrintable(control.why));
    const SweepCall target = control.calls.at(call);
    QStringList findings;

    SweepRun run(cmd.line, cmd.realSheet, cmd.fixture);
    QVERIFY2(run.start(), qPrintable(run.why()));
    cmd.prepare(run);
    run.f.platform->prompts.clearShown();
    const State before = stateOf(run, cmd);
    QVERIFY2(before == control.before, qPrintable(firstDifference(before.design, control.before.design)));

    // The command with the call failed.
    const qsizetype mark = run.f.callMark();
    run.f.host->injectHostError(target.library, target.function, target.nth, fault);
    cmd.give(run);
    run.f.host->clearInjections();
    const QList<SweepCall> made = sweepCalls(*run.f.host, mark);
    const bool reached = std::any_of(made.cbegin(), made.cend(), [&](const SweepCall &c) {
        return c.library == target.library && c.function == target.function && c.nth == target.nth;
    });
    QVERIFY2(reached, "the call is made as in the run without a fault");
    const State after = stateOf(run, cmd);
    const QStringList boxes = boxTexts(run.f.platform->prompts.shown());

    // A Save that stored nothing leaves the design changed: the change flag
    // that its preparation raised for the prepared change stays. The
    // sheet's page is no state: a check that got no answer shows its box's
    // page.
    const bool unchanged = withoutSheetPage(after.design) == withoutSheetPage(before.design)
        || (cmd.preparedChange
            && withoutSheetPage(after.design) == withoutSheetPage(withChangeRaised(before.design)));
    const bool done = after.design == control.after.design;
    if (!unchanged && !done) {
        findings << QStringLiteral("the design or a state differs from before (%1) and from the "
                                   "run without a fault (%2)")
                        .arg(firstDifference(before.design, after.design),
                             firstDifference(control.after.design, after.design));
    }
    for (auto d = after.domains.cbegin(); d != after.domains.cend(); ++d) {
        if (d.value() != before.domains.value(d.key()) && d.value() != control.after.domains.value(d.key()))
            findings << QStringLiteral("domain %1 holds values the host did not give: %2")
                            .arg(d.key().trimmed(),
                                 firstDifference(control.after.domains.value(d.key()), d.value()));
    }

    // One answer.
    const auto isPrefix = [](const QStringList &part, const QStringList &whole) {
        return part.size() <= whole.size() && whole.mid(0, part.size()) == part;
    };
    const bool quiet = done && boxes == control.boxes;
    if (!quiet) {
        if (fault == sim::HostError::DictionaryBusy) {
            QStringList others;
            int inUse = 0;
            qsizetype at = -1;
            for (qsizetype i = 0; i < boxes.size(); ++i) {
                if (isInUseBox(boxes.at(i))) {
                    ++inUse;
                    at = i;
                } else {
                    others << boxes.at(i);
                }
            }
            if (inUse != 1)
                findings << QStringLiteral("%1 in-use boxes where one is due").arg(inUse);
            else if (at + 1 < boxes.size() && unchanged)
                findings << QStringLiteral("a box after the in-use box");
            if (!isPrefix(others, control.boxes))
                findings << QStringLiteral("boxes beside the in-use box that the run without a "
                                           "fault does not show");
        } else {
            qsizetype from = 0;
            while (from < boxes.size() && from < control.boxes.size()
                   && boxes.at(from) == control.boxes.at(from))
                ++from;
            const QStringList rest = boxes.mid(from);
            const bool hostBox = !rest.isEmpty() && rest.first().contains(target.function);
            if (!hostBox)
                findings << QStringLiteral("no box of the host names the refused call");
            else if (rest.size() > 2)
                findings << QStringLiteral("%1 boxes after the host's box where one is the most")
                                .arg(rest.size() - 1);
        }
    }
    const QString boxesLine = QStringLiteral("boxes: [%1]; without a fault: [%2]")
                                  .arg(boxes.join(QStringLiteral(" || ")),
                                       control.boxes.join(QStringLiteral(" || ")));

    // The command again, without the fault, unless it was carried out.
    if (unchanged && !done && after.design.contains(QStringLiteral("ended=0"))) {
        run.f.platform->prompts.clearShown();
        cmd.give(run);
        const State again = stateOf(run, cmd);
        if (withoutSheetPage(again.design) != withoutSheetPage(control.after.design))
            findings << QStringLiteral("given again without the fault, the command leaves another "
                                       "state than the run without a fault: %1")
                            .arg(firstDifference(control.after.design, again.design));
    }
    saveIfRunning(run);
    const QStringList rows = run.designRows();
    if (rows != control.rows) {
        QString diff;
        for (const QString &row : control.rows)
            if (!rows.contains(row)) {
                diff += QStringLiteral(" missing: ") + row.left(160);
                break;
            }
        for (const QString &row : rows)
            if (!control.rows.contains(row)) {
                diff += QStringLiteral(" extra: ") + row.left(160);
                break;
            }
        findings << QStringLiteral("the Save stores other rows than the run without a fault (%1 "
                                   "rows, %2 without a fault)%3")
                        .arg(rows.size())
                        .arg(control.rows.size())
                        .arg(diff);
    }

    // The next start.
    run.f.platform->prompts.clearShown();
    run.reopen();
    if (run.w->programEnded() || gbDesignIncomplete || !run.f.platform->prompts.shown().isEmpty())
        findings << QStringLiteral("the next start is not complete (incomplete %1, boxes: %2)")
                        .arg(gbDesignIncomplete ? 1 : 0)
                        .arg(boxTexts(run.f.platform->prompts.shown()).join(QStringLiteral(" || ")));
    run.end();

    if (qEnvironmentVariableIsSet("QME_SWEEP_VERBOSE"))
        qInfo("%s", qPrintable(boxesLine));
    if (!findings.isEmpty()) {
        findings << boxesLine;
        QFAIL(qPrintable(QStringLiteral("%1, call %2 (%3), %4:\n  - %5")
                             .arg(cmd.name, target.function, target.text.left(200),
                                  QLatin1String(faultName(fault)),
                                  findings.join(QStringLiteral("\n  - ")))));
    }
}

QTEST_MAIN(TestHostFaultSweep)
#include "tst_hostfaultsweep.moc"
