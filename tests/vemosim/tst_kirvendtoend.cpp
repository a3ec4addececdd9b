// The editor's data access against the simulated host: rows stored with the
// editor's own update buffer and read back with its own fetch and column
// readers, batches at their limits, rows holding quotes, the boxes of
// refused queries and stores, and the abort that takes back a whole store.

#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "host/CallStrings.h"
#include "host/Catalogue.h"
#include "host/HostTables.h"
#include "host/KeyPairs.h"
#include "host/Kirv.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/globals.h"
#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/KirvService.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::CatalogueAnswers;
using sim::KirvService;
using sim::VemoSimulator;
using sim::test::VemoDictionaryFixture;

namespace {

// One KIRV pair as the editor writes it into its buffer.
QString pair(const QString &column, const QString &text)
{
    // Both parts go through gsQuoteKirv, so a text with a quote inside, such as a"b, can stand in
    // the buffer without ending its own value.
    return gsQuoteKirv(column) + ", " + gsQuoteKirv(text);
}

// Chosen for integer arguments. Only the column name is quoted and the number stays bare:
// pair("levl", -13) gives the quoted name, a comma, a blank and -13.
QString pair(const QString &column, qint64 number)
{
    return gsQuoteKirv(column) + ", " + QString::number(number);
}

QString pairs(const QStringList &items)
{
    return items.join(QStringLiteral(", "));
}

// The form key of the design rows, in key order, as stored.
QVariantMap formKey(const char *formCode = "1110m0001")
{
    // The release and customer stand here without their padding, "D01" and "", as the dictionary
    // gives them back. What the editor sends, in commandKey and formCondition, holds "D01 " and
    // four blanks instead, and both forms must reach the same rows.
    return {{"clan", "2"}, {"cpac", "dm"},  {"vers", "D01"},   {"rele", "00"},
            {"cust", ""},  {"cmod", "ord"}, {"cfrm", formCode}};
}

// The values of formKey by position, for select. In tables whose key goes on with a serial or
// sequence number they are only its leading part, so one lookup finds every row of the form.
const QVariantList kFormKey = {"2", "dm", "D01", "00", "", "ord", "1110m0001"};

QVariantMap designRow(const QVariantMap &values)
{
    // The values go in after the key, so a key column named in values would replace the one from
    // formKey.
    QVariantMap row = formKey();
    row.insert(values);
    return row;
}

// The key of a form command, in its own order, with its serial number.
QString commandKey(int sern)
{
    // The blanks in "D01 " and in the customer are part of the values sent. sern goes in as a
    // number and so without quotes.
    return pairs({pair("clan", "2"), pair("cpac", "dm"), pair("vers", "D01 "), pair("rele", "00"),
                  pair("cust", "    "), pair("cmod", "ord"), pair("cfrm", "1110m0001"),
                  pair("sern", sern)});
}

QString columnList(const QString &table, const QStringList &columns)
{
    // Qualifies each column with its table, so {"btyp", "sern"} of kxadv316 becomes
    // "kxadv316.btyp, kxadv316.sern".
    QStringList items;
    for (const QString &column : columns)
        items.append(table + '.' + column);
    return items.join(QStringLiteral(", "));
}

const QStringList kGroupColumns
    = {"grpi",    "repe",    "levl",    "labl",    "fram",    "inso",   "inmo", "pare",
       "prev",    "next",    "chld",    "fld1",    "algr",    "virt",   "wdth", "za_revi",
       "za_cbox", "za_newp", "za_besi", "za_misc", "zb_tabp", "zb_selg"};

// Sent to the host as it stands. Some commas are followed by a blank and some are not, so the host
// has to read both.
const QString kTextColumns
    = QStringLiteral("kxadv302.cpac, kxadv302.sequ, kxadv302.za_prop,kxadv302.inpc,kxadv302.defa");

QString formCondition(const QString &table)
{
    // Gives the seven form columns and no serial number, so the condition covers all rows of the
    // form in the table.
    return table + "._index1 = {'2','dm','D01 ','00','    ','ord','1110m0001'}";
}

// A blank 4GL literal for rows rows of length characters.
QString placeholder(qint32 rows, qint32 length)
{
    // The product is formed in qsizetype so that it cannot overflow 32 bits. placeholder(10, 5)
    // quotes 50 blanks; a fetch that works replaces the literal with the plain 50 characters, so a
    // new one is made before the next fetch.
    return gsQuote4GL(QString(qsizetype(rows) * length, u' '));
}

} // namespace

