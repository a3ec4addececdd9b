// The start-up of the editor in-process against the simulated host, each
// case on a fresh copy of the seeded dictionary: refused command lines, the
// modes and registry states, the developer switch with its form selection,
// the form versions, the log of the start, the placement of the window, the
// captions translated from host labels and the seeded design as a tree.

#include "EditorRunFixture.h"
#include "LogLines.h"
#include "PlatformDoubles.h"
#include "StartupGlobals.h"
#include "VemoDictionaryFixture.h"
#include "editor/MainWindow.h"
#include "editor/NodeTexts.h"
#include "host/ClassFactory.h"
#include "host/CommandLine.h"
#include "host/FormData.h"
#include "host/HostTexts.h"
#include "host/ModelHostBridge.h"
#include "host/globals.h"
#include "model/Items.h"
#include "model/MessageService.h"
#include "model/ModelHostServices.h"
#include "model/RegistrySettings.h"
#include "model/TextSource.h"
#include "model/globals.h"
#include "platform/Environment.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeView.h"
#include "store/StoreHooks.h"
#include "store/globals.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/VemoSimulator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QtTest>

#include <functional>

using namespace qme;
using namespace qme::test;
using sim::CallLogEntry;
using sim::ScriptedProvider;
using sim::SessionAnswer;
using sim::SessionExpectation;
using sim::VemoSimulator;
using sim::test::VemoDictionaryFixture;

namespace {

// The placement values WindowState, WindowLeft, WindowTop, WindowWidth and WindowHeight sit under
// this subkey, while Mode, LOGGING, SHOWPROP and SHOWGRPPROP are kept directly under kRegistryKey.
const QString kWindowKey = kRegistryKey + QStringLiteral("\\Window");
const QString kCaption = QStringLiteral("Ulvex Quillmar Editor - Sales orders");
const QString kReadOnlyCaption = kCaption + QStringLiteral(" (read-only)");

// A command line of the demo system: the form in a VRC, with a mode letter
// and the program that started the editor.
QString commandLine(const QString &form = QStringLiteral("1110m0001"),
                    const QString &vrc = QStringLiteral("D01"), const QString &mode = QStringLiteral(" "),
                    const QString &caller = QStringLiteral("erp"),
                    const QString &table = QStringLiteral("dmord100"),
                    const QString &description = QStringLiteral("Sales orders"))
{
    // With the defaults this gives "dm ord 1110m0001 2   2 D01  00      dmord100 1, ,Sales
    // orders,erp, ,2020": the mode fills both places of %4. The one arg() call with six strings
    // replaces the markers in a single pass, so a percent sign inside a value is not taken for a
    // marker.
    return QStringLiteral("dm ord %1 2   2 %2  00      %3 1,%4,%5,%6,%4,2020")
        .arg(form, vrc, table, mode, description, caller);
}

// The demo line in mode "r": Exit then asks nothing and stores nothing
// before it writes the placement.
QString readOnlyLine()
{
    return commandLine(QStringLiteral("1110m0001"), QStringLiteral("D01"), QStringLiteral("r"));
}

// The demo line naming the automation class after the mode letter.
QString commandLineWithClass(const QString &automationClass)
{
    // The class follows the mode letter after a semicolon: "Vemo.Simulator" gives "1,
    // ;Vemo.Simulator,Sales orders,erp, ,2020". The mode is fixed to a space here.
    return QStringLiteral("dm ord 1110m0001 2   2 D01  00      dmord100 1, ;%1,Sales orders,erp, ,2020")
        .arg(automationClass);
}

// The tree as indented lines of key, image and (unless left out) text.
QStringList shape(const NodeTree &tree, bool withTexts = true)
{
    QStringList lines;
    // A std::function, because the lambda has to call itself. Siblings are followed in the loop
    // and children by recursion, so the depth grows with the nesting alone and not with the length
    // of a sibling chain.
    const std::function<void(const Node *, int)> walk = [&](const Node *node, int depth) {
        for (; node; node = node->next()) {
            // Two blanks per level: f_3 hangs below f_2, g_1 and g_0, so it has depth 3 and its
            // line starts with six blanks, just as in kDemoTree.
            lines << QString(depth * 2, QLatin1Char(' ')) + node->key() + QLatin1Char(' ')
                    + node->image() + (withTexts ? QLatin1Char(' ') + node->text() : QString());
            walk(node->firstChild(), depth + 1);
        }
    };
    walk(tree.firstRootNode(), 0);
    return lines;
}

// The seeded demo design as the default views show it. Its fields are
// fields of the demo tables: the customer refers to the customers and has a
// form command ("reffieldbutton"), the address lines are the elements of one
// array field and carry their element number; the label-only heading is
// named by its label; a picture has no label of its own, so its default
// view ends in an empty label part.
const QStringList kDemoTree = QStringLiteral(
    "g_0 session3 dmord1110m0001\n"
    "  g_1 group Order overview\n"
    "    f_1 tablefield dmord100.orno - Order\n"
    "    f_2 reffieldbutton dmord100.cuno - Customer\n"
    "      f_3 tablefield dmcom010.dsca - Name\n"
    "    f_4 tablefield dmord100.odat - Order date\n"
    "    f_5 tablefield dmord100.stat - Status\n"
    "  g_2 group Order details\n"
    "    f_6 label Order details\n"
    "    f_7 tablefield dmord100.amnt - Amount\n"
    "    f_8 tablefield dmord100.appr - Approved\n"
    "    f_9 tablefield dmord100.note - Note\n"
    "    f_10 tablefield dmord100.dlad( 1) - Delivery address\n"
    "    f_11 tablefield dmord100.dlad( 2) - Delivery address\n"
    "    f_12 tablefield dmord100.dlad( 3) - Delivery address\n"
    "    f_13 tablefield dmord100.item - Item\n"
    "    p_14 picture picture.field - ordlogo - ").split(QLatin1Char('\n'));

// The same without the texts.
QStringList demoTreeWithoutTexts()
{
    QStringList lines;
    for (const QString &line : kDemoTree) {
        // The indent is the length lost by stripping the leading blanks, 6 for the line of f_3. It
        // is cut off before the split, as leading blanks would otherwise come back as empty words
        // and shift the key and the image from places 0 and 1.
        const qsizetype indent = line.size() - QString(line).remove(QRegularExpression(QStringLiteral("^ +"))).size();
        const QStringList words = line.mid(indent).split(QLatin1Char(' '));
        // Gives the form that shape() produces with withTexts off, for example "      f_3
        // tablefield".
        lines << line.left(indent) + words.at(0) + QLatin1Char(' ') + words.at(1);
    }
    return lines;
}

// Hands every access on to the registry of the test platform and notes
// the values written, as "name=text", in their order.
class RecordingRegistry : public Registry
{
public:
    // Keeps a reference, so the wrapped registry has to outlive this object. The cases pass the
    // registry of m_platform, which lives until cleanup().
    explicit RecordingRegistry(Registry &inner) : m_inner(inner) { }
    bool createKey(const QString &keyPath, Handle &handle) override
    {
        return m_inner.createKey(keyPath, handle);
    }
    bool openKey(const QString &keyPath, Handle &handle) override
    {
        return m_inner.openKey(keyPath, handle);
    }
    bool closeKey(Handle handle) override { return m_inner.closeKey(handle); }
    bool queryValue(Handle handle, const QString &name, Value &value) override
    {
        return m_inner.queryValue(handle, name, value);
    }
    bool setValue(Handle handle, const QString &name, const Value &value) override
    {
        // Noted before the call is handed on, so a write that the inner registry refuses is
        // recorded too. Just the text of the value is kept, so its type does not show in the
        // record.
        writes << name + QLatin1Char('=') + value.text;
        return m_inner.setValue(handle, name, value);
    }
    QStringList writes;

private:
    Registry &m_inner;
};

// Hands every box on to the scripted prompts and notes, for each message
// box, what the caller wants to know at that moment.
class WatchingPrompts : public Prompts
{
public:
    // The note function is kept and called later, at each message box, so whatever it captures by
    // reference must still live while the boxes are shown.
    WatchingPrompts(Prompts &inner, std::function<QString()> note)
        : m_inner(inner), m_note(std::move(note))
    {
    }
    int messageBox(const QString &text, int style, const QString &title) override
    {
        // Taken before the scripted prompts answer, so the note shows the state in which the box
        // was opened and not what the answer led to.
        notes << m_note();
        return m_inner.messageBox(text, style, title);
    }
    // Input boxes pass through without a note; the notes therefore match the message boxes one to
    // one.
    QString inputBox(const QString &prompt, const QString &title, const QString &preset) override
    {
        return m_inner.inputBox(prompt, title, preset);
    }
    QStringList notes;

private:
    Prompts &m_inner;
    std::function<QString()> m_note;
};

// Notes whether the window was ever shown.
class ShowRecorder : public QObject
{
public:
    // Watches without interfering: the base class returns false, so the window still receives the
    // event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            shown = true;
        return QObject::eventFilter(watched, event);
    }
    // Stays true once set, even when the window is hidden again. That is what separates it from
    // asking isVisible() after the start.
    bool shown = false;
};

