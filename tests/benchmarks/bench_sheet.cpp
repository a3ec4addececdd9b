// Times the property sheet's fill and store on every field and picture of
// the generated 999-field design, as the user goes through them one by
// one: for each field and picture node in tree order the node is selected
// as a click leaves it, the sheet opened (mShowProperties, as Edit >
// Properties runs it, inside one command), its occurrence box toggled
// (chkFieldInMultiOcc on a field, chkMultiOccPict on a picture, set as a
// click sets it, its rule run) and OK clicked (the sheet's Click of cmdOk,
// as the button gives it, outside a command as in the program):
//   fill   mShowProperties and the events it leaves for the windows: the
//          main window locked, mLoad with the node rules and the fill of
//          the field or picture sheet;
//   store  the Click of OK and the events it leaves: the checks, the store
//          of the sheet into the record, the sheet hidden and the main
//          window unlocked.
// It prints per step the median, the maximum and the nodes over the goal
// (open plus OK at most 100 ms per node in a Release build), the part spent
// inside the simulated host, and the host calls by function name of the
// fill and the store steps: their totals over the run, the steps that made
// them and the most one step made. Then it checks what a run may ask of the
// host and reports each as met or not met:
//   the store asks the host nothing but vemo.format, and that only for a
//   field with a display format;
//   the fill asks get.view.fields once per run, the kxadv302 row of a
//   field at most once and only for a stored field, and a picture file
//   (get.picture) at most once per icon name.
// A goal missed is reported, not failed.
//
// Setup, not timed: bench_saveroad, beside this executable, stores the
// generated design (seed 1) into the form "1120m0001" of a fresh dictionary
// from the bundled seed and writes that dictionary to a file in a
// temporary folder; the session of that form (dm ord, main table dmcom010)
// is opened in process against the simulated host on the file, the design
// loaded as start-up loads it, inside one command, into the main window
// shown offscreen. Messages go to a recording service.
//
// Run by hand: bench_sheet  (one pass over every field and picture); with
// --short the stored design has 20 fields. Uses the offscreen platform
// unless QT_QPA_PLATFORM says otherwise. Exits with 1, the reasons on the
// standard error output, when the setup fails, a sheet did not open, a
// store was refused or a record's occurrence flag did not follow the box
// after OK.

#include "BenchSupport.h"
#include "model/CommandScope.h"
#include "model/Items.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/SheetVariables.h"
#include "properties/globals.h"

#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qme;
using namespace qme::bench;
using namespace qme::test;

namespace {

constexpr double kGoalMs = 100.0;

const QString kTextTable = QStringLiteral("kxadv302");
const QString kPictureCall = QStringLiteral("get.picture");
const QString kViewFieldsCall = QStringLiteral("get.view.fields");
const QString kFormatCall = QStringLiteral("vemo.format");

// The times of one kind of step, over every node.
struct Times
{
    std::vector<double> total;
    std::vector<double> call;
    std::vector<double> inHost;
    QString slowestKey;
    double slowest = -1;

    void add(const QString &key, double callMs, double eventsMs, double hostMs)
    {
        const double ms = callMs + eventsMs;
        total.push_back(ms);
        call.push_back(callMs);
        inHost.push_back(hostMs);
        if (ms > slowest) {
            slowest = ms;
            slowestKey = key;
        }
    }

    int overGoal() const
    {
        return int(std::count_if(total.begin(), total.end(),
                                 [](double ms) { return ms > kGoalMs; }));
    }
};

// The kxadv302 queries among the call log's entries from from on.
int textRowQueries(const QList<sim::CallLogEntry> &log, qsizetype from)
{
    int queries = 0;
    for (qsizetype i = from; i < log.size(); ++i) {
        const sim::CallLogEntry &entry = log.at(i);
        queries += entry.kind == sim::CallLogEntry::Kind::ExecFunction
            && entry.callText.startsWith(QLatin1String("am_define_full_query("))
            && entry.callText.contains(kTextTable);
    }
    return queries;
}

class SheetBench : public EditorBench
{
public:
    Times fills;
    Times stores;
    Times both;
    CallTally fieldFills;
    CallTally pictureFills;
    CallTally fieldStores;
    CallTally pictureStores;

    // The expectations' findings.
    int viewFieldAsks = 0;
    QMap<qint32, int> textRowReadsOf; // by slot
    QSet<qint32> storedSlots;
    int textRowsDue = 0; // stored fields with a default whose row was not read before
    QMap<QString, int> pictureAsksOf; // by icon name
    int pictureAsksOnFields = 0;
    int storesAskingOtherwise = 0;
    QStringList storeCallsNotExpected;
    int formatsAsked = 0;
    int fieldsWithFormat = 0;
    int picturesWithIcon = 0;

    // Other findings of the run.
    int fieldNodes = 0;
    int pictureNodes = 0;
    int disabledBoxes = 0;
    int flagsNotStored = 0;
    int messages = 0;

