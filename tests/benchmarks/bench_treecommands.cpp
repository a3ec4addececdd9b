// Times the edit commands on the main tree of a design of 999 fields, each
// as the user runs it through the main window, and shows what each asks of
// the host:
//   command states   the rules of the edit commands (the window's
//                    mUpdateCommandStates) with each node of the tree
//                    selected in turn: the total and per node;
//   moves            Move up, down, left and right of the field with the
//                    most siblings before it and of the group with the
//                    largest subtree, through the Move menu's handlers;
//                    Move left, which is off directly under the form, of
//                    the same choice among the nodes below a group (and of
//                    the first two too when they stand below one). Every
//                    move row times a move: its menu item is on and the
//                    node stands elsewhere afterwards;
//   drag over        the drop-highlight rules (TreeCommands::mDragOverNode)
//                    with the largest group dragged over every node of the
//                    tree: the total and per node;
//   drop             the largest group dragged onto the form and dropped:
//                    the rules for the form, then the window's drop;
//   inserts          Insert group, field and picture at the end of the
//                    largest group, through the Edit menu's handlers;
//   delete           Delete of the largest group, answered Yes; once more
//                    with the form commands not loaded yet, so that the
//                    delete loads them first.
// It prints a table: for each command the wall time of the handler, the
// time of the events it leaves behind for the window (the view's layout
// and paint, run right after it), their total, the part spent inside the
// simulated host, and the host calls by function name; then notes per
// command: the spread over the rounds, the calls the model made of its
// host services (the domain fetch, the form-command load), the messages
// and questions shown and where the node went. The goal of every command,
// handler and events together, is 100 ms on this design in a Release
// build; a figure above it is marked "over goal". For the two sweeps the
// goal is that of one node: the mean per node or the slowest node.
//
// Setup, not timed: a fresh dictionary from the bundled seed behind the
// simulated host, the session of the demo form (dm ord "1110m0001") with
// its table descriptions, enumerations and object set; the model's host
// services are the program's own bridge with the store's hooks. The design
// comes from the generator (seed 1), is linked as a load leaves it and
// filled into the main window, shown offscreen with its tree view. Every
// command that changes the design gets the design made and filled afresh
// before each round; before each round the command's node is selected and
// brought into view, as a click on it leaves it.
//
// Messages go to a recording message service that answers every question
// Yes: the texts the program's own message service would fetch from the
// host for a box are not among the calls counted.
//
// Run by hand: bench_treecommands [rounds]  (default 9); --short runs one
// round on a design of 120 fields. Uses the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. Exits with 1, the reasons on the standard
// error output, when the setup fails or a command did not do what it
// should (a move whose item is off or that left the node where it was, an
// insert that added no node, a delete that left the group, a box).

#include "BenchSupport.h"
#include "model/Items.h"
#include "platform/NodeDragData.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QMimeData>

#include <functional>

using namespace qme;
using namespace qme::bench;
using namespace qme::test;

namespace {

constexpr quint32 kSeed = 1;
constexpr double kGoalMs = 100.0;

// A command's row: for a sweep over nodes also the nodes, and per round
// the slowest node.
struct CommandRow : Measured
{
    int nodes = 0;
    std::vector<double> slowestNode;
    QString slowestKey;
};

class TreeCommandsBench : public EditorBench
{
public:
    bool setUp()
    {
        openSession();
        if (!createDictionary() || !startEditor())
            return false;
        if (!rebuild())
            return false;
        // The nodes the commands work on, the same in every rebuild.
        QList<Node *> nodes;
        collectNodes(tree().firstRootNode(), nodes);
        // Directly under the form neither can move left; the same choice
        // among the nodes below a group gives the Move left that can.
        const Node *form = tree().node(kRootKey);
        int bestGroup = 0;
        int bestPosition = -1;
        int bestInnerGroup = 0;
        int bestInnerPosition = -1;
        for (Node *node : std::as_const(nodes)) {
            const bool inner = node->parent() && node->parent() != form;
            if (gbIsGroupKey(node->key()) && node != form) {
                const int size = subtreeSize(node);
                if (size > bestGroup) {
                    bestGroup = size;
                    m_groupKey = node->key();
                }
                if (inner && size > bestInnerGroup) {
                    bestInnerGroup = size;
                    m_innerGroupKey = node->key();
                }
            } else if (gbIsFieldKey(node->key())) {
                const int position = TreeCommands::mlGetSiblingPosition(node);
                if (position > bestPosition) {
                    bestPosition = position;
                    m_fieldKey = node->key();
                }
                if (inner && position > bestInnerPosition) {
                    bestInnerPosition = position;
                    m_innerFieldKey = node->key();
                }
            }
        }
        if (m_groupKey.isEmpty() || m_fieldKey.isEmpty())
            return fail(QStringLiteral("the design has no group or no field"));
        m_groupSubtree = bestGroup;
        m_fieldSiblingsBefore = bestPosition;
        return true;
    }

