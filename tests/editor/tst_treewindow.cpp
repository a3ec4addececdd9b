// The main window's side of the tree commands on the demo form: toolbar
// buttons and menu shortcuts, the window's keys, the pop-up menu, the focus
// rule, and the drag events of the tree's viewport.

#include "EditorRunFixture.h"
#include "TreeShape.h"
#include "platform/NodeDragData.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QToolBar>
#include <QtTest>

using namespace qme;
using namespace qme::test;

// Every test opens the demo form in a real editor window through the fixture and then drives it by
// toolbar actions, key clicks, mouse events or hand-made drag events. Results are read from the
// node tree, the menu states and the keyboard focus. openShown has to come first in a test, as
// select and shape work on the window it returns.
class TestTreeWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        // A prompt that a test announced but that did not come up makes the test fail here, even
        // if the test body passed. It has to be asked before tearDown ends the fixture.
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
    }

    void buttonsRunTheCommands_data();
    void buttonsRunTheCommands();
    void shortcutsRunTheCommands_data();
    void shortcutsRunTheCommands();
    void moveKeys_data();
    void moveKeys();
    void keysActOnlyInTheTree();
    void popupMenu();
    void enterDoesNothing();
    void focusSelectsTheRoot();
    void openingAndClosingKeepACurrentNode();
    void dragScrollsOnlyAtTheEdges();
    void dropMovesOnlyOurOwnDrags();
    void dragBeginsOnlyWhereAllowed();

private:
    // Opens the demo form in a shown, active window with the tree focused.
    frm_QuillmarEditor &openShown(const QString &mode = QStringLiteral(" "));
    void select(frm_QuillmarEditor &w, const QString &key)
    {
        // Both calls are needed: selecting the node and then setting the commands for it. A
        // disabled action ignores trigger and its shortcut, so states left from another node would
        // decide the outcome of a test.
        w.mSelectNode(w.tvwGroups().node(key));
        w.mUpdateCommandStates();
    }
    QString shape(frm_QuillmarEditor &w) { return treeShape(w.tvwGroups()); }

    EditorRunFixture f;
};

frm_QuillmarEditor &TestTreeWindow::openShown(const QString &mode)
{
    frm_QuillmarEditor &w = f.open(mode);
    w.show();
    w.activateWindow();
    // QVERIFY contains a plain return, which does not compile in a function that returns a
    // reference, so it sits in a lambda of its own. A failure is recorded for the test, but
    // openShown carries on. The wait matters because a widget has keyboard focus only while its
    // window is active.
    [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
    w.tvwGroupsView()->setFocus();
    return w;
}

void TestTreeWindow::buttonsRunTheCommands_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("added"); // the key of the node the command adds
    QTest::addColumn<QString>("moved"); // the shape's start after a move

    // A row fills either added or moved. With both empty, the command is expected to change
    // nothing.
    QTest::newRow("insert group") << "g_0" << "mnuEInsertGroup" << "g_3" << "";
    QTest::newRow("insert field") << "g_1" << "mnuEInsertField" << "f_15" << "";
    // Just the start of the shape is given, and it ends in a line break on purpose: without one, a
    // closing "f_1" would also match "f_13".
    QTest::newRow("move up") << "f_4" << "mnuMUp" << ""
                             << "g_0\n  g_1\n    f_1\n    f_4\n    f_2\n";
    QTest::newRow("move down") << "f_1" << "mnuMDown" << ""
                               << "g_0\n  g_1\n    f_2\n      f_3\n    f_1\n";
    QTest::newRow("move right") << "f_4" << "mnuMRight" << ""
                                << "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n      f_4\n";
    QTest::newRow("move left") << "f_3" << "mnuMLeft" << ""
                               << "g_0\n  g_1\n    f_1\n    f_2\n    f_3\n    f_4\n";
    QTest::newRow("disabled on the root") << "g_0" << "mnuMDown" << "" << "";
}

