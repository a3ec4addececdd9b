// The loading of the table-field picker against the simulated host on the
// demo form: the calls of a top-level load and of a reference, the records
// and nodes the rows of kxadv422 give (arrays, blank label codes, inactive
// fields, referenced key fields, combined fields and their components,
// references to text domains, references two deep, batch boundaries), the
// labels borrowed from the form, tables the host cannot list, values that
// a query condition cannot carry, and the workflow mode.

#include "StoreTestSupport.h"
#include "editor/TableFieldLoad.h"
#include "host/CallPath.h"
#include "model/Messages.h"
#include "store/LabelFetchers.h"

#include <QSqlQuery>
#include <QtTest>

using namespace qme;
using namespace qme::test;

Q_DECLARE_METATYPE(qme::sim::ImageMode)

namespace {

// The query's column list as the host receives it.
const QString kColumns = QStringLiteral(
    "kxadv422.fdno, kxadv422.fdnm, kxadv422.acti, kxadv422.dept, kxadv422.clab, "
    "kxadv422.pacd, kxadv422.cdom, kxadv422.rfpa, kxadv422.rfmo, kxadv422.rffn, "
    "kxadv422.rffd, kxadv422.mand, kxadv422.iniv, kxadv422.comb");

// The query definition on the session's object set, with condition.
QString defineCall(const QString &condition)
{
    return QStringLiteral("am_define_full_query(1,\"%1\",\"kxadv422\",\"%2\",\"kxadv422.fdno\")")
        .arg(kColumns, condition);
}

QString tableCondition(const QString &package, const QString &module, const QString &number)
{
    return QStringLiteral("kxadv422._index2 = {'%1','%2','%3','D01 ','00','    '}")
        .arg(package, module, number);
}

// The kxadv420 row of a test table "pppmmmnnn" in the demo VRC.
QVariantMap tableRow(const QString &table, const QString &version = QStringLiteral("D01"))
{
    return {{"cpac", table.left(2)}, {"cmod", table.mid(2, 3)}, {"flno", table.mid(5, 3)},
            {"vers", version},       {"rele", "00"},            {"cust", ""}};
}

// A kxadv422 row of a test table: an active, plain, not mandatory field of
// the domain dm/orno labelled "dmorno" unless changes say otherwise.
QVariantMap fieldRow(const QString &table, const QString &name, int number,
                     const QVariantMap &changes = {})
{
    QVariantMap row = tableRow(table);
    row.insert({{"fdnm", name}, {"fdno", number}, {"comb", 2},   {"pacd", "dm"},
                {"cdom", "orno"}, {"dept", 0},    {"mand", 2},   {"acti", 1},
                {"rfpa", ""},   {"rfmo", ""},     {"rffn", ""},  {"rffd", ""},
                {"clab", "dmorno"}, {"iniv", ""}});
    row.insert(changes);
    return row;
}

// The changes that make a field refer to table by its field key.
QVariantMap refersTo(const QString &table, const QString &key, const QVariantMap &more = {})
{
    QVariantMap changes {{"rfpa", table.left(2)}, {"rfmo", table.mid(2, 3)},
                         {"rffn", table.mid(5, 3)}, {"rffd", key}, {"cdom", "cuno"}};
    changes.insert(more);
    return changes;
}

// One case of rows: the rows added to the dictionary, the main table, the
// picker nodes loaded as references in order, and what the records show.
struct RowCase
{
    const char *name;
    QList<QVariantMap> tables;
    QList<QVariantMap> fields;
    // Components of combined fields: field "table.field", then its names.
    QList<QStringList> combined;
    QStringList loads;
    QStringList expected;
};

const QString kMain = QStringLiteral("dmtst200");
const QString kRef = QStringLiteral("dmtst300");
const QString kDeep = QStringLiteral("dmtst400");

QList<RowCase> rowCases()
{
    return {
        {"array of three elements and a plain field",
         {tableRow(kMain)},
         {fieldRow(kMain, "arr", 1, {{"dept", 3}, {"clab", "dmdlad"}, {"iniv", "start"}}),
          fieldRow(kMain, "one", 2)},
         {},
         {},
         {"t_1 [tablefield] 'dmtst200.arr(1) - Delivery address' 1/3 dmdlad init=start",
          "t_2 [tablefield] 'dmtst200.arr(2) - Delivery address' 2/3 dmdlad init=start",
          "t_3 [tablefield] 'dmtst200.arr(3) - Delivery address' 3/3 dmdlad init=start",
          "t_4 [tablefield] 'dmtst200.one - Order' 1/0 dmorno"}},
        {"blank label code",
         {tableRow(kMain)},
         {fieldRow(kMain, "xxxx", 1, {{"clab", ""}})},
         {},
         {},
         {"t_1 [tablefield] 'dmtst200.xxxx - ' 1/0 dmtst200.xxxx"}},
        {"inactive and mandatory fields at the top level",
         {tableRow(kMain)},
         {fieldRow(kMain, "gone", 1, {{"acti", 2}}), fieldRow(kMain, "must", 2, {{"mand", 1}})},
         {},
         {},
         {"t_1 [tablefield] 'dmtst200.gone - Order' 1/0 dmorno",
          "t_2 [tablefield] 'dmtst200.must - Order' 1/0 dmorno mandatory"}},
        {"under a reference: not its key field, not an inactive field; appended after all",
         {tableRow(kMain), tableRow(kRef)},
         {fieldRow(kMain, "cref", 1, refersTo(kRef, "key1", {{"clab", "dmcuno"}})),
          fieldRow(kMain, "after", 2), fieldRow(kRef, "key1", 1), fieldRow(kRef, "gone", 2, {{"acti", 2}}),
          fieldRow(kRef, "kept", 3, {{"clab", "dmdsca"}})},
         {},
         {"t_1"},
         {"load t_1: listed",
          "t_1 [reffield] 'dmtst200.cref - Customer' 1/0 dmcuno ref=dmtst300 expanded",
          "t_2 [tablefield] 'dmtst200.after - Order' 1/0 dmorno",
          "t_3 in t_1 [tablefield] 'dmtst300.kept - Name' 1/0 dmdsca"}},
        {"combined reference: its components are left out",
         {tableRow(kMain), tableRow(kRef)},
         {fieldRow(kMain, "cmb", 1, refersTo(kRef, "cmbk", {{"comb", 1}})),
          fieldRow(kRef, "cmbk", 1), fieldRow(kRef, "part1", 2), fieldRow(kRef, "part2", 3),
          fieldRow(kRef, "kept", 4, {{"clab", "dmdsca"}})},
         {{"dmtst300.cmbk", "dmtst300.part1", "dmtst300.part2"}},
         {"t_1"},
         {"load t_1: listed",
          "t_1 [reffield] 'dmtst200.cmb - Order' 1/0 dmorno ref=dmtst300 combined expanded",
          "t_2 in t_1 [tablefield] 'dmtst300.kept - Name' 1/0 dmdsca"}},
        {"combined field without a reference: a record without node at the top, "
         "a plain node without label under a reference",
         {tableRow(kMain), tableRow(kRef)},
         {fieldRow(kMain, "cmb0", 1, {{"comb", 1}}), fieldRow(kMain, "cref", 2, refersTo(kRef, "key1")),
          fieldRow(kRef, "key1", 1), fieldRow(kRef, "cmb1", 2, {{"comb", 1}})},
         {},
         {"t_2"},
         {"load t_2: listed",
          "#1 no node 'dmtst200.cmb0' 1/0 dmorno combined",
          "t_2 [reffield] 'dmtst200.cref - Order' 1/0 dmorno ref=dmtst300 expanded",
          "t_3 in t_2 [tablefield] 'dmtst300.cmb1 - ' 1/0 dmorno combined"}},
        {"a reference of a text domain is a plain field",
         {tableRow(kMain), tableRow(kRef)},
         {fieldRow(kMain, "tref", 1, refersTo(kRef, "key1", {{"cdom", "note"}})),
          fieldRow(kRef, "key1", 1), fieldRow(kRef, "kept", 2)},
         {},
         {"t_1"},
         {"load t_1: not loaded", "t_1 [tablefield] 'dmtst200.tref - Order' 1/0 dmorno"}},
        {"two references deep",
         {tableRow(kMain), tableRow(kRef), tableRow(kDeep)},
         {fieldRow(kMain, "cref", 1, refersTo(kRef, "key1")), fieldRow(kRef, "key1", 1),
          fieldRow(kRef, "cref2", 2, refersTo(kDeep, "key2")), fieldRow(kDeep, "key2", 1),
          fieldRow(kDeep, "deep", 2, {{"dept", 2}})},
         {},
         {"t_1", "t_2"},
         {"load t_1: listed", "load t_2: listed",
          "t_1 [reffield] 'dmtst200.cref - Order' 1/0 dmorno ref=dmtst300 expanded",
          "t_2 in t_1 [reffield] 'dmtst300.cref2 - Order' 1/0 dmorno ref=dmtst400 expanded",
          "t_3 in t_2 [tablefield] 'dmtst400.deep(1) - Order' 1/2 dmorno",
          "t_4 in t_2 [tablefield] 'dmtst400.deep(2) - Order' 2/2 dmorno"}},
        {"a reference whose table offers no usable field, tried twice",
         {tableRow(kMain), tableRow(kRef)},
         {fieldRow(kMain, "cref", 1, refersTo(kRef, "key1")), fieldRow(kRef, "key1", 1),
          fieldRow(kRef, "gone", 2, {{"acti", 2}})},
         {},
         {"t_1", "t_1"},
         {"load t_1: nothing listed", "load t_1: nothing listed",
          "t_1 [tablefield] 'dmtst200.cref - Order' 1/0 dmorno ref=dmtst300"}},
        {"a reference to a table the host does not know",
         {tableRow(kMain)},
         {fieldRow(kMain, "cref", 1, refersTo(kRef, "key1"))},
         {},
         {"t_1"},
         {"load t_1: nothing listed",
          "t_1 [reffield] 'dmtst200.cref - Order' 1/0 dmorno ref=dmtst300"}},
    };
}

const char *outcomeText(ReferenceLoad outcome)
{
    switch (outcome) {
    case ReferenceLoad::NotLoaded:
        return "not loaded";
    case ReferenceLoad::Listed:
        return "listed";
    case ReferenceLoad::NothingListed:
        return "nothing listed";
    case ReferenceLoad::Failed:
        return "failed";
    }
    return "?";
}

} // namespace

class TestTableFieldLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void demoTopLevel_data();
    void demoTopLevel();
    void demoReference();
    void referenceLoadMissingAnAnswerKeepsNothing_data();
    void referenceLoadMissingAnAnswerKeepsNothing();
    void rowKinds_data();
    void rowKinds();
    void batchBoundaries_data();
    void batchBoundaries();
    void borrowedLabels_data();
    void borrowedLabels();
    void labelsFollowTheForm_data();
    void labelsFollowTheForm();
    void tableWithoutVrc();
    void unsafeConditionValues_data();
    void unsafeConditionValues();
    void workflowMode();

private:
    // The demo form loaded as the start-up leaves it, against a host with
    // that many bytes per character and image mode; gsMainTable dmord100.
    void startDemo(int bytesPerChar = 1, sim::ImageMode mode = sim::ImageMode::Padded);
    bool addRows(const QList<QVariantMap> &tables, const QList<QVariantMap> &fields,
                 const QList<QStringList> &combined = {});

    // The picker's calls to the host from mark on, without placeholders:
    // a call is cut before its first literal of blanks; the query handle
    // of the last definition reads "q".
    QStringList calls(qsizetype mark) const;
    qsizetype mark() const { return m.host->callLog().size(); }

    // Every record 1 to giNrOfTableFields as one line: its node (key,
    // parent, image, text) or "#<index> no node" and the table field, then
    // element/elements, label code and what else it carries.
    QStringList records() const;
    QStringList shownMessages() const;

    DesignHostFixture m;
    NodeTree m_tree;
    std::unique_ptr<TableFieldLoad> m_load;
    bool m_started = false;
};