// The editor's side of these tests lives in globals (form context, table descriptions, KIRV
// buffer, goVemoApplication), so init has to set them and cleanup has to clear them around each
// test. The host and m_fixture work on one dictionary: a test stores through the editor's calls
// and checks through the fixture, or the other way round.
class TestKirvEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void storeWithEveryRecordAndReadBack();
    void largeStoreIsSentInParts();
    void documentationDeleteBeforeTheFirstReset();
    void batchesOfExactlyR_data();
    void batchesOfExactlyR();
    void rowsWithQuotesComeBackWhole();
    void fetchBoxesAndRefusals();
    void refusedCommitIsAbortedWhole();
    void refusedValuesAndCommits_data();
    void refusedValuesAndCommits();
    void objectSetRefusalsAndReuse();

private:
    QList<sim::CallLogEntry> sends() const;
    QList<QVariantMap> rows(const QString &table) const;

    // Made first and released last, so the prompt double is there as long as the host and the
    // editor's calls can use it.
    std::unique_ptr<TestPlatform> m_platform;
    // Takes the warnings of refused calls. Boxes go to the prompts of m_platform instead, so a
    // test can count the two apart.
    std::unique_ptr<RecordingMessageService> m_messages;
    VemoDictionaryFixture m_fixture;
    // goVemoApplication holds a second reference to the same host; the host ends only when both
    // are gone.
    std::shared_ptr<VemoSimulator> m_host;
    // Found through the host, like m_kirv, and not owned here; both are set to null before m_host
    // is released.
    CatalogueAnswers *m_answers = nullptr;
    KirvService *m_kirv = nullptr;
};

// The order matters: the host is built from the fixture's configuration, and the object set can
// only be opened once the host stands in goVemoApplication. A failed check returns from here at
// once, leaving the later members unset, and cleanup still has to cope with that.
void TestKirvEndToEnd::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    // Leaves the buffer without a prefix record until a test calls gResetKirvBuffer.
    // documentationDeleteBeforeTheFirstReset depends on this.
    gResetKirvModule();

    // The same form as in formKey and kFormKey, with version and customer padded to four
    // characters. If one of the places changes, the others must follow, or rows stored by the
    // editor are not found by rows().
    gFormContext = tFormContext();
    gFormContext.sDesignLanguage = QStringLiteral("2");
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sVrcVersion = QStringLiteral("D01 ");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sVrcCustomer = QStringLiteral("    ");

    gResetTableDescriptions();
    // The record lengths the tests assert, 140 for kxadv302 and 38 for kxadv316, are checked under
    // these settings; other values here may call for other numbers there.
    glBytesPerChar = 1;
    glSessionTiv = 1075;
    glBackendGeneration = 5;
    gInitFormTableDescriptions();
    gInitTableDescriptions();

    QVERIFY2(m_fixture.create(), qPrintable(m_fixture.reason()));
    sim::Dictionary &dictionary = m_fixture.dictionary();
    // The design rows of each test only, whatever the seed holds.
    for (const char *table :
         {"kxadv150", "kxadv301", "kxadv302", "kxadv308", "kxadv315", "kxadv316"}) {
        // All rows are read into a list before the first one is removed, so the loop does not
        // depend on a table that changes under it.
        QList<QVariantMap> stored;
        QVERIFY(dictionary.select(table, {}, &stored).ok());
        for (const QVariantMap &row : std::as_const(stored)) {
            // The whole key, in the order the table declares it, so that each call removes one
            // row. The table names above must be known to findStoredTable, because its result is
            // used without a check.
            QVariantList key;
            for (const QString &column : sim::findStoredTable(table)->key)
                key.append(row.value(column));
            QVERIFY(dictionary.remove(table, key).ok());
        }
    }
    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    goVemoApplication = m_host;
    m_answers = CatalogueAnswers::of(*m_host);
    m_kirv = KirvService::of(*m_host);
    QVERIFY(m_answers && m_kirv);
    // Takes handle 1 and keeps it open during the test. That is why the first object set a test
    // opens itself has handle 2.
    glObjectSet = glKirvOpenObjectSet("kxadv301");
    QCOMPARE(glObjectSet, 1);
}

