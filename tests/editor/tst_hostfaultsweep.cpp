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
// Sequences of commands (see the sequences' part below) are held against
// the same sequence without faults.
//
// By default a sample runs: a few commands of the table chosen by a seed
// printed in the log, each with one of its calls and one of the faults,
// and always the pastes of another form's copy and both Generate forms;
// and the sequences of the first three seeds with the sweep's own
// (fixedSequences). QME_SWEEP=all runs every
// call of every command; QME_SWEEP_COMMANDS=<regular expression> keeps the
// commands whose name matches; QME_SWEEP_SEQUENCES=<first>-<last> runs the
// sequences of those seeds; QME_SWEEP_SEED=<number> gives the sample of
// that seed again.

#include "HostFaultSweep.h"
#include "DesignRecordText.h"
#include "SaveRoundTrip.h"
#include "SheetOkCheck.h"

#include "host/CallPath.h"
#include "host/globals.h"
#include "layout/DesignChecks.h"
#include "model/RegistrySettings.h"
#include "store/DesignLoad.h"
#include "store/LabelFetchers.h"
#include "store/globals.h"
#include "vemosim/HostErrors.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <random>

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

// The faults each call is given: the call answered "in use" or refused,
// or every call from it on answered "in use" until the command returns.
struct Fault
{
    qint32 error;
    bool lasting;
    const char *name;
};

const QList<Fault> &faults()
{
    static const QList<Fault> all = {
        {sim::HostError::DictionaryBusy, false, "in use"},
        {sim::HostError::Dictionary, false, "refused"},
        {sim::HostError::DictionaryBusy, true, "in use from here on"},
    };
    return all;
}

// What a step leaves: the model and the states a later command reads as
// text, one line each (the domains apart, by entry).
struct State
{
    QString design;
    QHash<QString, QString> domains;

    bool operator==(const State &other) const = default;
};

// The items of the View menu, whose ticks say which view the tree shows.
const QStringList &viewItems()
{
    static const QStringList items = [] {
        QStringList names;
        for (const CommandCase &c : optionsToolsHelpMenuCases()) {
            if (QLatin1String(c.item).startsWith(QLatin1String("mnuV")))
                names << QString::fromLatin1(c.item);
        }
        return names;
    }();
    return items;
}

// The host sessions started (and the scripts opened) from call from on.
QString sessionsStarted(const sim::VemoSimulator &host, qsizetype from)
{
    QStringList started;
    const QList<sim::CallLogEntry> &log = host.callLog();
    for (qsizetype i = from; i < log.size(); ++i) {
        const sim::CallLogEntry &e = log.at(i);
        if (e.kind == sim::CallLogEntry::Kind::ExecFunction && e.lastError == 0
            && (e.callText.startsWith(QLatin1String("start.vemo.session("))
                || e.callText.startsWith(QLatin1String("ext.edit.script("))))
            started << e.callText.left(60);
    }
    return started.join(QStringLiteral(" | "));
}

QString flagsText(SweepRun &run, qsizetype from)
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
    text += QStringLiteral("\nview:");
    if (run.w && !run.w->programEnded()) {
        for (const QString &item : viewItems()) {
            if (QAction *action = run.w->menuItem(item); action && action->isChecked())
                text += QLatin1Char(' ') + item;
        }
    }
    text += QStringLiteral(" stored %1 %2")
                .arg(glGetRegDword(kRegistryKey, QStringLiteral("SHOWPROP"), QStringLiteral("-1")))
                .arg(glGetRegDword(kRegistryKey, QStringLiteral("SHOWGRPPROP"), QStringLiteral("-1")));
    text += QStringLiteral("\nsessions: ") + sessionsStarted(*run.f.host, from);
    // Whether a property sheet was opened (the recording one counts its
    // loads) or is shown: it shows a field's form command, so the list must
    // not be due while it is.
    const PropertySheetDialog *dialog = sheetDialog(run);
    text += QStringLiteral("\nsheet: %1")
                .arg(run.sheet.loads > 0 || (dialog && dialog->isVisible()) ? QStringLiteral("shown")
                                                                            : QStringLiteral("none"));
    return text;
}