void TestTableFieldLoad::init()
{
    m_started = false;
    m_tree.clear();
}

void TestTableFieldLoad::cleanup()
{
    if (m_started) {
        QVERIFY(m.platform->prompts.verifyAllShown());
        m_load.reset();
        m_tree.clear();
        gsMainTable.clear();
        gvWorkflowMode = false;
        m.destroy();
    }
}

void TestTableFieldLoad::startDemo(int bytesPerChar, sim::ImageMode mode)
{
    m_started = true;
    QVERIFY2(m.create(bytesPerChar, DesignHostFixture::Contents::Seeded, mode),
             qPrintable(m.reason()));
    QVERIFY2(m.startHost(), qPrintable(m.reason()));
    m.logToFile();
    QVERIFY(m.startUp());
    gFetchFieldLabels(1, true);
    gsMainTable = QStringLiteral("dmord100");
    gvWorkflowMode = false;
    m_load = std::make_unique<TableFieldLoad>(m_tree);
    // What the start-up showed is not the picker's.
    m.messages->records.clear();
}

bool TestTableFieldLoad::addRows(const QList<QVariantMap> &tables,
                                 const QList<QVariantMap> &fields,
                                 const QList<QStringList> &combined)
{
    if (!m.dictionary.insert(QStringLiteral("kxadv420"), tables)
        || !m.dictionary.insert(QStringLiteral("kxadv422"), fields))
        return false;
    // The host's own table of components takes no rows through insert.
    for (const QStringList &list : combined) {
        for (qsizetype i = 1; i < list.size(); ++i) {
            QSqlQuery query(m.dictionary.shared()->database());
            query.prepare(QStringLiteral(
                "INSERT INTO sim_combined_fields (field, seqn, name) VALUES (?, ?, ?)"));
            query.addBindValue(list.first());
            query.addBindValue(int(i));
            query.addBindValue(list.at(i));
            if (!query.exec())
                return false;
        }
    }
    return true;
}

QStringList TestTableFieldLoad::calls(qsizetype from) const
{
    QStringList texts;
    QString handle;
    const QList<sim::CallLogEntry> &log = m.host->callLog();
    for (qsizetype i = from; i < log.size(); ++i) {
        QString text = log.at(i).callText;
        const qsizetype blanks = text.indexOf(QStringLiteral(",\"  "));
        if (blanks >= 0)
            text.truncate(blanks);
        if (!handle.isEmpty()) {
            text.replace(QStringLiteral("(1,") + handle + QLatin1Char(','), QStringLiteral("(1,q,"));
            text.replace(QStringLiteral("(1,") + handle + QLatin1Char(')'), QStringLiteral("(1,q)"));
        }
        if (text.startsWith(QStringLiteral("am_define_full_query(")))
            handle = log.at(i).returnValue;
        if (text.startsWith(QStringLiteral("get.label.set(")))
            text = QStringLiteral("get.label.set");
        texts << text;
    }
    return texts;
}

