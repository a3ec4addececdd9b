// The Tools menu's host sessions, in-process on the demo form against the
// simulated host with a fresh dictionary per case and scripted host
// sessions: the calls each item sends, the window's lock while the host
// runs a session, the buffers, the main table's VRC that the data-access
// item asks once, the form commands read again after their session, the
// rules that hide or disable the menu, and the edits of a session (the form
// commands, a field's documentation from its sheet) that another program's
// lock held off.

#include "DictionaryLockHolder.h"
#include "EditorRunFixture.h"
#include "InstalledClipboard.h"
#include "LockWaits.h"
#include "SheetRun.h"

#include "editor/TableFields.h"
#include "host/CallPath.h"
#include "host/globals.h"
#include "model/RegistrySettings.h"
#include "model/StoredRows.h"
#include "store/DesignLoad.h"
#include "properties/PropertySheet.h"
#include "properties/WidgetSheetControls.h"
#include "vemosim/HostErrors.h"

#include <QAction>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <optional>

using namespace qme;
using namespace qme::test;

namespace {

const QStringList kToolsItems = {
    QStringLiteral("mnu_Tprs"), QStringLiteral("mnu_Tscr"), QStringLiteral("mnu_Tdal"),
    QStringLiteral("mnu_Tstc"), QStringLiteral("mnu_Tcmd"), QStringLiteral("mnu_Tses"),
    QStringLiteral("mnu_Tfrm"), QStringLiteral("mnu_Tind")};

const QString kEditScript = QStringLiteral("ext.edit.script");
const QString kStartSession = QStringLiteral("start.vemo.session");
const QString kTableVrc = QStringLiteral("get.table.vrc");

// The start keys of the demo form: its session's record, its own record
// and its main table's record, each with the form's VRC.
const QString kSessionKey = QStringLiteral("dmord1110m000D01 00    ");
const QString kFormKey = QStringLiteral("2dmord1110m0001D01 00    ");
const QString kMainTableKey = QStringLiteral("dmord100D01 00    ");

const QString kAskTableVrc
    = QStringLiteral("get.table.vrc(\"dm\",\"ord\",\"100\",0,\"    \",\"  \",\"    \")");

// What a Tools item asks the host: the session and table of a session
// item; an empty session for the script item.
struct ItemSession
{
    QString session;
    QString table;
};

ItemSession sessionOf(const QString &item)
{
    static const QHash<QString, ItemSession> sessions = {
        {QStringLiteral("mnu_Tprs"), {QStringLiteral("kxadv2530m000"), QStringLiteral("kxadv200")}},
        {QStringLiteral("mnu_Tscr"), {}},
        {QStringLiteral("mnu_Tdal"), {QStringLiteral("kxadv2530m000"), QStringLiteral("kxadv420")}},
        {QStringLiteral("mnu_Tstc"), {QStringLiteral("kxadv3110s000"), QStringLiteral("kxadv300")}},
        {QStringLiteral("mnu_Tcmd"), {QStringLiteral("kxadv3518m000"), QStringLiteral("kxadv300")}},
        {QStringLiteral("mnu_Tses"), {QStringLiteral("kxadv2100s000"), QStringLiteral("kxadv200")}},
        {QStringLiteral("mnu_Tfrm"), {QStringLiteral("kxadv3100s000"), QStringLiteral("kxadv300")}},
        {QStringLiteral("mnu_Tind"), {QStringLiteral("kxadv2101s000"), QStringLiteral("kxadv200")}},
    };
    return sessions.value(item);
}

QString startCall(const QString &session, const QString &table, const QString &key,
                  const QString &extra = QString())
{
    return QStringLiteral("start.vemo.session(\"%1\",\"%2\",\"%3\",0,\"\",\"\",\"%4\")")
        .arg(session, table, key, extra);
}

// How the availability case prepares the opened window.
enum class Availability { Normal, Development, EditorLock, LockReleased, ReadOnly, NoScriptNoTable };

} // namespace

Q_DECLARE_METATYPE(Availability)
Q_DECLARE_METATYPE(qme::test::DictionaryLockHolder::Lock)

class TestToolsSessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sessionItems_data();
    void sessionItems();
    void failedSessionShowsNothing();
    void dataAccessAsksTheTableVrcOnce_data();
    void dataAccessAsksTheTableVrcOnce();
    void formCommandsReadAgainBeforeTheNextSave();
    void saveWhoseCommandsWereNotReadStoresNextTime_data();
    void saveWhoseCommandsWereNotReadStoresNextTime();
    void commandWhoseCommandsWereNotReadChangesNothing_data();
    void commandWhoseCommandsWereNotReadChangesNothing();
    void fieldCommandAddedShowsAtOnce_data();
    void fieldCommandAddedShowsAtOnce();
    void availability_data();
    void availability();
    void editsHeldOffByALockAreKept_data();
    void editsHeldOffByALockAreKept();

private:
    // The demo form opened in mode, the form-type check failed (so that
    // every item is available) and the call log cleared.
    frm_QuillmarEditor &openDemo(const QString &mode = QStringLiteral(" "));
    // The session (or script) of item is expected once; the check notes
    // whether the main window was enabled when the host was asked.
    void expectItem(const QString &item, sim::SessionAnswer answer = sim::SessionAnswer());
    QStringList toolsCalls(qsizetype from = 0) const;

    EditorRunFixture f;
    // Per request the host saw: what it was, and whether the main window
    // was enabled then.
    QStringList m_asked;
    QList<bool> m_enabledWhenAsked;
    // The folder of a dictionary file, for the cases that lock it.
    std::optional<QTemporaryDir> m_folder;
};