// Whether a state shows a property sheet while the form commands are due:
// the sheet would show a field's command as it was before Tools > Form
// commands changed them.
bool sheetWithCommandsDue(const QString &design)
{
    return design.contains(QStringLiteral("\nsheet: shown"))
        && design.contains(QStringLiteral(" commandsNotLoaded=1 "));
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

// The member a line of the model's text names; empty for a line of
// another kind.
QString memberOf(const QString &line)
{
    return recordMember(line);
}

// The members that the layout (with whether a group holds check boxes
// only) and the tree's links (with the group levels and whether a field
// follows another) work out from the tree at every Save and every link
// rebuild: a Save that stored nothing, or a command given back after its
// rebuild, may have refreshed them, and what they store is compared in
// the rows and in the next start.
const QSet<QString> kDerivedMembers = {
    QStringLiteral("lParentGroup"), QStringLiteral("lPreviousGroup"), QStringLiteral("lNextGroup"),
    QStringLiteral("lChildGroup"),  QStringLiteral("lFirstField"),    QStringLiteral("lParentField"),
    QStringLiteral("lNextField"),   QStringLiteral("lChildField"),    QStringLiteral("nLabelXPos"),
    QStringLiteral("iFieldXPos"),   QStringLiteral("iFieldYPos"),     QStringLiteral("nFieldEndPos"),
    QStringLiteral("iColumnId"),    QStringLiteral("iGroupWidth"),    QStringLiteral("nOmod"),
    QStringLiteral("lPreviousField"), QStringLiteral("Grpi"), QStringLiteral("lGroupLevel"),
    QStringLiteral("bFollowUp"),      QStringLiteral("bCheckBoxesOnly"),
};

// The change marks of the records, which a Save's comparison with the
// stored rows raises: a Save that stored nothing leaves the design
// changed, as its mark says, and the retry and its rows show whether the
// marks were right.
const QSet<QString> kChangeMarks = {
    QStringLiteral("bChanged"),
    QStringLiteral("bChanged301"),
    QStringLiteral("bChanged302"),
    QStringLiteral("bChanged308"),
};

// The field flags the Save's design check puts right before it stores (a
// dependent field with no field before it, a linked constant without an
// option set above it): a Save that then stored nothing keeps them, as it
// keeps the change marks, and the next Save stores them.
const QSet<QString> kSaveNormalized = {
    QStringLiteral("bDependent"),
    QStringLiteral("iLinkedConst"),
};

// The store's working marks of what its transaction wrote, set afresh by
// every store before it writes and read only by its own roll-back.
const QSet<QString> kWorkingMarks = {
    QStringLiteral("bStoredToggled"),
    QStringLiteral("b302ExistsToggled"),
};

// A text without the lines of members in members, and without the omod
// list when dropOmods.
QString without(const QString &text, const QSet<QString> &members, bool dropOmods = false)
{
    QString kept;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (members.contains(memberOf(line)))
            continue;
        if (dropOmods && line.startsWith(QLatin1String("omod ")))
            continue;
        kept += line + QLatin1Char('\n');
    }
    return kept;
}

// A domain entry that was made but not fetched yet: type 0 and nothing else.
bool isUnfetchedDomain(const QString &entry)
{
    for (const QString &line : entry.split(QLatin1Char('\n'))) {
        const QString value = line.section(QStringLiteral(" = "), 1);
        if (!value.isEmpty() && value != QLatin1String("0") && value != QLatin1String("False"))
            return false;
    }
    return true;
}

// Whether each member of a domain entry holds what it held before or what
// the run without a fault gave it, or nothing yet (a fetch not answered
// leaves the rest to be asked for again).
bool givenByTheHost(const QString &entry, const QString &before, const QString &control)
{
    const QStringList was = before.split(QLatin1Char('\n'));
    const QStringList given = control.split(QLatin1Char('\n'));
    for (const QString &line : entry.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString value = line.section(QStringLiteral(" = "), 1);
        if (!was.contains(line) && !given.contains(line) && !value.isEmpty()
            && value != QLatin1String("0") && value != QLatin1String("False"))
            return false;
    }
    return true;
}

// The model with its domains apart, by name.
State modelState()
{
    State state;
    QHash<QString, QString> domains;
    for (const QString &line : wholeModelText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("domain "))) {
            domains[line.section(QLatin1Char('.'), 0, 0)] += line + QLatin1Char('\n');
            continue;
        }
        state.design += line + QLatin1Char('\n');
    }
    for (auto d = domains.cbegin(); d != domains.cend(); ++d) {
        if (!isUnfetchedDomain(d.value()))
            state.domains.insert(d.key(), d.value());
    }
    return state;
}

// The whole state after a step: the model, the tree, the flags and states
// a later command reads, and what the user typed. from: where the
// command's calls begin, for the sessions it started.
State stateOf(SweepRun &run, const SweepCommand &command, qsizetype from)
{
    State state = modelState();
    const bool running = run.w && !run.w->programEnded();
    state.design += QStringLiteral("tree:\n") + (running ? treeText(run.w->tvwGroups()) : QString())
        + flagsText(run, from)
        + (command.input ? QStringLiteral("\ninput: ") + command.input(run) : QString());
    return state;
}

// The state compared for a fault's outcome: without the derived members,
// and for a command that runs a Save, compared with the state before it,
// without the change marks the Save's comparison raised.
// A state without the domain index of the field whose sheet is open: the
// record takes the domain of a name or domain the sheet has checked, and
// the sheet's OK stores it or its Cancel puts the index noted at the
// opening back. While the sheet is open the index is what the sheet holds.
QString withoutSheetsDomain(const QString &design)
{
    static const QRegularExpression open(QStringLiteral("\ninput: sheet on (\\d+)"));
    const QRegularExpressionMatch m = open.match(design);
    if (!m.hasMatch())
        return design;
    QString text = design;
    text.remove(QRegularExpression(QStringLiteral("(^|\n)field %1\\.nDomainIndex = [^\n]*").arg(m.captured(1))));
    return text;
}

// The text without the virtual groups: the link rebuild a command runs
// before it works (a copy, a paste, a store) frees them and makes them
// afresh from the tree, in whatever slots are free, so a command given
// back after its rebuild may hold them elsewhere; what they store is
// compared in the rows and in the next start.
QString withoutVirtualGroups(const QString &design)
{
    static const QRegularExpression virtualGroup(QStringLiteral("^group (\\d+)\\.bVirtualGroup = True$"),
                                                 QRegularExpression::MultilineOption);
    QSet<QString> groups;
    for (auto m = virtualGroup.globalMatch(design); m.hasNext();)
        groups << m.next().captured(1);
    if (groups.isEmpty())
        return design;
    QString kept;
    for (const QString &line : design.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("group "))
            && groups.contains(line.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('.'), 0, 0)))
            continue;
        kept += line + QLatin1Char('\n');
    }
    kept.chop(1);
    return kept;
}