QStringList TestTableFieldLoad::records() const
{
    QStringList lines;
    for (qint32 i = 1; i <= giNrOfTableFields; ++i) {
        const tTableField &t = gaTableFields[size_t(i)];
        QString line;
        if (const Node *node = m_tree.node(t.sNodeKey)) {
            line = node->key();
            if (node->parent())
                line += QStringLiteral(" in ") + node->parent()->key();
            line += QStringLiteral(" [%1] '%2'").arg(node->image(), node->text());
        } else {
            line = QStringLiteral("#%1 no node '%2.%3'").arg(i).arg(t.sTableName, t.sFieldName);
        }
        line += QStringLiteral(" %1/%2 %3").arg(t.iElement).arg(t.iNrOfElements).arg(t.sLabelCode);
        if (!t.sInitialValue.isEmpty())
            line += QStringLiteral(" init=") + t.sInitialValue;
        if (t.bMandatory)
            line += QStringLiteral(" mandatory");
        if (!t.sRefTable.isEmpty())
            line += QStringLiteral(" ref=") + t.sRefTable;
        if (t.bCombined)
            line += QStringLiteral(" combined");
        const Node *node = m_tree.node(t.sNodeKey);
        if (node && node->isExpanded())
            line += QStringLiteral(" expanded");
        // What ties the record to its node and its place in the tree.
        const qint32 parentIndex
            = node && node->parent() ? glKeyIndex(node->parent()->key()) : 0;
        if (t.iRefIndex != parentIndex)
            line += QStringLiteral(" iRefIndex=%1").arg(t.iRefIndex);
        if (node && node->key() != QStringLiteral("t_%1").arg(i))
            line += QStringLiteral(" at index %1").arg(i);
        lines << line;
    }
    return lines;
}

QStringList TestTableFieldLoad::shownMessages() const
{
    QStringList shown;
    for (const RecordingMessageService::Record &r : m.messages->records)
        shown << QStringLiteral("%1.%2 %3").arg(r.kind).arg(r.number).arg(r.p1);
    return shown;
}

// ---- The demo form ------------------------------------------------------------------

void TestTableFieldLoad::demoTopLevel_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<sim::ImageMode>("mode");
    QTest::addColumn<int>("rowsPerBatch");

    // Record lengths 96 and 126 (the initial value is multibyte).
    QTest::newRow("padded") << 1 << sim::ImageMode::Padded << 341;
    QTest::newRow("compact") << 1 << sim::ImageMode::Compact << 341;
    QTest::newRow("padded, 2 bytes") << 2 << sim::ImageMode::Padded << 259;
    QTest::newRow("compact, 2 bytes") << 2 << sim::ImageMode::Compact << 259;
}

void TestTableFieldLoad::demoTopLevel()
{
    QFETCH(int, bytesPerChar);
    QFETCH(sim::ImageMode, mode);
    QFETCH(int, rowsPerBatch);
    startDemo(bytesPerChar, mode);

    const qsizetype from = mark();
    m_load->mLoadTableFields();

    QCOMPARE(m_load->recordLength(), qint16(32750 / rowsPerBatch));
    // Every label is borrowed from the form: no label fetch.
    QCOMPARE(calls(from),
             QStringList({QStringLiteral("get.table.vrc(\"dm\",\"ord\",\"100\",0"),
                          defineCall(tableCondition("dm", "ord", "100")),
                          QStringLiteral("am_query_fetch(1,q,1,%1,0").arg(rowsPerBatch),
                          QStringLiteral("get.domain.info(\"dmcuno\",0,0"),
                          QStringLiteral("am_query_close(1,q)")}));
    QCOMPARE(records(),
             QStringList({"t_1 [tablefield] 'dmord100.orno - Order' 1/0 dmorno mandatory",
                          "t_2 [reffield] 'dmord100.cuno - Customer' 1/0 dmcuno mandatory ref=dmcom010",
                          "t_3 [tablefield] 'dmord100.odat - Order date' 1/0 dmodat",
                          "t_4 [tablefield] 'dmord100.stat - Status' 1/0 dmstat mandatory",
                          "t_5 [tablefield] 'dmord100.amnt - Amount' 1/0 dmamnt",
                          "t_6 [tablefield] 'dmord100.appr - Approved' 1/0 dmappr",
                          "t_7 [tablefield] 'dmord100.note - Note' 1/0 dmnote",
                          "t_8 [tablefield] 'dmord100.dlad(1) - Delivery address' 1/3 dmdlad",
                          "t_9 [tablefield] 'dmord100.dlad(2) - Delivery address' 2/3 dmdlad",
                          "t_10 [tablefield] 'dmord100.dlad(3) - Delivery address' 3/3 dmdlad",
                          "t_11 [tablefield] 'dmord100.item - Item' 1/0 dmitem"}));
    QCOMPARE(giNrOfTableFields, qint16(11));
    QCOMPARE(m_tree.count(), 11);
    QCOMPARE(gFormContext.sTableVrcVersion.text(), QStringLiteral("D01 "));
    QCOMPARE(gFormContext.sTableVrcRelease.text(), QStringLiteral("00"));
    QCOMPARE(gFormContext.sTableVrcCustomer.text(), QStringLiteral("    "));
    // The borrowed label brings its length and height; the domains are known.
    const tTableField &customer = gaTableFields[2];
    QCOMPARE(customer.sLabelDescSO, QStringLiteral("Customer"));
    QCOMPARE(customer.iLabelLengthSO, gaFields[2].iLabelLengthSO);
    QCOMPARE(customer.iLabelHeightSO, gaFields[2].iLabelHeightSO);
    QCOMPARE(gaDomains[size_t(customer.iDomainIndex)].sDomain, QStringLiteral("dmcuno"));
    QCOMPARE(shownMessages(), QStringList());
}

