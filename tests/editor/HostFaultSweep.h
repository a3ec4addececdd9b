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
#include "SweepRun.h"

#include "editor/Type4Dialog.h"
#include "model/ModelDump.h"
#include "platform/SheetControls.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/globals.h"
#include "properties/WidgetSheetControls.h"
#include "vemosim/SessionProvider.h"
#include "vemosim/ScriptedProvider.h"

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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTimer>

namespace qme::test {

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
    // The command runs a Save, whose comparison with the stored rows raises
    // the records' change marks also when it stores nothing.
    bool saves = false;
    // What the user typed that the command must keep unless it carried it
    // out, as text.
    std::function<QString(SweepRun &)> input;
    // The command changes nothing a Save stores (the sheet's OK without a
    // change): its Save stores the rows as they were, and it shows no box.
    bool changesNothing = false;
    // How its questions are answered.
    SweepAnswer answer = SweepAnswer::Yes;
    // Given with the form commands due to be read again: the user has run
    // Tools > Form commands, and its session changed them, before the
    // command's own preparation.
    bool commandsDue = false;
    // What the desktop's clipboard holds when the editor starts; made
    // before the run, in an editor of its own.
    std::function<QString()> clipboard;
    // The menu item the command triggers; empty for a command of another
    // kind.
    QString item;
    // The number of fields the design is grown to before the editor starts
    // (see onGrownDesign); 0 for the design as the dictionary holds it.
    int grownTo = 0;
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
    command.item = item;
    command.preparedChange = preparesChange(item);
    command.saves = command.preparedChange;
    command.prepare = [item, selected, effect, preparesChange](SweepRun &run) {
        frm_QuillmarEditor &w = *run.w;
        gsHelpFile = QStringLiteral("/opt/qme/HELP/hlpqme20.chm");
        if (item.startsWith(QLatin1String("mnu_T"))) {
            // The demo is described in its own VRC: the form-data item is
            // offered only when that check failed.
            gFormContext.bFormTypeOk = false;
            w.mSetMenuAvailability();
        }
        if (effect == QLatin1String("pasted") && !run.inSequence) {
            run.select(QStringLiteral("f_4"));
            run.openEditMenu();
            run.choose(QStringLiteral("mnuECopy"));
        }
        run.select(run.at(selected));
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
        if (preparesChange(item) && !run.inSequence) {
            run.select(QStringLiteral("f_4"));
            run.choose(QStringLiteral("mnuMUp"));
        }
        run.select(run.at(selected));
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
        run.select(run.at(selected));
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

// The print orders holding a copy of the demo's stored design, with its
// form commands and the documentation of its fields, so that Generate form
// replaces a design that has them.
inline QStringList demoDesignAsPrintOrders()
{
    QStringList statements;
    for (const char *table : {"kxadv315", "kxadv301", "kxadv302", "kxadv308", "kxadv316"}) {
        const QLatin1String name(table);
        statements << QStringLiteral("CREATE TEMP TABLE design_copy AS SELECT * FROM %1 WHERE "
                                     "cfrm = '1110m0001'")
                          .arg(name)
                   << QStringLiteral("UPDATE design_copy SET cfrm = '1130s0001'")
                   << QStringLiteral("INSERT INTO %1 SELECT * FROM design_copy").arg(name)
                   << QStringLiteral("DROP TABLE design_copy");
    }
    statements << QStringLiteral(
        "INSERT INTO kxadv150 (cpac, vers, rele, cust, ktex, rkey, hdre, text) SELECT cpac, vers, "
        "rele, cust, ktex, 'ord1130s0001' || substr(rkey, 13), hdre, text FROM kxadv150 WHERE rkey "
        "LIKE 'ord1110m0001%'");
    return statements;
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
    // A check box is clicked on its box, which its text may not reach.
    const QPoint at = qobject_cast<QCheckBox *>(widget) ? QPoint(6, widget->height() / 2)
                                                        : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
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
        qFatal("the sweep could not type into %s (enabled %d, the focus in %s)",
               qPrintable(control), line && line->isEnabled() ? 1 : 0,
               qPrintable(dialog.controls().activeControl()));
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

// A text typed into a box of the sheet, on its page; a null text: the
// control clicked.
struct SheetTyping
{
    int page;
    QString box;
    QString text;
};

// The sheet opened by Properties on the selected node, and the texts typed
// as the user types them, one after the other: each one's check runs when
// the user goes on to the next one's page; the last one still has the
// focus, so that the command given next runs its check. The sheet is left
// on page, where the command's button is.
inline void openSheetAndType(SweepRun &run, const QList<SheetTyping> &typed, int page)
{
    // In a sequence a sheet that does not offer what the command types is
    // the sequence's state: the command is not given. Alone, the sweep's
    // table is wrong.
    const auto cannot = [&run](const QString &what) {
        if (!run.inSequence)
            qFatal("%s", qPrintable(what));
        run.unprepared = true;
    };
    run.choose(QStringLiteral("mnuEProperties"));
    if (run.unprepared)
        return;
    PropertySheetDialog *dialog = sheetDialog(run);
    if (!dialog)
        return cannot(QStringLiteral("no property sheet after Properties"));
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog))
        return cannot(QStringLiteral("the property sheet does not become active"));
    SheetControls &c = dialog->controls();
    for (const SheetTyping &t : typed) {
        clickSheetTab(*dialog, t.page);
        if (c.value(QStringLiteral("tabProperties")) != t.page)
            return cannot(QStringLiteral("the sheet did not go to page %1").arg(t.page));
        QWidget *box = dialog->controls().widget(t.box);
        if (!box || !box->isEnabled() || !box->isVisible())
            return cannot(QStringLiteral("the sheet's box %1 is not there to type into").arg(t.box));
        if (t.text.isNull())
            clickSheet(*dialog, t.box);
        else
            typeIntoSheet(*dialog, t.box, t.text);
    }
    if (typed.isEmpty() || page != typed.last().page)
        clickSheetTab(*dialog, page);
    // Every value taken, the sheet where the command's button is.
    for (const SheetTyping &t : typed) {
        if ((!t.text.isNull() && c.text(t.box) != t.text)
            || c.value(QStringLiteral("tabProperties")) != page)
            return cannot(QStringLiteral("the sheet did not take %1").arg(t.text));
    }
}

// What the sheet shows of the boxes typed into: kept unless the command
// was carried out.
inline std::function<QString(SweepRun &)> sheetInput(QStringList boxes)
{
    return [boxes](SweepRun &run) -> QString {
        PropertySheetDialog *dialog = sheetDialog(run);
        if (!dialog)
            return QStringLiteral("no sheet");
        SheetControls &c = dialog->sheet().controls();
        if (!c.visible(QStringLiteral("frm_Properties")))
            return QStringLiteral("sheet closed");
        QString text = QStringLiteral("sheet on %1, page %2")
                           .arg(dialog->sheet().vars.mlIndex)
                           .arg(c.value(QStringLiteral("tabProperties")));
        for (const QString &box : boxes)
            text += QStringLiteral(", %1 \"%2\"").arg(box, c.text(box));
        return text;
    };
}

// A button or tab of the sheet, given as the user gives it.
inline SweepCommand sheetButton(const QString &name, std::function<void(PropertySheetDialog &)> give)
{
    SweepCommand command;
    command.name = name;
    command.line = demoLine(QStringLiteral(" "));
    command.realSheet = true;
    command.give = [give](SweepRun &run) {
        if (PropertySheetDialog *dialog = sheetDialog(run))
            give(*dialog);
    };
    return command;
}

// The sheet opened by Properties on the demo's second field, with another
// label code and a message typed: by default the label code (page 2)
// first and the message (page 5) second.
inline SweepCommand sheetCommand(const QString &name, int page,
                                 std::function<void(PropertySheetDialog &)> give,
                                 bool labelCodeLast = false)
{
    QList<SheetTyping> typed = {{2, QStringLiteral("txtLabelCode"), QStringLiteral("dmappr")},
                                {5, QStringLiteral("txtMessage"), QStringLiteral("dmord0001")}};
    if (labelCodeLast)
        std::swap(typed[0], typed[1]);
    SweepCommand command = sheetButton(name, std::move(give));
    command.prepare = [typed, page](SweepRun &run) {
        run.select(run.at(QStringLiteral("f_2")));
        openSheetAndType(run, typed, page);
    };
    command.input = sheetInput({QStringLiteral("txtMessage"), QStringLiteral("txtLabelCode")});
    return command;
}

// A new field inserted behind the demo's last field (Insert > Field, a
// label field), its sheet opened and the texts typed in order, then OK.
inline SweepCommand newFieldSheet(const QString &name, QList<SheetTyping> typed)
{
    SweepCommand command = sheetButton(name, [](PropertySheetDialog &dialog) {
        clickSheet(dialog, QStringLiteral("cmdOk"));
    });
    QStringList boxes;
    for (const SheetTyping &t : typed) {
        if (!t.text.isNull())
            boxes << t.box;
    }
    const int page = typed.last().page;
    command.prepare = [typed, page](SweepRun &run) {
        run.select(QStringLiteral("f_13"));
        run.choose(QStringLiteral("mnuEInsertField"));
        openSheetAndType(run, typed, page);
    };
    command.input = sheetInput(boxes);
    return command;
}

// OK on the sheet of a node of the demo, opened by Properties, without a
// change: it stores nothing new and shows nothing.
inline SweepCommand sheetOkUnchanged(const QString &key)
{
    SweepCommand command = sheetButton(QStringLiteral("Sheet OK unchanged on ") + key,
                                       [](PropertySheetDialog &dialog) {
                                           clickSheet(dialog, QStringLiteral("cmdOk"));
                                       });
    command.prepare = [key](SweepRun &run) {
        run.select(run.at(key));
        openSheetAndType(run, {}, 1);
    };
    command.input = sheetInput({});
    command.changesNothing = true;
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
        if (run.unprepared)
            return;
        run.select(run.at(QStringLiteral("f_13")));
        NodeTree &rows = run.w->tableFields()->tvwFields();
        Node *row = nodeByText(rows, column);
        if (!row && run.inSequence) {
            run.unprepared = true;
            return;
        }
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

// Tools > Form commands, whose session renames the first command and adds
// a command of the order number (omod 10) on the demo, a session command
// on another form: the list is due to be read again, and the links of the
// fields change with it.
inline void makeCommandsDue(SweepRun &run)
{
    sim::SessionAnswer edited;
    edited.kind = sim::SessionAnswer::Kind::Edits;
    const bool demo = run.line() == demoLine(QStringLiteral(" "));
    if (demo) {
        edited.edits << sim::RowEdit {sim::RowEdit::Op::Update,
                                      QStringLiteral("kxadv316"),
                                      {{QStringLiteral("sern"), 1},
                                       {QStringLiteral("mscf"), QStringLiteral("Print order again")}}};
    }
    edited.edits << sim::RowEdit {sim::RowEdit::Op::Insert,
                                  QStringLiteral("kxadv316"),
                                  {{QStringLiteral("btyp"), demo ? 3 : 1},
                                   {QStringLiteral("sern"), 7},
                                   {QStringLiteral("mscf"), QStringLiteral("Check the order")},
                                   {QStringLiteral("sequ"), demo ? 10 : 0}}};
    sim::SessionExpectation session;
    session.call = QStringLiteral("start.vemo.session");
    session.session = QStringLiteral("kxadv3518m000");
    session.answer = edited;
    run.f.sessions->expect(session);
    run.choose(QStringLiteral("mnu_Tcmd"));
    if (!gbCommandsNotLoaded || !run.f.sessions->outstanding().isEmpty())
        qFatal("Tools > Form commands left the form commands read");
}

// The demo design grown by label-only fields behind its picture (slot 14)
// to the slot lastSlot, as a stored design holds them: a copy of the
// heading's rows each, chained by their omods.
inline QStringList grownDesignFixture(int lastSlot)
{
    const QString form = QStringLiteral("cpac = 'dm' AND cmod = 'ord' AND cfrm = '1110m0001'");
    const QString numbers = QStringLiteral("WITH RECURSIVE n(s) AS (SELECT 15 UNION ALL SELECT s + 1 "
                                           "FROM n WHERE s < %1) ")
                                .arg(lastSlot);
    // Each table's columns, with those that differ per slot replaced.
    const auto copy = [&](const char *table, const char *columns,
                          const QHash<QString, QString> &per) {
        const QStringList names = QString::fromLatin1(columns).split(QLatin1Char(','));
        QStringList values;
        for (const QString &name : names)
            values << per.value(name, QStringLiteral("k.") + name);
        return numbers
            + QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 k, n WHERE k.%4 AND k.sequ = 6")
                  .arg(QLatin1String(table), names.join(QLatin1Char(',')),
                       values.join(QLatin1Char(',')), QString(form).replace(
                           QStringLiteral(" AND "), QStringLiteral(" AND k.")));
    };
    const QString slot = QStringLiteral("n.s");
    return {
        copy("kxadv301",
             "clan,cpac,vers,rele,cust,cmod,cfrm,sequ,xpos,ypos,fldn,elem,pacd,cdom,typf,difo,"
             "difl,mini,maxd,mxdl,maxi,mxil,sttp,zoom,zprg,zopm,zret,defa,cmes,echo,flen,mand,"
             "dcex,labl,omod,mult,zcsp",
             {{QStringLiteral("sequ"), slot}, {QStringLiteral("ypos"), slot},
              {QStringLiteral("omod"), QStringLiteral("n.s * 10")}}),
        copy("kxadv302",
             "clan,cpac,vers,rele,cust,cmod,cfrm,sequ,za_prop,inpc,defa,conv,adju,divf,rndm,"
             "zb_mgui,zc_mcur,ille,lega,rang,ranm,itfo,cnow",
             {{QStringLiteral("sequ"), slot}}),
        copy("kxadv308",
             "clan,cpac,vers,rele,cust,cmod,cfrm,sequ,grpi,pare,next,chld,fwup,behi,inso,inmo,"
             "lali,lxpo,depe,lpos,llso,lhso,llmo,lhmo,xend,colu,optx,za_hght,za_view,za_yesv,"
             "za_srch,za_cnst,za_icon,za_zind,ctrl,za_adju,za_able,za_misc,zb_uuid,aggr",
             {{QStringLiteral("sequ"), slot},
              {QStringLiteral("next"),
               QStringLiteral("CASE WHEN n.s < %1 THEN (n.s + 1) * 10 ELSE 0 END").arg(lastSlot)}}),
        QStringLiteral("UPDATE kxadv308 SET next = 150 WHERE %1 AND sequ = 14").arg(form),
    };
}

// A command on the demo grown to that many fields (see
// grownDesignFixture; the demo's own 14 fill slots 1 to 14): the
// preparation finds that many.
inline SweepCommand onGrownDesign(SweepCommand command, int fields)
{
    command.fixture += grownDesignFixture(fields);
    command.name += QStringLiteral(" at %1 fields").arg(fields);
    command.grownTo = fields;
    const auto prepare = command.prepare;
    command.prepare = [prepare, fields](SweepRun &run) {
        if (glActiveFieldCount() != fields)
            qFatal("the grown design holds %d fields, not %d", glActiveFieldCount(), fields);
        prepare(run);
    };
    return command;
}

// The text a copy of the node key puts on the clipboard, copied in an
// editor of its own on the form of line after prepare; made once per
// program.
inline QString copiedText(const QString &line, const QString &key,
                          const std::function<void(SweepRun &)> &prepare = {})
{
    static QHash<QString, QString> copies;
    const QString id = line + QLatin1Char('|') + key;
    if (const auto found = copies.constFind(id); found != copies.cend())
        return *found;
    SweepRun run(line, false);
    if (!run.start())
        qFatal("the editor of the copy did not start: %s", qPrintable(run.why()));
    if (prepare)
        prepare(run);
    run.select(key);
    run.openEditMenu();
    run.choose(QStringLiteral("mnuECopy"));
    const QString text = run.f.platform->clipboard.content;
    run.end();
    if (text.isEmpty())
        qFatal("the copy of %s put nothing on the clipboard", qPrintable(key));
    copies.insert(id, text);
    return text;
}

// Edit > Paste of what the clipboard holds onto the node target.
inline SweepCommand pasteCommand(const QString &name, const QString &line, const QString &target,
                                 std::function<QString()> clipboard)
{
    SweepCommand command;
    command.name = name;
    command.line = line;
    command.clipboard = std::move(clipboard);
    command.prepare = [target](SweepRun &run) {
        run.select(target);
        run.openEditMenu();
    };
    command.give = [](SweepRun &run) { run.choose(QStringLiteral("mnuEPaste")); };
    return command;
}

// A copy of the demo's node key, made on the demo.
inline std::function<QString()> demoCopy(const QString &key)
{
    return [key] { return copiedText(demoLine(QStringLiteral(" ")), key); };
}

// Save after a command given in the preparation: the Save's calls with
// what the command made in the design.
inline SweepCommand thenSave(SweepCommand command)
{
    command.name += QStringLiteral(", then Save");
    command.saves = true;
    command.preparedChange = true;
    const auto prepare = command.prepare;
    const auto give = command.give;
    command.prepare = [prepare, give](SweepRun &run) {
        prepare(run);
        give(run);
    };
    command.give = [](SweepRun &run) { run.w->mnuFSave_Click(); };
    return command;
}

// The commands whose run without a fault asks a question (or shows an
// input box): they are swept with each answer.
inline const QStringList &commandsThatAsk()
{
    static const QStringList names = {
        QStringLiteral("Exit"), QStringLiteral("Cut"), QStringLiteral("Delete"),
        QStringLiteral("Delete of a field with a form command"),
        QStringLiteral("Cut of a field with a form command"),
        QStringLiteral("Generate form"),
        QStringLiteral("Generate form on print orders over a stored design")};
    return names;
}

// Every command of the sweep.
inline const QList<SweepCommand> &sweepCommands()
{
    static const QList<SweepCommand> commands = [] {
        QList<SweepCommand> all;
        for (const CommandCase &c : allMenuCases())
            all << menuCommand(c);
        // Delete and Cut of the customer number, to which the form command
        // "Customer details" is linked: each asks whether the command goes
        // too (and Cut's copy takes the field with its command).
        all << menuCommand({"Delete of a field with a form command", "mnuEDelete", "f_2", false, "",
                            "unchanged", ""});
        all << menuCommand({"Cut of a field with a form command", "mnuECut", "f_2", false, "",
                            "clipboard", ""});
        all << keyCommand(QStringLiteral("Key F5"), Qt::Key_F5, QStringLiteral("f_7"));
        all << keyCommand(QStringLiteral("Key Ctrl+1"), Qt::CTRL | Qt::Key_1, QStringLiteral("f_13"));
        all << keyCommand(QStringLiteral("Key Shift+9"), Qt::SHIFT | Qt::Key_ParenLeft,
                          QStringLiteral("f_7"));
        all << keyCommand(QStringLiteral("Key Shift+0"), Qt::SHIFT | Qt::Key_ParenRight,
                          QStringLiteral("f_7"));
        all << keyCommand(QStringLiteral("Key Shift+6"), Qt::SHIFT | Qt::Key_AsciiCircum,
                          QStringLiteral("g_2"));
        all << generatePrintOrders();
        SweepCommand overStored = generatePrintOrders();
        overStored.name += QStringLiteral(" over a stored design");
        overStored.fixture = demoDesignAsPrintOrders();
        all << overStored;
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

        // What a user's work makes the host answer: a label field inserted
        // and stored; copies of another form pasted (their domains and
        // labels read); names, a domain and a label code typed on a new
        // field's sheet; the commands that add fields on a design near the
        // most fields a Save stores; a paste that would add a finding.
        for (const CommandCase &c : fileEditInsertMenuCases()) {
            if (QLatin1String(c.item) == QLatin1String("mnuEInsertField"))
                all << thenSave(menuCommand(c));
        }
        all << pasteCommand(QStringLiteral("Paste of a demo copy on print orders"), printOrdersLine(),
                            QStringLiteral("g_0"), demoCopy(QStringLiteral("g_2")));
        all << pasteCommand(QStringLiteral("Paste of a print-orders copy on the demo"),
                            demoLine(QStringLiteral(" ")), QStringLiteral("g_2"), [] {
                                return copiedText(printOrdersLine(), QStringLiteral("g_1"),
                                                  generatePrintOrders().give);
                            });
        all << pasteCommand(QStringLiteral("Paste of the order date onto the details"),
                            demoLine(QStringLiteral(" ")), QStringLiteral("g_2"),
                            demoCopy(QStringLiteral("f_4")));
        all << pasteCommand(QStringLiteral("Paste of the overview onto its order number"),
                            demoLine(QStringLiteral(" ")), QStringLiteral("f_1"),
                            demoCopy(QStringLiteral("g_1")));
        all << pasteCommand(QStringLiteral("Paste of the order number beside itself"),
                            demoLine(QStringLiteral(" ")), QStringLiteral("g_1"),
                            demoCopy(QStringLiteral("f_1")));
        for (const int fields : {994, 995}) {
            all << onGrownDesign(pasteCommand(QStringLiteral("Paste of the overview"),
                                              demoLine(QStringLiteral(" ")), QStringLiteral("f_1"),
                                              demoCopy(QStringLiteral("g_1"))),
                                 fields);
        }
        // Shift+9 adds the main table's columns the design lacks: one more
        // column of the orders' table takes the design past the limit.
        SweepCommand shiftNine = onGrownDesign(keyCommand(QStringLiteral("Key Shift+9"),
                                                          Qt::SHIFT | Qt::Key_ParenLeft,
                                                          QStringLiteral("f_7")),
                                               999);
        shiftNine.fixture += newColumnFixture();
        all << shiftNine;
        all << onGrownDesign(keyCommand(QStringLiteral("Key Shift+0"), Qt::SHIFT | Qt::Key_ParenRight,
                                        QStringLiteral("f_7")),
                             999);
        const SheetTyping newColumnName {1, QStringLiteral("txtFieldName"),
                                         QStringLiteral("dmord100.newc")};
        const SheetTyping noteLabel {2, QStringLiteral("txtLabelCode"), QStringLiteral("dmnote")};
        SweepCommand nameLast = newFieldSheet(QStringLiteral("Sheet of a new field, the name typed last"),
                                              {noteLabel, newColumnName});
        SweepCommand labelLast = newFieldSheet(
            QStringLiteral("Sheet of a new field, the label code typed last"), {newColumnName, noteLabel});
        for (SweepCommand *typed : {&nameLast, &labelLast}) {
            typed->fixture = newColumnFixture();
            all << *typed;
        }
        all << newFieldSheet(QStringLiteral("Sheet of a new field, a domain typed last"),
                             {{1, QStringLiteral("chkNoControl"), QString()},
                              noteLabel,
                              {1, QStringLiteral("txtDomainPackage"), QStringLiteral("dm")},
                              {1, QStringLiteral("txtDomainCode"), QStringLiteral("note")}});
        // The name the load removes, also with blanks around it as a user
        // may type it: the sheet's check must see through them.
        for (const auto &[typed, named] :
             {std::pair {" actual.occ", " with a blank before"}, {"actual.occ ", " with a blank after"},
              {"actual.occ", ""}}) {
            all << newFieldSheet(QStringLiteral("Sheet of a new field named actual.occ")
                                     + QLatin1String(named),
                                 {{1, QStringLiteral("txtFieldName"), QLatin1String(typed)}});
        }
        // OK without a change on the sheet of every node of the demo.
        QStringList nodes = {QStringLiteral("g_1"), QStringLiteral("g_2")};
        for (int slot = 1; slot <= 13; ++slot)
            nodes << QStringLiteral("f_%1").arg(slot);
        nodes << QStringLiteral("p_14");
        for (const QString &node : std::as_const(nodes))
            all << sheetOkUnchanged(node);

        // Every command also with the form commands due; those that ask
        // also answered No and Cancel on every question.
        QList<SweepCommand> variants;
        for (const SweepCommand &command : std::as_const(all)) {
            SweepCommand due = command;
            due.name += QStringLiteral(", form commands due");
            due.commandsDue = true;
            variants << due;
            if (!commandsThatAsk().contains(command.name))
                continue;
            for (const auto &[answer, named] : {std::pair {SweepAnswer::No, "No"},
                                                {SweepAnswer::Cancel, "Cancel"}}) {
                SweepCommand answered = command;
                answered.name += QStringLiteral(", answered ") + QLatin1String(named);
                answered.answer = answer;
                // No to Exit's question leaves without a Save: the change
                // the preparation made is not stored, as the user chose.
                if (answer == SweepAnswer::No)
                    answered.preparedChange = false;
                variants << answered;
            }
        }
        all += variants;
        return all;
    }();
    return commands;
}

} // namespace qme::test