    bool setUp()
    {
        if (!m_folder.isValid())
            return fail(QStringLiteral("no temporary folder"));
        if (!openStoredDesign(m_folder.filePath(QStringLiteral("vemo.sqlite")), designFields()))
            return false;

        QList<Node *> nodes;
        collectNodes(tree().firstRootNode(), nodes);
        for (const Node *node : std::as_const(nodes)) {
            const QString &key = node->key();
            if (key.startsWith(QLatin1String("f_")) || key.startsWith(QLatin1String("p_")))
                m_keys << key;
        }
        if (m_keys.isEmpty())
            return fail(QStringLiteral("the loaded design has no field"));
        m_treeNodes = int(nodes.size());
        return true;
    }

    // Fill, toggle and store on every field and picture in tree order;
    // false when a sheet did not open or a store was refused.
    bool run()
    {
        for (const QString &key : std::as_const(m_keys)) {
            if (!fillAndStore(key))
                return false;
        }
        return true;
    }

    int nodeCount() const { return int(m_keys.size()); }
    int treeNodes() const { return m_treeNodes; }

private:
    bool fillAndStore(const QString &key)
    {
        const bool picture = key.startsWith(QLatin1String("p_"));
        const qint32 slot = glKeyIndex(key);
        if (!gbIsFieldSlot(slot))
            return fail(QStringLiteral("%1 names no field").arg(key));
        if (!select(key))
            return false;
        // Read afresh at each use: the record is an element of gaFields.
        const auto record = [slot]() -> const tField & { return gaFields[size_t(slot)]; };
        const QString kind = picture ? kPictureSheet : kFieldSheet;
        const QString box = picture ? QStringLiteral("chkMultiOccPict")
                                    : QStringLiteral("chkFieldInMultiOcc");
        (picture ? pictureNodes : fieldNodes) += 1;
        if (record().bStored)
            storedSlots.insert(slot);
        textRowsDue += !picture && record().bStored && record().bDefault && !record().b302Loaded;

        // The fill.
        m_messages->records.clear();
        qsizetype from = m_host->callLog().size();
        qint64 inHost = m_timedHost->nanoseconds;
        const double fillCall = millisecondsOf([&] {
            const CommandScope command;
            m_window->mShowProperties();
        });
        const double fillEvents = millisecondsOf([] { QApplication::processEvents(); });
        const double fillHost = double(m_timedHost->nanoseconds - inHost) / 1e6;
        const QMap<QString, int> fillCalls = callsByName(m_host->callLog(), from);
        fills.add(key, fillCall, fillEvents, fillHost);
        (picture ? pictureFills : fieldFills).add(fillCalls);
        viewFieldAsks += fillCalls.value(kViewFieldsCall);
        if (const int reads = textRowQueries(m_host->callLog(), from))
            textRowReadsOf[slot] += reads;
        if (picture)
            pictureAsksOf[record().sIconName.trimmed()] += fillCalls.value(kPictureCall);
        else
            pictureAsksOnFields += fillCalls.value(kPictureCall);
        messages += int(m_messages->records.size());
        const QString notShown = sheetShown(kind);
        if (!notShown.isEmpty())
            return fail(QStringLiteral("opening %1: ").arg(key) + notShown);

        // The toggle, as a click gives it, not timed.
        PropertySheet &sheet = sheetDialog(*m_window)->sheet();
        SheetControls &c = sheet.controls();
        const qint32 toggled = c.value(box) == 1 ? 0 : 1;
        disabledBoxes += c.enabled(box) ? 0 : 1;
        c.setValue(box, toggled);
        QApplication::processEvents();
        const bool withFormat = !picture && !record().sDisplayFormat.trimmed().isEmpty();
        fieldsWithFormat += withFormat;
        picturesWithIcon += picture && !record().sIconName.trimmed().isEmpty();

        // The store.
        m_messages->records.clear();
        from = m_host->callLog().size();
        inHost = m_timedHost->nanoseconds;
        const double storeCall = millisecondsOf([&] { sheet.sheetClick(QStringLiteral("cmdOk")); });
        const double storeEvents = millisecondsOf([] { QApplication::processEvents(); });
        const double storeHost = double(m_timedHost->nanoseconds - inHost) / 1e6;
        QMap<QString, int> storeCalls = callsByName(m_host->callLog(), from);
        stores.add(key, storeCall, storeEvents, storeHost);
        both.add(key, fillCall + storeCall, fillEvents + storeEvents, fillHost + storeHost);
        (picture ? pictureStores : fieldStores).add(storeCalls);
        messages += int(m_messages->records.size());
        formatsAsked += storeCalls.value(kFormatCall);
        if (withFormat)
            storeCalls.remove(kFormatCall);
        if (!storeCalls.isEmpty()) {
            ++storesAskingOtherwise;
            for (auto it = storeCalls.cbegin(); it != storeCalls.cend(); ++it) {
                if (!storeCallsNotExpected.contains(it.key()))
                    storeCallsNotExpected << it.key();
            }
        }
        if (sheetShown(kind).isEmpty()) {
            const QString why = m_messages->records.isEmpty()
                ? QString()
                : QStringLiteral(" (message %1)").arg(m_messages->records.constFirst().number);
            sheet.cmdCancel_Click();
            return fail(QStringLiteral("OK on %1 was refused").arg(key) + why);
        }
        if (record().bFieldInMultiOcc != (toggled == 1)) {
            ++flagsNotStored;
            return fail(QStringLiteral("OK on %1 did not store the occurrence box").arg(key));
        }
        return true;
    }

