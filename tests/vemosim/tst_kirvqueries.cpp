// The query texts the editor sends, answered by the simulated host and read
// back with the editor's own fetch and column readers: the group, field,
// field-text, form-command and table-field queries, the join and its order,
// padded and compact rows at one and two bytes per character, and the
// texts the host refuses to read, condition values with quotes among them.

#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "host/CallStrings.h"
#include "host/HostTables.h"
#include "host/Kirv.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/globals.h"
#include "vemosim/VemoSimulator.h"

#include <algorithm>

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ImageMode;
using sim::VemoSimulator;
using sim::test::VemoDictionaryFixture;

// Test data columns hold their values in a QVariant, so Qt has to know the enum before
// textRowsInEveryImageForm_data() can add it as a column. The macro must stand outside any
// namespace and take the full name.
Q_DECLARE_METATYPE(qme::sim::ImageMode)

namespace {

// "table.a, table.b, ..." as the editor writes its column lists.
QString columnList(const QString &table, const QStringList &columns)
{
    QStringList items;
    for (const QString &column : columns)
        items.append(table + '.' + column);
    return items.join(QStringLiteral(", "));
}

// Order counts in these four lists. The host lays out a row in the order of the queried columns
// and fetch() walks it with the same list, so a column moved here moves in both.
const QStringList kGroupColumns = {
    "grpi", "repe", "levl", "labl", "fram", "inso",    "inmo",    "pare",    "prev",    "next",
    "chld", "fld1", "algr", "virt", "wdth", "za_revi", "za_cbox", "za_newp", "za_besi", "za_misc"};
const QStringList kFieldColumns
    = {"sequ", "xpos", "ypos", "fldn", "elem", "pacd", "cdom", "typf", "difo", "difl",
       "mini", "maxd", "mxdl", "maxi", "mxil", "sttp", "zoom", "zprg", "zopm", "zret",
       "defa", "cmes", "echo", "flen", "mand", "dcex", "labl", "omod"};
const QStringList kPlacementColumns
    = {"grpi",    "pare",    "next", "chld",    "fwup",    "behi",    "inso",    "inmo",
       "lali",    "lxpo",    "depe", "lpos",    "llso",    "lhso",    "llmo",    "lhmo",
       "xend",    "colu",    "optx", "za_hght", "za_view", "za_yesv", "za_srch", "za_cnst",
       "za_icon", "za_zind", "ctrl", "za_adju", "za_able", "za_misc", "zb_uuid"};
const QStringList kTableFieldColumns = {"fdno", "fdnm", "acti", "dept", "clab", "pacd", "cdom",
                                        "rfpa", "rfmo", "rffn", "rffd", "mand", "iniv", "comb"};

const QString kGroups
    = columnList("kxadv315", kGroupColumns) + ", " + columnList("kxadv315", {"zb_tabp", "zb_selg"});
// One list over two tables: the 28 columns of kxadv301 come first, then the 31 of kxadv308, and a
// joined row is read back in that order.
const QString kFields
    = columnList("kxadv301", kFieldColumns) + ", " + columnList("kxadv308", kPlacementColumns);
// Some separators are a bare comma and some a comma with a blank. fetch() splits at the comma and
// trims, so both forms give the same names.
const QString kTexts
    = QStringLiteral("kxadv302.cpac, kxadv302.sequ, kxadv302.za_prop,kxadv302.inpc,kxadv302.defa");
const QString kCommands
    = QStringLiteral("kxadv316.btyp, kxadv316.sern, kxadv316.mscf, kxadv316.sequ");
const QString kTableFields = columnList("kxadv422", kTableFieldColumns);

// The form-key condition of a table with the demo key and form code.
QString formCondition(const QString &table, const QString &formCode = QStringLiteral("1110m0001"))
{
    // Version and customer are padded with blanks here, while startHost() stores them as D01 and
    // an empty text, so the host has to match without regard to trailing blanks. The form code
    // goes in as it stands, with its quotes not doubled. The last cases of queryCases() need that:
    // a code of 1110m0001','5 becomes two values.
    return table + "._index1 = {'2','dm','D01 ','00','    ','ord','" + formCode + "'}";
}

// The key condition names kxadv301 alone. Rows of kxadv308 come in through the reference, so a
// field without a placement row drops out of the answer.
const QString kFieldCondition = "kxadv301.cmba REFERS TO kxadv308 AND " + formCondition("kxadv301");

struct QueryCase
{
    const char *name;
    QString columns;
    QString tables;
    QString condition;
    QString order;
    // The columns shown of each row read, "table.column".
    QStringList shown;
    // The rows read, or a negative fetch answer.
    QStringList rows;
    // Zero means that the fetch must answer the number of rows listed, which may itself be 0. The
    // refused texts set -302 and leave rows empty.
    qint32 result = 0;
};

QStringList shownOf(const QString &table, const QStringList &columns)
{
    QStringList shown;
    for (const QString &column : columns)
        shown.append(table + '.' + column);
    return shown;
}

// Built anew on each call: queries_data() takes the names, and queries() picks one case by its
// index. The list must therefore come out the same each time.
QList<QueryCase> queryCases()
{
    const QString allTexts = formCondition("kxadv302");
    const QStringList textShown = shownOf("kxadv302", {"sequ", "za_prop", "inpc", "defa"});
    const QStringList commandShown = shownOf("kxadv316", {"btyp", "sern", "mscf", "sequ"});
    // Six values on the second index select by table and not by field name. startHost() also
    // stores a field of table 101, which must stay out of this answer.
    const QString picker
        = QStringLiteral("kxadv422._index2 = {'dm','ord','100','D01 ','00','    '}");
    // A column that exists, so that in the cases using it the refusal comes from the table, the
    // condition or the order and not from the column list.
    const QString refused = "kxadv315.grpi";

    // Numbers come back at the fixed width of their column: a levl of 1 reads 001 and -13 fills
    // the three positions with its sign; a za_revi of 13 reads 0013, and 0000 where none was
    // stored. In the join, omod 10, 20 and 30 put the fields in the order 2, 3, 1. Field 4 has
    // omod 5 and would come first, but has no placement. Of the refused texts, a code that closes
    // its quote gives either the text '5' for the number column sequ or nine values for an index
    // of eight columns.
    return {
        {"groups of the form, by grpi",
         kGroups,
         "kxadv315",
         formCondition("kxadv315"),
         "kxadv315.grpi",
         shownOf("kxadv315", {"grpi", "levl", "labl", "za_revi", "zb_tabp"}),
         {"kxadv315.grpi=0001 kxadv315.levl=001 kxadv315.labl=dmgrp.head "
          "kxadv315.za_revi=0013 kxadv315.zb_tabp=",
          "kxadv315.grpi=0002 kxadv315.levl=-13 kxadv315.labl=dmgrp.ovw "
          "kxadv315.za_revi=0000 kxadv315.zb_tabp=tab1"}},
        {"groups without the newer columns",
         columnList("kxadv315", kGroupColumns),
         "kxadv315",
         formCondition("kxadv315"),
         "kxadv315.grpi",
         shownOf("kxadv315", {"grpi", "za_misc"}),
         {"kxadv315.grpi=0001 kxadv315.za_misc=0000", "kxadv315.grpi=0002 kxadv315.za_misc=0007"}},
        {"fields joined to their placement, by omod",
         kFields,
         "kxadv301, kxadv308",
         kFieldCondition,
         "kxadv301.omod",
         {"kxadv301.sequ", "kxadv301.fldn", "kxadv301.omod", "kxadv308.grpi", "kxadv308.colu",
          "kxadv308.zb_uuid"},
         {"kxadv301.sequ=00002 kxadv301.fldn=dmord100.cuno kxadv301.omod=00010 "
          "kxadv308.grpi=0002 kxadv308.colu=0007 kxadv308.zb_uuid=u2",
          "kxadv301.sequ=00003 kxadv301.fldn=dmord100.odat kxadv301.omod=00020 "
          "kxadv308.grpi=0001 kxadv308.colu=0009 kxadv308.zb_uuid=u3",
          "kxadv301.sequ=00001 kxadv301.fldn=dmord100.orno kxadv301.omod=00030 "
          "kxadv308.grpi=0001 kxadv308.colu=0005 kxadv308.zb_uuid=u1"}},
        {"texts of all fields",
         kTexts,
         "kxadv302",
         allTexts,
         "",
         textShown,
         {"kxadv302.sequ=00001 kxadv302.za_prop=1 kxadv302.inpc=abc kxadv302.defa=x",
          "kxadv302.sequ=00002 kxadv302.za_prop=2 kxadv302.inpc= kxadv302.defa=say \"x\"",
          "kxadv302.sequ=00005 kxadv302.za_prop=2 kxadv302.inpc=one field kxadv302.defa="}},
        {"text of one field",
         kTexts,
         "kxadv302",
         "kxadv302._index1 = {'2','dm','D01 ','00','    ','ord','1110m0001',5}",
         "",
         textShown,
         {"kxadv302.sequ=00005 kxadv302.za_prop=2 kxadv302.inpc=one field kxadv302.defa="}},
        {"form commands",
         kCommands,
         "kxadv316",
         formCondition("kxadv316"),
         "",
         commandShown,
         {"kxadv316.btyp=002 kxadv316.sern=00001 kxadv316.mscf=Print kxadv316.sequ=00000",
          "kxadv316.btyp=003 kxadv316.sern=00002 kxadv316.mscf=Mail kxadv316.sequ=00010"}},
        {"table fields of a table, by fdno",
         kTableFields,
         "kxadv422",
         picker,
         "kxadv422.fdno",
         shownOf("kxadv422", {"fdno", "fdnm", "iniv", "comb"}),
         {"kxadv422.fdno=0001 kxadv422.fdnm=cuno kxadv422.iniv=start kxadv422.comb=2",
          "kxadv422.fdno=0002 kxadv422.fdnm=orno kxadv422.iniv= kxadv422.comb=1"}},
        {"workflow status field",
         kTableFields,
         "kxadv422",
         "kxadv422._index1 = {'kx','ocm','999','K01 ','00','    ','stts'}",
         "kxadv422.fdno",
         shownOf("kxadv422", {"fdno", "fdnm"}),
         {"kxadv422.fdno=0001 kxadv422.fdnm=stts"}},
        {"no row",
         kCommands,
         "kxadv316",
         formCondition("kxadv316", "9999m0001"),
         "",
         commandShown,
         {}},

        // ---- texts the host does not read ---------------------------------------------------
        {"unknown column",
         "kxadv315.nonesuch",
         "kxadv315",
         formCondition("kxadv315"),
         "",
         {},
         {},
         -302},
        {"unknown table", refused, "kxadv999", formCondition("kxadv999"), "", {}, {}, -302},
        {"column of a table not listed",
         "kxadv308.grpi",
         "kxadv315",
         formCondition("kxadv315"),
         "",
         {},
         {},
         -302},
        {"unknown index",
         refused,
         "kxadv315",
         "kxadv315._index3 = {'2','dm','D01 ','00','    ','ord','1110m0001'}",
         "",
         {},
         {},
         -302},
        {"unknown reference",
         "kxadv301.sequ",
         "kxadv301, kxadv308",
         "kxadv301.cmbx REFERS TO kxadv308 AND " + formCondition("kxadv301"),
         "",
         {},
         {},
         -302},
        {"two tables without their reference",
         "kxadv301.sequ",
         "kxadv301, kxadv308",
         formCondition("kxadv301"),
         "",
         {},
         {},
         -302},
        {"reference without its second table",
         "kxadv301.sequ",
         "kxadv301",
         kFieldCondition,
         "",
         {},
         {},
         -302},
        {"more values than index columns",
         kTexts,
         "kxadv302",
         "kxadv302._index1 = {'2','dm','D01 ','00','    ','ord','1110m0001',5,1}",
         "",
         {},
         {},
         -302},
        {"text for a number column",
         kTexts,
         "kxadv302",
         "kxadv302._index1 = {'2','dm','D01 ','00','    ','ord','1110m0001','5'}",
         "",
         {},
         {},
         -302},
        {"number for a text column",
         refused,
         "kxadv315",
         "kxadv315._index1 = {2}",
         "",
         {},
         {},
         -302},
        {"no value", refused, "kxadv315", "kxadv315._index1 = {}", "", {}, {}, -302},
        {"empty condition", refused, "kxadv315", "", "", {}, {}, -302},
        {"unknown order column",
         refused,
         "kxadv315",
         formCondition("kxadv315"),
         "kxadv315.nonesuch",
         {},
         {},
         -302},
        {"value with a quote and OR",
         kCommands,
         "kxadv316",
         formCondition("kxadv316", "x' OR '1'='1"),
         "",
         {},
         {},
         -302},
        {"form code closing its quote, all fields",
         kTexts,
         "kxadv302",
         formCondition("kxadv302", "1110m0001','5"),
         "",
         {},
         {},
         -302},
        {"form code closing its quote, one field",
         kTexts,
         "kxadv302",
         "kxadv302._index1 = {'2','dm','D01 ','00','    ','ord','1110m0001','5',5}",
         "",
         {},
         {},
         -302},
    };
}

} // namespace

