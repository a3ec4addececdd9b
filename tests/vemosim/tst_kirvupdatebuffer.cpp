// The update buffer as the simulated host reads and applies it: each record
// letter, the prefix from an "f" record, from an earlier buffer of the
// transaction or none, quotes inside values, lengths as received, and
// every refusal with the dictionary left as it was.

#include "SimulatorTestSupport.h"
#include "VemoDictionaryFixture.h"
#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/KirvBuffer.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme::sim;
using namespace qme::sim::test;

namespace {

// Test texts write the double quote as ' to stay readable.
QString q(const char *text)
{
    // Two single quotes in a row become two double quotes, the doubled quote of a value: 'a''b'
    // turns into "a""b" and is stored as a"b. A test text can therefore hold no apostrophe.
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

// The demo form key pairs as the host receives them (107 characters).
const QString kPrefix = q("'cpac', 'dm', 'cmod', 'ord', 'cfrm', '1110m0001', 'clan', '2', "
                          "'vers', 'D01 ', 'rele', '00', 'cust', '    '");

// The object sets init() opens, in this order.
constexpr int kSet150 = 1;
constexpr int kSet302 = 2;
// The numbers follow the opening order, not the table names: kxadv316 is opened before kxadv315,
// so it is set 3 and kxadv315 is set 4. Change these together with the list in init(), which
// checks each number it gets back.
constexpr int kSet316 = 3;
constexpr int kSet315 = 4;

// The key of a form command, in its own order.
const QString kCommandKey
    = q("'clan', '2', 'cpac', 'dm', 'vers', 'D01 ', 'rele', '00', 'cust', '    ', "
        "'cmod', 'ord', 'cfrm', '1110m0001', 'sern', 7");

// Names the kxadv150 row that init() stores. It shares only some pairs with the form prefix and
// has no clan, cmod or cfrm, so the cases send it whole, either under a lower-case letter or
// before any "f" record.
const QString kDocumentationKey
    = q("'cpac', 'dm', 'vers', 'D01 ', 'rele', '00', 'cust', '    ', 'ktex', 4, "
        "'rkey', 'ord1110m0001dmord100.cuno', 'hdre', 2");

// Builds the ten characters before a record's data: the letter and three numbers, each padded with
// zeros to three digits. header('V', 11, 54, 4) gives V011054004. The width is a minimum, so a
// number above 999 would take a fourth digit and shift what follows it.
QString header(char letter, qsizetype first, qsizetype second, int objectSet)
{
    return QStringLiteral("%1%2%3%4")
        .arg(QLatin1Char(letter))
        .arg(first, 3, 10, QLatin1Char('0'))
        .arg(second, 3, 10, QLatin1Char('0'))
        .arg(objectSet, 3, 10, QLatin1Char('0'));
}

QString prefixRecord(const QString &prefix)
{
    // Only the first number counts here; the second length and the object set are zero. The 107
    // characters of kPrefix give f107000000 and then the prefix itself.
    return header('f', prefix.size(), 0, 0) + prefix;
}

// "i", "I", "d" or "D": the data with its length.
QString oneText(char letter, int objectSet, const QString &data)
{
    // The length is that of the buffer text before quoteLiteral() doubles its quotes for the call:
    // deleting group 1 sends 11 characters of data under D011000004.
    return header(letter, data.size(), 0, objectSet) + data;
}

// The two lengths split the data into keys and values, and no separator stands between them. For
// kCommandKey with 'btyp', 2, 'sequ', 40 the header is u118021003: 118 characters of keys, then 21
// of values.
QString updateRecord(int objectSet, const QString &keys, const QString &values)
{
    return header('u', keys.size(), values.size(), objectSet) + keys + values;
}

// "v" or "V": the first keyLength characters of data are the keys.
QString keysInValues(char letter, int objectSet, qsizetype keyLength, const QString &data)
{
    // Unlike in a "u" record, the second length covers the whole data, keys included. In the case
    // with "Say" the 118 characters of the key and 26 more give v118144003.
    return header(letter, keyLength, data.size(), objectSet) + data;
}

// Delete records of a missing group appended until the buffer's literal
// is exactly length characters long.
QString filledTo(QString buffer, qsizetype length)
{
    // The two records differ by one digit, so the large one adds exactly one character more to the
    // literal. Group 9 and group 99 are not among the stored rows, so these deletes change
    // nothing.
    const QString small = oneText('D', kSet315, q(", 'grpi', 9"));
    const QString large = oneText('D', kSet315, q(", 'grpi', 99"));
    // What a record adds to the literal: its characters and its doubled quotes.
    const qsizetype step = quoteLiteral(small).size() - 2;
    // The size of the literal includes its enclosing quotes, so the limit is measured on what the
    // call really carries.
    const qsizetype missing = length - quoteLiteral(buffer).size();
    // The first missing % step records are large and the others small, which spreads the remainder
    // one character at a time. From the prefix record to 32750, 32603 characters are missing: with
    // a step of 23 that is 1417 records, 12 of them large, and 12 * 24 + 1405 * 23 = 32603. The
    // sum is exact only if there are at least as many records as the remainder, which a gap of 506
    // or more ensures.
    for (qsizetype i = 0; i < missing / step; ++i)
        buffer += i < missing % step ? large : small;
    return buffer;
}

// One transaction and what must come of it. There must be at least one buffer, because buffers()
// sends the last one with commit.
struct BufferCase
{
    const char *name;
    // Sent in order, each but the last without commit; the last with commit.
    QStringList buffers;
    // Compared as text with the return value of the last call; the buffers before it must answer
    // 0.
    qint32 result;
    // The dictionary afterwards; empty: as it was.
    QStringList rows;
};

// Written the way rows() prints them and kept in sorted order, because init() compares this list
// directly with the sorted output. kxadv302 starts empty and so has no line here.
const QStringList kInitialRows = {
    "kxadv150 dm,D01,00,,4,ord1110m0001dmord100.cuno,2",
    "kxadv315 demo,1 repe=2 levl=1 labl=dmgrp.head",
    "kxadv315 demo,2 repe=2 levl=3 labl=dmgrp.old",
    "kxadv316 demo,7 btyp=1 mscf=Print sequ=0",
};

// Names only the differences from the initial rows. An update is given as the old line removed and
// the new one added.
QStringList initialWith(const QStringList &removed, const QStringList &added)
{
    QStringList rows = kInitialRows;
    // A line that matches no initial row is passed over silently; a misspelt one shows up as a
    // failed comparison, since the old line is then still expected.
    for (const QString &row : removed)
        rows.removeAll(row);
    rows += added;
    // rows() sorts its lines too, so the place where a row was added does not matter.
    rows.sort();
    return rows;
}

// Builds the table anew on each call. buffers_data() passes on only an index and buffers() looks
// it up in a second build, so the content and order must not vary between calls.
QList<BufferCase> bufferCases()
{
    const QString f = prefixRecord(kPrefix);
    const QString group3 = q(", 'grpi', 3, 'levl', -13, 'labl', 'dmgrp.new'");
    const QString newGroup3 = "kxadv315 demo,3 repe=0 levl=-13 labl=dmgrp.new";
    // Replaces in a copy, so kPrefix keeps the demo form. A row written under this prefix is
    // printed with its full key, not as "demo".
    const QString otherPrefix = QString(kPrefix).replace("1110m0001", "1120m0001");
    const QString fullTextRow
        = q("'clan', '2', 'cpac', 'dm', 'vers', 'D01', 'rele', '00', 'cust', '', 'cmod', 'ord', "
            "'cfrm', '1110m0001', 'sequ', 5, 'za_prop', 1, 'inpc', 'a''b'");
    // The doubled quote counts as two characters: the data is 27 long and the header reads
    // I027000004, although the stored value a"b has only three characters.
    const QString quoteRecord = oneText('I', kSet315, q(", 'grpi', 3, 'labl', 'a''b'"));

    // Most refusals start with a valid prefix record, so that the answer comes from the record
    // under test. In the wrong-length cases the data of group3 is 45 characters: 53, with its
    // eight quotes doubled, reaches past the end, and 44 cuts off the last quote. The insert of
    // group 1 follows a good insert of group 3, which must be undone as well. The extra "x" on a
    // full literal would also be a broken record, so BufferTooLong shows that the length is what
    // gets reported.
    return {
        // ---- each letter ---------------------------------------------------------------
        {"V leaves out the prefix of its f",
         {f + q("V011054004, 'grpi', 2, 'repe', 1, 'levl', 1, 'labl', 'dmgrp.ovw'")},
         0,
         initialWith({"kxadv315 demo,2 repe=2 levl=3 labl=dmgrp.old"},
                     {"kxadv315 demo,2 repe=1 levl=1 labl=dmgrp.ovw"})},
        {"I with a negative number",
         {f + oneText('I', kSet315, group3)},
         0,
         initialWith({}, {newGroup3})},
        {"D deletes under the prefix",
         {f + oneText('D', kSet315, q(", 'grpi', 1"))},
         0,
         initialWith({"kxadv315 demo,1 repe=2 levl=1 labl=dmgrp.head"}, {})},
        {"u with a key of its own",
         {f + updateRecord(kSet316, kCommandKey, q("'btyp', 2, 'sequ', 40"))},
         0,
         initialWith({"kxadv316 demo,7 btyp=1 mscf=Print sequ=0"},
                     {"kxadv316 demo,7 btyp=2 mscf=Print sequ=40"})},
        {"v whose values begin with the keys, a quote and a comma inside",
         {keysInValues('v', kSet316, kCommandKey.size(),
                       kCommandKey + q(", 'mscf', 'Say ''hi'', go'"))},
         0,
         initialWith({"kxadv316 demo,7 btyp=1 mscf=Print sequ=0"},
                     {"kxadv316 demo,7 btyp=1 mscf=Say \"hi\", go sequ=0"})},
        {"i and d with whole texts",
         {f + oneText('i', kSet302, fullTextRow) + oneText('d', kSet150, kDocumentationKey)},
         0,
         initialWith({"kxadv150 dm,D01,00,,4,ord1110m0001dmord100.cuno,2"},
                     {"kxadv302 demo,5 za_prop=1 inpc=a\"b"})},
        {"quotes are counted as received",
         {f + quoteRecord},
         0,
         initialWith({}, {"kxadv315 demo,3 repe=0 levl=0 labl=a\"b"})},

        // ---- the prefix ------------------------------------------------------------------
        {"D before any prefix carries the whole key",
         {oneText('D', kSet150, kDocumentationKey)},
         0,
         initialWith({"kxadv150 dm,D01,00,,4,ord1110m0001dmord100.cuno,2"}, {})},
        {"prefix of an earlier buffer of the transaction",
         {f, oneText('I', kSet315, group3)},
         0,
         initialWith({}, {newGroup3})},
        {"a later f replaces the prefix",
         {f + prefixRecord(otherPrefix) + oneText('I', kSet315, q(", 'grpi', 5"))},
         0,
         initialWith({}, {"kxadv315 2,dm,D01,00,,ord,1120m0001,5 repe=0 levl=0 labl="})},
        {"an empty buffer", {QString()}, 0, {}},
        {"a literal of exactly 32750 characters", {filledTo(f, kKirvMaxBufferLiteral)}, 0, {}},

        // ---- refusals ----------------------------------------------------------------------
        {"length counted in the call text",
         {f + header('I', quoteLiteral(group3).size() - 2, 0, kSet315) + group3},
         KirvResult::Malformed,
         {}},
        {"length one short",
         {f + header('I', group3.size() - 1, 0, kSet315) + group3},
         KirvResult::Malformed,
         {}},
        {"unknown letter", {f + oneText('x', kSet315, group3)}, KirvResult::Malformed, {}},
        {"header that is no number", {f + "I0a1000004" + group3}, KirvResult::Malformed, {}},
        {"header cut off", {f + oneText('I', kSet315, group3) + "I01"}, KirvResult::Malformed, {}},
        {"pair without its separator",
         {f + oneText('I', kSet315, q(", 'grpi' 3"))},
         KirvResult::Malformed,
         {}},
        {"number for a text column",
         {f + oneText('I', kSet315, q(", 'grpi', 3, 'labl', 5"))},
         KirvResult::Malformed,
         {}},
        {"text for a number column",
         {f + oneText('I', kSet315, q(", 'grpi', '3'"))},
         KirvResult::Malformed,
         {}},
        {"object set not open", {f + oneText('I', 9, group3)}, KirvResult::ObjectSetClosed, {}},
        {"insert of an existing key after a good one",
         {f + oneText('I', kSet315, group3) + oneText('I', kSet315, q(", 'grpi', 1"))},
         KirvResult::KeyExists,
         {}},
        {"update of a missing row",
         {f + keysInValues('V', kSet315, 11, q(", 'grpi', 9, 'levl', 2"))},
         KirvResult::RowMissing,
         {}},
        {"value longer than its column",
         {f + oneText('I', kSet315, q(", 'grpi', 3, 'labl', 'dmgrp.eighteen.chr'"))},
         KirvResult::ValueTooLong,
         {}},
        {"number longer than its column",
         {f + oneText('I', kSet315, q(", 'grpi', 10000"))},
         KirvResult::ValueTooLong,
         {}},
        {"unknown column",
         {f + oneText('I', kSet315, q(", 'grpi', 3, 'nonesuch', 1"))},
         KirvResult::UnknownColumn,
         {}},
        {"insert without a key column",
         {f + oneText('I', kSet315, q(", 'labl', 'x'"))},
         KirvResult::KeyColumns,
         {}},
        {"delete without a key column",
         {f + oneText('D', kSet315, QString())},
         KirvResult::KeyColumns,
         {}},
        {"update changing a key column",
         {updateRecord(kSet316, kCommandKey, q("'sern', 8, 'btyp', 2"))},
         KirvResult::KeyColumns,
         {}},
        {"a literal over 32750 characters",
         {filledTo(f, kKirvMaxBufferLiteral) + "x"},
         KirvResult::BufferTooLong,
         {}},
    };
}

} // namespace

// Runs each buffer against a new host over a new dictionary: init() and cleanup() surround every
// data row, so neither object set numbers nor an open transaction carry over. send() is the way in
// through the host's call text, and rows() reads the result from the fixture's dictionary instead
// of asking the host.
class TestKirvUpdateBuffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void buffers_data();
    void buffers();
    void missingRowDeleteIsDone();
    void commitFlagMustBeZeroOrOne();

private:
    Outcome send(const QString &buffer, int commit);
    QStringList rows() const;

