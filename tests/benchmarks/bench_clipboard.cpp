// bench_clipboard: times Copy and Paste of a large group and the debug view
// through the main window shown offscreen, against the simulated host.
//
// Copy: Edit > Copy on a group of 300 fields in a design of 600 (the group
// g_1 first, three groups of 100 fields after it), the document's size
// printed. Paste: that copy pasted under the form's node by Edit > Paste,
// which makes 301 records, adds their nodes and fetches what they need; the
// design then holds 900 fields, within the 999 a Save stores.
// Debug view: Shift+6's command on one field of the generated 999-field
// design (seed 1), which writes the stylesheet the first time and one
// debug file each round.
//
// Per command it prints the handler's time, the time of the events it
// leaves for the window, the part spent inside the simulated host and the
// host calls by name, against a goal of 100 ms each in a Release build.
// Every round gets the design made and filled afresh; before each round
// the command's node is selected as a click leaves it.
//
// Run by hand: bench_clipboard [rounds]  (default 9); --short runs one
// round (the sizes stay). Exits with 1, the reasons on the standard error
// output, when the setup fails or a command did not do what it should: the
// copy does not hold every field, the paste did not make the group with
// every field (a refused paste shows a box and makes nothing), or the
// debug view wrote no file.

#include "BenchSupport.h"
#include "DesignBuilder.h"
#include "clipboard/ClipboardXml.h"
#include "clipboard/globals.h"
#include "model/Items.h"

#include <QFile>

using namespace qme;
using namespace qme::bench;
using namespace qme::test;

namespace {

constexpr double kGoalMs = 100.0;
constexpr qint32 kCopiedFields = 300;
constexpr qint32 kOtherGroups = 3;
constexpr qint32 kFieldsPerOtherGroup = 100;
constexpr qint32 kDesignFieldCount = kCopiedFields + kOtherGroups * kFieldsPerOtherGroup;
// A Save stores at most this many fields; a paste past it is refused.
constexpr qint32 kSaveFieldLimit = 999;
static_assert(kDesignFieldCount + kCopiedFields <= kSaveFieldLimit,
              "the paste must fit into what a Save stores");

struct Row : Measured
{
    QString note;
};

// g_1 with 300 fields, then three groups of 100 fields each; room for the
// paste's 300 new records.
GeneratedDesign makeLargeGroupDesign(NodeTree &tree)
{
    DesignBuilder b(tree, 20, kDesignFieldCount + kCopiedFields + 10);
    GeneratedDesign design;
    design.form = b.form();
    qint32 slot = 0;
    for (qint32 g = 1; g <= 1 + kOtherGroups; ++g) {
        Node *group = b.group(b.form(), g);
        const qint32 count = g == 1 ? kCopiedFields : kFieldsPerOtherGroup;
        for (qint32 i = 0; i < count; ++i) {
            ++slot;
            b.field(group, slot, qint16(slot * 10), 5,
                    QStringLiteral("dm.f%1").arg(slot, 4, 10, QLatin1Char('0')));
            gaFields[size_t(slot)].sLabelDescSO = QStringLiteral("Field %1 & <more>").arg(slot);
        }
    }
    b.finish();
    design.fieldCount = slot;
    design.groupCount = 1 + kOtherGroups;
    return design;
}

class ClipboardBench : public EditorBench
{
public:
    bool setUp()
    {
        openSession();
        if (!createDictionary() || !startEditor())
            return false;
        m_previousClipboard = installClipboardXmlServices(&m_clipboard);
        return true;
    }

    void tearDown() override
    {
        installClipboardXmlServices(m_previousClipboard);
        EditorBench::tearDown();
    }

