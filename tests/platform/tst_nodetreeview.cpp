#include "platform/ImageList.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeModel.h"
#include "platform/NodeTreeView.h"
#include "platform/TreeImages.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>

using namespace qme;

namespace {

// g_0 holds g_1 (expanded: f_1, f_2 expanded with f_3) and g_2 (collapsed: f_4).
const char kBase[] = "add g_0 last -; add g_1 last g_0; add f_1 last g_1; add f_2 last g_1;"
                     "add f_3 last f_2; add g_2 last g_0; add f_4 last g_2;"
                     "expand g_0; expand g_1; expand f_2";

QString keyOf(const Node *node)
{
    return node ? node->key() : QStringLiteral("-");
}

// One node of a shape: its key, "=" and its text when that differs, "+" when
// it is expanded.
QString entry(const QString &key, const QString &text, bool expanded)
{
    QString result = key;
    if (text != key)
        result += QLatin1Char('=') + text;
    if (expanded)
        result += QLatin1Char('+');
    return result;
}

// The tree in pre-order: siblings separated by ",", children in parentheses.
QString treeShape(const Node *first)
{
    QStringList siblings;
    for (const Node *n = first; n; n = n->next()) {
        QString e = entry(n->key(), n->text(), n->isExpanded());
        if (n->firstChild())
            e += QLatin1Char('(') + treeShape(n->firstChild()) + QLatin1Char(')');
        siblings.append(e);
    }
    return siblings.join(QLatin1Char(','));
}

// The same shape as the view shows it: the model's rows and the view's
// expanded states.
QString viewShape(const NodeTreeView &view, const QModelIndex &parent = QModelIndex())
{
    const QAbstractItemModel *model = view.model();
    QStringList siblings;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        QString e = entry(index.data(NodeTreeModel::NodeKeyRole).toString(),
                          index.data(Qt::DisplayRole).toString(), view.isExpanded(index));
        if (model->rowCount(index) > 0)
            e += QLatin1Char('(') + viewShape(view, index) + QLatin1Char(')');
        siblings.append(e);
    }
    return siblings.join(QLatin1Char(','));
}

// The keys of the expanded nodes, sorted.
QString expandedKeys(const NodeTree &tree)
{
    QStringList keys;
    for (int i = 1; i <= tree.count(); ++i) {
        if (tree.nodeAt(i)->isExpanded())
            keys.append(tree.nodeAt(i)->key());
    }
    std::sort(keys.begin(), keys.end());
    return keys.join(QLatin1Char(','));
}

// Runs statements on the tree, separated by ";":
//   add KEY first|last|next|previous|child RELATIVE   ("-": no relative)
//   remove KEY, parent KEY NEWPARENT, expand KEY, collapse KEY,
//   text KEY TEXT, image KEY IMAGE, key KEY NEWKEY, select KEY, highlight KEY, clear
// Returns the first statement the tree refused, or an empty string.
QString run(NodeTree &tree, const QString &script)
{
    const QStringList statements = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &statement : statements) {
        const QStringList w = statement.simplified().split(QLatin1Char(' '));
        const QString &op = w.at(0);
        auto node = [&](int i) {
            return w.value(i) == QLatin1String("-") ? nullptr : tree.node(w.value(i));
        };
        bool ok = true;
        if (op == QLatin1String("add")) {
            static const QStringList relations = {QStringLiteral("first"), QStringLiteral("last"),
                                                  QStringLiteral("next"), QStringLiteral("previous"),
                                                  QStringLiteral("child")};
            const int relation = int(relations.indexOf(w.value(2)));
            ok = relation >= 0
                    && tree.add(node(3), NodeTree::Relation(relation), w.at(1), w.at(1)) != nullptr;
        } else if (op == QLatin1String("remove")) {
            ok = tree.remove(w.value(1));
        } else if (op == QLatin1String("parent")) {
            ok = tree.setParent(node(1), node(2));
        } else if (op == QLatin1String("expand") || op == QLatin1String("collapse")) {
            ok = node(1) != nullptr;
            if (ok)
                node(1)->setExpanded(op == QLatin1String("expand"));
        } else if (op == QLatin1String("text")) {
            ok = node(1) != nullptr;
            if (ok)
                node(1)->setText(w.value(2));
        } else if (op == QLatin1String("image")) {
            ok = node(1) != nullptr;
            if (ok)
                node(1)->setImage(w.value(2));
        } else if (op == QLatin1String("key")) {
            ok = node(1) && node(1)->setKey(w.value(2));
        } else if (op == QLatin1String("select")) {
            ok = tree.setSelectedItem(node(1));
        } else if (op == QLatin1String("highlight")) {
            ok = tree.setDropHighlight(node(1));
        } else if (op == QLatin1String("clear")) {
            tree.clear();
        } else {
            ok = false;
        }
        if (!ok)
            return statement.simplified();
    }
    return QString();
}