void TestTableFieldLoad::demoReference()
{
    startDemo();
    m_load->mLoadTableFields();
    // A reference's VRC does not replace that of the main table.
    gFormContext.sTableVrcVersion = QStringLiteral("X");

    qsizetype from = mark();
    QCOMPARE(m_load->mLoadReference(m_tree.node("t_2")), ReferenceLoad::Listed);
    QCOMPARE(calls(from),
             QStringList({QStringLiteral("get.table.vrc(\"dm\",\"com\",\"010\",0"),
                          defineCall(tableCondition("dm", "com", "010")),
                          QStringLiteral("am_query_fetch(1,q,1,341,0"),
                          QStringLiteral("am_query_close(1,q)")}));
    QCOMPARE(records().mid(1, 1),
             QStringList({"t_2 [reffield] 'dmord100.cuno - Customer' 1/0 dmcuno mandatory "
                          "ref=dmcom010 expanded"}));
    QCOMPARE(records().mid(11),
             QStringList({"t_12 in t_2 [tablefield] 'dmcom010.dsca - Name' 1/0 dmdsca"}));
    QCOMPARE(gaTableFields[12].iRefIndex, qint16(2));
    QCOMPARE(giNrOfTableFields, qint16(12));
    QCOMPARE(gFormContext.sTableVrcVersion.text(), QStringLiteral("X   "));

    // A reference that is listed, and a field that refers to nothing, load nothing.
    from = mark();
    QCOMPARE(m_load->mLoadReference(m_tree.node("t_2")), ReferenceLoad::NotLoaded);
    QCOMPARE(m_load->mLoadReference(m_tree.node("t_1")), ReferenceLoad::NotLoaded);
    QCOMPARE(m_load->mLoadReference(nullptr), ReferenceLoad::NotLoaded);
    QCOMPARE(calls(from), QStringList());
    QCOMPARE(giNrOfTableFields, qint16(12));
    QCOMPARE(shownMessages(), QStringList());
}

// A reference whose load misses a host answer lists nothing of it and stays
// a reference to be opened: the next request loads it as a first one would.
void TestTableFieldLoad::referenceLoadMissingAnAnswerKeepsNothing_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("answer"); // empty: the host refuses the call

    const QString fetch = QStringLiteral("am_query_fetch");
    QTest::newRow("the query refused") << QStringLiteral("am_define_full_query") << QString();
    QTest::newRow("the fetch refused") << fetch << QString();
    QTest::newRow("a fetch that claims rows it does not hold") << fetch << QStringLiteral("5");
}

void TestTableFieldLoad::referenceLoadMissingAnAnswerKeepsNothing()
{
    QFETCH(QString, function);
    QFETCH(QString, answer);
    startDemo();
    m_load->mLoadTableFields();
    const QStringList loaded = records();
    if (answer.isEmpty())
        m.host->injectHostError(kLibSam, function);
    else
        m.host->injectReturnValue(kLibSam, function, 1, answer);

    QCOMPARE(m_load->mLoadReference(m_tree.node("t_2")), ReferenceLoad::Failed);
    QCOMPARE(records(), loaded);
    QCOMPARE(m_tree.node("t_2")->childCount(), 0);

    QCOMPARE(m_load->mLoadReference(m_tree.node("t_2")), ReferenceLoad::Listed);
    QCOMPARE(records().mid(1, 1),
             QStringList({"t_2 [reffield] 'dmord100.cuno - Customer' 1/0 dmcuno mandatory "
                          "ref=dmcom010 expanded"}));
    QCOMPARE(records().mid(11),
             QStringList({"t_12 in t_2 [tablefield] 'dmcom010.dsca - Name' 1/0 dmdsca"}));
    QCOMPARE(giNrOfTableFields, qint16(12));
    m.messages->records.clear();
}

// ---- Rows of every kind ---------------------------------------------------------------

