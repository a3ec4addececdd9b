// The table-field picker's window on the demo form: its life from the first
// Ctrl+F9 to Exit, its layout, Add with the selection that moves on, the
// clicks that follow the form, drops from the main tree, and help.

#include "EditorRunFixture.h"
#include "LogLines.h"
#include "TreeShape.h"
#include "editor/TableFields.h"
#include "model/Items.h"
#include "platform/NodeDragData.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

using namespace qme;
using namespace qme::test;

// Drives the picker window beside the real editor window and checks what each does to the other.
// Most tests go through openPicker or f.open, act by key, mouse or a direct handler call, then
// compare the two trees, their selections and the global records (gaTableFields, gaFields,
// giNrOfTableFields and the gb flags). Picker rows and form fields are tied to those records by
// the number in the node key, so t_5 belongs to gaTableFields[5] and f_15 to gaFields[15]. A
// message box has to be announced with expectHostBox before the step that raises it, and cleanup
// checks that the announced ones were shown.
class TestTableFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row as well, so a row starts from a fresh
    // fixture. A failure here skips the test body.
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        // Catches an announced box that did not come up, which a test body would not notice by
        // itself. It is asked before tearDown, while the fixture's platform is still in use.
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
        // A window left over from one test would disturb the next: life expects no picker at its
        // start, and workflowStatusField walks all top-level windows.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void life();
    void layout_data();
    void layout();
    void addMovesTheSelectionOn_data();
    void addMovesTheSelectionOn();
    void addRefusesACombinedField();
    void clickUnderAReferenceFollowsTheForm();
    void referenceOpensOnItsFields_data();
    void referenceOpensOnItsFields();
    void dropFromTheMainTreeIsRefused();
    void addFromTheLoadedPickerThenSave();
    void referenceWithNothingToList();
    void help();
    void hiddenTableFieldThroughThePicker();
    void workflowStatusField_data();
    void workflowStatusField();

private:
    // Opens the demo form and the picker (Ctrl+F9).
    frm_TableFields &openPicker();
    // Replaces the picker's rows by a fixture: R (t_1, a reference to
    // dmcom010) holding A (t_2) and B (t_3, a reference holding C, t_4);
    // then S (t_5); gaTableFields rows to match.
    void buildNestedReferences(frm_TableFields &picker);

    EditorRunFixture f;
};

// Takes the menu command's handler instead of the key, so the main window need not be active. The
// main window stays reachable through f.window for the tests that need both.
frm_TableFields &TestTableFields::openPicker()
{
    frm_QuillmarEditor &w = f.open();
    w.show();
    w.mnuOOneTableField_Click();
    frm_TableFields *picker = w.tableFields();
    // On failure QVERIFY expands to a plain return, which does not compile in a function that
    // returns a reference. The lambda gives it a void function to return from.
    [&] { QVERIFY(picker); }();
    return *picker;
}