void TestToolsSessions::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
    m_asked.clear();
    m_enabledWhenAsked.clear();
}

void TestToolsSessions::cleanup()
{
    // Torn down whatever was found, so that a failure stays in its own case.
    const bool allShown = f.platform->prompts.verifyAllShown();
    const QString verdict = f.sessions->verdict();
    f.tearDown();
    m_folder.reset();
    sim::Dictionary::setBusyTimeout(5000);
    QVERIFY(allShown);
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

frm_QuillmarEditor &TestToolsSessions::openDemo(const QString &mode)
{
    frm_QuillmarEditor &w = f.open(mode);
    [&] { QVERIFY2(!w.programEnded(), "the demo form did not open"); }();
    // The demo is described in its own VRC; the form-data item is offered
    // only when that check failed.
    gFormContext.bFormTypeOk = false;
    w.mSetMenuAvailability();
    f.host->clearCallLog();
    return w;
}

void TestToolsSessions::expectItem(const QString &item, sim::SessionAnswer answer)
{
    const ItemSession expected = sessionOf(item);
    sim::SessionExpectation e;
    e.call = expected.session.isEmpty() ? kEditScript : kStartSession;
    if (!expected.session.isEmpty()) {
        e.session = expected.session;
        e.table = expected.table;
    }
    e.answer = std::move(answer);
    e.check = [this](const sim::SessionRequest &request) {
        m_asked << (request.session.isEmpty() ? request.function : request.session);
        m_enabledWhenAsked << f.window->isEnabled();
    };
    f.sessions->expect(e);
}

QStringList TestToolsSessions::toolsCalls(qsizetype from) const
{
    return f.calls({kTableVrc, kStartSession, kEditScript}, from);
}

// ---- Each item -------------------------------------------------------------------------

void TestToolsSessions::sessionItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("locked");

    QTest::newRow("program script")
        << "mnu_Tprs" << QStringList {startCall("kxadv2530m000", "kxadv200", kSessionKey)}
        << false;
    QTest::newRow("view script")
        << "mnu_Tscr" << QStringList {"ext.edit.script(\"dm\",\"ord\",\"1110m000\")"} << false;
    QTest::newRow("data access layer")
        << "mnu_Tdal"
        << QStringList {kAskTableVrc, startCall("kxadv2530m000", "kxadv420", kMainTableKey)}
        << false;
    QTest::newRow("standard commands")
        << "mnu_Tstc" << QStringList {startCall("kxadv3110s000", "kxadv300", kFormKey)} << true;
    QTest::newRow("form commands")
        << "mnu_Tcmd" << QStringList {startCall("kxadv3518m000", "kxadv300", kFormKey)} << false;
    QTest::newRow("session data")
        << "mnu_Tses" << QStringList {startCall("kxadv2100s000", "kxadv200", kSessionKey, "2")}
        << false;
    QTest::newRow("form data")
        << "mnu_Tfrm" << QStringList {startCall("kxadv3100s000", "kxadv300", kFormKey)} << true;
    QTest::newRow("indices")
        << "mnu_Tind" << QStringList {startCall("kxadv2101s000", "kxadv200", kSessionKey)} << true;
}

void TestToolsSessions::sessionItems()
{
    QFETCH(QString, item);
    QFETCH(QStringList, calls);
    QFETCH(bool, locked);
    frm_QuillmarEditor &w = openDemo();
    // What an earlier start left: none of it may reach this one.
    w.msKeyBuffer = QStringLiteral("an earlier start key that is longer than any of these keys");
    w.msSessionReturn = QStringLiteral("an earlier session's return");
    // Another window has the focus when the item runs.
    auto other = std::make_unique<QWidget>();
    other->show();
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other.get()));
    const bool commandsNotLoaded = gbCommandsNotLoaded;
    QVERIFY(!commandsNotLoaded);
    expectItem(item);

    w.menuItem(item)->trigger();

    QCOMPARE(toolsCalls(), calls);
    QCOMPARE(m_enabledWhenAsked, QList<bool> {!locked});
    QVERIFY(w.isEnabled());
    if (locked) {
        // The main window takes the focus back from the host, its tree
        // holding it.
        QTRY_VERIFY(w.isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.tvwGroupsView()));
    }
    if (item != QLatin1String("mnu_Tscr")) {
        // The buffers as this start left them: its own key, no return.
        QCOMPARE(w.msKeyBuffer, calls.last().section(QLatin1Char('"'), 5, 5));
        QCOMPARE(w.msSessionReturn, QString());
    }
    // Only the form-commands session has the commands read again.
    QCOMPARE(gbCommandsNotLoaded, item == QLatin1String("mnu_Tcmd"));
    QVERIFY(!gbDesignChanged);
}

void TestToolsSessions::failedSessionShowsNothing()
{
    frm_QuillmarEditor &w = openDemo();
    sim::SessionAnswer failed;
    failed.kind = sim::SessionAnswer::Kind::Result;
    failed.result = -1;
    expectItem(QStringLiteral("mnu_Tind"), failed);
    expectItem(QStringLiteral("mnu_Tcmd"), failed);

    w.menuItem(QStringLiteral("mnu_Tind"))->trigger();
    w.menuItem(QStringLiteral("mnu_Tcmd"))->trigger();

    // No box (the prompts expect none), the window given back, and the
    // commands read again all the same: the host may have changed them
    // before the session failed.
    QCOMPARE(m_asked, QStringList({"kxadv2101s000", "kxadv3518m000"}));
    QVERIFY(w.isEnabled());
    QVERIFY(!w.mbEditorDisabled());
    QVERIFY(gbCommandsNotLoaded);
}