// A test first calls startHost(), which builds the dictionary, the host and the editor's globals,
// and then fetch(), which needs the object set opened there. cleanup() puts the globals back, so
// that no row of test data leans on the one before it.
class TestKirvQueries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void queries_data();
    void queries();
    void textRowsInEveryImageForm_data();
    void textRowsInEveryImageForm();

private:
    void startHost(int bytesPerChar, ImageMode mode);

    struct Read
    {
        // The answer of the fetch itself, negative when the host refused. It also stays 0 when the
        // query could not be defined.
        qint32 count = 0;
        QStringList rows;
        // Where reading ended, 1-based.
        qint32 end = 1;
        qint32 recordLength = 0;
    };
    Read fetch(const QString &columns, const QString &tables, const QString &condition,
               const QString &order, const QStringList &shown);

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    VemoDictionaryFixture m_fixture;
    std::shared_ptr<VemoSimulator> m_host;
    qint32 m_objectSet = 0;
};

void TestKirvQueries::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    gResetKirvModule();
}

void TestKirvQueries::cleanup()
{
    // Asked while the platform double still exists, but checked on the last line. A failing
    // QVERIFY returns from the function, and the resets in between would then be skipped and leave
    // their state to the next row.
    const bool allShown = m_platform->prompts.verifyAllShown();
    gResetKirvModule();
    // The editor's global and m_host both own the simulator, so both let go of it before the
    // fixture with its dictionary is replaced.
    goVemoApplication.reset();
    m_host.reset();
    m_fixture = VemoDictionaryFixture();
    gResetTableDescriptions();
    glBytesPerChar = 0;
    glSessionTiv = 0;
    glBackendGeneration = 0;
    m_messages.reset();
    m_platform.reset();
    QVERIFY(allShown);
}

