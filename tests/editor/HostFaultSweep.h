#pragma once

// The commands of the host-fault sweep: each one a user can give on the demo
// form (or, where it needs it, on the print-orders form), with how its run
// is prepared and how it is given. A run holds a fresh editor on a fresh
// seeded dictionary; the sweep gives the command once without a fault to
// learn its host calls, and then once per call with that call failed.
//
// Header only, for the sweep's test executable.

#include "CommandWiringRun.h"
#include "SheetRun.h"
#include "StartupGlobals.h"

#include "editor/Type4Dialog.h"
#include "model/ModelDump.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/globals.h"
#include "properties/WidgetSheetControls.h"

#include <functional>
#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QCheckBox>
#include <QTabBar>
#include <QTimer>

namespace qme::test {

inline QString printOrdersLine()
{
    return QStringLiteral("dm ord 1130s0001 2   2 D01  00               4, ,Print orders,erp, ,2020");
}

// One editor of the sweep: the fixture, the window opened shown and active
// with a recording sheet and preview, every box recorded and answered
// leniently, and a poll that answers a modal window while a command runs.
class SweepRun
{
public:
    // With realSheet the property sheet is the program's own, with its
    // checks; else a recording one.
    // fixture: statements run on the fresh dictionary before the editor
    // starts.
    SweepRun(QString line, bool realSheet, QStringList fixture = {})
        : m_line(std::move(line)), m_realSheet(realSheet), m_fixture(std::move(fixture))
    {
    }
    ~SweepRun() { end(); }

    bool start()
    {
        // Each run is a program of its own: what a run keeps until its
        // program ends (the message texts it fetched, the session's view
        // fields) must not spare a later run its host calls.
        resetStartupGlobals();
        gcolMessageTexts.clear();
        // The view fields of the session are asked once per program run:
        // each run of the sweep is a run of its own.
        gsHostViewFields.clear();
        glHostViewFieldCount = 0;
        gHostViewFieldsFill = HostFill();
        if (!f.setUp()) {
            m_why = f.reason();
            return false;
        }
        m_started = true;
        for (const QString &statement : std::as_const(m_fixture)) {
            QSqlQuery query(f.dictionary.shared()->database());
            if (!query.exec(statement)) {
                m_why = QStringLiteral("the fixture's statement failed: ") + query.lastError().text();
                return false;
            }
        }
        if (m_realSheet)
            m_checks.emplace();
        gsTempPath = f.platform->files->tempPath();
        f.platform->prompts.lenient = true;
        openWindow();
        return w && !w->programEnded();
    }
    void end()
    {
        m_poll.reset();
        if (!m_started)
            return;
        m_started = false;
        f.platform->prompts.clearShown();
        f.tearDown();
        m_checks.reset();
        gsMainTable.clear();
    }
    QString why() const { return m_why; }

    // The window again on the same dictionary, as the next start loads it.
    void reopen()
    {
        f.window.reset();
        w = nullptr;
        openWindow();
    }

    void select(const QString &key)
    {
        w->mSelectNode(w->tvwGroups().node(key));
        w->mUpdateCommandStates();
    }

    // A menu item chosen as the user chooses it: its action triggered, so
    // that it runs as the window's command, inside the command's scope.
    void choose(const QString &item)
    {
        QAction *action = w->menuItem(item);
        if (!action || !action->isEnabled())
            qFatal("the sweep chose the menu item %s, which is not there or not enabled",
                   qPrintable(item));
        action->trigger();
    }

    // The Edit menu opened: its enabling runs as when the user opens it.
    void openEditMenu()
    {
        QAction *title = w->menuItem(QStringLiteral("mnuEdit"));
        QMenu *edit = title ? title->menu() : nullptr;
        if (!edit)
            qFatal("the sweep found no Edit menu");
        Q_EMIT edit->aboutToShow();
    }