    // The generated design made afresh and filled into the window.
    bool rebuild()
    {
        return refill(
            [this](NodeTree &groups) { return generateDesign(groups, designFields(), kSeed); });
    }

    bool itemEnabled(const char *name) const
    {
        const QAction *item = m_window->menuItem(QString::fromLatin1(name));
        return item && item->isEnabled();
    }

    // Times a rule over every node of a fresh design, node by node; the
    // events run once after the whole sweep. Each round before readies the
    // sweep (not timed; false stops) and after looks at it; visit runs the
    // rule on one node and gives the time of the rule alone.
    bool sweep(CommandRow &row, const std::function<double(Node *)> &visit,
               const std::function<bool()> &before = {}, const std::function<void()> &after = {})
    {
        if (!rebuild())
            return false;
        QList<Node *> nodes;
        collectNodes(tree().firstRootNode(), nodes);
        row.nodes = int(nodes.size());
        for (int round = 0; round < m_rounds; ++round) {
            if (before && !before())
                return false;
            const RoundStart start = startRound();
            double total = 0;
            double slowest = 0;
            QString slowestKey;
            for (Node *node : std::as_const(nodes)) {
                const double one = visit(node);
                total += one;
                if (one > slowest) {
                    slowest = one;
                    slowestKey = node->key();
                }
            }
            row.events.push_back(millisecondsOf([] { QApplication::processEvents(); }));
            row.handler.push_back(total);
            row.slowestNode.push_back(slowest);
            if (round == 0)
                row.slowestKey = slowestKey;
            endRound(row, round, start);
            if (after)
                after();
        }
        return true;
    }

    // The command states with every node selected in turn.
    CommandRow commandStates()
    {
        CommandRow row;
        row.name = QStringLiteral("Command states, each node");
        const bool swept = sweep(row, [&](Node *node) {
            m_window->mSelectNode(node);
            return millisecondsOf([&] { m_window->mUpdateCommandStates(); });
        });
        if (swept)
            row.notes << QStringLiteral("the node selected before each, not timed; the events "
                                        "once after the whole sweep");
        return row;
    }

    // The drop-highlight rules with the largest group dragged over every
    // node.
    CommandRow dragOver()
    {
        CommandRow row;
        row.name = QStringLiteral("Drag over each node, %1 dragged").arg(m_groupKey);
        int refused = 0;
        int highlighted = 0;
        const bool swept = sweep(
            row,
            [&](Node *node) {
                bool accepted = false;
                const double one = millisecondsOf(
                    [&] { accepted = m_window->treeCommands().mDragOverNode(node); });
                refused += accepted ? 0 : 1;
                highlighted += tree().dropHighlight() == node ? 1 : 0;
                return one;
            },
            [&] {
                refused = 0;
                highlighted = 0;
                return select(m_groupKey) != nullptr;
            },
            [&] {
                if (tree().selectedItem() != tree().node(m_groupKey))
                    fail(row.name + QStringLiteral(": the rules changed the selection"));
            });
        if (swept)
            row.notes << QStringLiteral("the rules only; %1 nodes of its own subtree refused, %2 "
                                        "highlighted")
                             .arg(refused)
                             .arg(highlighted);
        return row;
    }