void TestKirvEndToEnd::cleanup()
{
    // Asked while the platform still exists, but checked only in the last line: QVERIFY returns on
    // failure, and a check here would skip the rest and carry globals and host over into the next
    // test.
    const bool allShown = m_platform->prompts.verifyAllShown();
    gResetKirvModule();
    glObjectSet = 0;
    // Drops the editor's reference first; m_host.reset() below then gives up the test's own,
    // before the fixture and the platform go.
    goVemoApplication.reset();
    m_kirv = nullptr;
    m_answers = nullptr;
    m_host.reset();
    // Replaced only after the host is released, since the host was configured from it.
    m_fixture = VemoDictionaryFixture();
    gResetTableDescriptions();
    gFormContext = tFormContext();
    glBytesPerChar = 0;
    glSessionTiv = 0;
    glBackendGeneration = 0;
    m_messages.reset();
    m_platform.reset();
    QVERIFY(allShown);
}

QList<sim::CallLogEntry> TestKirvEndToEnd::sends() const
{
    QList<sim::CallLogEntry> list;
    for (const sim::CallLogEntry &e : m_host->callLog()) {
        // The opening parenthesis belongs to the pattern: it ends the function name, so calls of a
        // longer name do not count as sends.
        if (e.callText.startsWith(QLatin1String("execute.kirv.set(")))
            list.append(e);
    }
    return list;
}

// The rows of the demo form in table, as the host's connection sees them.
QList<QVariantMap> TestKirvEndToEnd::rows(const QString &table) const
{
    QList<QVariantMap> found;
    // Reads on the shared connection, so rows of a transaction still open are seen too. The tests
    // that count rows between a refused commit and the abort need that.
    m_fixture.shared()->select(table, kFormKey, &found);
    return found;
}