void TestTableFields::life()
{
    frm_QuillmarEditor &w = f.open();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.tableFields(), nullptr);

    // Loading without showing lets the test tell the two flags apart: loaded is set here, visible
    // not until Ctrl+F9 below.
    frm_TableFields &picker = w.mLoadTableFieldPicker();

    // Loaded hidden, with its texts and the main table's fields.
    QVERIFY(!picker.isVisible());
    QVERIFY(gbTableFieldsLoaded);
    QCOMPARE(picker.windowTitle(), QStringLiteral("Table fields"));
    QCOMPARE(picker.cmdApply()->text(), QStringLiteral("Add"));
    QCOMPARE(picker.cmdCancel()->text(), QStringLiteral("Close"));
    QCOMPARE(picker.cmdHelp()->text(), QStringLiteral("Help"));
    QCOMPARE(w.statusPanel1()->text(), QStringLiteral("Ready"));
    QVERIFY(picker.tvwFields().count() > 0);
    QCOMPARE(tableFieldPickerServices(), &picker);

    w.tvwGroupsView()->setFocus();
    QTest::keyClick(w.tvwGroupsView(), Qt::Key_F9, Qt::ControlModifier);
    // The same reference is checked as before the key, so Ctrl+F9 must show the picker already
    // loaded and not build a second one.
    QVERIFY(picker.isVisible());
    QVERIFY(gbTableFieldsVisible);

    // The close box hides it; a restored main window leaves it hidden.
    picker.close();
    QVERIFY(!picker.isVisible());
    QVERIFY(!gbTableFieldsVisible);
    w.showMinimized();
    w.showNormal();
    // The window system may report the restored state late, so this waits for it. Checking the
    // picker any earlier could pass before the restore had its chance to bring it back.
    QTRY_VERIFY(!w.isMinimized());
    QVERIFY(!picker.isVisible());

    // Esc is Close.
    w.mnuOOneTableField_Click();
    QVERIFY(picker.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    picker.tvwFieldsView()->setFocus();
    QTest::keyClick(picker.tvwFieldsView(), Qt::Key_Escape);
    QVERIFY(!picker.isVisible());

    // Closing and Esc merely hid the window, and the reference stayed usable. After the unload
    // both lookups give null, so the reference must not be used below this line.
    w.mUnloadTableFieldPicker();
    QCOMPARE(w.tableFields(), nullptr);
    QCOMPARE(tableFieldPickerServices(), nullptr);
    QVERIFY(!gbTableFieldsLoaded);
}

void TestTableFields::layout_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("tree");
    QTest::addColumn<int>("top");
    QTest::addColumn<QList<int>>("lefts"); // Add, Close, Help

    // Both rows follow the same sums. Tree width is the width less 150 (5475 - 150 = 5325), its
    // height the height less 910 (4170 - 910 = 3260), and the buttons start at the height less 835
    // (3335). The last button starts at the width less 1290 (4185), and each one before it 1260
    // further left: 1140 of button and a gap of 120.
    QTest::newRow("design size") << QSize(5475, 4170) << QSize(5475, 4170)
                                 << QRect(30, 30, 5325, 3260) << 3335
                                 << QList<int> {1665, 2925, 4185};
    // Both sides are under the minimum, so 3000 x 1000 becomes 3870 x 1240 and the rest is worked
    // out from the corrected size: tree height 1240 - 910 = 330, button top 1240 - 835 = 405.
    QTest::newRow("too small: snaps") << QSize(3000, 1000) << QSize(3870, 1240)
                                      << QRect(30, 30, 3720, 330) << 405
                                      << QList<int> {60, 1320, 2580};
}

void TestTableFields::layout()
{
    QFETCH(QSize, outer);
    QFETCH(QSize, size);
    QFETCH(QRect, tree);
    QFETCH(int, top);
    QFETCH(QList<int>, lefts);

    const TableFieldsLayout layout = gTableFieldsLayout(outer);

    QCOMPARE(layout.size, size);
    QCOMPARE(layout.tree, tree);
    // The extra parentheses are needed because braces do not shield commas from the preprocessor,
    // which would otherwise split the list into several macro arguments.
    QCOMPARE((QList<int> {layout.add.left(), layout.close.left(), layout.help.left()}), lefts);
    for (const QRect &button : {layout.add, layout.close, layout.help}) {
        QCOMPARE(button.top(), top);
        QCOMPARE(button.size(), QSize(1140, 360));
    }
}

