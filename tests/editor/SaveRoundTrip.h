#pragma once

// What a Save stored, held against the next start on the same dictionary:
// the start loads the whole design as the Save left it (every member of
// every record, the tree with its texts and images, the stored form
// version) and asks nothing; a Save right then stores nothing, Exit asks
// nothing, and a start in mode "i" stores nothing either.
//
// Header only, for the test executables of this folder.

#include "DesignRecordText.h"
#include "EditorRunFixture.h"
#include "PlatformDoubles.h"

#include "platform/NodeTree.h"
#include "platform/Prompts.h"
#include "store/globals.h"

#include <functional>

namespace qme::test {

// The command line of a form by mode letter (" " for normal editing).
using ModeLine = std::function<QString(const QString &mode)>;

// The print-orders form's command line by mode letter.
inline QString printOrdersLine(const QString &mode)
{
    return QStringLiteral(
               "dm ord 1130s0001 2   2 D01  00               4,%1,Print orders,erp,%1,2020")
        .arg(mode);
}

// The keys of every node of the tree, in its order.
inline QStringList treeKeys(const NodeTree &tree)
{
    QStringList keys;
    const std::function<void(const Node *)> walk = [&](const Node *node) {
        for (; node; node = node->next()) {
            keys << node->key();
            walk(node->firstChild());
        }
    };
    walk(tree.firstRootNode());
    return keys;
}

// The answer that stores nothing: Cancel where a box offers it, else No,
// else OK.
inline int answerStoringNothing(const ScriptedPrompts::Shown &box)
{
    switch (box.style & 7) {
    case vbYesNoCancel:
        return int(vbCancel);
    case vbYesNo:
        return int(vbNo);
    default:
        return int(vbOK);
    }
}

// The whole design of a running editor: its records, its tree (key, text
// and image of every node at its depth) and the form version its rows
// carry.
inline QStringList savedDesignLines(frm_QuillmarEditor &w)
{
    QStringList lines = designRecordLines();
    lines << QStringLiteral("stored form version %1").arg(glStoredFormVersion);
    const std::function<void(const Node *, int)> walk = [&](const Node *node, int depth) {
        for (; node; node = node->next()) {
            lines << QStringLiteral("tree %1%2 \"%3\" %4")
                         .arg(QString(depth * 2, QLatin1Char(' ')), node->key(), node->text(),
                              node->image());
            walk(node->firstChild(), depth + 1);
        }
    };
    walk(w.tvwGroups().firstRootNode(), 0);
    return lines;
}

// The first row that one list holds and the other does not, both ways.
inline QString firstRowDifference(const QStringList &before, const QStringList &after)
{
    for (const QString &row : before) {
        if (!after.contains(row))
            return QStringLiteral("gone: ") + row;
    }
    for (const QString &row : after) {
        if (!before.contains(row))
            return QStringLiteral("new: ") + row;
    }
    return QString();
}

// The design lines but those of the members named, and the number of
// slots in use.
inline QStringList withoutMembers(const QStringList &lines, const QStringList &members)
{
    QStringList kept;
    for (const QString &line : lines) {
        // Nor the slots in use: the load packs the live fields, so slots a
        // command left dead behind the last live one are not counted.
        if (!members.contains(recordMember(line)) && !line.startsWith(QLatin1String("fields = ")))
            kept << line;
    }
    return kept;
}

// Run right after a Save in f's window: the next start, a Save, Exit and a
// start in mode "i", each on the form of line, as set out above. Every box
// shown on the way is recorded and answered No or Cancel where it asks, so
// that nothing is stored by an answer. The members the load does not give
// back (membersTheLoadDoesNotGiveBack) and those named in leftOut are not
// compared. One text per finding; none when the Save comes back as it
// was stored.
inline QStringList saveRoundTripFindings(EditorRunFixture &f, const ModeLine &line,
                                         const QStringList &leftOut = {})
{
    QStringList findings;
    const QString form = line(QStringLiteral(" ")).section(QLatin1Char(' '), 2, 2);
    if (!f.window || f.window->programEnded() || gbDesignChanged)
        return {QStringLiteral("the Save did not store the design")};
    const QStringList notCompared = membersTheLoadDoesNotGiveBack() + leftOut;
    const QStringList saved = withoutMembers(savedDesignLines(*f.window), notCompared);
    const QStringList rows = f.designRows(form);

    ScriptedPrompts &prompts = f.platform->prompts;
    const bool wasLenient = prompts.lenient;
    const auto wasAnswering = prompts.answerFor;
    prompts.lenient = true;
    prompts.answerFor = answerStoringNothing;
    const auto boxesSince = [&prompts](qsizetype from) {
        QStringList texts;
        for (qsizetype i = from; i < prompts.shown().size(); ++i)
            texts << prompts.shown().at(i).text.simplified();
        return texts.join(QStringLiteral(" | "));
    };

    // The next start.
    qsizetype mark = prompts.shown().size();
    f.window.reset();
    frm_QuillmarEditor &w = f.openLine(line(QStringLiteral(" ")));
    if (w.programEnded()) {
        findings << QStringLiteral("the next start ended the program");
    } else {
        if (prompts.shown().size() > mark)
            findings << QStringLiteral("the next start shows: ") + boxesSince(mark);
        if (gbDesignChanged)
            findings << QStringLiteral("the next start finds the design changed");
        const QString loaded
            = recordDifferences(saved, withoutMembers(savedDesignLines(w), notCompared),
                                QStringLiteral("saved"), QStringLiteral("loaded"));
        if (!loaded.isEmpty())
            findings << QStringLiteral("the next start loads another design: ") + loaded;

        // A Save right then.
        mark = prompts.shown().size();
        w.mnuFSave_Click();
        const QString stored = firstRowDifference(rows, f.designRows(form));
        if (!stored.isEmpty())
            findings << QStringLiteral("a Save right after the start stores: ") + stored;
        if (prompts.shown().size() > mark)
            findings << QStringLiteral("a Save right after the start shows: ") + boxesSince(mark);

        // Exit.
        mark = prompts.shown().size();
        w.mnuFExit_Click();
        if (prompts.shown().size() > mark)
            findings << QStringLiteral("Exit asks: ") + boxesSince(mark);
        if (!w.programEnded())
            findings << QStringLiteral("Exit did not end the program");
    }

    // A start in mode "i", which stores what the start changed and ends.
    mark = prompts.shown().size();
    f.ends.clear();
    f.window.reset();
    f.openLine(line(QStringLiteral("i")));
    if (f.ends != QList<int> {0})
        findings << QStringLiteral("the start in mode \"i\" did not end by itself with status 0");
    const QString unattended = firstRowDifference(rows, f.designRows(form));
    if (!unattended.isEmpty())
        findings << QStringLiteral("the start in mode \"i\" stores: ") + unattended;
    if (prompts.shown().size() > mark)
        findings << QStringLiteral("the start in mode \"i\" shows: ") + boxesSince(mark);

    prompts.lenient = wasLenient;
    prompts.answerFor = wasAnswering;
    return findings;
}

} // namespace qme::test
