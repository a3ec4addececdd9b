// The commands that add initially hidden fields, without a window: the
// views of the field names walked from the model's links, the overview
// copies made through the clipboard, and what both leave alone when the
// session or the form does not allow them.

#include "TreeTestSupport.h"
#include "model/Domains.h"
#include "model/Links.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

using Entry = TreeCommands::FieldViews::Entry;

QStringList described(const QList<Entry> &entries)
{
    QStringList lines;
    for (const Entry &e : entries)
        lines << e.sFieldName + QLatin1Char(' ') + e.sViews;
    return lines;
}

// The form, in both views, holds the overview g_1 (both views) and the
// details g_2 (single-occurrence view only):
//   g_1: f_1 "ovw.a" (both views), f_2 "both" (multi only)
//   g_2: f_3 "det.a" (both views, its group keeps it out of the overview),
//        f_4 "both" (single only), f_5 "det.b" (single only) with its
//        child f_6 "det.c" (single only)
// linked from the tree.
void buildViewsDesign(NodeTree &tree)
{
    DesignBuilder b(tree);
    gaGroups[0].bGroupInSingleOcc = true;
    gaGroups[0].bGroupInMultiOcc = true;
    Node *overview = b.group(b.form(), 1);
    gaGroups[1].bGroupInMultiOcc = true;
    Node *details = b.group(b.form(), 2);
    const auto field = [&b](Node *parent, qint32 slot, const char *name, bool so, bool mo) {
        Node *node = b.field(parent, slot, qint16(slot * 10), 5, QString::fromLatin1(name));
        gaFields[size_t(slot)].bFieldInSingleOcc = so;
        gaFields[size_t(slot)].bFieldInMultiOcc = mo;
        return node;
    };
    field(overview, 1, "ovw.a", true, true);
    field(overview, 2, "both", false, true);
    field(details, 3, "det.a", true, true);
    field(details, 4, "both", true, false);
    Node *detB = field(details, 5, "det.b", true, false);
    field(detB, 6, "det.c", true, false);
    b.finish();
    QVERIFY(gRebuildPointers());
}

const QStringList kDesignViews = {
    QStringLiteral("ovw.a ttf_1"), QStringLiteral("det.a tff_3"), QStringLiteral("both ttf_2"),
    QStringLiteral("det.b tff_5"), QStringLiteral("det.c tff_6")};

// A top-level row of the picker for a column of dmcom010: its domain "dm" +
// domain, loaded with that data type, the element of an array column, a
// combined column, its image.
struct CustomerColumn
{
    const char *field;
    const char *domain;
    qint16 dataType = 6;
    qint16 element = 0;
    bool combined = false;
    const char *image = "tablefield";
};

// A domain "dm" + code as the domain fetch leaves it.
qint16 loadedDomain(const char *code, qint16 dataType)
{
    const qint16 index = giFindOrAddDomain(QStringLiteral("dm") + QLatin1String(code));
    tDomain &d = gaDomains[size_t(index)];
    d.lDataType = dataType;
    d.sDataTypeDesc = QStringLiteral("type %1").arg(dataType);
    d.iMaxDispLen = 10;
    d.iMaxInpLen = 10;
    return index;
}

// What a run that changes nothing leaves for the three kinds of refusal.
enum class Refusal { ReadOnly, NoMainTable, OtherSessionType, FormVersion9 };

} // namespace

Q_DECLARE_METATYPE(Refusal)

class TestHiddenTableFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void collectionOrder();
    void viewsOfTheFieldNames();
    void brokenLinksEndOrSkip_data();
    void brokenLinksEndOrSkip();

    void overviewCopies();
    void formNotInBothViewsCopiesNothing_data();
    void formNotInBothViewsCopiesNothing();
    void refusedSessionChangesNothing_data();
    void refusedSessionChangesNothing();
    void fieldDraggedOutOfTheOverviewGetsItsCopy();
    void fieldDeletedJustBeforeIsNotWalked();

    void hiddenTableFields();
    void arrayAndCombinedColumns();
    void refusedRowKeepsItsPlaceAsTheCurrentNode();
    void referenceBringsItsDescription();
    void noRowsWithoutAPicker();