// Swaps the loaded rows for a small known tree with one reference inside another, so that each way
// of moving on has a case. Tree, records and count are replaced together, since a row's key number
// is its index in gaTableFields.
void TestTableFields::buildNestedReferences(frm_TableFields &picker)
{
    NodeTree &tree = picker.tvwFields();
    tree.clear();
    // Six records for five rows: index 0 stays blank, so that t_1 to t_5 can use indexes 1 to 5
    // directly.
    gaTableFields.assign(6, tTableField());
    const auto row = [&](qint32 index, Node *parent, const char *table, const char *field,
                         const char *refTable) {
        tTableField &t = gaTableFields[size_t(index)];
        t.sTableName = QString::fromLatin1(table);
        t.sFieldName = QString::fromLatin1(field);
        t.iElement = 1;
        t.iNrOfElements = 1;
        t.sRefTable = QString::fromLatin1(refTable);
        // The record points to its reference by the number in the parent's key: t_4 under t_3 gets
        // 3, and a top-level row gets 0, which is free because no row uses index 0.
        t.iRefIndex = parent ? qint16(glKeyIndex(parent->key())) : qint16(0);
        t.sNodeKey = QStringLiteral("t_%1").arg(index);
        Node *node = tree.add(parent, NodeTree::Last, t.sNodeKey, t.sTableName + QLatin1Char('.')
                                                                      + t.sFieldName);
        node->setExpanded(true);
        return node;
    };
    // A parent has to be added before its children, because row needs the parent's node both for
    // the tree and for iRefIndex.
    Node *r = row(1, nullptr, "dmord100", "cuno", "dmcom010");
    row(2, r, "dmcom010", "dsca", "");
    Node *b = row(3, r, "dmcom010", "regn", "dmreg001");
    row(4, b, "dmreg001", "dsca", "");
    row(5, nullptr, "dmord100", "item", "");
    giNrOfTableFields = 5;
}

void TestTableFields::addMovesTheSelectionOn_data()
{
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("removed"); // picker rows taken out of the fixture first
    QTest::addColumn<QString>("current");     // the main tree's node at the Add
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("mainAfter");   // the main tree's selection afterwards

    // The new field always takes slot 15. Under a reference the picker's
    // selection makes the form field of that reference current (f_2 is the
    // customer, f_15 a new one).
    QTest::newRow("into a reference") << "t_1" << QStringList() << "f_13" << "t_2" << "f_15";
    // t_3 is still under R, so the main tree goes to R's field f_2 and does not stay on the new
    // f_15. Where the added row is itself the reference (t_1 and t_3), the new f_15 is expected
    // instead.
    QTest::newRow("to the next sibling") << "t_2" << QStringList() << "f_13" << "t_3" << "f_2";
    QTest::newRow("a row with children: its first child")
        << "t_3" << QStringList() << "f_13" << "t_4" << "f_15";
    // t_4 is the last child of B, and B the last child of R, so the search for a next row climbs
    // two levels before it finds t_5.
    QTest::newRow("nested last child: R's next sibling")
        << "t_4" << QStringList() << "f_13" << "t_5" << "f_15";
    // With t_5 gone nothing follows R either. The selection then ends on the outermost reference,
    // t_1, and does not stay on t_4.
    QTest::newRow("nested last child, R last: R")
        << "t_4" << QStringList {"t_5"} << "f_13" << "t_1" << "f_15";
    // Taking out t_3 makes t_2 the last child of R. The next row t_5 is at top level, yet the main
    // tree is expected on f_2, where it stood before the Add, and not on the new f_15.
    QTest::newRow("last child of R: R's next sibling, the main tree up to R's field")
        << "t_2" << QStringList {"t_3"} << "f_2" << "t_5" << "f_2";
    QTest::newRow("last top-level row stays") << "t_5" << QStringList() << "f_13" << "t_5" << "f_15";
}

// The rows to remove go first, so that Add sees the final tree. Both selections are set before the
// Add, because the picker's one says what is added and the main tree's one where.
void TestTableFields::addMovesTheSelectionOn()
{
    QFETCH(QString, added);
    QFETCH(QStringList, removed);
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, mainAfter);
    frm_TableFields &picker = openPicker();
    buildNestedReferences(picker);
    for (const QString &key : removed)
        picker.tvwFields().remove(key);
    frm_QuillmarEditor &w = *f.window;
    w.mSelectNode(w.tvwGroups().node(current));
    picker.tvwFields().setSelectedItem(picker.tvwFields().node(added));

    picker.cmdApply_Click();

    QVERIFY(w.tvwGroups().node(QStringLiteral("f_15")));
    QCOMPARE(picker.tvwFields().selectedItem()->key(), next);
    // The drop highlight is compared along with the selection, as the two are separate properties
    // of the tree and must move together.
    QCOMPARE(picker.tvwFields().dropHighlight()->key(), next);
    QCOMPARE(w.tvwGroups().selectedItem()->key(), mainAfter);
    QVERIFY(gbDesignChanged);
}

