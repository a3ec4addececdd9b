#pragma once

// What the benchmarks of this folder share: the median and the reading of
// a timer in milliseconds, a host that adds up the time spent inside it,
// the host and model calls of a stretch counted by name, the rows of test
// tables and the fewest calls a picker load of one can make, the host
// traffic of a save's phases, the step table with goals, the tree's nodes
// in view order, the stored 999-field design written to a dictionary file
// and loaded as start-up loads it, the property sheet the main window made
// and whether it is shown, and a bench that opens the demo form's session
// against the simulated host with the main window shown offscreen, selects
// nodes as a click does and times one command a round.
//
// Header only, for the benchmark executables of this folder.

#include "DesignGenerator.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "editor/MainWindow.h"
#include "host/HostTables.h"
#include "host/IVemoApplication.h"
#include "host/Kirv.h"
#include "host/ModelHostBridge.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/ModelessMessages.h"
#include "model/CommandScope.h"
#include "model/Links.h"
#include "model/ModelArrays.h"
#include "model/ModelHostServices.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeView.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/globals.h"
#include "validation/SheetInventory.h"
#include "store/DesignLoad.h"
#include "store/DesignUpgrade.h"
#include "store/DomainFetchers.h"
#include "store/EnumCache.h"
#include "store/LabelFetchers.h"
#include "store/StoreHooks.h"
#include "store/globals.h"
#include "vemosim/VemoSimulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QVariantMap>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace qme::bench {

// Before the application is made: the offscreen platform unless
// QT_QPA_PLATFORM names another.
inline void useOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The rounds the first argument asks for; fallback when it asks for none.
inline int roundsAsked(const QStringList &arguments, int fallback)
{
    const int asked = arguments.value(1).toInt();
    return asked > 0 ? asked : fallback;
}

// How a benchmark was asked to run. With --short among its arguments it
// makes a short run: one round, on small sizes where the full ones take
// long. CTest runs every benchmark so, to find one that no longer does what
// its rows name: a short run fails on the same wrong outcomes as a full
// one, but its figures mean nothing and no goal is judged by them.
struct BenchRun
{
    bool isShort = false;
    // The arguments without --short, the program's name first.
    QStringList arguments;

    // The rounds the first argument asks for; fallback when it asks for
    // none, one in a short run.
    int rounds(int fallback) const { return roundsAsked(arguments, isShort ? 1 : fallback); }

    // full, or small in a short run.
    template<typename T>
    T size(T full, T small) const
    {
        return isShort ? small : full;
    }
};

inline BenchRun benchRun(QStringList arguments)
{
    BenchRun run;
    run.isShort = arguments.removeAll(QStringLiteral("--short")) > 0;
    run.arguments = std::move(arguments);
    return run;
}

// The fields of the generated design most benchmarks time, and of the one
// their short runs use.
inline constexpr qint32 kDesignFields = 999;
inline constexpr qint32 kShortDesignFields = 120;

// The middle value, or the mean of the two middle ones; 0 for no values.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

inline double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The wall time of one run of operation, in milliseconds.
template<typename Operation>
double millisecondsOf(const Operation &operation)
{
    QElapsedTimer timer;
    timer.start();
    operation();
    return milliseconds(timer);
}

// Hands every operation to the simulated host and adds up the time spent
// in it, so that a measured time splits into the host's own work (in a
// real run another process) and the editor's.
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

// The host, behind timedHost made for it, as the session's automation
// object; the session's table descriptions and its object set. False when
// the object set was not opened.
inline bool startTimedHost(std::shared_ptr<IVemoApplication> host,
                           std::shared_ptr<TimedHost> &timedHost)
{
    timedHost = std::make_shared<TimedHost>(std::move(host));
    goVemoApplication = timedHost;
    gResetTableDescriptions();
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    glObjectSet = glKirvOpenObjectSet(QStringLiteral("kxadv301"));
    return glObjectSet > 0;
}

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
    bool gLoadSpecificCommands() override
    {
        calls << QStringLiteral("gLoadSpecificCommands");
        return m_inner.gLoadSpecificCommands();
    }

    QStringList calls;

private:
    ModelHostServices &m_inner;
};