// ---- The data-access item and the main table's VRC ---------------------------------------

void TestToolsSessions::dataAccessAsksTheTableVrcOnce_data()
{
    QTest::addColumn<bool>("pickerFirst");

    QTest::newRow("second click") << false;
    QTest::newRow("after the picker was loaded") << true;
}

void TestToolsSessions::dataAccessAsksTheTableVrcOnce()
{
    QFETCH(bool, pickerFirst);
    frm_QuillmarEditor &w = openDemo();
    QVERIFY(gFormContext.sTableVrcVersion.isBlank());
    const QString start = startCall("kxadv2530m000", "kxadv420", kMainTableKey);
    QAction *dal = w.menuItem(QStringLiteral("mnu_Tdal"));

    if (pickerFirst) {
        w.mLoadTableFieldPicker();
        QVERIFY(!gFormContext.sTableVrcVersion.isBlank());
    } else {
        expectItem(QStringLiteral("mnu_Tdal"));
        dal->trigger();
        QCOMPARE(toolsCalls(), QStringList({kAskTableVrc, start}));
    }
    QCOMPARE(gFormContext.sTableVrcVersion.text(), QStringLiteral("D01 "));
    QCOMPARE(gFormContext.sTableVrcRelease.text(), QStringLiteral("00"));
    QCOMPARE(gFormContext.sTableVrcCustomer.text(), QStringLiteral("    "));

    const qsizetype mark = f.callMark();
    expectItem(QStringLiteral("mnu_Tdal"));
    dal->trigger();

    QCOMPARE(toolsCalls(mark), QStringList({start}));
}

// ---- The form commands -------------------------------------------------------------------

void TestToolsSessions::formCommandsReadAgainBeforeTheNextSave()
{
    frm_QuillmarEditor &w = openDemo();
    const QString newText = QStringLiteral("Print order copy");
    sim::SessionAnswer edited;
    edited.kind = sim::SessionAnswer::Kind::Edits;
    sim::RowEdit edit;
    edit.op = sim::RowEdit::Op::Update;
    edit.table = QStringLiteral("kxadv316");
    edit.values = {{QStringLiteral("sern"), 1}, {QStringLiteral("mscf"), newText}};
    edited.edits = {edit};
    expectItem(QStringLiteral("mnu_Tcmd"), edited);

    w.menuItem(QStringLiteral("mnu_Tcmd"))->trigger();
    QVERIFY(gbCommandsNotLoaded);

    // A change of a field, so that the save stores.
    EditorRunFixture::toggleMandatory(f.slotOf(QStringLiteral("dmord100.orno")));
    const qsizetype mark = f.callMark();
    w.mnuFSave_Click();

    QVERIFY(!gbDesignChanged);
    QVERIFY(!gbCommandsNotLoaded);
    const QStringList road = f.calls(
        {QStringLiteral("am_define_full_query"), QStringLiteral("execute.kirv.set")}, mark);
    qsizetype commandQuery = -1;
    qsizetype store = -1;
    for (qsizetype i = 0; i < road.size(); ++i) {
        if (commandQuery < 0 && road.at(i).startsWith(QLatin1String("am_define_full_query("))
            && road.at(i).contains(QLatin1String("\"kxadv316\"")))
            commandQuery = i;
        if (store < 0 && road.at(i).startsWith(QLatin1String("execute.kirv.set(")))
            store = i;
    }
    QVERIFY2(commandQuery >= 0, qPrintable(road.join(QLatin1Char('\n'))));
    QVERIFY2(store > commandQuery, qPrintable(road.join(QLatin1Char('\n'))));

    // The commands hold the host's text, and the store kept it.
    QStringList texts;
    for (const tSpecificCommand &command : gaSpecificCommands) {
        if (command.nSpecificCommandId == 0 && command.nSequenceNumber == 1)
            texts << command.sSpecificCommand.trimmed();
    }
    QCOMPARE(texts, QStringList({newText}));
    QStringList stored;
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv316"))) {
        if (row.value(QStringLiteral("sern")).toLongLong() == 1)
            stored << row.value(QStringLiteral("mscf")).toString().trimmed();
    }
    QCOMPARE(stored, QStringList({newText}));
}


// A field moved (as Alt+Down moves it), the form commands' session opened,
// so that the commands are due to be read again; the Save that reads them
// meets the dictionary in use, or a refusal. That Save stores nothing and
// gives one answer, the commands stay as they were and due; the next Save,
// without the fault, reads them and stores the move.
void TestToolsSessions::saveWhoseCommandsWereNotReadStoresNextTime_data()
{
    QTest::addColumn<int>("error"); // what the host answers the command query
    QTest::addColumn<QStringList>("boxes"); // what the failed Save shows

    QTest::newRow("in use") << int(kHostDictionaryInUse)
                            << QStringList {kDictionaryInUseText};
    QTest::newRow("refused") << int(sim::HostError::Injected)
                             << QStringList {QStringLiteral("am_define_full_query("),
                                             kFormCommandsNotReadText};
}

