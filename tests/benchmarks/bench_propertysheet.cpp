// Times the property sheet on a design of 999 fields, opened as the user
// opens it, with Edit > Properties (the menu item's command, which runs
// mShowProperties as one command), and shows what each opening asks of the
// host:
//   first opening    the sheet's window made (the controls, the default
//                    font, Form Load with the caption translation, the
//                    lists and the centring), then its first mLoad, on the
//                    first field; every round on a window the main window
//                    has never had: the sheet of the round before is
//                    unloaded as Exit unloads it (PropertySheetDialog::
//                    unload, its deferred delete done, the loaded flag
//                    down) and the design made and filled afresh, so that
//                    its table-field definitions are unfetched again as a
//                    load leaves them;
//   its phases       measured apart through the public pieces, each round
//                    on fresh controls: the widgets (WidgetSheetControls
//                    on a dialog of the main window), the default font,
//                    the caption translation (mTranslateCaptions), the
//                    lists (mFillLists); the window made with Form Load as
//                    a whole (the dialog's constructor); the first mLoad
//                    on a window just made, and within it the fetch of
//                    the table-field definitions of every field
//                    (gFetchTableFieldInfo) alone;
//   openings         after Cancel, Edit > Properties on the first field, the
//                    last field in tree order, the group with the largest
//                    subtree and the form, the sheet already made;
//   node rules       mInitForSelectedNode alone on the last field, the
//                    sheet shown on it (its walks to the following and the
//                    preceding field go over the whole tree).
//   field rules      on the sheet shown on a field: mEnableFields after a
//                    domain was typed (a name not known yet, which
//                    giFindOrAddDomain looks for among every domain and
//                    adds); the label-only box checked and unchecked;
//                    chkDependent's Click on the last field of the longest
//                    chain of dependent fields (every field made dependent
//                    for the row, the view fields of the session fetched
//                    before); mSetDomainData on the last field of each data
//                    type of the design; the default box checked on a field
//                    stored in the host whose text row is not read yet.
// Each round of a first opening is as honest as a fresh main window would
// make it: what one window leaves to the next is only what a process keeps
// (Qt's style and font caches, the static tables) and what the registry
// keeps (the copies of the host's label texts, written when they are new or
// changed). The very first round of the run pays for those too and is given
// apart under the table. Every piece that asks the host runs inside a
// command, as it does inside Edit > Properties, and the registry and the
// settings keep the copies of the texts for the end of the command as the
// program's own do; they are written there, within the time taken.
//
// The field rules are expected to ask the host nothing, except the
// default-value rule (one kxadv302 query narrowed to the field: define,
// fetch, close) and mSetDomainData (its caption labels, and vemo.format
// for a field with a display format, which the generated design has not).
//
// It prints a table: per step the wall time of the call, the time of the
// events it leaves for the windows (layout, polish, paint), their total,
// the part spent inside the simulated host and the host calls by name; the
// goal of every opening is 100 ms in a Release build, marked "over goal"
// above it (for the first opening an aim rather than a goal). The phases
// carry no goal; the costliest is named under the table.
//
// Setup, not timed: a fresh dictionary from the bundled seed behind the
// simulated host, the session of the demo form (dm ord "1110m0001") with
// its table descriptions, enumerations and object set; the design from the
// generator (seed 1), linked as a load leaves it and filled into the main
// window, shown offscreen; before each opening the node is selected as a
// click leaves it.
//
// Run by hand: bench_propertysheet [rounds]  (default 9); --short runs one
// round on a design of 120 fields. Uses the
// offscreen platform unless QT_QPA_PLATFORM says otherwise. Exits with 1,
// the reasons on the standard error output, when the setup fails or an
// opening did not show the sheet of the expected kind.

#include "BenchSupport.h"
#include "model/CommandScope.h"
#include "model/Fonts.h"
#include "model/Domains.h"
#include "model/Items.h"
#include "properties/EnumLists.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/SheetCaptions.h"
#include "validation/SheetInventory.h"
#include "properties/SheetVariables.h"
#include "properties/WidgetSheetControls.h"
#include "properties/globals.h"
#include "store/LabelFetchers.h"