// The host calls of a stretch of the call log by function name; LinkState,
// LinkFlag and Quit by their kind.
inline QMap<QString, int> callsByName(const QList<sim::CallLogEntry> &log, qsizetype from)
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

// The host calls of one kind of step by function name over the run: the
// calls, the steps that made them, the median and the most per step.
struct CallTally
{
    std::vector<QMap<QString, int>> perStep;

    void add(const QMap<QString, int> &calls) { perStep.push_back(calls); }

    void print(const char *title) const
    {
        QStringList names;
        for (const QMap<QString, int> &calls : perStep) {
            for (auto it = calls.cbegin(); it != calls.cend(); ++it) {
                if (!names.contains(it.key()))
                    names << it.key();
            }
        }
        names.sort();
        std::printf("  %s, %zu steps:", title, perStep.size());
        if (names.isEmpty()) {
            std::printf(" none\n");
            return;
        }
        std::printf("\n    %8s %8s %8s %8s  %s\n", "calls", "steps", "median", "most",
                    "function");
        for (const QString &name : std::as_const(names)) {
            std::vector<double> counts;
            int calls = 0;
            int steps = 0;
            for (const QMap<QString, int> &step : perStep) {
                const int n = step.value(name);
                counts.push_back(n);
                calls += n;
                steps += n > 0;
            }
            std::printf("    %8d %8d %8.1f %8.0f  %s\n", calls, steps, median(counts),
                        *std::max_element(counts.begin(), counts.end()), qPrintable(name));
        }
    }
};

// "name xcount" per name, or "none".
inline QString describedCalls(const QMap<QString, int> &calls)
{
    if (calls.isEmpty())
        return QStringLiteral("none");
    QStringList parts;
    for (auto it = calls.cbegin(); it != calls.cend(); ++it)
        parts << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral(", "));
}

inline QString describedModelCalls(const QStringList &calls)
{
    if (calls.isEmpty())
        return QStringLiteral("none");
    QMap<QString, int> counted;
    for (const QString &call : calls)
        ++counted[call];
    return describedCalls(counted);
}

// ---- Test tables ------------------------------------------------------------------------

// The kxadv420 row of a table "pppmmmnnn" in the demo VRC.
inline QVariantMap testTableRow(const QString &table)
{
    return {{"cpac", table.left(2)}, {"cmod", table.mid(2, 3)}, {"flno", table.mid(5, 3)},
            {"vers", "D01"},         {"rele", "00"},            {"cust", ""}};
}

// A kxadv422 row: an active, plain, not mandatory field of the domain cdom
// with the label code clab, changed by changes.
inline QVariantMap testFieldRow(const QString &table, const QString &name, int number,
                                const QString &cdom, const QString &clab,
                                const QVariantMap &changes = {})
{
    QVariantMap row = testTableRow(table);
    row.insert({{"fdnm", name}, {"fdno", number}, {"comb", 2}, {"pacd", "dm"}, {"cdom", cdom},
                {"dept", 0},    {"mand", 2},      {"acti", 1}, {"rfpa", ""},   {"rfmo", ""},
                {"rffn", ""},   {"rffd", ""},     {"clab", clab}, {"iniv", ""}});
    row.insert(changes);
    return row;
}

// A label of the form's package, one line high, as long as its text.
inline QVariantMap testLabelRow(const QString &code, const QString &text)
{
    return {{"clan", "2"},  {"cpac", "dm"},   {"clab", code},  {"lhgt", 1},
            {"leng", text.size()}, {"vers", "D01"}, {"rele", "00"}, {"cust", ""},
            {"desc", text}, {"seak", text.toUpper().left(10)}};
}

// The rows of a test table and of the table its references name.
struct TestTables
{
    QList<QVariantMap> tables;
    QList<QVariantMap> fields;
    QList<QVariantMap> labels;
    // The key columns in the picker's order.
    QStringList keysInPickerOrder;
    int pickerRows = 0;
    int plain = 0;
    int arrays = 0;
    int references = 0;
};