private:
    QStringList copiedKeys() const;
    // A form without a design in a session on dmcom010, and a picker whose
    // top-level rows t_1, t_2, ... are the columns.
    void openOnCustomers(const QList<CustomerColumn> &columns);
    QString fieldOf(const QString &key) const;

    std::unique_ptr<RecordingTableFieldPicker> m_picker;

    std::unique_ptr<TreeCommandsEnvironment> m_env;
    std::unique_ptr<RecordingClipboardXml> m_clipboard;
    qint32 m_formVersion = 0;
};

void TestHiddenTableFields::init()
{
    m_env = std::make_unique<TreeCommandsEnvironment>();
    m_clipboard = std::make_unique<RecordingClipboardXml>(&m_env->commands);
    m_formVersion = glFormVersion;
    glFormVersion = 13;
    gsMainTable = QStringLiteral("dmord100");
    gFormContext.iSessionType = 1;
    buildViewsDesign(m_env->tree());
    m_env->window.calls.clear();
    gbDesignChanged = false;
}

void TestHiddenTableFields::cleanup()
{
    m_picker.reset();
    gaTableFields.clear();
    giNrOfTableFields = 0;
    m_clipboard.reset();
    m_env.reset();
    glFormVersion = m_formVersion;
    gsMainTable.clear();
}

QStringList TestHiddenTableFields::copiedKeys() const
{
    QStringList keys;
    for (const QString &call : m_clipboard->calls) {
        if (call.startsWith(QLatin1String("copy ")))
            keys << call.section(QLatin1Char(' '), 1, 1);
    }
    return keys;
}

void TestHiddenTableFields::collectionOrder()
{
    TreeCommands::FieldViews views;
    QVERIFY(views.add(QStringLiteral("a"), QStringLiteral("ttf_1")));
    QVERIFY(views.add(QStringLiteral("b"), QStringLiteral("tff_2")));
    QVERIFY(!views.add(QStringLiteral("a"), QStringLiteral("fff_9")));
    QVERIFY(views.add(QStringLiteral("c"), QStringLiteral("ftf_3")));
    QVERIFY(views.remove(QStringLiteral("a")));
    QVERIFY(!views.remove(QStringLiteral("a")));
    QVERIFY(!views.contains(QStringLiteral("a")));
    QCOMPARE(views.item(QStringLiteral("a")), QString());
    QVERIFY(views.add(QStringLiteral("a"), QStringLiteral("ttf_1")));
    QCOMPARE(views.count(), 3);
    QCOMPARE(described(views.entries()),
             (QStringList {QStringLiteral("b tff_2"), QStringLiteral("c ftf_3"),
                           QStringLiteral("a ttf_1")}));
}

void TestHiddenTableFields::viewsOfTheFieldNames()
{
    TreeCommands::FieldViews views;
    TreeCommands::mCollectFieldViews(true, 0, views, true, true);
    // "both" is shown in the overview by f_2 and in the details by f_4: met
    // again, it keeps f_2's key and moves behind det.a.
    QCOMPARE(described(views.entries()), kDesignViews);

    // The views a walk starts with are those of the groups around.
    TreeCommands::FieldViews detailsOnly;
    TreeCommands::mCollectFieldViews(false, 3, detailsOnly, true, false);
    QCOMPARE(described(detailsOnly.entries()),
             (QStringList {QStringLiteral("det.a tff_3"), QStringLiteral("both tff_4"),
                           QStringLiteral("det.b tff_5"), QStringLiteral("det.c tff_6")}));
}

void TestHiddenTableFields::brokenLinksEndOrSkip_data()
{
    QTest::addColumn<int>("breakage");
    QTest::addColumn<QStringList>("views");

    // The overview's fields reached only from the details' last field: a
    // next field of another group ends the chain.
    QTest::newRow("next field in another group")
        << 0 << QStringList {QStringLiteral("det.a tff_3"), QStringLiteral("both tff_4"),
                             QStringLiteral("det.b tff_5"), QStringLiteral("det.c tff_6")};
    // A child omod that no field has is skipped; the chain goes on.
    QTest::newRow("unknown child omod") << 1 << kDesignViews;
    // The details' last field leads back to its first: each field once.
    QTest::newRow("fields in a circle") << 2 << kDesignViews;
    // The details lead back to the overview as their next group.
    QTest::newRow("groups in a circle") << 3 << kDesignViews;
}

