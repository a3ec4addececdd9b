// The commands on the main tree without a window: the states the edit
// commands take for the selected node, as a list of changes, and what the
// fill and the moves ask of the window that shows the tree.

#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TreeShape.h"
#include "TreeTestSupport.h"
#include "editor/TreeCommands.h"
#include "host/globals.h"
#include "model/Links.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

CommandStateChange item(const char *name, bool enabled)
{
    return {CommandStateChange::MenuItem, QString::fromLatin1(name), enabled};
}

CommandStateChange button(const char *key, bool enabled)
{
    return {CommandStateChange::ToolbarButton, QString::fromLatin1(key), enabled};
}

// The menu item and its button.
CommandStateChanges both(const char *name, bool enabled)
{
    return {item(name, enabled), button(name, enabled)};
}

QStringList described(const CommandStateChanges &changes)
{
    QStringList lines;
    for (const CommandStateChange &change : changes)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(change.target == CommandStateChange::MenuItem ? QStringLiteral("item")
                                                                        : QStringLiteral("button"),
                          change.name,
                          change.enabled ? QStringLiteral("on") : QStringLiteral("off"));
    return lines;
}

} // namespace

class TestTreeCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandStatesOfTheRoot();
    void commandStatesOfAFirstField();
    void commandStatesChangeNothing_data();
    void commandStatesChangeNothing();
    void fillTellsTheWindow();
    void moveRightHidesTheTreeAndShowsTheNode();

private:
    // Two groups under the form: group 1 with fields 1 and 2, group 2 with
    // field 3; the model linked as a load leaves it.
    void buildDesign();

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<FakeModelHost> m_modelHost;
    std::unique_ptr<RecordingMainWindow> m_main;
    FakeTreeWindow m_window;
};

void TestTreeCommands::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_modelHost = std::make_unique<FakeModelHost>();
    m_main = std::make_unique<RecordingMainWindow>();
    installMainWindowServices(m_main.get());
    m_window.calls.clear();
    m_window.applied.clear();
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gaFieldTypes = std::vector<tEnumEntry>(1);
    gbOutOfResources = false;
}

void TestTreeCommands::cleanup()
{
    installMainWindowServices(nullptr);
    m_main.reset();
    gResetModelArrays();
    gFormContext = tFormContext();
    m_modelHost.reset();
    m_messages.reset();
    m_platform.reset();
}

void TestTreeCommands::buildDesign()
{
    DesignBuilder b(m_main->groups);
    Node *g1 = b.group(b.form(), 1);
    b.field(g1, 1, 10);
    b.field(g1, 2, 20);
    Node *g2 = b.group(b.form(), 2);
    b.field(g2, 3, 30);
    QVERIFY(gRebuildPointers());
}

void TestTreeCommands::commandStatesOfTheRoot()
{
    buildDesign();
    TreeCommands commands(m_main->groups, m_window);
    commands.mSelectNode(m_main->groups.node(QStringLiteral("g_0")));

    // The root can be neither deleted nor moved: its move buttons go off,
    // the Move menu with them, and the moves out of the form are off.
    CommandStateChanges expected = both("mnuEDelete", false);
    expected << item("mnuMove", false) << button("mnuMUp", false) << button("mnuMDown", false)
             << button("mnuMLeft", false) << button("mnuMRight", false);
    expected << both("mnuEInsertGroup", true) << both("mnuMLeft", false)
             << both("mnuMRight", false) << both("mnuMUp", false);
    QCOMPARE(described(commands.mUpdateCommandStates()), described(expected));
    QVERIFY(m_window.calls.isEmpty());
}

void TestTreeCommands::commandStatesOfAFirstField()
{
    buildDesign();
    TreeCommands commands(m_main->groups, m_window);
    commands.mSelectNode(m_main->groups.node(QStringLiteral("f_1")));

    // Everything on, then the first field of the first group can move
    // neither right nor up.
    CommandStateChanges expected = both("mnuEInsertGroup", true);
    expected << both("mnuEDelete", true) << item("mnuMove", true);
    for (const char *move : {"mnuMUp", "mnuMDown", "mnuMLeft", "mnuMRight"})
        expected << both(move, true);
    expected << both("mnuMRight", false) << both("mnuMUp", false);
    QCOMPARE(described(commands.mUpdateCommandStates()), described(expected));
}

void TestTreeCommands::commandStatesChangeNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("selected");

    QTest::newRow("read-only") << "r" << "f_1";
    QTest::newRow("nothing selected") << " " << "";
}

void TestTreeCommands::commandStatesChangeNothing()
{
    QFETCH(QString, mode);
    QFETCH(QString, selected);
    buildDesign();
    gFormContext.sEditMode = mode;
    TreeCommands commands(m_main->groups, m_window);
    m_main->groups.setSelectedItem(nullptr);
    if (!selected.isEmpty())
        commands.mSelectNode(m_main->groups.node(selected));

    QVERIFY(commands.mUpdateCommandStates().isEmpty());
}

void TestTreeCommands::fillTellsTheWindow()
{
    buildDesign();
    const QString built = treeShape(m_main->groups);
    for (tGroup &group : gaGroups)
        group.sNodeKey.clear();
    for (tField &field : gaFields)
        field.sNodeKey.clear();
    NodeTree tree;
    TreeCommands commands(tree, m_window);

    commands.mFillTree();

    QCOMPARE(treeShape(tree), built);
    QCOMPARE(tree.selectedItem()->key(), QStringLiteral("g_0"));
    // The view lets go of the tree once for the whole fill; then the
    // command states of the last node filled and of the root are set.
    QCOMPARE(m_window.calls.first(), QStringLiteral("detach"));
    QCOMPARE(m_window.calls.count(QStringLiteral("attach")), 1);
    const QStringList tail = m_window.calls.mid(m_window.calls.indexOf(QStringLiteral("attach")));
    QCOMPARE(tail, (QStringList {"attach", "states", "scroll g_0", "states", "repaint"}));
    QCOMPARE(m_window.applied.size(), 2);
    QCOMPARE(m_window.applied.last(), commands.mUpdateCommandStates());

    // A second fill adds nothing and leaves the view attached.
    m_window.calls.clear();
    commands.mFillTree();
    QCOMPARE(m_window.calls, (QStringList {"states", "scroll g_0", "states", "repaint"}));
    QCOMPARE(treeShape(tree), built);
}

void TestTreeCommands::moveRightHidesTheTreeAndShowsTheNode()
{
    buildDesign();
    TreeCommands commands(m_main->groups, m_window);
    commands.mSelectNode(m_main->groups.node(QStringLiteral("f_2")));

    commands.mMoveSelectedRight();

    QCOMPARE(treeShape(m_main->groups),
             QStringLiteral("g_0\n  g_1\n    f_1\n      f_2\n  g_2\n    f_3"));
    QCOMPARE(m_window.calls, (QStringList {"hide", "scroll f_2", "show"}));
}

QTEST_MAIN(TestTreeCommands)
#include "tst_treecommands.moc"
