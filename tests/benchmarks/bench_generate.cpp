// Times Generate form against the simulated host and shows what each step
// asks of the host:
//   generate         the whole command (TreeCommands::mGenerateFormCommand)
//                    on a form with nothing but its root, whose main table
//                    is a test table of 989 records: plain columns, columns
//                    of three elements, ten references whose referenced
//                    table has a description column, and 32 key columns
//                    the picker lists in the reverse of their key order;
//                    with a field for each reference's description the
//                    design has 999 fields, as many as a Save stores.
//                    Once with the picker not loaded, as the command finds
//                    it after a design load, and once with the picker
//                    loaded before (untimed), so that the generation's own
//                    calls stand apart from the picker's load;
//   picker load      the load the command makes (the main window's
//                    loadTableFieldPicker) on its own, its calls set
//                    against the fewest the batching allows;
//   sort             TreeCommands::mSortIndexFieldsInOverview on the
//                    overview as the walk leaves it: after a generation
//                    (untimed) the overview's key fields are put back into
//                    the picker's order, the key list is read once
//                    (untimed), and the sort alone is timed, with the view
//                    let go of the tree as the command has it, and taken
//                    in again;
//   save             the steps of Save on the generated design, as
//                    bench_saveroad reports them after its load: the layout,
//                    the checks (flag normalisation, save preparation,
//                    design checks, column limit), the store of the new
//                    design and the dump of the stored form.
// The command and step rows print the wall time of the handler, of the
// events it leaves for the windows, their total, the part spent inside the
// simulated host, the goal and the host calls by function name; the save
// prints per phase the wall time, split into host and editor, and the host
// calls with the KIRV buffers and the characters sent. Goals in a Release
// build: the whole command at most 1 s; the sort of 32 key columns at most
// 100 ms; one get.index.fields; no host call per generated field beyond the
// batch fetchers and one reference expansion per reference column.
//
// Setup, not timed: a fresh dictionary from the bundled seed with the test
// tables, their key columns and labels added to it (the seed itself is not
// changed), the session of the demo form "1120m0001" (which has no stored
// design) on the test table as its main table, the enumerations and the
// model's host services as the program's own bridge; the main window is
// shown offscreen. Every round starts from an empty form with the form's
// design rows removed from the dictionary, so each save stores a new design.
//
// Messages go to a recording message service; the command asks nothing on
// a form of only its root.
//
// Run by hand: bench_generate [rounds]  (default 9); --short runs one round
// on a test table of 120 records (1 reference, 10 columns of three
// elements, 8 key columns). Uses the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. Exits with 1, the reasons on the standard
// error output, when the setup fails, a step did not do what it should (the
// generation did not make a field of every picker row, the layout or the
// design checks of the Save refused the design, the store did not write
// its rows, the design holds more fields than a Save stores), or the
// overview does not end in key order.

#include "BenchSupport.h"
#include "DesignBuilder.h"
#include "editor/TableFields.h"
#include "editor/TreeCommands.h"
#include "host/Catalogue.h"
#include "host/HostTables.h"
#include "layout/Alignment.h"
#include "layout/DesignChecks.h"
#include "layout/ModelessMessages.h"
#include "model/Items.h"
#include "model/SavePreparation.h"
#include "store/DesignStore.h"

#include <QSqlError>
#include <QSqlQuery>

#include <array>

using namespace qme;
using namespace qme::bench;
using namespace qme::test;