QString judged(const QString &design, const SweepCommand &command, bool beforeIt = false,
               bool sheetsDomain = true)
{
    QSet<QString> dropped = kDerivedMembers + kWorkingMarks;
    if (command.saves && beforeIt)
        dropped += kChangeMarks + kSaveNormalized;
    return without(withoutVirtualGroups(sheetsDomain ? withoutSheetsDomain(design) : design),
                   dropped, true);
}

// What a command may leave unread, to be asked for at its next use: the
// documentation check of a field (shown as none until answered) and its
// label texts (read again by the layout, the preview and the views when
// they find them empty; the tree shows the field without its label until
// then). Two states are compared without the members of a field that
// either of them has not read; what both have read must be the same.
QRegularExpression unreadField()
{
    return QRegularExpression(
        QStringLiteral("^field (\\d+)\\.(bDocuChecked = False|sLabelDescSO = |sLabelDescMO = )$"),
        QRegularExpression::MultilineOption);
}

// The lines of the fields' unread members in the slots given: each value a
// set of members; a label's tree line goes with its text.
QString withoutMembers(const QString &text, const QHash<QString, QSet<QString>> &unread)
{
    QString result;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString slot;
        QString member;
        if (line.startsWith(QLatin1String("field "))) {
            slot = line.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('.'), 0, 0);
            member = memberOf(line);
        } else if (const QString node = line.trimmed(); node.startsWith(QLatin1String("f_"))) {
            slot = node.section(QLatin1Char(' '), 0, 0).mid(2);
            member = QStringLiteral("tree");
        }
        if (!slot.isEmpty() && unread.value(slot).contains(member))
            continue;
        result += line + QLatin1Char('\n');
    }
    return result;
}

// labels: whether label texts may be left unread (see labelsMayWait).
void noteUnread(const QString &text, QHash<QString, QSet<QString>> &unread, bool labels = true)
{
    static const QRegularExpression pattern = unreadField();
    for (auto match = pattern.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        if (m.captured(2).startsWith(QLatin1String("bDocu"))) {
            unread[m.captured(1)] << QStringLiteral("bDocuChecked") << QStringLiteral("bDocuAvailable");
        } else if (labels) {
            QSet<QString> &members = unread[m.captured(1)];
            members << m.captured(2).section(QLatin1Char(' '), 0, 0);
            if (m.captured(2).startsWith(QLatin1String("sLabelDescSO")))
                members << QStringLiteral("tree");
        }
    }
}

std::pair<QString, QString> withoutReadsLeft(const QString &a, const QString &b, bool labels)
{
    QHash<QString, QSet<QString>> unread;
    noteUnread(a, unread, labels);
    noteUnread(b, unread, labels);
    return {withoutMembers(a, unread), withoutMembers(b, unread)};
}

// The lines either text holds and the other does not (the first few),
// for the log of a rule that let them pass.
QString differingLines(const QString &a, const QString &b)
{
    const QStringList la = a.split(QLatin1Char('\n'));
    const QStringList lb = b.split(QLatin1Char('\n'));
    const QSet<QString> sa(la.cbegin(), la.cend());
    const QSet<QString> sb(lb.cbegin(), lb.cend());
    QStringList differing;
    for (const QString &line : la) {
        if (!sb.contains(line))
            differing << QStringLiteral("\"%1\"").arg(line.trimmed());
    }
    for (const QString &line : lb) {
        if (!sa.contains(line))
            differing << QStringLiteral("/ \"%1\"").arg(line.trimmed());
    }
    return differing.mid(0, 6).join(QStringLiteral(" "));
}

// Whether two states are the same but for what either left unread. A
// view the command showed is the use of its label texts: the tree shows
// them now, and nothing reads them again for it, so a view whose read got
// no answer is no view carried out with its texts left for later
// (labels false: label texts and their tree lines are compared).
// rule, when given, says which lines the reads left let pass.
bool sameButReadsLeft(const QString &a, const QString &b, QString *rule = nullptr, bool labels = true)
{
    if (a == b)
        return true;
    const auto [x, y] = withoutReadsLeft(a, b, labels);
    if (x != y)
        return false;
    if (rule)
        *rule = QStringLiteral("reads left for their next use: ") + differingLines(a, b);
    return true;
}

// The View menu's ticks and the view stored of a state.
QString viewOf(const QString &design)
{
    static const QRegularExpression view(QStringLiteral("\nview:[^\n]*"));
    return view.match(design).captured();
}

// Whether a state may leave label texts for their next use: not when it
// shows another view than the state before the command (see
// sameButReadsLeft).
bool labelsMayWait(const QString &state, const QString &before)
{
    return viewOf(state) == viewOf(before);
}

QString withoutSheetPage(const QString &design);

// Whether two states are the same for the sweep, and which of its
// allowances made them so, appended to rules for the run's log: the
// domain a sheet still open holds (withoutSheetsDomain), and the reads
// left for their next use (sameButReadsLeft). page: the sheet's page left
// out (withoutSheetPage). beforeIt: as judged.
bool sameState(const QString &a, const QString &b, const SweepCommand &command, bool beforeIt,
               bool labels, bool page, QStringList &rules)
{
    const auto judge = [&](const QString &design, bool sheetsDomain) {
        const QString text = judged(design, command, beforeIt, sheetsDomain);
        return page ? withoutSheetPage(text) : text;
    };
    const QString a0 = judge(a, false);
    const QString b0 = judge(b, false);
    QString reads;
    if (sameButReadsLeft(a0, b0, &reads, labels)) {
        if (a0 != b0)
            rules << reads;
        return true;
    }
    const QString a1 = judge(a, true);
    const QString b1 = judge(b, true);
    if (!sameButReadsLeft(a1, b1, &reads, labels))
        return false;
    rules << QStringLiteral("the domain the open sheet holds, stored by its OK: ")
            + differingLines(a0, b0).left(300);
    if (a1 != b1)
        rules << reads;
    return true;
}

