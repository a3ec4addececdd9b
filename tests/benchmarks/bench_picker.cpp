// Times the table-field picker against the simulated host and shows what
// each step asks of the host:
//   picker load      the picker's loader (TableFieldLoad::mLoadTableFields)
//                    on a test table of 999 records: plain columns, columns
//                    of three elements and ten references; once more as
//                    Insert > Table fields with no picker loaded, which
//                    makes the window, loads it and shows it;
//   add              the picker's Add (cmdApply_Click, which runs the main
//                    window's mMoveTableField) of one plain column after a
//                    field of the generated design of 997 fields (an Add
//                    past the 999 a Save stores is refused): the first Add
//                    after the picker was opened, and a second one;
//   Shift+9          the key through the main window's key handling
//                    (TreeCommands::mInsertHiddenTableFields) on a form
//                    with nothing but its root, whose main table has 300
//                    plain columns: with the picker not loaded yet, as the
//                    command finds it after a design load, and with it
//                    loaded before.
// It prints a table: per step the wall time of the handler, the time of the
// events it leaves for the windows (run right after it), their total, the
// part spent inside the simulated host, the goal and the host calls by
// function name; then notes per step. Goals in a Release build: Add at most
// 100 ms, Shift+9 at most 1 s; the load has none of its own, its calls are
// set against the fewest the batching allows: one get.table.vrc, one query
// definition, ceil(rows / rows per batch) fetches and one more when the last
// batch comes back exactly full, one close, one get.domain.info per
// reference row and the label batches of the records that lack a text.
//
// Setup, not timed: a fresh dictionary from the bundled seed with the test
// tables, their field rows and their labels added to it (the seed itself
// is not changed), the session of the demo form with a main table, the
// enumerations, the model's host services as the program's own bridge; the
// main window is shown offscreen. Steps that change the design get it made
// afresh (from the generator, seed 1, or an empty form) before each round,
// and the picker loaded afresh where the step needs it.
//
// Messages go to a recording message service that answers every question
// Yes: the texts the program's own message service would fetch from the
// host for a box are not among the calls counted.
//
// Run by hand: bench_picker [rounds]  (default 9); --short runs one round
// on a picker table of 120 records (1 reference, 10 array columns), a
// design of 120 fields and a wide table of 30 columns. Uses the offscreen
// platform unless QT_QPA_PLATFORM says otherwise. Exits with 1, the reasons
// on the standard error output, when the setup fails or a step did not do
// what it should: a load that did not give every record, an Add that added
// no field of the record, a Shift+9 that did not add every column there was
// room for, each initially hidden, or a box other than the one that says
// the last free field slot was taken.

#include "BenchSupport.h"
#include "DesignBuilder.h"
#include "editor/TableFieldLoad.h"
#include "editor/TableFields.h"
#include "editor/TreeCommands.h"
#include "host/HostTables.h"
#include "model/Items.h"
#include "platform/NodeTreeView.h"

#include <QKeyEvent>

#include <algorithm>

using namespace qme;
using namespace qme::bench;
using namespace qme::test;

namespace {

constexpr quint32 kSeed = 1;
constexpr double kAddGoalMs = 100.0;
constexpr double kHiddenGoalMs = 1000.0;

// The test tables: the picker's main table of 999 records, the table its
// references name, and the main table of the form without design.
const QString kPickerTable = QStringLiteral("dmtst200");
const QString kRefTable = QStringLiteral("dmtst300");
const QString kWideTable = QStringLiteral("dmtst500");
constexpr int kArrayElements = 3;

// The sizes of a run: the picker's records with its references and array
// columns, the wide table's columns, the generated design's fields; main
// sets the short run's.
struct Sizes
{
    int records = 999;
    int references = 10;
    int arrays = 90;
    int wideColumns = 300;
    qint32 fields = kDesignFields;
};
Sizes sizes;

// ---- The test tables ------------------------------------------------------------------

// The picker's table of 999 records with its referenced table, and the
// wide table: plain columns only.
TestTables testTables()
{
    static const char *const domains[] = {"orno", "date", "amnt", "item", "dsca"};
    TestTableShape shape;
    shape.records = sizes.records;
    shape.references = sizes.references;
    shape.arrays = sizes.arrays;
    shape.elements = kArrayElements;
    TestTables t = qme::bench::testTables(kPickerTable, kRefTable, QStringLiteral("dmpk"), shape);
    t.tables << testTableRow(kWideTable);
    for (int i = 1; i <= sizes.wideColumns; ++i) {
        const QString name = QStringLiteral("h%1").arg(i, 3, 10, QLatin1Char('0'));
        const QString label = QStringLiteral("dmhf%1").arg(i, 3, 10, QLatin1Char('0'));
        t.fields << testFieldRow(kWideTable, name, i, QLatin1String(domains[i % 5]), label);
        t.labels << testLabelRow(label, QStringLiteral("Hidden %1").arg(i));
    }
    return t;
}

class PickerBench : public EditorBench
{
public:
    TestTables tables;