#include <QAction>
#include <QDialog>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <functional>

using namespace qme;
using namespace qme::bench;
using namespace qme::test;

namespace {

constexpr quint32 kSeed = 1;
constexpr double kGoalMs = 100.0;

double totalOf(const Measured &row)
{
    return median(row.handler) + median(row.events);
}

class PropertySheetBench : public EditorBench
{
public:
    bool setUp()
    {
        openSession();
        // The tools release the demo session's start-up reads from the host.
        glToolsRelease = 2020;
        // As the program's own registry and settings do, the copies of host
        // texts wait for the end of the command instead of each rewriting
        // the file at once.
        m_platform->registry->setDeferCopies(true);
        m_platform->settings->setDeferCopies(true);
        if (!createDictionary() || !startEditor() || !rebuild())
            return false;
        QList<Node *> nodes;
        collectNodes(tree().firstRootNode(), nodes);
        int largest = 0;
        for (Node *node : std::as_const(nodes)) {
            const QString &key = node->key();
            if (key.startsWith(QLatin1String("f_"))) {
                if (m_firstField.isEmpty())
                    m_firstField = key;
                m_lastField = key;
            } else if (gbIsGroupKey(key) && key != kRootKey) {
                const int size = subtreeSize(node);
                if (size > largest) {
                    largest = size;
                    m_group = key;
                }
            }
        }
        m_nodes = int(nodes.size());
        m_groupSubtree = largest;
        if (m_firstField.isEmpty() || m_group.isEmpty())
            return fail(QStringLiteral("the design has no field or no group"));
        return true;
    }

    void tearDown() override
    {
        dropScratch();
        unloadSheet();
        EditorBench::tearDown();
    }

    // The generated design made afresh and filled into the window.
    bool rebuild()
    {
        return refill(
            [this](NodeTree &groups) { return generateDesign(groups, designFields(), kSeed); });
    }

    // The sheet the main window made, if it made one.
    PropertySheetDialog *dialog() const { return sheetDialog(*m_window); }

    // Hides a shown sheet as Cancel does, giving the main window its lock
    // back.
    void cancelSheet()
    {
        PropertySheetDialog *sheet = dialog();
        if (sheet && sheet->isVisible()) {
            sheet->sheet().cmdCancel_Click();
            QApplication::processEvents();
        }
    }