// A state with the property sheet's page left out: a check of the sheet
// that got no answer shows the page of its box, which is its one answer,
// and the sheet keeps that page when the command is given again.
QString withoutSheetPage(const QString &design)
{
    static const QRegularExpression page(QStringLiteral("(\ninput: sheet on \\d+), page \\d+"));
    return QString(design).replace(page, QStringLiteral("\\1"));
}

// The first line where two texts differ, both ways (with QME_SWEEP_VERBOSE
// the first twenty).
QString firstDifference(const QString &a, const QString &b)
{
    const QStringList la = a.split(QLatin1Char('\n'));
    const QStringList lb = b.split(QLatin1Char('\n'));
    const int most = qEnvironmentVariableIsSet("QME_SWEEP_VERBOSE") ? 20 : 1;
    QStringList found;
    for (qsizetype i = 0; i < qMax(la.size(), lb.size()) && found.size() < most; ++i) {
        const QString x = la.value(i), y = lb.value(i);
        if (x != y)
            found << QStringLiteral("line %1: \"%2\" / \"%3\"").arg(i + 1).arg(x.trimmed(), y.trimmed());
    }
    return found.join(QStringLiteral("; "));
}

QStringList boxTexts(const QList<ScriptedPrompts::Shown> &shown)
{
    QStringList texts;
    for (const ScriptedPrompts::Shown &s : shown)
        texts << (s.input ? QStringLiteral("[input] ") : QString()) + s.text.simplified();
    return texts;
}

// The texts of the boxes that asked the user something.
QStringList questionTexts(const QList<ScriptedPrompts::Shown> &shown)
{
    QStringList questions;
    for (const ScriptedPrompts::Shown &box : shown) {
        if (isQuestion(box))
            questions << boxTexts({box}).constFirst();
    }
    return questions;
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

// The first row of rows that others lacks, both ways.
QString rowsDifference(const QStringList &expected, const QStringList &rows)
{
    QString diff;
    for (const QString &row : expected) {
        if (!rows.contains(row)) {
            diff += QStringLiteral(" missing: ") + row.left(200);
            break;
        }
    }
    for (const QString &row : rows) {
        if (!expected.contains(row)) {
            diff += QStringLiteral(" extra: ") + row.left(200);
            break;
        }
    }
    return diff;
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

bool running(SweepRun &run)
{
    return !run.w->programEnded() && run.f.ends.isEmpty();
}

// Save while the program runs (its command, as Ctrl+S gives it, also
// while a preview holds the menu); whether it left the design unchanged
// (stored, or nothing to store).
bool saveIfRunning(SweepRun &run)
{
    if (!running(run))
        return false;
    run.w->mnuFSave_Click();
    return !gbDesignChanged;
}

// A further change: the first field of the tree (in its order) with a
// field before it and no children, moved up. False when there is none.
bool furtherChange(SweepRun &run)
{
    if (!running(run))
        return false;
    Node *moved = nullptr;
    const std::function<void(Node *)> walk = [&](Node *node) {
        for (; node && !moved; node = node->next()) {
            if (node->key().startsWith(QLatin1String("f_")) && node->childCount() == 0
                && node->previous() && node->previous()->key().startsWith(QLatin1String("f_"))
                && node->previous()->childCount() == 0) {
                moved = node;
                return;
            }
            walk(node->firstChild());
        }
    };
    walk(run.w->tvwGroups().firstRootNode());
    if (!moved)
        return false;
    run.select(moved->key());
    QAction *up = run.w->menuItem(QStringLiteral("mnuMUp"));
    if (!up || !up->isEnabled())
        return false;
    up->trigger();
    return true;
}

// The members the next start does not give back as a run left them: the
// documentation marks (the load does not ask for them), the table-field
// definition's mark, element count (whether it is an array is compared)
// and picker row (the load reads the
// definition afresh; a new field has it once it was checked, and the
// picker's rows are those of its last fill), the parallel menus
// of a zoom (the store writes the constant "1" whatever the field holds,
// as the host's column asks), the change marks (the virtual groups the
// link rebuild makes afresh are marked changed; whether a change is left
// is what the Save right after the start shows), the text of the form's
// node (the start gives it the form's code; a view picked later adds the
// form's properties), and the states of the run rather than the design
// (the selection, the clipboard, what was typed, the sessions started, the
// end of the program).
QString asReloaded(const QString &design)
{
    QString kept;
    // The text row's mark and the multi-occurrence label text are
    // compared here: the round trip reads the labels as a view does (see
    // roundTrip), and the load reads every text row.
    QSet<QString> notGivenBack(membersTheLoadDoesNotGiveBack().cbegin(),
                               membersTheLoadDoesNotGiveBack().cend());
    notGivenBack.remove(QStringLiteral("b302Loaded"));
    notGivenBack.remove(QStringLiteral("sLabelDescMO"));
    for (const QString &line : without(design, kWorkingMarks + kChangeMarks + notGivenBack)
             .split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("selected ")) || line.startsWith(QLatin1String("clipboard: "))
            || line.startsWith(QLatin1String("input: ")) || line.startsWith(QLatin1String("sessions: "))
            || line.startsWith(QLatin1String("sheet: "))
            || line.startsWith(QLatin1String("g_0 "))
            // The slots in use: the load packs the live fields, so slots a
            // command left dead behind the last live one are not counted.
            || line.startsWith(QLatin1String("fields = ")))
            continue;
        // An omod entry's out-of-order mark is the renumbering's working
        // mark, which nothing reads once the renumbering is done: the
        // renumbering (the load's among them) always marks the last entry,
        // the other roads that build the list (a paste, the rebuild of a
        // command) mark none.
        if (line.startsWith(QLatin1String("omod ")) && line.endsWith(QLatin1String(" out of order"))) {
            kept += line.chopped(13) + QLatin1Char('\n');
            continue;
        }
        kept += line + QLatin1Char('\n');
    }
    return kept;
}

