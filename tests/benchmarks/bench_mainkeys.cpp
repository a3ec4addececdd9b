// Times the main window's own keys on a design of 999 fields, each pressed
// in the tree as a user presses it, and shows what each asks of the host:
//   Shift or Ctrl key   with a copy of the largest group on the clipboard,
//                       Ctrl+F12 and Shift+F12 (keys that run no command):
//                       the Edit menu's enabling at the key's shortcut
//                       override, which asks the clipboard whether it holds
//                       a definition of this editor; also the enabling
//                       alone (mnuEdit_Click); then Ctrl+F12 with 50 MB of
//                       plain text on the clipboard, as another program
//                       leaves it, which must switch Paste off;
//   F5                  every node text rewritten in the default field and
//                       group views, then in each other view.
// Per key it prints the median and the maximum over the rounds of the key's
// handling (the key click) and the events it leaves for the window (the
// view's layout and paint, run right after it), the time inside the
// simulated host, the goal and the host calls by function name. Goals in a
// Release build: a Shift or Ctrl key at most 20 ms (median), F5 in every view
// at most 100 ms at its maximum over the rounds.
//
// Setup, not timed: a fresh dictionary from the bundled seed behind the
// simulated host, the session of the demo form (dm ord "1110m0001"); the
// design comes from the generator (seed 1), is linked as a load leaves it
// and filled into the main window, shown offscreen, active, with the tree
// holding the keyboard. The largest group is copied with Edit > Copy, so
// that the clipboard holds its document. Before each round of a Shift or
// Ctrl key Paste is switched off, so that the round shows the enabling
// switched it on again; before each round of F5 one field's and one
// group's text are made stale, so that the round shows F5 rewrote them.
//
// Run by hand: bench_mainkeys [rounds]  (default 21); --short runs one
// round on a design of 120 fields with 1 MB of plain text on the clipboard.
// Uses the offscreen platform unless QT_QPA_PLATFORM says otherwise. Exits with 1, the reasons
// on the standard error output, when the setup fails or a key did not do
// what it should.

#include "BenchSupport.h"
#include "clipboard/ClipboardXml.h"
#include "model/ClipboardXmlServices.h"
#include "model/Items.h"

#include <QAction>
#include <QTest>

using namespace qme;
using namespace qme::bench;
using namespace qme::test;

namespace {

constexpr quint32 kSeed = 1;
constexpr double kKeyGoalMs = 20.0;
constexpr double kRefreshGoalMs = 100.0;

// The views F5 is timed in besides the default ones: each field view with
// the default group view, and the extended group view with the default
// field view.
const char *const kOtherFieldViews[]
    = {"mnuVGeneral",       "mnuVLabel", "mnuVPosition", "mnuVDisplay",
       "mnuVMiscellaneous", "mnuVZoom",  "mnuVEnums"};
const char *const kDefaultFieldView = "mnuVDefault";
const char *const kDefaultGroupView = "mnuVDefGrpProps";
const char *const kExtendedGroupView = "mnuVExtGrpProps";

class MainKeysBench : public EditorBench
{
public:
    bool setUp()
    {
        openSession();
        if (!createDictionary() || !startEditor())
            return false;
        m_previousClipboard = installClipboardXmlServices(&m_clipboard);
        if (!refill([this](NodeTree &groups) {
                return generateDesign(groups, designFields(), kSeed);
            }))
            return false;
        QList<Node *> nodes;
        collectNodes(tree().firstRootNode(), nodes);
        m_nodes = int(nodes.size());
        const Node *form = tree().node(kRootKey);
        int largest = 0;
        for (Node *node : std::as_const(nodes)) {
            if (node != form && gbIsGroupKey(node->key()) && subtreeSize(node) > largest) {
                largest = subtreeSize(node);
                m_groupKey = node->key();
            }
            if (m_fieldKey.isEmpty() && gbIsFieldKey(node->key()))
                m_fieldKey = node->key();
        }
        if (m_groupKey.isEmpty() || m_fieldKey.isEmpty())
            return fail(QStringLiteral("the design has no group or no field"));
        m_groupSubtree = largest;

        // The largest group on the clipboard, as Edit > Copy puts it there.
        if (!select(m_groupKey))
            return false;
        m_window->mnuECopy_Click();
        m_documentSize = m_platform->clipboard.content.size();
        if (m_documentSize == 0)
            return fail(QStringLiteral("Copy put nothing on the clipboard"));

        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            return fail(QStringLiteral("the main window did not become active"));
        m_window->tvwGroupsView()->setFocus();
        QApplication::processEvents();
        if (QApplication::focusWidget() != m_window->tvwGroupsView())
            return fail(QStringLiteral("the tree does not have the keyboard"));
        return true;
    }