    // While a command runs, answers each modal window of type Dialog that
    // shows: the first time with answer, every later time with again (the
    // user gives up where the window comes back).
    template<typename Dialog>
    void answerModal(std::function<void(Dialog *)> answer, std::function<void(Dialog *)> again)
    {
        m_poll = std::make_unique<QTimer>();
        m_poll->setInterval(5);
        auto answered = std::make_shared<QList<Dialog *>>();
        auto shown = std::make_shared<int>(0);
        QObject::connect(m_poll.get(), &QTimer::timeout, m_poll.get(), [=] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || answered->contains(dialog))
                return;
            answered->append(dialog);
            (++*shown == 1 ? answer : again)(dialog);
            // The same window may be shown again once it has closed.
            QTimer::singleShot(0, m_poll.get(), [answered] { answered->clear(); });
        });
        m_poll->start();
    }
    void stopAnswering() { m_poll.reset(); }

    // The demo form's rows (or those of form) of every design table, one
    // text per row.
    QStringList designRows() const
    {
        const QString form = m_line.section(QLatin1Char(' '), 2, 2);
        QStringList all;
        for (const char *table : {"kxadv315", "kxadv301", "kxadv302", "kxadv308", "kxadv316"}) {
            QSqlQuery query(f.dictionary.shared()->database());
            query.prepare(QStringLiteral("SELECT * FROM %1 WHERE cpac = 'dm' AND cmod = 'ord' AND "
                                         "cfrm = ? ORDER BY 1, 2, 3, 4, 5, 6, 7, 8")
                              .arg(QLatin1String(table)));
            query.addBindValue(form);
            query.exec();
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                all << QLatin1String(table) + QLatin1Char(' ') + values.join(QLatin1Char('|'));
            }
        }
        return all;
    }

    EditorRunFixture f;
    frm_QuillmarEditor *w = nullptr;
    FakeSheet sheet;
    FakePreview preview;

private:
    void openWindow()
    {
        w = &f.openLine(m_line);
        if (!m_realSheet)
            w->setPropertySheetWindow(&sheet);
        w->setPreviewWindow(&preview);
        w->show();
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
        w->tvwGroupsView()->setFocus();
        // The start-up's read snapshot ends.
        QCoreApplication::processEvents();
    }

    QString m_line;
    bool m_realSheet = false;
    QStringList m_fixture;
    std::optional<InstalledPropertyChecks> m_checks;
    QString m_why;
    bool m_started = false;
    std::unique_ptr<QTimer> m_poll;
};

// One command of the sweep: the form it runs on, what brings the editor
// into its state (not part of the command: its calls are not failed), and
// the command itself.
struct SweepCommand
{
    QString name;
    QString line;
    std::function<void(SweepRun &)> prepare;
    std::function<void(SweepRun &)> give;
    // The program's own property sheet.
    bool realSheet = false;
    // Statements run on the fresh dictionary before the editor starts.
    QStringList fixture;
    // The preparation leaves a change that the command's Save finds: a
    // Save that gave its one answer and stored nothing leaves the design
    // changed, as it was before (the change flag itself is raised by the
    // Save's preparation).
    bool preparedChange = false;
    // What the user typed that the command must keep unless it carried it
    // out, as text.
    std::function<QString(SweepRun &)> input;
};

