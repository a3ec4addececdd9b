#pragma once

// The host-fault sweep's sequence mode (the test function sequences of
// tst_hostfaultsweep.cpp): seeded sequences of the sweep's commands, each
// given without a fault and again with some of its commands' calls failed.

#include "CommandPlaces.h"
#include "HostFaultJudge.h"

#include "model/Items.h"
#include "model/globals.h"

#include <random>

#include <QtTest>

namespace qme::test {

// How many sequences of commands the sample gives.
inline constexpr int kSampledSequences = 3;

// ---- Sequences of commands ----------------------------------------------------
//
// Users give commands one after another, and some states only a sequence
// reaches (a group deleted before Shift+9, the form commands read again
// after a delete, a view picked before Table fields). A sequence is chosen
// by its seed: the form (the demo; the print orders holding a copy of the
// demo's design; or the print orders without a design, whose first
// command is Generate form), the view the tree shows, whether the form
// commands are due, what the clipboard holds, and 3 to 8 commands of the
// sweep's table, each on a node of the tree as the commands before it
// left it (a command named for a field with a form command on such a
// field), the questions of each answered as the seed says: all Yes, all
// No, all Cancel, or the first Yes and the later ones No (a delete whose
// linked command the user keeps).
// The sequence is given first without a fault (its control); then again,
// with some of its commands given with one of their calls failed (in use,
// refused, or a lock that lasts until the command has answered).
//
// Each command given with a fault is judged as the sweep judges one
// (judgeFault): it leaves the state as before or as the control's same
// command left it, with one answer; one that left it as before is given
// again, as the user gives it after the box (giveAgain). Then the state
// must be the control's after the same command: a sequence goes on only
// from the state the control goes on from. A command given without a
// fault must leave the control's state and show the control's boxes. At
// the end a Save, whose rows must be the control's, and the next start
// (roundTrip).
//
// The control itself is held to what no control can show by comparison:
// each of its commands, and its Save, leaves every form command with the
// node the user sees it on (CommandPlaces.h): a command moves to no other
// node, a session command onto none, a deleted one does not come back,
// and no field links to a command that is not its own.
//
// The comparison rules beside the sweep's, each for a reason:
// - A command whose prepared state is not there (its menu item disabled
//   where the sequence put it) is prepared and not given, in both runs,
//   so that both runs do the same.
// - A property sheet a command leaves open is closed by its Cancel after
//   the command (and its retry), in both runs: the commands after it are
//   given from the main window, which the sheet keeps locked.
// - The call failed is named as in the control (the nth call of its
//   function): a read an earlier fault left for its next use is made in
//   the run with faults, so the calls of a command may differ from the
//   control's. A lasting lock starts at the call of the control's number,
//   and the command is judged by the call it met there.
//   When the command does not make the call, no call is failed (logged).
// - The form commands deleted with their field and kept in the model
//   until the next start, the working marks of a store and the links a
//   give-back or a Save rebuilds are left out as in the sweep (judged,
//   withoutDeletedCommands).

struct SequenceStep
{
    int command = -1;
    QString node;
    SweepAnswer answer = SweepAnswer::Yes;
    // Given: false when the command's menu item was disabled after its
    // preparation, or its preparation found a menu item it chose disabled
    // or a row it picks missing.
    bool given = true;
    // The call failed, by its number among the command's calls; -1: none.
    int call = -1;
    int fault = 0;
    QString function; // the failed call's function, for the log
};

enum class SequenceForm { Demo, PrintOrdersStored, PrintOrdersNew };

struct Sequence
{
    uint seed = 0;
    // A sequence of the sweep's own (see fixedSequences): its name in
    // place of a seed; its steps are given as planned, without faults.
    QString name;
    SequenceForm form = SequenceForm::Demo;
    QString view; // the View menu item picked before the first command
    bool commandsDue = false;
    // The clipboard holds a copy of a group of the demo: its details, or
    // its overview, whose customer number has its reference field below
    // it (a dependent field).
    bool copied = false;
    QString copiedGroup = QStringLiteral("g_2");
    QList<SequenceStep> steps;
    // How the question of the Save after the steps is answered; without
    // it, as the last step's were.
    std::optional<SweepAnswer> saveAnswer;
};

// What a command of the control left: the states before it, after it and
// after its sheet was closed, its boxes and questions, its calls.
struct StepRecord
{
    State before;
    State after;
    State settled;
    QStringList boxes;
    QStringList questions;
    QList<SweepCall> calls;
};

inline const QString &generateOnPrintOrdersName()
{
    static const QString name = QStringLiteral("Generate form on print orders");
    return name;
}

// The commands of the table a sequence draws from: those given on a node
// of the demo without a preparation of their own (a clipboard, a fixture,
// a grown design, the form commands due, an answer), and not those that
// end the program, open a window the sequence does not answer (the
// preview, the help, the zooms), start other sessions than Tools > Form
// commands, or insert before they are given (a Save after an insert, a new
// field's sheet); of OK unchanged on a node, one row (the node is the
// sequence's).
inline const QList<int> &sequenceCommands()
{
    static const QList<int> pool = [] {
        static const QStringList leftOut = {
            QStringLiteral("Exit"), QStringLiteral("Save and exit"), QStringLiteral("Preview"),
            QStringLiteral("Preview MO"), QStringLiteral("Contents"), QStringLiteral("Search"),
            QStringLiteral("Glossary"), QStringLiteral("About"), QStringLiteral("Start session"),
            QStringLiteral("Start session MO")};
        QList<int> kept;
        for (int i = 0; i < sweepCommands().size(); ++i) {
            const SweepCommand &c = sweepCommands().at(i);
            if (c.commandsDue || c.answer != SweepAnswer::Yes || c.grownTo > 0 || c.clipboard
                || !c.fixture.isEmpty() || c.line != demoLine(QStringLiteral(" ")))
                continue;
            if (leftOut.contains(c.name) || c.name.endsWith(QLatin1String(", then Save"))
                || c.name.startsWith(QLatin1String("Sheet of a new field"))
                || c.name.startsWith(QLatin1String("Sheet zoom"))
                || (c.name.startsWith(QLatin1String("Tools ")) && c.name != QLatin1String("Tools form commands"))
                || (c.name.startsWith(QLatin1String("Sheet OK unchanged on "))
                    && c.name != QLatin1String("Sheet OK unchanged on g_1")))
                continue;
            kept << i;
        }
        return kept;
    }();
    return pool;
}

// The pool as a sequence draws from it: the commands that change the
// design's numbering (they delete, insert, move or renumber fields and
// groups, read the form commands again, whose links follow those numbers,
// or store them) stand in it four times; Generate form and Delete and Cut
// of a field with a form command, after which the form commands' rows
// the host holds name nodes the design no longer has, eight times; Save
// and Tools > Form commands, which read those rows again, twelve times,
// so that the states only a renumbering and a reading reach come in short
// sequences too; every other command once.
inline int sequenceWeight(const QString &name)
{
    static const QStringList renumbering = {
        QStringLiteral("Delete"), QStringLiteral("Cut"), QStringLiteral("Paste"),
        QStringLiteral("Insert"), QStringLiteral("Move"), QStringLiteral("Generate form"),
        QStringLiteral("Table fields Add"), QStringLiteral("Tools form commands"),
        QStringLiteral("Save"), QStringLiteral("Key Shift+9"), QStringLiteral("Key Shift+0")};
    if (name == QLatin1String("Save") || name == QLatin1String("Tools form commands"))
        return 12;
    if (name == QLatin1String("Generate form") || name.endsWith(QLatin1String("with a form command")))
        return 8;
    const bool renumbers = std::any_of(renumbering.cbegin(), renumbering.cend(),
                                       [&name](const QString &prefix) { return name.startsWith(prefix); });
    return renumbers ? 4 : 1;
}

inline const QList<int> &sequenceDraws()
{
    static const QList<int> draws = [] {
        QList<int> all;
        for (const int i : sequenceCommands()) {
            for (int n = sequenceWeight(sweepCommands().at(i).name); n > 0; --n)
                all << i;
        }
        return all;
    }();
    return draws;
}

inline int commandNamed(const QString &name)
{
    for (int i = 0; i < sweepCommands().size(); ++i) {
        if (sweepCommands().at(i).name == name)
            return i;
    }
    qFatal("the sweep has no command %s", qPrintable(name));
}

// Whether a command can act on the node: a sheet whose boxes a command
// types into is one of a table field.
inline bool fitsNode(const SweepCommand &c, const Node &node)
{
    if (c.name.startsWith(QLatin1String("Sheet ")) && !c.name.startsWith(QLatin1String("Sheet OK unchanged")))
        return node.key().startsWith(QLatin1String("f_")) && node.text().startsWith(QLatin1String("dmord100."));
    return true;
}

// The field nodes of keys that a form command is linked to.
inline QStringList fieldsWithACommand(const QStringList &keys)
{
    QStringList linked;
    for (const QString &key : keys) {
        if (!gbIsFieldKey(key))
            continue;
        const qint32 index = glKeyIndex(key);
        if (index > 0 && size_t(index) < gaFields.size() && gaFields[size_t(index)].lCommandIndex >= 0)
            linked << key;
    }
    return linked;
}

inline QString sequenceLine(const Sequence &s)
{
    return s.form == SequenceForm::Demo ? demoLine(QStringLiteral(" ")) : printOrdersLine();
}

inline QString sequenceText(const Sequence &s)
{
    static const char *forms[] = {"the demo", "print orders holding the demo's design",
                                  "print orders without a design"};
    static const char *answers[] = {"Yes", "No", "Cancel", "Yes, then No"};
    QString text = (s.name.isEmpty() ? QStringLiteral("seed %1").arg(s.seed) : s.name)
        + QStringLiteral(" on ") + QLatin1String(forms[int(s.form)]);
    if (!s.view.isEmpty())
        text += QStringLiteral(", view ") + s.view;
    if (s.commandsDue)
        text += QStringLiteral(", form commands due");
    if (s.copied)
        text += s.copiedGroup == QLatin1String("g_1")
            ? QStringLiteral(", a copy of the overview on the clipboard")
            : QStringLiteral(", a copy of the details on the clipboard");
    int n = 0;
    for (const SequenceStep &step : s.steps) {
        text += QStringLiteral("\n    %1. %2 on %3, answered %4").arg(++n).arg(
            sweepCommands().at(step.command).name, step.node,
            QLatin1String(answers[int(step.answer)]));
        if (!step.given)
            text += QStringLiteral(" (not given: disabled)");
        if (step.call >= 0)
            text += QStringLiteral(", its call %1 (%2) %3")
                        .arg(step.call + 1)
                        .arg(step.function, QLatin1String(faults().at(step.fault).name));
    }
    if (s.saveAnswer)
        text += QStringLiteral("\n    then Save, answered ")
            + QLatin1String(answers[int(*s.saveAnswer)]);
    return text;
}

// The Save after the steps, with the sequence's answer when it has one.
inline bool saveSequence(SweepRun &run, const Sequence &s)
{
    if (s.saveAnswer) {
        run.f.platform->prompts.answerFor = sweepAnswers(run.f.platform->prompts, *s.saveAnswer);
    }
    return saveIfRunning(run);
}

// A run of the sequence's editor, started as its seed says, before the
// first command.
inline bool startSequence(SweepRun &run, const Sequence &s)
{
    run.clipboardAtStart = s.copied ? demoCopy(s.copiedGroup)() : kUsersClipboard;
    if (!run.start())
        return false;
    run.inSequence = true;
    if (s.commandsDue)
        makeCommandsDue(run);
    if (!s.view.isEmpty()) {
        if (QAction *view = run.w->menuItem(s.view); view && view->isEnabled() && !view->isChecked())
            view->trigger();
    }
    run.f.platform->prompts.clearShown();
    return true;
}

// The command of a step prepared on its node with its answer; whether it
// can be given (its menu item enabled).
inline bool prepareStep(SweepRun &run, const SweepCommand &cmd, const SequenceStep &step)
{
    run.f.platform->prompts.answerFor = sweepAnswers(run.f.platform->prompts, step.answer);
    run.node = step.node;
    run.unprepared = false;
    cmd.prepare(run);
    run.node.clear();
    run.f.platform->prompts.clearShown();
    if (run.unprepared)
        return false;
    if (cmd.item.isEmpty())
        return true;
    QAction *action = run.w->menuItem(cmd.item);
    return action && action->isEnabled();
}

// A Save that stores nothing (its design checks' question answered No or
// Cancel) and dumps nothing leaves the design as it found it: its numbers,
// the links of its form commands and its records, all it derives; it may
// read the form commands that were due, and it keeps what it found: that
// the design differs from what the host holds (the change flag raised).
// The first difference, or nothing.
inline QString saveStoringNothingChange(SweepRun &run, const QString &before, const QString &after,
                                        qsizetype mark)
{
    if (!run.f.calls({QStringLiteral("execute.kirv.set"), QStringLiteral("ext.dump.form")}, mark)
             .isEmpty())
        return QString();
    QString was = before;
    if (was.contains(QStringLiteral(" commandsNotLoaded=1 "))
        && after.contains(QStringLiteral(" commandsNotLoaded=0 ")))
        was = withCommandsRead(was, after);
    was = without(was, kWorkingMarks);
    const QString given = without(after, kWorkingMarks);
    return given == was || given == withChangeRaised(was) ? QString() : firstDifference(was, given);
}

// The sequence of the seed, given without a fault: its plan, drawn as the
// commands run, and what each command left. Findings of the control's own
// (its round trip) in findings.
struct SequenceControl
{
    Sequence plan;
    QList<StepRecord> steps;
    QStringList rows;
    QStringList findings;
    QStringList rules;
    QString why;
};

inline SequenceControl sequenceControl(uint seed, const Sequence *fixed = nullptr)
{
    SequenceControl c;
    Sequence &s = c.plan;
    s.seed = seed;
    std::mt19937 random(seed);
    const auto draw = [&random](quint32 n) { return quint32(random() % n); };
    int count = 0;
    if (fixed) {
        s = *fixed;
        s.steps.clear();
        count = int(fixed->steps.size());
    } else {
        s.form = SequenceForm(draw(3));
        const QStringList views = viewItems();
        // The general view, whose field nodes show their form commands,
        // three times as often as each other view.
        const quint32 view = draw(quint32(views.size()) + 3);
        s.view = view == 0                      ? QString()
            : view > quint32(views.size())      ? QStringLiteral("mnuVGeneral")
                                                : views.at(view - 1);
        s.commandsDue = draw(2) == 1;
        s.copied = draw(2) == 1;
        // Which group is copied is drawn apart, so that the seed's other
        // draws stay as they were before this draw was added.
        std::mt19937 clipboardDraw(seed ^ 0x5eedc0deu);
        s.copiedGroup = clipboardDraw() % 2 == 0 ? QStringLiteral("g_2") : QStringLiteral("g_1");
        count = 3 + int(draw(6));
    }

    SweepRun run(sequenceLine(s), true,
                 s.form == SequenceForm::PrintOrdersStored ? demoDesignAsPrintOrders() : QStringList());
    if (!startSequence(run, s)) {
        c.why = QStringLiteral("the editor did not start: ") + run.why();
        return c;
    }
    const QStringList keysAtStart = treeKeys(run.w->tvwGroups());
    // What a command left of the form commands' places and the host's
    // rows (commandPlaceFindings, strayRowFindings) is told once, by the
    // command that left it.
    const QString form = run.line().section(QLatin1Char(' '), 2, 2);
    QSet<QString> told;
    const QStringList designAtStart = designRecordLines();
    const QList<int> &pool = sequenceDraws();
    for (int n = 0; n < count && running(run); ++n) {
        SequenceStep step;
        if (fixed) {
            step.command = fixed->steps.at(n).command;
            step.node = fixed->steps.at(n).node;
            step.answer = fixed->steps.at(n).answer;
        } else if (n == 0 && s.form == SequenceForm::PrintOrdersNew) {
            step.command = commandNamed(generateOnPrintOrdersName());
            step.node = QStringLiteral("g_0");
        } else {
            // A command that fits a node of the tree of the moment.
            const QStringList keys = treeKeys(run.w->tvwGroups());
            for (int tries = 0; tries < 20 && step.command < 0; ++tries) {
                const int candidate = pool.at(int(draw(quint32(pool.size()))));
                // A command named for a field with a form command acts on
                // one, where the tree has any.
                const QStringList linked
                    = sweepCommands().at(candidate).name.contains(QLatin1String("with a form command"))
                    ? fieldsWithACommand(keys)
                    : QStringList();
                const QStringList &from = linked.isEmpty() ? keys : linked;
                const QString key = from.at(int(draw(quint32(from.size()))));
                const Node *node = run.w->tvwGroups().node(key);
                // Generate form on the print orders asks for a table in a
                // window of its own, which its own command answers.
                if (node && fitsNode(sweepCommands().at(candidate), *node)
                    && !(s.form != SequenceForm::Demo && sweepCommands().at(candidate).name == QLatin1String("Generate form"))) {
                    step.command = candidate;
                    step.node = key;
                }
            }
            if (step.command < 0)
                break;
        }
        const SweepCommand &cmd = sweepCommands().at(step.command);
        const QString base = cmd.name.section(QLatin1Char(','), 0, 0);
        // A Save asks only where the design checks find something; its
        // answer is drawn too.
        if (!fixed
            && (commandsThatAsk().contains(base) || commandsThatAsk().contains(cmd.name)
                || cmd.name == QLatin1String("Save")))
            step.answer = SweepAnswer(draw(4));
        StepRecord record;
        const QMap<qint16, CommandPlace> places = commandPlaces();
        step.given = prepareStep(run, cmd, step);
        const qsizetype mark = run.f.callMark();
        record.before = stateOf(run, cmd, mark);
        if (step.given)
            cmd.give(run);
        record.calls = sweepCalls(*run.f.host, mark);
        record.after = stateOf(run, cmd, mark);
        record.boxes = boxTexts(run.f.platform->prompts.shown());
        record.questions = questionTexts(run.f.platform->prompts.shown());
        if (step.given && cmd.name == QLatin1String("Save")) {
            const QString changed
                = saveStoringNothingChange(run, record.before.design, record.after.design, mark);
            if (!changed.isEmpty())
                c.findings << QStringLiteral("command %1 (Save on %2): a Save that stored nothing "
                                             "changed the design: ")
                                  .arg(n + 1)
                                  .arg(step.node)
                        + changed;
        }
        for (const State *state : {&record.before, &record.after}) {
            if (sheetWithCommandsDue(state->design))
                c.findings << QStringLiteral("command %1 (%2): a property sheet shows while the form "
                                             "commands are due (%3 it)")
                                  .arg(n + 1)
                                  .arg(cmd.name,
                                       state == &record.before ? QStringLiteral("before")
                                                               : QStringLiteral("after"));
        }
        closeSheet(run);
        record.settled = stateOf(run, cmd, mark);
        const bool generates = cmd.name.startsWith(QLatin1String("Generate form"));
        for (const QString &finding : commandPlaceFindings(places, generates)
                 + strayRowFindings(run.f.dictionary.shared()->database(), form)) {
            if (!told.contains(finding))
                c.findings << QStringLiteral("command %1 (%2 on %3): ").arg(n + 1).arg(cmd.name, step.node)
                        + finding;
            told << finding;
        }
        // Half of the commands that call the host get a fault.
        if (!fixed && step.given && !record.calls.isEmpty() && draw(2) == 0) {
            step.call = int(draw(quint32(record.calls.size())));
            step.fault = int(draw(quint32(faults().size())));
            step.function = record.calls.at(step.call).function;
        }
        s.steps << step;
        c.steps << record;
    }
    // The nodes the sequence made or changed, for the sheet's check after
    // the Save and after the next start; the check comes after the rows
    // are taken, so that what it finds changes no rows the sequence with
    // faults is held against.
    const QStringList made = running(run)
        ? nodesMadeOrChanged(treeKeys(run.w->tvwGroups()), keysAtStart, designAtStart,
                             designRecordLines())
        : QStringList();
    std::optional<State> saved;
    const QMap<qint16, CommandPlace> places = commandPlaces();
    const SweepCommand &last = sweepCommands().at(s.steps.last().command);
    const qsizetype saveMark = run.f.callMark();
    const QString beforeSave = running(run) ? stateOf(run, last, saveMark).design : QString();
    if (saveSequence(run, s))
        saved = stateOf(run, last, run.f.callMark());
    if (running(run)) {
        const QString changed = saveStoringNothingChange(
            run, beforeSave, stateOf(run, last, saveMark).design, saveMark);
        if (!changed.isEmpty())
            c.findings << QStringLiteral("the Save stored nothing but changed the design: ")
                    + changed;
    }
    if (running(run)) {
        for (const QString &finding : commandPlaceFindings(places)
                 + strayRowFindings(run.f.dictionary.shared()->database(), form)) {
            if (!told.contains(finding))
                c.findings << QStringLiteral("the Save: ") + finding;
        }
    }
    c.rows = run.designRows();
    if (saved)
        c.findings += unchangedSheetFindings(run, made, QStringLiteral("after the Save"), c.rules);
    c.findings += roundTrip(run, sweepCommands().at(s.steps.last().command), saved, &c.rules);
    if (saved)
        c.findings += unchangedSheetFindings(run, made, QStringLiteral("after the next start"), c.rules);
    run.end();
    return c;
}

// How many sequences of fresh seeds the sample gives beside the first
// seeds (see sequenceSeeds).
inline constexpr int kFreshSequences = 2;

// Whether the sample gives the sequences of fresh seeds:
// QME_SWEEP_FRESH_SEQUENCES=1 gives them, 0 leaves them out; without it
// they are given.
inline bool freshSequencesSampled()
{
    return qEnvironmentVariable("QME_SWEEP_FRESH_SEQUENCES", QStringLiteral("1"))
        != QLatin1String("0");
}

// The fresh seeds of the sample: kFreshSequences seeds in a row, from a
// first seed beyond those the sweep has been run on, drawn from the
// sample's seed (QME_SWEEP_SEED gives them again); printed in the log.
inline const QList<uint> &freshSequenceSeeds()
{
    static const QList<uint> seeds = [] {
        QList<uint> fresh;
        const uint first = 1000001u + sampleSeed() * uint(kFreshSequences);
        for (int i = 0; i < kFreshSequences; ++i)
            fresh << first + uint(i);
        qInfo("sweep sample: the sequences of the fresh seeds %u to %u "
              "(QME_SWEEP_SEQUENCES=%u-%u gives them again)",
              fresh.constFirst(), fresh.constLast(), fresh.constFirst(), fresh.constLast());
        return fresh;
    }();
    return seeds;
}

// The seeds of the sequences to run: QME_SWEEP_SEQUENCES=<first>-<last>
// (or one seed); in the sample, the first seeds, 1 to kSampledSequences,
// the same in every run, and the fresh seeds of the sample's own seed
// (freshSequenceSeeds), which reach states no earlier run reached; a
// failure names its seed, and QME_SWEEP_SEQUENCES with that seed gives it
// again. scripts/sweep --sequences runs as many further seeds as asked.
inline QList<uint> sequenceSeeds()
{
    const QString given = qEnvironmentVariable("QME_SWEEP_SEQUENCES");
    QList<uint> seeds;
    if (!given.isEmpty()) {
        const uint first = given.section(QLatin1Char('-'), 0, 0).toUInt();
        const uint last = given.contains(QLatin1Char('-')) ? given.section(QLatin1Char('-'), 1, 1).toUInt()
                                                           : first;
        for (uint seed = first; seed <= last; ++seed)
            seeds << seed;
        return seeds;
    }
    if (!sampling())
        return seeds;
    for (int i = 1; i <= kSampledSequences; ++i)
        seeds << uint(i);
    if (freshSequencesSampled())
        seeds += freshSequenceSeeds();
    return seeds;
}

// The sequences of the sweep's own, given in the sample beside the seeds'
// and as planned (no draw, no fault): each holds a road that once found a
// fault of the sweep's rules or of the program, so that the road stays
// covered whatever the seeds draw.
inline const QList<Sequence> &fixedSequences()
{
    static const QList<Sequence> sequences = [] {
        QList<Sequence> all;
        // The order number added once more: the design checks find it
        // entered twice, and the Save's question whether to store anyway
        // is answered No, so the Save stores nothing and dumps nothing;
        // the next start's Save dumps the stored design, a first runtime
        // form of the demo.
        Sequence declined;
        declined.name = QStringLiteral("a Save answered No at the design checks");
        SequenceStep add;
        add.command = commandNamed(QStringLiteral("Table fields Add order"));
        add.node = QStringLiteral("f_2");
        declined.steps << add;
        declined.saveAnswer = SweepAnswer::No;
        all << declined;
        // The same after the order number moved down, so that the Save's
        // preparation numbers the fields otherwise than their slots: the
        // Save that stores nothing gives the numbers back.
        Sequence moved = declined;
        moved.name = QStringLiteral("the order number moved down, a Save answered No at the "
                                    "design checks");
        SequenceStep down;
        down.command = commandNamed(QStringLiteral("Move down"));
        down.node = QStringLiteral("f_1");
        moved.steps.prepend(down);
        all << moved;
        // The customer number deleted, its form command kept as a session
        // command (the first question Yes, the command's No) or deleted
        // with it (both Yes); the form commands' session; a new field
        // after the order number, in the customer number's slot; the Save
        // reads the list again. The kept command stays a session command,
        // the deleted one deleted, and the new field, which the host's rows
        // do not know, gets no command and links to none.
        for (const auto &[named, answer] :
             {std::pair {"a form command kept as a session command, a new field in its field's slot",
                         SweepAnswer::YesThenNo},
              {"a form command deleted with its field, a new field in its slot", SweepAnswer::Yes}}) {
            Sequence slot;
            slot.name = QLatin1String(named);
            for (const auto &[command, node, answered] :
                 {std::tuple {"Delete of a field with a form command", "f_2", answer},
                  {"Tools form commands", "f_7", SweepAnswer::Yes},
                  {"Insert field", "f_1", SweepAnswer::Yes}}) {
                SequenceStep step;
                step.command = commandNamed(QLatin1String(command));
                step.node = QLatin1String(node);
                step.answer = answered;
                slot.steps << step;
            }
            slot.saveAnswer = SweepAnswer::Yes;
            all << slot;
        }
        return all;
    }();
    return sequences;
}

// Whether the sweep's own sequences run: in the sample only.
inline bool fixedSequencesRun()
{
    return sampling() && qEnvironmentVariable("QME_SWEEP_SEQUENCES").isEmpty();
}

inline void addSequenceRows()
{
    QTest::addColumn<uint>("seed");
    // An index into fixedSequences, or -1 for the sequence of the seed.
    QTest::addColumn<int>("fixed");
    if (qEnvironmentVariable("QME_SWEEP") == QLatin1String("list"))
        return;
    for (const uint seed : sequenceSeeds())
        QTest::addRow("seed %u", seed) << seed << -1;
    if (fixedSequencesRun()) {
        for (qsizetype i = 0; i < fixedSequences().size(); ++i)
            QTest::newRow(qPrintable(fixedSequences().at(i).name)) << 0u << int(i);
    }
    if (sequenceSeeds().isEmpty() && !fixedSequencesRun())
        QTest::newRow("no sequence") << 0u << -1;
}

// A sequence of commands given with faults, each held against the same
// sequence without them (see the sequences' rules above): the sequence of
// seed, or the sweep's own of that index in fixedSequences.
inline void runSequence(uint seed, int fixed)
{
    if (sequenceSeeds().isEmpty() && fixed < 0)
        QSKIP("no sequence is asked for (QME_SWEEP_SEQUENCES)");
    const SequenceControl control
        = sequenceControl(seed, fixed < 0 ? nullptr : &fixedSequences().at(fixed));
    QVERIFY2(control.why.isEmpty(), qPrintable(control.why));
    const Sequence &s = control.plan;
    qInfo("sequence %s", qPrintable(sequenceText(s)));
    QStringList findings;
    for (const QString &finding : control.findings)
        findings << QStringLiteral("without a fault: ") + finding;
    QStringList rules;
    for (const QString &rule : control.rules)
        rules << QStringLiteral("without a fault: ") + rule;
    int faulted = 0;
    qsizetype calls = 0;
    int trips = 1;

    SweepRun run(sequenceLine(s), true,
                 s.form == SequenceForm::PrintOrdersStored ? demoDesignAsPrintOrders() : QStringList());
    QVERIFY2(startSequence(run, s), qPrintable(run.why()));
    bool followed = true;
    // A dump not made was told ("Save again to dump it"): until a later
    // Save dumps, the host may lack the runtime form the control's
    // Save made.
    bool dumpOwed = false;
    // Set while the run holds the form commands due where the control has
    // read them (see the settled state below).
    bool commandsLeftDue = false;
    // The state the run went on from after the last command.
    QString runSettled;
    for (qsizetype n = 0; n < s.steps.size() && followed; ++n) {
        SequenceStep step = s.steps.at(n);
        const StepRecord &want = control.steps.at(n);
        const SweepCommand &cmd = sweepCommands().at(step.command);
        const QString named = QStringLiteral("command %1 (%2 on %3)").arg(n + 1).arg(cmd.name, step.node);
        // A group the run numbers otherwise than the control (see
        // withGroupsRanked) is the one of the same place.
        if (n > 0)
            step.node = sameGroupKey(control.steps.at(n - 1).settled.design, runSettled, step.node);
        if (!running(run) || !run.w->tvwGroups().node(step.node)) {
            findings << named + QStringLiteral(": the node the control acted on is not there");
            followed = false;
            break;
        }
        if (prepareStep(run, cmd, step) != step.given) {
            findings << named + QStringLiteral(": its menu item is enabled otherwise than in the control");
            followed = false;
            break;
        }
        const qsizetype mark = run.f.callMark();
        const State before = stateOf(run, cmd, mark);
        QStringList stepRules;
        // The call failed is the one of its number in this run (see above).
        std::optional<Fault> kind;
        SweepCall target;
        if (step.given && step.call >= 0) {
            kind = faults().at(step.fault);
            target = want.calls.at(step.call);
            if (kind->lasting)
                run.f.host->injectLastingHostError(step.call + 1, kind->error);
            else
                run.f.host->injectHostError(target.library, target.function, target.nth, kind->error);
        }
        if (step.given)
            cmd.give(run);
        run.f.host->clearInjections();
        const QList<SweepCall> made = sweepCalls(*run.f.host, mark);
        calls += made.size();
        const State after = stateOf(run, cmd, mark);
        const QStringList boxes = boxTexts(run.f.platform->prompts.shown());
        // A lasting lock starts at the call of the control's number,
        // whichever call that is in this run: the command is judged as
        // given with that call failed.
        if (kind && kind->lasting && made.size() > step.call) {
            const SweepCall &struck = made.at(step.call);
            if (struck.library != target.library || struck.function != target.function
                || struck.nth != target.nth) {
                stepRules << QStringLiteral("the lasting lock met the call %1 #%2 where the control "
                                            "made %3 #%4")
                                 .arg(struck.function)
                                 .arg(struck.nth)
                                 .arg(target.function)
                                 .arg(target.nth);
                target = struck;
            }
        }
        if (kind && !std::any_of(made.cbegin(), made.cend(), [&target](const SweepCall &call) {
                return call.library == target.library && call.function == target.function
                    && call.nth == target.nth;
            })) {
            stepRules << QStringLiteral("the command did not make the call %1 #%2: no call was failed")
                             .arg(target.function)
                             .arg(target.nth);
            kind.reset();
        }
        if (kind) {
            ++faulted;
            Expected expected {before, want.after, want.boxes, want.questions, QString(),
                               step.answer};
            Verdict verdict = judgeFault(cmd, *kind, target.function, expected, before, after,
                                         boxes);
            // A command given while the form commands were due reads them
            // first; a later call not answered leaves the list as read. The
            // sequence has no run that read them before the command (the
            // single commands' sweep has): the list is read again here, and
            // where that changes nothing, the list the command left is the
            // host's, and the state before with it read stands for "as
            // before". A list the command changed is changed back by the
            // read, and the finding stays.
            if (!verdict.unchanged && !verdict.done
                && before.design.contains(QStringLiteral(" commandsNotLoaded=1 "))
                && after.design.contains(QStringLiteral(" commandsNotLoaded=0 "))
                && gLoadSpecificCommands() && stateOf(run, cmd, mark).design == after.design) {
                expected.beforeCommandsRead = withCommandsRead(before.design, after.design);
                verdict = judgeFault(cmd, *kind, target.function, expected, before, after, boxes);
                if (verdict.unchanged)
                    verdict.rules << QStringLiteral("the form commands as read by the command, "
                                                    "the same when read again");
            }
            for (const QString &finding : verdict.findings)
                findings << named + QStringLiteral(" with call %1 (%2) %3: ")
                                        .arg(step.call + 1)
                                        .arg(target.text.left(120), QLatin1String(kind->name))
                        + finding;
            stepRules += verdict.rules;
            if (verdict.unchanged && !verdict.done && after.design.contains(QStringLiteral("ended=0"))) {
                for (const QString &finding :
                     giveAgain(run, cmd, expected, before.design, stepRules, commandsLeftDue))
                    findings << named + QStringLiteral(" given again: ") + finding;
            }
            if (!verdict.findings.isEmpty())
                findings << QStringLiteral("boxes: [%1]; without a fault: [%2]")
                                .arg(boxes.join(QStringLiteral(" || ")),
                                     want.boxes.join(QStringLiteral(" || ")));
        } else {
            const bool labelsWait = labelsMayWait(after.design, before.design);
            bool same = sameState(after.design, want.after.design, cmd, false, labelsWait, false,
                                  stepRules);
            if (!same && commandsLeftDue
                && sameState(after.design, withCommandsDue(want.after.design), cmd, false,
                             labelsWait, false, stepRules)) {
                same = true;
                stepRules << QStringLiteral("the form commands an earlier fault left due, not "
                                            "read by this command");
            }
            if (!same)
                findings << named + QStringLiteral(" without a fault leaves another state than "
                                                   "in the control: ")
                        + firstDifference(judged(want.after.design, cmd), judged(after.design, cmd));
            if (boxes != want.boxes)
                findings << named + QStringLiteral(" without a fault shows other boxes than in the "
                                                   "control: [%1]; in the control: [%2]")
                                        .arg(boxes.join(QStringLiteral(" || ")),
                                             want.boxes.join(QStringLiteral(" || ")));
        }
        closeSheet(run);
        // The sequence goes on from the control's state only.
        const State settled = stateOf(run, cmd, mark);
        runSettled = settled.design;
        // A list of form commands left due is read again before its next
        // use, which the next command's calls then show.
        const bool labelsWait = labelsMayWait(settled.design, before.design);
        bool goesOn = sameState(settled.design, want.settled.design, cmd, false, labelsWait, false,
                                stepRules);
        if (!goesOn && (kind || commandsLeftDue)
            && sameWithCommandsDue(settled.design, want.settled.design, cmd, labelsWait, stepRules,
                                   QStringLiteral("goes on with the form commands left due (read "
                                                  "again at their next use)")))
            goesOn = true;
        commandsLeftDue = settled.design.contains(QStringLiteral(" commandsNotLoaded=1 "))
            && !want.settled.design.contains(QStringLiteral(" commandsNotLoaded=1 "));
        if (!goesOn) {
            findings << named + QStringLiteral(": the sequence goes on from another state than "
                                               "the control's: ")
                    + firstDifference(judged(want.settled.design, cmd), judged(settled.design, cmd));
            followed = false;
        }
        const QStringList lastBoxes = boxTexts(run.f.platform->prompts.shown());
        if (std::any_of(lastBoxes.cbegin(), lastBoxes.cend(), isDumpLeftBox))
            dumpOwed = true;
        else if (!run.f.calls({QStringLiteral("ext.dump.form")}, mark).isEmpty())
            dumpOwed = false;
        for (const QString &rule : std::as_const(stepRules))
            rules << named + QStringLiteral(": ") + rule;
    }
    if (followed) {
        const SweepCommand &last = sweepCommands().at(s.steps.last().command);
        std::optional<State> saved;
        if (saveSequence(run, s))
            saved = stateOf(run, last, run.f.callMark());
        const QStringList rows = run.designRows();
        const bool dumpMissing = rows != control.rows && dumpOwed
            && withoutRuntimeForm(rows) == withoutRuntimeForm(control.rows);
        if (dumpMissing)
            rules << QStringLiteral("the Save: the runtime form a dump told as not made left "
                                    "for a later Save, which no Save of the sequence made");
        else if (rows != control.rows)
            findings << QStringLiteral("the Save stores other rows than the control's (%1 rows, "
                                       "%2 in the control)%3")
                            .arg(rows.size())
                            .arg(control.rows.size())
                            .arg(rowsDifference(control.rows, rows));
        findings += roundTrip(run, last, saved, &rules);
        // The Save after the next start has dumped what was left to it.
        if (dumpMissing && withoutRuntimeForm(run.designRows()) == run.designRows())
            findings << QStringLiteral("the next Save did not dump the form a dump's box said "
                                       "was not dumped");
        ++trips;
    }
    run.end();

    logRules(QStringLiteral("sequence %1").arg(s.name.isEmpty() ? QString::number(seed) : s.name),
             rules);
    qInfo("sequence figures: 1 sequences, %lld commands, %lld calls, %d injections, %d round trips",
          static_cast<long long>(s.steps.size()), static_cast<long long>(calls), faulted, trips);
    if (!findings.isEmpty())
        QFAIL(qPrintable(QStringLiteral("sequence %1 (%2 gives it again):\n  - %3")
                             .arg(sequenceText(s))
                             .arg(fixed < 0 ? QStringLiteral("QME_SWEEP_SEQUENCES=%1").arg(seed)
                                            : QStringLiteral("the sample's row \"%1\"").arg(s.name))
                             .arg(findings.join(QStringLiteral("\n  - ")))));
}

} // namespace qme::test