    // The sheet unloaded as Exit unloads it and deleted, so that the next
    // mShowProperties makes the main window's first one again.
    bool unloadSheet()
    {
        cancelSheet();
        if (PropertySheetDialog *sheet = dialog()) {
            sheet->unload();
            m_window->setPropertySheetWindow(nullptr);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (dialog() || gbPropertiesLoaded || installedSheetControls())
            return fail(QStringLiteral("the sheet was not unloaded"));
        return true;
    }

    // Before a first opening: no sheet, a design as a load leaves it, the
    // first field selected.
    bool readyForFirstOpening()
    {
        return unloadSheet() && rebuild() && select(m_firstField) != nullptr;
    }

    // Edit > Properties as the user chooses it: the menu item's command.
    void chooseProperties()
    {
        m_window->menuItem(QStringLiteral("mnuEProperties"))->trigger();
    }

    // The first opening through the main window.
    StepRow firstOpening()
    {
        StepRow row;
        row.name = QStringLiteral("First opening, field %1").arg(m_firstField);
        row.goalMs = kGoalMs;
        measure(
            row, [&] { return readyForFirstOpening(); }, [&] { chooseProperties(); },
            [] { return sheetShown(kFieldSheet); });
        if (!row.handler.empty())
            m_coldFirstOpening = row.handler.front() + row.events.front();
        row.notes << QStringLiteral("a window the main window never had, on a design as a load "
                                    "leaves it, each round");
        return row;
    }

    // The window made with its Form Load. It stays hidden, and the main
    // window is not locked for it.
    StepRow windowMade()
    {
        StepRow row;
        row.name = QStringLiteral("  window made, Form Load");
        measure(
            row, [&] { return readyForFirstOpening(); },
            [&] {
                const CommandScope command;
                m_window->setPropertySheetWindow(new PropertySheetDialog(m_window.get()));
            },
            []() -> QString {
                return gbPropertiesLoaded ? QString()
                                          : QStringLiteral("the sheet did not load");
            });
        return row;
    }

    // The first mLoad of a window just made, the main window locked before
    // as mShowProperties locks it.
    StepRow firstLoad()
    {
        StepRow row;
        row.name = QStringLiteral("  first mLoad, window shown");
        PropertySheetDialog *made = nullptr;
        measure(
            row,
            [&] {
                if (!readyForFirstOpening())
                    return false;
                m_window->mToggleEnablingQME();
                made = new PropertySheetDialog(m_window.get());
                m_window->setPropertySheetWindow(made);
                QApplication::processEvents();
                return true;
            },
            [&] {
                const CommandScope command;
                made->mLoad(false);
            },
            [] { return sheetShown(kFieldSheet); });
        return row;
    }

    // The table-field definitions of a design as a load leaves it, fetched
    // alone: the first mLoad on a field fetches those of every field.
    StepRow tableFieldFetch()
    {
        StepRow row;
        row.name = QStringLiteral("    table-field fetch (gFetchTableFieldInfo)");
        measure(
            row, [&] { return readyForFirstOpening(); },
            [] {
                const CommandScope command;
                gFetchTableFieldInfo();
            },
            [&]() -> QString {
                const tField &field = gaFields[size_t(glKeyIndex(m_firstField))];
                return field.bTableFieldChecked
                    ? QString()
                    : QStringLiteral("the first field's definition was not fetched");
            });
        return row;
    }

    // One piece of the window's making on fresh controls each round:
    // before readies the round beyond the fresh dialog (false: nothing
    // more), piece is timed.
    StepRow piece(const QString &name, bool withControls,
                  const std::function<void()> &timedPiece)
    {
        StepRow row;
        row.name = QStringLiteral("    ") + name;
        measure(
            row,
            [&] {
                if (!unloadSheet())
                    return false;
                dropScratch();
                m_scratch = new QDialog(m_window.get());
                if (withControls)
                    m_scratchControls
                        = std::make_unique<WidgetSheetControls>(m_scratch, sheetInventory());
                return true;
            },
            timedPiece);
        dropScratch();
        return row;
    }

    StepRow widgets()
    {
        return piece(QStringLiteral("widgets (WidgetSheetControls)"), false, [&] {
            m_scratchControls = std::make_unique<WidgetSheetControls>(m_scratch, sheetInventory());
        });
    }

    StepRow defaultFont()
    {
        return piece(QStringLiteral("default font"), true, [&] { gApplyDefaultFont(m_scratch); });
    }

    StepRow captions()
    {
        return piece(QStringLiteral("caption translation"), true, [&] {
            const CommandScope command;
            mTranslateCaptions(*m_scratchControls);
        });
    }

    StepRow lists()
    {
        return piece(QStringLiteral("lists"), true, [&] { mFillLists(*m_scratchControls); });
    }

    // The sheet made once, so that the openings after Cancel find it.
    bool sheetMadeOnce()
    {
        if (dialog())
            return true;
        if (!select(m_firstField))
            return false;
        chooseProperties();
        QApplication::processEvents();
        const QString wrong = sheetShown(kFieldSheet);
        return wrong.isEmpty() || fail(QStringLiteral("making the sheet: ") + wrong);
    }

    // Edit > Properties on the node of key after Cancel.
    StepRow opening(const QString &what, const QString &key, const QString &kind)
    {
        StepRow row;
        row.name = QStringLiteral("Opening, %1 %2").arg(what, key);
        row.goalMs = kGoalMs;
        if (!sheetMadeOnce())
            return row;
        measure(
            row,
            [&] {
                cancelSheet();
                return select(key) != nullptr;
            },
            [&] { chooseProperties(); }, [&] { return sheetShown(kind); });
        cancelSheet();
        const QMap<QString, int> expected {{QStringLiteral("get.label"), 1}};
        row.notes << (row.hostCalls == expected
                          ? QStringLiteral("host calls as expected: one get.label")
                          : QStringLiteral("host calls other than one get.label"));
        return row;
    }

    // The node rules alone on the last field, the sheet shown on it.
    StepRow nodeRules()
    {
        StepRow row;
        row.name = QStringLiteral("mInitForSelectedNode, field %1").arg(m_lastField);
        if (!sheetMadeOnce())
            return row;
        cancelSheet();
        if (!select(m_lastField))
            return row;
        chooseProperties();
        QApplication::processEvents();
        measure(
            row, [] { return true; }, [&] { dialog()->sheet().mInitForSelectedNode(); },
            [] { return sheetShown(kFieldSheet); });
        cancelSheet();
        row.notes << QStringLiteral("the walks to the following and the preceding field over "
                                    "%1 nodes")
                         .arg(m_nodes);
        return row;
    }

    // ---- The field sheet's rules -------------------------------------------------------

    // The sheet shown on the field of key through Edit > Properties, after
    // Cancel; null, with the reason noted, when it is not shown.
    PropertySheet *shownOn(const QString &key)
    {
        if (!sheetMadeOnce())
            return nullptr;
        cancelSheet();
        if (!select(key))
            return nullptr;
        chooseProperties();
        QApplication::processEvents();
        const QString wrong = sheetShown(kFieldSheet);
        if (!wrong.isEmpty()) {
            fail(QStringLiteral("showing %1: ").arg(key) + wrong);
            return nullptr;
        }
        return &dialog()->sheet();
    }

    // The last field in tree order whose domain has data type dataType; ""
    // when none has.
    QString lastFieldOfType(qint16 dataType) const
    {
        QList<Node *> nodes;
        collectNodes(const_cast<PropertySheetBench *>(this)->tree().firstRootNode(), nodes);
        QString found;
        for (const Node *node : std::as_const(nodes)) {
            if (!node->key().startsWith(QLatin1String("f_")))
                continue;
            const qint32 slot = glKeyIndex(node->key());
            const qint16 domain = gaFields[size_t(slot)].nDomainIndex;
            if (domain > 0 && size_t(domain) < gaDomains.size()
                && gaDomains[size_t(domain)].lDataType == dataType
                && !gaFields[size_t(slot)].sFieldName.isEmpty())
                found = node->key();
        }
        return found;
    }

    // The data types of the design's domains, in ascending order.
    static QList<qint16> dataTypes()
    {
        QList<qint16> types;
        for (size_t i = 1; i < gaDomains.size(); ++i) {
            const qint16 type = gaDomains[i].lDataType;
            if (type > 0 && !types.contains(type))
                types << type;
        }
        std::sort(types.begin(), types.end());
        return types;
    }

    // A field row: named after what it times, with the goal, and a note
    // whether the host was asked as expected.
    static StepRow fieldRow(const QString &name)
    {
        StepRow row;
        row.name = name;
        row.goalMs = kGoalMs;
        return row;
    }

    static void noteNoHostCalls(StepRow &row)
    {
        row.notes << (row.hostCalls.isEmpty() ? QStringLiteral("asks the host nothing, as expected")
                                              : QStringLiteral("asks the host, which it should not"));
    }

    // mEnableFields with the domain boxes holding a domain typed in that the
    // design does not know yet: each round a new one.
    StepRow enableFieldsAfterTypedDomain()
    {
        const QString key = lastFieldOfType(6);
        StepRow row = fieldRow(QStringLiteral("mEnableFields, domain typed, %1").arg(key));
        PropertySheet *sheet = shownOn(key);
        if (!sheet)
            return row;
        SheetControls &c = sheet->controls();
        QString typed;
        int round = 0;
        measure(
            row,
            [&] {
                typed = QStringLiteral("typed%1").arg(++round);
                c.setText(QStringLiteral("txtDomainPackage"), QStringLiteral("dm"));
                c.setText(QStringLiteral("txtDomainCode"), typed);
                return true;
            },
            [&] {
                const CommandScope command;
                bool present = true;
                sheet->mEnableFields(present);
            },
            [&]() -> QString {
                for (const tDomain &domain : gaDomains) {
                    if (domain.sDomain == QLatin1String("dm") + typed)
                        return QString();
                }
                return QStringLiteral("the typed domain was not looked for");
            });
        row.notes << QStringLiteral("%1 domains to look through").arg(gaDomains.size());
        noteNoHostCalls(row);
        cancelSheet();
        return row;
    }

    // The label-only box set to checked (1) or unchecked (0) as a click
    // sets it, its rule run by the change.
    StepRow labelOnly(int value)
    {
        const QString key = lastFieldOfType(6);
        StepRow row = fieldRow(QStringLiteral("label-only rule %1, %2")
                                   .arg(value ? QStringLiteral("on") : QStringLiteral("off"), key));
        PropertySheet *sheet = shownOn(key);
        if (!sheet)
            return row;
        SheetControls &c = sheet->controls();
        const QString box = QStringLiteral("chkNoControl");
        measure(
            row,
            [&] {
                c.setValue(box, 1 - value);
                return c.value(box) == 1 - value;
            },
            [&] {
                const CommandScope command;
                c.setValue(box, value);
            },
            [&]() -> QString {
                // Label-only locks the field type; a field again frees it.
                const bool locked = !c.enabled(QStringLiteral("cboFieldType"));
                return locked == (value == 1) ? QString()
                                              : QStringLiteral("the rule did not run");
            });
        noteNoHostCalls(row);
        cancelSheet();
        return row;
    }

    // chkDependent's Click on the field at the end of the longest chain of
    // dependent fields, every field made dependent for this row.
    StepRow dependentChain()
    {
        std::vector<bool> dependentBefore;
        for (const tField &field : gaFields)
            dependentBefore.push_back(field.bDependent);
        for (tField &field : gaFields)
            field.bDependent = true;

        // The chain of a field: through its parent when that is a field,
        // else through its previous sibling when that is a field, as the
        // view-field rule follows it.
        QHash<const Node *, int> chain;
        const std::function<int(const Node *)> chainOf = [&](const Node *node) -> int {
            if (const auto it = chain.constFind(node); it != chain.constEnd())
                return *it;
            const Node *parent = node->parent();
            const Node *previous = node->previous();
            int length = 1;
            if (parent && gbIsFieldKey(parent->key()))
                length += chainOf(parent);
            else if (previous && gbIsFieldKey(previous->key()))
                length += chainOf(previous);
            chain.insert(node, length);
            return length;
        };
        QList<Node *> nodes;
        collectNodes(tree().firstRootNode(), nodes);
        QString key;
        int longest = 0;
        for (const Node *node : std::as_const(nodes)) {
            if (!node->key().startsWith(QLatin1String("f_")))
                continue;
            const int length = chainOf(node);
            if (length > longest) {
                longest = length;
                key = node->key();
            }
        }

        StepRow row = fieldRow(QStringLiteral("chkDependent Click, chain end %1").arg(key));
        // The demo session: of type 1 on its main table, so that the rule
        // runs.
        const qint16 sessionTypeBefore = gFormContext.iSessionType;
        const QString mainTableBefore = gsMainTable;
        gFormContext.iSessionType = 1;
        gsMainTable = QStringLiteral("dmord100");
        if (PropertySheet *sheet = shownOn(key)) {
            SheetControls &c = sheet->controls();
            // The session's view fields are fetched once a run.
            c.setValue(QStringLiteral("chkDependent"), 1);
            sheet->chkDependent_Click();
            measure(
                row,
                [&] {
                    c.setEnabled(QStringLiteral("chkViewField"), true);
                    return true;
                },
                [&] {
                    const CommandScope command;
                    sheet->chkDependent_Click();
                },
                [&]() -> QString {
                    // A dependent field behind a field is a view field only
                    // through it: the box is locked.
                    return c.enabled(QStringLiteral("chkViewField"))
                        ? QStringLiteral("the view-field box was not locked")
                        : QString();
                });
            row.notes << QStringLiteral("a chain of %1 dependent fields").arg(longest);
            noteNoHostCalls(row);
            cancelSheet();
        }
        gFormContext.iSessionType = sessionTypeBefore;
        gsMainTable = mainTableBefore;
        for (size_t i = 0; i < gaFields.size() && i < dependentBefore.size(); ++i)
            gaFields[i].bDependent = dependentBefore[i];
        return row;
    }

    // mSetDomainData on the sheet shown on the last field of data type.
    StepRow domainData(qint16 dataType)
    {
        const QString key = lastFieldOfType(dataType);
        StepRow row = fieldRow(QStringLiteral("mSetDomainData, type %1, %2").arg(dataType).arg(key));
        PropertySheet *sheet = shownOn(key);
        if (!sheet)
            return row;
        measure(
            row, [] { return true; },
            [&] {
                const CommandScope command;
                sheet->mSetDomainData();
            },
            [] { return sheetShown(kFieldSheet); });
        const QMap<QString, int> captions {{QStringLiteral("get.label"), 3}};
        row.notes << (row.hostCalls == captions
                          ? QStringLiteral("host calls as expected: its three caption labels")
                          : QStringLiteral("host calls other than its three caption labels"));
        cancelSheet();
        return row;
    }

    // The default box checked on a field stored in the host whose text row
    // is not read yet: the rule reads it.
    StepRow defaultValue()
    {
        const QString key = lastFieldOfType(6);
        StepRow row = fieldRow(QStringLiteral("default-value rule, stored %1").arg(key));
        PropertySheet *sheet = shownOn(key);
        if (!sheet)
            return row;
        SheetControls &c = sheet->controls();
        tField &field = gaFields[size_t(glKeyIndex(key))];
        const bool storedBefore = field.bStored;
        const QString box = QStringLiteral("chkDefault");
        measure(
            row,
            [&] {
                c.setValue(box, 0);
                field.bStored = true;
                field.b302Loaded = false;
                return true;
            },
            [&] {
                const CommandScope command;
                c.setValue(box, 1);
            },
            [&]() -> QString {
                return field.b302Loaded ? QString()
                                        : QStringLiteral("the text row was not read");
            });
        const QMap<QString, int> query {{QStringLiteral("am_define_full_query"), 1},
                                        {QStringLiteral("am_query_fetch"), 1},
                                        {QStringLiteral("am_query_close"), 1}};
        row.notes << (row.hostCalls == query
                          ? QStringLiteral("host calls as expected: one query, one fetch")
                          : QStringLiteral("host calls other than one query and one fetch"));
        cancelSheet();
        field.bStored = storedBefore;
        return row;
    }

    QString firstField() const { return m_firstField; }
    QString lastField() const { return m_lastField; }
    QString group() const { return m_group; }
    int groupSubtree() const { return m_groupSubtree; }
    int nodeCount() const { return m_nodes; }
    double coldFirstOpening() const { return m_coldFirstOpening; }

private:
    void dropScratch()
    {
        m_scratchControls.reset();
        delete m_scratch.data();
    }

    QString m_firstField;
    QString m_lastField;
    QString m_group;
    int m_groupSubtree = 0;
    int m_nodes = 0;
    double m_coldFirstOpening = 0;
    QPointer<QDialog> m_scratch;
    std::unique_ptr<WidgetSheetControls> m_scratchControls;
};

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    const BenchRun how = benchRun(app.arguments());
    const int rounds = how.rounds(9);