void TestTreeWindow::buttonsRunTheCommands()
{
    QFETCH(QString, selected);
    QFETCH(QString, button);
    QFETCH(QString, added);
    QFETCH(QString, moved);
    frm_QuillmarEditor &w = openShown();
    const QString before = shape(w);
    select(w, selected);
    // Another control has the keyboard when the button is pressed.
    w.Toolbar1()->setFocus();

    w.toolbarButton(button)->trigger();

    if (!added.isEmpty())
        QCOMPARE(w.tvwGroups().selectedItem()->key(), added);
    else if (!moved.isEmpty())
        QVERIFY2(shape(w).startsWith(moved), qPrintable(shape(w)));
    else
        QCOMPARE(shape(w), before);
    // Left out for the disabled row, where no command runs that could move the focus.
    if (!moved.isEmpty() || !added.isEmpty())
        QVERIFY(w.tvwGroupsView()->hasFocus());
}

void TestTreeWindow::shortcutsRunTheCommands_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("added");

    // toCombined packs key and modifiers into one int for the data column; the test unpacks it
    // with fromCombined before the click.
    QTest::newRow("Ctrl+F6") << "g_0" << (Qt::CTRL | Qt::Key_F6).toCombined() << "g_3";
    QTest::newRow("Ctrl+F7") << "f_13" << (Qt::CTRL | Qt::Key_F7).toCombined() << "f_15";
    QTest::newRow("Ctrl+F8") << "f_13" << (Qt::CTRL | Qt::Key_F8).toCombined() << "p_15";
    QTest::newRow("Ctrl+1") << "f_13" << (Qt::CTRL | Qt::Key_1).toCombined() << "p_15";
    // An empty added column marks the row that deletes its node, and the test then expects the
    // confirmation box as well.
    QTest::newRow("Del") << "f_5" << int(Qt::Key_Delete) << "";
}

void TestTreeWindow::shortcutsRunTheCommands()
{
    QFETCH(QString, selected);
    QFETCH(int, key);
    QFETCH(QString, added);
    frm_QuillmarEditor &w = openShown();
    select(w, selected);
    // The answer has to be set up before the key click, since the box comes up while the key is
    // being handled. vbYes lets the delete go through.
    if (added.isEmpty())
        f.expectHostBox(QStringLiteral("qmrs0007"), 52, vbYes,
                        {QStringLiteral("dmord100.stat - Status")});

    const QKeyCombination combination = QKeyCombination::fromCombined(key);
    QTest::keyClick(w.tvwGroupsView(), combination.key(), combination.keyboardModifiers());

    if (added.isEmpty()) {
        QCOMPARE(w.tvwGroups().node(selected), nullptr);
        return;
    }
    QCOMPARE(w.tvwGroups().selectedItem()->key(), added);
    // The new group went in under the root, which has no sibling to look at. In the other rows the
    // new node must stand directly after the selected field.
    if (added != QLatin1String("g_3"))
        QCOMPARE(w.tvwGroups().node(selected)->next()->key(), added);
}

void TestTreeWindow::moveKeys_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QString>("shape"); // the start of the shape after the key

    QTest::newRow("Alt+Down moves down") << "f_4" << int(Qt::Key_Down) << true
                                         << "g_0\n  g_1\n    f_1\n    f_2\n      f_3\n    f_5\n"
                                            "    f_4\n";
    // A child of the form cannot go left; the key is still the window's.
    QTest::newRow("Alt+Left disabled") << "g_1" << int(Qt::Key_Left) << true
                                       << "g_0\n  g_1\n    f_1\n    f_2\n";
    QTest::newRow("Alt+Up on the root") << "g_0" << int(Qt::Key_Up) << false
                                        << "g_0\n  g_1\n    f_1\n    f_2\n";
}

void TestTreeWindow::moveKeys()
{
    QFETCH(QString, selected);
    QFETCH(int, key);
    QFETCH(bool, consumed);
    QFETCH(QString, shape);
    frm_QuillmarEditor &w = openShown();
    select(w, selected);
    // The event goes straight to mHandleKey because its return value, whether the window used the
    // key, cannot be seen from a simulated key click.
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);

    QCOMPARE(w.mHandleKey(&press), consumed);

    // The fetched variable shape hides the method of the same name, so the method needs this->.
    QVERIFY2(this->shape(w).startsWith(shape), qPrintable(this->shape(w)));
    QCOMPARE(w.tvwGroups().selectedItem()->key(), selected);
    QVERIFY(!gbDesignChanged);
}