    // One Move command of the node of key, on a fresh design each round.
    CommandRow move(const QString &title, const QString &key, const char *item,
                    void (frm_QuillmarEditor::*handler)(), const QString &why = QString())
    {
        CommandRow row;
        row.name = QStringLiteral("%1, %2 %3")
                       .arg(title,
                            gbIsGroupKey(key) ? QStringLiteral("group") : QStringLiteral("field"),
                            key);
        QString placeBefore;
        measure(
            row,
            [&] {
                if (!rebuild() || !select(key))
                    return false;
                // With its item off the handler returns at once: the row
                // would time nothing.
                if (!itemEnabled(item))
                    return fail(row.name + QStringLiteral(": the menu item is off"));
                placeBefore = placeOf(key);
                return true;
            },
            [&] { (m_window.get()->*handler)(); },
            [&]() -> QString {
                if (tree().selectedItem() != tree().node(key))
                    return QStringLiteral("the moved node is not selected");
                if (placeOf(key) == placeBefore)
                    return QStringLiteral("the node did not move");
                return QString();
            });
        const QString note = QStringLiteral("from %1 to %2").arg(placeBefore, placeOf(key));
        row.notes << (why.isEmpty() ? note : why + QStringLiteral("; ") + note);
        return row;
    }

    // Whether the node of key stands directly under the form, where Move
    // left is off.
    bool underTheForm(const QString &key)
    {
        const Node *node = tree().node(key);
        return node && node->parent() == tree().node(kRootKey);
    }

    // Where the node stands: its parent's key and its position there.
    QString placeOf(const QString &key)
    {
        const Node *node = tree().node(key);
        if (!node)
            return QStringLiteral("nowhere");
        const Node *parent = node->parent();
        return QStringLiteral("%1[%2]")
            .arg(parent ? parent->key() : QStringLiteral("top"))
            .arg(TreeCommands::mlGetSiblingPosition(node));
    }

    // The largest group dragged onto the form and dropped there.
    CommandRow drop()
    {
        CommandRow row;
        row.name = QStringLiteral("Drop, group %1 onto the form").arg(m_groupKey);
        QString before;
        measure(
            row,
            [&] {
                if (!rebuild() || !select(m_groupKey))
                    return false;
                before = placeOf(m_groupKey);
                return true;
            },
            [&] {
                TreeCommands &commands = m_window->treeCommands();
                commands.mDragOverNode(tree().node(kRootKey));
                std::unique_ptr<QMimeData> data(
                    makeNodeDragData(QStringLiteral("tvwGroups"), m_groupKey));
                m_window->nodeDrop(m_window->tvwGroupsView(), data.get(), QPoint());
            },
            [&]() -> QString {
                const Node *node = tree().node(m_groupKey);
                if (!node || node->parent() != tree().node(kRootKey) || node->next())
                    return QStringLiteral("the group is not the form's last child");
                return QString();
            });
        row.notes << QStringLiteral("the rules for the form and the window's drop; from %1 to %2")
                         .arg(before, placeOf(m_groupKey));
        return row;
    }

    // An insert at the end of the largest group.
    CommandRow insert(const QString &what, void (frm_QuillmarEditor::*handler)(), bool fieldKind)
    {
        CommandRow row;
        row.name = QStringLiteral("Insert %1, end of %2").arg(what, m_groupKey);
        QString selectedKey;
        int nodesBefore = 0;
        measure(
            row,
            [&] {
                if (!rebuild() || (fieldKind && !makeRoomForOneField()))
                    return false;
                const Node *group = tree().node(m_groupKey);
                const Node *last = group ? group->lastChild() : nullptr;
                if (!last)
                    return false;
                // A field or picture goes after the last child where that is
                // a field that lets a node follow; under a group node it
                // goes last.
                selectedKey = last->key();
                if (fieldKind
                    && (!gbIsFieldKey(last->key()) || !TreeCommands::mbInsertPositionAllowed(last)))
                    selectedKey = m_groupKey;
                nodesBefore = tree().count();
                return select(selectedKey) != nullptr;
            },
            [&] { (m_window.get()->*handler)(); },
            [&]() -> QString {
                const Node *group = tree().node(m_groupKey);
                const Node *added = tree().selectedItem();
                if (tree().count() != nodesBefore + 1 || !added || added->parent() != group
                    || added->next())
                    return QStringLiteral("no node was added as the group's last child");
                return QString();
            });
        row.notes << QStringLiteral("%1 selected").arg(selectedKey);
        return row;
    }