// A menu item triggered with a node selected; prepared as the command
// tables prepare it.
inline SweepCommand menuCommand(const CommandCase &c)
{
    const QString item = QString::fromLatin1(c.item);
    const QString selected = QString::fromLatin1(c.selected);
    const QString effect = QString::fromLatin1(c.effect);
    const auto preparesChange = [](const QString &name) {
        return name == QLatin1String("mnuFSave") || name == QLatin1String("mnuFSaveExit")
            || name == QLatin1String("mnuFExit");
    };
    SweepCommand command;
    command.name = QString::fromLatin1(c.row);
    command.line = demoLine(QStringLiteral(" "));
    command.preparedChange = preparesChange(item);
    command.prepare = [item, selected, effect, preparesChange](SweepRun &run) {
        frm_QuillmarEditor &w = *run.w;
        gsHelpFile = QStringLiteral("/opt/qme/HELP/hlpqme20.chm");
        if (item.startsWith(QLatin1String("mnu_T"))) {
            // The demo is described in its own VRC: the form-data item is
            // offered only when that check failed.
            gFormContext.bFormTypeOk = false;
            w.mSetMenuAvailability();
        }
        if (effect == QLatin1String("pasted")) {
            run.select(QStringLiteral("f_4"));
            run.openEditMenu();
            run.choose(QStringLiteral("mnuECopy"));
        }
        run.select(selected);
        run.openEditMenu();
        if (QAction *view = w.menuItem(item); view->isCheckable() && view->isChecked()) {
            for (QAction *other : qobject_cast<QMenu *>(view->parent())->actions()) {
                if (other != view && other->isCheckable()) {
                    other->trigger();
                    break;
                }
            }
        }
        // A change to store, so that Exit and Save have something to do:
        // Move up, which leaves the change flag as it is (the Save's and
        // Exit's preparation finds the moved field and raises it).
        if (preparesChange(item)) {
            run.select(QStringLiteral("f_4"));
            run.choose(QStringLiteral("mnuMUp"));
        }
        run.select(selected);
    };
    command.give = [item](SweepRun &run) {
        if (item == QLatin1String("mnuHAbout")) {
            const auto close = [](frm_About *box) { box->mCloseAbout(); };
            run.answerModal<frm_About>(close, close);
        }
        run.w->menuItem(item)->trigger();
        run.stopAnswering();
    };
    return command;
}

// A key of the window's own key table pressed on the tree.
inline SweepCommand keyCommand(const QString &name, QKeyCombination key, const QString &selected)
{
    SweepCommand command;
    command.name = name;
    command.line = demoLine(QStringLiteral(" "));
    command.prepare = [selected](SweepRun &run) {
        run.select(selected);
        run.openEditMenu();
    };
    command.give = [key](SweepRun &run) {
        QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
        run.w->mHandleKey(&press, true);
    };
    return command;
}

// Generate form on the print-orders form: its question answered Yes, the
// table dialog answered with the main table.
inline SweepCommand generatePrintOrders()
{
    SweepCommand command;
    command.name = QStringLiteral("Generate form on print orders");
    command.line = printOrdersLine();
    command.prepare = [](SweepRun &) { };
    command.give = [](SweepRun &run) {
        run.answerModal<frm_Type4>([](frm_Type4 *dialog) {
            if (dialog->txtTablename()->isEnabled())
                dialog->txtTablename()->setText(QStringLiteral("dmord100"));
            dialog->cmdOk()->click();
        }, [](frm_Type4 *dialog) { dialog->cmdCancel()->click(); });
        run.w->menuItem(QStringLiteral("mnuOGenerateForm"))->trigger();
        run.stopAnswering();
    };
    return command;
}

// The property sheet's window of the run; null when there is none.
inline PropertySheetDialog *sheetDialog(SweepRun &run)
{
    return run.w && !run.w->programEnded()
        ? run.w->findChild<PropertySheetDialog *>(QStringLiteral("frm_Properties"))
        : nullptr;
}

// A mouse click in the middle of a control of the sheet, or of its tab.
inline void clickSheet(PropertySheetDialog &dialog, const QString &control)
{
    QWidget *widget = dialog.controls().widget(control);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

inline void clickSheetTab(PropertySheetDialog &dialog, int tab)
{
    auto *bar = qobject_cast<QTabBar *>(dialog.controls().widget(QStringLiteral("tabProperties")));
    if (!bar)
        qFatal("the sheet has no tab bar");
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab - 1).center());
}