void TestTreeWindow::keysActOnlyInTheTree()
{
    frm_QuillmarEditor &w = openShown();
    // f_4 can move up, which keeps the mnuMUp button enabled; a disabled button would not take the
    // focus that the test needs.
    select(w, QStringLiteral("f_4"));
    const QString before = shape(w);
    QWidget *button = w.Toolbar1()->widgetForAction(w.toolbarButton(QStringLiteral("mnuMUp")));
    QVERIFY(button);
    button->setFocus();
    QVERIFY(button->hasFocus());

    QTest::keyClick(button, Qt::Key_Down, Qt::AltModifier);

    // Nothing moved, and the tree has the keyboard again.
    QCOMPARE(shape(w), before);
    QVERIFY(w.tvwGroupsView()->hasFocus());

    // Through the tree itself the key moves the node.
    QTest::keyClick(w.tvwGroupsView(), Qt::Key_Down, Qt::AltModifier);
    QVERIFY(shape(w) != before);
}

void TestTreeWindow::popupMenu()
{
    frm_QuillmarEditor &w = openShown();
    NodeTreeView *view = w.tvwGroupsView();
    // Starts from the root, where Delete is off. The later check that Delete is on then shows that
    // the right click selected f_4 and set the commands for it.
    select(w, QStringLiteral("g_0"));
    const QRect row = view->nodeRect(w.tvwGroups().node(QStringLiteral("f_4")));
    QVERIFY(row.isValid());
    QMenu *edit = w.menuItem(QStringLiteral("mnuEdit"))->menu();
    QAction *properties = w.menuItem(QStringLiteral("mnuEProperties"));

    // Sent to the viewport, because nodeRect gives positions there and a scrolling view gets its
    // mouse events through it.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, row.center());

    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("f_4"));
    QCOMPARE(w.tvwGroups().dropHighlight()->key(), QStringLiteral("f_4"));
    // Polls while events are processed, so the menu may come up after the click has returned.
    QTRY_VERIFY(edit->isVisible());
    QCOMPARE(edit->defaultAction(), properties);
    // The commands were set for the node first.
    QVERIFY(w.menuItem(QStringLiteral("mnuEDelete"))->isEnabled());
    edit->hide();
    // The default entry belongs to the pop-up and goes away when it closes, so the same menu
    // opened from the menu bar shows none.
    QCOMPARE(edit->defaultAction(), nullptr);

    // Shift+F10 pops up the same menu.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(edit->isVisible());
    QCOMPARE(edit->defaultAction(), properties);
    edit->hide();
}

void TestTreeWindow::enterDoesNothing()
{
    frm_QuillmarEditor &w = openShown();
    select(w, QStringLiteral("f_4"));
    const QString before = shape(w);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);

    // True means the key counts as used although it changes nothing. The click after it sends the
    // same key through the tree, the way a user would.
    QVERIFY(w.mHandleKey(&enter));
    QTest::keyClick(w.tvwGroupsView(), Qt::Key_Return);

    QCOMPARE(shape(w), before);
    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("f_4"));
    QVERIFY(f.platform->prompts.verifyAllShown());
}

void TestTreeWindow::focusSelectsTheRoot()
{
    frm_QuillmarEditor &w = openShown();
    // The focus has to leave the tree first; setFocus on a widget that already has it brings no
    // focus event, and the rule would not run.
    w.Toolbar1()->setFocus();
    w.tvwGroups().setSelectedItem(nullptr);
    w.tvwGroups().setDropHighlight(nullptr);
    // Switched on by hand, so that finding it off at the end can come only from the states being
    // set again.
    w.menuItem(QStringLiteral("mnuEDelete"))->setEnabled(true);

    w.tvwGroupsView()->setFocus();

    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("g_0"));
    QCOMPARE(w.tvwGroups().dropHighlight()->key(), QStringLiteral("g_0"));
    // The root cannot be deleted: the states were set for it.
    QVERIFY(!w.menuItem(QStringLiteral("mnuEDelete"))->isEnabled());
}