void TestToolsSessions::saveWhoseCommandsWereNotReadStoresNextTime()
{
    QFETCH(int, error);
    QFETCH(QStringList, boxes);
    frm_QuillmarEditor &w = openDemo();
    const QString newText = QStringLiteral("Print order copy");
    sim::SessionAnswer edited;
    edited.kind = sim::SessionAnswer::Kind::Edits;
    sim::RowEdit edit;
    edit.op = sim::RowEdit::Op::Update;
    edit.table = QStringLiteral("kxadv316");
    edit.values = {{QStringLiteral("sern"), 1}, {QStringLiteral("mscf"), newText}};
    edited.edits = {edit};
    expectItem(QStringLiteral("mnu_Tcmd"), edited);

    // The first field of a group with a field after it moves down.
    Node *moved = nullptr;
    for (qint32 slot = 1; slot <= giNrOfFields && !moved; ++slot) {
        Node *node = w.tvwGroups().node(gsFieldKey(slot));
        if (node && node->next() && gbIsFieldKey(node->next()->key())
            && node->childCount() == 0 && node->next()->childCount() == 0)
            moved = node;
    }
    QVERIFY(moved);
    const qint32 movedSlot = glKeyIndex(moved->key());
    const qint32 passedSlot = glKeyIndex(moved->next()->key());
    w.mSelectNode(moved);
    w.mUpdateCommandStates();
    QVERIFY(w.menuItem(QStringLiteral("mnuMDown"))->isEnabled());
    w.menuItem(QStringLiteral("mnuMDown"))->trigger();
    QCOMPARE(w.tvwGroups().node(gsFieldKey(passedSlot))->next(), moved);

    w.menuItem(QStringLiteral("mnu_Tcmd"))->trigger();
    QVERIFY(gbCommandsNotLoaded);
    const auto commandTexts = [] {
        QStringList texts;
        for (const tSpecificCommand &command : gaSpecificCommands)
            texts << command.sSpecificCommand.trimmed() + QLatin1Char('/')
                    + QString::number(command.lFieldId) + QLatin1Char('/')
                    + QString::number(command.lLinkId);
        return texts;
    };
    const QStringList commandsBefore = commandTexts();
    QVERIFY(!commandsBefore.filter(QStringLiteral("/")).isEmpty());
    const tRowsPrint notedBefore = storedRowsOf(gaStoredRows, StoredQuery::Commands);
    QVERIFY(notedBefore.state == tRowsPrint::State::Read);
    const QList<QVariantMap> rowsBefore = f.rows(QStringLiteral("kxadv301"));
    const auto omodOf = [this](qint32 slot) {
        return f.fieldRow(QStringLiteral("kxadv301"), slot).value(QStringLiteral("omod")).toInt();
    };
    QVERIFY(omodOf(movedSlot) < omodOf(passedSlot));

    // The Save's first query is the commands'.
    const qsizetype mark = f.callMark();
    f.host->injectHostError(kLibSam, QStringLiteral("am_define_full_query"), 1, error);
    for (const QString &box : boxes)
        f.platform->prompts.expectMessage(
            box, box.endsWith(QLatin1Char('(')) ? vbCritical : vbExclamation | vbOKOnly);
    w.mnuFSave_Click();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), boxes.size());
    const QStringList queries = f.calls({QStringLiteral("am_define_full_query")}, mark);
    QCOMPARE(queries.size(), 1);
    QVERIFY2(queries.first().contains(QLatin1String("\"kxadv316\"")), qPrintable(queries.first()));
    QVERIFY(f.calls({QStringLiteral("execute.kirv.set")}, mark).isEmpty());
    QVERIFY(f.rows(QStringLiteral("kxadv301")) == rowsBefore);
    QVERIFY(!gbDesignIncomplete);
    QVERIFY(gbCommandsNotLoaded);
    QCOMPARE(commandTexts(), commandsBefore);
    const tRowsPrint &notedAfter = storedRowsOf(gaStoredRows, StoredQuery::Commands);
    QVERIFY(notedAfter.state == tRowsPrint::State::Read);
    QVERIFY(notedAfter.answers == notedBefore.answers);

    // The next Save reads the commands and stores the move over them.
    const qsizetype shown = f.platform->prompts.shown().size();
    w.mnuFSave_Click();

    QCOMPARE(f.platform->prompts.shown().size(), shown);
    QVERIFY(!gbDesignChanged);
    QVERIFY(!gbCommandsNotLoaded);
    QVERIFY(omodOf(movedSlot) > omodOf(passedSlot));
    QStringList stored;
    for (const QVariantMap &row : f.rows(QStringLiteral("kxadv316"))) {
        if (row.value(QStringLiteral("sern")).toLongLong() == 1)
            stored << row.value(QStringLiteral("mscf")).toString().trimmed();
    }
    QCOMPARE(stored, QStringList {newText});
}

// ---- Availability -------------------------------------------------------------------------

// What a command may change, as one text per record and node: the links
// of the groups and fields, their omods and commands, the tree's nodes and
// texts, the form commands, the change flag, the field view and what the
// clipboard holds.
QStringList commandState(frm_QuillmarEditor &w, const EditorRunFixture &f)
{
    QStringList lines;
    for (size_t i = 1; i < gaFields.size(); ++i) {
        const tField &fd = gaFields[i];
        lines << QStringLiteral("f%1 %2 %3 omod %4 next %5 child %6 command %7 grpi %8")
                     .arg(i)
                     .arg(fd.lFieldId)
                     .arg(fd.sFieldName)
                     .arg(fd.nOmod)
                     .arg(fd.lNextField)
                     .arg(fd.lChildField)
                     .arg(fd.lCommandIndex)
                     .arg(fd.Grpi);
    }
    for (size_t i = 0; i < gaGroups.size(); ++i) {
        const tGroup &g = gaGroups[i];
        lines << QStringLiteral("g%1 %2 first %3 child %4 next %5 sub %6")
                     .arg(i)
                     .arg(g.Grpi)
                     .arg(g.lFirstField)
                     .arg(g.lChildGroup)
                     .arg(g.lNextGroup)
                     .arg(g.iNrOfSubGroups);
    }
    const NodeTree &tree = w.tvwGroups();
    for (int i = 1; i <= tree.count(); ++i) {
        const Node *node = tree.nodeAt(i);
        lines << QStringLiteral("node %1 %2 under %3")
                     .arg(node->key(), node->text(),
                          node->parent() ? node->parent()->key() : QStringLiteral("-"));
    }
    for (const tSpecificCommand &command : gaSpecificCommands)
        lines << QStringLiteral("command %1 %2/%3/%4")
                     .arg(command.sSpecificCommand.trimmed())
                     .arg(command.lFieldId)
                     .arg(command.Grpi)
                     .arg(command.lLinkId);
    lines << QStringLiteral("changed %1 view %2 clipboard %3")
                 .arg(gbDesignChanged)
                 .arg(w.fieldView())
                 .arg(f.platform->clipboard.content.size());
    return lines;
}