// What a case may change before the start.
struct StartEnv
{
    // References to the objects that init() made for the running case; a StartEnv must not be kept
    // beyond it.
    TestPlatform &platform;
    ScriptedProvider &sessions;
    VemoDictionaryFixture &dictionary;

    void sql(const QString &statement)
    {
        // Works directly on the database of the case's own dictionary copy, so a change does not
        // reach the next case. A failing QVERIFY2 marks the case failed but returns just from this
        // helper, so the caller runs on.
        QSqlQuery query(dictionary.dictionary().database());
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }
    // The form selection picks the form in that VRC; check runs while the
    // selection is open.
    void pickForm(const QString &vrc, std::function<void(const sim::SessionRequest &)> check = {})
    {
        SessionExpectation pick;
        // These four fields describe the request the start has to make; the answer below is what
        // the selection then hands back.
        pick.call = QStringLiteral("start.vemo.session");
        pick.session = kFormSelectionSession;
        pick.table = kFormSelectionTable;
        pick.columns = kFormSelectionColumns;
        pick.answer.kind = SessionAnswer::Kind::Pick;
        // The form is the same in each use and the VRC alone varies: D01 leads to an editable
        // start, R01 to a read-only one.
        pick.answer.row = {{QStringLiteral("cfrm"), QStringLiteral("1110m0001")},
                           {QStringLiteral("vers"), vrc}};
        // May be empty. A check given here runs in the middle of the start, which lets a case act
        // at that moment, such as moving the clock forward.
        pick.check = std::move(check);
        sessions.expect(pick);
    }
    void pickNothing()
    {
        // The answer is left at its default, which stands for a selection closed without a row.
        // The start then shows kNoFormSelectedText, so a case using this has to expect that box
        // too.
        SessionExpectation cancel;
        cancel.call = QStringLiteral("start.vemo.session");
        cancel.session = kFormSelectionSession;
        sessions.expect(cancel);
    }
};

using Setup = std::function<void(StartEnv &)>;

} // namespace

// Lets a Setup travel through the QVariant based test data, for addColumn and QFETCH. The macro
// has to stand at global scope, so it comes after the unnamed namespace that holds the type.
Q_DECLARE_METATYPE(Setup)

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init() before and cleanup() after each test function, and for functions with
    // data around each row, so two rows share no dictionary, platform or host.
    void init();
    void cleanup();
    void refusedCommandLine_data();
    void refusedCommandLine();
    void seededDesignBecomesTheTree();
    void startUp_data();
    void startUp();
    void automaticModesBeforeTheSave_data();
    void automaticModesBeforeTheSave();
    void formVersions_data();
    void formVersions();
    void logOfTheStart_data();
    void logOfTheStart();
    void helpFile_data();
    void helpFile();
    void placementWithoutRegistry();
    void placementRoundTrip_data();
    void placementRoundTrip();
    void windowState_data();
    void windowState();
    void menusTranslatedFromHostLabels();
    void missingLabelShowsItsCode();
    void viewsFromTheRegistry();

private:
    // Valid after init() alone, since it dereferences the platform and the session provider made
    // there.
    StartEnv env() { return {*m_platform, *m_sessions, m_dictionary}; }
    // Runs the whole start-up of the window with that command line.
    void start(frm_QuillmarEditor &window, const QString &line);
    QStringList executedFunctions() const;

    // Made first in init() and released last in cleanup(), as the other objects of a case work on
    // top of it.
    std::unique_ptr<TestPlatform> m_platform;
    VemoDictionaryFixture m_dictionary;
    // Shared with the simulator through its configuration; the test keeps its own share to add
    // expectations and to read the verdict.
    std::shared_ptr<ScriptedProvider> m_sessions;
    HostServices m_services;
    // The simulator made last, or null while the start has not asked for a host. Holding it here
    // keeps its call log readable after the window has let the host go.
    std::shared_ptr<VemoSimulator> m_host;
    // Counts the calls of the creator, so 0 proves that a start was refused before it reached for
    // the host.
    int m_hostsMade = 0;
    // The exit statuses the window reported, in order. An empty list means that the program goes
    // on.
    QList<int> m_ends;
};

void TestStartup::init()
{
    // The editor keeps its design, form context and settings in globals, and the cases share one
    // process, so without this a case would start with the records of the one before.
    resetStartupGlobals();
    m_platform = std::make_unique<TestPlatform>();
    // Assigning a new fixture drops the old one before create() makes the next copy of the
    // dictionary.
    m_dictionary = VemoDictionaryFixture();
    QVERIFY2(m_dictionary.create(1, VemoDictionaryFixture::Contents::Seeded),
             qPrintable(m_dictionary.reason()));
    m_sessions = std::make_shared<ScriptedProvider>();
    m_services.install();
    m_hostsMade = 0;
    m_ends.clear();
    // Runs when the start creates its automation object, which is after the setup of a case. It
    // captures this and so must be unregistered before the test object goes; cleanup() does that.
    const AutomationCreator creator = [this](QString *) -> std::shared_ptr<IVemoApplication> {
        ++m_hostsMade;
        VemoSimulator::Config config = m_dictionary.config();
        // Joins the host to the scripted form selection: what a case queues through StartEnv is
        // answered from this provider.
        config.sessionProvider = m_sessions;
        m_host = std::make_shared<VemoSimulator>(config);
        return m_host;
    };
    registerHostClasses(creator);
}