void TestTreeWindow::openingAndClosingKeepACurrentNode()
{
    frm_QuillmarEditor &w = openShown();
    NodeTree &tree = w.tvwGroups();
    NodeTreeView *view = w.tvwGroupsView();
    const auto index = [&](const char *key) {
        return view->nodeModel()->indexOf(tree.node(QString::fromLatin1(key)));
    };
    // Gives "selected/highlighted" with "-" for a missing node, for example "f_3/g_0", so both are
    // compared at once.
    const auto current = [&] {
        return (tree.selectedItem() ? tree.selectedItem()->key() : QStringLiteral("-"))
            + QLatin1Char('/')
            + (tree.dropHighlight() ? tree.dropHighlight()->key() : QStringLiteral("-"));
    };

    tree.setSelectedItem(nullptr);
    tree.setDropHighlight(nullptr);
    // With nothing selected or highlighted, closing g_2 makes it both. The order of the steps
    // matters: the branches closed here and below are the ones opened later, as opening a branch
    // that is already open sends no signal.
    view->collapse(index("g_2"));
    QCOMPARE(current(), QStringLiteral("g_2/g_2"));

    // Closing a branch puts the highlight back on the selected node.
    tree.setSelectedItem(tree.node(QStringLiteral("f_3")));
    tree.setDropHighlight(tree.node(QStringLiteral("g_0")));
    // f_3 lies inside g_1 and is hidden by closing it. The selection still stays on f_3 and does
    // not go up to g_1.
    view->collapse(index("g_1"));
    QCOMPARE(current(), QStringLiteral("f_3/f_3"));

    // Opening one keeps what is there, and fills in what is missing.
    tree.setDropHighlight(tree.node(QStringLiteral("g_0")));
    view->expand(index("g_1"));
    QCOMPARE(current(), QStringLiteral("f_3/g_0"));
    tree.setSelectedItem(nullptr);
    tree.setDropHighlight(nullptr);
    view->expand(index("g_2"));
    QCOMPARE(current(), QStringLiteral("g_2/g_2"));
}