// The same byte count goes to the fixture, to the simulator and to glBytesPerChar. They must
// agree, since the length of a row depends on it: a kxadv302 row takes 140 characters at one byte
// and 270 at two.
void TestKirvQueries::startHost(int bytesPerChar, ImageMode mode)
{
    QVERIFY2(m_fixture.create(bytesPerChar), qPrintable(m_fixture.reason()));
    sim::Dictionary &dictionary = m_fixture.dictionary();
    // These rows only, whatever the seed holds.
    for (const char *table :
         {"kxadv301", "kxadv302", "kxadv308", "kxadv315", "kxadv316", "kxadv422"}) {
        QList<QVariantMap> stored;
        QVERIFY(dictionary.select(table, {}, &stored).ok());
        for (const QVariantMap &row : std::as_const(stored)) {
            // remove() takes bare values without column names, so they are put in the order of the
            // stored table's key.
            QVariantList key;
            for (const QString &column : sim::findStoredTable(table)->key)
                key.append(row.value(column));
            QVERIFY(dictionary.remove(table, key).ok());
        }
    }

    // Supplies the seven form-key columns and lays the given values over them. Columns named in
    // neither are left to the store, such as za_revi of the second group, which reads back as
    // 0000.
    const auto ofForm = [](const char *formCode, const QVariantMap &values) {
        QVariantMap row {{"clan", "2"}, {"cpac", "dm"},  {"vers", "D01"},   {"rele", "00"},
                         {"cust", ""},  {"cmod", "ord"}, {"cfrm", formCode}};
        row.insert(values);
        return row;
    };
    const auto demo = [&ofForm](const QVariantMap &values) { return ofForm("1110m0001", values); };
    const auto tableField = [](const char *package, const char *module, const char *number,
                               const char *version, const QVariantMap &values) {
        QVariantMap row {{"cpac", package}, {"cmod", module}, {"flno", number},
                         {"vers", version}, {"rele", "00"},   {"cust", ""}};
        row.insert(values);
        return row;
    };
    // The chain stops at the first insert that fails, so reason() still speaks of that one. Rows
    // of form 1120m0001 repeat numbers of the demo form, such as text 5, and must not turn up in
    // its answers. The fields of table 100 are stored with fdno 2 before 1, so the order by fdno
    // has something to do.
    const bool inserted
        = m_fixture.insert(
              "kxadv315",
              {demo({{"grpi", 1}, {"levl", 1}, {"labl", "dmgrp.head"}, {"za_revi", 13}}),
               demo({{"grpi", 2},
                     {"levl", -13},
                     {"labl", "dmgrp.ovw"},
                     {"za_misc", 7},
                     {"zb_tabp", "tab1"}}),
               ofForm("1120m0001", {{"grpi", 1}, {"labl", "dmgrp.other"}})})
        && m_fixture.insert("kxadv301",
                            {demo({{"sequ", 1}, {"omod", 30}, {"fldn", "dmord100.orno"}}),
                             demo({{"sequ", 2}, {"omod", 10}, {"fldn", "dmord100.cuno"}}),
                             demo({{"sequ", 3}, {"omod", 20}, {"fldn", "dmord100.odat"}}),
                             // No placement row: the join leaves it out.
                             demo({{"sequ", 4}, {"omod", 5}, {"fldn", "dmord100.lost"}}),
                             ofForm("1120m0001", {{"sequ", 1}, {"omod", 1}})})
        && m_fixture.insert("kxadv308",
                            {demo({{"sequ", 1}, {"grpi", 1}, {"colu", 5}, {"zb_uuid", "u1"}}),
                             demo({{"sequ", 2}, {"grpi", 2}, {"colu", 7}, {"zb_uuid", "u2"}}),
                             demo({{"sequ", 3}, {"grpi", 1}, {"colu", 9}, {"zb_uuid", "u3"}}),
                             ofForm("1120m0001", {{"sequ", 1}, {"grpi", 1}})})
        && m_fixture.insert(
            "kxadv302",
            {demo({{"sequ", 1}, {"za_prop", 1}, {"inpc", "abc"}, {"defa", "x"}}),
             demo({{"sequ", 2}, {"za_prop", 2}, {"inpc", ""}, {"defa", "say \"x\""}}),
             demo({{"sequ", 5}, {"za_prop", 2}, {"inpc", "one field"}}),
             ofForm("1120m0001", {{"sequ", 5}, {"inpc", "other form"}})})
        && m_fixture.insert("kxadv316",
                            {demo({{"sern", 1}, {"btyp", 2}, {"mscf", "Print"}, {"sequ", 0}}),
                             demo({{"sern", 2}, {"btyp", 3}, {"mscf", "Mail"}, {"sequ", 10}})})
        && m_fixture.insert(
            "kxadv422",
            {tableField("dm", "ord", "100", "D01", {{"fdnm", "orno"}, {"fdno", 2}, {"comb", 1}}),
             tableField("dm", "ord", "100", "D01",
                        {{"fdnm", "cuno"}, {"fdno", 1}, {"comb", 2}, {"iniv", "start"}}),
             tableField("dm", "ord", "101", "D01", {{"fdnm", "item"}, {"fdno", 1}}),
             tableField("kx", "ocm", "999", "K01", {{"fdnm", "stts"}, {"fdno", 1}})});
    QVERIFY2(inserted, qPrintable(m_fixture.reason()));

    m_host = std::make_shared<VemoSimulator>(m_fixture.config(bytesPerChar, mode));
    goVemoApplication = m_host;
    gResetTableDescriptions();
    glBytesPerChar = bytesPerChar;
    glSessionTiv = 1075;
    glBackendGeneration = 5;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    // The one object set of a test, opened on kxadv301 but used for queries on the other tables as
    // well. A new host gives its lowest free handle, so this must be 1.
    m_objectSet = glKirvOpenObjectSet("kxadv301");
    QCOMPARE(m_objectSet, 1);
}

