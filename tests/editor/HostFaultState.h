#pragma once

// What the host-fault sweep (tst_hostfaultsweep.cpp) reads of a run and how
// it compares two runs: the calls a command made, the faults it is given,
// the state a command leaves (the model, the tree, the states a later
// command reads) as text, the rules that compare two such states, and the
// Save and next start that close each run.

#include "DesignRecordText.h"
#include "HostCalls.h"
#include "HostFaultSweep.h"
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

#include <algorithm>
#include <functional>
#include <optional>
#include <random>

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

namespace qme::test {

// The faults each call is given: the call answered "in use" or refused,
// or every call from it on answered "in use" until the command returns.
struct Fault
{
    qint32 error;
    bool lasting;
    const char *name;
};

inline const QList<Fault> &faults()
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
inline const QStringList &viewItems()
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
inline QString sessionsStarted(const sim::VemoSimulator &host, qsizetype from)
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

inline QString flagsText(SweepRun &run, qsizetype from)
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
inline bool sheetWithCommandsDue(const QString &design)
{
    return design.contains(QStringLiteral("\nsheet: shown"))
        && design.contains(QStringLiteral(" commandsNotLoaded=1 "));
}

inline QString treeText(const NodeTree &tree)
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
inline QString memberOf(const QString &line)
{
    return recordMember(line);
}

// The members that the layout (with whether a group holds check boxes
// only) and the tree's links (with the group levels and whether a field
// follows another) work out from the tree at every Save and every link
// rebuild: a Save that stored nothing, or a command given back after its
// rebuild, may have refreshed them, and what they store is compared in
// the rows and in the next start.
inline const QSet<QString> kDerivedMembers = {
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
inline const QSet<QString> kChangeMarks = {
    QStringLiteral("bChanged"),
    QStringLiteral("bChanged301"),
    QStringLiteral("bChanged302"),
    QStringLiteral("bChanged308"),
};

// The field flags the Save's design check puts right before it stores (a
// dependent field with no field before it, a linked constant without an
// option set above it): a Save that then stored nothing keeps them, as it
// keeps the change marks, and the next Save stores them.
inline const QSet<QString> kSaveNormalized = {
    QStringLiteral("bDependent"),
    QStringLiteral("iLinkedConst"),
};

// The store's working marks of what its transaction wrote, set afresh by
// every store before it writes and read only by its own roll-back.
inline const QSet<QString> kWorkingMarks = {
    QStringLiteral("bStoredToggled"),
    QStringLiteral("b302ExistsToggled"),
};

// A text without the lines of members in members, and without the omod
// list when dropOmods.
inline QString without(const QString &text, const QSet<QString> &members, bool dropOmods = false)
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
inline bool isUnfetchedDomain(const QString &entry)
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
inline bool givenByTheHost(const QString &entry, const QString &before, const QString &control)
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
inline State modelState()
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
inline State stateOf(SweepRun &run, const SweepCommand &command, qsizetype from)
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
inline QString withoutSheetsDomain(const QString &design)
{
    static const QRegularExpression open(QStringLiteral("\ninput: sheet on (\\d+)"));
    const QRegularExpressionMatch m = open.match(design);
    if (!m.hasMatch())
        return design;
    QString text = design;
    text.remove(QRegularExpression(QStringLiteral("(^|\n)field %1\\.nDomainIndex = [^\n]*").arg(m.captured(1))));
    return text;
}

// The elements of the virtual groups a state holds.
inline QSet<QString> virtualGroupsOf(const QString &design)
{
    static const QRegularExpression virtualGroup(
        QStringLiteral("^group (\\d+)\\.bVirtualGroup = True$"),
        QRegularExpression::MultilineOption);
    QSet<QString> groups;
    for (auto m = virtualGroup.globalMatch(design); m.hasNext();)
        groups << m.next().captured(1);
    return groups;
}

// The text without the virtual groups: the link rebuild a command runs
// before it works (a copy, a paste, a store) frees them and makes them
// afresh from the tree, in whatever slots are free, so a command given
// back after its rebuild may hold them elsewhere; what they store is
// compared in the rows and in the next start.
inline QString withoutVirtualGroups(const QString &design)
{
    const QSet<QString> groups = virtualGroupsOf(design);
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

inline QString judged(const QString &design, const SweepCommand &command, bool beforeIt = false,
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
inline QRegularExpression unreadField()
{
    return QRegularExpression(
        QStringLiteral("^field (\\d+)\\.(bDocuChecked = False|sLabelDescSO = |sLabelDescMO = )$"),
        QRegularExpression::MultilineOption);
}

// The lines of the fields' unread members in the slots given: each value a
// set of members; a label's tree line goes with its text.
inline QString withoutMembers(const QString &text, const QHash<QString, QSet<QString>> &unread)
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
inline void noteUnread(const QString &text, QHash<QString, QSet<QString>> &unread, bool labels = true)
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

inline std::pair<QString, QString> withoutReadsLeft(const QString &a, const QString &b, bool labels)
{
    QHash<QString, QSet<QString>> unread;
    noteUnread(a, unread, labels);
    noteUnread(b, unread, labels);
    return {withoutMembers(a, unread), withoutMembers(b, unread)};
}

// The lines either text holds and the other does not (the first few),
// for the log of a rule that let them pass.
inline QString differingLines(const QString &a, const QString &b)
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
inline bool sameButReadsLeft(const QString &a, const QString &b, QString *rule = nullptr, bool labels = true)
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
inline QString viewOf(const QString &design)
{
    static const QRegularExpression view(QStringLiteral("\nview:[^\n]*"));
    return view.match(design).captured();
}

// Whether a state may leave label texts for their next use: not when it
// shows another view than the state before the command (see
// sameButReadsLeft).
inline bool labelsMayWait(const QString &state, const QString &before)
{
    return viewOf(state) == viewOf(before);
}

inline QString withoutSheetPage(const QString &design);

// The lines that name a group's record, its element captured.
inline const QRegularExpression &groupLine()
{
    static const QRegularExpression line(QStringLiteral("^group (\\d+)\\."),
                                         QRegularExpression::MultilineOption);
    return line;
}

// The elements of the real groups a state holds, in their order.
inline QList<int> realGroupsOf(const QString &design)
{
    const QSet<QString> virtualGroups = virtualGroupsOf(design);
    QList<int> real;
    for (auto m = groupLine().globalMatch(design); m.hasNext();) {
        const QString element = m.next().captured(1);
        if (!virtualGroups.contains(element) && !real.contains(element.toInt()))
            real << element.toInt();
    }
    std::sort(real.begin(), real.end());
    return real;
}

// The key in the state to of the group that key names in the state from:
// the real group of the same place in their order (see withGroupsRanked).
// Other keys as they are.
inline QString sameGroupKey(const QString &from, const QString &to, const QString &key)
{
    if (!key.startsWith(QLatin1String("g_")))
        return key;
    const QList<int> was = realGroupsOf(from);
    const QList<int> is = realGroupsOf(to);
    const qsizetype rank = was.indexOf(key.mid(2).toInt());
    if (rank < 0 || was.size() != is.size())
        return key;
    return QStringLiteral("g_") + QString::number(is.at(rank));
}

// The text with what group captures of each match of pattern given by to.
inline QString withCapturesReplaced(const QString &text, const QRegularExpression &pattern,
                                    int group, const std::function<QString(const QString &)> &to)
{
    QString replaced;
    qsizetype at = 0;
    for (auto m = pattern.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch g = m.next();
        replaced += text.mid(at, g.capturedStart(group) - at) + to(g.captured(group));
        at = g.capturedEnd(group);
    }
    return replaced + text.mid(at);
}

// Where virtual groups stand when the real ones are numbered in their
// order: apart from every rank, and still read as virtual groups.
inline constexpr int kVirtualGroupsApart = 1000000;

// The state with its real groups numbered in their order (0, 1, 2, ...),
// in their records, their alignments and their node keys, and the virtual
// groups apart: a link rebuild makes the virtual groups in whatever slots
// are free, and a group made after it takes the next free one, so two runs
// whose virtual groups stand in other slots (one left the rebuild to the
// next use of the form commands an earlier fault left due) number the same
// new group otherwise. The Save numbers the groups by their slots, which
// the rows and the next start compare.
inline QString withGroupsRanked(const QString &design)
{
    // A group's alignment names a group by its element: its own, negated,
    // by default, another's otherwise; 0 names none.
    static const QRegularExpression alignment(
        QStringLiteral("^group \\d+\\.lAlignmentGroupId = -?([1-9]\\d*)$"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression groupKey(QStringLiteral("\\bg_(\\d+)\\b"));
    const QSet<QString> virtualGroups = virtualGroupsOf(design);
    const QList<int> real = realGroupsOf(design);
    const auto ranked = [&real, &virtualGroups](const QString &element) {
        if (virtualGroups.contains(element))
            return QString::number(kVirtualGroupsApart + element.toInt());
        const qsizetype rank = real.indexOf(element.toInt());
        return rank < 0 ? element : QString::number(rank);
    };
    QString text = withCapturesReplaced(design, groupLine(), 1, ranked);
    text = withCapturesReplaced(text, alignment, 1, ranked);
    return withCapturesReplaced(text, groupKey, 1, ranked);
}

// Whether two states are the same for the sweep, and which of its
// allowances made them so, appended to rules for the run's log: the
// domain a sheet still open holds (withoutSheetsDomain), and the reads
// left for their next use (sameButReadsLeft). page: the sheet's page left
// out (withoutSheetPage). beforeIt: as judged.
inline bool sameStateAsNumbered(const QString &a, const QString &b, const SweepCommand &command,
                                bool beforeIt, bool labels, bool page, QStringList &rules)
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

// As sameStateAsNumbered, and where the two states' virtual groups stand
// in other slots, with their groups numbered in their order
// (withGroupsRanked).
inline bool sameState(const QString &a, const QString &b, const SweepCommand &command,
                      bool beforeIt, bool labels, bool page, QStringList &rules)
{
    if (sameStateAsNumbered(a, b, command, beforeIt, labels, page, rules))
        return true;
    if (virtualGroupsOf(a) == virtualGroupsOf(b)
        || !sameStateAsNumbered(withGroupsRanked(a), withGroupsRanked(b), command, beforeIt, labels,
                                page, rules))
        return false;
    rules << QStringLiteral("the groups numbered in their order: the virtual groups stand in other "
                            "slots, and a group made after them in another free one");
    return true;
}

// A state with the property sheet's page left out: a check of the sheet
// that got no answer shows the page of its box, which is its one answer,
// and the sheet keeps that page when the command is given again.
inline QString withoutSheetPage(const QString &design)
{
    static const QRegularExpression page(QStringLiteral("(\ninput: sheet on \\d+), page \\d+"));
    return QString(design).replace(page, QStringLiteral("\\1"));
}

// The first line where two texts differ, both ways (with QME_SWEEP_VERBOSE
// the first twenty).
inline QString firstDifference(const QString &a, const QString &b)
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

inline QStringList boxTexts(const QList<ScriptedPrompts::Shown> &shown)
{
    QStringList texts;
    for (const ScriptedPrompts::Shown &s : shown)
        texts << (s.input ? QStringLiteral("[input] ") : QString()) + s.text.simplified();
    return texts;
}

// The texts of the boxes that asked the user something.
inline QStringList questionTexts(const QList<ScriptedPrompts::Shown> &shown)
{
    QStringList questions;
    for (const ScriptedPrompts::Shown &box : shown) {
        if (isQuestion(box))
            questions << boxTexts({box}).constFirst();
    }
    return questions;
}

// The box of a dump not made (it met the lock, or the host refused it):
// the design is stored, the next Save dumps.
inline bool isDumpLeftBox(const QString &text)
{
    return text == kDictionaryInUseDumpText.simplified()
        || text == kDictionaryInUseDumpAtExitText.simplified()
        || text.endsWith(QLatin1String("the design is saved."));
}

inline bool isInUseBox(const QString &text)
{
    for (const QString &inUse : {kDictionaryInUseText, kDictionaryInUseReadText,
                                 kDictionaryInUseDumpText, kDictionaryInUseDumpAtExitText}) {
        if (text == inUse.simplified())
            return true;
    }
    return false;
}

// The first row of rows that others lacks, both ways.
inline QString rowsDifference(const QStringList &expected, const QStringList &rows)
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

inline bool running(SweepRun &run)
{
    return !run.w->programEnded() && run.f.ends.isEmpty();
}

// Save while the program runs (its command, as Ctrl+S gives it, also
// while a preview holds the menu); whether it left the design unchanged
// (stored, or nothing to store).
inline bool saveIfRunning(SweepRun &run)
{
    if (!running(run))
        return false;
    run.w->mnuFSave_Click();
    return !gbDesignChanged;
}

// A further change: the first field of the tree (in its order) with a
// field before it and no children, moved up. False when there is none.
inline bool furtherChange(SweepRun &run)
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
inline QString asReloaded(const QString &design)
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
inline QString withoutDeletedCommands(const QString &design, QStringList *dropped = nullptr)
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

// The rows without those of the runtime form.
inline QStringList withoutRuntimeForm(QStringList rows)
{
    rows.removeIf(
        [](const QString &row) { return row.startsWith(QLatin1String("runtime form ")); });
    return rows;
}

// The rows without those of the runtime form when before holds none.
inline QStringList withoutNewDump(const QStringList &rows, const QStringList &before)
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
inline QStringList roundTrip(SweepRun &run, const SweepCommand &command, const std::optional<State> &saved,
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
inline void closeSheet(SweepRun &run)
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
inline QStringList unchangedSheetFindings(SweepRun &run, const QStringList &keys, const QString &when,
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

} // namespace qme::test