namespace {

constexpr double kCommandGoalMs = 1000.0;
constexpr double kSortGoalMs = 100.0;
// A Save stores at most this many live fields and refuses a design of more.
constexpr qint32 kSaveFieldLimit = 999;

// The form of the second demo session, which has no stored design.
const QString kForm = QStringLiteral("1120m0001");
// The main table and the table its references name.
const QString kMainTable = QStringLiteral("dmtst600");
const QString kRefTable = QStringLiteral("dmtst700");
constexpr int kArrayElements = 3;

// The sizes of a run: the records of the test table, its references, array
// columns and key columns, with a key column every keyEvery rows from the
// first until there are as many as keyColumns; main sets the short run's.
// With one field per record and one per reference's description, the full
// sizes make a design of 999 fields.
struct Sizes
{
    int records = 989;
    int references = 10;
    int arrays = 90;
    int keyColumns = 32;
    int keyEvery = 23;
};
Sizes sizes;

// Free field slots of the empty form: room for every generated field. With
// only the reserve a load leaves the walk would stop, out of resources,
// after 200 fields.
constexpr qint32 kFieldSlots = 1100;

// ---- The test tables ------------------------------------------------------------------

TestTables testTables()
{
    TestTableShape shape;
    shape.records = sizes.records;
    shape.references = sizes.references;
    shape.arrays = sizes.arrays;
    shape.elements = kArrayElements;
    shape.keyColumns = sizes.keyColumns;
    shape.keyEvery = sizes.keyEvery;
    return qme::bench::testTables(kMainTable, kRefTable, QStringLiteral("dmgt"), shape);
}

// ---- The save --------------------------------------------------------------------------

enum Phase { Layout, Checks, Store, Dump, PhaseCount };
const char *const kPhaseNames[PhaseCount] = {"layout", "checks", "store, new design", "dump"};

struct SaveFigures
{
    std::array<std::vector<double>, PhaseCount> wall;
    std::array<std::vector<double>, PhaseCount> inHost;
    std::array<HostTraffic, PhaseCount> traffic;
    bool sameTraffic = true;
    int checkLines = 0;
    bool checksPassed = false;
    // The live fields of the generated design; Save stores at most 999.
    qint32 liveFields = 0;
    qsizetype rows301 = 0;
    qsizetype rows308 = 0;
};

class GenerateBench : public EditorBench
{
public:
    TestTables tables;

    // The session of the second demo form on the test table as its main
    // table, the test rows added to the dictionary; an empty form.
    bool setUp()
    {
        openSession();
        gFormContext.sFormCode = kForm;
        gFormContext.sFormDescription = QStringLiteral("Customers");
        gFormContext.sMainTableModule = kMainTable.mid(2, 3);
        gFormContext.sMainTableNumber = kMainTable.mid(5, 3);
        gFormContext.iSessionType = 1;
        gsMainTable = kMainTable;
        gvWorkflowMode = false;
        if (!createDictionary())
            return false;
        tables = testTables();
        if (!m_dictionary.insert(QStringLiteral("kxadv420"), tables.tables)
            || !m_dictionary.insert(QStringLiteral("kxadv422"), tables.fields)
            || !m_dictionary.insert(QStringLiteral("kxadv140"), tables.labels))
            return fail(QStringLiteral("test rows: ") + m_dictionary.reason());
        // The key list: key position 1 is the last key column the picker lists.
        for (int j = 0; j < tables.keysInPickerOrder.size(); ++j) {
            if (!sql(QStringLiteral("INSERT INTO sim_index_fields (cpac, cmod, flno, seqn, name) "
                                    "VALUES ('%1', '%2', '%3', %4, '%5.%6')")
                         .arg(kMainTable.left(2), kMainTable.mid(2, 3), kMainTable.mid(5, 3))
                         .arg(tables.keysInPickerOrder.size() - j)
                         .arg(kMainTable, tables.keysInPickerOrder.at(j))))
                return false;
        }
        return startEditor() && emptyForm();
    }

    void tearDown() override
    {
        if (m_window)
            m_window->mUnloadTableFieldPicker();
        EditorBench::tearDown();
        gsMainTable.clear();
    }

    // A statement on the benchmark's dictionary; its texts are this file's.
    bool sql(const QString &statement)
    {
        QSqlQuery query(m_dictionary.shared()->database());
        if (!query.exec(statement))
            return fail(statement + QStringLiteral(": ") + query.lastError().text());
        return true;
    }

    // A form of only its root with no stored design, the picker unloaded,
    // as a load of a form without design leaves it; the root selected.
    bool emptyForm()
    {
        for (const char *table : {"kxadv315", "kxadv301", "kxadv302", "kxadv308", "kxadv316"}) {
            if (!sql(QStringLiteral("DELETE FROM %1 WHERE cpac = 'dm' AND cmod = 'ord' AND "
                                    "cfrm = '%2'")
                         .arg(QLatin1String(table), kForm)))
                return false;
        }
        m_window->mUnloadTableFieldPicker();
        if (!refill([](NodeTree &groups) {
                DesignBuilder builder(groups, 20, kFieldSlots);
                builder.finish();
                return GeneratedDesign();
            }))
            return false;
        Node *root = tree().node(kRootKey);
        if (!root || root->childCount() != 0)
            return fail(QStringLiteral("the form is not empty"));
        m_window->mSelectNode(root);
        QApplication::processEvents();
        return true;
    }