// Defines the query on the session object set, fetches its first batch as
// the editor does (R = 32750 / L rows into R × L blanks) and reads each row
// with the column reader, column after column.
TestKirvQueries::Read TestKirvQueries::fetch(const QString &columns, const QString &tables,
                                             const QString &condition, const QString &order,
                                             const QStringList &shown)
{
    Read read;
    // A joined row holds columns of both tables, so their lengths add up. The fields of kxadv422
    // are described under the name kxadv422fields, here and again where the rows are read.
    for (QString table : tables.split(QLatin1Char(','))) {
        table = table.trimmed();
        read.recordLength += mGetRecordLength(table == "kxadv422" ? "kxadv422fields" : table);
    }
    // A length of 140 gives 233 rows, since 233 × 140 = 32620 and one more would pass 32750; a
    // length of 270 gives 121. The lower bound of 1 prevents a division by zero when a length
    // comes out as 0.
    const qint32 rowsPerBatch = kKirvMaxBatch / qMax(read.recordLength, 1);
    const qint32 query = glKirvDefineQuery(m_objectSet, columns, tables, condition, order);
    // count stays 0 here. The refused cases expect -302, so for them the define must still give a
    // handle and the refusal must come with the fetch.
    if (query <= 0)
        return read;
    // The blanks are the room the host fills, and the fetch puts the rows into this same buffer.
    // The cast widens one factor before the product is taken.
    QString buffer = gsQuote4GL(QString(qsizetype(rowsPerBatch) * read.recordLength, u' '));
    read.count = glKirvQueryFetch(m_objectSet, query, 1, rowsPerBatch, 0, buffer);
    glKirvQueryClose(m_objectSet, query);

    for (qint32 row = 0; row < read.count; ++row) {
        QStringList values;
        // Columns that are not shown are read as well, because the reader moves read.end past one
        // column at a time. Skipping one would make the next read start in the wrong place.
        for (const QString &item : columns.split(QLatin1Char(','))) {
            const QString name = item.trimmed();
            const QString table = name.section('.', 0, 0);
            const QString column = name.section('.', 1);
            const QVariant value = gvGetNextFieldValue(
                table == "kxadv422" ? "kxadv422fields" : table, column, buffer, read.end);
            if (shown.contains(name))
                values.append(name + '=' + value.toString());
        }
        read.rows.append(values.join(' '));
    }
    return read;
}