    QTemporaryDir m_folder;
    QStringList m_keys;
    int m_treeNodes = 0;
};

void printTimes(const char *name, const Times &times)
{
    std::printf("  %-12s %6zu %10.3f %10.3f %10.3f %10.3f %7d   %s\n", name, times.total.size(),
                median(times.total), median(times.call), median(times.inHost), times.slowest,
                times.overGoal(), qPrintable(times.slowestKey));
}

QString verdict(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("not met");
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);

    SheetBench bench;
    bench.setDesignFields(benchRun(app.arguments()).size(kDesignFields, 20));
    bool completed = bench.setUp() && bench.run();
    if (completed) {
        std::printf("bench_sheet: the generated %d-field design stored into form %s, loaded "
                    "in process;\n  %d of its %d tree nodes filled and stored: %d fields, %d "
                    "pictures\n\n",
                    bench.designFields(), qPrintable(kStoredForm), bench.nodeCount(),
                    bench.treeNodes(), bench.fieldNodes, bench.pictureNodes);
        std::printf("  times in ms per node: the step with the events it leaves, the call "
                    "alone, the part inside\n  the simulated host; goal: fill and store together "
                    "at most %.0f ms per node\n\n",
                    kGoalMs);
        std::printf("  %-12s %6s %10s %10s %10s %10s %7s   %s\n", "step", "nodes", "median",
                    "call", "in host", "max", "> goal", "slowest node");
        printTimes("fill", bench.fills);
        printTimes("store", bench.stores);
        printTimes("fill+store", bench.both);
        const int over = bench.both.overGoal();
        std::printf("\n  goal, open plus OK at most %.0f ms per node: %s (%d of %d nodes over "
                    "it)\n\n",
                    kGoalMs, qPrintable(verdict(over == 0)), over, bench.nodeCount());

        std::printf("host calls by function name\n");
        bench.fieldFills.print("fill of a field");
        bench.pictureFills.print("fill of a picture");
        bench.fieldStores.print("store of a field");
        bench.pictureStores.print("store of a picture");

        std::printf("\nwhat a run may ask of the host\n");
        std::printf("  the store asks nothing but vemo.format for a field with a display "
                    "format: %s\n    (%d fields with a display format, vemo.format asked %d "
                    "times; %d stores asked otherwise%s%s)\n",
                    qPrintable(verdict(bench.storesAskingOtherwise == 0)), bench.fieldsWithFormat,
                    bench.formatsAsked, bench.storesAskingOtherwise,
                    bench.storeCallsNotExpected.isEmpty() ? "" : ": ",
                    qPrintable(bench.storeCallsNotExpected.join(QStringLiteral(", "))));
        std::printf("  the fill asks get.view.fields once per run: %s (calls: %d)\n",
                    qPrintable(verdict(bench.viewFieldAsks <= 1)), bench.viewFieldAsks);
        int readsMore = 0;
        int readsUnstored = 0;
        int reads = 0;
        for (auto it = bench.textRowReadsOf.cbegin(); it != bench.textRowReadsOf.cend(); ++it) {
            reads += it.value();
            readsMore += it.value() > 1;
            readsUnstored += !bench.storedSlots.contains(it.key());
        }
        std::printf("  the fill reads the kxadv302 row at most once per stored field: %s\n"
                    "    (%d of the %d stored fields have a default whose row was not read yet; "
                    "%d queries for %d fields;\n    read more than once: %d, read though not "
                    "stored: %d)\n",
                    qPrintable(verdict(readsMore == 0 && readsUnstored == 0)), bench.textRowsDue,
                    int(bench.storedSlots.size()), reads, int(bench.textRowReadsOf.size()),
                    readsMore, readsUnstored);
        int iconsMore = 0;
        int pictureAsks = bench.pictureAsksOnFields;
        for (auto it = bench.pictureAsksOf.cbegin(); it != bench.pictureAsksOf.cend(); ++it) {
            pictureAsks += it.value();
            iconsMore += it.value() > (it.key().isEmpty() ? 0 : 1);
        }
        std::printf("  the fill asks a picture at most once per icon name: %s\n"
                    "    (%d pictures with an icon name, %d distinct names; get.picture asked %d "
                    "times, %d on fields; names asked more than once or without a name: %d)\n",
                    qPrintable(verdict(iconsMore == 0 && bench.pictureAsksOnFields == 0)),
                    bench.picturesWithIcon,
                    int(bench.pictureAsksOf.size() - bench.pictureAsksOf.contains(QString())),
                    pictureAsks, bench.pictureAsksOnFields, iconsMore);

        std::printf("\nnotes\n");
        std::printf("  occurrence boxes toggled while locked: %d; records whose flag did not "
                    "follow the box after OK: %d\n",
                    bench.disabledBoxes, bench.flagsNotStored);
        std::printf("  messages and questions during the run: %d\n", bench.messages);
    }
    return bench.finish(completed);
}
