#pragma once

// One editor of the host-fault sweep (SweepRun): the fixture, the window
// opened shown and active, every box recorded and answered as the run's
// answer says, and a poll that answers a modal window while a command
// runs; with the forms the sweep runs on and the clipboard a run starts
// with.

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
#include "vemosim/SessionProvider.h"
#include "vemosim/ScriptedProvider.h"

#include <algorithm>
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

inline QString printOrdersLine()
{
    return QStringLiteral("dm ord 1130s0001 2   2 D01  00               4, ,Print orders,erp, ,2020");
}

// What the user copied elsewhere before the editor started: only Copy and
// Cut may replace it.
inline const QString kUsersClipboard = QStringLiteral("text the user copied");

// How the questions of a run are answered: every question Yes (OK where
// it offers OK and Cancel), every one No, or every one Cancel (No where it
// offers no Cancel); or the first question of a command Yes and every later
// one No (a delete carried out whose linked form command the user keeps).
// An input box is answered with its preset, or cancelled on the roads of
// No and Cancel. first: whether the box is the command's first question.
enum class SweepAnswer { Yes, No, Cancel, YesThenNo };

inline int sweepAnswerFor(SweepAnswer answer, const ScriptedPrompts::Shown &shown, bool first = true)
{
    if (answer == SweepAnswer::YesThenNo)
        answer = first ? SweepAnswer::Yes : SweepAnswer::No;
    if (shown.input)
        return answer == SweepAnswer::Yes ? vbOK : vbCancel;
    switch (shown.style & 7) {
    case vbYesNoCancel:
        return answer == SweepAnswer::Yes ? vbYes : answer == SweepAnswer::No ? vbNo : vbCancel;
    case vbYesNo:
        return answer == SweepAnswer::Yes ? vbYes : vbNo;
    case vbOKCancel:
        return answer == SweepAnswer::Yes ? vbOK : vbCancel;
    case vbAbortRetryIgnore:
        return vbAbort;
    case vbRetryCancel:
        return vbCancel;
    default:
        return vbOK;
    }
}

// Whether a box asks the user something: an input box, or a message box
// with more than one answer that is not only a warning's Retry or Abort.
inline bool isQuestion(const ScriptedPrompts::Shown &shown)
{
    const int buttons = shown.style & 7;
    return shown.input || buttons == vbYesNoCancel || buttons == vbYesNo || buttons == vbOKCancel;
}

// Whether the box being answered (the last one shown) is the first
// question shown since the boxes were last cleared, as they are before each
// command and before each retry.
inline bool firstQuestionShown(const ScriptedPrompts &prompts)
{
    const QList<ScriptedPrompts::Shown> &shown = prompts.shown();
    return std::count_if(shown.cbegin(), shown.cend(), isQuestion) <= 1;
}

// The answers of a run to each box as answer says (see SweepAnswer).
inline std::function<int(const ScriptedPrompts::Shown &)> sweepAnswers(const ScriptedPrompts &prompts,
                                                                       SweepAnswer answer)
{
    return [&prompts, answer](const ScriptedPrompts::Shown &shown) {
        return sweepAnswerFor(answer, shown, firstQuestionShown(prompts));
    };
}