void TestStartup::cleanup()
{
    // The scripts are judged first, while the platform and the provider still exist. A box or form
    // selection that was expected but did not come fails the case here and not in its own body.
    QVERIFY(m_platform->prompts.verifyAllShown());
    QVERIFY2(m_sessions->verdict().isEmpty(), qPrintable(m_sessions->verdict()));
    // From here on the order is the reverse of init(): the creator, the globals, the host, the
    // services, the provider, the dictionary and at last the platform. The host goes before the
    // provider and the dictionary because its configuration was built from both.
    unregisterHostClasses();
    resetStartupGlobals();
    m_host.reset();
    m_services.uninstall();
    m_sessions.reset();
    m_dictionary = VemoDictionaryFixture();
    m_platform.reset();
    // The windows of the cases are locals and already destroyed at this point. A widget still
    // found here would be carried over into the next case.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestStartup::start(frm_QuillmarEditor &window, const QString &line)
{
    // The source and the services must be in place before Form_Load(), which runs the start-up in
    // this very call. The line is captured by value because the source outlives this function.
    setCommandLineSource([line] { return line; });
    // Hands out the address of a window that lives on the stack of the case, so the services may
    // be used just as long as that window exists.
    installMainWindowServices(&window);
    window.Form_Load();
}

QStringList TestStartup::executedFunctions() const
{
    QStringList names;
    // A start that was refused early has no host, which gives an empty list and not a crash.
    if (!m_host)
        return names;
    for (const CallLogEntry &entry : m_host->callLog()) {
        if (entry.kind == CallLogEntry::Kind::ExecFunction)
            names << entry.callText.section(QLatin1Char('('), 0, 0).trimmed();
    }
    return names;
}

// ---- Refusal ---------------------------------------------------------------------------

void TestStartup::refusedCommandLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << "";
    // One character less than the next row; both sides of that length are refused with the same
    // message and status.
    QTest::newRow("seven characters") << "abcdefg";
    QTest::newRow("eight characters") << "abcdefgh";
    // Refused like ordinary text, while startUp() shows that kDeveloperSwitch itself is accepted.
    QTest::newRow("switch in capitals") << "-ROVTAPU";
}

void TestStartup::refusedCommandLine()
{
    QFETCH(QString, line);
    // Start-up runs to its end inside start(), so boxes have to be scripted beforehand; there is
    // no later moment to answer them.
    m_platform->prompts.expectMessage(
        QStringLiteral("This application must be started from within the Ulvex Quillmar Editor"),
        vbOKOnly);

    // The window reports the end of the program through this callback. It notes the status and
    // returns, so the test process lives on and control comes back to the case after the start.
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    start(window, line);

    QVERIFY(window.programEnded());
    QCOMPARE(m_ends, QList<int> {1});
    // The refusal comes before an automation object is made.
    QCOMPARE(m_hostsMade, 0);
    // The expectation above gives text and style but no title, so the title is compared on its
    // own.
    QCOMPARE(m_platform->prompts.shown().first().title, kApplicationTitle);
    QVERIFY(!window.isVisible());
}

// ---- The seeded design -------------------------------------------------------------------

void TestStartup::seededDesignBecomesTheTree()
{
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    start(window, commandLine());

    // value(0) yields 0 for an empty list, which is the state when the check holds; at(0) would be
    // out of range then.
    QVERIFY2(!window.programEnded(), qPrintable(QString::number(m_ends.value(0))));
    QCOMPARE(m_hostsMade, 1);
    QCOMPARE(shape(window.tvwGroups()), kDemoTree);

    const NodeTree &tree = window.tvwGroups();
    // The root is both selected and highlighted as drop target after the start; the two are
    // separate states of the tree.
    QCOMPARE(tree.selectedItem(), tree.node(QStringLiteral("g_0")));
    QCOMPARE(tree.dropHighlight(), tree.node(QStringLiteral("g_0")));
    // Every record knows its node.
    for (size_t g = 0; g < gaGroups.size(); ++g) {
        // Records without a positive group number and virtual groups are passed over; the case
        // makes no demand for a node there. The index runs from 0, as the root is a group record
        // too.
        if (gaGroups[g].Grpi > 0 && !gaGroups[g].bVirtualGroup)
            QVERIFY2(tree.node(gaGroups[g].sNodeKey), qPrintable(QString::number(g)));
    }
    // Fields count from 1 up to and including giNrOfFields. The expected key comes from
    // gsFieldKey() because the prefix is not the same throughout: kDemoTree has f_13 for a field
    // but p_14 for the picture.
    for (qint32 f = 1; f <= giNrOfFields; ++f)
        QCOMPARE(tree.node(gaFields[size_t(f)].sNodeKey)->key(), gsFieldKey(f));

    QCOMPARE(gFormContext.sPackage.text(), QStringLiteral("dm"));
    QCOMPARE(gFormContext.sModule.text(), QStringLiteral("ord"));
    QCOMPARE(gFormContext.sFormCode, QStringLiteral("1110m0001"));
    // A blank is a mode of its own, the normal editable one, and arrives here unchanged from the
    // command line.
    QCOMPARE(gFormContext.sEditMode.text(), QStringLiteral(" "));
    QVERIFY(!gbDesignChanged);
    QVERIFY(window.isVisible());
    // The tree, toolbar and menus must be usable and the busy state gone when start() returns; a
    // start that left one of them locked would fail in this group of checks.
    QVERIFY(window.tvwGroupsView()->isEnabled());
    QVERIFY(window.Toolbar1()->isEnabled());
    for (const char *menu : {"mnuFile", "mnuEdit", "mnuOptions", "mnuInsert", "mnuTools", "mnuHelp"})
        QVERIFY2(window.menuItem(QString::fromLatin1(menu))->isEnabled(), menu);
    QVERIFY(!m_platform->busy.isBusy());
    QCOMPARE(window.focusWidget(), window.tvwGroupsView());
    QCOMPARE(window.statusPanel1()->text(), QStringLiteral("Ready"));

    // The host saw the start in its order.
    const QStringList calls = executedFunctions();
    QVERIFY(calls.size() > 3);
    // The first two calls are fixed in their order: the question about the development VRC comes
    // before the library is initialised.
    QCOMPARE(calls.mid(0, 2),
             (QStringList {QStringLiteral("kxscm.dll.comm.is.dev.vrc"), QStringLiteral("init.dllextint")}));
    QVERIFY(calls.contains(QStringLiteral("am_open_object_set")));
    QCOMPARE(calls.last(), QStringLiteral("get.message"));
    // The list in calls holds executed functions alone, so the last entry of the whole log is
    // checked as well: no call of another kind follows the fetch of this message.
    QVERIFY(m_host->callLog().last().callText.contains(QStringLiteral("qmrs0401")));
}

// ---- Modes and registry states -------------------------------------------------------

