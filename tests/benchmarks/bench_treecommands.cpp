// Times the edit commands on the main tree of a design of 999 fields, each
// as the user runs it through the main window, and shows what each asks of
// the host:
//   command states   the rules of the edit commands (the window's
//                    mUpdateCommandStates) with each node of the tree
//                    selected in turn: the total and per node;
//   moves            Move up, down, left and right of the field with the
//                    most siblings before it and of the group with the
//                    largest subtree, through the Move menu's handlers;
//                    when these stand directly under the form, where
//                    Move left is off, Move left also of the same choice
//                    among the nodes below a group;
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
// Run by hand: bench_treecommands [rounds]  (default 9). Uses the offscreen
// platform unless QT_QPA_PLATFORM says otherwise. Exits with 1, the reasons
// on the standard error output, when the setup fails or a command did not
// do what it should.

#include "DesignGenerator.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "editor/MainWindow.h"
#include "host/HostTables.h"
#include "host/Kirv.h"
#include "host/ModelHostBridge.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/ModelArrays.h"
#include "model/ModelHostServices.h"
#include "model/globals.h"
#include "platform/NodeDragData.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeView.h"
#include "platform/Prompts.h"
#include "store/EnumCache.h"
#include "store/StoreHooks.h"
#include "store/globals.h"
#include "vemosim/VemoSimulator.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QMimeData>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace qme;
using namespace qme::test;

namespace {

constexpr qint32 kFields = 999;
constexpr quint32 kSeed = 1;
constexpr double kGoalMs = 100.0;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Hands every operation to the simulated host and adds up the time spent
// in it (in a real run another process).
class TimedHost : public IVemoApplication
{
public:
    explicit TimedHost(std::shared_ptr<IVemoApplication> host) : m_host(std::move(host)) { }

    AutomationStatus LinkState(qint32 state) override
    {
        return timed([&] { return m_host->LinkState(state); });
    }
    AutomationStatus LastError(qint32 &error) override
    {
        return timed([&] { return m_host->LastError(error); });
    }
    AutomationStatus ReturnValue(QString &value) override
    {
        return timed([&] { return m_host->ReturnValue(value); });
    }
    AutomationStatus CallEcho(QString &echo) override
    {
        return timed([&] { return m_host->CallEcho(echo); });
    }
    AutomationStatus LinkFlag(qint32 flag) override
    {
        return timed([&] { return m_host->LinkFlag(flag); });
    }
    AutomationStatus Quit() override
    {
        return timed([&] { return m_host->Quit(); });
    }
    AutomationStatus ExecFunction(const QString &library, const QString &callText,
                                  qint32 &result) override
    {
        return timed([&] { return m_host->ExecFunction(library, callText, result); });
    }

    qint64 nanoseconds = 0;

private:
    template<typename Operation>
    AutomationStatus timed(Operation operation)
    {
        QElapsedTimer timer;
        timer.start();
        AutomationStatus status = operation();
        nanoseconds += timer.nsecsElapsed();
        return status;
    }

    std::shared_ptr<IVemoApplication> m_host;
};

// The program's bridge to the host and the store, with a note of every
// fetch and load the model asks of it.
class CountingModelHost : public ModelHostServices
{
public:
    explicit CountingModelHost(ModelHostServices &inner) : m_inner(inner) { }

    QString gsMainTable() const override { return m_inner.gsMainTable(); }
    bool gbMainTableUnavailable() const override { return m_inner.gbMainTableUnavailable(); }
    void gFetchDomains() override
    {
        calls << QStringLiteral("gFetchDomains");
        m_inner.gFetchDomains();
    }
    void gLoadSpecificCommands() override
    {
        calls << QStringLiteral("gLoadSpecificCommands");
        m_inner.gLoadSpecificCommands();
    }