    void tearDown() override
    {
        installClipboardXmlServices(m_previousClipboard);
        EditorBench::tearDown();
    }

    int nodeCount() const { return m_nodes; }
    const QString &groupKey() const { return m_groupKey; }
    int groupSubtree() const { return m_groupSubtree; }
    qsizetype documentSize() const { return m_documentSize; }

    // The Edit menu's enabling on its own, with the group selected.
    StepRow enablingAlone()
    {
        StepRow row;
        row.name = QStringLiteral("Edit menu's enabling alone");
        row.goalMs = kKeyGoalMs;
        measure(
            row, [&] { return pasteSwitchedOff(); }, [&] { m_window->mnuEdit_Click(); },
            [&] { return pasteSwitchedOn(); });
        return row;
    }

    // One key pressed with Shift or Ctrl in the tree, the group selected.
    StepRow modifiedKey(const QString &title, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        StepRow row;
        row.name = title;
        row.goalMs = kKeyGoalMs;
        measure(
            row, [&] { return pasteSwitchedOff(); },
            [&] { QTest::keyClick(m_window->tvwGroupsView(), key, modifiers); },
            [&]() -> QString {
                const QString wrong = pasteSwitchedOn();
                if (!wrong.isEmpty())
                    return wrong;
                return treeHasTheKeyboard();
            });
        row.notes << QStringLiteral("the key click in the tree: its shortcut override, which runs "
                                    "the enabling, and its press");
        return row;
    }

    // Ctrl+F12 with megabytes MB of plain text on the clipboard instead of
    // the copy, Paste switched on before each round; the copy is put back.
    StepRow keyWithLargeText(int megabytes)
    {
        StepRow row;
        row.name = QStringLiteral("Ctrl+F12, %1 MB of text on the clipboard").arg(megabytes);
        row.goalMs = kKeyGoalMs;
        const QString copy = m_platform->clipboard.content;
        QString text(qsizetype(megabytes) * 1000 * 1000, QLatin1Char('w'));
        for (qsizetype i = 79; i < text.size(); i += 80)
            text[i] = QLatin1Char('\n');
        m_platform->clipboard.content = text;
        measure(
            row,
            [&] {
                if (!select(m_groupKey))
                    return false;
                m_window->setMenuItemEnabled(QStringLiteral("mnuEPaste"), true);
                return true;
            },
            [&] { QTest::keyClick(m_window->tvwGroupsView(), Qt::Key_F12, Qt::ControlModifier); },
            [&]() -> QString {
                return pasteSwitchedOn().isEmpty() ? QStringLiteral("Paste stayed on")
                                                   : treeHasTheKeyboard();
            });
        m_platform->clipboard.content = copy;
        return row;
    }

    // F5 in the tree with the field view and the group view given.
    StepRow refresh(const char *fieldView, const char *groupView, double goalMs)
    {
        StepRow row;
        row.name = QStringLiteral("F5, %1 + %2")
                       .arg(QString::fromLatin1(fieldView), QString::fromLatin1(groupView));
        row.goalMs = goalMs;
        if (!showView(fieldView) || !showView(groupView)) {
            fail(row.name + QStringLiteral(": the view was not set"));
            return row;
        }
        QString fieldText;
        QString groupText;
        measure(
            row,
            [&] {
                if (!select(m_groupKey))
                    return false;
                fieldText = tree().node(m_fieldKey)->text();
                groupText = tree().node(m_groupKey)->text();
                tree().node(m_fieldKey)->setText(QStringLiteral("stale"));
                tree().node(m_groupKey)->setText(QStringLiteral("stale"));
                return true;
            },
            [&] { QTest::keyClick(m_window->tvwGroupsView(), Qt::Key_F5); },
            [&]() -> QString {
                if (tree().node(m_fieldKey)->text() != fieldText
                    || tree().node(m_groupKey)->text() != groupText)
                    return QStringLiteral("F5 did not rewrite the node texts");
                return QString();
            });
        // Back to the default views for the next row, not timed.
        showView(kDefaultFieldView);
        showView(kDefaultGroupView);
        return row;
    }

private:
    // Paste off, as an Edit menu that last saw an empty clipboard leaves it.
    bool pasteSwitchedOff()
    {
        if (!select(m_groupKey))
            return false;
        m_window->setMenuItemEnabled(QStringLiteral("mnuEPaste"), false);
        return true;
    }