void TestStartup::startUp_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QList<int>>("ends");
    QTest::addColumn<QString>("caption"); // checked when the program goes on
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("toolsVisible");
    QTest::addColumn<bool>("topmost");

    const Setup none = [](StartEnv &) {};
    // With this registry value the mode "r" of the line turns into "w" in D01 but stays "r" in
    // R01, as the two rows using it show.
    const auto hidden = [](StartEnv &) {
        QVERIFY(gbSaveRegString(kRegistryKey, QStringLiteral("Mode"), QStringLiteral("Hidden")));
    };
    // Returns a step and does not run it: developer(answer)(e) scripts the input box for the class
    // name. The answer is captured by value because the step runs after this data function has
    // returned.
    const auto developer = [](const QString &answer) {
        return [answer](StartEnv &e) {
            e.platform.prompts.expectInput(QStringLiteral("Automation Class"), answer);
        };
    };
    const QString unableToCreate = QStringLiteral("Unable to create OLE-object!");

    // The setups are wrapped in Setup(...) where they are lambdas, since QtTest compares the type
    // of each value in a row with the type of its column.
    QTest::newRow("demo line") << commandLine() << none << QList<int>() << kCaption << " " << true
                               << false;
    QTest::newRow("read-only") << commandLine(QStringLiteral("1110m0001"), QStringLiteral("D01"),
                                              QStringLiteral("r"))
                               << none << QList<int>() << kReadOnlyCaption << "r" << true << false;
    QTest::newRow("hidden mode in a development VRC")
        << commandLine(QStringLiteral("1110m0001"), QStringLiteral("D01"), QStringLiteral("r"))
        << Setup(hidden) << QList<int>() << kCaption << "w" << true << false;
    QTest::newRow("hidden mode in a released VRC")
        << commandLine(QStringLiteral("1110m0001"), QStringLiteral("R01"), QStringLiteral("r"))
        << Setup(hidden) << QList<int>() << kReadOnlyCaption << "r" << true << false;
    // The caller alone differs from the demo line, yet it hides the Tools menu and keeps the
    // window on top.
    QTest::newRow("started by vornakite")
        << commandLine(QStringLiteral("1110m0001"), QStringLiteral("D01"), QStringLiteral(" "),
                       QStringLiteral("vornakite"))
        << none << QList<int>() << kCaption << " " << false << true;
    QTest::newRow("class named on the line")
        << commandLineWithClass(QStringLiteral("Vemo.Simulator")) << none << QList<int>()
        << kCaption << " " << true << false;
    // The host cannot be created, so the program ends with status 1. The caption, mode and flag
    // columns after the ends are fillers that startUp() does not reach.
    QTest::newRow("unknown class on the line")
        << commandLineWithClass(QStringLiteral("Vemo.Nothing")) << Setup([unableToCreate](StartEnv &e) {
               e.platform.prompts.expectMessage(unableToCreate, vbCritical);
           })
        << QList<int> {1} << QString() << " " << true << false;
    // The switch brings no form with it, so two questions come first: the class of the host, then
    // the form selection.
    QTest::newRow("developer, form of a development VRC")
        << kDeveloperSwitch << Setup([developer](StartEnv &e) {
               developer(kDeveloperHostClass)(e);
               e.pickForm(QStringLiteral("D01"));
           })
        << QList<int>() << QStringLiteral("Ulvex Quillmar Editor - Sales orders") << " " << true
        << false;
    // No command line asks for read-only here; the mode becomes "r" because the picked VRC is R01,
    // and the caption names both facts.
    QTest::newRow("developer, form of a released VRC")
        << kDeveloperSwitch << Setup([developer](StartEnv &e) {
               developer(kDeveloperHostClass)(e);
               e.pickForm(QStringLiteral("R01"));
           })
        << QList<int>() << QStringLiteral("Ulvex Quillmar Editor - Sales orders (released) (read-only)")
        << "r" << true << false;
    // Yes in the box leads back to the form selection, but not to the class input, which is
    // scripted once.
    QTest::newRow("developer, no form, another try")
        << kDeveloperSwitch << Setup([developer](StartEnv &e) {
               developer(kDeveloperHostClass)(e);
               e.pickNothing();
               e.platform.prompts.expectMessage(kNoFormSelectedText, vbExclamation + vbYesNo, vbYes);
               e.pickForm(QStringLiteral("D01"));
           })
        << QList<int>() << QStringLiteral("Ulvex Quillmar Editor - Sales orders") << " " << true
        << false;
    // Giving up is an ordinary end with status 0, unlike the status 1 of a host that cannot be
    // made.
    QTest::newRow("developer, no form, given up")
        << kDeveloperSwitch << Setup([developer](StartEnv &e) {
               developer(kDeveloperHostClass)(e);
               e.pickNothing();
               e.platform.prompts.expectMessage(kNoFormSelectedText, vbExclamation + vbYesNo, vbNo);
           })
        << QList<int> {0} << QString() << " " << true << false;
    QTest::newRow("developer, unknown class")
        << kDeveloperSwitch << Setup([developer, unableToCreate](StartEnv &e) {
               developer(QStringLiteral("Vemo.Nothing"))(e);
               e.platform.prompts.expectMessage(unableToCreate, vbCritical);
           })
        << QList<int> {1} << QString() << " " << true << false;
}

void TestStartup::startUp()
{
    QFETCH(QString, line);
    QFETCH(Setup, setup);
    QFETCH(QList<int>, ends);
    QFETCH(QString, caption);
    QFETCH(QString, mode);
    QFETCH(bool, toolsVisible);
    QFETCH(bool, topmost);

    StartEnv e = env();
    // Runs before the window is made and started, so registry values, dictionary changes and
    // scripted boxes are in place when the start looks for them.
    setup(e);
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    start(window, line);

    QCOMPARE(m_ends, ends);
    // An ended program and a reported status must go together, so neither may appear without the
    // other.
    QCOMPARE(window.programEnded(), !ends.isEmpty());
    // Checked for ended starts too, as the input box for the class comes before whatever ends
    // them.
    if (line == kDeveloperSwitch) {
        // The developer's host class is offered; the fixed folders stand.
        const ScriptedPrompts::Shown &input = m_platform->prompts.shown().first();
        QVERIFY(input.input);
        QCOMPARE(input.title, QStringLiteral("Vemo Environment"));
        QCOMPARE(input.preset, kDeveloperHostClass);
        QCOMPARE(gsInstallPath, QStringLiteral("/opt/vemo"));
    }
    // Nothing further is promised about the window of an ended program except that it is not
    // visible.
    if (!ends.isEmpty()) {
        QVERIFY(!window.isVisible());
        return;
    }
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(gFormContext.sEditMode.text(), mode);
    QVERIFY(window.isVisible());
    QCOMPARE(window.menuItem(QStringLiteral("mnuTools"))->isVisible(), toolsVisible);
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
    // Read-only shows in the commands and the save-and-exit button's tip.
    const bool readOnly = mode == QLatin1String("r");
    QCOMPARE(window.menuItem(QStringLiteral("mnuFSave"))->isEnabled(), !readOnly);
    QCOMPARE(window.menuItem(QStringLiteral("mnuEInsertField"))->isEnabled(), !readOnly);
    QCOMPARE(window.toolbarButton(QStringLiteral("mnuEInsertField"))->isEnabled(), !readOnly);
    // The button stays usable in read-only mode since it is still the way out; its tip then drops
    // the saving and reads "&Exit".
    QVERIFY(window.toolbarButton(QStringLiteral("mnuFSaveExit"))->isEnabled());
    QCOMPARE(window.toolbarButton(QStringLiteral("mnuFSaveExit"))->toolTip(),
             readOnly ? QStringLiteral("&Exit") : QStringLiteral("&Save and exit"));
    // The help path follows from the fixed install folder of the developer start and not from the
    // temporary folder of the test platform.
    if (line == kDeveloperSwitch)
        QCOMPARE(gsHelpFile, QStringLiteral("/opt/vemo/Vemo Windows/help/hlpqme20.chm"));
    // Every start that goes on shows the demo form's design, the released
    // one included.
    QCOMPARE(shape(window.tvwGroups()), kDemoTree);
}

