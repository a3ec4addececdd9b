#pragma once

// How the host-fault sweep judges a command given with one of its host
// calls failed: what the command gives without a fault (its control), the
// verdict on the run with the fault held against it, and the command given
// again as the user gives it after the box. Also what a run of the sweep
// samples.

#include "HostFaultState.h"

#include <QRandomGenerator>

namespace qme::test {

// What the command gives without a fault.
struct Control
{
    QList<SweepCall> calls;
    State before;
    // With the form commands due: the state before with the list read, as
    // a command that reads it first and then gives everything else back
    // leaves it.
    QString beforeCommandsRead;
    State after;
    QStringList boxes;
    // The rows after the command's Save, and after a further change's
    // Save (none when the program ended or nothing could be moved).
    QStringList rows;
    std::optional<QStringList> furtherRows;
    QString why; // why the control could not be had; empty when it could
    QStringList findings; // what the control's round trip found
    QStringList questions; // the boxes that asked the user something
    QStringList rules; // the rules that let the control's round trip pass
};

// The state with the change flag raised: what the state before a command
// whose preparation left a change that a Save finds (a move) amounts to.
inline QString withChangeRaised(const QString &design)
{
    QString raised = design;
    return raised.replace(QStringLiteral("\nchanged=0 "), QStringLiteral("\nchanged=1 "));
}

// The state with the form commands due: a command that could not finish
// may leave the list to be read again before its next use, which reads it
// and changes nothing else.
inline QString withCommandsDue(const QString &design)
{
    QString due = design;
    return due.replace(QStringLiteral(" commandsNotLoaded=0 "), QStringLiteral(" commandsNotLoaded=1 "));
}

// The state with the form commands read again as the run without a fault
// read them: the list, the fields' links to it and its due mark taken from
// read. A command given while the list was due reads it first; that read
// was answered even when a later call of the command was not.
inline QString withCommandsRead(const QString &design, const QString &read)
{
    const auto isCommandLine = [](const QString &line) {
        return line.startsWith(QLatin1String("command ")) || memberOf(line) == QLatin1String("lCommandIndex");
    };
    QHash<QString, QString> links;
    QStringList commands;
    for (const QString &line : read.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("command ")))
            commands << line;
        else if (memberOf(line) == QLatin1String("lCommandIndex"))
            links.insert(line.section(QStringLiteral(" = "), 0, 0), line);
    }
    QStringList lines;
    bool commandsPlaced = false;
    for (const QString &line : design.split(QLatin1Char('\n'))) {
        if (!isCommandLine(line)) {
            // The list stands where the design's own list stood, or before
            // the omod list.
            if (!commandsPlaced && (line.startsWith(QLatin1String("omod ")) || line.startsWith(QLatin1String("documentation ")))) {
                lines += commands;
                commandsPlaced = true;
            }
            lines << line;
            continue;
        }
        if (line.startsWith(QLatin1String("command ")))
            continue;
        lines << links.value(line.section(QStringLiteral(" = "), 0, 0), line);
    }
    return withCommandsDue(lines.join(QLatin1Char('\n')))
        .replace(QStringLiteral(" commandsNotLoaded=1 "), QStringLiteral(" commandsNotLoaded=0 "));
}

// A run of the command's editor, started and prepared.
inline bool startPrepared(SweepRun &run, const SweepCommand &command, const QString &clipboard)
{
    run.clipboardAtStart = clipboard;
    if (!run.start())
        return false;
    if (command.commandsDue)
        makeCommandsDue(run);
    command.prepare(run);
    run.f.platform->prompts.clearShown();
    return true;
}

inline QString clipboardOf(const SweepCommand &command)
{
    return command.clipboard ? command.clipboard() : kUsersClipboard;
}