    QStringList calls;

private:
    ModelHostServices &m_inner;
};

// The host calls of a stretch of the call log by function name; LinkState,
// LinkFlag and Quit by their kind.
QMap<QString, int> callsByName(const QList<sim::CallLogEntry> &log, qsizetype from)
{
    QMap<QString, int> calls;
    for (qsizetype i = from; i < log.size(); ++i) {
        const sim::CallLogEntry &entry = log.at(i);
        QString name;
        switch (entry.kind) {
        case sim::CallLogEntry::Kind::ExecFunction: {
            const qsizetype open = entry.callText.indexOf(QLatin1Char('('));
            name = open < 0 ? entry.callText : entry.callText.left(open);
            break;
        }
        case sim::CallLogEntry::Kind::LinkState:
            name = QStringLiteral("LinkState");
            break;
        case sim::CallLogEntry::Kind::LinkFlag:
            name = QStringLiteral("LinkFlag");
            break;
        case sim::CallLogEntry::Kind::Quit:
            name = QStringLiteral("Quit");
            break;
        }
        ++calls[name];
    }
    return calls;
}

QString describedCalls(const QMap<QString, int> &calls)
{
    if (calls.isEmpty())
        return QStringLiteral("none");
    QStringList parts;
    for (auto it = calls.cbegin(); it != calls.cend(); ++it)
        parts << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral(", "));
}

QString describedModelCalls(const QStringList &calls)
{
    if (calls.isEmpty())
        return QStringLiteral("none");
    QMap<QString, int> counted;
    for (const QString &call : calls)
        ++counted[call];
    return describedCalls(counted);
}

// The nodes of the tree in the order the view shows them, every branch
// open.
void collectNodes(Node *node, QList<Node *> &nodes)
{
    for (; node; node = node->next()) {
        nodes << node;
        collectNodes(node->firstChild(), nodes);
    }
}

int subtreeSize(const Node *node)
{
    int size = 1;
    for (const Node *child = node->firstChild(); child; child = child->next())
        size += subtreeSize(child);
    return size;
}

// Forgets the nodes of every record, as a freshly loaded design has none.
void forgetNodes()
{
    for (tGroup &group : gaGroups)
        group.sNodeKey.clear();
    for (tField &field : gaFields)
        field.sNodeKey.clear();
}

// What one benchmark row measured over the rounds.
struct Measured
{
    QString name;
    QString note;
    std::vector<double> handler;
    std::vector<double> events;
    std::vector<double> inHost;
    // Of the first round; sameCalls tells whether the later rounds agreed.
    QMap<QString, int> hostCalls;
    QStringList modelCalls;
    int messages = 0;
    bool sameCalls = true;
    // For a sweep over nodes: the nodes, and per round the slowest node.
    int nodes = 0;
    std::vector<double> slowestNode;
    QString slowestKey;
};

class TreeCommandsBench
{
public:
    QStringList problems;