// A window with the view over a tree and a line edit to take the focus.
struct Fixture
{
    NodeTree tree;
    QWidget window;
    NodeTreeView *view;
    QLineEdit *other;

    Fixture() : view(new NodeTreeView(&window)), other(new QLineEdit(&window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        view->setNodeTree(&tree);
        window.resize(320, 320);
    }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QModelIndex index(const QString &key) const { return view->nodeModel()->indexOf(tree.node(key)); }
    QRect rect(const QString &key) const { return view->nodeRect(tree.node(key)); }
};

// How many pixels of the row of key show colour.
int pixelsOf(const Fixture &f, const QString &key, const QColor &colour)
{
    const QImage image = f.view->viewport()->grab().toImage();
    const QRect rect = f.rect(key);
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    }
    return count;
}

QString signalled(const QSignalSpy &spy)
{
    QStringList keys;
    for (const QList<QVariant> &arguments : spy)
        keys.append(keyOf(qvariant_cast<Node *>(arguments.at(0))));
    return keys.join(QLatin1Char(','));
}

} // namespace

class NodeTreeViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void viewMirrorsTheTree_data();
    void viewMirrorsTheTree();
    void modelForwardsTheTreesNotifications_data();
    void modelForwardsTheTreesNotifications();
    void attachingShowsAnExistingTree();
    void imagesComeFromTheImageList_data();
    void imagesComeFromTheImageList();

    void mouseSelectsAndExpands_data();
    void mouseSelectsAndExpands();
    void keysSelectAndExpand_data();
    void keysSelectAndExpand();
    void treeSelectionShowsInTheView_data();
    void treeSelectionShowsInTheView();
    void dropHighlightIsPaintedApartFromTheSelection();

    void nodeAtHitsTheRows_data();
    void nodeAtHitsTheRows();
    void scrollToNodeExpandsAncestorsInTheTree_data();
    void scrollToNodeExpandsAncestorsInTheTree();
    void invisibleTreeKeepsTheFocus();
};

