// The edit commands follow the selected node whoever selects it: a click on
// a line of the design-check list, or code that selects a node without a
// command around it (as the picker's insertion does). A field allows Delete
// and Move, the root neither; after the change of selection the menu and
// the toolbar show the rules of the new node, not those of the one before.

#include "EditorRunFixture.h"

#include "layout/ModelessErrors.h"

#include <QListWidget>
#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestSelectionStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandsFollowTheSelection_data();
    void commandsFollowTheSelection();

private:
    EditorRunFixture f;
};

void TestSelectionStates::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
}

void TestSelectionStates::cleanup()
{
    unloadModelessErrors();
    QVERIFY(f.platform->prompts.verifyAllShown());
    f.tearDown();
}

void TestSelectionStates::commandsFollowTheSelection_data()
{
    QTest::addColumn<QString>("from"); // a field's name, or "root"
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("by"); // "list": the check list's line; "code": a bare selection
    QTest::addColumn<bool>("deletable");

    QTest::newRow("list: root to field") << "root" << "dmord100.orno" << "list" << true;
    QTest::newRow("list: field to root") << "dmord100.orno" << "root" << "list" << false;
    QTest::newRow("code: root to field") << "root" << "dmord100.odat" << "code" << true;
    QTest::newRow("code: field to root") << "dmord100.odat" << "root" << "code" << false;
}

void TestSelectionStates::commandsFollowTheSelection()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, by);
    QFETCH(bool, deletable);

    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const auto keyOf = [](const QString &name) {
        if (name == QLatin1String("root"))
            return kRootKey;
        return QStringLiteral("f_") + QString::number(EditorRunFixture::slotOf(name));
    };
    NodeTree &tree = w.tvwGroups();
    Node *start = tree.node(keyOf(from));
    Node *target = tree.node(keyOf(to));
    QVERIFY(start && target);
    // The states of the node before, set as a command sets them.
    w.mSelectNode(start);
    w.mUpdateCommandStates();
    QCOMPARE(w.toolbarButton(QStringLiteral("mnuEDelete"))->isEnabled(), !deletable);
    QCOMPARE(w.menuItem(QStringLiteral("mnuMove"))->isEnabled(), !deletable);

    if (by == QLatin1String("list")) {
        frm_ModelessErrors &list = modelessErrors();
        QVERIFY(list.gbShowModelessMessage(QStringLiteral("qmrs0138"), QStringLiteral("x"),
                                           QString(), QString(), target->key()));
        list.lstErrors()->setCurrentRow(0);
        list.lstErrors_Click();
    } else {
        QVERIFY(tree.setSelectedItem(target));
        QCoreApplication::processEvents();
    }

    QCOMPARE(tree.selectedItem(), target);
    QCOMPARE(w.toolbarButton(QStringLiteral("mnuEDelete"))->isEnabled(), deletable);
    QCOMPARE(w.menuItem(QStringLiteral("mnuEDelete"))->isEnabled(), deletable);
    QCOMPARE(w.menuItem(QStringLiteral("mnuMove"))->isEnabled(), deletable);
}

QTEST_MAIN(TestSelectionStates)
#include "tst_selectionstates.moc"