// What a test table holds: rows until their records make `records`; a key
// column every keyEvery rows from the first until there are keyColumns; a
// reference every 80 rows from the 41st until there are `references`; a
// column of `elements` elements every 9 rows from the 5th until there are
// `arrays`; the rest plain.
struct TestTableShape
{
    int records = 999;
    int references = 10;
    int arrays = 90;
    int elements = 3;
    int keyColumns = 0;
    int keyEvery = 1;
};

// The rows of table (columns "c001", ... with the labels labelPrefix + the
// column's number, each its own text) and of refTable, which its
// references name: its key "key1" and its description "dsca".
inline TestTables testTables(const QString &table, const QString &refTable,
                             const QString &labelPrefix, const TestTableShape &shape)
{
    static const char *const domains[] = {"orno", "date", "amnt", "item", "dsca"};
    TestTables t;
    t.tables << testTableRow(table) << testTableRow(refTable);
    int records = 0;
    for (int p = 0; records < shape.records; ++p) {
        const int number = p + 1;
        const QString name = QStringLiteral("c%1").arg(number, 3, 10, QLatin1Char('0'));
        const QString label = labelPrefix + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
        QVariantMap changes;
        if (p % shape.keyEvery == 0 && t.keysInPickerOrder.size() < shape.keyColumns) {
            t.keysInPickerOrder << name;
            ++t.plain;
            ++records;
        } else if (p % 80 == 40 && t.references < shape.references) {
            changes = {{"rfpa", refTable.left(2)}, {"rfmo", refTable.mid(2, 3)},
                       {"rffn", refTable.mid(5, 3)}, {"rffd", "key1"}, {"cdom", "cuno"}};
            ++t.references;
            ++records;
        } else if (p % 9 == 4 && t.arrays < shape.arrays
                   && records + shape.elements <= shape.records) {
            changes = {{"dept", shape.elements}, {"cdom", "addr"}};
            ++t.arrays;
            records += shape.elements;
        } else {
            ++t.plain;
            ++records;
        }
        t.fields << testFieldRow(table, name, number, QLatin1String(domains[p % 5]), label,
                                 changes);
        t.labels << testLabelRow(label, QStringLiteral("Column %1").arg(number));
        ++t.pickerRows;
    }
    t.fields << testFieldRow(refTable, QStringLiteral("key1"), 1, QStringLiteral("cuno"),
                             QStringLiteral("dmcuno"))
             << testFieldRow(refTable, QStringLiteral("dsca"), 2, QStringLiteral("dsca"),
                             QStringLiteral("dmdsca"));
    return t;
}

// The rows of one fetch of the picker's query, as the record length of
// kxadv422fields gives them (tst_tablefieldload).
inline constexpr int kPickerRowsPerFetch = 341;

// The fewest calls a picker load of a table of rows can make.
inline QMap<QString, int> fewestPickerLoadCalls(int rows, int references, int labelRecords)
{
    QMap<QString, int> calls;
    calls[QStringLiteral("get.table.vrc")] = 1;
    calls[QStringLiteral("am_define_full_query")] = 1;
    calls[QStringLiteral("am_query_fetch")] = (rows + kPickerRowsPerFetch - 1) / kPickerRowsPerFetch
        + (rows % kPickerRowsPerFetch == 0 ? 1 : 0);
    calls[QStringLiteral("am_query_close")] = 1;
    if (references > 0)
        calls[QStringLiteral("get.domain.info")] = references;
    const qint32 labelLength = mGetRecordLength(QStringLiteral("labelset"));
    if (labelRecords > 0 && labelLength > 0) {
        const qint32 perBatch = qMax<qint32>(1, kMaxBatchLength / labelLength);
        calls[QStringLiteral("get.label.set")] = (labelRecords + perBatch - 1) / perBatch;
    }
    return calls;
}

// Where two call counts differ: "name got (fewest n)" per name.
inline QString callDifferences(const QMap<QString, int> &got, const QMap<QString, int> &fewest)
{
    QStringList names = got.keys();
    for (const QString &name : fewest.keys()) {
        if (!names.contains(name))
            names << name;
    }
    names.sort();
    QStringList parts;
    for (const QString &name : std::as_const(names)) {
        const int a = got.value(name);
        const int b = fewest.value(name);
        if (a != b)
            parts << QStringLiteral("%1 %2 (fewest %3)").arg(name).arg(a).arg(b);
    }
    return parts.join(QStringLiteral(", "));
}