void TestHiddenTableFields::brokenLinksEndOrSkip()
{
    QFETCH(int, breakage);
    QFETCH(QStringList, views);

    switch (breakage) {
    case 0:
        gaGroups[1].lFirstField = 0;
        gaFields[5].lNextField = gaFields[1].nOmod;
        break;
    case 1:
        gaFields[3].lChildField = 999;
        break;
    case 2:
        gaFields[5].lNextField = gaFields[3].nOmod;
        break;
    default:
        gaGroups[2].lNextGroup = 2;
        break;
    }
    TreeCommands::FieldViews collected;
    TreeCommands::mCollectFieldViews(true, 0, collected, true, true);
    QCOMPARE(described(collected.entries()), views);
}

void TestHiddenTableFields::overviewCopies()
{
    m_env->select(QStringLiteral("f_4"));
    m_env->commands.mAddHiddenOverviewCopies();

    // Made without the clipboard, which keeps what it holds.
    QCOMPARE(m_clipboard->calls,
             (QStringList {QStringLiteral("copy f_3 to g_0"), QStringLiteral("copy f_5 to g_0"),
                           QStringLiteral("copy f_6 to g_0")}));
    // The copies follow the groups under the root; the first one is the
    // current node.
    QCOMPARE(m_env->shape(),
             QStringLiteral("g_0\n  g_1\n    f_1\n    f_2\n  g_2\n    f_3\n    f_4\n    f_5\n"
                            "      f_6\n  f_7\n  f_8\n  f_9"));
    QCOMPARE(m_env->selectedKey(), QStringLiteral("f_7"));
    QCOMPARE(m_env->highlightKey(), QStringLiteral("f_7"));
    QVERIFY(gbDesignChanged);
    QStringList window = m_env->window.calls;
    window.removeAll(QStringLiteral("focus"));
    QCOMPARE(window.first(), QStringLiteral("hide"));
    QCOMPARE(window.mid(window.indexOf(QStringLiteral("show"))),
             (QStringList {QStringLiteral("show"), QStringLiteral("propertyview 1 1"),
                           QStringLiteral("scroll f_7")}));
    QCOMPARE(m_env->modelHost.calls, QStringList {QStringLiteral("fetchdomains")});
    // The links name the copies: a second run finds every name in the
    // overview and copies nothing more.
    m_clipboard->calls.clear();
    m_env->commands.mAddHiddenOverviewCopies();
    QCOMPARE(m_clipboard->calls, QStringList());
}

void TestHiddenTableFields::formNotInBothViewsCopiesNothing_data()
{
    QTest::addColumn<bool>("singleOcc");
    QTest::addColumn<bool>("multiOcc");

    QTest::newRow("single only") << true << false;
    QTest::newRow("multi only") << false << true;
    QTest::newRow("neither") << false << false;
}

void TestHiddenTableFields::formNotInBothViewsCopiesNothing()
{
    QFETCH(bool, singleOcc);
    QFETCH(bool, multiOcc);

    gaGroups[0].bGroupInSingleOcc = singleOcc;
    gaGroups[0].bGroupInMultiOcc = multiOcc;
    const QString before = m_env->shape();
    m_env->commands.mAddHiddenOverviewCopies();
    QCOMPARE(m_clipboard->calls, QStringList());
    QCOMPARE(m_env->window.calls, QStringList());
    QCOMPARE(m_env->shape(), before);
    QVERIFY(!gbDesignChanged);
}

void TestHiddenTableFields::refusedSessionChangesNothing_data()
{
    QTest::addColumn<Refusal>("refusal");

    QTest::newRow("read-only") << Refusal::ReadOnly;
    QTest::newRow("no main table") << Refusal::NoMainTable;
    QTest::newRow("session type 2") << Refusal::OtherSessionType;
    QTest::newRow("form version 9") << Refusal::FormVersion9;
}

void TestHiddenTableFields::refusedSessionChangesNothing()
{
    QFETCH(Refusal, refusal);

    switch (refusal) {
    case Refusal::ReadOnly: gFormContext.sEditMode = QStringLiteral("r"); break;
    case Refusal::NoMainTable: gsMainTable.clear(); break;
    case Refusal::OtherSessionType: gFormContext.iSessionType = 2; break;
    case Refusal::FormVersion9: glFormVersion = 9; break;
    }
    RecordingTableFieldPicker picker;
    picker.fields.add(nullptr, NodeTree::Last, QStringLiteral("t_1"),
                      QStringLiteral("dmord100.orno"), QStringLiteral("tablefield"));
    const QString before = m_env->shape();
    m_env->commands.mAddHiddenOverviewCopies();
    m_env->commands.mInsertHiddenTableFields();
    QCOMPARE(m_clipboard->calls, QStringList());
    QCOMPARE(m_env->window.calls, QStringList());
    QCOMPARE(m_env->modelHost.calls, QStringList());
    QCOMPARE(picker.calls, QStringList());
    QCOMPARE(picker.fields.selectedItem(), nullptr);
    QCOMPARE(m_env->shape(), before);
    QVERIFY(!gbDesignChanged);
}