    // The design holds the 999 fields a Save stores, past which a field or
    // picture is refused: a field without children outside the measured
    // group is deleted first (its question answered Yes), untimed.
    bool makeRoomForOneField()
    {
        const Node *group = tree().node(m_groupKey);
        const Node *spare = nullptr;
        const std::function<void(const Node *)> walk = [&](const Node *node) {
            for (; node && !spare; node = node->next()) {
                if (node == group)
                    continue;
                if (gbIsFieldKey(node->key()) && !node->firstChild())
                    spare = node;
                else
                    walk(node->firstChild());
            }
        };
        walk(tree().firstRootNode());
        if (!spare || !select(spare->key()))
            return false;
        const int nodesBefore = tree().count();
        m_messages->answers = {vbYes, vbYes};
        m_window->mnuEDelete_Click();
        m_messages->answers.clear();
        return tree().count() == nodesBefore - 1;
    }

    // Delete of the largest group, answered Yes.
    CommandRow deleteGroup(bool commandsLoaded)
    {
        CommandRow row;
        row.name = QStringLiteral("Delete, group %1").arg(m_groupKey);
        if (!commandsLoaded)
            row.name += QStringLiteral(", commands unloaded");
        QString note
            = QStringLiteral("%1 nodes removed, the question answered Yes").arg(m_groupSubtree);
        if (!commandsLoaded)
            note += QStringLiteral("; the form commands not loaded before");
        row.notes << note;
        int nodesBefore = 0;
        measure(
            row,
            [&] {
                if (!rebuild() || !select(m_groupKey))
                    return false;
                // The generated design has no form commands and counts them
                // as loaded; not loaded, the delete loads those of the form.
                gbCommandsNotLoaded = !commandsLoaded;
                nodesBefore = tree().count();
                m_messages->answers.clear();
                for (int i = 0; i < 100; ++i)
                    m_messages->answers << vbYes;
                return true;
            },
            [&] { m_window->mnuEDelete_Click(); },
            [&]() -> QString {
                if (tree().contains(m_groupKey)
                    || tree().count() != nodesBefore - m_groupSubtree)
                    return QStringLiteral("the group's subtree was not removed");
                return QString();
            });
        m_messages->answers.clear();
        gbCommandsNotLoaded = false;
        return row;
    }