// One store with each record form: prefix, inserts, updates and deletes in
// the upper-case forms and in the lower-case ones, committed at once; the
// group rows are read back with the editor's group query.
void TestKirvEndToEnd::storeWithEveryRecordAndReadBack()
{
    // Rows for the changes to work on: group 1 is updated, number 9 is deleted from three tables,
    // command 6 is deleted, and commands 7 and 8 are updated.
    QVERIFY(m_fixture.insert("kxadv315",
                             {designRow({{"grpi", 1}, {"levl", 1}, {"labl", "dmgrp.head"}})}));
    QVERIFY(m_fixture.insert("kxadv301", {designRow({{"sequ", 9}, {"fldn", "dmord100.old"}})}));
    QVERIFY(m_fixture.insert("kxadv302", {designRow({{"sequ", 9}, {"inpc", "old"}})}));
    QVERIFY(m_fixture.insert("kxadv308", {designRow({{"sequ", 9}})}));
    QVERIFY(m_fixture.insert("kxadv316",
                             {designRow({{"sern", 6}, {"btyp", 1}, {"mscf", "Gone"}}),
                              designRow({{"sern", 7}, {"btyp", 1}, {"mscf", "Print"}}),
                              designRow({{"sern", 8}, {"btyp", 1}, {"mscf", "Mail"}})}));

    const qint32 groups = glKirvOpenObjectSet("kxadv315");
    const qint32 fields = glKirvOpenObjectSet("kxadv301");
    const qint32 texts = glKirvOpenObjectSet("kxadv302");
    const qint32 placements = glKirvOpenObjectSet("kxadv308");
    const qint32 commands = glKirvOpenObjectSet("kxadv316");
    // Handle 1 is held since init, so five opens in a row give 2 to 6.
    QCOMPARE(QList<qint32>({groups, fields, texts, placements, commands}),
             QList<qint32>({2, 3, 4, 5, 6}));

    gResetKirvBuffer();
    // The pairs are built once, for kxadv315, and used for the field, text and placement tables as
    // well, since these begin with the same seven key columns.
    const QString key = gsFormKeyPairs("kxadv315");
    const QString group1 = key + ", " + pair("grpi", 1);
    const QString field3 = key + ", " + pair("sequ", 3);
    const QString field9 = key + ", " + pair("sequ", 9);
    // levl is negative to show that the sign survives both the bare number in the buffer and the
    // fixed-width field it is read back from.
    QVERIFY(gbKirvInsert(
        groups,
        key + ", " + pairs({pair("grpi", 2), pair("levl", -13), pair("labl", "dmgrp.ovw")})));
    // The values repeat the key here and for command 8, while those for command 7 leave it out.
    // Both ways must change the row that the key names.
    QVERIFY(gbKirvUpdate(groups, group1, group1 + ", " + pair("labl", "dmgrp.top")));
    QVERIFY(gbKirvInsert(fields,
                         field3 + ", " + pairs({pair("fldn", "dmord100.orno"), pair("omod", 10)})));
    QVERIFY(gbKirvInsert(placements, field3 + ", " + pair("grpi", 2)));
    QVERIFY(gbKirvInsert(texts, field3 + ", " + pair("inpc", "a\"b")));
    QVERIFY(gbKirvDelete(fields, field9));
    QVERIFY(gbKirvDelete(placements, field9));
    QVERIFY(gbKirvDelete(texts, field9));
    // mscf is not among the values, so the row must keep "Print" while btyp becomes 2 and sequ 40.
    QVERIFY(gbKirvUpdate(commands, commandKey(7), pairs({pair("btyp", 2), pair("sequ", 40)})));
    QVERIFY(gbKirvUpdate(commands, commandKey(8),
                         commandKey(8) + ", " + pair("mscf", "Say \"hi\", go")));
    QVERIFY(gbKirvInsert(commands, commandKey(9) + ", " + pair("mscf", "New")));
    QVERIFY(gbKirvDelete(commands, commandKey(6)));
    QCOMPARE(glKirvCommit(), 0);

    const QList<sim::CallLogEntry> sent = sends();
    QCOMPARE(sent.size(), 1);
    // The first number after the buffer is the commit flag, 1 here; largeStoreIsSentInParts checks
    // that it is 0 on the parts before the last.
    QVERIFY(sent.first().callText.endsWith(",1,0)"));
    QCOMPARE(sent.first().returnValue, "0");
    QVERIFY(!m_answers->inWriteTransaction());

    // The rows in the dictionary.
    const QList<QVariantMap> fieldRows = rows("kxadv301");
    // One row is left: number 9 was deleted and number 3 inserted in the same buffer.
    QCOMPARE(fieldRows.size(), 1);
    QCOMPARE(fieldRows.first().value("fldn").toString(), "dmord100.orno");
    QCOMPARE(rows("kxadv308").size(), 1);
    QCOMPARE(rows("kxadv302").size(), 1);
    QCOMPARE(rows("kxadv302").first().value("inpc").toString(), "a\"b");
    QStringList commandTexts;
    for (const QVariantMap &row : rows("kxadv316")) {
        commandTexts.append(QStringLiteral("%1 %2 %3 %4")
                                .arg(row.value("sern").toString(), row.value("btyp").toString(),
                                     row.value("mscf").toString(), row.value("sequ").toString()));
    }
    // Command 6 is gone, 7 and 8 keep what their updates did not name, and 9, inserted with a text
    // only, reads 0 for btyp and sequ.
    QCOMPARE(commandTexts, QStringList({"7 2 Print 40", "8 1 Say \"hi\", go 0", "9 0 New 0"}));

    // The groups read back as the design load reads them.
    const qint32 length = mGetRecordLength("kxadv315");
    // The number of whole records that fit the limit; the division drops the rest.
    const qint32 batch = kKirvMaxBatch / length;
    // glObjectSet was opened for kxadv301, yet the query reads kxadv315: the handle does not bind
    // a query to its table.
    const qint32 query = glKirvDefineQuery(glObjectSet, columnList("kxadv315", kGroupColumns),
                                           "kxadv315", formCondition("kxadv315"), "kxadv315.grpi");
    QVERIFY(query > 0);
    QString buffer = placeholder(batch, length);
    // The 1 asks for the first batch. The result is the number of rows found, 2, and not the
    // number of rows the buffer has room for.
    QCOMPARE(glKirvQueryFetch(glObjectSet, query, 1, batch, 0, buffer), 2);
    QStringList read;
    for (int i = 0; i < 2; ++i) {
        // Records follow one another without separators, so record i starts at i * length.
        const QString record = buffer.mid(i * length, length);
        qint32 next = 0;
        read.append(QStringLiteral("%1 %2 %3")
                        .arg(gvGetFieldValue("kxadv315", "grpi", record, next).toString(),
                             gvGetFieldValue("kxadv315", "levl", record, next).toString(),
                             gvGetFieldValue("kxadv315", "labl", record, next).toString()));
    }
    // Numbers come back at fixed width with leading zeros, 1 as 0001 in grpi and as 001 in levl,
    // while -13 fills the three places of levl with its sign.
    QCOMPARE(read, QStringList({"0001 001 dmgrp.top", "0002 -13 dmgrp.ovw"}));
    QCOMPARE(glKirvQueryClose(glObjectSet, query), 0);
    QVERIFY(m_messages->records.isEmpty());
}