void TestTableFields::addRefusesACombinedField()
{
    frm_TableFields &picker = openPicker();
    buildNestedReferences(picker);
    // Index 5 is the record behind t_5, the row selected next.
    gaTableFields[5].bCombined = true;
    picker.tvwFields().setSelectedItem(picker.tvwFields().node(QStringLiteral("t_5")));
    const QString before = treeShape(f.window->tvwGroups());
    f.expectHostBox(QStringLiteral("qmrs0108"), vbOKOnly + vbExclamation);

    picker.cmdApply_Click();

    // A refused Add leaves the picker where it was. Moving on would suggest that the field had
    // been added.
    QCOMPARE(picker.tvwFields().selectedItem()->key(), QStringLiteral("t_5"));
    QCOMPARE(treeShape(f.window->tvwGroups()), before);

    // An empty tree: nothing happens.
    picker.tvwFields().clear();
    picker.cmdApply_Click();
    QCOMPARE(treeShape(f.window->tvwGroups()), before);
}

// Works on the rows loaded from the demo's dictionary, not on the nested fixture, since the
// children of t_2 must come from a real listing.
void TestTableFields::clickUnderAReferenceFollowsTheForm()
{
    frm_TableFields &picker = openPicker();
    frm_QuillmarEditor &w = *f.window;
    NodeTree &rows = picker.tvwFields();
    // The customer reference (t_2) lists its table's fields on Alt+Right; a
    // plain field lists nothing.
    rows.setSelectedItem(rows.node(QStringLiteral("t_1")));
    QTest::keyClick(picker.tvwFieldsView(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(rows.node(QStringLiteral("t_1"))->childCount(), 0);
    rows.setSelectedItem(rows.node(QStringLiteral("t_2")));
    QTest::keyClick(picker.tvwFieldsView(), Qt::Key_Right, Qt::AltModifier);
    Node *description = rows.node(QStringLiteral("t_2"))->firstChild();
    QVERIFY(description);
    // Puts the main tree on an unrelated field first, so that landing on f_2 can be put down to
    // the click.
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));

    rows.setSelectedItem(description);
    picker.tvwFields_NodeClick(description);

    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("f_2"));
    QCOMPARE(w.tvwGroups().dropHighlight()->key(), QStringLiteral("f_2"));

    // Without the reference's form field the main tree stays as it was.
    f.expectHostBox(QStringLiteral("qmrs0002"), 52, vbYes,
                    {QStringLiteral("dmord100.cuno - Customer")});
    f.expectHostBox(QStringLiteral("qmrs0005"), 52, vbYes,
                    {QStringLiteral("Customer details"), QStringLiteral("dmord100.cuno - Customer")});
    w.mnuEDelete_Click();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
    // The picker row still exists but its reference has no form field now. The handler must cope
    // with finding none and leave f_13 selected.
    picker.tvwFields_NodeClick(description);
    QCOMPARE(w.tvwGroups().selectedItem()->key(), QStringLiteral("f_13"));
}

void TestTableFields::referenceOpensOnItsFields_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("double click") << "double click";
    QTest::newRow("Alt+Right") << "Alt+Right";
}