    // Declared before the host, so it is destroyed after it.
    VemoDictionaryFixture m_fixture;
    std::shared_ptr<VemoSimulator> m_host;
    // Taken from m_host in init() and not deleted here; it is valid only as long as that host.
    CatalogueAnswers *m_answers = nullptr;
};

void TestKirvUpdateBuffer::init()
{
    QVERIFY2(m_fixture.create(), qPrintable(m_fixture.reason()));
    Dictionary &dictionary = m_fixture.dictionary();
    // Start from these rows only, whatever the seed holds.
    for (const char *table : {"kxadv150", "kxadv302", "kxadv315", "kxadv316"}) {
        // The rows are read into a list first and removed afterwards, so nothing is deleted while
        // the select is still running.
        QList<QVariantMap> stored;
        QVERIFY(dictionary.select(table, {}, &stored).ok());
        for (const QVariantMap &row : std::as_const(stored)) {
            QVariantList key;
            // remove() is given the key values by position, so they are collected in the order of
            // the stored table's own key columns.
            for (const QString &column : findStoredTable(table)->key)
                key.append(row.value(column));
            QVERIFY(dictionary.remove(table, key).ok());
        }
    }
    const QVariantMap form {{"clan", "2"}, {"cpac", "dm"},  {"vers", "D01"},      {"rele", "00"},
                            {"cust", ""},  {"cmod", "ord"}, {"cfrm", "1110m0001"}};
    // Adds the columns of one row to the shared form key; a column named in both would take the
    // value given here.
    const auto row = [&form](const QVariantMap &values) {
        QVariantMap r = form;
        r.insert(values);
        return r;
    };
    // Stored without padding: vers is "D01" and cust is empty, while the buffers send 'D01 ' and
    // four blanks. The cases that find these rows thus also show that trailing blanks make no
    // difference to a key.
    QVERIFY2(m_fixture.insert("kxadv315",
                              {row({{"grpi", 1}, {"repe", 2}, {"levl", 1}, {"labl", "dmgrp.head"}}),
                               row({{"grpi", 2}, {"repe", 2}, {"levl", 3}, {"labl", "dmgrp.old"}})})
                 && m_fixture.insert(
                     "kxadv316", {row({{"sern", 7}, {"btyp", 1}, {"mscf", "Print"}, {"sequ", 0}})})
                 && m_fixture.insert("kxadv150",
                                     {{{"cpac", "dm"},
                                       {"vers", "D01"},
                                       {"rele", "00"},
                                       {"cust", ""},
                                       {"ktex", 4},
                                       {"rkey", "ord1110m0001dmord100.cuno"},
                                       {"hdre", 2},
                                       {"text", "The customer who ordered."}}}),
             qPrintable(m_fixture.reason()));

    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    m_answers = CatalogueAnswers::of(*m_host);
    QVERIFY(m_answers);
    // A new host numbers its object sets from 1, and the record headers rely on the order of this
    // loop: 150, 302, 316, 315.
    int expected = 1;
    for (const char *table : {"kxadv150", "kxadv302", "kxadv316", "kxadv315"}) {
        const Outcome o
            = call(*m_host, kSamMain, QStringLiteral("am_open_object_set(\"%1\")").arg(table));
        QCOMPARE(o.returnValue, QString::number(expected++));
    }
    // Checks the starting point itself, since each refusal is judged by a comparison with this
    // list.
    QCOMPARE(rows(), kInitialRows);
}