// What a run without a fault must not show, whatever the command: the same
// box twice in a row (one answer is enough), a change flag raised by a
// command that changed nothing, and the clipboard replaced by a command
// other than Copy and Cut.
inline QStringList oneAnswerFindings(const SweepCommand &command, const Control &control)
{
    QStringList findings;
    for (qsizetype i = 1; i < control.boxes.size(); ++i) {
        if (control.boxes.at(i) == control.boxes.at(i - 1)) {
            findings << QStringLiteral("the same box %1 times: %2")
                            .arg(control.boxes.count(control.boxes.at(i)))
                            .arg(control.boxes.at(i));
            break;
        }
    }
    const QString before = judged(control.before.design, command);
    const QString after = judged(control.after.design, command);
    if (before != after && withChangeRaised(before) == after)
        findings << QStringLiteral("the change flag is raised, though nothing changed");
    static const QRegularExpression clipboard(QStringLiteral("\nclipboard: [^\n]*"));
    const QString base = command.name.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(','), 0, 0);
    if (base != QLatin1String("Copy") && base != QLatin1String("Cut")
        && clipboard.match(before).captured() != clipboard.match(after).captured())
        findings << QStringLiteral("the clipboard holds another text afterwards");
    return findings;
}

inline Control controlOf(int index)
{
    static QHash<int, Control> controls;
    if (controls.contains(index))
        return controls.value(index);
    const SweepCommand &command = sweepCommands().at(index);
    const QString clipboard = clipboardOf(command);
    Control control;
    if (command.commandsDue) {
        // A run of its own, ended before the control's starts: the model
        // is the program's, one run at a time.
        SweepRun reading(command.line, command.realSheet, command.fixture, command.answer);
        if (startPrepared(reading, command, clipboard) && gLoadSpecificCommands())
            control.beforeCommandsRead = stateOf(reading, command, reading.f.callMark()).design;
        reading.end();
    }
    SweepRun run(command.line, command.realSheet, command.fixture, command.answer);
    if (!startPrepared(run, command, clipboard)) {
        control.why = QStringLiteral("the editor did not start: ") + run.why();
    } else {
        const qsizetype mark = run.f.callMark();
        control.before = stateOf(run, command, mark);
        const QStringList rowsBefore = run.designRows();
        const QStringList keysBefore = treeKeys(run.w->tvwGroups());
        const QStringList designBefore = designRecordLines();
        command.give(run);
        control.calls = sweepCalls(*run.f.host, mark);
        control.after = stateOf(run, command, mark);
        // The nodes the command made or changed, for the sheet's check after
        // the Save and after the next start.
        const QStringList made = running(run)
            ? nodesMadeOrChanged(treeKeys(run.w->tvwGroups()), keysBefore, designBefore,
                                 designRecordLines())
            : QStringList();
        control.boxes = boxTexts(run.f.platform->prompts.shown());
        control.questions = questionTexts(run.f.platform->prompts.shown());
        const bool stored = saveIfRunning(run);
        std::optional<State> saved;
        if (stored)
            saved = stateOf(run, command, mark);
        control.rows = run.designRows();
        if (command.preparedChange && control.rows == rowsBefore)
            control.why = QStringLiteral("the change the preparation made is not stored");
        // A Save dumps the runtime form also when it stores nothing: the
        // dump is no change of the command's where there was none before.
        if (command.changesNothing && withoutNewDump(control.rows, rowsBefore) != rowsBefore)
            control.findings << QStringLiteral("the Save after the command stores other rows, "
                                               "though the command changes nothing:%1")
                                    .arg(rowsDifference(rowsBefore, control.rows));
        if (command.changesNothing && !control.boxes.isEmpty())
            control.findings << QStringLiteral("the command shows boxes: ")
                    + control.boxes.join(QStringLiteral(" || "));
        control.findings += oneAnswerFindings(command, control);
        // A command given on a design at the most fields a Save stores is
        // there to meet that limit: a run that shows no box of it did not
        // reach it, and the row tests nothing of the limit.
        if (command.grownTo == kMostFieldsStored) {
            const QRegularExpression limitBox(
                QRegularExpression::escape(gsFieldLimitTemplate(QStringLiteral("WITHADDED"),
                                                                QStringLiteral("NOTHINGDONE"))
                                               .arg(QStringLiteral("COUNT"))
                                               .arg(kMostFieldsStored))
                    .replace(QStringLiteral("WITHADDED"), QStringLiteral(".+"))
                    .replace(QStringLiteral("NOTHINGDONE"), QStringLiteral(".+"))
                    .replace(QStringLiteral("COUNT"), QStringLiteral("\\d+")));
            if (std::none_of(control.boxes.cbegin(), control.boxes.cend(),
                             [&limitBox](const QString &box) { return limitBox.match(box).hasMatch(); }))
                control.findings << QStringLiteral("on a design at the most fields a Save stores, "
                                                   "the command shows no box of that limit: it "
                                                   "does not reach it");
        }
        for (const State *state : {&control.before, &control.after}) {
            if (sheetWithCommandsDue(state->design))
                control.findings << QStringLiteral("a property sheet shows while the form commands "
                                                   "are due (%1 the command)")
                                        .arg(state == &control.before ? QStringLiteral("before")
                                                                      : QStringLiteral("after"));
        }
        // Every question on the way is also answered No and Cancel.
        if (!control.questions.isEmpty() && command.answer == SweepAnswer::Yes && !command.commandsDue
            && !commandsThatAsk().contains(command.name))
            control.findings << QStringLiteral("the command asks, but the sweep answers it Yes "
                                               "only: name it among the commands that ask");
        if (stored)
            control.findings += unchangedSheetFindings(run, made, QStringLiteral("after the Save"),
                                                       control.rules);
        control.findings += roundTrip(run, command, saved, &control.rules);
        // A further change and its Save store, after the next start.
        if (running(run) && furtherChange(run)) {
            const QStringList rowsBeforeFurther = run.designRows();
            saveIfRunning(run);
            control.furtherRows = run.designRows();
            if (*control.furtherRows == rowsBeforeFurther)
                control.findings << QStringLiteral("the Save of a further change stores nothing");
        }
        // After the further change, so that what the check finds changes
        // no rows the runs with a fault are held against. The load numbers
        // the slots afresh: a node of another number is checked as well.
        if (stored)
            control.findings += unchangedSheetFindings(run, made, QStringLiteral("after the next start"),
                                                       control.rules);
    }
    run.end();
    controls.insert(index, control);
    return control;
}