// 400 text rows with 60-character texts: the buffer goes out in parts
// without commit before the committing one, each within the host's limit
// and each declaring the prefix first.
void TestKirvEndToEnd::largeStoreIsSentInParts()
{
    const qint32 texts = glKirvOpenObjectSet("kxadv302");
    gResetKirvBuffer();
    const QString key = gsFormKeyPairs("kxadv302");
    for (int sequ = 1; sequ <= 400; ++sequ) {
        // Filled up with x and not with blanks, so a text cut short or trimmed on its way shows in
        // the comparison at the end.
        const QString text = QStringLiteral("text %1 ").arg(sequ).leftJustified(60, u'x');
        QVERIFY(gbKirvInsert(texts, key + ", " + pairs({pair("sequ", sequ), pair("inpc", text)})));
    }
    QCOMPARE(glKirvCommit(), 0);

    const QList<sim::CallLogEntry> sent = sends();
    QVERIFY(sent.size() >= 2);
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const sim::ParseResult parsed = sim::parseCallText(sent.at(i).callText);
        QVERIFY(parsed.ok);
        // The limit is held against the buffer argument as parsed, not against the whole call
        // text, which also holds the function name and the other arguments.
        QVERIFY(parsed.call.arguments.at(0).length <= kKirvMaxBatch);
        QVERIFY(parsed.call.arguments.at(0).text.startsWith("f107000000"));
        // Only the last send commits: with three sends the flags are 0, 0 and 1.
        QCOMPARE(parsed.call.arguments.at(1).number, i + 1 == sent.size() ? 1 : 0);
        QCOMPARE(sent.at(i).returnValue, "0");
    }
    const QList<QVariantMap> stored = rows("kxadv302");
    QCOMPARE(stored.size(), 400);
    QCOMPARE(stored.last().value("inpc").toString(),
             QStringLiteral("text 400 ").leftJustified(60, u'x'));
}

// Before the first reset the prefix is empty: the delete carries the whole
// documentation key, and the host deletes that row and no other.
void TestKirvEndToEnd::documentationDeleteBeforeTheFirstReset()
{
    // The two rows differ only in the end of rkey, cuno against orno, so a delete that matched
    // less than the whole key would take both.
    QVERIFY(m_fixture.insert("kxadv150",
                             {{{"cpac", "dm"},
                               {"vers", "D01"},
                               {"rele", "00"},
                               {"cust", ""},
                               {"ktex", 4},
                               {"rkey", "ord1110m0001dmord100.cuno"},
                               {"hdre", 2},
                               {"text", "The customer"}},
                              {{"cpac", "dm"},
                               {"vers", "D01"},
                               {"rele", "00"},
                               {"cust", ""},
                               {"ktex", 4},
                               {"rkey", "ord1110m0001dmord100.orno"},
                               {"hdre", 2},
                               {"text", "The order"}}}));
    // Opening the same table again gives a new handle each time. Seven opens use up 2 to 8, so the
    // documentation table gets 9.
    for (int i = 2; i <= 8; ++i)
        QCOMPARE(glKirvOpenObjectSet("kxadv301"), i);
    const qint32 documentation = glKirvOpenObjectSet("kxadv150");
    QCOMPARE(documentation, 9);
    const QString key = gsTable150Key(QStringLiteral("dmord100.cuno"));
    QVERIFY(gbKirvDelete(documentation, key));
    // The head of the record ends in the handle, 9, and the record is all the buffer holds: no
    // prefix record stands before it, since gResetKirvBuffer has not been called.
    QCOMPARE(msKirvBuffer, "D117000009" + key);
    QCOMPARE(glKirvCommit(), 0);

    QList<QVariantMap> left;
    QVERIFY(m_fixture.dictionary().select("kxadv150", {}, &left).ok());
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().value("rkey").toString(), "ord1110m0001dmord100.orno");
}

void TestKirvEndToEnd::batchesOfExactlyR_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("second");
    // second is the result of the second fetch: 233 rows fill the first batch and leave 0, 234
    // leave 1.
    QTest::newRow("233 rows") << 233 << 0;
    QTest::newRow("234 rows") << 234 << 1;
}