void TestKirvUpdateBuffer::cleanup()
{
    // The pointer is cleared before its host goes, and the host goes before the dictionary it was
    // configured with is replaced.
    m_answers = nullptr;
    m_host.reset();
    m_fixture = VemoDictionaryFixture();
}

Outcome TestKirvUpdateBuffer::send(const QString &buffer, int commit)
{
    // The buffer is filled in before the commit flag, so a test buffer must not contain a percent
    // sign followed by a digit: the second arg() could take it for its own place.
    return call(*m_host, kExtInt,
                QStringLiteral("execute.kirv.set(%1,%2,0)").arg(quoteLiteral(buffer)).arg(commit));
}

// One line per row of the tables the buffers write: its key (the demo form
// key shown as "demo") and a few of its columns.
QStringList TestKirvUpdateBuffer::rows() const
{
    // kxadv150 shows its key alone, because the cases only delete from it.
    const QList<QPair<QString, QStringList>> shown = {
        {"kxadv150", {}},
        {"kxadv302", {"za_prop", "inpc"}},
        {"kxadv315", {"repe", "levl", "labl"}},
        {"kxadv316", {"btyp", "mscf", "sequ"}},
    };
    QStringList lines;
    for (const auto &[table, columns] : shown) {
        QList<QVariantMap> stored;
        // This single line matches no expected list, so a failed read fails the comparison and
        // cannot pass for empty tables.
        if (!m_fixture.shared()->select(table, {}, &stored).ok())
            return {"select failed"};
        for (const QVariantMap &row : std::as_const(stored)) {
            QStringList key;
            for (const QString &column : findStoredTable(table)->key)
                key.append(row.value(column).toString());
            // The key 2,dm,D01,00,,ord,1110m0001,7 becomes demo,7. The kxadv150 key has no such
            // run of columns and stays whole, as does the key of another form.
            QString line = table + " "
                + key.join(',').replace(QStringLiteral("2,dm,D01,00,,ord,1110m0001,"),
                                        QStringLiteral("demo,"));
            for (const QString &column : columns)
                line += " " + column + "=" + row.value(column).toString();
            lines.append(line);
        }
    }
    lines.sort();
    return lines;
}