// The text without the form commands deleted and stored so: a command
// deleted with its field stays in the model marked for deletion (link -1)
// once the Save has deleted its row (not stored), where nothing reads it
// and the next start does not read it. dropped: their sequence numbers.
QString withoutDeletedCommands(const QString &design, QStringList *dropped = nullptr)
{
    static const QRegularExpression deleted(QStringLiteral("^command (\\d+)\\.lLinkId = -1$"),
                                            QRegularExpression::MultilineOption);
    QSet<QString> gone;
    for (auto m = deleted.globalMatch(design); m.hasNext();) {
        const QString number = m.next().captured(1);
        if (design.contains(QStringLiteral("\ncommand %1.bStored = False\n").arg(number)))
            gone << number;
    }
    if (gone.isEmpty())
        return design;
    if (dropped)
        *dropped = QStringList(gone.cbegin(), gone.cend());
    QString kept;
    for (const QString &line : design.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("command "))
            && gone.contains(line.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('.'), 0, 0)))
            continue;
        kept += line + QLatin1Char('\n');
    }
    kept.chop(1);
    return kept;
}

// The rows without those of the runtime form when before holds none.
QStringList withoutNewDump(const QStringList &rows, const QStringList &before)
{
    const auto isDump
        = [](const QString &row) { return row.startsWith(QLatin1String("runtime form ")); };
    if (std::any_of(before.cbegin(), before.cend(), isDump))
        return rows;
    QStringList kept = rows;
    kept.removeIf(isDump);
    return kept;
}

// The next start, and what it must give: the model as saved (when the last
// Save stored), complete, without a box, with nothing changed (so that
// Exit asks nothing), and a Save right then that stores nothing.
QStringList roundTrip(SweepRun &run, const SweepCommand &command, const std::optional<State> &saved,
                      QStringList *rules = nullptr)
{
    QStringList findings;
    run.f.platform->prompts.clearShown();
    run.reopen();
    const QStringList startBoxes = boxTexts(run.f.platform->prompts.shown());
    if (run.w->programEnded() || gbDesignIncomplete || !startBoxes.isEmpty()) {
        findings << QStringLiteral("the next start is not complete (incomplete %1, boxes: %2)")
                        .arg(gbDesignIncomplete ? 1 : 0)
                        .arg(startBoxes.join(QStringLiteral(" || ")));
        return findings;
    }
    const qsizetype mark = run.f.callMark();
    State reloaded = stateOf(run, command, mark);
    if (saved) {
        // The multi-occurrence label texts are read when a view or the
        // preview shows them, not at the start: read as the label view reads
        // them, they must be the texts the Save left. One the saved model
        // had not read yet is not compared.
        // What the saved model had not read is not compared.
        static const QRegularExpression multiOccurrenceRead(QStringLiteral("\\.sLabelDescMO = \\S"));
        if (saved->design.contains(multiOccurrenceRead)) {
            gFetchFieldLabels(1, false);
            reloaded = stateOf(run, command, mark);
        }
        QHash<QString, QSet<QString>> notRead;
        noteUnread(saved->design, notRead);
        // The domain index that the open sheet holds is stored by its OK.
        static const QRegularExpression open(QStringLiteral("\ninput: sheet on (\\d+)"));
        if (const QRegularExpressionMatch m = open.match(saved->design); m.hasMatch())
            notRead[m.captured(1)] << QStringLiteral("nDomainIndex");
        QStringList deletedCommands;
        const QString savedDesign = withoutDeletedCommands(saved->design, &deletedCommands);
        if (rules && !deletedCommands.isEmpty())
            *rules << QStringLiteral("the next start: form commands deleted with their field, "
                                     "kept in the saved model until then: ")
                    + deletedCommands.join(QLatin1Char(','));
        const QString want = withoutMembers(asReloaded(savedDesign), notRead);
        const QString got = withoutMembers(asReloaded(reloaded.design), notRead);
        // QME_SWEEP_DUMP=<folder> keeps both models of a difference whole.
        if (want != got && qEnvironmentVariableIsSet("QME_SWEEP_DUMP")) {
            const QString folder = qEnvironmentVariable("QME_SWEEP_DUMP");
            for (const auto &[suffix, text] : {std::pair {".saved", want}, {".loaded", got}}) {
                QFile file(folder + QLatin1Char('/') + command.name + QLatin1String(suffix));
                if (file.open(QIODevice::WriteOnly))
                    file.write(text.toUtf8());
            }
        }
        if (want != got)
            findings << QStringLiteral("the next start gives back another model than the one "
                                       "saved (saved / loaded): %1")
                            .arg(firstDifference(want, got));
        else if (rules && asReloaded(savedDesign) != asReloaded(reloaded.design))
            *rules << QStringLiteral("the next start, what the saved model had not read or the "
                                     "open sheet's domain: ")
                    + differingLines(asReloaded(savedDesign), asReloaded(reloaded.design));
        for (auto d = reloaded.domains.cbegin(); d != reloaded.domains.cend(); ++d) {
            const auto was = saved->domains.constFind(d.key());
            if (was != saved->domains.cend() && *was != d.value())
                findings << QStringLiteral("the next start reads the domain %1 otherwise: %2")
                                .arg(d.key(), firstDifference(*was, d.value()));
        }
    }
    if (gbDesignChanged)
        findings << QStringLiteral("the next start holds a change: Exit asks to save");
    const QStringList rows = run.designRows();
    saveIfRunning(run);
    const QStringList stores = callTexts(*run.f.host, {QStringLiteral("execute.kirv.set")}, mark);
    QStringList after = run.designRows();
    // A Save of an unchanged design has the host dump the stored form
    // again. When the last Save stored nothing (its design checks' question
    // answered No, a store refused), it asked for no dump, and when the
    // program ended after a Save whose dump met the lock, its box said the
    // next Save dumps: a form the host has no runtime form of gets its first
    // one here, the design as stored, no store of this Save's. After a Save that stored, that
    // Save's own dump made the runtime form, and one missing here is a
    // finding.
    if (!saved && stores.isEmpty()) {
        const QStringList withoutFirstDump = withoutNewDump(after, rows);
        if (withoutFirstDump != after && rules)
            *rules << QStringLiteral("a Save right after the next start: the first runtime form "
                                     "of the stored design, which the last Save did not dump "
                                     "(it stored nothing, or its dump met the lock)");
        after = withoutFirstDump;
    }
    if (!stores.isEmpty() || after != rows)
        findings << QStringLiteral("a Save right after the next start stores (%1 writes)%2")
                        .arg(stores.size())
                        .arg(rowsDifference(rows, after));
    return findings;
}