void TestTreeWindow::dragScrollsOnlyAtTheEdges()
{
    frm_QuillmarEditor &w = openShown();
    NodeTreeView *view = w.tvwGroupsView();
    // Makes the scroll bar count pixels. Counting rows, a value such as three and a half row
    // heights would have no meaning.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    const int rowHeight = view->nodeRect(w.tvwGroups().node(QStringLiteral("g_0"))).height();
    QVERIFY(rowHeight > 0);
    // Room for about five rows: most of the eighteen are out of view.
    w.resize(w.width(), w.height() - view->viewport()->height() + 5 * rowHeight + rowHeight / 2);
    QTRY_VERIFY(view->viewport()->height() < 7 * rowHeight);
    select(w, QStringLiteral("f_5"));
    QScrollBar *bar = view->verticalScrollBar();
    const auto dragMove = [&](int y) {
        // Both events hold a bare pointer to the data, so it has to live until the two sendEvent
        // calls are done.
        std::unique_ptr<QMimeData> data(
            makeNodeDragData(QStringLiteral("tvwGroups"), QStringLiteral("f_5")));
        QDragMoveEvent move(QPoint(20, y), Qt::MoveAction, data.get(), Qt::LeftButton,
                            Qt::NoModifier);
        // A drag comes in before it moves.
        QDragEnterEvent enter(QPoint(20, y), Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QCoreApplication::sendEvent(view->viewport(), &move);
        return move.isAccepted();
    };

    // The top row half hidden: 14 pixels down nothing scrolls, 5 pixels
    // down the row under the pointer is brought into view.
    bar->setValue(rowHeight * 3 + rowHeight / 2);
    // Read back instead of computed, because the scroll bar limits a value to its range.
    const int halfway = bar->value();
    // The move is accepted although nothing scrolls: whether a drop is possible and whether the
    // view scrolls are separate questions.
    QVERIFY(dragMove(14));
    QCOMPARE(bar->value(), halfway);
    QVERIFY(dragMove(5));
    QVERIFY(bar->value() < halfway);

    // The same at the bottom edge.
    bar->setValue(rowHeight * 3 + rowHeight / 2);
    const int height = view->viewport()->height();
    QVERIFY(dragMove(height - 14));
    QCOMPARE(bar->value(), halfway);
    QVERIFY(dragMove(height - 5));
    QVERIFY(bar->value() > halfway);
}

void TestTreeWindow::dropMovesOnlyOurOwnDrags()
{
    frm_QuillmarEditor &w = openShown();
    NodeTreeView *view = w.tvwGroupsView();
    const QPoint onG1 = view->nodeRect(w.tvwGroups().node(QStringLiteral("g_1"))).center();
    const QString before = shape(w);
    // Takes ownership of the data passed in and selects f_13 afresh, so each call starts alike.
    // The result is true if either the move or the drop was accepted, so a false result means that
    // both were refused.
    const auto dragAndDrop = [&](QMimeData *raw) {
        std::unique_ptr<QMimeData> data(raw);
        select(w, QStringLiteral("f_13"));
        // A drag of our own comes in first, so that the events below go to
        // this view whatever it answers them: an enter it refuses leaves the
        // application's drop target where it was.
        std::unique_ptr<QMimeData> own(
            makeNodeDragData(QStringLiteral("tvwGroups"), QStringLiteral("f_13")));
        QDragEnterEvent arrive(onG1, Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &arrive);
        QDragEnterEvent enter(onG1, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(onG1, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        QDropEvent drop(QPointF(onG1), Qt::MoveAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &drop);
        return move.isAccepted() || drop.isAccepted();
    };

    // Plain text holding a valid key, and then real node data with another editor's token: neither
    // the key nor the format is enough to be taken as a drag of this editor.
    auto *plain = new QMimeData;
    plain->setText(QStringLiteral("f_13"));
    QVERIFY(!dragAndDrop(plain));
    QVERIFY(!dragAndDrop(makeNodeDragDataWithToken(QStringLiteral("another editor"),
                                                   QStringLiteral("tvwGroups"),
                                                   QStringLiteral("f_13"))));
    QCOMPARE(shape(w), before);

    QVERIFY(dragAndDrop(makeNodeDragData(QStringLiteral("tvwGroups"), QStringLiteral("f_13"))));
    QCOMPARE(w.tvwGroups().node(QStringLiteral("g_1"))->lastChild()->key(),
             QStringLiteral("f_13"));
    // The tree is hidden and the busy state set for the length of a move at most; both must be
    // back to normal after the drop.
    QVERIFY(view->isTreeVisible());
    QVERIFY(!f.platform->busy.isBusy());
}

void TestTreeWindow::dragBeginsOnlyWhereAllowed()
{
    frm_QuillmarEditor &w = openShown();
    Node *root = w.tvwGroups().node(QStringLiteral("g_0"));
    select(w, QStringLiteral("g_0"));
    // The return value says whether a drag would begin. Refused here are the root, a node with a
    // second button held down, and no node under the pointer.
    QVERIFY(!w.tvwGroups_MouseMove(root, Qt::LeftButton));
    Node *field = w.tvwGroups().node(QStringLiteral("f_4"));
    select(w, QStringLiteral("f_4"));
    QVERIFY(!w.tvwGroups_MouseMove(field, Qt::LeftButton | Qt::RightButton));
    QVERIFY(!w.tvwGroups_MouseMove(nullptr, Qt::LeftButton));
    // Moving past the drag distance from a press on the root starts nothing.
    NodeTreeView *view = w.tvwGroupsView();
    select(w, QStringLiteral("g_0"));
    const QPoint start = view->nodeRect(root).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
    // Built by hand to report the left button as held during the move. Three times the drag
    // distance is well past the threshold, 30 pixels where the distance is 10, so only the rule
    // for the root can stop the drag.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(0, 3 * QApplication::startDragDistance()),
                     view->viewport()->mapToGlobal(start), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, start);
    QCOMPARE(w.tvwGroups().node(QStringLiteral("g_0")), root);

    // Releases the first window before the next one opens; w, view, root and field belong to it
    // and must not be used below this line.
    f.window.reset();
    frm_QuillmarEditor &readOnly = openShown(QStringLiteral("r"));
    // One group and one field, neither of them the root, so the refusal comes from the window's
    // mode and not from the kind of node.
    for (const char *key : {"g_1", "f_4"}) {
        Node *node = readOnly.tvwGroups().node(QString::fromLatin1(key));
        readOnly.mSelectNode(node);
        QVERIFY(!readOnly.tvwGroups_MouseMove(node, Qt::LeftButton));
    }
}

// Sets up the application object that widgets need before any test runs; the moc output must
// follow the class, which is declared in this source file.
QTEST_MAIN(TestTreeWindow)
#include "tst_treewindow.moc"