// ---- Automatic modes -----------------------------------------------------------------------
// Start-up runs Save and exit right after the tree is filled; what happens
// from there on (the store, the exit and its status) is the save's own
// matter and is not asserted here.

void TestStartup::automaticModesBeforeTheSave_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a: visible") << "a" << true;
    QTest::newRow("i: never visible") << "i" << false;
}

void TestStartup::automaticModesBeforeTheSave()
{
    QFETCH(QString, mode);
    QFETCH(bool, shown);

    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    // Needed because a save and exit may already have closed the window when start() returns, so
    // isVisible() could not tell whether it had been on the screen.
    ShowRecorder recorder;
    window.installEventFilter(&recorder);
    start(window, commandLine(QStringLiteral("1110m0001"), QStringLiteral("D01"), mode));
    window.removeEventFilter(&recorder);

    QCOMPARE(recorder.shown, shown);
    QCOMPARE(gFormContext.sEditMode.text(), mode);
    // Filled once, before the labels are fetched, whether or not the start
    // went on after the save.
    QCOMPARE(shape(window.tvwGroups(), false), demoTreeWithoutTexts());
}

// ---- Form versions ---------------------------------------------------------------------

void TestStartup::formVersions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QList<int>>("ends");
    QTest::addColumn<QStringList>("nodesAtBoxes"); // the tree's node count at each box
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("changed");

    // Sets the version on the record of group 1 of the demo form, then the start reads it as the
    // stored version of the design. Like the other steps it is run later, from the setup of a row.
    const auto storedVersion = [](int version) {
        return [version](StartEnv &e) {
            e.sql(QStringLiteral("UPDATE kxadv315 SET za_revi = %1 WHERE cfrm = '1110m0001' AND grpi = 1")
                      .arg(version));
        };
    };
    const QString newer = QStringLiteral("This design needs a newer version of the editor.");
    const QString old = QStringLiteral("This design has form version 3 or lower.");
    const QString readOnly = commandLine(QStringLiteral("1110m0001"), QStringLiteral("D01"),
                                         QStringLiteral("r"));

    // 13 is the highest version in these rows that opens without a box, and the design counts as
    // unchanged.
    QTest::newRow("stored version 13") << commandLine() << Setup(storedVersion(13)) << QList<int>()
                                       << QStringList() << " " << false;
    // Captures by copy: the lambda is run from formVersions() when the locals of this function are
    // gone.
    QTest::newRow("stored version 14") << commandLine() << Setup([=](StartEnv &e) {
        storedVersion(14)(e);
        e.platform.prompts.expectMessage(newer, vbExclamation);
    }) << QList<int> {1} << QStringList {"0"} << " " << false;
    // The box finds 17 nodes, the line count of kDemoTree, so this question comes after the tree
    // is complete. The old design is marked changed whatever the answer is.
    QTest::newRow("stored version 3, Yes") << commandLine() << Setup([=](StartEnv &e) {
        storedVersion(3)(e);
        e.platform.prompts.expectMessage(old, vbYesNo + vbExclamation, vbYes);
    }) << QList<int>() << QStringList {"17"} << " " << true;
    // No keeps the program running but switches it to read-only, and the changed mark remains.
    QTest::newRow("stored version 3, No") << commandLine() << Setup([=](StartEnv &e) {
        storedVersion(3)(e);
        e.platform.prompts.expectMessage(old, vbYesNo + vbExclamation, vbNo);
    }) << QList<int>() << QStringList {"17"} << "r" << true;
    // With a read-only line there is nothing to decide, so no box appears, though the design is
    // still marked changed.
    QTest::newRow("stored version 3, read-only line")
        << readOnly << Setup(storedVersion(3)) << QList<int>() << QStringList() << "r" << true;
    // A form without a stored design opens with the changed mark set and no question. The VRC fact
    // is altered so that the default version comes from the VRC and not from a record.
    QTest::newRow("no stored design, VRC of version 12")
        << commandLine(QStringLiteral("1120m0001"), QStringLiteral("D01"), QStringLiteral(" "),
                       QStringLiteral("erp"), QStringLiteral("dmcom010"), QStringLiteral("Customers"))
        << Setup([](StartEnv &e) {
               e.sql(QStringLiteral("UPDATE sim_vrc_facts SET tiv = 1650 WHERE vers = 'D01'"));
           })
        << QList<int>() << QStringList() << " " << true;
}

void TestStartup::formVersions()
{
    QFETCH(QString, line);
    QFETCH(Setup, setup);
    QFETCH(QList<int>, ends);
    QFETCH(QStringList, nodesAtBoxes);
    QFETCH(QString, mode);
    QFETCH(bool, changed);

    StartEnv e = env();
    setup(e);
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    // The window is captured by reference and declared before the watcher, so it is alive at each
    // box raised by the start.
    WatchingPrompts watching(m_platform->prompts, [&window] {
        return QString::number(window.tvwGroups().count());
    });
    // A copy of the installed services with the prompts alone exchanged; the registry, clock and
    // files stay those of the test platform, and the scripted answers still come through the
    // wrapper.
    PlatformServices services = installedPlatform();
    services.prompts = &watching;
    const PlatformServices previous = installPlatform(services);
    start(window, line);
    // Put back at once, because the watcher is a local and must not stay installed beyond this
    // function.
    installPlatform(previous);

    QCOMPARE(m_ends, ends);
    // Checks the number of boxes together with the node counts: an empty list means that no
    // message box came at all.
    QCOMPARE(watching.notes, nodesAtBoxes);
    if (!ends.isEmpty())
        return;
    QCOMPARE(gFormContext.sEditMode.text(), mode);
    QCOMPARE(gbDesignChanged, changed);
    // The flag of the design and the one of the first group record have to agree, in both
    // directions.
    QCOMPARE(gaGroups.front().bChanged, changed);
    const bool readOnly = mode == QLatin1String("r");
    QCOMPARE(window.windowTitle().endsWith(QStringLiteral(" (read-only)")), readOnly);
    QCOMPARE(window.menuItem(QStringLiteral("mnuEInsertGroup"))->isEnabled(), !readOnly);
    QCOMPARE(window.toolbarButton(QStringLiteral("mnuFSave"))->isEnabled(), !readOnly);
}

// ---- Log ---------------------------------------------------------------------------------