    QString pasteSwitchedOn() const
    {
        const QAction *paste = m_window->menuItem(QStringLiteral("mnuEPaste"));
        return paste && paste->isEnabled() ? QString()
                                           : QStringLiteral("Paste was not switched on");
    }

    QString treeHasTheKeyboard() const
    {
        return QApplication::focusWidget() == m_window->tvwGroupsView()
            ? QString()
            : QStringLiteral("the tree lost the keyboard");
    }

    // The view of the menu item shown, as a click on the item shows it;
    // nothing when it is shown already.
    bool showView(const char *item)
    {
        QAction *action = m_window->menuItem(QString::fromLatin1(item));
        if (!action)
            return false;
        if (!action->isChecked())
            m_window->mViewItemClicked(action->objectName());
        QApplication::processEvents();
        return action->isChecked();
    }

    ClipboardXml m_clipboard;
    ClipboardXmlServices *m_previousClipboard = nullptr;
    QString m_groupKey;
    QString m_fieldKey;
    int m_groupSubtree = 0;
    int m_nodes = 0;
    qsizetype m_documentSize = 0;
};

void printTable(const std::vector<StepRow> &rows)
{
    std::printf("%-44s %9s %9s %9s %8s  %-14s  %s\n", "key", "median", "maximum", "events",
                "in host", "goal ms", "host calls");
    for (const StepRow &row : rows) {
        if (row.handler.empty()) {
            std::printf("%-44s not measured\n", qPrintable(row.name));
            continue;
        }
        std::vector<double> totals;
        for (size_t i = 0; i < row.handler.size(); ++i)
            totals.push_back(row.handler[i] + row.events[i]);
        const double maximum = *std::max_element(totals.begin(), totals.end());
        // A key's goal holds for the median; F5's, in every view, for the
        // maximum over the rounds.
        const bool byMaximum = row.goalMs >= kRefreshGoalMs;
        QString goal = QStringLiteral("-");
        if (row.goalMs > 0)
            goal = QStringLiteral("%1%2 %3")
                       .arg(byMaximum ? QStringLiteral("max ") : QString())
                       .arg(row.goalMs, 0, 'f', 0)
                       .arg((byMaximum ? maximum : median(totals)) <= row.goalMs
                                    ? QStringLiteral("ok")
                                    : QStringLiteral("over goal"));
        std::printf("%-44s %9.3f %9.3f %9.3f %8.3f  %-14s  %s\n", qPrintable(row.name),
                    median(totals), maximum, median(row.events), median(row.inHost),
                    qPrintable(goal), qPrintable(describedCalls(row.hostCalls)));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    const BenchRun how = benchRun(app.arguments());
    const int rounds = how.rounds(21);

    MainKeysBench bench;
    bench.setRounds(rounds);
    bench.setDesignFields(how.size(kDesignFields, kShortDesignFields));
    std::vector<StepRow> rows;
    bool completed = bench.setUp();
    if (completed) {
        const GeneratedDesign &design = bench.design();
        std::printf("bench_mainkeys: %d fields in %d groups, %d nodes, seed %u, %d rounds\n",
                    design.fieldCount, design.groupCount, bench.nodeCount(), kSeed, rounds);
        std::printf("  on the clipboard: a copy of the largest group %s (%d nodes), a document "
                    "of %lld characters\n",
                    qPrintable(bench.groupKey()), bench.groupSubtree(),
                    static_cast<long long>(bench.documentSize()));
        std::printf("  times in ms over the rounds, the key's handling and the events it leaves "
                    "together (median, maximum),\n  the events alone and the part spent inside "
                    "the simulated host (medians)\n\n");
        std::fflush(stdout);

        rows.push_back(bench.enablingAlone());
        rows.push_back(bench.modifiedKey(QStringLiteral("Ctrl+F12 in the tree"), Qt::Key_F12,
                                         Qt::ControlModifier));
        rows.push_back(bench.modifiedKey(QStringLiteral("Shift+F12 in the tree"), Qt::Key_F12,
                                         Qt::ShiftModifier));
        rows.push_back(bench.keyWithLargeText(how.size(50, 1)));
        rows.push_back(bench.refresh(kDefaultFieldView, kDefaultGroupView, kRefreshGoalMs));
        for (const char *view : kOtherFieldViews)
            rows.push_back(bench.refresh(view, kDefaultGroupView, kRefreshGoalMs));
        rows.push_back(bench.refresh(kDefaultFieldView, kExtendedGroupView, kRefreshGoalMs));

        printTable(rows);
        std::printf("\n");
        printNotes(rows);
    }
    return bench.finish(completed);
}