void NodeTreeViewTest::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void NodeTreeViewTest::viewMirrorsTheTree_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("shape");

    QTest::newRow("base") << "" << "g_0+(g_1+(f_1,f_2+(f_3)),g_2(f_4))";
    QTest::newRow("first child") << "add f_5 first g_2; add f_6 first g_1"
                                 << "g_0+(g_1+(f_6,f_1,f_2+(f_3)),g_2(f_5,f_4))";
    QTest::newRow("last and child") << "add f_5 last g_1; add f_6 child f_1"
                                    << "g_0+(g_1+(f_1(f_6),f_2+(f_3),f_5),g_2(f_4))";
    QTest::newRow("next and previous") << "add f_5 next f_1; add f_6 previous f_1; add f_7 next f_2"
                                       << "g_0+(g_1+(f_6,f_1,f_5,f_2+(f_3),f_7),g_2(f_4))";
    QTest::newRow("root level") << "add r_1 first -; add r_2 last -; add r_3 next -"
                                << "r_1,g_0+(g_1+(f_1,f_2+(f_3)),g_2(f_4)),r_2,r_3";
    QTest::newRow("remove leaf") << "remove f_1" << "g_0+(g_1+(f_2+(f_3)),g_2(f_4))";
    QTest::newRow("remove subtree") << "remove g_1" << "g_0+(g_2(f_4))";
    QTest::newRow("remove last child") << "remove f_3; add f_5 last f_2"
                                       << "g_0+(g_1+(f_1,f_2+(f_5)),g_2(f_4))";
    QTest::newRow("re-parent subtree under collapsed")
            << "parent g_1 g_2" << "g_0+(g_2(g_1+(f_1,f_2+(f_3)),f_4))";
    QTest::newRow("re-parent subtree, then open")
            << "parent g_1 g_2; expand g_2" << "g_0+(g_2+(g_1+(f_1,f_2+(f_3)),f_4))";
    QTest::newRow("re-parent to root level") << "parent f_2 -" << "f_2+(f_3),g_0+(g_1+(f_1),g_2(f_4))";
    QTest::newRow("re-parent within the parent") << "parent f_2 g_1"
                                                 << "g_0+(g_1+(f_2+(f_3),f_1),g_2(f_4))";
    QTest::newRow("re-parent deeper") << "parent g_2 f_3; expand f_3"
                                      << "g_0+(g_1+(f_1,f_2+(f_3+(g_2(f_4)))))";
    QTest::newRow("collapsed subtree moves and opens")
            << "collapse f_2; collapse g_1; parent g_1 g_2; expand g_2; expand f_2"
            << "g_0+(g_2+(g_1(f_1,f_2+(f_3)),f_4))";
    QTest::newRow("add into a moved subtree") << "parent g_1 g_2; add f_5 last g_1; expand g_2"
                                              << "g_0+(g_2+(g_1+(f_1,f_2+(f_3),f_5),f_4))";
    QTest::newRow("expand and collapse") << "collapse g_1; expand g_2; collapse f_2"
                                         << "g_0+(g_1(f_1,f_2(f_3)),g_2+(f_4))";
    QTest::newRow("collapse the root keeps the rest") << "collapse g_0; expand g_2"
                                                      << "g_0(g_1+(f_1,f_2+(f_3)),g_2+(f_4))";
    QTest::newRow("expanded leaf gets a child") << "expand f_1; add f_5 last f_1"
                                                << "g_0+(g_1+(f_1+(f_5),f_2+(f_3)),g_2(f_4))";
    QTest::newRow("rename and retext") << "key f_1 f_9; text f_2 Two; text g_0 Form"
                                       << "g_0=Form+(g_1+(f_9=f_1,f_2=Two+(f_3)),g_2(f_4))";
    QTest::newRow("clear and refill") << "clear; add a last -; add b last a; expand a; add c last b"
                                      << "a+(b(c))";
}

void NodeTreeViewTest::viewMirrorsTheTree()
{
    QFETCH(QString, script);
    QFETCH(QString, shape);

    Fixture f;
    QAbstractItemModelTester tester(f.view->nodeModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    QCOMPARE(run(f.tree, script), QString());
    QCOMPARE(treeShape(f.tree.firstRootNode()), shape);
    QCOMPARE(viewShape(*f.view), shape);
    QCoreApplication::processEvents(); // the view's delayed layout
    QCOMPARE(viewShape(*f.view), shape);
}

void NodeTreeViewTest::modelForwardsTheTreesNotifications_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("log");

    QTest::newRow("add") << "add f_5 last g_2" << "added f_5";
    QTest::newRow("remove") << "remove g_1" << "removing g_1";
    QTest::newRow("remove the selection") << "select f_3; remove f_2"
                                          << "selection f_3; removing f_2; selection -";
    QTest::newRow("move") << "parent g_2 g_1" << "moved g_2";
    QTest::newRow("text") << "text f_1 One" << "changed f_1";
    QTest::newRow("expand") << "expand g_2" << "changed g_2; expanded g_2 1";
    QTest::newRow("collapse") << "collapse g_1" << "changed g_1; expanded g_1 0";
    QTest::newRow("drop highlight") << "highlight f_4; highlight -" << "highlight f_4; highlight -";
    QTest::newRow("clear") << "clear" << "removing g_0";
}