void TestStartup::logOfTheStart_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected"); // "%install" stands for the install folder

    // Built from the version macros of the build, so a new version number needs no change in this
    // case.
    const QString version = QStringLiteral("Quillmar Editor, Version: B%1.%2.%3")
                                .arg(QME_VERSION_MAJOR)
                                .arg(QME_VERSION_MINOR)
                                .arg(QME_VERSION_PATCH);
    const QStringList opening = {version, QStringLiteral("Log File Opened on 03-14-2026")};
    const QStringList loading = {QStringLiteral("Loading form frm_QuillmarEditor"),
                                 QStringLiteral("Values read from registry"),
                                 QStringLiteral("Object set opened"),
                                 QStringLiteral("mInitializeLablesQME"),
                                 QStringLiteral("mInitializeLablesQME Finished")};
    // The demo install folder has no help file, so the path tried is logged first and the failure
    // after it.
    const QStringList help = {QStringLiteral("Path to help file: '%install/HELP/hlpqme20.chm'"),
                              QStringLiteral("Help file doesn't exist")};

    QTest::newRow("demo line")
        << commandLine() << Setup([](StartEnv &) {})
        << opening + QStringList {QStringLiteral("Command Line arguments: ") + commandLine()}
               + loading + help + QStringList {QStringLiteral("Load Time: 0.000")};
    // Switching to read-only renews the captions, which shows as a second pair of label lines
    // between the loading and the help lines.
    QTest::newRow("read-only: captions translated twice")
        << commandLine(QStringLiteral("1110m0001"), QStringLiteral("D01"), QStringLiteral("r"))
        << Setup([](StartEnv &) {})
        << opening
               + QStringList {QStringLiteral("Command Line arguments: ")
                              + commandLine(QStringLiteral("1110m0001"), QStringLiteral("D01"),
                                            QStringLiteral("r"))}
               + loading
               + QStringList {QStringLiteral("mInitializeLablesQME"),
                              QStringLiteral("mInitializeLablesQME Finished")}
               + help + QStringList {QStringLiteral("Load Time: 0.000")};
    // The form selection takes a while: 1.25 seconds pass in it.
    QTest::newRow("developer switch") << kDeveloperSwitch << Setup([](StartEnv &e) {
        e.platform.prompts.expectInput(QStringLiteral("Automation Class"), kDeveloperHostClass);
        // The check runs during the start, after this setup has returned, so it captures the
        // platform itself and not the reference to e.
        TestPlatform *platform = &e.platform;
        e.pickForm(QStringLiteral("D01"),
                   [platform](const sim::SessionRequest &) { platform->clock.advance(1250); });
    }) << opening + loading + QStringList {QStringLiteral("Load Time: 1.250")};
}

void TestStartup::logOfTheStart()
{
    QFETCH(QString, line);
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);

    // Logging is off without this value. It has to be written before start(), as the start reads
    // the registry while loading.
    QVERIFY(gbSaveRegDword(kRegistryKey, QStringLiteral("LOGGING"), 1));
    StartEnv e = env();
    setup(e);
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    start(window, line);
    QVERIFY(!window.programEnded());

    // The start-up's own lines, in order, among those of the routines it calls.
    const QSet<QString> own = [] {
        QSet<QString> prefixes;
        for (const char *prefix : {"Quillmar Editor, Version", "Log File Opened", "Command Line",
                                   "Loading form", "Values read", "Object set", "mInitializeLablesQME",
                                   "Newer version", "Path to help", "Help file", "Load Time"})
            prefixes.insert(QString::fromLatin1(prefix));
        return prefixes;
    }();
    QStringList lines;
    for (const QString &logged : logLines()) {
        for (const QString &prefix : own) {
            if (logged.startsWith(prefix)) {
                lines << logged;
                // One match is enough; going on could add the same line twice if two prefixes
                // fitted it.
                break;
            }
        }
    }
    // Filled in here and not in the data function, which QtTest runs before the init() of a row,
    // when the platform of that row does not exist yet.
    expected.replaceInStrings(QStringLiteral("%install"), m_platform->files->installPath());
    QCOMPARE(lines, expected);
}

// ---- Help file ------------------------------------------------------------------------

void TestStartup::helpFile_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("present"); // files under the install folder; a trailing "/" a folder
    QTest::addColumn<QString>("helpFile");    // under the install folder, empty: none
    QTest::addColumn<QStringList>("lines");

    const QString japanese = QStringLiteral("HELP/hlpqmej0.chm");
    const QString standard = QStringLiteral("HELP/hlpqme20.chm");
    const QString path = QStringLiteral("Path to help file: '%install/HELP/hlpqme20.chm'");
    const QString missing = QStringLiteral("Help file doesn't exist");

    // Language "j" looks for its own file first and is content without a log line. The standard
    // file is the second choice there, and its path is logged when it is tried.
    QTest::newRow("j, its own file") << "j" << QStringList {japanese, standard}
                                     << "/" + japanese << QStringList();
    QTest::newRow("j, only the standard file") << "j" << QStringList {standard} << "/" + standard
                                               << QStringList {path};
    QTest::newRow("j, no file") << "j" << QStringList() << "" << QStringList {path, missing};
    QTest::newRow("2, its file") << "2" << QStringList {standard} << "/" + standard
                                 << QStringList {path};
    // The file of language "j" is no fallback for another language, so the help file stays empty.
    QTest::newRow("2, only the Japanese file") << "2" << QStringList {japanese} << ""
                                               << QStringList {path, missing};
    // A folder with the right name does not count as the file.
    QTest::newRow("2, a folder of that name") << "2" << QStringList {standard + "/"} << ""
                                              << QStringList {path, missing};
}

void TestStartup::helpFile()
{
    QFETCH(QString, language);
    QFETCH(QStringList, present);
    QFETCH(QString, helpFile);
    QFETCH(QStringList, lines);

    const QString install = m_platform->files->installPath();
    for (const QString &name : present) {
        // The trailing slash makes the entry a folder, which mkpath() creates together with its
        // parents.
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(install + QLatin1Char('/') + name));
            continue;
        }
        QVERIFY(QDir().mkpath(QFileInfo(install + QLatin1Char('/') + name).path()));
        QFile file(install + QLatin1Char('/') + name);
        // Opening for writing is enough to create the file; its content plays no part.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // mSetHelpFile() is called by itself without a start, so the globals that the start would have
    // filled are set by hand: the install folder it searches, the folder of the log, the language
    // and the logging switch.
    gsInstallPath = install;
    gsTempPath = m_platform->files->tempPath();
    gsUserLanguage = language;
    gbLogging = true;

    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    window.mSetHelpFile();

    QCOMPARE(gsHelpFile, helpFile.isEmpty() ? QString() : install + helpFile);
    lines.replaceInStrings(QStringLiteral("%install"), install);
    // The whole log is compared without a filter, since one routine alone has run.
    QCOMPARE(logLines(), lines);
}

// ---- Placement ----------------------------------------------------------------------------

void TestStartup::placementWithoutRegistry()
{
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    start(window, commandLine());
    QVERIFY(!window.programEnded());

    // With an empty registry the logging is off and the log file must not even be created.
    QVERIFY(!gbLogging);
    QVERIFY(!QFile::exists(gsTempPath + QStringLiteral("/QuilmrEd.txt")));
    QVERIFY(window.menuItem(QStringLiteral("mnuVDefault"))->isChecked());
    QVERIFY(window.menuItem(QStringLiteral("mnuVDefGrpProps"))->isChecked());
    // Other state bits may be set by the window system, so the comparison is limited to minimised
    // and maximised.
    QCOMPARE(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), Qt::WindowStates());

    // 9555 x 7110 twips centred on the screen: left (screen - 9555) \ 2,
    // top (screen - 7110) \ 2.
    const QRect screen = window.screen()->geometry();
    // For a screen 1920 pixels wide this is (28800 - 9555) / 2 = 9622, the half twip being dropped
    // by the integer division.
    const int expectedLeft = (pixelsToTwips(screen.width()) - 9555) / 2;
    const int expectedTop = (pixelsToTwips(screen.height()) - 7110) / 2;
    const QRect frame = window.frameGeometry();
    // A window stands on whole pixels. The size fits exactly, 9555 being 637 times 15, but a
    // centred position such as 9622 falls between two pixels, so a difference below one pixel is
    // accepted.
    QVERIFY2(qAbs(pixelsToTwips(frame.width()) - 9555) < kTwipsPerPixel, qPrintable(QString::number(frame.width())));
    QVERIFY2(qAbs(pixelsToTwips(frame.height()) - 7110) < kTwipsPerPixel, qPrintable(QString::number(frame.height())));
    QVERIFY2(qAbs(pixelsToTwips(frame.left()) - expectedLeft) < kTwipsPerPixel, qPrintable(QString::number(frame.left())));
    QVERIFY2(qAbs(pixelsToTwips(frame.top()) - expectedTop) < kTwipsPerPixel, qPrintable(QString::number(frame.top())));
}