void TestTableFieldLoad::rowKinds_data()
{
    QTest::addColumn<int>("index");
    const QList<RowCase> cases = rowCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

void TestTableFieldLoad::rowKinds()
{
    QFETCH(int, index);
    const RowCase c = rowCases().at(index);
    startDemo();
    QVERIFY2(addRows(c.tables, c.fields, c.combined), qPrintable(m.dictionary.reason()));
    gsMainTable = kMain;

    m_load->mLoadTableFields();
    QStringList shown;
    for (const QString &key : c.loads) {
        shown << QStringLiteral("load %1: %2")
                     .arg(key, outcomeText(m_load->mLoadReference(m_tree.node(key))));
    }
    QCOMPARE(shown + records(), c.expected);
    QCOMPARE(shownMessages(), QStringList());
}

// A batch that comes back full is followed by one more fetch, which may
// bring no row.
void TestTableFieldLoad::batchBoundaries_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("fetches");

    const QString first = QStringLiteral("am_query_fetch(1,q,1,341,0");
    const QString next = QStringLiteral("am_query_fetch(1,q,2,341,0");
    QTest::newRow("340 rows") << 340 << QStringList {first};
    QTest::newRow("341 rows") << 341 << QStringList {first, next};
    QTest::newRow("342 rows") << 342 << QStringList {first, next};
    QTest::newRow("682 rows") << 682 << QStringList {first, next, next};
}

void TestTableFieldLoad::batchBoundaries()
{
    QFETCH(int, rows);
    QFETCH(QStringList, fetches);
    startDemo();
    QList<QVariantMap> fields;
    for (int i = 1; i <= rows; ++i)
        fields << fieldRow(kMain, QStringLiteral("f%1").arg(i), i);
    QVERIFY2(addRows({tableRow(kMain)}, fields), qPrintable(m.dictionary.reason()));
    gsMainTable = kMain;

    const qsizetype from = mark();
    m_load->mLoadTableFields();

    QStringList sent = calls(from).filter(QStringLiteral("am_query_fetch"));
    QCOMPARE(sent, fetches);
    QCOMPARE(giNrOfTableFields, qint16(rows));
    QCOMPARE(m_tree.count(), rows);
    QCOMPARE(gaTableFields[size_t(rows)].sFieldName, QStringLiteral("f%1").arg(rows));
    QCOMPARE(m_tree.lastRootNode()->key(), QStringLiteral("t_%1").arg(rows));
    QVERIFY(gaTableFields.size() > size_t(rows));

    // A reference loaded afterwards appends after the last of them.
    QVERIFY(addRows({tableRow(kRef)},
                    {fieldRow(kMain, "cref", rows + 1, refersTo(kRef, "key1")),
                     fieldRow(kRef, "key1", 1), fieldRow(kRef, "kept", 2)}));
    m_load->mLoadTableFields();
    QCOMPARE(m_load->mLoadReference(m_tree.node(QStringLiteral("t_%1").arg(rows + 1))),
             ReferenceLoad::Listed);
    QCOMPARE(records().mid(rows),
             QStringList({QStringLiteral("t_%1 [reffield] 'dmtst200.cref - Order' 1/0 dmorno "
                                         "ref=dmtst300 expanded")
                              .arg(rows + 1),
                          QStringLiteral("t_%1 in t_%2 [tablefield] 'dmtst300.kept - Order' 1/0 "
                                         "dmorno")
                              .arg(rows + 2)
                              .arg(rows + 1)}));
    QCOMPARE(shownMessages(), QStringList());
}

// ---- Labels borrowed from the form ----------------------------------------------------

void TestTableFieldLoad::borrowedLabels_data()
{
    QTest::addColumn<QStringList>("texts"); // of the three delivery address fields, slots 10-12
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");

    QTest::newRow("the lower index lends its text")
        << QStringList {"", "Second", "Third"} << true << "Second" << 11;
    QTest::newRow("the first one")
        << QStringList {"First", "Second", "Third"} << true << "First" << 10;
    QTest::newRow("no field has a text") << QStringList {"", "", ""} << false << "" << 0;
}

void TestTableFieldLoad::borrowedLabels()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, found);
    QFETCH(QString, text);
    QFETCH(int, length);
    startDemo();
    for (int i = 0; i < 3; ++i) {
        tField &f = gaFields[size_t(10 + i)];
        QCOMPARE(f.sLabelCode, QStringLiteral("dmdlad"));
        f.sLabelDescSO = texts.at(i);
        f.iLabelLengthSO = qint16(10 + i);
    }
    // The same field of another form, later in the slots, with the code
    // written with a blank: not the same code.
    gaFields[13].sLabelCode = QStringLiteral("dmdlad ");

    Node *node = m_tree.add(nullptr, NodeTree::Last, QStringLiteral("t_1"), "dmord100.dlad - ");
    QString desc = QStringLiteral("unchanged");
    qint16 labelLength = -1;
    qint16 labelHeight = -1;
    QCOMPARE(m_load->mGetLabel(QStringLiteral("dmdlad"), desc, labelLength, labelHeight, node),
             found);
    QCOMPARE(desc, found ? text : QStringLiteral("unchanged"));
    QCOMPARE(labelLength, qint16(found ? length : -1));
    QCOMPARE(labelHeight, qint16(found ? 1 : -1));
    QCOMPARE(node->text(), QStringLiteral("dmord100.dlad - ") + text);

    // A load borrows by the same rule.
    m_load->mLoadTableFields();
    QCOMPARE(gaTableFields[8].sLabelDescSO, found ? text : QStringLiteral("Delivery address"));
}