    // The session of the demo form on the picker's table as its main
    // table, the test rows added to the dictionary.
    bool setUp()
    {
        openSession();
        gFormContext.sMainTableModule = QStringLiteral("tst");
        gFormContext.sMainTableNumber = QStringLiteral("200");
        gFormContext.iSessionType = 1;
        gsMainTable = kPickerTable;
        gvWorkflowMode = false;
        if (!createDictionary())
            return false;
        tables = testTables();
        if (!m_dictionary.insert(QStringLiteral("kxadv420"), tables.tables)
            || !m_dictionary.insert(QStringLiteral("kxadv422"), tables.fields)
            || !m_dictionary.insert(QStringLiteral("kxadv140"), tables.labels))
            return fail(QStringLiteral("test rows: ") + m_dictionary.reason());
        if (!startEditor())
            return false;
        return rebuild(sizes.fields);
    }

    // The picker unloaded before the session goes.
    void tearDown() override
    {
        if (m_window)
            m_window->mUnloadTableFieldPicker();
        EditorBench::tearDown();
        gsMainTable.clear();
    }

    // The design made afresh (the generated one of fields, or with none a
    // form of nothing but its root) and filled into the window, as a load
    // leaves it; the picker unloaded, as its records went with the model.
    // The empty form gets slots field slots before the reserve of a load is
    // added to them.
    bool rebuild(qint32 fields, qint32 slots = 50)
    {
        m_window->mUnloadTableFieldPicker();
        return refill([&](NodeTree &groups) {
            if (fields > 0)
                return generateDesign(groups, fields, kSeed);
            DesignBuilder builder(groups, 20, slots);
            builder.finish();
            return GeneratedDesign();
        });
    }

    // ---- Picker load --------------------------------------------------------------------

    // What a load of the picker's table left: a line for the notes, or a
    // problem.
    QString checkLoad()
    {
        if (giNrOfTableFields != sizes.records)
            return QStringLiteral("%1 records loaded, %2 wanted")
                .arg(giNrOfTableFields)
                .arg(sizes.records);
        frm_TableFields *picker = m_window->tableFields();
        if (!picker || picker->tvwFields().count() != sizes.records)
            return QStringLiteral("the picker does not list one node per record");
        return QString();
    }

    QString loadNotes(const Measured &row)
    {
        int labelled = 0;
        int references = 0;
        for (qint32 i = 1; i <= giNrOfTableFields && size_t(i) < gaTableFields.size(); ++i) {
            labelled += gaTableFields[size_t(i)].sLabelDescSO.isEmpty() ? 0 : 1;
            references += gaTableFields[size_t(i)].sRefTable.isEmpty() ? 0 : 1;
        }
        const QMap<QString, int> fewest
            = fewestPickerLoadCalls(tables.pickerRows, tables.references, sizes.records);
        QString line = QStringLiteral("%1 records from %2 rows, %3 references; %4 records got a "
                                      "label text; ")
                           .arg(giNrOfTableFields)
                           .arg(tables.pickerRows)
                           .arg(references)
                           .arg(labelled);
        // Only the host functions of the load itself are set against the
        // fewest; anything else the step called is listed apart.
        QMap<QString, int> loadCalls;
        QMap<QString, int> otherCalls;
        for (auto it = row.hostCalls.cbegin(); it != row.hostCalls.cend(); ++it) {
            if (fewest.contains(it.key()))
                loadCalls.insert(it.key(), it.value());
            else
                otherCalls.insert(it.key(), it.value());
        }
        const QString differences = callDifferences(loadCalls, fewest);
        line += differences.isEmpty()
            ? QStringLiteral("the load's calls are the fewest the batching allows (%1)")
                  .arg(describedCalls(fewest))
            : QStringLiteral("the load's calls differ from the fewest: ") + differences;
        if (!otherCalls.isEmpty())
            line += QStringLiteral("; besides: ") + describedCalls(otherCalls);
        return line;
    }