void TestStartup::placementRoundTrip_data()
{
    // The stored placement, and the frame the window opens with (whole
    // pixels of 15 twips, no smaller than 5000 x 3000 twips).
    QTest::addColumn<QList<int>>("stored"); // left, top, width, height
    QTest::addColumn<QList<int>>("frame");

    QTest::newRow("on the screen") << QList<int> {1500, 900, 9000, 6000}
                                   << QList<int> {1500, 900, 9000, 6000};
    QTest::newRow("far right, beyond 16 bits") << QList<int> {40005, 900, 9000, 6000}
                                               << QList<int> {40005, 900, 9000, 6000};
    // 40000 twips are 2666.67 pixels; the position is taken down to 2666 pixels, which is 39990
    // twips. 33000 is exactly 2200 pixels and stays. Both lie above 32767, the top of a signed
    // 16-bit number.
    QTest::newRow("beyond 16 bits, between two pixels") << QList<int> {40000, 33000, 9000, 6000}
                                                        << QList<int> {39990, 33000, 9000, 6000};
    // Negative positions are kept and not moved onto the first screen.
    QTest::newRow("left of the first screen") << QList<int> {-36000, -600, 9000, 6000}
                                              << QList<int> {-36000, -600, 9000, 6000};
    // The minimum width of 5000 twips is 333.33 pixels and is taken up to 334, giving 5010, as 333
    // would fall below the limit. The height of 3000 is exactly 200 pixels. The position is
    // untouched.
    QTest::newRow("below the minimum") << QList<int> {1500, 900, 4000, 2000}
                                       << QList<int> {1500, 900, 5010, 3000};
}

void TestStartup::placementRoundTrip()
{
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, frame);

    const QStringList names = {QStringLiteral("WindowLeft"), QStringLiteral("WindowTop"),
                               QStringLiteral("WindowWidth"), QStringLiteral("WindowHeight")};
    // Stored as strings, the form in which they are read back further down.
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(gbSaveRegString(kWindowKey, names.at(i), QString::number(stored.at(i))));

    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    start(window, readOnlyLine());
    QVERIFY(!window.programEnded());
    const QRect opened = window.frameGeometry();
    QCOMPARE((QList<int> {pixelsToTwips(opened.left()), pixelsToTwips(opened.top()),
                          pixelsToTwips(opened.width()), pixelsToTwips(opened.height())}),
             frame);

    window.close();
    QCOMPARE(m_ends, QList<int> {0});
    // The frame actually opened is written, not the value stored before, so 4000 comes back as
    // 5010. Such values are whole pixels and no longer shift on the next round.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(gsGetRegString(kWindowKey, names.at(i), QString()), QString::number(frame.at(i)));
    QCOMPARE(gsGetRegString(kWindowKey, QStringLiteral("WindowState"), QString()),
             QStringLiteral("0"));
    // The host is let go: LinkState 10, then Quit.
    const QList<CallLogEntry> &log = m_host->callLog();
    // The log is still there after the close because m_host holds its own share of the simulator.
    // The size is checked first, as the last two entries are read by index.
    QVERIFY(log.size() >= 2);
    QCOMPARE(log.at(log.size() - 2).kind, CallLogEntry::Kind::LinkState);
    QCOMPARE(log.at(log.size() - 2).value, 10);
    QCOMPARE(log.last().kind, CallLogEntry::Kind::Quit);
}

void TestStartup::windowState_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Qt::WindowState>("opened");
    QTest::addColumn<QString>("written");

    QTest::newRow("normal") << "0" << Qt::WindowNoState << "0";
    // A minimised window opens minimised but is written as normal, whereas the maximised state of
    // the next row is kept.
    QTest::newRow("minimised") << "1" << Qt::WindowMinimized << "0";
    QTest::newRow("maximised") << "2" << Qt::WindowMaximized << "2";
    QTest::newRow("unknown state") << "3" << Qt::WindowNoState << "0";
    QTest::newRow("negative") << "-2" << Qt::WindowNoState << "0";
    // 65538 is 65536 + 2, so a value cut to 16 bits would read as 2 and open the window maximised.
    // It must be treated as an unknown state.
    QTest::newRow("maximised beyond 16 bits") << "65538" << Qt::WindowNoState << "0";
    QTest::newRow("not a number") << "max" << Qt::WindowNoState << "0";
}

void TestStartup::windowState()
{
    QFETCH(QString, stored);
    QFETCH(Qt::WindowState, opened);
    QFETCH(QString, written);

    // The order of this list matters: besides filling the registry it is the order in which the
    // values are expected to be written at the close.
    const QList<QPair<QString, QString>> placement = {
        {QStringLiteral("WindowState"), stored}, {QStringLiteral("WindowLeft"), QStringLiteral("1500")},
        {QStringLiteral("WindowHeight"), QStringLiteral("6000")},
        {QStringLiteral("WindowTop"), QStringLiteral("900")},
        {QStringLiteral("WindowWidth"), QStringLiteral("9000")}};
    for (const auto &[name, value] : placement)
        QVERIFY(gbSaveRegString(kWindowKey, name, value));

    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    start(window, readOnlyLine());
    QVERIFY(!window.programEnded());
    QCOMPARE(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized),
             Qt::WindowStates(opened));

    // Installed after the start, so the record holds the writes of the close and nothing from the
    // loading.
    RecordingRegistry recording(*m_platform->registry);
    PlatformServices services = installedPlatform();
    services.registry = &recording;
    const PlatformServices previous = installPlatform(services);
    window.close();
    installPlatform(previous);
    QCOMPARE(m_ends, QList<int> {0});
    // The state, then the last normal placement.
    QStringList expected;
    // The state alone may change. The four other values must come back as stored even from a
    // maximised window, and they can, being whole pixels: 1500, 900, 9000 and 6000 twips are 100,
    // 60, 600 and 400 pixels.
    for (const auto &[name, value] : placement)
        expected << name + QLatin1Char('=') + (name == QLatin1String("WindowState") ? written : value);
    QCOMPARE(recording.writes, expected);
}

// ---- Captions ------------------------------------------------------------------------------