    TreeCommands &commands() { return m_window->treeCommands(); }

    qint32 liveFields() const
    {
        qint32 live = 0;
        for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot)
            live += gaFields[size_t(slot)].lFieldId > 0 ? 1 : 0;
        return live;
    }

    // The overview: the root's first child when it repeats.
    Node *overview()
    {
        Node *root = tree().node(kRootKey);
        Node *first = root ? root->firstChild() : nullptr;
        const qint32 index = first && gbIsGroupKey(first->key()) ? glKeyIndex(first->key()) : -1;
        if (index < 1 || size_t(index) >= gaGroups.size() || !gaGroups[size_t(index)].bRepeatingGroup)
            return nullptr;
        return first;
    }

    // The key positions of the overview's children in tree order; 0 for a
    // child that is no key column.
    QList<int> keyPositions()
    {
        QList<int> positions;
        const Node *group = overview();
        for (const Node *child = group ? group->firstChild() : nullptr; child;
             child = child->next()) {
            const qint32 slot = glKeyIndex(child->key());
            int position = 0;
            if (gbIsFieldKey(child->key()) && gbIsFieldSlot(slot)) {
                const QString name = gaFields[size_t(slot)].sFieldName;
                const QString column = name.mid(name.indexOf(QLatin1Char('.')) + 1);
                position = int(tables.keysInPickerOrder.size()
                               - tables.keysInPickerOrder.indexOf(column));
                if (!tables.keysInPickerOrder.contains(column))
                    position = 0;
            }
            positions << position;
        }
        return positions;
    }

    static bool inKeyOrder(const QList<int> &positions)
    {
        for (qsizetype i = 0; i < positions.size(); ++i) {
            if (positions.at(i) != i + 1)
                return false;
        }
        return positions.size() == sizes.keyColumns;
    }

    static QString joined(const QList<int> &positions)
    {
        QStringList parts;
        for (int p : positions)
            parts << QString::number(p);
        return parts.join(QLatin1Char(' '));
    }

    // The picker's top-level rows that are not combined: each element of
    // an array column is a row of its own.
    int topLevelRows()
    {
        frm_TableFields *picker = m_window->tableFields();
        if (!picker || picker->tvwFields().count() == 0)
            return 0;
        int rows = 0;
        for (Node *row = picker->tvwFields().nodeAt(1)->firstSibling(); row; row = row->next()) {
            const qint32 index = glKeyIndex(row->key());
            rows += index > 0 && size_t(index) < gaTableFields.size()
                    && !gaTableFields[size_t(index)].bCombined
                ? 1
                : 0;
        }
        return rows;
    }

    // What the generation should have left: every top-level picker row a
    // field (a reference with its description under it), the 32 key
    // columns in the overview, the rest in the details; the overview's
    // order noted.
    QString checkDesign()
    {
        m_lastOrder = keyPositions();
        const int expected = topLevelRows() + tables.references;
        if (liveFields() != expected)
            return QStringLiteral("%1 fields generated, %2 wanted").arg(liveFields()).arg(expected);
        const Node *group = overview();
        if (!group || group->childCount() != sizes.keyColumns)
            return QStringLiteral("the overview does not hold the %1 key columns")
                .arg(sizes.keyColumns);
        const Node *details = group->next();
        if (!details || details->childCount() != topLevelRows() - sizes.keyColumns)
            return QStringLiteral("the details do not hold the other columns");
        return QString();
    }

    // The whole command on the empty form; the picker loaded before,
    // untimed, with pickerLoaded.
    StepRow generate(bool pickerLoaded)
    {
        StepRow row;
        row.goalMs = kCommandGoalMs;
        row.name = pickerLoaded ? QStringLiteral("Generate form, picker loaded before")
                                : QStringLiteral("Generate form, picker not loaded");
        measure(
            row,
            [&] {
                if (!emptyForm())
                    return false;
                if (pickerLoaded) {
                    m_window->loadTableFieldPicker();
                    QApplication::processEvents();
                }
                return true;
            },
            [&] { commands().mGenerateFormCommand(); }, [&] { return checkDesign(); });
        if (row.handler.empty())
            return row;
        m_commandOrder = m_lastOrder;
        row.notes << QStringLiteral("%1 fields generated from %2 top-level picker rows (table "
                                    "rows: %3 plain, %4 of %5 elements, %6 references, each "
                                    "with its description)")
                         .arg(liveFields())
                         .arg(topLevelRows())
                         .arg(tables.plain)
                         .arg(tables.arrays)
                         .arg(kArrayElements)
                         .arg(tables.references);
        row.notes << QStringLiteral("overview key positions after the command: %1")
                         .arg(joined(m_lastOrder));
        if (pickerLoaded)
            row.notes << generationVerdict(row.hostCalls, liveFields());
        return row;
    }