    QString groupKey() const { return m_groupKey; }
    QString fieldKey() const { return m_fieldKey; }
    QString innerGroupKey() const { return m_innerGroupKey; }
    QString innerFieldKey() const { return m_innerFieldKey; }
    int groupSubtree() const { return m_groupSubtree; }
    int fieldSiblingsBefore() const { return m_fieldSiblingsBefore; }
    int nodeCount() { return tree().count(); }

private:
    QString m_groupKey;
    QString m_fieldKey;
    QString m_innerGroupKey;
    QString m_innerFieldKey;
    int m_groupSubtree = 0;
    int m_fieldSiblingsBefore = 0;
};

const char *verdict(double ms)
{
    return ms <= kGoalMs ? "ok" : "over goal";
}

// The figure the goal is judged by: handler and events of one command; for
// a sweep the mean per node or its slowest node, whichever is higher.
double goalFigure(const CommandRow &row)
{
    const double total = median(row.handler) + median(row.events);
    return row.nodes > 0 ? qMax(total / row.nodes, median(row.slowestNode)) : total;
}

void printTable(const std::vector<CommandRow> &rows)
{
    std::printf("%-44s %9s %9s %9s %8s  %-9s  %s\n", "command", "total ms", "handler", "events",
                "in host", "goal", "host calls");
    for (const CommandRow &row : rows) {
        if (row.handler.empty()) {
            std::printf("%-44s not measured\n", qPrintable(row.name));
            continue;
        }
        const double handler = median(row.handler);
        const double events = median(row.events);
        const QString calls = describedCalls(row.hostCalls);
        std::printf("%-44s %9.3f %9.3f %9.3f %8.3f  %-9s  %s\n", qPrintable(row.name),
                    handler + events, handler, events, median(row.inHost),
                    verdict(goalFigure(row)), qPrintable(calls));
        if (row.nodes > 0) {
            const QString perNode = QStringLiteral("  per node (%1 nodes)").arg(row.nodes);
            std::printf("%-44s %9.4f %9.4f %9.4f %8s\n", qPrintable(perNode),
                        (handler + events) / row.nodes, handler / row.nodes, events / row.nodes,
                        "");
            const QString slowest = QStringLiteral("  slowest node (%1)").arg(row.slowestKey);
            std::printf("%-44s %9s %9.4f\n", qPrintable(slowest), "", median(row.slowestNode));
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    const BenchRun how = benchRun(app.arguments());
    const int rounds = how.rounds(9);

    TreeCommandsBench bench;
    bench.setRounds(rounds);
    bench.setDesignFields(how.size(kDesignFields, kShortDesignFields));
    std::vector<CommandRow> rows;
    bool completed = bench.setUp();
    if (completed) {
        const GeneratedDesign &design = bench.design();
        std::printf("bench_treecommands: %d fields in %d groups, %d nodes, seed %u, %d rounds "
                    "(medians)\n",
                    design.fieldCount, design.groupCount, bench.nodeCount(), kSeed, rounds);
        std::printf("  largest group %s: %d nodes in its subtree; field with the most siblings "
                    "before it: %s (%d)\n",
                    qPrintable(bench.groupKey()), bench.groupSubtree(),
                    qPrintable(bench.fieldKey()), bench.fieldSiblingsBefore());
        std::printf("  times in ms, medians over the rounds: the handler, the events it leaves "
                    "for the window (layout, paint),\n  their total, and the part of it spent "
                    "inside the simulated host; goal: every command at most %.0f ms in total\n\n",
                    kGoalMs);
        std::fflush(stdout);

        const auto run = [&](CommandRow row) { rows.push_back(std::move(row)); };
        run(bench.commandStates());
        struct MoveCommand
        {
            const char *title;
            const char *item;
            void (frm_QuillmarEditor::*handler)();
        };
        const MoveCommand moves[] = {
            {"Move up", "mnuMUp", &frm_QuillmarEditor::mnuMUp_Click},
            {"Move down", "mnuMDown", &frm_QuillmarEditor::mnuMDown_Click},
            {"Move left", "mnuMLeft", &frm_QuillmarEditor::mnuMLeft_Click},
            {"Move right", "mnuMRight", &frm_QuillmarEditor::mnuMRight_Click},
        };
        const MoveCommand &left = moves[2];
        for (const QString &key : {bench.fieldKey(), bench.groupKey()}) {
            for (const MoveCommand &m : moves) {
                if (&m != &left || !bench.underTheForm(key))
                    run(bench.move(QString::fromLatin1(m.title), key, m.item, m.handler));
            }
        }
        if (!bench.innerFieldKey().isEmpty())
            run(bench.move(QString::fromLatin1(left.title), bench.innerFieldKey(), left.item,
                           left.handler,
                           QStringLiteral("the field with the most siblings before it below a "
                                          "group")));
        if (!bench.innerGroupKey().isEmpty())
            run(bench.move(QString::fromLatin1(left.title), bench.innerGroupKey(), left.item,
                           left.handler, QStringLiteral("the largest group below a group")));
        const QString field = QStringLiteral("field");
        const QString group = QStringLiteral("group");
        run(bench.dragOver());
        run(bench.drop());
        run(bench.insert(group, &frm_QuillmarEditor::mnuEInsertGroup_Click, false));
        run(bench.insert(field, &frm_QuillmarEditor::mnuEInsertField_Click, true));
        run(bench.insert(QStringLiteral("picture"), &frm_QuillmarEditor::mnuInsertPicture_Click,
                         true));
        run(bench.deleteGroup(true));
        run(bench.deleteGroup(false));

        printTable(rows);
        int over = 0;
        for (const CommandRow &row : rows)
            over += !row.handler.empty() && goalFigure(row) > kGoalMs ? 1 : 0;
        std::printf("\n%d of %zu rows over the goal of %.0f ms\n\n", over, rows.size(), kGoalMs);
        printNotes(rows);
    }
    return bench.finish(completed);
}
