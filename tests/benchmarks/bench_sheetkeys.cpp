// Times Page Down and Page Up through every field of the generated
// 999-field design on the property sheet, as a user walks the fields with
// the keyboard: the field sheet is opened on the first field and turned to
// page 5 (the miscellaneous page, which asks the host for the field's text
// row and whether technical documentation exists), then Page Down is typed
// into the focused control until the last field is shown, and Page Up
// until the first is shown again. Each step is the key press with the
// events it leaves: the focused control's check, the store of the unedited
// sheet, the walk to the next field, its fill and the page switch.
//
// It prints, for each direction, the median and the maximum time per step
// and the steps over the goal (at most 100 ms per step in a Release
// build), the host calls per step by function name, and whether the walk
// asked what it may ask:
//   check.tech.doc.exists at most once per distinct field name over the
//   whole walk, and the kxadv302 text row at most once per stored field;
//   the walk back asks neither again.
// A goal missed is reported, not failed.
//
// Setup, not timed: as bench_sheet, the design stored by bench_saveroad
// (beside this executable) into a dictionary file and loaded as start-up
// loads it into the main window shown offscreen. As there, the sheet's
// checks are the default ones, which pass every control: the generated
// design holds values the program's checks refuse, and a refused store
// would end the walk.
//
// Run by hand: bench_sheetkeys; with --short the stored design has 20
// fields. Uses the offscreen platform unless QT_QPA_PLATFORM says
// otherwise. Exits with 1, the reasons on the standard error output, when
// the setup fails or a step did not move.

#include "BenchSupport.h"
#include "model/CommandScope.h"
#include "model/Items.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/SheetVariables.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qme;
using namespace qme::bench;
using namespace qme::test;

namespace {

constexpr double kGoalMs = 100.0;
constexpr int kMiscPage = 5;

const QString kDocuCall = QStringLiteral("check.tech.doc.exists");
const QString kTextTable = QStringLiteral("\"kxadv302\"");

// One direction of the walk.
struct Walk
{
    explicit Walk(const char *walkName) : name(walkName) { }

    const char *name;
    std::vector<double> ms;
    CallTally calls;
    QString slowestKey;
    int docuAsks = 0;
    int textRowReads = 0;

    void add(const QString &key, double stepMs, const QMap<QString, int> &stepCalls)
    {
        if (ms.empty() || stepMs > *std::max_element(ms.begin(), ms.end()))
            slowestKey = key;
        ms.push_back(stepMs);
        calls.add(stepCalls);
    }

    double most() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    int overGoal() const
    {
        return int(std::count_if(ms.begin(), ms.end(), [](double v) { return v > kGoalMs; }));
    }
};

QString verdict(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("not met");
}

class SheetKeysBench : public EditorBench
{
public:
    Walk down = Walk("Page Down");
    Walk up = Walk("Page Up");
    QMap<QString, int> docuAsksOf; // by trimmed field name
    QMap<qint32, int> textRowReadsOf; // by slot
    QSet<QString> names;
    int storedFields = 0;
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
            if (!node->key().startsWith(QLatin1String("f_")))
                continue;
            m_keys << node->key();
            const tField &field = gaFields[size_t(glKeyIndex(node->key()))];
            names.insert(field.sFieldName.trimmed());
            storedFields += field.bStored;
        }
        if (m_keys.size() < 2)
            return fail(QStringLiteral("the loaded design has fewer than two fields"));

        // The field sheet on the first field, turned to page 5; not timed.
        if (!select(m_keys.first()))
            return false;
        {
            const CommandScope command;
            m_window->mShowProperties();
        }
        QApplication::processEvents();
        const QString notShown = sheetShown(kFieldSheet);
        if (!notShown.isEmpty())
            return fail(notShown);
        PropertySheetDialog *dialog = sheetDialog(*m_window);
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            return fail(QStringLiteral("the sheet did not become the active window"));
        m_from = m_host->callLog().size();
        dialog->sheet().controls().setValue(QString::fromLatin1(kSheetTabStripName), kMiscPage);
        QApplication::processEvents();
        tally(m_from, nullptr);
        return true;
    }

    // Page Down to the last field, Page Up back to the first; false when a
    // key did not move the sheet.
    bool run()
    {
        for (qsizetype i = 1; i < m_keys.size(); ++i) {
            if (!step(Qt::Key_PageDown, m_keys.at(i), down))
                return false;
        }
        for (qsizetype i = m_keys.size() - 2; i >= 0; --i) {
            if (!step(Qt::Key_PageUp, m_keys.at(i), up))
                return false;
        }
        return true;
    }

    int fieldCount() const { return int(m_keys.size()); }