// What a command given with a fault is held against: the state before it
// and after it in the run without a fault, that run's boxes and the
// questions among them, (with the form commands due) the state before it
// with the list read, and how that run answered its questions.
struct Expected
{
    State before;
    State after;
    QStringList boxes;
    QStringList questions;
    QString beforeCommandsRead;
    SweepAnswer answer = SweepAnswer::Yes;
};

// The verdict on a command given with a fault: whether it left the state
// as it was (unchanged) or as the run without a fault left it (done), what
// is wrong, and every rule that let it pass, for the run's log.
struct Verdict
{
    bool unchanged = false;
    bool done = false;
    QStringList findings;
    QStringList rules;
};

// Whether state is want with the form commands left due, to be read again
// before their next use; a list left due may still hold the commands an
// earlier Save deleted (marked for deletion, their rows gone), which the
// read of want dropped. rule, and the deleted commands where they counted,
// go to rules.
inline bool sameWithCommandsDue(const QString &state, const QString &want, const SweepCommand &cmd,
                                bool labels, QStringList &rules, const QString &rule)
{
    if (sameState(state, withCommandsDue(want), cmd, false, labels, false, rules)) {
        rules << rule;
        return true;
    }
    if (sameState(withoutDeletedCommands(state), withCommandsDue(withoutDeletedCommands(want)), cmd,
                  false, labels, false, rules)) {
        rules << rule + QStringLiteral(", with the deleted ones the list still holds");
        return true;
    }
    return false;
}