void TestToolsSessions::commandWhoseCommandsWereNotReadChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("error"); // what the host answers the command query

    const int inUse = kHostDictionaryInUse;
    const int refused = sim::HostError::Injected;
    for (const char *command : {"paste", "delete", "exit", "copy", "generate", "hidden fields",
                                "view"}) {
        QTest::addRow("%s, in use", command) << QString::fromLatin1(command) << inUse;
        QTest::addRow("%s, refused", command) << QString::fromLatin1(command) << refused;
    }
}

// Tools > Form commands leaves the form commands due to be read again. A
// command that needs them (it rebuilds the links over them) whose read of
// them meets the dictionary in use, or is refused, reads them before it
// changes anything, and so changes nothing: one answer (the in-use box; or
// the host's box and the one that says the commands could not be read),
// and the list stays due. The same command again reads them and is done.
void TestToolsSessions::commandWhoseCommandsWereNotReadChangesNothing()
{
    QFETCH(QString, command);
    QFETCH(int, error);
    const bool lock = error == kHostDictionaryInUse;
    const auto is = [&](const char *name) { return command == QLatin1String(name); };
    InstalledClipboard clipboard;
    frm_QuillmarEditor &w = openDemo();
    // The item the command is given on: the picture for a copy pasted into
    // its group, else a field without a child, of a group.
    Node *target = nullptr;
    for (int i = 1; i <= w.tvwGroups().count(); ++i) {
        Node *node = w.tvwGroups().nodeAt(i);
        const QLatin1String kind(is("paste") ? "p_" : "f_");
        if (node->key().startsWith(kind) && node->childCount() == 0 && node->parent()
            && gbIsGroupKey(node->parent()->key())) {
            target = node;
            break;
        }
    }
    QVERIFY(target);
    const QString targetKey = target->key();
    const QString groupKey = target->parent()->key();
    const QString deleteQuestion = f.hostText(QStringLiteral("qmrs0007")).section(QStringLiteral("%s"), 0, 0);
    QVERIFY(!deleteQuestion.isEmpty());
    const auto give = [&] {
        if (is("paste") || is("copy") || is("delete")) {
            w.SetFocusToNode(is("paste") ? groupKey : targetKey);
            w.mUpdateCommandStates();
            const QString item = is("paste") ? QStringLiteral("mnuEPaste")
                : is("copy")                 ? QStringLiteral("mnuECopy")
                                             : QStringLiteral("mnuEDelete");
            QVERIFY(w.menuItem(item)->isEnabled());
            w.menuItem(item)->trigger();
        } else if (is("exit")) {
            w.menuItem(QStringLiteral("mnuFExit"))->trigger();
        } else if (is("generate")) {
            w.menuItem(QStringLiteral("mnuOGenerateForm"))->trigger();
        } else if (is("view")) {
            w.menuItem(w.fieldView() == 4 ? QStringLiteral("mnuVPosition")
                                          : QStringLiteral("mnuVDisplay"))
                ->trigger();
        } else {
            // Shift+9: the key gives "(".
            QKeyEvent key(QEvent::KeyPress, Qt::Key_ParenLeft, Qt::ShiftModifier,
                          QStringLiteral("("));
            w.mHandleKey(&key, true);
        }
    };
    // Paste takes a copy made before.
    if (is("paste")) {
        w.SetFocusToNode(targetKey);
        w.mnuECopy_Click();
        QVERIFY(!f.platform->clipboard.content.isEmpty());
    }

    // The table-field picker has listed the main table's columns before:
    // the commands are then the first query of the commands built from it.
    if (is("generate") || is("hidden fields")) {
        w.menuItem(QStringLiteral("mnuOOneTableField"))->trigger();
        QVERIFY(w.tableFields());
    }

    expectItem(QStringLiteral("mnu_Tcmd"));
    w.menuItem(QStringLiteral("mnu_Tcmd"))->trigger();
    QVERIFY(gbCommandsNotLoaded);
    if (!is("paste"))
        f.platform->clipboard.content.clear();
    const QStringList before = commandState(w, f);
    const qsizetype boxes = f.platform->prompts.shown().size();

    // Delete asks first; the command's first query is then the commands'.
    const qsizetype mark = f.callMark();
    f.host->injectHostError(kLibSam, QStringLiteral("am_define_full_query"), 1, error);
    if (is("delete"))
        f.platform->prompts.expectMessage(deleteQuestion, 52, vbYes);
    if (lock) {
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else {
        f.platform->prompts.expectMessage(QStringLiteral("am_define_full_query("), vbCritical);
        f.platform->prompts.expectMessage(kFormCommandsNotReadText, vbExclamation | vbOKOnly);
    }
    give();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size() - boxes,
             (lock ? 1 : 2) + (is("delete") ? 1 : 0));
    const QStringList queries = f.calls({QStringLiteral("am_define_full_query")}, mark);
    QCOMPARE(queries.size(), 1);
    QVERIFY2(queries.first().contains(QLatin1String("\"kxadv316\"")), qPrintable(queries.first()));
    QVERIFY(!w.programEnded());
    QVERIFY(gbCommandsNotLoaded);
    QCOMPARE(commandState(w, f), before);

    // The same command again reads the commands and is done.
    f.host->clearInjections();
    const bool changed = gbDesignChanged;
    if (is("generate"))
        f.expectHostBox(QStringLiteral("qmrs0010"), 52, vbYes);
    if (is("delete"))
        f.platform->prompts.expectMessage(deleteQuestion, 52, vbYes);
    if (is("exit") && changed)
        f.expectHostBox(QStringLiteral("qmrs0003"), vbYesNoCancel + vbExclamation, vbNo);
    const qsizetype shown = f.platform->prompts.shown().size();
    const int questions = is("generate") || is("delete") || (is("exit") && changed) ? 1 : 0;
    give();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size() - shown, questions);
    QVERIFY(!gbCommandsNotLoaded);
    if (is("exit")) {
        QVERIFY(w.programEnded());
        return;
    }
    // Every column of the main table has its field already: Shift+9 adds
    // none, and leaves the design as it was.
    const bool addsNothing = is("hidden fields");
    QCOMPARE(commandState(w, f) != before, !addsNothing);
    if (is("delete"))
        QVERIFY(!w.tvwGroups().node(targetKey));
    if (is("copy"))
        QVERIFY(!f.platform->clipboard.content.isEmpty());
    if (!is("copy") && !is("view"))
        QCOMPARE(gbDesignChanged, !addsNothing);
}