    // The picker's loader on the loaded picker, its tree in its view.
    StepRow load()
    {
        StepRow row;
        row.name = QStringLiteral("Picker load, %1 records").arg(sizes.records);
        measure(
            row,
            [&] {
                m_window->mLoadTableFieldPicker();
                QApplication::processEvents();
                return m_window->tableFields() != nullptr;
            },
            [&] { m_window->tableFields()->loader().mLoadTableFields(); },
            [&] { return checkLoad(); });
        if (!row.handler.empty())
            row.notes << loadNotes(row);
        row.notes << QStringLiteral("TableFieldLoad::mLoadTableFields on the loaded picker, the "
                                    "generated design of %1 fields on the form")
                         .arg(sizes.fields);
        return row;
    }

    // Insert > Table fields with no picker loaded: the window made, loaded
    // and shown.
    StepRow open()
    {
        StepRow row;
        row.name = QStringLiteral("Insert > Table fields, not loaded");
        measure(
            row,
            [&] {
                m_window->mUnloadTableFieldPicker();
                QApplication::processEvents();
                return true;
            },
            [&] { m_window->mnuOOneTableField_Click(); },
            [&] { return checkLoad(); });
        if (!row.handler.empty())
            row.notes << loadNotes(row);
        row.notes << QStringLiteral("mnuOOneTableField_Click: the window made, Form_Load (texts, "
                                    "the load), shown; events include the picker's first paint");
        return row;
    }

    // ---- Add ----------------------------------------------------------------------------

    // A plain top-level record of the picker at or after from.
    static qint32 plainRecord(qint32 from)
    {
        for (qint32 i = from; i <= giNrOfTableFields && size_t(i) < gaTableFields.size(); ++i) {
            const tTableField &t = gaTableFields[size_t(i)];
            if (t.iNrOfElements == 0 && t.sRefTable.isEmpty() && !t.bCombined && t.iRefIndex == 0)
                return i;
        }
        return 0;
    }

    // The field of the design with the most siblings before it after which
    // a node may follow.
    QString addTarget()
    {
        QString best;
        int bestPosition = -1;
        std::function<void(Node *)> walk = [&](Node *node) {
            for (; node; node = node->next()) {
                if (gbIsFieldKey(node->key()) && TreeCommands::mbInsertPositionAllowed(node)) {
                    const int position = TreeCommands::mlGetSiblingPosition(node);
                    if (position > bestPosition) {
                        bestPosition = position;
                        best = node->key();
                    }
                }
                walk(node->firstChild());
            }
        };
        walk(tree().firstRootNode());
        return best;
    }

    // The main tree's current node and drop highlight at key, the picker's
    // selection at record; the windows' events done.
    bool aim(const QString &key, qint32 record)
    {
        Node *target = tree().node(key);
        frm_TableFields *picker = m_window->tableFields();
        Node *pick = picker ? picker->tvwFields().node(QStringLiteral("t_%1").arg(record)) : nullptr;
        if (!target || !pick)
            return false;
        m_window->mSelectNode(target);
        m_window->tvwGroupsView()->scrollToNode(target);
        tree().setSelectedItem(target);
        tree().setDropHighlight(target);
        picker->tvwFields().setSelectedItem(pick);
        picker->tvwFields().setDropHighlight(pick);
        QApplication::processEvents();
        return true;
    }