// A sheet left open closed by its Cancel.
void closeSheet(SweepRun &run)
{
    if (PropertySheetDialog *dialog = sheetDialog(run); dialog && dialog->isVisible()) {
        clickSheet(*dialog, QStringLiteral("cmdCancel"));
        QCoreApplication::processEvents();
    }
}

// What the editor makes, its own sheet stores unchanged: OK without a
// change on the program's own sheet of every node of keys the tree holds
// stores nothing, raises no change flag and shows no box. when names the
// moment in the findings. A sheet the command left open is closed by its
// Cancel first. A run with the recording double of the sheet gets the
// program's own for the check, and the double back afterwards.
QStringList unchangedSheetFindings(SweepRun &run, const QStringList &keys, const QString &when,
                                   QStringList &rules)
{
    if (!running(run) || keys.isEmpty())
        return {};
    closeSheet(run);
    if (!run.realSheet())
        run.w->setPropertySheetWindow(nullptr);
    ScriptedPrompts &prompts = run.f.platform->prompts;
    QStringList findings;
    QStringList sheetRules;
    for (const QString &finding : okWithoutAChangeFindings(*run.w, prompts, when, keys, &sheetRules))
        findings << QStringLiteral("OK without a change on the sheet of ") + finding;
    for (const QString &rule : std::as_const(sheetRules))
        rules << QStringLiteral("OK without a change on the sheet of ") + rule;
    if (!run.realSheet())
        run.w->setPropertySheetWindow(&run.sheet);
    return findings;
}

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
QString withChangeRaised(const QString &design)
{
    QString raised = design;
    return raised.replace(QStringLiteral("\nchanged=0 "), QStringLiteral("\nchanged=1 "));
}

// The state with the form commands due: a command that could not finish
// may leave the list to be read again before its next use, which reads it
// and changes nothing else.
QString withCommandsDue(const QString &design)
{
    QString due = design;
    return due.replace(QStringLiteral(" commandsNotLoaded=0 "), QStringLiteral(" commandsNotLoaded=1 "));
}

// The state with the form commands read again as the run without a fault
// read them: the list, the fields' links to it and its due mark taken from
// read. A command given while the list was due reads it first; that read
// was answered even when a later call of the command was not.
QString withCommandsRead(const QString &design, const QString &read)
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
bool startPrepared(SweepRun &run, const SweepCommand &command, const QString &clipboard)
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

QString clipboardOf(const SweepCommand &command)
{
    return command.clipboard ? command.clipboard() : kUsersClipboard;
}

// What a run without a fault must not show, whatever the command: the same
// box twice in a row (one answer is enough), a change flag raised by a
// command that changed nothing, and the clipboard replaced by a command
// other than Copy and Cut.
QStringList oneAnswerFindings(const SweepCommand &command, const Control &control)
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