void TestTableFieldLoad::labelsFollowTheForm_data()
{
    QTest::addColumn<QString>("lentBefore"); // the first delivery address field's text at the load
    QTest::addColumn<QString>("change");     // what changes on the form after the load
    QTest::addColumn<QString>("text");       // the delivery address row's label text then
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("asked");          // label reads of the host it takes

    QTest::newRow("nothing changed") << "First" << "" << "First" << 10 << 0;
    QTest::newRow("the lending field's text changed")
        << "First" << "text" << "Changed" << 14 << 0;
    QTest::newRow("no field carries the code any more")
        << "First" << "code" << "Delivery address" << 20 << 1;
    QTest::newRow("a field carries a code the host lent")
        << "" << "text" << "Changed" << 14 << 0;
    QTest::newRow("a code the host lent, no field carries it") << "" << "code"
                                                                << "Delivery address" << 20 << 0;
}

// The picker's list, filled once, takes the labels its rows borrowed from
// the form as the form stands when a command builds fields from it: a
// changed text is taken, a code no field carries any more is asked of the
// host, and a code the host lent that a field now carries is borrowed.
void TestTableFieldLoad::labelsFollowTheForm()
{
    QFETCH(QString, lentBefore);
    QFETCH(QString, change);
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(int, asked);
    startDemo();
    for (int i = 0; i < 3; ++i) {
        tField &f = gaFields[size_t(10 + i)];
        QCOMPARE(f.sLabelCode, QStringLiteral("dmdlad"));
        f.sLabelDescSO = i == 0 ? lentBefore : QString();
        f.iLabelLengthSO = 10;
    }
    m_load->mLoadTableFields();
    const tTableField &row = gaTableFields[8];
    QCOMPARE(row.sLabelCode, QStringLiteral("dmdlad"));
    QCOMPARE(row.sLabelDescSO, lentBefore.isEmpty() ? QStringLiteral("Delivery address") : lentBefore);
    if (change == QLatin1String("text")) {
        gaFields[10].sLabelDescSO = QStringLiteral("Changed");
        gaFields[10].iLabelLengthSO = 14;
    } else if (change == QLatin1String("code")) {
        for (int i = 0; i < 3; ++i)
            gaFields[size_t(10 + i)].sLabelCode = QStringLiteral("dmnote");
    }

    const qsizetype from = mark();
    m_load->mFollowFormLabels();

    QCOMPARE(row.sLabelDescSO.trimmed(), text);
    QCOMPARE(int(row.iLabelLengthSO), length);
    // The node shows a borrowed text; the host's text is written into it
    // by the fetch when a picker window is there, which this load has not.
    const bool borrowed = text != QLatin1String("Delivery address");
    QCOMPARE(m_tree.node(row.sNodeKey)->text(),
             QStringLiteral("dmord100.dlad(1) - ") + (borrowed ? text : QString()));
    QCOMPARE(calls(from), QStringList(asked, QStringLiteral("get.label.set")));
}

// ---- Tables the picker cannot list ------------------------------------------------------

void TestTableFieldLoad::tableWithoutVrc()
{
    startDemo();
    gsMainTable = QStringLiteral("dmzzz999");
    gFormContext.sTableVrcVersion = QStringLiteral("X");

    const qsizetype from = mark();
    m_load->mLoadTableFields();

    QCOMPARE(calls(from), QStringList({QStringLiteral("get.table.vrc(\"dm\",\"zzz\",\"999\",0")}));
    QCOMPARE(giNrOfTableFields, qint16(0));
    QCOMPARE(m_tree.count(), 0);
    QCOMPARE(gFormContext.sTableVrcVersion.text(), QStringLiteral("X   "));
    QVERIFY(m.logLines().contains(
        QStringLiteral("Fields of table \"dmzzz999\" not listed: the host gives no VRC for it")));
    QCOMPARE(shownMessages(), QStringList());
}

// Codes with a quote, a brace, a comma or a control character would change
// what the query selects: the table lists nothing, and the log says why.
void TestTableFieldLoad::unsafeConditionValues_data()
{
    QTest::addColumn<QString>("mainTable");
    QTest::addColumn<QString>("load"); // the reference loaded, or empty
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("logLine");

    const QString unsafe = QStringLiteral("dmtst200");
    QTest::newRow("main table module with a quote")
        << "dm'rd100" << "" << QStringList()
        << "Fields of table \"dm'rd100\" not listed: its module \"'rd\" holds a character that a "
           "query condition cannot carry";
    QTest::newRow("reference package with a quote")
        << unsafe << "t_1"
        << QStringList {"t_1 [reffield] 'dmtst200.qref - Order' 1/0 dmorno ref=d'tst300"}
        << "Fields of table \"d'tst300\" not listed: its package \"d'\" holds a character that "
           "a query condition cannot carry";
    QTest::newRow("reference number with a brace")
        << unsafe << "t_2"
        << QStringList {"t_1 [reffield] 'dmtst200.qref - Order' 1/0 dmorno ref=d'tst300",
                        "t_2 [reffield] 'dmtst200.bref - Order' 1/0 dmorno ref=dmtst}00"}
        << "Fields of table \"dmtst}00\" not listed: its table number \"}00\" holds a character "
           "that a query condition cannot carry";
    QTest::newRow("version of the host with a comma")
        << "dmtst600" << "" << QStringList()
        << "Fields of table \"dmtst600\" not listed: its version \"D,1 \" holds a character "
           "that a query condition cannot carry";
}