void NodeTreeViewTest::modelForwardsTheTreesNotifications()
{
    QFETCH(QString, script);
    QFETCH(QString, log);

    Fixture f;
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    NodeTreeModel *model = f.view->nodeModel();
    QStringList seen;
    // Each entry also says whether the model already (or, for a removal,
    // still) holds the node when the signal comes.
    auto note = [&](const QString &what, Node *node) {
        seen.append(what + QLatin1Char(' ') + keyOf(node)
                    + (model->indexOf(node).isValid() ? QString() : QStringLiteral(" (not in the model)")));
    };
    connect(model, &NodeTreeModel::nodeAdded, this, [&](Node *n) { note(QStringLiteral("added"), n); });
    connect(model, &NodeTreeModel::nodeAboutToBeRemoved, this,
            [&](Node *n) { note(QStringLiteral("removing"), n); });
    connect(model, &NodeTreeModel::nodeMoved, this, [&](Node *n) {
        note(QStringLiteral("moved"), n);
        if (model->parent(model->indexOf(n)) != model->indexOf(n->parent()))
            seen.append(QStringLiteral("model has the old parent"));
    });
    connect(model, &NodeTreeModel::nodeChanged, this, [&](Node *n) { note(QStringLiteral("changed"), n); });
    connect(model, &NodeTreeModel::expandedChanged, this, [&](Node *n, bool expanded) {
        seen.append(QStringLiteral("expanded %1 %2").arg(keyOf(n)).arg(int(expanded)));
    });
    connect(model, &NodeTreeModel::selectionChanged, this,
            [&] { seen.append(QStringLiteral("selection ") + keyOf(f.tree.selectedItem())); });
    connect(model, &NodeTreeModel::dropHighlightChanged, this,
            [&] { seen.append(QStringLiteral("highlight ") + keyOf(f.tree.dropHighlight())); });

    QCOMPARE(run(f.tree, script), QString());
    QCOMPARE(seen.join(QStringLiteral("; ")), log);
}

void NodeTreeViewTest::attachingShowsAnExistingTree()
{
    Fixture f;
    f.view->setNodeTree(nullptr);
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select f_3")), QString());
    QCOMPARE(f.view->model()->rowCount(), 0);
    QVERIFY(f.tree.observer() == nullptr);

    f.view->setNodeTree(&f.tree);
    QCOMPARE(viewShape(*f.view), treeShape(f.tree.firstRootNode()));
    QCOMPARE(f.view->currentIndex(), f.index(QStringLiteral("f_3")));
    QCOMPARE(run(f.tree, QStringLiteral("add f_5 last g_2")), QString());
    QCOMPARE(viewShape(*f.view), QStringLiteral("g_0+(g_1+(f_1,f_2+(f_3)),g_2(f_4,f_5))"));
}

void NodeTreeViewTest::imagesComeFromTheImageList_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("shown");

    QTest::newRow("base image") << "group" << true;
    QTest::newRow("overlay image") << "reffieldbutton" << true;
    QTest::newRow("no image") << "" << false;
    QTest::newRow("unknown key") << "Group" << false;
}

void NodeTreeViewTest::imagesComeFromTheImageList()
{
    QFETCH(QString, image);
    QFETCH(bool, shown);

    const ImageList images = treeImages();
    Fixture f;
    f.view->setImageList(&images);
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; image f_3 session")), QString());
    const QModelIndex index = f.index(QStringLiteral("f_3"));
    QSignalSpy changes(f.view->model(), &QAbstractItemModel::dataChanged);

    f.tree.node(QStringLiteral("f_3"))->setImage(image);

    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toModelIndex(), index);
    const QVariant decoration = index.data(Qt::DecorationRole);
    QCOMPARE(decoration.isValid(), shown);
    if (shown) {
        const QImage expected = images.pixmap(image).toImage();
        QCOMPARE(qvariant_cast<QIcon>(decoration).pixmap(16, 16).toImage(), expected);
    }

    // Without an image list no node has an image.
    f.view->setImageList(nullptr);
    QVERIFY(!index.data(Qt::DecorationRole).isValid());
}