void TestKirvUpdateBuffer::buffers_data()
{
    QTest::addColumn<int>("index");
    const QList<BufferCase> cases = bufferCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

// Each buffer of a case but the last is sent without commit, the last with
// it. A refused buffer leaves the dictionary as it was and the transaction
// open; an accepted one is committed.
void TestKirvUpdateBuffer::buffers()
{
    QFETCH(int, index);
    const BufferCase c = bufferCases().at(index);

    for (qsizetype i = 0; i + 1 < c.buffers.size(); ++i)
        QCOMPARE(send(c.buffers.at(i), 0).returnValue, QStringLiteral("0"));
    const Outcome o = send(c.buffers.last(), 1);
    // A refusal is an answer of the call and not a host error, so the last error stays 0 in the
    // refused cases too.
    QCOMPARE(o.lastError, 0);
    QCOMPARE(o.returnValue, QString::number(c.result));
    // After a refusal the transaction is still open at this point, so the rows are compared before
    // anything ends it.
    QCOMPARE(rows(), c.rows.isEmpty() ? kInitialRows : c.rows);
    QCOMPARE(m_answers->inWriteTransaction(), c.result != KirvResult::Done);
    if (c.result != KirvResult::Done)
        QVERIFY(!m_host->callLog().last().reason.isEmpty());
}

// The store deletes text rows that may not exist: such a delete is done,
// and the records after it are applied.
void TestKirvUpdateBuffer::missingRowDeleteIsDone()
{
    // init() leaves kxadv302 empty, so the delete finds nothing. The insert uses the same key and
    // shows that the records after the delete still count.
    const QString buffer = prefixRecord(kPrefix) + oneText('D', kSet302, q(", 'sequ', 5"))
        + oneText('I', kSet302, q(", 'sequ', 5, 'inpc', 'x'"));
    QCOMPARE(send(buffer, 1).returnValue, QStringLiteral("0"));
    // The buffer gives no za_prop, which is then stored as 0.
    QVERIFY(rows().contains("kxadv302 demo,5 za_prop=0 inpc=x"));
}

void TestKirvUpdateBuffer::commitFlagMustBeZeroOrOne()
{
    // A buffer that would be accepted with a flag of 1, so the refusal can only come from the 2.
    const QString buffer
        = prefixRecord(kPrefix) + oneText('I', kSet315, q(", 'grpi', 3, 'labl', 'x'"));
    QCOMPARE(send(buffer, 2).returnValue, QString::number(KirvResult::Malformed));
    QCOMPARE(rows(), kInitialRows);
}

QTEST_GUILESS_MAIN(TestKirvUpdateBuffer)
#include "tst_kirvupdatebuffer.moc"