Control controlOf(int index)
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
// questions among them, and (with the form commands due) the state before
// it with the list read.
struct Expected
{
    State before;
    State after;
    QStringList boxes;
    QStringList questions;
    QString beforeCommandsRead;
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

// The verdict on a command given with one call failed (kind, the call's
// function), from the state before it, the state after it and its boxes.
Verdict judgeFault(const SweepCommand &cmd, const Fault &kind, const QString &function,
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
    if (!v.done
        && sameState(after.design, withCommandsDue(control.after.design), cmd, false, labels, false,
                     doneRules)) {
        v.done = true;
        doneRules << QStringLiteral("carried out, the form commands left due (read again at "
                                    "their next use)");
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
    // Cancel leaves: the answer of the fault stands in its place.
    const bool questionNotAsked = std::any_of(
        control.questions.cbegin(), control.questions.cend(),
        [&boxes](const QString &question) { return !boxes.contains(question); });
    if (v.done && !v.unchanged && questionNotAsked)
        v.rules << QStringLiteral("a question the fault kept from being asked, answered by the fault");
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
        // The boxes of the form's dump say that the design was stored and
        // only the dump is left to do.
        if (extra.removeIf([](const QString &box) {
                return box == kDictionaryInUseDumpText.simplified()
                    || box == kDictionaryInUseDumpAtExitText.simplified()
                    || box.endsWith(QLatin1String("the design is saved."));
            }) > 0)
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
// give, for the view it showed.
QStringList giveAgain(SweepRun &run, const SweepCommand &cmd, const Expected &control,
                      const QString &before, QStringList &rules)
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
        return sameState(again.design, control.after.design, cmd, false,
                         labelsMayWait(again.design, before), true, used);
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
void logRules(const QString &what, const QStringList &rules)
{
    for (const QString &rule : rules)
        qInfo("%s passed by a rule: %s", qPrintable(what), qPrintable(rule));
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
    void sequences_data();
    void sequences();
};

namespace {

// Whether the run is a sample (neither QME_SWEEP=all nor the list).
bool sampling()
{
    const QString mode = qEnvironmentVariable("QME_SWEEP");
    return mode != QLatin1String("all") && mode != QLatin1String("list");
}

// The seed of the sample: QME_SWEEP_SEED, or one of its own, printed.
uint sampleSeed()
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

// The commands always in the sample: the pastes of another form's copy
// and both Generate forms.
bool alwaysSampled(const QString &name)
{
    return name.startsWith(QLatin1String("Paste of a ")) || name == QLatin1String("Generate form")
        || name == QLatin1String("Generate form on print orders");
}

// How many more commands the sample takes, chosen by its seed.
constexpr int kSampledCommands = 10;
// How many sequences of commands the sample gives.
constexpr int kSampledSequences = 3;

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
// left it, each question answered Yes, No or Cancel as the seed says.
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
//   control's. A lasting lock starts at the call of the control's number.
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
    bool copied = false; // the clipboard holds a copy of the demo's details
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

const QString &generateOnPrintOrdersName()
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
const QList<int> &sequenceCommands()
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

int commandNamed(const QString &name)
{
    for (int i = 0; i < sweepCommands().size(); ++i) {
        if (sweepCommands().at(i).name == name)
            return i;
    }
    qFatal("the sweep has no command %s", qPrintable(name));
}

// Whether a command can act on the node: a sheet whose boxes a command
// types into is one of a table field.
bool fitsNode(const SweepCommand &c, const Node &node)
{
    if (c.name.startsWith(QLatin1String("Sheet ")) && !c.name.startsWith(QLatin1String("Sheet OK unchanged")))
        return node.key().startsWith(QLatin1String("f_")) && node.text().startsWith(QLatin1String("dmord100."));
    return true;
}

QString sequenceLine(const Sequence &s)
{
    return s.form == SequenceForm::Demo ? demoLine(QStringLiteral(" ")) : printOrdersLine();
}

QString sequenceText(const Sequence &s)
{
    static const char *forms[] = {"the demo", "print orders holding the demo's design",
                                  "print orders without a design"};
    static const char *answers[] = {"Yes", "No", "Cancel"};
    QString text = (s.name.isEmpty() ? QStringLiteral("seed %1").arg(s.seed) : s.name)
        + QStringLiteral(" on ") + QLatin1String(forms[int(s.form)]);
    if (!s.view.isEmpty())
        text += QStringLiteral(", view ") + s.view;
    if (s.commandsDue)
        text += QStringLiteral(", form commands due");
    if (s.copied)
        text += QStringLiteral(", a copy of the details on the clipboard");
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
bool saveSequence(SweepRun &run, const Sequence &s)
{
    if (s.saveAnswer) {
        run.f.platform->prompts.answerFor
            = [answer = *s.saveAnswer](const ScriptedPrompts::Shown &shown) {
                  return sweepAnswerFor(answer, shown);
              };
    }
    return saveIfRunning(run);
}

// A run of the sequence's editor, started as its seed says, before the
// first command.
bool startSequence(SweepRun &run, const Sequence &s)
{
    run.clipboardAtStart = s.copied ? demoCopy(QStringLiteral("g_2"))() : kUsersClipboard;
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
bool prepareStep(SweepRun &run, const SweepCommand &cmd, const SequenceStep &step)
{
    run.f.platform->prompts.answerFor = [answer = step.answer](const ScriptedPrompts::Shown &shown) {
        return sweepAnswerFor(answer, shown);
    };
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

SequenceControl sequenceControl(uint seed, const Sequence *fixed = nullptr)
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
        const quint32 view = draw(quint32(views.size()) + 1);
        s.view = view == 0 ? QString() : views.at(view - 1);
        s.commandsDue = draw(2) == 1;
        s.copied = draw(2) == 1;
        count = 3 + int(draw(6));
    }

    SweepRun run(sequenceLine(s), true,
                 s.form == SequenceForm::PrintOrdersStored ? demoDesignAsPrintOrders() : QStringList());
    if (!startSequence(run, s)) {
        c.why = QStringLiteral("the editor did not start: ") + run.why();
        return c;
    }
    const QStringList keysAtStart = treeKeys(run.w->tvwGroups());
    const QStringList designAtStart = designRecordLines();
    const QList<int> &pool = sequenceCommands();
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
                const QString key = keys.at(int(draw(quint32(keys.size()))));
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
        if (!fixed && (commandsThatAsk().contains(base) || commandsThatAsk().contains(cmd.name)))
            step.answer = SweepAnswer(draw(3));
        StepRecord record;
        step.given = prepareStep(run, cmd, step);
        const qsizetype mark = run.f.callMark();
        record.before = stateOf(run, cmd, mark);
        if (step.given)
            cmd.give(run);
        record.calls = sweepCalls(*run.f.host, mark);
        record.after = stateOf(run, cmd, mark);
        record.boxes = boxTexts(run.f.platform->prompts.shown());
        record.questions = questionTexts(run.f.platform->prompts.shown());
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
    if (saveSequence(run, s))
        saved = stateOf(run, sweepCommands().at(s.steps.last().command), run.f.callMark());
    c.rows = run.designRows();
    if (saved)
        c.findings += unchangedSheetFindings(run, made, QStringLiteral("after the Save"), c.rules);
    c.findings += roundTrip(run, sweepCommands().at(s.steps.last().command), saved, &c.rules);
    if (saved)
        c.findings += unchangedSheetFindings(run, made, QStringLiteral("after the next start"), c.rules);
    run.end();
    return c;
}

// The seeds of the sequences to run: QME_SWEEP_SEQUENCES=<first>-<last>
// (or one seed); in the sample, the first seeds, 1 to kSampledSequences.
// The sample's sequences are the same in every run, so that a test run
// that fails says so again when repeated: seeds drawn anew each run would
// make the test's outcome depend on the draw while a sequence fault is
// still open. scripts/sweep --sequences runs as many further seeds as
// asked.
QList<uint> sequenceSeeds()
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
    return seeds;
}

// The sequences of the sweep's own, given in the sample beside the seeds'
// and as planned (no draw, no fault): each holds a road that once found a
// fault of the sweep's rules or of the program, so that the road stays
// covered whatever the seeds draw.
const QList<Sequence> &fixedSequences()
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
        return all;
    }();
    return sequences;
}

// Whether the sweep's own sequences run: in the sample only.
bool fixedSequencesRun()
{
    return sampling() && qEnvironmentVariable("QME_SWEEP_SEQUENCES").isEmpty();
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

    const Expected expected {control.before, control.after, control.boxes, control.questions,
                             control.beforeCommandsRead};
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
    const bool dumpLeft = std::any_of(boxes.cbegin(), boxes.cend(), [](const QString &box) {
        return box == kDictionaryInUseDumpText.simplified()
            || box == kDictionaryInUseDumpAtExitText.simplified()
            || box.endsWith(QLatin1String("the design is saved."));
    });
    const auto withoutDump = [](QStringList all) {
        all.removeIf([](const QString &row) { return row.startsWith(QLatin1String("runtime form ")); });
        return all;
    };
    const bool dumpMissing = rows != control.rows && dumpLeft
        && withoutDump(rows) == withoutDump(control.rows) && withoutDump(rows) == rows;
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
    if (dumpMissing && withoutDump(run.designRows()) == run.designRows())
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
// sequence without them (see the sequences' rules above).
void TestHostFaultSweep::sequences()
{
    QFETCH(uint, seed);
    QFETCH(int, fixed);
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
    // Set while the run holds the form commands due where the control has
    // read them (see the settled state below).
    bool commandsLeftDue = false;
    for (qsizetype n = 0; n < s.steps.size() && followed; ++n) {
        const SequenceStep &step = s.steps.at(n);
        const StepRecord &want = control.steps.at(n);
        const SweepCommand &cmd = sweepCommands().at(step.command);
        const QString named = QStringLiteral("command %1 (%2 on %3)").arg(n + 1).arg(cmd.name, step.node);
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
            Expected expected {before, want.after, want.boxes, want.questions, QString()};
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
                for (const QString &finding : giveAgain(run, cmd, expected, before.design, stepRules))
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
        // A list of form commands left due is read again before its next
        // use, which the next command's calls then show.
        const bool labelsWait = labelsMayWait(settled.design, before.design);
        bool goesOn = sameState(settled.design, want.settled.design, cmd, false, labelsWait, false,
                                stepRules);
        if (!goesOn && (kind || commandsLeftDue)
            && sameState(settled.design, withCommandsDue(want.settled.design), cmd, false,
                         labelsWait, false, stepRules)) {
            goesOn = true;
            stepRules << QStringLiteral("goes on with the form commands left due (read again at "
                                        "their next use)");
        }
        commandsLeftDue = settled.design.contains(QStringLiteral(" commandsNotLoaded=1 "))
            && !want.settled.design.contains(QStringLiteral(" commandsNotLoaded=1 "));
        if (!goesOn) {
            findings << named + QStringLiteral(": the sequence goes on from another state than "
                                               "the control's: ")
                    + firstDifference(judged(want.settled.design, cmd), judged(settled.design, cmd));
            followed = false;
        }
        for (const QString &rule : std::as_const(stepRules))
            rules << named + QStringLiteral(": ") + rule;
    }
    if (followed) {
        const SweepCommand &last = sweepCommands().at(s.steps.last().command);
        std::optional<State> saved;
        if (saveSequence(run, s))
            saved = stateOf(run, last, run.f.callMark());
        const QStringList rows = run.designRows();
        if (rows != control.rows)
            findings << QStringLiteral("the Save stores other rows than the control's (%1 rows, "
                                       "%2 in the control)%3")
                            .arg(rows.size())
                            .arg(control.rows.size())
                            .arg(rowsDifference(control.rows, rows));
        findings += roundTrip(run, last, saved, &rules);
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

QTEST_MAIN(TestHostFaultSweep)
#include "tst_hostfaultsweep.moc"