void TestTableFieldLoad::unsafeConditionValues()
{
    QFETCH(QString, mainTable);
    QFETCH(QString, load);
    QFETCH(QStringList, expected);
    QFETCH(QString, logLine);
    startDemo();
    QVERIFY2(addRows({tableRow(kMain), tableRow(QStringLiteral("dmtst600"), QStringLiteral("D,1"))},
                     {fieldRow(kMain, "qref", 1, refersTo(QStringLiteral("d'tst300"), "key1")),
                      fieldRow(kMain, "bref", 2, refersTo(QStringLiteral("dmtst}00"), "key1")),
                      fieldRow(QStringLiteral("dmtst600"), "some", 1)}),
             qPrintable(m.dictionary.reason()));
    gsMainTable = mainTable;
    gFormContext.sTableVrcVersion = QStringLiteral("X");

    const qsizetype from = mark();
    m_load->mLoadTableFields();
    if (!load.isEmpty())
        QCOMPARE(m_load->mLoadReference(m_tree.node(load)), ReferenceLoad::NothingListed);

    QCOMPARE(calls(from).filter(QStringLiteral("am_define_full_query")).size(),
             mainTable == kMain ? 1 : 0);
    QCOMPARE(records().mid(0, expected.size()), expected);
    if (mainTable != kMain)
        QCOMPARE(m_tree.count(), 0);
    else
        QCOMPARE(m_tree.node(load)->childCount(), 0);
    QVERIFY2(m.logLines().contains(logLine), qPrintable(m.logLines().join('\n')));
    QCOMPARE(gFormContext.sTableVrcVersion.text(),
             mainTable == kMain ? QStringLiteral("D01 ") : QStringLiteral("X   "));
    QCOMPARE(shownMessages(), QStringList());
}

// ---- Workflow mode ----------------------------------------------------------------------

void TestTableFieldLoad::workflowMode()
{
    startDemo();
    m_load->mLoadTableFields();
    QCOMPARE(giNrOfTableFields, qint16(11));
    gFormContext.sTableVrcVersion = QStringLiteral("X");

    // The picker installed, as its window is while it is loaded: the label
    // fetch writes into its tree.
    gvWorkflowMode = true;
    RecordingTableFieldPicker picker;
    TableFieldLoad load(picker.fields);
    const qsizetype from = mark();
    load.mLoadTableFields();

    // Its label is on no form field: the host is asked for it, in package kx.
    QCOMPARE(calls(from),
             QStringList({QStringLiteral("get.table.vrc(\"kx\",\"ocm\",\"999\",1"),
                          defineCall(QStringLiteral("kxadv422._index1 = {'kx','ocm','999','K01 ',"
                                                    "'00','    ','stts'}")),
                          QStringLiteral("am_query_fetch(1,q,1,341,0"),
                          QStringLiteral("am_query_close(1,q)"), QStringLiteral("get.label.set")}));
    QCOMPARE(giNrOfTableFields, qint16(1));
    QCOMPARE(picker.fields.count(), 1);
    const Node *node = picker.fields.node(QStringLiteral("t_1"));
    QVERIFY(node);
    QCOMPARE(node->image(), QStringLiteral("workflowfield"));
    QCOMPARE(node->text(), QStringLiteral("kxocm999.stts - Workflow status"));
    const tTableField &status = gaTableFields[1];
    QCOMPARE(status.sTableName + '.' + status.sFieldName, QStringLiteral("kxocm999.stts"));
    QCOMPARE(status.sLabelCode, QStringLiteral("kxocm999.stts"));
    QVERIFY(status.bWorkflowField);
    QCOMPARE(status.sLabelDescSO, QStringLiteral("Workflow status"));
    QCOMPARE(gaDomains[size_t(status.iDomainIndex)].sDomain, QStringLiteral("kxwfstat"));
    // The records of the earlier load are gone, and the main table's VRC stays.
    for (size_t i = 2; i < gaTableFields.size(); ++i)
        QVERIFY(gaTableFields[i].sFieldName.isEmpty());
    QCOMPARE(gFormContext.sTableVrcVersion.text(), QStringLiteral("X   "));
    QCOMPARE(shownMessages(), QStringList());
}

QTEST_MAIN(TestTableFieldLoad)
#include "tst_tablefieldload.moc"