    // Names counted at least once per reference column or more often than
    // references and batches explain; the generation's calls for the note.
    QString generationVerdict(const QMap<QString, int> &calls, int fields)
    {
        QStringList perField;
        for (auto it = calls.cbegin(); it != calls.cend(); ++it) {
            // A name called for a tenth of the generated fields or more
            // grows with the fields, not with the references or batches.
            if (it.value() >= fields / 10)
                perField << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        }
        const int indexCalls = calls.value(QStringLiteral("get.index.fields"));
        QString line = QStringLiteral("get.index.fields x%1 (goal 1); ").arg(indexCalls);
        if (indexCalls != 1)
            fail(QStringLiteral("the generation called get.index.fields %1 times").arg(indexCalls));
        if (perField.isEmpty()) {
            line += QStringLiteral("no host call grows with the %1 fields").arg(fields);
        } else {
            line += QStringLiteral("calls that grow with the fields: ") + perField.join(", ");
            fail(QStringLiteral("the generation makes host calls per field: ")
                 + perField.join(", "));
        }
        return line;
    }

    // The picker's load as the command makes it, on the empty form.
    StepRow pickerLoad()
    {
        StepRow row;
        row.name = QStringLiteral("Picker load, %1 records").arg(sizes.records);
        measure(
            row, [&] { return emptyForm(); }, [&] { m_window->loadTableFieldPicker(); },
            [&]() -> QString {
                frm_TableFields *picker = m_window->tableFields();
                if (giNrOfTableFields != sizes.records || !picker
                    || picker->tvwFields().count() != sizes.records)
                    return QStringLiteral("%1 records loaded, %2 wanted")
                        .arg(giNrOfTableFields)
                        .arg(sizes.records);
                return QString();
            });
        if (row.handler.empty())
            return row;
        const QMap<QString, int> fewest
            = fewestPickerLoadCalls(tables.pickerRows, tables.references, sizes.records);
        QMap<QString, int> loadCalls;
        QMap<QString, int> otherCalls;
        for (auto it = row.hostCalls.cbegin(); it != row.hostCalls.cend(); ++it)
            (fewest.contains(it.key()) ? loadCalls : otherCalls).insert(it.key(), it.value());
        const QString differences = callDifferences(loadCalls, fewest);
        row.notes << (differences.isEmpty()
                          ? QStringLiteral("the load's calls are the fewest the batching allows")
                          : QStringLiteral("the load's calls differ from the fewest: ")
                              + differences);
        if (!otherCalls.isEmpty())
            row.notes << QStringLiteral("besides: ") + describedCalls(otherCalls);
        return row;
    }

    // The overview's key fields back in the picker's order, as the walk
    // leaves them before the sort.
    bool unsortOverview()
    {
        Node *group = overview();
        if (!group)
            return fail(QStringLiteral("no overview to sort"));
        QList<Node *> children = group->children();
        std::stable_sort(children.begin(), children.end(), [](const Node *a, const Node *b) {
            return gaFields[size_t(glKeyIndex(a->key()))].iTableFieldIndex
                < gaFields[size_t(glKeyIndex(b->key()))].iTableFieldIndex;
        });
        for (Node *child : std::as_const(children))
            tree().move(child, NodeTree::Last, group);
        QApplication::processEvents();
        if (keyPositions() != m_commandWalkOrder)
            return fail(QStringLiteral("the overview could not be put back into the picker's "
                                       "order: ")
                        + joined(keyPositions()));
        return true;
    }