    Row copy()
    {
        Row row;
        row.name = QStringLiteral("Copy, group g_1 of %1 fields in %2")
                       .arg(kCopiedFields)
                       .arg(kDesignFieldCount);
        measure(
            row,
            [&] {
                return refill(makeLargeGroupDesign) && select(QStringLiteral("g_1"));
            },
            [&] { m_window->mnuECopy_Click(); },
            [&]() -> QString {
                const QString text = m_platform->clipboard.content;
                if (text.count(QStringLiteral("<field>")) != kCopiedFields)
                    return QStringLiteral("the copy does not hold every field");
                row.note = QStringLiteral("document: %1 characters, %2 lines")
                               .arg(text.size())
                               .arg(text.count(QStringLiteral("\r\n")) + 1);
                return QString();
            });
        return row;
    }

    Row paste()
    {
        Row row;
        row.name = QStringLiteral("Paste, that copy into the %1").arg(kDesignFieldCount);
        measure(
            row,
            [&] {
                if (!refill(makeLargeGroupDesign) || !select(QStringLiteral("g_1")))
                    return false;
                m_window->mnuECopy_Click();
                return select(kRootKey) != nullptr;
            },
            [&] { m_window->mnuEPaste_Click(); },
            [&]() -> QString {
                const Node *pasted = tree().node(QStringLiteral("g_%1").arg(2 + kOtherGroups));
                if (!pasted || pasted->childCount() != kCopiedFields)
                    return QStringLiteral("the pasted group does not hold every field");
                if (liveFields() != kDesignFieldCount + kCopiedFields)
                    return QStringLiteral("the design holds %1 fields after the paste, not %2")
                        .arg(liveFields())
                        .arg(kDesignFieldCount + kCopiedFields);
                return QString();
            });
        return row;
    }

    Row debugView()
    {
        Row row;
        QString key;
        measure(
            row,
            [&] {
                if (!refill([](NodeTree &groups) { return generateDesign(groups, 999, 1); }))
                    return false;
                key = gsFieldKey(design().fieldCount / 2);
                return select(key) != nullptr;
            },
            [&] { m_window->mShowDebugView(); },
            [&]() -> QString {
                if (!QFile::exists(gsTempPath + QStringLiteral("/qme%1.xml").arg(giDebugXmlCount)))
                    return QStringLiteral("no debug file");
                return QString();
            });
        row.name = QStringLiteral("Debug view, field %1 of 999").arg(key);
        return row;
    }

private:
    static qint32 liveFields()
    {
        qint32 live = 0;
        for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot)
            live += gaFields[size_t(slot)].lFieldId > 0 ? 1 : 0;
        return live;
    }

    ClipboardXml m_clipboard;
    ClipboardXmlServices *m_previousClipboard = nullptr;
};

void printRows(const std::vector<Row> &rows)
{
    std::printf("%-40s %9s %9s %9s %8s  %-9s  %s\n", "command", "total ms", "handler", "events",
                "in host", "goal", "host calls");
    for (const Row &row : rows) {
        if (row.handler.empty()) {
            std::printf("%-40s not measured\n", qPrintable(row.name));
            continue;
        }
        const double handler = median(row.handler);
        const double events = median(row.events);
        std::printf("%-40s %9.3f %9.3f %9.3f %8.3f  %-9s  %s\n", qPrintable(row.name),
                    handler + events, handler, events, median(row.inHost),
                    handler + events <= kGoalMs ? "ok" : "over goal",
                    qPrintable(describedCalls(row.hostCalls)));
        if (!row.note.isEmpty())
            std::printf("  %s\n", qPrintable(row.note));
        if (!row.sameCalls)
            std::printf("  the rounds did not all make the same calls\n");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    const int rounds = benchRun(app.arguments()).rounds(9);

    ClipboardBench bench;
    bench.setRounds(rounds);
    std::vector<Row> rows;
    bool completed = bench.setUp();
    if (completed) {
        std::printf("bench_clipboard: %d rounds (medians); goal: every command at most %.0f ms\n\n",
                    rounds, kGoalMs);
        rows.push_back(bench.copy());
        rows.push_back(bench.paste());
        rows.push_back(bench.debugView());
        printRows(rows);
    }
    return bench.finish(completed);
}