void TestHiddenTableFields::fieldDraggedOutOfTheOverviewGetsItsCopy()
{
    // Dropped on the details, with no link rebuild after the drop.
    m_env->select(QStringLiteral("f_1"));
    m_env->commands.mMoveDraggedNode(QStringLiteral("g_2"));
    QCOMPARE(gaFields[1].Grpi, qint16(2)); // the links still name the overview
    m_env->commands.mAddHiddenOverviewCopies();
    QCOMPARE(copiedKeys(), (QStringList {QStringLiteral("f_3"), QStringLiteral("f_5"),
                                      QStringLiteral("f_6"), QStringLiteral("f_1")}));
}

void TestHiddenTableFields::fieldDeletedJustBeforeIsNotWalked()
{
    m_env->messages.answers = {vbYes};
    m_env->select(QStringLiteral("f_3"));
    QVERIFY(m_env->commands.mDeleteSelectedNode());
    const qsizetype boxes = m_env->messages.records.size();
    m_env->commands.mAddHiddenOverviewCopies();
    QCOMPARE(copiedKeys(), (QStringList {QStringLiteral("f_5"), QStringLiteral("f_6")}));
    QCOMPARE(m_env->messages.records.size(), boxes);
}

void TestHiddenTableFields::openOnCustomers(const QList<CustomerColumn> &columns)
{
    DesignBuilder b(m_env->tree());
    b.finish();
    gsMainTable = QStringLiteral("dmcom010");
    m_picker = std::make_unique<RecordingTableFieldPicker>();
    gaTableFields.assign(size_t(columns.size()) + 1, tTableField());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const CustomerColumn &c = columns.at(i);
        tTableField &row = gaTableFields[size_t(i + 1)];
        row.sTableName = gsMainTable;
        row.sFieldName = QString::fromLatin1(c.field);
        row.iElement = c.element ? c.element : 1;
        row.iNrOfElements = c.element ? 2 : 0;
        row.bCombined = c.combined;
        row.sDomainPackage = QStringLiteral("dm");
        row.sDomainCode = QString::fromLatin1(c.domain);
        row.iDomainIndex = loadedDomain(c.domain, c.dataType);
        row.sNodeKey = QStringLiteral("t_%1").arg(i + 1);
        QString text = row.sTableName + QLatin1Char('.') + row.sFieldName;
        if (c.element)
            text += QStringLiteral(" (%1)").arg(c.element);
        m_picker->fields.add(nullptr, NodeTree::Last, row.sNodeKey, text + QStringLiteral(" - "),
                             QString::fromLatin1(c.image));
    }
    giNrOfTableFields = qint32(columns.size());
    m_env->window.calls.clear();
    m_env->modelHost.calls.clear();
    gbDesignChanged = false;
}

QString TestHiddenTableFields::fieldOf(const QString &key) const
{
    const tField &f = gaFields[size_t(glKeyIndex(key))];
    return QStringLiteral("%1 t_%2 hidden %3%4%5 so %6 mo %7")
        .arg(f.sFieldName)
        .arg(f.iTableFieldIndex)
        .arg(int(f.bInitialHidden))
        .arg(int(f.bInitialHiddenOverview))
        .arg(int(f.bInitialHiddenDetails))
        .arg(int(f.bFieldInSingleOcc))
        .arg(int(f.bFieldInMultiOcc));
}