void NodeTreeViewTest::mouseSelectsAndExpands_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<QString>("signalled");
    QTest::addColumn<QString>("expanded");

    QTest::newRow("click a node") << "g_0" << "click" << "f_1" << "f_1" << "f_1" << "f_2,g_0,g_1";
    QTest::newRow("click with nothing selected") << "-" << "click" << "f_3" << "f_3" << "f_3"
                                                 << "f_2,g_0,g_1";
    QTest::newRow("click the selected node") << "g_2" << "click" << "g_2" << "g_2" << "g_2"
                                             << "f_2,g_0,g_1";
    QTest::newRow("open with the mark") << "g_0" << "mark" << "g_2" << "g_0" << "" << "f_2,g_0,g_1,g_2";
    QTest::newRow("close with the mark") << "f_3" << "mark" << "f_2" << "f_3" << "" << "g_0,g_1";
    QTest::newRow("double click opens") << "g_0" << "double" << "g_2" << "g_2" << "g_2"
                                        << "f_2,g_0,g_1,g_2";
    QTest::newRow("double click closes") << "g_1" << "double" << "g_1" << "g_1" << "g_1"
                                         << "f_2,g_0";
    QTest::newRow("right button") << "g_0" << "right" << "f_1" << "g_0" << "" << "f_2,g_0,g_1";
    QTest::newRow("below the nodes") << "f_1" << "below" << "g_2" << "f_1" << "" << "f_2,g_0,g_1";
}

void NodeTreeViewTest::mouseSelectsAndExpands()
{
    QFETCH(QString, selected);
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, signalled);
    QFETCH(QString, expanded);

    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select ") + selected), QString());
    QSignalSpy spy(f.view, &NodeTreeView::nodeSelected);
    const QRect rect = f.rect(target);
    QVERIFY(rect.isValid());
    QWidget *viewport = f.view->viewport();

    if (action == QLatin1String("click")) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center());
    } else if (action == QLatin1String("mark")) {
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          QPoint(rect.left() - f.view->indentation() / 2, rect.center().y()));
    } else if (action == QLatin1String("double")) {
        // A double click arrives as a click and then the double click.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, rect.center());
    } else if (action == QLatin1String("right")) {
        QTest::mouseClick(viewport, Qt::RightButton, {}, rect.center());
    } else if (action == QLatin1String("below")) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(rect.center().x(), rect.bottom() + 40));
    }

    QCOMPARE(keyOf(f.tree.selectedItem()), selectedAfter);
    QCOMPARE(::signalled(spy), signalled);
    QCOMPARE(expandedKeys(f.tree), expanded);
    QCOMPARE(viewShape(*f.view), treeShape(f.tree.firstRootNode()));
    QCOMPARE(f.view->currentIndex(), f.index(selectedAfter));
}

void NodeTreeViewTest::keysSelectAndExpand_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<QString>("signalled");
    QTest::addColumn<QString>("expanded");

    QTest::newRow("down") << "g_0" << QList<int>{Qt::Key_Down} << "g_1" << "g_1" << "f_2,g_0,g_1";
    QTest::newRow("down into an open node") << "f_1" << QList<int>{Qt::Key_Down, Qt::Key_Down} << "f_3"
                                            << "f_2,f_3" << "f_2,g_0,g_1";
    QTest::newRow("down past a closed node") << "g_2" << QList<int>{Qt::Key_Down} << "g_2" << ""
                                             << "f_2,g_0,g_1";
    QTest::newRow("up") << "g_2" << QList<int>{Qt::Key_Up} << "f_3" << "f_3" << "f_2,g_0,g_1";
    QTest::newRow("end") << "g_0" << QList<int>{Qt::Key_End} << "g_2" << "g_2" << "f_2,g_0,g_1";
    QTest::newRow("down with nothing selected") << "-" << QList<int>{Qt::Key_Down} << "g_0" << "g_0"
                                                << "f_2,g_0,g_1";
    QTest::newRow("left to the parent") << "f_1" << QList<int>{Qt::Key_Left} << "g_1" << "g_1"
                                        << "f_2,g_0,g_1";
    QTest::newRow("left closes") << "g_1" << QList<int>{Qt::Key_Left} << "g_1" << "" << "f_2,g_0";
    QTest::newRow("right opens") << "g_2" << QList<int>{Qt::Key_Right} << "g_2" << ""
                                 << "f_2,g_0,g_1,g_2";
    QTest::newRow("right opens, down enters") << "g_2" << QList<int>{Qt::Key_Right, Qt::Key_Down}
                                              << "f_4" << "f_4" << "f_2,g_0,g_1,g_2";
}