void TestStartup::menusTranslatedFromHostLabels()
{
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    start(window, commandLine());
    QVERIFY(!window.programEnded());

    // Each caption is the tools package's text of its code, with an
    // accelerator mark in front when the text has none of its own.
    QSqlQuery label(m_dictionary.dictionary().database());
    // Prepared once and bound anew for each menu item with the label code that the item carries as
    // its data.
    QVERIFY(label.prepare(QStringLiteral(
        "SELECT \"desc\" FROM kxadv140 WHERE clan = '2' AND cpac = 'kx' AND clab = ?")));
    for (QAction *item : window.menuItems()) {
        const QString code = item->data().toString();
        label.addBindValue(code);
        QVERIFY2(label.exec() && label.next(), qPrintable(code));
        const QString text = label.value(0).toString();
        // Guards the comparison below: a text with a mark of its own would not get another one in
        // front, and the simple expectation would be wrong.
        QVERIFY2(!text.isEmpty() && !text.contains(QLatin1Char('&')), qPrintable(code));
        QCOMPARE(item->text(), QLatin1Char('&') + text);
    }
    // This tip joins two captions, each with its own mark. The tip of the help button is "&Help",
    // although its menu item reads "&Contents".
    QCOMPARE(window.toolbarButton(QStringLiteral("mnuEInsertGroup"))->toolTip(),
             QStringLiteral("&Insert &Group"));
    QCOMPARE(window.toolbarButton(QStringLiteral("mnuHContents"))->toolTip(), QStringLiteral("&Help"));
}

void TestStartup::missingLabelShowsItsCode()
{
    StartEnv e = env();
    // Two labels are removed so that the single warning is put to the test: HGlossary is missed
    // first and named, and HAbout must then pass without a second box.
    e.sql(QStringLiteral("DELETE FROM kxadv140 WHERE clab IN ('qmmnu.HAbout', 'qmmnu.HGlossary')"));
    // One warning for the run, naming the first code missed.
    m_platform->prompts.expectMessage(QStringLiteral("qmmnu.HGlossary"), vbExclamation);

    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    start(window, commandLine());
    QVERIFY(!window.programEnded());

    // The code takes the place of the text and gets the mark in front like a text would. The last
    // of these checks shows that a label still present is translated as before.
    QCOMPARE(window.menuItem(QStringLiteral("mnuHGlossary"))->text(), QStringLiteral("&qmmnu.HGlossary"));
    QCOMPARE(window.menuItem(QStringLiteral("mnuHAbout"))->text(), QStringLiteral("&qmmnu.HAbout"));
    QCOMPARE(window.menuItem(QStringLiteral("mnuHContents"))->text(), QStringLiteral("&Contents"));
}

// ---- Views ---------------------------------------------------------------------------------

namespace {

// Node texts that differ from the texts of the views given, as
// "key: shown | expected".
QStringList textsNotInView(const NodeTree &tree, qint16 fieldView, qint16 groupView)
{
    // Collects the differences and does not stop at the first, so a failing case lists the nodes
    // concerned. An empty list means that the texts agree for the records that have a node.
    QStringList differing;
    const auto check = [&differing](const Node *node, const QString &expected) {
        if (node->text() != expected)
            differing << node->key() + QStringLiteral(": ") + node->text() + QStringLiteral(" | ")
                    + expected;
    };
    for (size_t g = 0; g < gaGroups.size(); ++g) {
        // Records without a node or with an empty key are skipped, as they have no text on the
        // screen to compare.
        if (const Node *node = tree.node(gaGroups[g].sNodeKey); node && !gaGroups[g].sNodeKey.isEmpty())
            check(node, msGroupProps(qint32(g), groupView));
    }
    for (qint32 f = 1; f <= giNrOfFields; ++f) {
        const QString key = gaFields[size_t(f)].sNodeKey;
        if (const Node *node = tree.node(key); node && !key.isEmpty())
            check(node, msFieldProps(f, key, fieldView));
    }
    return differing;
}

} // namespace

void TestStartup::viewsFromTheRegistry()
{
    // 3 is the position view of the fields and 1 the extended view of the groups, as the checked
    // menu items show further down. Both are written before the start, which reads them.
    QVERIFY(gbSaveRegDword(kRegistryKey, QStringLiteral("SHOWPROP"), 3));
    QVERIFY(gbSaveRegDword(kRegistryKey, QStringLiteral("SHOWGRPPROP"), 1));
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    start(window, commandLine());
    QVERIFY(!window.programEnded());

    QVERIFY(window.menuItem(QStringLiteral("mnuVPosition"))->isChecked());
    QVERIFY(!window.menuItem(QStringLiteral("mnuVDefault"))->isChecked());
    QVERIFY(window.menuItem(QStringLiteral("mnuVExtGrpProps"))->isChecked());
    QVERIFY(!window.menuItem(QStringLiteral("mnuVDefGrpProps"))->isChecked());
    // Start-up shows the group view without rewriting the group texts: the
    // root keeps the form key it was made with, the other groups got their
    // texts in the view as they were added.
    const QString rootInView = msGroupProps(0, 1);
    QCOMPARE(textsNotInView(window.tvwGroups(), 3, 1),
             QStringList {QStringLiteral("g_0: dmord1110m0001 | ") + rootInView});

    // A click on another view writes it for the next run and rewrites the
    // field texts.
    window.menuItem(QStringLiteral("mnuVLabel"))->trigger();
    // The default "-1" is returned when the value is missing, so a click that wrote nothing could
    // not pass for the label view, 2.
    QCOMPARE(glGetRegDword(kRegistryKey, QStringLiteral("SHOWPROP"), QStringLiteral("-1")), 2);
    QVERIFY(window.menuItem(QStringLiteral("mnuVLabel"))->isChecked());
    QVERIFY(!window.menuItem(QStringLiteral("mnuVPosition"))->isChecked());
    // Picking a field view leaves the group texts alone, so the root still differs and is again
    // the one entry.
    QCOMPARE(textsNotInView(window.tvwGroups(), 2, 1),
             QStringList {QStringLiteral("g_0: dmord1110m0001 | ") + rootInView});
    // A group view picked shows every group node in it.
    window.menuItem(QStringLiteral("mnuVDefGrpProps"))->trigger();
    window.menuItem(QStringLiteral("mnuVExtGrpProps"))->trigger();
    QCOMPARE(glGetRegDword(kRegistryKey, QStringLiteral("SHOWGRPPROP"), QStringLiteral("-1")), 1);
    QCOMPARE(textsNotInView(window.tvwGroups(), 2, 1), QStringList());

    // A click on the view shown only beeps: nothing is written, the host is
    // not asked and the item stays checked.
    RecordingRegistry recording(*m_platform->registry);
    PlatformServices services = installedPlatform();
    services.registry = &recording;
    const PlatformServices previous = installPlatform(services);
    // The log only grows, so an equal length after the click proves that the host was not asked.
    const qsizetype calls = m_host->callLog().size();
    window.menuItem(QStringLiteral("mnuVLabel"))->trigger();
    installPlatform(previous);
    QCOMPARE(recording.writes, QStringList());
    QCOMPARE(m_host->callLog().size(), calls);
    // Qt toggles a checkable action when it is clicked, so the item would lose its check mark if
    // the handler did not see to it.
    QVERIFY(window.menuItem(QStringLiteral("mnuVLabel"))->isChecked());
}

// Supplies main() with the application object that the widgets need. The test class is declared in
// a source file and not in a header, so its moc output has to be included after it.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