void TestToolsSessions::fieldCommandAddedShowsAtOnce_data()
{
    QTest::addColumn<bool>("generalView"); // the tree shows the fields' form commands
    QTest::addColumn<QString>("fault"); // what the read right after the session meets

    QTest::newRow("the tree in the general view") << true << QString();
    QTest::newRow("the sheet, the tree in the default view") << false << QString();
    QTest::newRow("the general view, the read after the session in use") << true << "read in use";
    QTest::newRow("the general view, the read after the session refused")
        << true << "read refused";
    QTest::newRow("the general view, the caption of the form command in use")
        << true << "caption in use";
}

// A field command added in Tools > Form commands shows at once wherever
// the editor shows a field's form command: on the tree in the general view,
// which reads the list right after the session, and on the sheet, which
// reads it when it is due. A read after the session that meets a lock or
// a refusal, or whose caption for the tree meets a lock, leaves the list
// due and the tree as it was (no caption's code on it), with one answer
// that says what is true (the session has run); the next command that
// reads the list shows it on the tree.
void TestToolsSessions::fieldCommandAddedShowsAtOnce()
{
    QFETCH(bool, generalView);
    QFETCH(QString, fault);
    const bool faulted = !fault.isEmpty();
    const InstalledPropertyChecks checks;
    InstalledClipboard clipboard;
    frm_QuillmarEditor &w = openDemo();
    if (generalView)
        w.menuItem(QStringLiteral("mnuVGeneral"))->trigger();
    const QString orderNumber = QStringLiteral("dmord100.orno");
    const qint32 slot = f.slotOf(orderNumber);
    const QString key = gsFieldKey(slot);
    const QString command = QStringLiteral("Order lines");
    const int omod = f.fieldRow(QStringLiteral("kxadv301"), slot).value(QStringLiteral("omod")).toInt();
    QVERIFY(omod > 0);
    QVERIFY(!w.tvwGroups().node(key)->text().contains(command));

    sim::SessionAnswer added;
    added.kind = sim::SessionAnswer::Kind::Edits;
    sim::RowEdit edit;
    edit.op = sim::RowEdit::Op::Insert;
    edit.table = QStringLiteral("kxadv316");
    edit.values = {{QStringLiteral("clan"), QStringLiteral("2")},
                   {QStringLiteral("cpac"), QStringLiteral("dm")},
                   {QStringLiteral("vers"), QStringLiteral("D01")},
                   {QStringLiteral("rele"), QStringLiteral("00")},
                   {QStringLiteral("cust"), QString()},
                   {QStringLiteral("cmod"), QStringLiteral("ord")},
                   {QStringLiteral("cfrm"), QStringLiteral("1110m0001")},
                   {QStringLiteral("btyp"), 3},
                   {QStringLiteral("sern"), 5},
                   {QStringLiteral("mscf"), command},
                   {QStringLiteral("sequ"), omod}};
    added.edits = {edit};
    expectItem(QStringLiteral("mnu_Tcmd"), added);
    const QString captionCode = QStringLiteral("qmprop.foco");
    const auto treeTexts = [&w] {
        QStringList texts;
        for (int i = 1; i <= w.tvwGroups().count(); ++i)
            texts << w.tvwGroups().nodeAt(i)->text();
        return texts.join(QLatin1Char('\n'));
    };
    if (fault == QLatin1String("read in use")) {
        f.host->injectHostError(kLibSam, QStringLiteral("am_define_full_query"), 1,
                                kHostDictionaryInUse);
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else if (fault == QLatin1String("read refused")) {
        f.host->injectHostError(kLibSam, QStringLiteral("am_define_full_query"), 1,
                                sim::HostError::Injected);
        f.platform->prompts.expectMessage(QStringLiteral("am_define_full_query("), vbCritical);
        f.platform->prompts.expectMessage(kFormCommandsNotReadAfterSessionText,
                                          vbExclamation | vbOKOnly);
    } else if (fault == QLatin1String("caption in use")) {
        // No copy of the caption stands in for it: only its code could.
        QVERIFY(gbSaveRegString(gsLanguageKey(gsUserLanguage), captionCode, QString()));
        f.host->injectHostError(kLibExtInt, QStringLiteral("get.label"), 1, kHostDictionaryInUse);
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    }
    const QString before = treeTexts();
    w.menuItem(QStringLiteral("mnu_Tcmd"))->trigger();
    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), fault == QLatin1String("read refused") ? 2
                                                 : faulted                             ? 1
                                                                                         : 0);

    // The tree of the general view reads the list at once and shows it.
    QCOMPARE(gbCommandsNotLoaded, !generalView || faulted);
    QCOMPARE(w.tvwGroups().node(key)->text().contains(command), generalView && !faulted);
    QVERIFY2(!treeTexts().contains(captionCode), qPrintable(treeTexts()));
    if (faulted)
        QCOMPARE(treeTexts(), before);
    if (faulted) {
        // The next command that needs the list reads it: the tree shows it.
        f.host->clearInjections();
        w.SetFocusToNode(key);
        w.menuItem(QStringLiteral("mnuECopy"))->trigger();
        QVERIFY(!gbCommandsNotLoaded);
        QVERIFY2(w.tvwGroups().node(key)->text().contains(command),
                 qPrintable(w.tvwGroups().node(key)->text()));
    }

    // The sheet shows it, whether the list was read before or is due.
    PropertySheetDialog &dialog = openSheetDialog(w, key);
    QVERIFY(!gbCommandsNotLoaded);
    QCOMPARE(dialog.controls().text(QStringLiteral("txtFieldName")), orderNumber);
    QCOMPARE(dialog.controls().text(QStringLiteral("lblCommand")), command);
    dialog.sheet().cmdCancel_Click();
}