// A box of the sheet clicked into and its text typed over, key by key.
inline void typeIntoSheet(PropertySheetDialog &dialog, const QString &control, const QString &text)
{
    clickSheet(dialog, control);
    auto *line = qobject_cast<QLineEdit *>(dialog.controls().widget(control));
    if (!line || dialog.controls().activeControl() != control)
        qFatal("the sweep could not type into %s", qPrintable(control));
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

// The sheet opened by Properties on the demo's second field, with another
// label code and a message typed as the user types them, one after the
// other: the first one's check runs when the user goes on to the second
// one's page; the second one still has the focus, so that the command
// given next runs its check. By default the label code (page 2) comes
// first and the message (page 5) second. The sheet is left on page, where
// the command's button is.
inline SweepCommand sheetCommand(const QString &name, int page,
                                 std::function<void(PropertySheetDialog &)> give,
                                 bool labelCodeLast = false)
{
    SweepCommand command;
    command.name = name;
    command.line = demoLine(QStringLiteral(" "));
    command.realSheet = true;
    command.prepare = [page, labelCodeLast](SweepRun &run) {
        run.select(QStringLiteral("f_2"));
        run.choose(QStringLiteral("mnuEProperties"));
        PropertySheetDialog *dialog = sheetDialog(run);
        if (!dialog)
            qFatal("no property sheet after Properties");
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            qFatal("the property sheet does not become active");
        struct Typed
        {
            int page;
            QString box;
            QString text;
        };
        QList<Typed> typed = {{2, QStringLiteral("txtLabelCode"), QStringLiteral("dmappr")},
                              {5, QStringLiteral("txtMessage"), QStringLiteral("dmord0001")}};
        if (labelCodeLast)
            std::swap(typed[0], typed[1]);
        SheetControls &c = dialog->controls();
        for (const Typed &t : typed) {
            clickSheetTab(*dialog, t.page);
            if (c.value(QStringLiteral("tabProperties")) != t.page)
                qFatal("the sheet did not go to page %d", t.page);
            typeIntoSheet(*dialog, t.box, t.text);
        }
        if (page != typed.last().page)
            clickSheetTab(*dialog, page);
        // Both values taken, the sheet where the command's button is.
        for (const Typed &t : typed) {
            if (c.text(t.box) != t.text || c.value(QStringLiteral("tabProperties")) != page)
                qFatal("the sheet did not take %s", qPrintable(t.text));
        }
    };
    command.give = [give](SweepRun &run) {
        if (PropertySheetDialog *dialog = sheetDialog(run))
            give(*dialog);
    };
    command.input = [](SweepRun &run) -> QString {
        PropertySheetDialog *dialog = sheetDialog(run);
        if (!dialog)
            return QStringLiteral("no sheet");
        SheetControls &c = dialog->sheet().controls();
        if (!c.visible(QStringLiteral("frm_Properties")))
            return QStringLiteral("sheet closed");
        return QStringLiteral("sheet on %1, page %2, message \"%3\", label code \"%4\"")
            .arg(dialog->sheet().vars.mlIndex)
            .arg(c.value(QStringLiteral("tabProperties")))
            .arg(c.text(QStringLiteral("txtMessage")), c.text(QStringLiteral("txtLabelCode")));
    };
    return command;
}

// The node of the tree whose text starts with prefix; null when none does.
inline Node *nodeByText(NodeTree &tree, const QString &prefix)
{
    const std::function<Node *(Node *)> walk = [&](Node *node) -> Node * {
        for (; node; node = node->next()) {
            if (node->text().startsWith(prefix))
                return node;
            if (Node *inner = walk(node->firstChild()))
                return inner;
        }
        return nullptr;
    };
    return walk(tree.firstRootNode());
}

// Table fields: the picker opened through its menu item, the column of
// the row whose text starts with column picked and added behind the demo's
// last field.
inline SweepCommand tableFieldAdd(const QString &name, const QString &column)
{
    SweepCommand command;
    command.name = name;
    command.line = demoLine(QStringLiteral(" "));
    command.prepare = [column](SweepRun &run) {
        run.choose(QStringLiteral("mnuOOneTableField"));
        run.select(QStringLiteral("f_13"));
        NodeTree &rows = run.w->tableFields()->tvwFields();
        Node *row = nodeByText(rows, column);
        if (!row)
            qFatal("the picker lists no column %s", qPrintable(column));
        rows.setSelectedItem(row);
    };
    // The Add button as the user presses it.
    command.give = [](SweepRun &run) {
        run.w->tableFields()->findChild<QPushButton *>(QStringLiteral("cmdApply"))->click();
    };
    return command;
}

// One more column of the orders' table, dmord100.newc, whose domain dm
// newd (7 long) no field of the demo uses: its Add reads the domain.
inline QStringList newColumnFixture()
{
    return {
        QStringLiteral("INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, "
                       "comb, pacd, cdom, dept, mand, acti, rfpa, rfmo, rffn, rffd, clab) VALUES "
                       "('dm', 'ord', '100', 'D01', '00', '', 'newc', 10, 2, 'dm', 'newd', 0, 2, "
                       "1, '', '', '', '', 'dmnote')"),
        QStringLiteral("INSERT INTO kxadv400 (cpac, vers, rele, cust, cdom, \"desc\", leng, lene, "
                       "difo, digb, diga) VALUES ('dm', 'D01', '00', '', 'newd', 'New column', 7, "
                       "7, '', 0, 0)"),
        QStringLiteral("INSERT INTO sim_domains (cpac, cdom, dtyp, chkb, difl, segm, yesv) VALUES "
                       "('dm', 'newd', 6, 2, 0, 2, 0)"),
    };
}

// Every command of the sweep.
inline const QList<SweepCommand> &sweepCommands()
{
    static const QList<SweepCommand> commands = [] {
        QList<SweepCommand> all;
        for (const CommandCase &c : allMenuCases())
            all << menuCommand(c);
        all << keyCommand(QStringLiteral("Key F5"), Qt::Key_F5, QStringLiteral("f_7"));
        all << keyCommand(QStringLiteral("Key Ctrl+1"), Qt::CTRL | Qt::Key_1, QStringLiteral("f_13"));
        all << keyCommand(QStringLiteral("Key Shift+9"), Qt::SHIFT | Qt::Key_ParenLeft,
                          QStringLiteral("f_7"));
        all << keyCommand(QStringLiteral("Key Shift+0"), Qt::SHIFT | Qt::Key_ParenRight,
                          QStringLiteral("f_7"));
        all << keyCommand(QStringLiteral("Key Shift+6"), Qt::SHIFT | Qt::Key_AsciiCircum,
                          QStringLiteral("g_2"));
        all << generatePrintOrders();
        all << tableFieldAdd(QStringLiteral("Table fields Add order"),
                             QStringLiteral("dmord100.orno "));
        all << tableFieldAdd(QStringLiteral("Table fields Add customer"),
                             QStringLiteral("dmord100.cuno "));
        SweepCommand newColumn = tableFieldAdd(QStringLiteral("Table fields Add new column"),
                                               QStringLiteral("dmord100.newc "));
        newColumn.fixture = newColumnFixture();
        all << newColumn;
        // The sheet's buttons and tabs clicked as the user clicks them.
        const auto click = [](const QString &control) {
            return [control](PropertySheetDialog &dialog) { clickSheet(dialog, control); };
        };
        all << sheetCommand(QStringLiteral("Sheet OK"), 5, click(QStringLiteral("cmdOk")));
        all << sheetCommand(QStringLiteral("Sheet OK from the label code"), 2,
                            click(QStringLiteral("cmdOk")), true);
        all << sheetCommand(QStringLiteral("Sheet Next"), 5, click(QStringLiteral("cmdNext")));
        all << sheetCommand(QStringLiteral("Sheet Previous"), 5, click(QStringLiteral("cmdPrev")));
        for (const int page : {1, 2, 3, 4, 6, 7}) {
            all << sheetCommand(QStringLiteral("Sheet page %1").arg(page), 5,
                                [page](PropertySheetDialog &dialog) { clickSheetTab(dialog, page); });
        }
        // Each zoom button on its page.
        for (const auto &[zoom, page] : {std::pair {"cmdMessageZoom", 5}, {"cmdLabelsZoom", 2},
                                         {"cmdDomainZoom", 1}, {"cmdFieldNameZoom", 1},
                                         {"cmdZoomFieldZoom", 6}}) {
            const QString button = QString::fromLatin1(zoom);
            all << sheetCommand(QStringLiteral("Sheet zoom ") + button, page, click(button));
        }
        return all;
    }();
    return commands;
}

} // namespace qme::test