// ---- Save phases ----------------------------------------------------------------------

// The design checks report here; the benchmark only counts the lines.
class DiscardingMessages : public ModelessMessages
{
public:
    bool gbShowModelessMessage(const QString &, const QString &, const QString &, const QString &,
                               const QString &) override
    {
        ++lines;
        return true;
    }

    int lines = 0;
};

// What the host was asked during one phase.
struct HostTraffic
{
    QMap<QString, int> callsByName;
    int calls = 0;
    int kirvBuffers = 0;
    qint64 charactersSent = 0;

    bool operator==(const HostTraffic &other) const = default;
};

// The function calls of the log's entries from up to (not including) to.
inline HostTraffic trafficOf(const QList<sim::CallLogEntry> &log, qsizetype from, qsizetype to)
{
    HostTraffic traffic;
    for (qsizetype i = from; i < to; ++i) {
        const sim::CallLogEntry &entry = log.at(i);
        if (entry.kind != sim::CallLogEntry::Kind::ExecFunction)
            continue;
        const qsizetype open = entry.callText.indexOf(QLatin1Char('('));
        const QString name = open < 0 ? entry.callText : entry.callText.left(open);
        ++traffic.callsByName[name];
        ++traffic.calls;
        traffic.charactersSent += entry.callText.size();
        if (name == QLatin1String("execute.kirv.set"))
            ++traffic.kirvBuffers;
    }
    return traffic;
}

inline void printTraffic(const HostTraffic &traffic)
{
    std::printf("    host calls %d, KIRV buffers %d, characters sent %lld\n", traffic.calls,
                traffic.kirvBuffers, static_cast<long long>(traffic.charactersSent));
    QList<QPair<int, QString>> byCount;
    for (auto it = traffic.callsByName.cbegin(); it != traffic.callsByName.cend(); ++it)
        byCount.append({it.value(), it.key()});
    std::stable_sort(byCount.begin(), byCount.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[count, name] : std::as_const(byCount))
        std::printf("      %6d  %s\n", count, qPrintable(name));
}

// Forgets the nodes of every record, as a freshly loaded design has none,
// and each group's count of sub-group nodes, which no row stores: the tree
// fill counts them again as it adds the nodes. Counted twice, a group would
// no longer be taken for one that holds sub-groups and fields, and the next
// link rebuild (a copy's, a Save's) would show its "Internal Error" box.
inline void forgetNodes()
{
    for (tGroup &group : gaGroups) {
        group.sNodeKey.clear();
        group.iNrOfSubGroups = 0;
    }
    for (tField &field : gaFields)
        field.sNodeKey.clear();
}

// The nodes from node on in the order the view shows them, every branch
// open.
inline void collectNodes(Node *node, QList<Node *> &nodes)
{
    for (; node; node = node->next()) {
        nodes << node;
        collectNodes(node->firstChild(), nodes);
    }
}

// The node with its whole subtree.
inline int subtreeSize(const Node *node)
{
    int size = 1;
    for (const Node *child = node->firstChild(); child; child = child->next())
        size += subtreeSize(child);
    return size;
}

// ---- The stored design and the property sheet ----------------------------------------

// The form bench_saveroad stores the generated design into: of the demo
// session's package and module, on the main table of the second demo
// session.
inline const QString kStoredForm = QStringLiteral("1120m0001");

inline void useStoredFormContext()
{
    gFormContext.sFormCode = kStoredForm;
    gFormContext.sMainTablePackage = QStringLiteral("dm");
    gFormContext.sMainTableModule = QStringLiteral("com");
    gFormContext.sMainTableNumber = QStringLiteral("010");
    gFormContext.sFormDescription = QStringLiteral("Customers");
}