    // The sort alone on the overview as the walk leaves it.
    StepRow sort()
    {
        StepRow row;
        row.goalMs = kSortGoalMs;
        row.name = QStringLiteral("Sort of %1 key columns").arg(sizes.keyColumns);
        m_commandWalkOrder.clear();
        for (int j = 0; j < sizes.keyColumns; ++j)
            m_commandWalkOrder << sizes.keyColumns - j;
        QString list(kSlotListLength, QLatin1Char(' '));
        qint32 n = 0;
        measure(
            row,
            [&] {
                if (!emptyForm())
                    return false;
                commands().mGenerateFormCommand();
                QApplication::processEvents();
                list.fill(QLatin1Char(' '));
                n = glGetIndexFields(gFormContext.sMainTablePackage.text(),
                                     gFormContext.sMainTableModule.text(),
                                     gFormContext.sMainTableNumber.text(),
                                     gFormContext.sTableVrcVersion.text(),
                                     gFormContext.sTableVrcRelease.text(),
                                     gFormContext.sTableVrcCustomer.text(), list);
                if (n != sizes.keyColumns)
                    return fail(QStringLiteral("the host gave %1 key columns").arg(n));
                return unsortOverview();
            },
            [&] {
                // As the command runs it: the view lets go of the tree
                // during the generation and takes it in once afterwards.
                m_window->detachTreeView();
                commands().mSortIndexFieldsInOverview(overview(), list, n);
                m_window->attachTreeView();
            },
            [&] {
                m_sortOrder = keyPositions();
                return QString();
            });
        if (row.handler.empty())
            return row;
        int moves = 0;
        {
            // The single moves a sort from the reverse order needs at least.
            const QList<int> &from = m_commandWalkOrder;
            for (qsizetype i = 0; i < from.size(); ++i)
                for (qsizetype j = i + 1; j < from.size(); ++j)
                    moves += from.at(i) > from.at(j) ? 1 : 0;
        }
        row.notes << QStringLiteral("before: %1").arg(joined(m_commandWalkOrder));
        row.notes << QStringLiteral("after:  %1").arg(joined(m_sortOrder));
        row.notes << QStringLiteral("a sort by single moves from this order needs at least %1 "
                                    "moves up")
                         .arg(moves);
        return row;
    }

    // The steps of Save on the generated design, per round from an empty
    // form generated untimed.
    bool save(SaveFigures &figures)
    {
        for (int round = 0; round < m_rounds; ++round) {
            if (!emptyForm())
                return false;
            commands().mGenerateFormCommand();
            QApplication::processEvents();
            m_host->clearCallLog();
            figures.liveFields = liveFields();
            std::array<HostTraffic, PhaseCount> traffic;
            DiscardingMessages findings;
            bool ok = true;
            const auto phase = [&](Phase p, const std::function<bool()> &step) {
                const qsizetype from = m_host->callLog().size();
                const qint64 inHostBefore = m_timedHost->nanoseconds;
                bool done = false;
                figures.wall[p].push_back(millisecondsOf([&] { done = step(); }));
                figures.inHost[p].push_back(double(m_timedHost->nanoseconds - inHostBefore) / 1e6);
                traffic[p] = trafficOf(m_host->callLog(), from, m_host->callLog().size());
                ok = ok && done;
            };
            // Save refuses a design of more fields than it stores: its road
            // would not be timed.
            if (figures.liveFields > kSaveFieldLimit)
                return fail(QStringLiteral("the generated design has %1 fields, more than the "
                                           "%2 a Save stores")
                                .arg(figures.liveFields)
                                .arg(kSaveFieldLimit));
            const Node *root = tree().node(kRootKey);
            phase(Layout, [] { return gCalculateAlignment(); });
            bool columnsFit = false;
            phase(Checks, [&] {
                mNormalizeFieldFlags(root);
                if (!gPrepareSave())
                    return false;
                ModelessMessages *previous = installModelessMessages(&findings);
                figures.checksPassed = mbValidateDesign(root);
                installModelessMessages(previous);
                columnsFit = gbCheckFieldColumns();
                return true;
            });
            if (!columnsFit)
                return fail(QStringLiteral("a generated field stands beyond the column limit"));
            if (!figures.checksPassed)
                return fail(QStringLiteral("the design checks refused the generated design"));
            phase(Store, [] { return gbStoreDesignDefinitions(); });
            phase(Dump, [] { return gbExtDumpForm(); });
            if (!ok)
                return fail(QStringLiteral("the save of the generated design failed"));
            figures.checkLines = findings.lines;
            if (round == 0)
                figures.traffic = traffic;
            else
                figures.sameTraffic = figures.sameTraffic && traffic == figures.traffic;
            figures.rows301 = designRows(QStringLiteral("kxadv301"));
            figures.rows308 = designRows(QStringLiteral("kxadv308"));
            if (figures.rows301 != liveFields() || figures.rows308 != liveFields())
                return fail(QStringLiteral("the store left %1 and %2 field rows for %3 fields")
                                .arg(figures.rows301)
                                .arg(figures.rows308)
                                .arg(liveFields()));
        }
        return true;
    }