// The verdict on a command given with one call failed (kind, the call's
// function), from the state before it, the state after it and its boxes.
inline Verdict judgeFault(const SweepCommand &cmd, const Fault &kind, const QString &function,
                   const Expected &control, const State &before, const State &after,
                   const QStringList &boxes)
{
    Verdict v;
    // The states that count as unchanged, each named for the log. A Save
    // that stored nothing leaves the design changed: the change flag that
    // its preparation raised for the prepared change stays. The sheet's
    // page is no state: a check that got no answer shows its box's page.
    QList<std::pair<QString, QString>> unchangedStates = {
        {QStringLiteral("as before"), before.design},
        {QStringLiteral("as before, the form commands left due (read again at their next use)"),
         withCommandsDue(before.design)}};
    if (before.design.contains(QStringLiteral(" commandsNotLoaded=1 "))) {
        unchangedStates << std::pair {QStringLiteral("as before, the form commands read as the run "
                                                     "without a fault read them first"),
                                      withCommandsRead(before.design, control.after.design)};
    }
    if (!control.beforeCommandsRead.isEmpty()) {
        unchangedStates << std::pair {QStringLiteral("as before with the form commands read"),
                                      control.beforeCommandsRead};
    }
    if (cmd.saves) {
        for (const auto &[name, state] : decltype(unchangedStates)(unchangedStates)) {
            unchangedStates << std::pair {name + QStringLiteral(", the change flag its Save's "
                                                                "preparation raised"),
                                          withChangeRaised(state)};
        }
    }
    const bool labels = labelsMayWait(after.design, before.design);
    QStringList unchangedRules;
    for (const auto &[name, state] : std::as_const(unchangedStates)) {
        QStringList rules;
        if (sameState(after.design, state, cmd, true, labels, true, rules)) {
            v.unchanged = true;
            if (state != before.design)
                unchangedRules << QStringLiteral("unchanged: ") + name;
            for (const QString &rule : std::as_const(rules))
                unchangedRules << QStringLiteral("unchanged: ") + rule;
            break;
        }
    }
    QStringList doneRules;
    v.done = sameState(after.design, control.after.design, cmd, false, labels, false, doneRules);
    // Carried out, with the form commands that the run without a fault read
    // at its end left due: a read of the list not answered leaves it to be
    // read again before its next use (Tools > Form commands reads it at
    // once for a tree that shows the fields' commands).
    bool doneWithCommandsDue = false;
    if (!v.done
        && sameWithCommandsDue(after.design, control.after.design, cmd, labels, doneRules,
                               QStringLiteral("carried out, the form commands left due (read "
                                              "again at their next use)"))) {
        v.done = true;
        doneWithCommandsDue = true;
    }
    // Where both hold, the one that needed no allowance decided.
    if (v.unchanged && (!v.done || unchangedRules.isEmpty()))
        v.rules += unchangedRules;
    else if (v.done)
        v.rules += doneRules;
    if (!v.unchanged && !v.done) {
        v.findings << QStringLiteral("the design or a state differs from before (%1) and from the "
                                     "run without a fault (%2)")
                          .arg(firstDifference(judged(before.design, cmd, true),
                                               judged(after.design, cmd, true)),
                               firstDifference(judged(control.after.design, cmd),
                                               judged(after.design, cmd)));
    }
    if (sheetWithCommandsDue(after.design))
        v.findings << QStringLiteral("a property sheet shows while the form commands are due");
    for (auto d = after.domains.cbegin(); d != after.domains.cend(); ++d) {
        if (!givenByTheHost(d.value(), before.domains.value(d.key()),
                            control.after.domains.value(d.key())))
            v.findings << QStringLiteral("%1 holds values the host did not give: %2")
                              .arg(d.key(),
                                   firstDifference(control.after.domains.value(d.key()), d.value()));
    }

    // One answer; and a run carried out shows no box that says otherwise:
    // beside the boxes of the run without a fault at most the host's box
    // of a refused call, which says only what the host answered.
    const auto isPrefix = [](const QStringList &part, const QStringList &whole) {
        return part.size() <= whole.size() && whole.mid(0, part.size()) == part;
    };
    qsizetype from = 0;
    while (from < boxes.size() && from < control.boxes.size() && boxes.at(from) == control.boxes.at(from))
        ++from;
    const QStringList rest = boxes.mid(from);
    const bool hostBox = !rest.isEmpty() && rest.first().contains(function);
    // A question the fault kept from being asked leaves what its No or
    // Cancel leaves: the answer of the fault stands in its place. Where the
    // run without a fault answered Yes, the same state is the command
    // carried out without the user's answer.
    bool questionNotAsked = false;
    bool yesNotAsked = false;
    for (qsizetype q = 0; q < control.questions.size(); ++q) {
        if (boxes.contains(control.questions.at(q)))
            continue;
        questionNotAsked = true;
        yesNotAsked = yesNotAsked || control.answer == SweepAnswer::Yes
            || (control.answer == SweepAnswer::YesThenNo && q == 0);
    }
    if (v.done && !v.unchanged && questionNotAsked) {
        if (!yesNotAsked)
            v.rules << QStringLiteral("a question the fault kept from being asked, answered by "
                                      "the fault as the run without a fault answered it");
        else
            v.findings << QStringLiteral("the command was carried out without the question the "
                                         "run without a fault asked and the user answered Yes");
    }
    if (v.done && !v.unchanged && !questionNotAsked) {
        QStringList extra = boxes;
        for (const QString &box : control.boxes)
            extra.removeOne(box);
        if (!kind.lasting && kind.error != sim::HostError::DictionaryBusy && hostBox
            && extra.removeOne(rest.first()))
            v.rules << QStringLiteral("the host's box of the refused call beside the command "
                                      "carried out");
        // Under a lock, the in-use box of a read says only that the host
        // could not answer it: what the read was for (a text shown by its
        // stand-in, a check shown as not made) is asked again at its next
        // use, and the command was carried out. Once, as the host's box of
        // a refusal is.
        if (kind.error == sim::HostError::DictionaryBusy
            && extra.removeOne(kDictionaryInUseReadText.simplified()))
            v.rules << QStringLiteral("the in-use box of a read beside the command carried out");
        // Carried out with the form commands left due: the box of their
        // read after their session says just that (the session has run,
        // the list is shown as it was and is read again before its next
        // use). Beside any other outcome it says what did not happen.
        if (doneWithCommandsDue && after.design.contains(QStringLiteral(" commandsNotLoaded=1 "))
            && extra.removeOne(kFormCommandsNotReadAfterSessionText.simplified()))
            v.rules << QStringLiteral("the box of the form commands left due beside the command "
                                      "carried out with them due");
        // The boxes of the form's dump say that the design was stored and
        // only the dump is left to do.
        if (extra.removeIf(isDumpLeftBox) > 0)
            v.rules << QStringLiteral("the dump's box beside the design stored");
        if (!extra.isEmpty())
            v.findings << QStringLiteral("the command was carried out, but boxes say otherwise: ")
                    + extra.join(QStringLiteral(" || "));
    }
    const bool quiet = v.done && boxes == control.boxes;
    if (!quiet && !(v.done && !v.unchanged && !questionNotAsked)) {
        if (kind.error == sim::HostError::DictionaryBusy) {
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
                v.findings << QStringLiteral("%1 in-use boxes where one is due").arg(inUse);
            else if (at + 1 < boxes.size() && v.unchanged)
                v.findings << QStringLiteral("a box after the in-use box");
            if (!isPrefix(others, control.boxes))
                v.findings << QStringLiteral("boxes beside the in-use box that the run without a "
                                             "fault does not show");
        } else {
            // A question the run without a fault asks too may follow the
            // answer (Exit asks whether to leave without storing).
            QStringList later = rest.mid(1);
            for (const QString &question : control.questions)
                later.removeOne(question);
            if (!hostBox)
                v.findings << QStringLiteral("no box of the host names the refused call");
            else if (later.size() > 1)
                v.findings << QStringLiteral("%1 boxes after the host's box where one is the most")
                                  .arg(later.size());
        }
    }
    return v;
}