// One editor of the sweep: the fixture, the window opened shown and active
// with a recording sheet and preview, every box recorded and answered
// leniently, and a poll that answers a modal window while a command runs.
class SweepRun
{
public:
    // With realSheet the property sheet is the program's own; else a
    // recording one.
    // fixture: statements run on the fresh dictionary before the editor
    // starts.
    SweepRun(QString line, bool realSheet, QStringList fixture = {},
             SweepAnswer answer = SweepAnswer::Yes)
        : m_line(std::move(line)), m_realSheet(realSheet), m_fixture(std::move(fixture)),
          m_answer(answer)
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
        // The services the program installs: the property checks (its own
        // sheet's, and those other commands ask) and the clipboard's
        // library.
        m_checks.emplace();
        m_clipboard.emplace();
        gsTempPath = f.platform->files->tempPath();
        f.platform->clipboard.content = clipboardAtStart;
        f.platform->prompts.lenient = true;
        f.platform->prompts.answerFor = sweepAnswers(f.platform->prompts, m_answer);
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
        m_clipboard.reset();
        gsMainTable.clear();
    }
    QString why() const { return m_why; }
    const QString &line() const { return m_line; }

    // The window again on the same dictionary, as the next start loads it.
    // The next start: a program of its own, whose end is not the end of
    // the program before (an Exit's end is that program's).
    void reopen()
    {
        f.window.reset();
        f.ends.clear();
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
        // In a sequence, a state where the item is disabled is the
        // sequence's: the command is not given.
        if ((!action || !action->isEnabled()) && inSequence) {
            unprepared = true;
            return;
        }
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
        QObject::connect(m_poll.get(), &QTimer::timeout, m_poll.get(), [=, this] {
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

    // What a Save stores of the run's form, one text per row: the rows of
    // every design table; the technical documentation of its fields
    // (kxadv150, which the store writes and deletes beside them); every
    // label definition (kxadv140: the sheet and the label creation add
    // labels the design names); and the runtime form the dump made of it
    // last (sim_runtime_form), its design as text, without when it was
    // made and the dump counter, which every dump sets afresh.
    QStringList designRows() const
    {
        const QString form = m_line.section(QLatin1Char(' '), 2, 2);
        QStringList all;
        const auto add = [&](const QString &name, const QString &select, const QVariantList &binds) {
            QSqlQuery query(f.dictionary.shared()->database());
            query.prepare(select);
            for (const QVariant &bind : binds)
                query.addBindValue(bind);
            if (!query.exec())
                qFatal("the sweep could not read %s: %s", qPrintable(name),
                       qPrintable(query.lastError().text()));
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                all << name + QLatin1Char(' ') + values.join(QLatin1Char('|'));
            }
        };
        for (const char *table : {"kxadv315", "kxadv301", "kxadv302", "kxadv308", "kxadv316"}) {
            add(QLatin1String(table),
                QStringLiteral("SELECT * FROM %1 WHERE cpac = 'dm' AND cmod = 'ord' AND cfrm = ? "
                               "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8")
                    .arg(QLatin1String(table)),
                {form});
        }
        add(QStringLiteral("kxadv150"),
            QStringLiteral("SELECT * FROM kxadv150 WHERE cpac = 'dm' AND substr(rkey, 1, 12) = ? "
                           "ORDER BY 1, 2, 3, 4, 5, 6, 7"),
            {QStringLiteral("ord") + form});
        add(QStringLiteral("kxadv140"),
            QStringLiteral("SELECT * FROM kxadv140 ORDER BY 1, 2, 3, 4, 5"), {});
        // The runtime form a row per member of its design, so that a
        // difference names the row.
        QSqlQuery dumps(f.dictionary.shared()->database());
        dumps.prepare(QStringLiteral("SELECT clan, vers, rele, cust, dump FROM sim_runtime_form "
                                     "WHERE cpac = 'dm' AND cmod = 'ord' AND cfrm = ? ORDER BY 1, "
                                     "2, 3, 4"));
        dumps.addBindValue(form);
        if (!dumps.exec())
            qFatal("the sweep could not read the runtime form: %s",
                   qPrintable(dumps.lastError().text()));
        while (dumps.next()) {
            QString key = QStringLiteral("runtime form");
            for (int i = 0; i < 4; ++i)
                key += QLatin1Char(' ') + dumps.value(i).toString();
            const QJsonObject dump = QJsonDocument::fromJson(dumps.value(4).toString().toUtf8()).object();
            for (auto part = dump.constBegin(); part != dump.constEnd(); ++part) {
                const QJsonArray rows = part.value().isArray() ? part.value().toArray()
                                                               : QJsonArray {part.value()};
                for (const QJsonValue &row : rows) {
                    const QByteArray text = row.isObject()
                        ? QJsonDocument(row.toObject()).toJson(QJsonDocument::Compact)
                        : row.toVariant().toString().toUtf8();
                    all << key + QLatin1Char(' ') + part.key() + QLatin1Char(' ')
                            + QString::fromUtf8(text);
                }
            }
        }
        return all;
    }

    // What the desktop's clipboard holds when the editor starts: a copy
    // another editor made, or a text the user copied elsewhere.
    QString clipboardAtStart = kUsersClipboard;

    // In a sequence of commands: the node the next command acts on (in
    // place of the one its table names), and whether the preparations that
    // make a state for one command alone (a copy to paste, a change to
    // save) are left out, since the commands before it made the state.
    QString node;
    bool inSequence = false;
    // A preparation in a sequence that found its menu item disabled or its
    // row missing: the command is not given.
    bool unprepared = false;
    QString at(const QString &key) const { return node.isEmpty() ? key : node; }
    // Whether the run shows the program's own property sheet (or the
    // recording double).
    bool realSheet() const { return m_realSheet; }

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
    SweepAnswer m_answer = SweepAnswer::Yes;
    std::optional<InstalledPropertyChecks> m_checks;
    std::optional<InstalledClipboard> m_clipboard;
    QString m_why;
    bool m_started = false;
    std::unique_ptr<QTimer> m_poll;
};

} // namespace qme::test