private:
    bool step(Qt::Key key, const QString &expected, Walk &walk)
    {
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            return fail(QStringLiteral("no control has the focus before %1").arg(expected));
        m_messages->records.clear();
        const qsizetype from = m_host->callLog().size();
        const double ms = millisecondsOf([&] {
            QTest::keyClick(focused, key);
            QApplication::processEvents();
        });
        walk.add(expected, ms, callsByName(m_host->callLog(), from));
        tally(from, &walk);
        messages += int(m_messages->records.size());
        const Node *selected = tree().selectedItem();
        if (!selected || selected->key() != expected) {
            QStringList shown;
            for (const RecordingMessageService::Record &record : std::as_const(m_messages->records))
                shown << QStringLiteral("%1.%2").arg(record.kind).arg(record.number);
            return fail(QStringLiteral("%1 did not reach %2 (on %3; messages: %4)")
                            .arg(QLatin1String(walk.name), expected,
                                 selected ? selected->key() : QStringLiteral("nothing"),
                                 shown.isEmpty() ? QStringLiteral("none")
                                                 : shown.join(QStringLiteral(", "))));
        }
        return true;
    }

    // Counts the documentation questions by field name and the text-row
    // queries by slot among the calls from from on.
    void tally(qsizetype from, Walk *walk)
    {
        const QList<sim::CallLogEntry> &log = m_host->callLog();
        const qint32 shown = glKeyIndex(tree().selectedItem()->key());
        for (qsizetype i = from; i < log.size(); ++i) {
            const sim::CallLogEntry &entry = log.at(i);
            if (entry.kind != sim::CallLogEntry::Kind::ExecFunction)
                continue;
            if (entry.callText.startsWith(kDocuCall + QLatin1Char('('))) {
                const QString name = entry.callText.section(QLatin1Char('"'), -2, -2).trimmed();
                docuAsksOf[name] += 1;
                if (walk)
                    walk->docuAsks += 1;
            } else if (entry.callText.startsWith(QLatin1String("am_define_full_query("))
                       && entry.callText.contains(kTextTable)) {
                textRowReadsOf[shown] += 1;
                if (walk)
                    walk->textRowReads += 1;
            }
        }
    }

    QTemporaryDir m_folder;
    QStringList m_keys;
    qsizetype m_from = 0;
};

void printWalk(const Walk &walk)
{
    std::printf("  %-10s %6zu %10.3f %10.3f %7d   %s\n", walk.name, walk.ms.size(), median(walk.ms),
                walk.most(), walk.overGoal(), qPrintable(walk.slowestKey));
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);

    SheetKeysBench bench;
    bench.setDesignFields(benchRun(app.arguments()).size(kDesignFields, 20));
    const bool completed = bench.setUp() && bench.run();
    if (completed) {
        std::printf("bench_sheetkeys: the generated %d-field design stored into form %s, "
                    "loaded in process;\n  the field sheet on page 5, Page Down from the first of "
                    "its %d fields to the last and Page Up back\n\n",
                    bench.designFields(), qPrintable(kStoredForm), bench.fieldCount());
        std::printf("  times in ms per step, the key with the events it leaves; goal: at most "
                    "%.0f ms per step\n\n",
                    kGoalMs);
        std::printf("  %-10s %6s %10s %10s %7s   %s\n", "key", "steps", "median", "max", "> goal",
                    "slowest step (field reached)");
        printWalk(bench.down);
        printWalk(bench.up);
        const int over = bench.down.overGoal() + bench.up.overGoal();
        std::printf("\n  goal, at most %.0f ms per step: %s (%d steps over it)\n\n", kGoalMs,
                    qPrintable(verdict(over == 0)), over);

        std::printf("host calls by function name\n");
        bench.down.calls.print("Page Down");
        bench.up.calls.print("Page Up");

        int namesAskedMore = 0;
        int docuAsks = 0;
        for (auto it = bench.docuAsksOf.cbegin(); it != bench.docuAsksOf.cend(); ++it) {
            docuAsks += it.value();
            namesAskedMore += it.value() > 1;
        }
        int fieldsReadMore = 0;
        int textRowReads = 0;
        for (auto it = bench.textRowReadsOf.cbegin(); it != bench.textRowReadsOf.cend(); ++it) {
            textRowReads += it.value();
            fieldsReadMore += it.value() > 1;
        }
        std::printf("\nwhat the walk may ask of the host (the page switch to page 5 on the first "
                    "field included)\n");
        std::printf("  check.tech.doc.exists at most once per distinct field name: %s\n"
                    "    (%d distinct names, %d questions for %d names; asked more than once: "
                    "%d)\n",
                    qPrintable(verdict(namesAskedMore == 0)), int(bench.names.size()), docuAsks,
                    int(bench.docuAsksOf.size()), namesAskedMore);
        std::printf("  the text row at most once per stored field: %s\n"
                    "    (%d stored fields, %d queries for %d fields; read more than once: %d)\n",
                    qPrintable(verdict(fieldsReadMore == 0)), bench.storedFields, textRowReads,
                    int(bench.textRowReadsOf.size()), fieldsReadMore);
        std::printf("  the walk back asks neither again: %s (documentation %d, text rows %d)\n",
                    qPrintable(verdict(bench.up.docuAsks == 0 && bench.up.textRowReads == 0)),
                    bench.up.docuAsks, bench.up.textRowReads);
        std::printf("\nnotes\n  messages and questions during the walk: %d\n", bench.messages);
    }
    return bench.finish(completed);
}