void TestTableFields::referenceOpensOnItsFields()
{
    QFETCH(QString, how);
    frm_TableFields &picker = openPicker();
    // The mouse case needs row rectangles, which the view can give reliably once the window is on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    NodeTreeView *view = picker.tvwFieldsView();
    NodeTree &rows = picker.tvwFields();
    // The customer reference of the demo's order table.
    Node *reference = rows.node(QStringLiteral("t_2"));
    QVERIFY(reference);
    QVERIFY(reference->text().startsWith(QStringLiteral("dmord100.cuno")));
    QCOMPARE(reference->childCount(), 0);

    const auto act = [&] {
        if (how == QLatin1String("double click")) {
            const QRect row = view->nodeRect(reference);
            QVERIFY(!row.isEmpty());
            // Aims at the middle of the row but at most 60 pixels in: a row 80 wide is hit at 40,
            // one 300 wide at 60. That keeps the point near the start of a long row, where it is
            // less likely to be scrolled out of sight.
            const QPoint at(row.left() + qMin(row.width() / 2, 60), row.center().y());
            // A double click arrives as a click and then the double click.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            rows.setSelectedItem(reference);
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
        }
    };
    act();

    // Listed and open: the referenced fields are rows of the view.
    QVERIFY(reference->childCount() > 0);
    QVERIFY(reference->isExpanded());
    // The node's own flag and the view's state are kept separately, so both are checked. A node
    // could be marked open while its rows stay hidden.
    QVERIFY(view->isExpanded(view->nodeModel()->indexOf(reference)));
    QVERIFY(!view->nodeRect(reference->firstChild()).isEmpty());

    // Again on the listed reference: nothing is loaded a second time.
    const int children = reference->childCount();
    // The record count is compared as well as the children, because a second load could append
    // records without adding rows.
    const qint16 records = giNrOfTableFields;
    act();
    QCOMPARE(reference->childCount(), children);
    QCOMPARE(giNrOfTableFields, records);
}

void TestTableFields::dropFromTheMainTreeIsRefused()
{
    frm_TableFields &picker = openPicker();
    const QString before = treeShape(picker.tvwFields());
    std::unique_ptr<QMimeData> data(makeNodeDragData(QStringLiteral("tvwGroups"), QStringLiteral("f_4")));
    QWidget *viewport = picker.tvwFieldsView()->viewport();
    const QPoint at(20, 10);
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    // The events are sent straight to the viewport, as a real drag would need the window system.
    // They hold a plain pointer to the mime data, so the unique_ptr has to outlive them.
    QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    // Over the picker a node of the main tree is only visiting: the copy
    // action, whose pointer is the plain drag symbol.
    QVERIFY(move.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QCOMPARE(move.dropAction(), Qt::CopyAction);

    // The picker's own node is not taken back.
    std::unique_ptr<QMimeData> own(makeNodeDragData(QStringLiteral("tvwFields"), QStringLiteral("t_1")));
    QDragMoveEvent ownMove(at, actions, own.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &ownMove);
    QVERIFY(!ownMove.isAccepted());
    f.expectHostBox(QStringLiteral("qmrs0109"), vbOKOnly + vbExclamation);

    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);

    QCOMPARE(treeShape(picker.tvwFields()), before);
}

void TestTableFields::addFromTheLoadedPickerThenSave()
{
    frm_TableFields &picker = openPicker();
    frm_QuillmarEditor &w = *f.window;
    NodeTree &rows = picker.tvwFields();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
    rows.setSelectedItem(rows.node(QStringLiteral("t_1")));

    picker.cmdApply_Click();

    // The order number goes directly behind f_13, into slot 15; the picker
    // moves on to the customer.
    Node *added = w.tvwGroups().node(QStringLiteral("f_15"));
    QVERIFY(added);
    // The slot number says nothing about the place in the tree: f_15 is the new slot, while its
    // node sits right behind f_13.
    QCOMPARE(added->previous()->key(), QStringLiteral("f_13"));
    QCOMPARE(added->text(), QStringLiteral("dmord100.orno - Order"));
    QCOMPARE(w.tvwGroups().selectedItem(), added);
    QCOMPARE(w.tvwGroups().dropHighlight(), added);
    QCOMPARE(rows.selectedItem()->key(), QStringLiteral("t_2"));
    QCOMPARE(gaFields[15].sLabelDescSO, QStringLiteral("Order"));
    QVERIFY(gbDesignChanged);

    w.mnuFSave_Click();

    QVERIFY(!gbDesignChanged);
    QCOMPARE(f.fieldRow(QStringLiteral("kxadv301"), 15).value("fldn").toString().trimmed(),
             QStringLiteral("dmord100.orno"));
    // Of these two tables the new field must have a row in kxadv308 and none in kxadv302.
    QVERIFY(!f.fieldRow(QStringLiteral("kxadv308"), 15).isEmpty());
    QVERIFY(f.fieldRow(QStringLiteral("kxadv302"), 15).isEmpty());
}

