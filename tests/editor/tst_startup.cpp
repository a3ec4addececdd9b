// The start-up of the editor in-process against the simulated host, each
// case on a fresh dictionary: refused command lines, and the demo line that
// opens the seeded design as a tree.

#include "PlatformDoubles.h"
#include "editor/MainWindow.h"
#include "host/CallPath.h"
#include "host/ClassFactory.h"
#include "host/CommandLine.h"
#include "host/HostTexts.h"
#include "host/ModelHostBridge.h"
#include "host/globals.h"
#include "model/Messages.h"
#include "model/MessageService.h"
#include "model/ModelHostServices.h"
#include "model/TextSource.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeView.h"

#include <QAction>
#include <QToolBar>
#include "store/StoreHooks.h"
#include "vemosim/SimulatorFactory.h"
#include "vemosim/VemoSimulator.h"

#include <QApplication>
#include <QtTest>

#include <functional>

using namespace qme;
using namespace qme::test;

namespace {

const QString kDemoLine
    = QStringLiteral("dm ord 1110m0001 2   2 D01  00      dmord100 1, ,Sales orders,erp, ,2020");

QString shape(const NodeTree &tree)
{
    QStringList lines;
    const std::function<void(const Node *, int)> walk = [&](const Node *node, int depth) {
        for (; node; node = node->next()) {
            lines << QString(depth * 2, QLatin1Char(' ')) + node->key() + QLatin1Char(' ')
                    + node->image();
            walk(node->firstChild(), depth + 1);
        }
    };
    walk(tree.firstRootNode(), 0);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void refusedCommandLine_data();
    void refusedCommandLine();
    void demoLineOpensTheSeededDesign();

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<HostTextSource> m_texts;
    std::unique_ptr<HostTextMessageService> m_messages;
    std::unique_ptr<ModelHostBridge> m_bridge;
    std::shared_ptr<sim::VemoSimulator> m_host;
    int m_hostsMade = 0;
    QList<int> m_ends;
};

void TestStartup::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_texts = std::make_unique<HostTextSource>();
    installTextSource(m_texts.get());
    m_messages = std::make_unique<HostTextMessageService>();
    installMessageService(m_messages.get());
    m_bridge = std::make_unique<ModelHostBridge>();
    gInstallStoreHooks(*m_bridge);
    installModelHostServices(m_bridge.get());
    m_hostsMade = 0;
    m_ends.clear();
    const AutomationCreator creator = [this]() -> std::shared_ptr<IVemoApplication> {
        ++m_hostsMade;
        m_host = sim::createVemoSimulator();
        return m_host;
    };
    registerAutomationClass(QStringLiteral("Vemo.Application"), creator);
    registerAutomationClass(QStringLiteral("Vemo.Simulator"), creator);
    gFormContext = tFormContext();
    gsCaller.clear();
    gsMainTable.clear();
    gbDesignChanged = false;
}

void TestStartup::cleanup()
{
    QVERIFY(m_platform->prompts.verifyAllShown());
    unregisterAutomationClass(QStringLiteral("Vemo.Application"));
    unregisterAutomationClass(QStringLiteral("Vemo.Simulator"));
    setCommandLineSource({});
    goVemoApplication.reset();
    m_host.reset();
    installModelHostServices(nullptr);
    installMessageService(nullptr);
    installTextSource(nullptr);
    m_bridge.reset();
    m_messages.reset();
    m_texts.reset();
    gFormContext = tFormContext();
    gsCaller.clear();
    gsMainTable.clear();
    gbDesignChanged = false;
    gbLogging = false;
    m_platform.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestStartup::refusedCommandLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << "";
    QTest::newRow("seven characters") << "abcdefg";
    QTest::newRow("eight characters") << "abcdefgh";
    QTest::newRow("switch in capitals") << "-ROVTAPU";
}

void TestStartup::refusedCommandLine()
{
    QFETCH(QString, line);
    setCommandLineSource([line] { return line; });
    m_platform->prompts.expectMessage(
        QStringLiteral("This application must be started from within the Ulvex Quillmar Editor"),
        vbOKOnly);

    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    installMainWindowServices(&window);
    window.Form_Load();

    QVERIFY(window.programEnded());
    QCOMPARE(m_ends, QList<int> {1});
    QCOMPARE(m_hostsMade, 0);
    QCOMPARE(m_platform->prompts.shown().first().title, kApplicationTitle);
    QVERIFY(!window.isVisible());
}

void TestStartup::demoLineOpensTheSeededDesign()
{
    setCommandLineSource([] { return kDemoLine; });
    frm_QuillmarEditor window([this](int code) { m_ends << code; });
    installMainWindowServices(&window);
    window.Form_Load();

    QVERIFY2(!window.programEnded(), qPrintable(QString::number(m_ends.value(0))));
    QCOMPARE(m_hostsMade, 1);
    QCOMPARE(window.windowTitle(), QStringLiteral("Ulvex Quillmar Editor - Sales orders"));
    QCOMPARE(gFormContext.sPackage.text(), QStringLiteral("dm"));
    QCOMPARE(gFormContext.sModule.text(), QStringLiteral("ord"));
    QCOMPARE(gFormContext.sFormCode, QStringLiteral("1110m0001"));
    QCOMPARE(gFormContext.sEditMode.text(), QStringLiteral(" "));
    QVERIFY(!gbDesignChanged);
    QVERIFY(window.isVisible());
    QVERIFY(window.tvwGroupsView()->isEnabled());
    QVERIFY(window.Toolbar1()->isEnabled());
    for (const char *menu : {"mnuFile", "mnuEdit", "mnuOptions", "mnuInsert", "mnuTools", "mnuHelp"})
        QVERIFY2(window.menuItem(QString::fromLatin1(menu))->isEnabled(), menu);
    QVERIFY(!m_platform->busy.isBusy());
    QCOMPARE(window.imglstTreeView().count(), 26);

    const NodeTree &tree = window.tvwGroups();
    QCOMPARE(tree.selectedItem(), tree.node(QStringLiteral("g_0")));
    QCOMPARE(tree.dropHighlight(), tree.node(QStringLiteral("g_0")));
    QCOMPARE(tree.node(QStringLiteral("g_0"))->text(), QStringLiteral("dmord1110m0001"));
    QCOMPARE(tree.node(QStringLiteral("g_0"))->image(), QStringLiteral("session3"));
    QVERIFY(shape(tree).startsWith(QStringLiteral("g_0 session3")));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