void TestToolsSessions::availability_data()
{
    QTest::addColumn<Availability>("availability");
    QTest::addColumn<bool>("toolsVisible");
    QTest::addColumn<bool>("toolsEnabled");
    QTest::addColumn<QStringList>("running");

    QTest::newRow("every item") << Availability::Normal << true << true << kToolsItems;
    QTest::newRow("development environment")
        << Availability::Development << false << true << QStringList();
    QTest::newRow("editor lock") << Availability::EditorLock << true << false << QStringList();
    QTest::newRow("lock released")
        << Availability::LockReleased << true << true << kToolsItems;
    QTest::newRow("read-only") << Availability::ReadOnly << true << true << kToolsItems;
    QTest::newRow("no script, no main table, form type checked")
        << Availability::NoScriptNoTable << true << true
        << QStringList({"mnu_Tstc", "mnu_Tcmd", "mnu_Tses"});
}

void TestToolsSessions::availability()
{
    QFETCH(Availability, availability);
    QFETCH(bool, toolsVisible);
    QFETCH(bool, toolsEnabled);
    QFETCH(QStringList, running);

    if (availability == Availability::Development) {
        // The same demo line, called from the development environment.
        const QString line = demoLine(QStringLiteral(" ")).replace(QStringLiteral(",erp,"),
                                                                   QStringLiteral(",vornakite,"));
        QVERIFY(line.contains(QLatin1String("vornakite")));
        setCommandLineSource([line] { return line; });
        f.window = std::make_unique<frm_QuillmarEditor>([this](int code) { f.ends << code; });
        installMainWindowServices(f.window.get());
        f.window->Form_Load();
        QVERIFY(!f.window->programEnded());
    } else {
        openDemo(availability == Availability::ReadOnly ? QStringLiteral("r")
                                                        : QStringLiteral(" "));
    }
    frm_QuillmarEditor &w = *f.window;
    if (availability == Availability::EditorLock || availability == Availability::LockReleased)
        w.mToggleEnablingQME();
    if (availability == Availability::LockReleased)
        w.mToggleEnablingQME();
    if (availability == Availability::NoScriptNoTable) {
        gFormContext.sScriptModule = QString();
        gFormContext.sMainTableModule = QString();
        gFormContext.bFormTypeOk = true;
        w.mSetMenuAvailability();
    }
    QCOMPARE(w.menuItem(QStringLiteral("mnuTools"))->isVisible(), toolsVisible);
    if (toolsVisible)
        QCOMPARE(w.menuItem(QStringLiteral("mnuTools"))->isEnabled(), toolsEnabled);
    for (const QString &item : running)
        expectItem(item);
    f.host->clearCallLog();

    for (const QString &item : kToolsItems)
        w.menuItem(item)->trigger();

    QStringList expected;
    for (const QString &item : running) {
        const QString session = sessionOf(item).session;
        expected << (session.isEmpty() ? kEditScript : session);
    }
    QCOMPARE(m_asked, expected);
    if (running.isEmpty())
        QCOMPARE(toolsCalls(), QStringList());
}

// ---- Edits held off by another program's lock -----------------------------------------

void TestToolsSessions::editsHeldOffByALockAreKept_data()
{
    QTest::addColumn<bool>("documentation");
    QTest::addColumn<qme::test::DictionaryLockHolder::Lock>("lock");

    using Lock = qme::test::DictionaryLockHolder::Lock;
    for (const auto &[name, lock] :
         {std::pair {"write lock", Lock::Write}, std::pair {"exclusive lock", Lock::Exclusive}}) {
        QTest::addRow("form commands edit, %s", name) << false << lock;
        QTest::addRow("documentation text, %s", name) << true << lock;
    }
}