void TestTableFields::referenceWithNothingToList()
{
    // A reference of the orders to a table the dictionary knows but whose
    // fields it does not list.
    const QVariantMap table {{"cpac", "dm"}, {"cmod", "non"}, {"flno", "001"},
                             {"vers", "D01"}, {"rele", "00"}, {"cust", ""}};
    const QVariantMap field {{"cpac", "dm"}, {"cmod", "ord"},  {"flno", "100"}, {"vers", "D01"},
                             {"rele", "00"}, {"cust", ""},     {"fdnm", "rref"}, {"fdno", 90},
                             {"comb", 2},    {"pacd", "dm"},   {"cdom", "cuno"}, {"dept", 0},
                             {"mand", 2},    {"acti", 1},      {"rfpa", "dm"},   {"rfmo", "non"},
                             {"rffn", "001"}, {"rffd", "key1"}, {"clab", "dmcuno"}, {"iniv", ""}};
    // The rows go in before the picker opens, because it lists the main table's fields when it
    // loads. The field's rfpa, rfmo and rffn match the table row's cpac, cmod and flno; no field
    // row is added for that table.
    QVERIFY2(f.dictionary.insert(QStringLiteral("kxadv420"), {table})
                 && f.dictionary.insert(QStringLiteral("kxadv422"), {field}),
             qPrintable(f.dictionary.reason()));
    frm_TableFields &picker = openPicker();
    NodeTree &rows = picker.tvwFields();
    Node *reference = nullptr;
    // nodeAt counts from 1, so the loop runs up to and including count.
    for (int i = 1; i <= rows.count(); ++i) {
        if (rows.nodeAt(i)->text().startsWith(QStringLiteral("dmord100.rref")))
            reference = rows.nodeAt(i);
    }
    QVERIFY(reference);
    QCOMPARE(reference->image(), QStringLiteral("reffield"));
    rows.setSelectedItem(reference);
    const qint16 before = giNrOfTableFields;

    f.expectHostBox(QStringLiteral("qmrs0218"), vbOKOnly + vbExclamation, vbOK,
                    {reference->text().trimmed()});
    picker.tvwFieldsView()->setFocus();
    QTest::keyClick(picker.tvwFieldsView(), Qt::Key_Right, Qt::AltModifier);

    QCOMPARE(reference->childCount(), 0);
    // The picture changes to that of a plain field once the table has listed nothing, so it cannot
    // be used afterwards to tell whether the row is a reference.
    QCOMPARE(reference->image(), QStringLiteral("tablefield"));
    QCOMPARE(giNrOfTableFields, before);
    // The busy state must also be ended on the path that finds no fields and shows a box.
    QVERIFY(!f.platform->busy.isBusy());

    // It is still a reference: a double click asks the host again, and says
    // so again when the table still lists nothing.
    f.expectHostBox(QStringLiteral("qmrs0218"), vbOKOnly + vbExclamation, vbOK,
                    {reference->text().trimmed()});
    picker.tvwFields_DblClick();
    QCOMPARE(reference->childCount(), 0);
    QCOMPARE(giNrOfTableFields, before);
}

void TestTableFields::help()
{
    frm_TableFields &picker = openPicker();
    gsHelpFile = QStringLiteral("/opt/help/hlpqme20.chm");
    picker.cmdHelp_Click();
    QCOMPARE(f.platform->help.calls,
             QStringList {"topic /opt/help/hlpqme20.chm "
                          "/qme/onlinemanual/to_manually_create_a_quillmar.htm"});

    gsHelpFile.clear();
    f.expectHostBox(QStringLiteral("qmrs0115"), vbOKOnly + vbExclamation);
    picker.cmdHelp_Click();
    // Still the one call from before: without a help file the box replaces the help window.
    QCOMPARE(f.platform->help.calls.size(), 1);
}