// Has bench_saveroad, beside this executable, store the generated design of
// fields fields (seed 1) into the form kStoredForm and copy the dictionary
// file that holds it to path. False, with why, when the file was not
// written.
inline bool writeStoredDesignFile(const QString &path, QString *why,
                                  qint32 fields = kDesignFields)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(environment);
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_saveroad"),
               {QStringLiteral("1"), QStringLiteral("file"), QStringLiteral("1"), path,
                QStringLiteral("--fields=%1").arg(fields)});
    if (!tool.waitForFinished(600000) || tool.exitStatus() != QProcess::NormalExit
        || tool.exitCode() != 0 || !QFile::exists(path)) {
        *why = QStringLiteral("bench_saveroad did not write the dictionary: ")
                + QString::fromLocal8Bit(tool.readAllStandardError());
        return false;
    }
    return true;
}

// Start-up's order from the load of the design to the filled tree, on an
// empty model and an emptied tree of window. True when every row was read.
inline bool loadDesignAsStartUp(frm_QuillmarEditor &window)
{
    gResetModelArrays();
    window.tvwGroups().clear();
    glStoredFormVersion = 13;
    const bool rowsRead = gLoadDesignDefinitions();
    gFetchEnumConstants();
    gSyncFieldsWithDomains();
    gFetchFieldLabels(1, true);
    gFetchGroupLabels();
    window.mFillTree();
    return rowsRead;
}

// The property sheet window made, if it made one.
inline PropertySheetDialog *sheetDialog(const frm_QuillmarEditor &window)
{
    return window.findChild<PropertySheetDialog *>(QString(), Qt::FindDirectChildrenOnly);
}

// What is wrong with the sheet shown, or nothing when it is shown and of
// kind.
inline QString sheetShown(const QString &kind)
{
    const QString windowName = QString::fromLatin1(kSheetWindowName);
    SheetControls *controls = installedSheetControls();
    if (!controls)
        return QStringLiteral("no sheet is loaded");
    if (!controls->visible(windowName))
        return QStringLiteral("the sheet is not shown");
    const QString tag = controls->tag(windowName);
    if (tag != kind)
        return QStringLiteral("the sheet shown is \"%1\", not \"%2\"").arg(tag, kind);
    return QString();
}

// What one benchmark row measured over the rounds.
struct Measured
{
    QString name;
    QStringList notes;
    std::vector<double> handler;
    std::vector<double> events;
    std::vector<double> inHost;
    // Of the first round; sameCalls tells whether the later rounds agreed.
    QMap<QString, int> hostCalls;
    QStringList modelCalls;
    int messages = 0;
    bool sameCalls = true;
};

// A row of a step table, with its goal.
struct StepRow : Measured
{
    double goalMs = 0; // 0: no goal
};

inline QString goalText(const StepRow &row)
{
    if (row.goalMs <= 0)
        return QStringLiteral("-");
    const double total = median(row.handler) + median(row.events);
    return QStringLiteral("%1 %2").arg(row.goalMs, 0, 'f', 0).arg(
        total <= row.goalMs ? QStringLiteral("ok") : QStringLiteral("over goal"));
}

// The step table: per row the medians of the handler, the events and
// their total, the time in the host, the goal and the host calls; the step
// names in a column of nameWidth characters.
inline void printStepTable(const std::vector<StepRow> &rows, int nameWidth)
{
    std::printf("%-*s %9s %9s %9s %8s  %-14s  %s\n", nameWidth, "step", "total ms", "handler",
                "events", "in host", "goal ms", "host calls");
    for (const StepRow &row : rows) {
        if (row.handler.empty()) {
            std::printf("%-*s not measured\n", nameWidth, qPrintable(row.name));
            continue;
        }
        const double handler = median(row.handler);
        const double events = median(row.events);
        std::printf("%-*s %9.3f %9.3f %9.3f %8.3f  %-14s  %s\n", nameWidth, qPrintable(row.name),
                    handler + events, handler, events, median(row.inHost),
                    qPrintable(goalText(row)), qPrintable(describedCalls(row.hostCalls)));
    }
}

// The notes under a table: per measured row the spread of the handler's
// times, the model's host services and the messages, then the row's own
// notes and whether the later rounds called otherwise.
template<typename Row>
void printNotes(const std::vector<Row> &rows)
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
        for (const QString &note : row.notes)
            std::printf("    %s\n", qPrintable(note));
        if (!row.sameCalls)
            std::printf("    later rounds made other calls than the first\n");
    }
}