// With L 140 a batch holds R = 233 rows: a result of exactly R rows ends
// with a fetch of none, one more row comes in the second batch.
void TestKirvEndToEnd::batchesOfExactlyR()
{
    QFETCH(int, count);
    QFETCH(int, second);
    QList<QVariantMap> texts;
    for (int sequ = 1; sequ <= count; ++sequ)
        texts.append(designRow({{"sequ", sequ}, {"inpc", QStringLiteral("t%1").arg(sequ)}}));
    QVERIFY2(m_fixture.insert("kxadv302", texts), qPrintable(m_fixture.reason()));

    const qint32 length = mGetRecordLength("kxadv302");
    QCOMPARE(length, 140);
    const qint32 batch = kKirvMaxBatch / length;
    // 233 * 140 is 32620 and one more record would make 32760, so the limit lies from 32620 up to
    // 32759. Another limit or record length moves the row counts of the data function.
    QCOMPARE(batch, 233);
    const qint32 query
        = glKirvDefineQuery(glObjectSet, kTextColumns, "kxadv302", formCondition("kxadv302"), "");
    QString buffer = placeholder(batch, length);
    QCOMPARE(glKirvQueryFetch(glObjectSet, query, 1, batch, 0, buffer), 233);
    qint32 next = 0;
    // The last record of a full batch starts at 232 * 140 = 32480; a shift of one character
    // anywhere before it would show here.
    QCOMPARE(gvGetFieldValue("kxadv302", "inpc", buffer.mid(232 * length, length), next).toString(),
             "t233");

    // The first fetch has overwritten the buffer with rows, so the second needs a fresh
    // placeholder.
    buffer = placeholder(batch, length);
    QCOMPARE(glKirvQueryFetch(glObjectSet, query, 2, batch, 0, buffer), second);
    if (second > 0)
        QCOMPARE(gvGetFieldValue("kxadv302", "inpc", buffer.left(length), next).toString(), "t234");
    // The size stays 32620 whether the second batch brings one row or none; the unused part is not
    // cut off.
    QCOMPARE(buffer.size(), qsizetype(batch) * length);
    QVERIFY(m_messages->records.isEmpty());
}

// A command text holding a quote and a comma comes back whole, and the rows
// after it lie at their places; a text with two quotes keeps both.
void TestKirvEndToEnd::rowsWithQuotesComeBackWhole()
{
    QVERIFY(m_fixture.insert("kxadv316",
                             {designRow({{"sern", 1}, {"btyp", 2}, {"mscf", "Say \"hi\", go"}}),
                              designRow({{"sern", 2}, {"btyp", 3}, {"mscf", "a\"\"b"}}),
                              designRow({{"sern", 3}, {"btyp", 4}, {"mscf", "Last"}})}));
    const qint32 length = mGetRecordLength("kxadv316");
    QCOMPARE(length, 38);
    const qint32 batch = kKirvMaxBatch / length;
    const qint32 query = glKirvDefineQuery(
        glObjectSet, "kxadv316.btyp, kxadv316.sern, kxadv316.mscf, kxadv316.sequ", "kxadv316",
        formCondition("kxadv316"), "");
    QString buffer = placeholder(batch, length);
    QCOMPARE(glKirvQueryFetch(glObjectSet, query, 1, batch, 0, buffer), 3);

    QStringList read;
    for (int i = 0; i < 3; ++i) {
        const QString record = buffer.mid(i * length, length);
        qint32 next = 0;
        read.append(gvGetFieldValue("kxadv316", "sern", record, next).toString() + " "
                    + gvGetFieldValue("kxadv316", "mscf", record, next).toString());
    }
    // The text ends neither at its quote nor at its comma, and sern comes back five places wide.
    QCOMPARE(read.first(), "00001 Say \"hi\", go");
    QCOMPARE(read.last(), "00003 Last");
    // Read by position and not with gvGetFieldValue: the second record starts at 38, and btyp and
    // sern take its first 8 places, so the text starts at 46. Both quotes must be there, not one
    // standing for two.
    QCOMPARE(buffer.mid(length + 8, 4), "a\"\"b");
    QCOMPARE(buffer.size(), qsizetype(batch) * length);
}