void TestHiddenTableFields::hiddenTableFields()
{
    openOnCustomers({{"cuno", "cuno"}, {"dsca", "dsca"}});
    m_env->commands.mInsertHiddenTableFields();

    QCOMPARE(m_env->shape(), QStringLiteral("g_0\n  f_1\n  f_2"));
    QCOMPARE(fieldOf(QStringLiteral("f_1")),
             QStringLiteral("dmcom010.cuno t_1 hidden 111 so 0 mo 1"));
    QCOMPARE(fieldOf(QStringLiteral("f_2")),
             QStringLiteral("dmcom010.dsca t_2 hidden 111 so 0 mo 1"));
    QCOMPARE(m_env->selectedKey(), QStringLiteral("f_1"));
    QCOMPARE(m_env->highlightKey(), QStringLiteral("f_1"));
    QVERIFY(gbDesignChanged);
    QCOMPARE(m_env->modelHost.calls.value(0), QStringLiteral("fetchdomains"));
    QCOMPARE(m_env->window.calls,
             (QStringList {QStringLiteral("loadpicker"), QStringLiteral("hide"),
                           QStringLiteral("show"), QStringLiteral("propertyview 1 1"),
                           QStringLiteral("scroll f_1")}));
    QCOMPARE(m_picker->fields.selectedItem(), nullptr);
    // The links follow the tree.
    QCOMPARE(gaFields[1].Grpi, qint16(1));
    QCOMPARE(gaFields[1].lNextField, gaFields[2].nOmod);

    // Every column has its field now.
    m_env->commands.mInsertHiddenTableFields();
    QCOMPARE(m_env->shape(), QStringLiteral("g_0\n  f_1\n  f_2"));
    QCOMPARE(m_env->selectedKey(), QStringLiteral("f_1"));
}

void TestHiddenTableFields::arrayAndCombinedColumns()
{
    openOnCustomers({{"addr", "addr", 6, 1},
                     {"addr", "addr", 6, 2},
                     {"cmbk", "cuno", 6, 0, true},
                     {"dsca", "dsca"}});
    m_env->commands.mInsertHiddenTableFields();

    QCOMPARE(m_env->shape(), QStringLiteral("g_0\n  f_1\n  f_2"));
    QCOMPARE(fieldOf(QStringLiteral("f_1")),
             QStringLiteral("dmcom010.addr t_1 hidden 111 so 0 mo 1"));
    QCOMPARE(fieldOf(QStringLiteral("f_2")),
             QStringLiteral("dmcom010.dsca t_4 hidden 111 so 0 mo 1"));
}

void TestHiddenTableFields::refusedRowKeepsItsPlaceAsTheCurrentNode()
{
    openOnCustomers({{"txta", "text", 8}, {"dsca", "dsca"}});
    m_env->commands.mInsertHiddenTableFields();

    QCOMPARE(m_env->messages.records.size(), 1);
    QCOMPARE(m_env->messages.records.at(0).number, 28);
    // The refused row was to go under the root, which stays the current
    // node; the next row still gets its field.
    QCOMPARE(m_env->shape(), QStringLiteral("g_0\n  f_1"));
    QCOMPARE(fieldOf(QStringLiteral("f_1")).left(13), QStringLiteral("dmcom010.dsca"));
    QCOMPARE(m_env->selectedKey(), QStringLiteral("g_0"));
    QCOMPARE(m_env->highlightKey(), QStringLiteral("g_0"));
}

void TestHiddenTableFields::referenceBringsItsDescription()
{
    openOnCustomers({{"cuno", "cuno", 6, 0, false, "reffield"}, {"dsca", "dsca"}});
    tTableField name = gaTableFields[2];
    name.sTableName = QStringLiteral("dmcom020");
    name.iRefIndex = 1;
    m_picker->expansionRows = {name};
    m_env->commands.mInsertHiddenTableFields();

    // The description of the reference is asked for through the picker's
    // double-click and Add, right after the reference's field.
    QCOMPARE(m_picker->calls, (QStringList {QStringLiteral("dblclick"), QStringLiteral("apply 3")}));
    QCOMPARE(m_env->shape(), QStringLiteral("g_0\n  f_1\n  f_2"));
    QCOMPARE(m_env->selectedKey(), QStringLiteral("f_1"));
}

void TestHiddenTableFields::noRowsWithoutAPicker()
{
    openOnCustomers({});
    m_picker.reset();
    m_env->select(kRootKey);
    m_env->commands.mInsertHiddenTableFields();
    QCOMPARE(m_env->shape(), QStringLiteral("g_0"));
    QCOMPARE(m_env->window.calls,
             (QStringList {QStringLiteral("loadpicker"), QStringLiteral("propertyview 1 1"),
                           QStringLiteral("scroll g_0")}));
}

QTEST_MAIN(TestHiddenTableFields)
#include "tst_hiddentablefields.moc"