void TestTableFields::hiddenTableFieldThroughThePicker()
{
    frm_QuillmarEditor &w = f.open();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The order date leaves the form; Shift+9 brings it back, hidden.
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_4")));
    f.expectHostBox(QStringLiteral("qmrs0007"), 52, vbYes,
                    {QStringLiteral("dmord100.odat - Order date")});
    w.mnuEDelete_Click();
    // The name must be free again first, or the key would have no missing field to add and the
    // checks below would prove nothing.
    QVERIFY(!gbFieldNameInUse(QStringLiteral("dmord100.odat")));
    w.tvwGroupsView()->setFocus();

    QTest::keyClick(w.tvwGroupsView(), Qt::Key_ParenLeft, Qt::ShiftModifier);

    QVERIFY(gbFieldNameInUse(QStringLiteral("dmord100.odat")));
    Node *added = w.tvwGroups().selectedItem();
    QVERIFY(added);
    // The field comes back directly under the root, not in the group it was deleted from.
    QCOMPARE(added->parent()->key(), QStringLiteral("g_0"));
    const tField &field = gaFields[size_t(glKeyIndex(added->key()))];
    QCOMPARE(field.sFieldName, QStringLiteral("dmord100.odat"));
    QVERIFY(field.bInitialHidden && field.bInitialHiddenOverview && field.bInitialHiddenDetails);
    QVERIFY(!field.bFieldInSingleOcc);
    // The picker was loaded for it, and stays hidden.
    QVERIFY(w.tableFields());
    QVERIFY(!w.tableFields()->isVisible());
}

void TestTableFields::workflowStatusField_data()
{
    QTest::addColumn<bool>("pickerOpen");
    QTest::newRow("no picker before") << false;
    QTest::newRow("a picker open before") << true;
}

void TestTableFields::workflowStatusField()
{
    QFETCH(bool, pickerOpen);
    frm_QuillmarEditor &w = f.open();
    w.show();
    if (pickerOpen)
        w.mnuOOneTableField_Click();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.tvwGroupsView()->setFocus();
    w.mSelectNode(w.tvwGroups().node(QStringLiteral("f_13")));
    // Calls made while the form and perhaps the picker were opening are left out; the check below
    // counts from this mark.
    const qsizetype mark = f.callMark();
    gsTempPath = f.platform->files->tempPath();
    // Logging is switched on before the key, since the test reads the insertion back from the log.
    gbLogging = true;

    QTest::keyClick(w.tvwGroupsView(), Qt::Key_W, Qt::ControlModifier);

    Node *added = w.tvwGroups().node(QStringLiteral("f_13"))->next();
    QVERIFY(added);
    QCOMPARE(added->image(), QStringLiteral("workflowfield"));
    const tField &field = gaFields[size_t(glKeyIndex(added->key()))];
    QCOMPARE(field.sFieldName, QStringLiteral("kxocm999.stts"));
    QCOMPARE(qint32(field.lFieldType), glGetEnumValue(gaFieldTypes, QStringLiteral("workflow.status")));
    QVERIFY(field.bInitialHidden && field.bInitialHiddenOverview && field.bInitialHiddenDetails);
    QCOMPARE(logLines(QStringLiteral("Workflow Status Field")),
             QStringList {"Workflow Status Field 'kxocm999.stts' Inserted into Tree"});
    const QStringList calls = f.calls({QStringLiteral("get.table.vrc"),
                                       QStringLiteral("am_define_full_query")},
                                      mark);
    // Guards the two index accesses that follow, and prints the calls found if there are too few.
    QVERIFY2(calls.size() >= 2, qPrintable(calls.join(QLatin1Char('\n'))));
    QVERIFY(calls.at(0).startsWith(QStringLiteral("get.table.vrc(\"kx\",\"ocm\",\"999\",1,")));
    QVERIFY(calls.at(1).contains(
        QStringLiteral("kxadv422._index1 = {'kx','ocm','999','K01 ','00','    ','stts'}")));
    QVERIFY(!gvWorkflowMode);
    // Holds for both data rows: a picker that was open before the command is unloaded afterwards
    // too, and not just hidden.
    QVERIFY(!gbTableFieldsLoaded);
    QCOMPARE(w.tableFields(), nullptr);
    QCOMPARE(tableFieldPickerServices(), nullptr);
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible() || window == &w, qPrintable(window->objectName()));
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTableFields)
#include "tst_tablefields.moc"