    bool setUp()
    {
        m_platform = std::make_unique<TestPlatform>();
        m_messages = std::make_unique<RecordingMessageService>();
        gsTempPath = m_platform->files->tempPath();
        gbLogging = false;
        gResetKirvModule();
        gResetModelArrays();

        // The session of the demo form.
        gFormContext = tFormContext();
        gFormContext.sPackage = QStringLiteral("dm");
        gFormContext.sModule = QStringLiteral("ord");
        gFormContext.sFormCode = QStringLiteral("1110m0001");
        gFormContext.sDesignLanguage = QStringLiteral("2");
        gFormContext.sFormLanguage = QStringLiteral("2");
        gFormContext.sVrcVersion = QStringLiteral("D01 ");
        gFormContext.sVrcRelease = QStringLiteral("00");
        gFormContext.sVrcCustomer = QStringLiteral("    ");
        gFormContext.sMainTablePackage = QStringLiteral("dm");
        gFormContext.sMainTableModule = QStringLiteral("ord");
        gFormContext.sMainTableNumber = QStringLiteral("100");
        gFormContext.sFormDescription = QStringLiteral("Sales orders");
        gsUserLanguage = QStringLiteral("2");
        glSessionTiv = 1300;
        glBackendGeneration = 5;
        glBytesPerChar = 1;
        glFormVersion = 13;
        glStoredFormVersion = 13;
        glEnumConstLimit = 0;
        gbOutOfResources = false;
        gbTreeVisible = true;

        if (!m_dictionary.create(1, sim::test::VemoDictionaryFixture::Contents::Seeded))
            return fail(QStringLiteral("dictionary: ") + m_dictionary.reason());
        m_host = std::make_shared<sim::VemoSimulator>(m_dictionary.config());
        m_timedHost = std::make_shared<TimedHost>(m_host);
        goVemoApplication = m_timedHost;
        gResetTableDescriptions();
        gInitFormTableDescriptions();
        gInitTableDescriptions();
        glObjectSet = glKirvOpenObjectSet(QStringLiteral("kxadv301"));
        if (glObjectSet <= 0)
            return fail(QStringLiteral("the session's object set was not opened"));

        gInstallStoreHooks(m_bridge);
        m_modelHost = std::make_unique<CountingModelHost>(m_bridge);
        m_previousModelHost = installModelHostServices(m_modelHost.get());
        if (!gENUM_FillEnums())
            return fail(QStringLiteral("the enumerations were not read"));

        m_window = std::make_unique<frm_QuillmarEditor>([](int) {});
        m_previousWindow = installMainWindowServices(m_window.get());
        m_installed = true;
        m_window->resize(1000, 750);
        m_window->show();
        QApplication::processEvents();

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

    void tearDown()
    {
        if (m_installed) {
            installMainWindowServices(m_previousWindow);
            installModelHostServices(m_previousModelHost);
            m_installed = false;
        }
        m_window.reset();
        m_modelHost.reset();
        glObjectSet = 0;
        gResetKirvModule();
        goVemoApplication.reset();
        m_timedHost.reset();
        m_host.reset();
        m_dictionary = sim::test::VemoDictionaryFixture();
        gResetModelArrays();
        gFormContext = tFormContext();
        m_messages.reset();
        m_platform.reset();
    }

    NodeTree &tree() { return m_window->tvwGroups(); }

    // The design made afresh and filled into the window, as a load leaves
    // it; the window's events done.
    bool rebuild()
    {
        tree().clear();
        {
            // The generator and the link rebuild work on a tree of their
            // own; the window's tree is then filled from the links.
            RecordingMainWindow scratch;
            m_design = generateDesign(scratch.groups, kFields, kSeed);
            gRebuildPointers();
            forgetNodes();
        }
        installMainWindowServices(m_window.get());
        gbDesignChanged = false;
        gbOutOfResources = false;
        m_window->mFillTree();
        QApplication::processEvents();
        if (tree().count() < m_design.fieldCount + m_design.groupCount + 1)
            return fail(QStringLiteral("the fill gave %1 nodes for %2 fields and %3 groups")
                            .arg(tree().count())
                            .arg(m_design.fieldCount)
                            .arg(m_design.groupCount));
        return true;
    }

    // The node selected as a click leaves it: current, highlighted, in
    // view, the command states set; the window's events done.
    Node *select(const QString &key)
    {
        Node *node = tree().node(key);
        if (!node) {
            fail(QStringLiteral("no node %1").arg(key));
            return nullptr;
        }
        m_window->mSelectNode(node);
        m_window->tvwGroupsView()->scrollToNode(node);
        m_window->mUpdateCommandStates();
        QApplication::processEvents();
        return node;
    }

    bool itemEnabled(const char *name) const
    {
        const QAction *item = m_window->menuItem(QString::fromLatin1(name));
        return item && item->isEnabled();
    }

    // Runs one command per round: prepare (not timed; false stops), the
    // command, then the events it left; check (not timed) says what went
    // wrong, or nothing.
    void measure(Measured &row, int rounds, const std::function<bool()> &prepare,
                 const std::function<void()> &command,
                 const std::function<QString()> &check = {})
    {
        for (int round = 0; round < rounds; ++round) {
            if (!prepare()) {
                fail(row.name + QStringLiteral(": the preparation failed"));
                return;
            }
            const qsizetype mark = m_host->callLog().size();
            const qint64 inHostBefore = m_timedHost->nanoseconds;
            m_modelHost->calls.clear();
            m_messages->records.clear();
            QElapsedTimer timer;
            timer.start();
            command();
            const double handler = milliseconds(timer);
            timer.restart();
            QApplication::processEvents();
            const double events = milliseconds(timer);
            row.handler.push_back(handler);
            row.events.push_back(events);
            row.inHost.push_back(double(m_timedHost->nanoseconds - inHostBefore) / 1e6);
            const QMap<QString, int> calls = callsByName(m_host->callLog(), mark);
            if (round == 0) {
                row.hostCalls = calls;
                row.modelCalls = m_modelHost->calls;
                row.messages = int(m_messages->records.size());
            } else if (calls != row.hostCalls || m_modelHost->calls != row.modelCalls
                       || m_messages->records.size() != row.messages) {
                row.sameCalls = false;
            }
            if (check) {
                const QString wrong = check();
                if (!wrong.isEmpty()) {
                    fail(row.name + QStringLiteral(": ") + wrong);
                    return;
                }
            }
        }
    }

    // The command states with every node selected in turn.
    Measured commandStates(int rounds)
    {
        Measured row;
        row.name = QStringLiteral("Command states, each node");
        if (!rebuild())
            return row;
        QList<Node *> nodes;
        collectNodes(tree().firstRootNode(), nodes);
        row.nodes = int(nodes.size());
        for (int round = 0; round < rounds; ++round) {
            const qsizetype mark = m_host->callLog().size();
            const qint64 inHostBefore = m_timedHost->nanoseconds;
            m_modelHost->calls.clear();
            m_messages->records.clear();
            double total = 0;
            double slowest = 0;
            QString slowestKey;
            for (Node *node : std::as_const(nodes)) {
                m_window->mSelectNode(node);
                QElapsedTimer timer;
                timer.start();
                m_window->mUpdateCommandStates();
                const double one = milliseconds(timer);
                total += one;
                if (one > slowest) {
                    slowest = one;
                    slowestKey = node->key();
                }
            }
            QElapsedTimer timer;
            timer.start();
            QApplication::processEvents();
            row.events.push_back(milliseconds(timer));
            row.handler.push_back(total);
            row.slowestNode.push_back(slowest);
            if (round == 0)
                row.slowestKey = slowestKey;
            row.inHost.push_back(double(m_timedHost->nanoseconds - inHostBefore) / 1e6);
            const QMap<QString, int> calls = callsByName(m_host->callLog(), mark);
            if (round == 0) {
                row.hostCalls = calls;
                row.modelCalls = m_modelHost->calls;
                row.messages = int(m_messages->records.size());
            } else if (calls != row.hostCalls || m_modelHost->calls != row.modelCalls) {
                row.sameCalls = false;
            }
        }
        row.note = QStringLiteral("the node selected before each, not timed; the events "
                                  "once after the whole sweep");
        return row;
    }

    // The drop-highlight rules with the largest group dragged over every
    // node.
    Measured dragOver(int rounds)
    {
        Measured row;
        row.name = QStringLiteral("Drag over each node, %1 dragged").arg(m_groupKey);
        if (!rebuild())
            return row;
        QList<Node *> nodes;
        collectNodes(tree().firstRootNode(), nodes);
        row.nodes = int(nodes.size());
        int refused = 0;
        int highlighted = 0;
        for (int round = 0; round < rounds; ++round) {
            if (!select(m_groupKey))
                return row;
            const qsizetype mark = m_host->callLog().size();
            const qint64 inHostBefore = m_timedHost->nanoseconds;
            m_modelHost->calls.clear();
            m_messages->records.clear();
            double total = 0;
            double slowest = 0;
            QString slowestKey;
            refused = 0;
            highlighted = 0;
            for (Node *node : std::as_const(nodes)) {
                QElapsedTimer timer;
                timer.start();
                const bool accepted = m_window->treeCommands().mDragOverNode(node);
                const double one = milliseconds(timer);
                total += one;
                refused += accepted ? 0 : 1;
                highlighted += tree().dropHighlight() == node ? 1 : 0;
                if (one > slowest) {
                    slowest = one;
                    slowestKey = node->key();
                }
            }
            QElapsedTimer timer;
            timer.start();
            QApplication::processEvents();
            row.events.push_back(milliseconds(timer));
            row.handler.push_back(total);
            row.slowestNode.push_back(slowest);
            if (round == 0)
                row.slowestKey = slowestKey;
            row.inHost.push_back(double(m_timedHost->nanoseconds - inHostBefore) / 1e6);
            const QMap<QString, int> calls = callsByName(m_host->callLog(), mark);
            if (round == 0) {
                row.hostCalls = calls;
                row.modelCalls = m_modelHost->calls;
                row.messages = int(m_messages->records.size());
            } else if (calls != row.hostCalls || m_modelHost->calls != row.modelCalls) {
                row.sameCalls = false;
            }
            if (tree().selectedItem() != tree().node(m_groupKey))
                fail(row.name + QStringLiteral(": the rules changed the selection"));
        }
        row.note = QStringLiteral("the rules only; %1 nodes of its own subtree refused, %2 "
                                  "highlighted")
                       .arg(refused)
                       .arg(highlighted);
        return row;
    }

    // One Move command of the node of key, on a fresh design each round.
    Measured move(const QString &title, const QString &key, const char *item,
                  void (frm_QuillmarEditor::*handler)(), const QString &why = QString())
    {
        Measured row;
        row.name = QStringLiteral("%1, %2 %3")
                       .arg(title,
                            gbIsGroupKey(key) ? QStringLiteral("group") : QStringLiteral("field"),
                            key);
        bool enabled = false;
        QString placeBefore;
        measure(
            row, m_rounds,
            [&] {
                if (!rebuild() || !select(key))
                    return false;
                enabled = itemEnabled(item);
                placeBefore = placeOf(key);
                return true;
            },
            [&] { (m_window.get()->*handler)(); },
            [&]() -> QString {
                if (tree().selectedItem() != tree().node(key))
                    return QStringLiteral("the moved node is not selected");
                if (enabled && placeOf(key) == placeBefore)
                    return QStringLiteral("the node did not move");
                return QString();
            });
        if (!enabled)
            row.note = QStringLiteral("menu item off for this node: the handler returns at once");
        else
            row.note = QStringLiteral("from %1 to %2").arg(placeBefore, placeOf(key));
        if (!why.isEmpty())
            row.note = why + QStringLiteral("; ") + row.note;
        return row;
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
    Measured drop()
    {
        Measured row;
        row.name = QStringLiteral("Drop, group %1 onto the form").arg(m_groupKey);
        QString before;
        measure(
            row, m_rounds,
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
        row.note = QStringLiteral("the rules for the form and the window's drop; from %1 to %2")
                       .arg(before, placeOf(m_groupKey));
        return row;
    }

    // An insert at the end of the largest group.
    Measured insert(const QString &what, void (frm_QuillmarEditor::*handler)(), bool fieldKind)
    {
        Measured row;
        row.name = QStringLiteral("Insert %1, end of %2").arg(what, m_groupKey);
        QString selectedKey;
        int nodesBefore = 0;
        measure(
            row, m_rounds,
            [&] {
                if (!rebuild())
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
        row.note = QStringLiteral("%1 selected").arg(selectedKey);
        return row;
    }

    // Delete of the largest group, answered Yes.
    Measured deleteGroup(bool commandsLoaded)
    {
        Measured row;
        row.name = QStringLiteral("Delete, group %1").arg(m_groupKey);
        if (!commandsLoaded)
            row.name += QStringLiteral(", commands unloaded");
        row.note = QStringLiteral("%1 nodes removed, the question answered Yes").arg(m_groupSubtree);
        if (!commandsLoaded)
            row.note += QStringLiteral("; the form commands not loaded before");
        int nodesBefore = 0;
        measure(
            row, m_rounds,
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

    const GeneratedDesign &design() const { return m_design; }
    QString groupKey() const { return m_groupKey; }
    QString fieldKey() const { return m_fieldKey; }
    QString innerGroupKey() const { return m_innerGroupKey; }
    QString innerFieldKey() const { return m_innerFieldKey; }
    int groupSubtree() const { return m_groupSubtree; }
    int fieldSiblingsBefore() const { return m_fieldSiblingsBefore; }
    int nodeCount() { return tree().count(); }
    void setRounds(int rounds) { m_rounds = rounds; }

private:
    bool fail(const QString &why)
    {
        problems << why;
        return false;
    }

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    sim::test::VemoDictionaryFixture m_dictionary;
    std::shared_ptr<sim::VemoSimulator> m_host;
    std::shared_ptr<TimedHost> m_timedHost;
    ModelHostBridge m_bridge;
    std::unique_ptr<CountingModelHost> m_modelHost;
    ModelHostServices *m_previousModelHost = nullptr;
    std::unique_ptr<frm_QuillmarEditor> m_window;
    MainWindowServices *m_previousWindow = nullptr;
    bool m_installed = false;
    GeneratedDesign m_design;
    QString m_groupKey;
    QString m_fieldKey;
    QString m_innerGroupKey;
    QString m_innerFieldKey;
    int m_groupSubtree = 0;
    int m_fieldSiblingsBefore = 0;
    int m_rounds = 9;
};

const char *verdict(double ms)
{
    return ms <= kGoalMs ? "ok" : "over goal";
}

// The figure the goal is judged by: handler and events of one command; for
// a sweep the mean per node or its slowest node, whichever is higher.
double goalFigure(const Measured &row)
{
    const double total = median(row.handler) + median(row.events);
    return row.nodes > 0 ? qMax(total / row.nodes, median(row.slowestNode)) : total;
}

void printTable(const std::vector<Measured> &rows)
{
    std::printf("%-44s %9s %9s %9s %8s  %-9s  %s\n", "command", "total ms", "handler", "events",
                "in host", "goal", "host calls");
    for (const Measured &row : rows) {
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

void printNotes(const std::vector<Measured> &rows)
{
    for (const Measured &row : rows) {
        if (row.handler.empty())
            continue;
        std::printf("%s:\n", qPrintable(row.name));
        std::printf("    handler fastest %.3f ms, slowest %.3f ms; model host services: %s; "
                    "messages and questions: %d\n",
                    *std::min_element(row.handler.begin(), row.handler.end()),
                    *std::max_element(row.handler.begin(), row.handler.end()),
                    qPrintable(describedModelCalls(row.modelCalls)), row.messages);
        if (!row.note.isEmpty())
            std::printf("    %s\n", qPrintable(row.note));
        if (!row.sameCalls)
            std::printf("    later rounds made other calls than the first\n");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int roundsAsked = app.arguments().value(1).toInt();
    const int rounds = roundsAsked > 0 ? roundsAsked : 9;

    TreeCommandsBench bench;
    bench.setRounds(rounds);
    std::vector<Measured> rows;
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

        const auto run = [&](Measured row) { rows.push_back(std::move(row)); };
        run(bench.commandStates(rounds));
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
        for (const QString &key : {bench.fieldKey(), bench.groupKey()}) {
            for (const MoveCommand &m : moves)
                run(bench.move(QString::fromLatin1(m.title), key, m.item, m.handler));
        }
        const MoveCommand &left = moves[2];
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
        run(bench.dragOver(rounds));
        run(bench.drop());
        run(bench.insert(group, &frm_QuillmarEditor::mnuEInsertGroup_Click, false));
        run(bench.insert(field, &frm_QuillmarEditor::mnuEInsertField_Click, true));
        run(bench.insert(QStringLiteral("picture"), &frm_QuillmarEditor::mnuInsertPicture_Click,
                         true));
        run(bench.deleteGroup(true));
        run(bench.deleteGroup(false));

        printTable(rows);
        int over = 0;
        for (const Measured &row : rows)
            over += !row.handler.empty() && goalFigure(row) > kGoalMs ? 1 : 0;
        std::printf("\n%d of %zu rows over the goal of %.0f ms\n\n", over, rows.size(), kGoalMs);
        printNotes(rows);
    }
    completed = completed && bench.problems.isEmpty();
    bench.tearDown();
    for (const QString &problem : std::as_const(bench.problems))
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return completed ? 0 : 1;
}