// A query the host cannot read, an injected fetch error, and a fetch the
// call path refused; only the last counts as a failed call.
void TestKirvEndToEnd::fetchBoxesAndRefusals()
{
    const qint32 query = glKirvDefineQuery(glObjectSet, "kxadv315.nonesuch", "kxadv315",
                                           formCondition("kxadv315"), "");
    // Defining the query succeeds even with an unknown column; the error comes out only at the
    // fetch.
    QCOMPARE(query, 1);
    const QString expectedBox = QStringLiteral(
        "Query syntax error: am_define_full_query(1,\"kxadv315.nonesuch\",\"kxadv315\","
        "\"kxadv315._index1 = {'2','dm','D01 ','00','    ','ord','1110m0001'}\",\"\")");
    // The box must be announced before the call that shows it. cleanup fails the test if an
    // announced box has not been shown.
    m_platform->prompts.expectMessage(expectedBox, vbOKOnly);
    QString buffer = placeholder(10, 38);
    QCOMPARE(glKirvQueryFetch(glObjectSet, query, 1, 10, 0, buffer), -302);
    QCOMPARE(m_platform->prompts.shown().last().text, expectedBox);

    const qint32 commands = glKirvDefineQuery(glObjectSet, "kxadv316.sern", "kxadv316",
                                              formCondition("kxadv316"), "");
    // Applies to the next fetch only: the later ones on the same query no longer give -17.
    m_kirv->injectFetchResult(1, -17);
    m_platform->prompts.expectMessage("Query fetch error: -17", vbOKOnly);
    buffer = placeholder(10, 38);
    QCOMPARE(glKirvQueryFetch(glObjectSet, commands, 1, 10, 0, buffer), -17);
    QCOMPARE(m_platform->prompts.shown().last().text, "Query fetch error: -17");

    m_host->injectHostError(kLibSam, "am_query_fetch", 1, 8);
    const QString sentBuffer = placeholder(10, 5);
    buffer = sentBuffer;
    // A refused call returns 0, just like a result without rows. The buffer left as it was sent
    // and gbKirvLastCallFailed tell the two apart.
    QCOMPARE(glKirvQueryFetch(glObjectSet, commands, 1, 10, 0, buffer), 0);
    QCOMPARE(buffer, sentBuffer);
    QVERIFY(gbKirvLastCallFailed());
    // One record, from the refused call; the two boxes before it have added none.
    QCOMPARE(m_messages->records.size(), 1);

    buffer = sentBuffer;
    // The same fetch goes through this time. It also returns 0, but the failure flag is cleared
    // and the literal has become 50 plain blanks.
    QCOMPARE(glKirvQueryFetch(glObjectSet, commands, 1, 10, 0, buffer), 0);
    QVERIFY(!gbKirvLastCallFailed());
    QCOMPARE(buffer, QString(50, u' '));
}

// A committed buffer refused for a duplicate key: the box, result 1, the
// buffer back to its prefix record; the abort then takes back the earlier
// flush and the direct write as well.
void TestKirvEndToEnd::refusedCommitIsAbortedWhole()
{
    QVERIFY(m_fixture.insert("kxadv315", {designRow({{"grpi", 1}, {"labl", "dmgrp.head"}})}));
    const qint32 groups = glKirvOpenObjectSet("kxadv315");
    const QString key = gsFormKeyPairs("kxadv315");

    gResetKirvBuffer();
    // Kept right after the reset, when the buffer holds nothing but the prefix record, to compare
    // with after the refusal.
    const QString prefixRecord = msKirvBuffer;
    QVERIFY(gbKirvInsert(groups, key + ", " + pair("grpi", 2)));
    // Sends group 2 without committing, which leaves the transaction open for the direct insert
    // that follows.
    QCOMPARE(glKirvFlush(), 0);
    QVERIFY(gbInsertKxadv302("2", "dm", "ord", "1110m0001", "D01 ", "00", "    ", 5, false,
                             "direct", ""));
    QVERIFY(gbKirvInsert(groups, key + ", " + pair("grpi", 3)));
    // Group 1 is already stored. It comes after the valid group 3 in the same buffer, to show that
    // the refusal takes group 3 with it.
    QVERIFY(gbKirvInsert(groups, key + ", " + pair("grpi", 1)));
    m_platform->prompts.expectMessage("KIrv error occurred : 103", vbOKOnly);
    QCOMPARE(glKirvCommit(), 1);
    QCOMPARE(msKirvBuffer, prefixRecord);
    // Groups 1 and 2: the earlier flush still stands, and nothing of the refused buffer was added.
    QCOMPARE(rows("kxadv315").size(), 2);
    QCOMPARE(rows("kxadv302").size(), 1);

    QCOMPARE(glKirvAbortTransaction(), 0);
    const QList<QVariantMap> left = rows("kxadv315");
    // Group 1 stays because it was stored before the transaction began.
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().value("grpi").toLongLong(), 1);
    QVERIFY(rows("kxadv302").isEmpty());
    QVERIFY(!m_answers->inWriteTransaction());
}