    // The picker's Add of one plain column after a field of the design;
    // with second, after an Add of another column done untimed before.
    StepRow add(bool second)
    {
        StepRow row;
        row.goalMs = kAddGoalMs;
        row.name = second ? QStringLiteral("Add, second after opening")
                          : QStringLiteral("Add, first after opening");
        QString target;
        qint32 record = 0;
        int nodesBefore = 0;
        measure(
            row,
            [&] {
                // Two fields short of the most a Save stores, where an Add
                // past them is refused: room for the untimed Add and the
                // timed one.
                if (!rebuild(std::min(sizes.fields, kDesignFields - 2)))
                    return false;
                m_window->mnuOOneTableField_Click();
                QApplication::processEvents();
                if (giNrOfTableFields != sizes.records)
                    return false;
                target = addTarget();
                record = plainRecord(sizes.records / 2);
                if (target.isEmpty() || record == 0)
                    return false;
                if (second) {
                    const qint32 other = plainRecord(record + 1);
                    if (other == 0 || !aim(target, other))
                        return false;
                    m_window->tableFields()->cmdApply_Click();
                    QApplication::processEvents();
                }
                nodesBefore = tree().count();
                return aim(target, record);
            },
            [&] { m_window->tableFields()->cmdApply_Click(); },
            [&]() -> QString {
                const Node *added = tree().node(target);
                added = added ? added->next() : nullptr;
                if (tree().count() != nodesBefore + 1 || !added || !gbIsFieldKey(added->key()))
                    return QStringLiteral("no field was added after %1").arg(target);
                const qint32 slot = glKeyIndex(added->key());
                if (!gbIsFieldSlot(slot) || gaFields[size_t(slot)].iTableFieldIndex != record)
                    return QStringLiteral("the field added is not of record %1").arg(record);
                return QString();
            });
        row.notes << QStringLiteral("record t_%1 (%2.%3) added after %4, the field with the most "
                                    "siblings before it; picker shown, %5 nodes in the main tree")
                         .arg(record)
                         .arg(kPickerTable,
                              record > 0 && size_t(record) < gaTableFields.size()
                                  ? gaTableFields[size_t(record)].sFieldName
                                  : QString(),
                              target)
                         .arg(nodesBefore);
        if (second)
            row.notes << QStringLiteral("another column added untimed right before");
        return row;
    }

    // ---- Shift+9 --------------------------------------------------------------------------