// The command given again without the fault, as the user gives it after
// a fault that left everything as it was: it must leave what the run
// without a fault left. A sheet that shows first what it will store (a
// label code whose look-up got no answer is looked up and shown now, with
// the boxes the run without a fault shows) takes the press once more, as
// the user gives it (a rule, logged). before: the state before the first
// give, for the view it showed. commandsLeftDue: the run holds the form
// commands due where the run without a fault had read them (an earlier
// fault of a sequence left them for their next use); a command that does
// not read them leaves them due (a rule, logged).
inline QStringList giveAgain(SweepRun &run, const SweepCommand &cmd, const Expected &control,
                      const QString &before, QStringList &rules, bool commandsLeftDue = false)
{
    QStringList findings;
    run.f.platform->prompts.clearShown();
    const qsizetype againMark = run.f.callMark();
    cmd.give(run);
    State again = stateOf(run, cmd, againMark);
    const auto onlyBoxesOfTheControl = [&run, &control] {
        const QStringList shown = boxTexts(run.f.platform->prompts.shown());
        return std::all_of(shown.cbegin(), shown.cend(), [&control](const QString &box) {
            return control.boxes.contains(box);
        });
    };
    const auto same = [&](QStringList &used) {
        if (sameState(again.design, control.after.design, cmd, false,
                      labelsMayWait(again.design, before), true, used))
            return true;
        if (!commandsLeftDue
            || !sameState(again.design, withCommandsDue(control.after.design), cmd, false,
                          labelsMayWait(again.design, before), true, used))
            return false;
        used << QStringLiteral("the form commands an earlier fault left due, not read by this "
                               "command");
        return true;
    };
    QStringList used;
    for (int press = 0; press < 2 && onlyBoxesOfTheControl()
         && again.design.contains(QStringLiteral("\ninput: sheet on ")) && !same(used);
         ++press) {
        rules << QStringLiteral("the retry's extra press: %1")
                     .arg(again.design.section(QStringLiteral("\ninput: "), 1).left(200));
        used.clear();
        cmd.give(run);
        again = stateOf(run, cmd, againMark);
    }
    used.clear();
    if (!same(used)) {
        findings << QStringLiteral("given again without the fault, the command leaves another "
                                   "state than the run without a fault: %1 (boxes: %2)")
                        .arg(firstDifference(judged(control.after.design, cmd),
                                             judged(again.design, cmd)),
                             boxTexts(run.f.platform->prompts.shown()).join(QStringLiteral(" || ")));
    }
    for (const QString &rule : std::as_const(used))
        rules << QStringLiteral("given again: ") + rule;
    if (sheetWithCommandsDue(again.design))
        findings << QStringLiteral("given again, a property sheet shows while the form commands "
                                   "are due");
    return findings;
}

// The rules that let a run pass, in its log.
inline void logRules(const QString &what, const QStringList &rules)
{
    for (const QString &rule : rules)
        qInfo("%s passed by a rule: %s", qPrintable(what), qPrintable(rule));
}

// Whether the run is a sample (neither QME_SWEEP=all nor the list).
inline bool sampling()
{
    const QString mode = qEnvironmentVariable("QME_SWEEP");
    return mode != QLatin1String("all") && mode != QLatin1String("list");
}

// The seed of the sample: QME_SWEEP_SEED, or one of its own, printed.
inline uint sampleSeed()
{
    static const uint seed = [] {
        bool given = false;
        const uint value = qEnvironmentVariable("QME_SWEEP_SEED").toUInt(&given);
        const uint chosen = given ? value : QRandomGenerator::global()->bounded(1000000u);
        if (sampling())
            qInfo("sweep sample: seed %u (QME_SWEEP_SEED=%u gives this sample again)", chosen,
                  chosen);
        return chosen;
    }();
    return seed;
}

} // namespace qme::test