void TestKirvQueries::queries_data()
{
    QTest::addColumn<int>("index");
    const QList<QueryCase> cases = queryCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

void TestKirvQueries::queries()
{
    QFETCH(int, index);
    const QueryCase c = queryCases().at(index);
    startHost(1, ImageMode::Padded);
    // Registered before the fetch, because the message comes up during it. Only the start of the
    // text is given here; the whole of it is compared below.
    if (c.result < 0)
        m_platform->prompts.expectMessage("Query syntax error: am_define_full_query(", vbOKOnly);

    const Read read = fetch(c.columns, c.tables, c.condition, c.order, c.shown);

    QCOMPARE(read.count, c.result < 0 ? c.result : qint32(c.rows.size()));
    QCOMPARE(read.rows, c.rows);
    if (c.result < 0) {
        QCOMPARE(m_platform->prompts.shown().last().text,
                 QStringLiteral("Query syntax error: ") + msKirvLastQuery);
        // Searched from the newest entry backwards, since fetch() closes the query after fetching
        // and the last entry need not be the one wanted. The iterator is checked before the reason
        // is read through it.
        const auto fetchCall = std::find_if(
            m_host->callLog().crbegin(), m_host->callLog().crend(),
            [](const sim::CallLogEntry &e) { return e.callText.startsWith("am_query_fetch("); });
        QVERIFY(fetchCall != m_host->callLog().crend());
        QVERIFY(!fetchCall->reason.isEmpty());
    }
    QVERIFY(m_messages->records.isEmpty());
}

void TestKirvQueries::textRowsInEveryImageForm_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<ImageMode>("mode");
    // Going from one to two bytes adds 130 and not another 140, so part of a row keeps its width.
    // Compact rows have the same nominal length, though they take less room.
    QTest::addColumn<int>("recordLength");

    QTest::newRow("padded, 1 byte") << 1 << ImageMode::Padded << 140;
    QTest::newRow("padded, 2 bytes") << 2 << ImageMode::Padded << 270;
    QTest::newRow("compact, 1 byte") << 1 << ImageMode::Compact << 140;
    QTest::newRow("compact, 2 bytes") << 2 << ImageMode::Compact << 270;
}