    qsizetype designRows(const QString &table)
    {
        QSqlQuery query(m_dictionary.shared()->database());
        query.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE cpac = 'dm' AND cmod = 'ord' AND "
                                  "cfrm = '%2'")
                       .arg(table, kForm));
        return query.next() ? query.value(0).toLongLong() : -1;
    }

    // The overview after the command: fine, or the reason for the exit code.
    void judgeOrder()
    {
        if (!m_commandOrder.isEmpty() && !inKeyOrder(m_commandOrder))
            fail(QStringLiteral("the overview is not in key order after the command: ")
                 + joined(m_commandOrder));
        if (!m_sortOrder.isEmpty() && !inKeyOrder(m_sortOrder))
            fail(QStringLiteral("the sort left the overview out of key order: ")
                 + joined(m_sortOrder));
    }

private:
    QList<int> m_lastOrder;
    QList<int> m_commandOrder;
    QList<int> m_commandWalkOrder;
    QList<int> m_sortOrder;
};

void printSave(const SaveFigures &figures)
{
    std::printf("\nSave of the generated design (%d fields), %zu rounds:\n", figures.liveFields,
                figures.wall[0].size());
    double total = 0;
    double totalInHost = 0;
    int calls = 0;
    for (int p = 0; p < PhaseCount; ++p) {
        const std::vector<double> &t = figures.wall[size_t(p)];
        if (t.empty())
            continue;
        const double wall = median(t);
        const double inHost = median(figures.inHost[size_t(p)]);
        total += wall;
        totalInHost += inHost;
        calls += figures.traffic[size_t(p)].calls;
        std::printf("  %s: median %.2f ms (fastest %.2f, slowest %.2f); in the host %.2f ms, in "
                    "the editor %.2f ms\n",
                    kPhaseNames[p], wall, *std::min_element(t.begin(), t.end()),
                    *std::max_element(t.begin(), t.end()), inHost, wall - inHost);
        printTraffic(figures.traffic[size_t(p)]);
    }
    std::printf("  whole save: %.2f ms (in the host %.2f ms, in the editor %.2f ms), %d host "
                "calls\n",
                total, totalInHost, total - totalInHost, calls);
    std::printf("  design checks: %s, %d list lines; %lld kxadv301 and %lld kxadv308 rows "
                "stored\n",
                figures.checksPassed ? "passed" : "failed", figures.checkLines,
                static_cast<long long>(figures.rows301), static_cast<long long>(figures.rows308));
    if (!figures.sameTraffic)
        std::printf("  note: later rounds made other host calls than the first\n");
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    const BenchRun how = benchRun(app.arguments());
    const int rounds = how.rounds(9);
    if (how.isShort)
        sizes = {120, 1, 10, 8, 5};

    GenerateBench bench;
    bench.setRounds(rounds);
    std::vector<StepRow> rows;
    SaveFigures saved;
    bool completed = bench.setUp();
    if (completed) {
        const TestTables &t = bench.tables;
        std::printf("bench_generate: %d rounds (medians); form %s, empty, main table %s\n", rounds,
                    qPrintable(kForm), qPrintable(kMainTable));
        std::printf("  %d rows, %d plain (%d of them key columns), %d of %d elements, %d "
                    "references (to %s, description dsca), %d records\n",
                    t.pickerRows, t.plain, sizes.keyColumns, t.arrays, kArrayElements, t.references,
                    qPrintable(kRefTable), sizes.records);
        std::printf("  the key columns listed by the picker in the reverse of their key order\n");
        std::printf("  times in ms: the handler, the events it leaves for the windows, their "
                    "total,\n  and the part spent inside the simulated host; the goal is judged "
                    "by the total\n\n");
        std::fflush(stdout);

        rows.push_back(bench.generate(false));
        rows.push_back(bench.pickerLoad());
        rows.push_back(bench.generate(true));
        rows.push_back(bench.sort());
        printStepTable(rows, 40);
        std::printf("\n");
        printNotes(rows);
        completed = bench.save(saved);
        if (completed)
            printSave(saved);
        bench.judgeOrder();
    }
    return bench.finish(completed);
}