void TestKirvEndToEnd::refusedValuesAndCommits_data()
{
    QTest::addColumn<QString>("labl");
    QTest::addColumn<int>("injected");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("rowsBeforeAbort");

    // The host refuses the buffer with group 2, so only group 1 from the flush is there before the
    // abort.
    QTest::newRow("label of 18 characters")
        << "dmgrp.eighteen.ch8" << 0 << "KIrv error occurred : 105" << 1;
    // The label is accepted and the buffer applied; only the commit after it fails, so groups 1
    // and 2 are both there before the abort.
    QTest::newRow("injected commit failure")
        << "dmgrp.head" << 109 << "KIrv error occurred : 109" << 2;
}

// Nothing of a refused buffer is applied; a commit that fails after its
// buffer leaves the rows uncommitted. The abort removes them.
void TestKirvEndToEnd::refusedValuesAndCommits()
{
    QFETCH(QString, labl);
    QFETCH(int, injected);
    QFETCH(QString, box);
    QFETCH(int, rowsBeforeAbort);

    const qint32 groups = glKirvOpenObjectSet("kxadv315");
    const QString key = gsFormKeyPairs("kxadv315");
    gResetKirvBuffer();
    QVERIFY(gbKirvInsert(groups, key + ", " + pair("grpi", 1)));
    QCOMPARE(glKirvFlush(), 0);
    if (injected != 0)
        m_kirv->injectCommitFailure(1, injected);
    QVERIFY(gbKirvInsert(groups, key + ", " + pairs({pair("grpi", 2), pair("labl", labl)})));
    m_platform->prompts.expectMessage(box, vbOKOnly);
    QCOMPARE(glKirvCommit(), 1);
    QCOMPARE(rows("kxadv315").size(), rowsBeforeAbort);
    // A failed commit does not end the transaction. It stays open until the caller aborts it.
    QVERIFY(m_answers->inWriteTransaction());

    QCOMPARE(glKirvAbortTransaction(), 0);
    QVERIFY(rows("kxadv315").isEmpty());
}

// The call path's warning for an unknown table and for a closed query;
// object sets opened and closed again and again keep their small handles.
void TestKirvEndToEnd::objectSetRefusalsAndReuse()
{
    QCOMPARE(glKirvOpenObjectSet("nosuchtab"), 0);
    QVERIFY(gbKirvLastCallFailed());
    QCOMPARE(m_messages->records.size(), 1);
    QCOMPARE(m_messages->records.last().kind, quint8(3));
    QCOMPARE(m_messages->records.last().number, 3);
    QCOMPARE(m_messages->records.last().p1, "am_open_object_set(\"nosuchtab\")");
    // The host's error number comes with a leading blank: 7 for the unknown table here, 8 for the
    // closed query below.
    QCOMPARE(m_messages->records.last().p2, " 7");

    const qint32 query = glKirvDefineQuery(glObjectSet, "kxadv316.sern", "kxadv316",
                                           formCondition("kxadv316"), "");
    QCOMPARE(glKirvQueryClose(glObjectSet, query), 0);
    QString buffer = placeholder(10, 5);
    // As with other refused calls the result is 0; the warning shows that this was not an empty
    // result.
    QCOMPARE(glKirvQueryFetch(glObjectSet, query, 1, 10, 0, buffer), 0);
    QCOMPARE(m_messages->records.size(), 2);
    QCOMPARE(m_messages->records.last().number, 3);
    QCOMPARE(m_messages->records.last().p2, " 8");

    // 300 rounds of five opens make 1500. With handle 1 held since init, each round must get 2 to
    // 6 again, so the highest stays 6; handles that were not given back would push it up.
    qint32 highest = 0;
    for (int round = 0; round < 300; ++round) {
        QList<qint32> opened;
        for (const char *table : {"kxadv315", "kxadv301", "kxadv302", "kxadv308", "kxadv316"})
            opened.append(glKirvOpenObjectSet(table));
        for (const qint32 handle : std::as_const(opened)) {
            highest = qMax(highest, handle);
            QVERIFY(handle > 0);
            QCOMPARE(glKirvCloseObjectSet(handle), 0);
        }
    }
    QCOMPARE(highest, 6);
    // Still the two warnings from above: none of the opens and closes in the loop was refused.
    QCOMPARE(m_messages->records.size(), 2);
}

// No GUI application is needed, because the boxes go to the prompt double.
QTEST_GUILESS_MAIN(TestKirvEndToEnd)
#include "tst_kirvendtoend.moc"