// Padded rows take exactly L characters each; compact rows end right after
// their texts, and the readers that walk rows find every row all the same.
void TestKirvQueries::textRowsInEveryImageForm()
{
    QFETCH(int, bytesPerChar);
    QFETCH(ImageMode, mode);
    QFETCH(int, recordLength);
    startHost(bytesPerChar, mode);

    const Read read = fetch(kTexts, "kxadv302", formCondition("kxadv302"), QString(),
                            {"kxadv302.sequ", "kxadv302.inpc", "kxadv302.defa"});

    QCOMPARE(read.recordLength, recordLength);
    // The same three rows are expected in each of the four forms. Their texts have 3, 1, 7 and 9
    // characters, which makes the 20 used in the last check. A padded read ends at 3 × 140 + 1 =
    // 421 or 3 × 270 + 1 = 811, a compact one at 51 whatever the character width.
    QCOMPARE(read.rows,
             QStringList({"kxadv302.sequ=00001 kxadv302.inpc=abc kxadv302.defa=x",
                          "kxadv302.sequ=00002 kxadv302.inpc= kxadv302.defa=say \"x\"",
                          "kxadv302.sequ=00005 kxadv302.inpc=one field kxadv302.defa="}));
    // Compact: three times cpac, sequ and za_prop (8), the texts (20) and
    // two terminators (6).
    QCOMPARE(read.end, mode == ImageMode::Padded ? 3 * recordLength + 1 : 24 + 20 + 6 + 1);
}

QTEST_GUILESS_MAIN(TestKirvQueries)
#include "tst_kirvqueries.moc"