// OK in Tools > Form commands, or Save of a field's documentation, while
// another program holds the dictionary past the host's wait: one wait, the
// one in-use answer and no other box, nothing stored, the session open with
// what was typed; OK once the lock is gone stores it, and the design's next
// Save stores over it.
void TestToolsSessions::editsHeldOffByALockAreKept()
{
    QFETCH(bool, documentation);
    QFETCH(qme::test::DictionaryLockHolder::Lock, lock);

    constexpr int busyTime = 300;
    sim::Dictionary::setBusyTimeout(busyTime);
    m_folder.emplace();
    QVERIFY(m_folder->isValid());
    const QString file = m_folder->filePath(QStringLiteral("vemo.sqlite"));
    QVERIFY2(f.dictionary.createFile(file), qPrintable(f.dictionary.reason()));
    frm_QuillmarEditor &w = openDemo();
    // The start-up's read snapshot ends.
    QCoreApplication::processEvents();

    const QString field = QStringLiteral("dmord100.orno");
    const QString table = documentation ? QStringLiteral("kxadv150") : QStringLiteral("kxadv316");
    const QString column = documentation ? QStringLiteral("text") : QStringLiteral("mscf");
    const QVariantList key = documentation
        ? QVariantList {"dm", "D01", "00", "", 4, "ord1110m0001" + field, 2}
        : QVariantList {"2", "dm", "D01", "00", "", "ord", "1110m0001", 1};
    const auto stored = [&] {
        QList<QVariantMap> rows;
        if (!f.dictionary.dictionary().select(table, key, &rows).ok() || rows.size() != 1)
            return QStringLiteral("<unread>");
        return rows.constFirst().value(column).toString();
    };
    const QString before = stored();
    QCOMPARE(before, documentation ? QStringLiteral("The number of the order.")
                                   : QStringLiteral("Print order"));
    const QString typed = documentation ? QStringLiteral("The number of the order, per package.")
                                        : QStringLiteral("Print order X");
    sim::SessionAnswer answer;
    if (documentation) {
        answer.kind = sim::SessionAnswer::Kind::Text;
        answer.text = typed;
    } else {
        answer.kind = sim::SessionAnswer::Kind::Edits;
        answer.edits = {{sim::RowEdit::Op::Update,
                         QStringLiteral("kxadv316"),
                         {{QStringLiteral("sern"), 1}, {QStringLiteral("mscf"), typed}}}};
    }

    std::unique_ptr<DictionaryLockHolder> holder;
    std::optional<LockWaits> waits;
    quint64 locksMet = 0;
    QStringList toldThen;
    QString storedThen;
    bool released = false;
    sim::SessionExpectation first;
    first.call = documentation ? QStringLiteral("write.tech.doc") : kStartSession;
    first.answer = answer;
    // The user types and presses OK while the other program takes its lock.
    first.check = [&](const sim::SessionRequest &) {
        // The session's window runs the event loop: the read snapshot ends.
        QCoreApplication::processEvents();
        holder = std::make_unique<DictionaryLockHolder>(file, lock, std::chrono::minutes(1));
        QVERIFY2(holder->held(), qPrintable(holder->why()));
        waits.emplace();
    };
    // Still open after the in-use answer: OK again once the lock is gone.
    sim::SessionExpectation again = first;
    again.check = [&](const sim::SessionRequest &) {
        locksMet = waits ? waits->count() : 0;
        toldThen = f.sessions->told();
        released = holder->release();
        storedThen = stored();
    };
    f.sessions->expect(first);
    f.sessions->expect(again);

    if (documentation) {
        const InstalledPropertyChecks checks;
        PropertySheetDialog &dialog = openSheetDialog(w, QStringLiteral("f_1"));
        WidgetSheetControls &c = dialog.controls();
        c.setValue(QStringLiteral("tabProperties"), 5);
        QCOMPARE(c.text(QStringLiteral("txtFieldName")), field);
        dialog.sheet().sheetClick(QStringLiteral("cmdDocuText"));
        QCOMPARE(c.value(QStringLiteral("chkDocu")), 1);
        QVERIFY(c.enabled(QStringLiteral("cmdDocuText")));
        dialog.sheet().cmdCancel_Click();
    } else {
        w.menuItem(QStringLiteral("mnu_Tcmd"))->trigger();
    }

    // One wait, one answer (the editor's own words), nothing stored under
    // the lock; no box of the editor's (the prompts expect none).
    QCOMPARE(locksMet, quint64(1));
    QCOMPARE(toldThen, QStringList {kDictionaryInUseText});
    QCOMPARE(f.sessions->told(), QStringList {kDictionaryInUseText});
    QVERIFY(released);
    QCOMPARE(storedThen, before);
    QVERIFY2(f.sessions->verdict().isEmpty(), qPrintable(f.sessions->verdict()));
    // OK after the lock stored what was typed.
    QCOMPARE(stored(), typed);
    QVERIFY(w.isEnabled());
    if (documentation)
        return;

    // The commands are read again before the next Save, which stores over
    // them and keeps the session's text.
    QVERIFY(gbCommandsNotLoaded);
    EditorRunFixture::toggleMandatory(f.slotOf(field));
    w.mnuFSave_Click();
    QVERIFY(!gbDesignChanged);
    QVERIFY(!gbCommandsNotLoaded);
    QStringList texts;
    for (const tSpecificCommand &command : gaSpecificCommands) {
        if (command.nSpecificCommandId == 0 && command.nSequenceNumber == 1)
            texts << command.sSpecificCommand.trimmed();
    }
    QCOMPARE(texts, QStringList {typed});
    QCOMPARE(stored(), typed);
}

QTEST_MAIN(TestToolsSessions)
#include "tst_toolssessions.moc"
