// The hidden-field commands on the demo form as the editor opens it against
// the simulated host: the views of its field names and the overview copies
// made through a recording clipboard.

#include "EditorRunFixture.h"
#include "TreeTestSupport.h"

#include <QKeyEvent>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The demo form's names: the overview's fields in both views, the details'
// fields in the single-occurrence view only; the three delivery address
// lines share the name of the first.
const QStringList kDemoViews = {
    QStringLiteral("dmord100.orno ttf_1"), QStringLiteral("dmord100.cuno ttf_2"),
    QStringLiteral("dmcom010.dsca ttf_3"), QStringLiteral("dmord100.odat ttf_4"),
    QStringLiteral("dmord100.stat ttf_5"), QStringLiteral("label.only tff_6"),
    QStringLiteral("dmord100.amnt tff_7"), QStringLiteral("dmord100.appr tff_8"),
    QStringLiteral("dmord100.note tff_9"), QStringLiteral("dmord100.dlad tff_10"),
    QStringLiteral("dmord100.item tff_13"), QStringLiteral("picture.field tfp_14")};

const QStringList kCopied = {QStringLiteral("f_6"),  QStringLiteral("f_7"), QStringLiteral("f_8"),
                             QStringLiteral("f_9"),  QStringLiteral("f_10"),
                             QStringLiteral("f_13"), QStringLiteral("p_14")};

} // namespace

class TestHiddenFieldsRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
    }

    void viewsOfTheDemoForm();
    void overviewCopiesOfTheDemoForm();
    void shiftNineRunsFromTheTree();

private:
    EditorRunFixture f;
};

void TestHiddenFieldsRun::viewsOfTheDemoForm()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    TreeCommands::FieldViews views;
    TreeCommands::mCollectFieldViews(true, 0, views, true, true);
    QStringList described;
    for (const TreeCommands::FieldViews::Entry &e : views.entries())
        described << e.sFieldName + QLatin1Char(' ') + e.sViews;
    QCOMPARE(described, kDemoViews);
}

void TestHiddenFieldsRun::overviewCopiesOfTheDemoForm()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    RecordingClipboardXml clipboard(&w.treeCommands());
    const Node *lastBefore = w.tvwGroups().node(kRootKey)->lastChild();
    w.treeCommands().mAddHiddenOverviewCopies();

    QStringList expected;
    for (const QString &key : kCopied)
        expected << QStringLiteral("export %1 1").arg(key) << QStringLiteral("paste g_0 1");
    QCOMPARE(clipboard.calls, expected);
    // The first copy follows what the root held and is the current node.
    Node *root = w.tvwGroups().node(kRootKey);
    QCOMPARE(root->childCount(), 2 + kCopied.size());
    Node *first = lastBefore->next();
    QVERIFY(first);
    QCOMPARE(w.tvwGroups().selectedItem(), first);
    QCOMPARE(w.tvwGroups().dropHighlight(), first);
    QCOMPARE(gaFields[size_t(glKeyIndex(first->key()))].sFieldName, QStringLiteral("label.only"));
    QVERIFY(gbDesignChanged);
}

void TestHiddenFieldsRun::shiftNineRunsFromTheTree()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    const QString before = treeShape(w.tvwGroups());
    gbDesignChanged = false;

    QKeyEvent key(QEvent::KeyPress, Qt::Key_ParenLeft, Qt::ShiftModifier, QStringLiteral("("));
    // A key that does not go to the tree runs nothing.
    QVERIFY(!w.mHandleKey(&key, false));
    QVERIFY(!gbDesignChanged);
    // The tree still sees the key; the command marks the design changed even
    // though every column of dmord100 has its field already.
    QVERIFY(!w.mHandleKey(&key, true));
    QVERIFY(gbDesignChanged);
    QCOMPARE(treeShape(w.tvwGroups()), before);
}

QTEST_MAIN(TestHiddenFieldsRun)
#include "tst_hiddenfieldsrun.moc"