void NodeTreeViewTest::keysSelectAndExpand()
{
    QFETCH(QString, selected);
    QFETCH(QList<int>, keys);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, signalled);
    QFETCH(QString, expanded);

    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select ") + selected), QString());
    QSignalSpy spy(f.view, &NodeTreeView::nodeSelected);

    for (int key : keys)
        QTest::keyClick(f.view, Qt::Key(key));

    QCOMPARE(keyOf(f.tree.selectedItem()), selectedAfter);
    QCOMPARE(::signalled(spy), signalled);
    QCOMPARE(expandedKeys(f.tree), expanded);
    QCOMPARE(viewShape(*f.view), treeShape(f.tree.firstRootNode()));
}

void NodeTreeViewTest::treeSelectionShowsInTheView_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("current");

    QTest::newRow("nothing selected") << "" << "-";
    QTest::newRow("shown node") << "select f_3" << "f_3";
    QTest::newRow("node in a closed group") << "select f_4" << "f_4";
    QTest::newRow("cleared") << "select f_3; select -" << "-";
    QTest::newRow("selected node removed") << "select f_3; remove f_3" << "-";
    QTest::newRow("ancestor removed") << "select f_3; remove g_1" << "-";
    QTest::newRow("other node removed") << "select f_3; remove f_1" << "f_3";
    QTest::newRow("selected node moved") << "select f_3; parent f_3 g_2" << "f_3";
    QTest::newRow("cleared tree") << "select f_3; clear" << "-";
}

void NodeTreeViewTest::treeSelectionShowsInTheView()
{
    QFETCH(QString, script);
    QFETCH(QString, current);

    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    QSignalSpy spy(f.view, &NodeTreeView::nodeSelected);

    QCOMPARE(run(f.tree, script), QString());

    QCOMPARE(keyOf(f.tree.selectedItem()), current);
    QCOMPARE(keyOf(f.view->nodeModel()->node(f.view->currentIndex())), current);
    const QModelIndexList rows = f.view->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), current == QLatin1String("-") ? 0 : 1);
    if (!rows.isEmpty())
        QCOMPARE(rows.first(), f.index(current));
    QCOMPARE(spy.size(), 0);

    // The focus coming in changes nothing either.
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(f.other->hasFocus());
    f.view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(f.view->hasFocus());
    QCOMPARE(keyOf(f.tree.selectedItem()), current);
    QCOMPARE(keyOf(f.view->nodeModel()->node(f.view->currentIndex())), current);
    QCOMPARE(spy.size(), 0);
}

void NodeTreeViewTest::dropHighlightIsPaintedApartFromTheSelection()
{
    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase) + QStringLiteral("; select f_1")), QString());
    const QColor highlight = f.view->palette().color(QPalette::Active, QPalette::Highlight);
    const QString g2 = QStringLiteral("g_2");
    QCOMPARE(pixelsOf(f, g2, highlight), 0);

    // Another widget has the focus, as when another window is in front.
    f.other->setFocus();
    QCOMPARE(run(f.tree, QStringLiteral("highlight g_2")), QString());
    QVERIFY(!f.view->hasFocus());

    const int highlighted = pixelsOf(f, g2, highlight);
    QVERIFY2(highlighted > f.rect(g2).width() * f.rect(g2).height() / 3,
             qPrintable(QStringLiteral("%1 highlighted pixels").arg(highlighted)));
    QCOMPARE(pixelsOf(f, QStringLiteral("f_2"), highlight), 0);
    QCOMPARE(keyOf(f.tree.selectedItem()), QStringLiteral("f_1"));
    QCOMPARE(f.view->selectionModel()->selectedRows(), QModelIndexList{f.index(QStringLiteral("f_1"))});

    // Moving the selection leaves the highlight; clearing the highlight
    // leaves the selection.
    QCOMPARE(run(f.tree, QStringLiteral("select f_2")), QString());
    QCOMPARE(keyOf(f.tree.dropHighlight()), g2);
    QVERIFY(pixelsOf(f, g2, highlight) == highlighted);
    QCOMPARE(run(f.tree, QStringLiteral("highlight -")), QString());
    QCOMPARE(pixelsOf(f, g2, highlight), 0);
    QCOMPARE(keyOf(f.tree.selectedItem()), QStringLiteral("f_2"));
}