    // Shift+9 on the form without design; slots beyond the 200 a load
    // leaves free give the reserve room for every column.
    StepRow hiddenFields(bool pickerLoaded, qint32 slots = 50)
    {
        StepRow row;
        row.goalMs = kHiddenGoalMs;
        row.name = pickerLoaded ? QStringLiteral("Shift+9, %1 columns, picker loaded")
                                      .arg(sizes.wideColumns)
                                : QStringLiteral("Shift+9, %1 columns, picker not loaded")
                                      .arg(sizes.wideColumns);
        if (slots > 200)
            row.name += QStringLiteral(", %1 slots").arg(slots);
        int added = 0;
        int hidden = 0;
        qint64 freeSlots = 0;
        bool outOfResources = false;
        gsMainTable = kWideTable;
        measure(
            row,
            [&] {
                if (!rebuild(0, slots))
                    return false;
                if (pickerLoaded) {
                    m_window->mLoadTableFieldPicker();
                    QApplication::processEvents();
                }
                Node *root = tree().node(kRootKey);
                if (!root || root->childCount() != 0)
                    return false;
                freeSlots = 0;
                for (qint32 i = 1; size_t(i) < gaFields.size(); ++i)
                    freeSlots += mbSlotIsFree(i, QStringLiteral("field")) ? 1 : 0;
                // A run that would take the last free slot adds nothing and
                // says so in one box.
                if (freeSlots <= sizes.wideColumns)
                    m_platform->prompts.expectMessage(QStringLiteral("free field slots"),
                                                      vbExclamation | vbOKOnly);
                m_window->mSelectNode(root);
                QApplication::processEvents();
                return true;
            },
            [&] {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_ParenLeft, Qt::ShiftModifier,
                              QStringLiteral("("));
                m_window->mHandleKey(&key, true);
            },
            [&]() -> QString {
                const Node *root = tree().node(kRootKey);
                added = root ? root->childCount() : 0;
                hidden = 0;
                for (const Node *node = root ? root->firstChild() : nullptr; node;
                     node = node->next()) {
                    const qint32 slot = glKeyIndex(node->key());
                    if (gbIsFieldKey(node->key()) && gbIsFieldSlot(slot)
                        && gaFields[size_t(slot)].bInitialHidden)
                        ++hidden;
                }
                outOfResources = gbOutOfResources;
                if (!m_platform->prompts.verifyAllShown())
                    return QStringLiteral("the want of free slots was not told in its box");
                if (outOfResources)
                    return QStringLiteral("the reserve ran out");
                // Every column where there is room for all with the last
                // free slot kept, none otherwise.
                const qint64 wanted = freeSlots > sizes.wideColumns ? sizes.wideColumns : 0;
                if (added != wanted)
                    return QStringLiteral("%1 fields added, %2 wanted").arg(added).arg(wanted);
                if (hidden != added)
                    return QStringLiteral("%1 of the %2 fields added are not initially hidden")
                        .arg(added - hidden)
                        .arg(added);
                return QString();
            });
        gsMainTable = kPickerTable;
        row.notes << QStringLiteral("%1 fields added under the root, %2 of them initially hidden%3")
                         .arg(added)
                         .arg(hidden)
                         .arg(outOfResources ? QStringLiteral("; the reserve ran out")
                                             : QString());
        row.notes << QStringLiteral("%1 free field slots before the command").arg(freeSlots);
        row.notes << (pickerLoaded
                          ? QStringLiteral("the picker of the table loaded before, untimed")
                          : QStringLiteral("the command loads the picker (%1 records) itself")
                                .arg(sizes.wideColumns));
        return row;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    const BenchRun how = benchRun(app.arguments());
    const int rounds = how.rounds(9);
    if (how.isShort)
        sizes = {120, 1, 10, 30, kShortDesignFields};

    PickerBench bench;
    bench.setRounds(rounds);
    std::vector<StepRow> rows;
    bool completed = bench.setUp();
    if (completed) {
        const TestTables &t = bench.tables;
        std::printf("bench_picker: %d rounds (medians); design of %d fields in %d groups, seed %u\n",
                    rounds, bench.design().fieldCount, bench.design().groupCount, kSeed);
        std::printf("  picker table %s: %d rows, %d plain, %d of %d elements, %d references "
                    "(to %s), %d records\n",
                    qPrintable(kPickerTable), t.pickerRows, t.plain, t.arrays, kArrayElements,
                    t.references, qPrintable(kRefTable), sizes.records);
        std::printf("  form without design for Shift+9: main table %s of %d plain columns\n",
                    qPrintable(kWideTable), sizes.wideColumns);
        std::printf("  times in ms: the handler, the events it leaves for the windows (layout, "
                    "paint), their total,\n  and the part spent inside the simulated host; the "
                    "goal is judged by the total\n\n");
        std::fflush(stdout);

        rows.push_back(bench.load());
        rows.push_back(bench.open());
        rows.push_back(bench.add(false));
        rows.push_back(bench.add(true));
        rows.push_back(bench.hiddenFields(false));
        rows.push_back(bench.hiddenFields(true));
        rows.push_back(bench.hiddenFields(false, 400));
        rows.push_back(bench.hiddenFields(true, 400));

        printStepTable(rows, 52);
        int over = 0;
        int judged = 0;
        for (const StepRow &row : rows) {
            if (row.handler.empty() || row.goalMs <= 0)
                continue;
            ++judged;
            over += median(row.handler) + median(row.events) > row.goalMs ? 1 : 0;
        }
        std::printf("\n%d of %d rows with a goal over it\n\n", over, judged);
        printNotes(rows);
    }
    return bench.finish(completed);
}