    PropertySheetBench bench;
    bench.setRounds(rounds);
    bench.setDesignFields(how.size(kDesignFields, kShortDesignFields));
    std::vector<StepRow> rows;
    bool completed = bench.setUp();
    if (completed) {
        const GeneratedDesign &design = bench.design();
        std::printf("bench_propertysheet: %d fields in %d groups, %d nodes, seed %u, %d rounds "
                    "(medians)\n",
                    design.fieldCount, design.groupCount, bench.nodeCount(), kSeed, rounds);
        std::printf("  first field %s, last field %s, largest group %s (%d nodes in its "
                    "subtree)\n",
                    qPrintable(bench.firstField()), qPrintable(bench.lastField()),
                    qPrintable(bench.group()), bench.groupSubtree());
        std::printf("  times in ms, medians over the rounds: the call, the events it leaves for "
                    "the windows (layout,\n  polish, paint), their total, and the part spent "
                    "inside the simulated host; goal: every opening\n  after the first at most "
                    "%.0f ms in total, the first aimed at the same\n\n",
                    kGoalMs);
        std::fflush(stdout);

        // The first opening first, so that its first round is the process's
        // first sheet.
        rows.push_back(bench.firstOpening());
        const size_t windowRow = rows.size();
        rows.push_back(bench.windowMade());
        const size_t firstPart = rows.size();
        rows.push_back(bench.widgets());
        rows.push_back(bench.defaultFont());
        rows.push_back(bench.captions());
        rows.push_back(bench.lists());
        const size_t loadRow = rows.size();
        rows.push_back(bench.firstLoad());
        rows.push_back(bench.tableFieldFetch());
        rows.push_back(bench.opening(QStringLiteral("field"), bench.firstField(), kFieldSheet));
        rows.push_back(bench.opening(QStringLiteral("field"), bench.lastField(), kFieldSheet));
        rows.push_back(bench.opening(QStringLiteral("group"), bench.group(), kGroupSheet));
        rows.push_back(bench.opening(QStringLiteral("form"), kRootKey, kFormSheet));
        rows.push_back(bench.nodeRules());
        rows.push_back(bench.enableFieldsAfterTypedDomain());
        rows.push_back(bench.labelOnly(1));
        rows.push_back(bench.labelOnly(0));
        rows.push_back(bench.dependentChain());
        for (const qint16 type : PropertySheetBench::dataTypes())
            rows.push_back(bench.domainData(type));
        rows.push_back(bench.defaultValue());

        printStepTable(rows, 44);

        int over = 0;
        for (const StepRow &row : rows)
            over += row.goalMs > 0 && !row.handler.empty() && totalOf(row) > row.goalMs ? 1 : 0;
        std::printf("\n%d of the openings and field rules over the goal of %.0f ms\n", over,
                    kGoalMs);
        std::printf("first round of the run (the process's first sheet): %.3f ms\n",
                    bench.coldFirstOpening());

        // The phases of the first opening: the window's pieces, what of the
        // window's making they leave unexplained, and the first mLoad.
        double pieces = 0;
        QString costliest;
        double costliestMs = -1;
        const auto consider = [&](const QString &name, double ms) {
            if (ms > costliestMs) {
                costliestMs = ms;
                costliest = name;
            }
        };
        for (size_t i = firstPart; i < loadRow; ++i) {
            pieces += totalOf(rows[i]);
            consider(rows[i].name.trimmed(), totalOf(rows[i]));
        }
        const double window = totalOf(rows[windowRow]);
        consider(QStringLiteral("the rest of the window's making"), window - pieces);
        const double load = totalOf(rows[loadRow]);
        const double fetch = totalOf(rows[loadRow + 1]);
        consider(rows[loadRow + 1].name.trimmed(), fetch);
        consider(QStringLiteral("the rest of the first mLoad"), load - fetch);
        std::printf("window made %.3f ms: its four pieces measured apart %.3f ms, the rest %.3f "
                    "ms\n",
                    window, pieces, window - pieces);
        std::printf("first mLoad %.3f ms: the table-field fetch measured apart %.3f ms, the "
                    "rest %.3f ms\n",
                    load, fetch, load - fetch);
        std::printf("costliest phase of the first opening: %s, %.3f ms\n\n",
                    qPrintable(costliest), costliestMs);
        printNotes(rows);
    }
    return bench.finish(completed);
}