void NodeTreeViewTest::nodeAtHitsTheRows_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("hit");

    QTest::newRow("centre of the root") << "g_0" << "centre" << "g_0";
    QTest::newRow("centre of a nested node") << "f_3" << "centre" << "f_3";
    QTest::newRow("left end of a node") << "f_1" << "left" << "f_1";
    QTest::newRow("bottom edge") << "f_2" << "bottom" << "f_2";
    QTest::newRow("below the last row") << "g_2" << "below" << "-";
}

void NodeTreeViewTest::nodeAtHitsTheRows()
{
    QFETCH(QString, key);
    QFETCH(QString, where);
    QFETCH(QString, hit);

    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    const QRect rect = f.rect(key);
    QVERIFY(rect.isValid());
    QPoint pos = rect.center();
    if (where == QLatin1String("left"))
        pos.setX(rect.left());
    else if (where == QLatin1String("bottom"))
        pos.setY(rect.bottom());
    else if (where == QLatin1String("below"))
        pos.setY(rect.bottom() + rect.height());
    QCOMPARE(keyOf(f.view->nodeAt(pos)), hit);
}

void NodeTreeViewTest::scrollToNodeExpandsAncestorsInTheTree_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expanded");

    QTest::newRow("deep node in closed groups") << "" << "f_50_2" << "g_0,g_50";
    QTest::newRow("closed group in an open root") << "g_0" << "g_55" << "g_0";
    QTest::newRow("node of an open group") << "g_0; expand g_57" << "f_57_1" << "g_0,g_57";
    QTest::newRow("root level node") << "" << "g_0" << "";
    QTest::newRow("unknown node") << "" << "-" << "";
}

void NodeTreeViewTest::scrollToNodeExpandsAncestorsInTheTree()
{
    QFETCH(QString, open);
    QFETCH(QString, target);
    QFETCH(QString, expanded);

    Fixture f;
    f.window.resize(240, 200);
    QVERIFY(f.show());
    QStringList script{QStringLiteral("add g_0 last -")};
    for (int g = 1; g < 60; ++g) {
        script.append(QStringLiteral("add g_%1 last g_0").arg(g));
        for (int i = 1; i <= 3; ++i)
            script.append(QStringLiteral("add f_%1_%2 last g_%1").arg(g).arg(i));
    }
    if (!open.isEmpty())
        script.append(QStringLiteral("expand ") + open);
    QCOMPARE(run(f.tree, script.join(QLatin1Char(';'))), QString());
    const int scrolledBefore = f.view->verticalScrollBar()->value();

    f.view->scrollToNode(f.tree.node(target));

    QCOMPARE(expandedKeys(f.tree), expanded);
    QCOMPARE(viewShape(*f.view), treeShape(f.tree.firstRootNode()));
    if (target != QLatin1String("-")) {
        const QRect rect = f.rect(target);
        QVERIFY(rect.isValid());
        QVERIFY(f.view->viewport()->rect().contains(rect));
    }
    if (target.startsWith(QLatin1String("f_5")) || target == QLatin1String("g_55"))
        QVERIFY(f.view->verticalScrollBar()->value() > scrolledBefore);
}

void NodeTreeViewTest::invisibleTreeKeepsTheFocus()
{
    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(run(f.tree, QString::fromLatin1(kBase)), QString());
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.view->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f.view);

    f.view->setTreeVisible(false);
    QCOMPARE(QApplication::focusWidget(), f.view);
    QVERIFY(f.view->isVisible());
    QVERIFY(!f.view->isTreeVisible());
    QVERIFY(!f.view->updatesEnabled());

    // Bulk work while invisible still reaches the view.
    QCOMPARE(run(f.tree, QStringLiteral("add f_5 last g_2; parent g_1 g_2; expand g_2")), QString());
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), f.view);

    f.view->setTreeVisible(true);
    QVERIFY(f.view->isTreeVisible());
    QVERIFY(f.view->updatesEnabled());
    QCOMPARE(QApplication::focusWidget(), f.view);
    QCOMPARE(viewShape(*f.view), QStringLiteral("g_0+(g_2+(g_1+(f_1,f_2+(f_3)),f_4,f_5))"));
}

QTEST_MAIN(NodeTreeViewTest)
#include "tst_nodetreeview.moc"