// The demo form's session against the simulated host on a dictionary of
// its own, the model's host services the program's own bridge with the
// store's hooks, the main window shown offscreen; messages go to a
// recording service. A benchmark sets it up in three steps, so that it can
// change the session or add rows to the dictionary in between:
// openSession, createDictionary, startEditor.
class EditorBench
{
public:
    QStringList problems;

    virtual ~EditorBench() = default;

    void setRounds(int rounds) { m_rounds = rounds; }
    // The fields of the generated design the bench makes.
    void setDesignFields(qint32 fields) { m_designFields = fields; }
    qint32 designFields() const { return m_designFields; }
    const test::GeneratedDesign &design() const { return m_design; }
    NodeTree &tree() { return m_window->tvwGroups(); }

    virtual void tearDown()
    {
        // A property sheet the run opened is left as Cancel leaves it, then
        // unloaded as Exit unloads it.
        if (PropertySheetDialog *sheet = m_window ? sheetDialog(*m_window) : nullptr) {
            if (sheet->isVisible())
                sheet->sheet().cmdCancel_Click();
            sheet->unload();
            m_window->setPropertySheetWindow(nullptr);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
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
        m_fileDictionary.reset();
        m_dictionary = sim::test::VemoDictionaryFixture();
        gResetModelArrays();
        gFormContext = tFormContext();
        m_messages.reset();
        m_platform.reset();
    }

    // The session torn down and the problems reported on the standard
    // error output; the exit code, 0 when the bench completed without one.
    int finish(bool completed)
    {
        completed = completed && problems.isEmpty();
        tearDown();
        for (const QString &problem : std::as_const(problems))
            std::fprintf(stderr, "%s\n", qPrintable(problem));
        return completed ? 0 : 1;
    }

protected:
    // The platform doubles, an empty model and the session of the demo form
    // (dm ord "1110m0001") on its main table dmord100.
    void openSession()
    {
        m_platform = std::make_unique<test::TestPlatform>();
        // No timed command shows a box: one that does was refused or went
        // wrong, and the run fails.
        m_platform->prompts.report = [this](const QString &why) {
            problems << QStringLiteral("box: ") + why;
        };
        m_messages = std::make_unique<test::RecordingMessageService>();
        gsTempPath = m_platform->files->tempPath();
        gbLogging = false;
        gResetKirvModule();
        gResetModelArrays();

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
    }

    // A fresh dictionary from the bundled seed.
    bool createDictionary()
    {
        if (!m_dictionary.create(1, sim::test::VemoDictionaryFixture::Contents::Seeded))
            return fail(QStringLiteral("dictionary: ") + m_dictionary.reason());
        return true;
    }

    // The dictionary file at path instead of a fresh one: a design stored
    // there before.
    bool openDictionaryFile(const QString &path)
    {
        QString reason;
        m_fileDictionary = sim::Dictionary::open(path, &reason);
        if (!m_fileDictionary)
            return fail(QStringLiteral("dictionary file: ") + reason);
        return true;
    }

    // The simulated host on the dictionary behind a timed host, the
    // session's table descriptions, object set and enumerations, and the
    // main window shown offscreen; the window's events done.
    bool startEditor()
    {
        sim::VemoSimulator::Config config = m_dictionary.config();
        if (m_fileDictionary)
            config.dictionary = m_fileDictionary;
        m_host = std::make_shared<sim::VemoSimulator>(config);
        if (!startTimedHost(m_host, m_timedHost))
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
        return true;
    }

    // The generated design of fields fields that bench_saveroad stores into
    // the form kStoredForm, written to the dictionary file at path, opened in
    // that form's session (type 1 on its main table dmcom010, tools release
    // 2020, its view fields asked for afresh, the copies of host texts
    // waiting for the end of a command as the program's own settings have
    // them) and loaded as start-up loads it, inside one command, into the
    // main window shown offscreen; the window's events done.
    bool openStoredDesign(const QString &path, qint32 fields = kDesignFields)
    {
        QString why;
        if (!writeStoredDesignFile(path, &why, fields))
            return fail(why);
        openSession();
        useStoredFormContext();
        gFormContext.iSessionType = 1;
        gsMainTable = QStringLiteral("dmcom010");
        glToolsRelease = 2020;
        gsHostViewFields.clear();
        glHostViewFieldCount = 0;
        m_platform->registry->setDeferCopies(true);
        m_platform->settings->setDeferCopies(true);
        if (!openDictionaryFile(path) || !startEditor())
            return false;
        {
            const CommandScope command;
            if (!loadDesignAsStartUp(*m_window))
                return fail(QStringLiteral("the load did not read every row"));
        }
        QApplication::processEvents();
        return true;
    }

    // The design make builds made afresh and filled into the window, as a
    // load leaves it; the window's events done.
    bool refill(const std::function<test::GeneratedDesign(NodeTree &)> &make)
    {
        tree().clear();
        {
            // The design and the link rebuild work on a tree of their own;
            // the window's tree is then filled from the links.
            test::RecordingMainWindow scratch;
            m_design = make(scratch.groups);
            // A generated design has no form commands due: the rebuild
            // does not stop.
            (void)gRebuildPointers();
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

    // Where a round's calls and host time start.
    struct RoundStart
    {
        qsizetype callLog = 0;
        qint64 inHost = 0;
    };

    // Marks the start of a round's timed part and forgets the model calls
    // and messages of what went before.
    RoundStart startRound()
    {
        const RoundStart start {m_host->callLog().size(), m_timedHost->nanoseconds};
        m_modelHost->calls.clear();
        m_messages->records.clear();
        return start;
    }

    // Takes the round's time in the host and its calls into the row: those
    // of the first round, and whether a later round's host and model calls
    // differ from them.
    void endRound(Measured &row, int round, const RoundStart &start)
    {
        row.inHost.push_back(double(m_timedHost->nanoseconds - start.inHost) / 1e6);
        const QMap<QString, int> calls = callsByName(m_host->callLog(), start.callLog);
        if (round == 0) {
            row.hostCalls = calls;
            row.modelCalls = m_modelHost->calls;
            row.messages = int(m_messages->records.size());
        } else if (calls != row.hostCalls || m_modelHost->calls != row.modelCalls) {
            row.sameCalls = false;
        }
    }

    // Runs one command per round: prepare (not timed; false stops), the
    // command, then the events it left; check (not timed) says what went
    // wrong, or nothing. A later round that shows another number of
    // messages also counts as calling otherwise.
    void measure(Measured &row, const std::function<bool()> &prepare,
                 const std::function<void()> &command,
                 const std::function<QString()> &check = {})
    {
        for (int round = 0; round < m_rounds; ++round) {
            if (!prepare()) {
                fail(row.name + QStringLiteral(": the preparation failed"));
                return;
            }
            const RoundStart start = startRound();
            const double handler = millisecondsOf(command);
            const double events = millisecondsOf([] { QApplication::processEvents(); });
            row.handler.push_back(handler);
            row.events.push_back(events);
            endRound(row, round, start);
            if (round > 0 && m_messages->records.size() != row.messages)
                row.sameCalls = false;
            if (check) {
                const QString wrong = check();
                if (!wrong.isEmpty()) {
                    fail(row.name + QStringLiteral(": ") + wrong);
                    return;
                }
            }
        }
    }

    bool fail(const QString &why)
    {
        problems << why;
        return false;
    }

    std::unique_ptr<test::TestPlatform> m_platform;
    std::unique_ptr<test::RecordingMessageService> m_messages;
    sim::test::VemoDictionaryFixture m_dictionary;
    std::shared_ptr<sim::Dictionary> m_fileDictionary;
    std::shared_ptr<sim::VemoSimulator> m_host;
    std::shared_ptr<TimedHost> m_timedHost;
    ModelHostBridge m_bridge;
    std::unique_ptr<CountingModelHost> m_modelHost;
    ModelHostServices *m_previousModelHost = nullptr;
    std::unique_ptr<frm_QuillmarEditor> m_window;
    MainWindowServices *m_previousWindow = nullptr;
    bool m_installed = false;
    test::GeneratedDesign m_design;
    int m_rounds = 9;
    qint32 m_designFields = kDesignFields;
};

} // namespace qme::bench
