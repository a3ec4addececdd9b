// The simulated host's object sets, query handles and batches, and the one
// write transaction that update buffers share with the direct writes:
// commit, abort, a refused buffer inside it, the prefix kept for it, the
// host going away, and the injected faults.

#include "SimulatorTestSupport.h"
#include "VemoDictionaryFixture.h"
#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/KirvService.h"
#include "vemosim/VemoSimulator.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace qme::sim;
using namespace qme::sim::test;

namespace {

// Lets call texts be written without escapes: every single quote becomes a double one. A text that
// needs a real single quote cannot go through it.
QString q(const char *text)
{
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

// The seven form-key columns as pairs of name and value, with no comma at the end. The data of a
// record that follows therefore starts with one, so that the two make one list when joined.
const QString kPrefix = q("'cpac', 'dm', 'cmod', 'ord', 'cfrm', '1110m0001', 'clan', '2', "
                          "'vers', 'D01 ', 'rele', '00', 'cust', '    '");

// The object sets init() opens.
constexpr int kGroups = 1;
constexpr int kCommands = 2;

// The width is a minimum: a number of 1000 or more would take four digits and shift what follows,
// so data and handles have to stay below that.
QString threeDigits(qsizetype number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

// "i", "I", "d" or "D" with its data.
QString record(char letter, int objectSet, const QString &data)
{
    // Inserting just grpi 2 on set 1 has 11 characters of data, comma and quotes included, so the
    // record reads I011000001 followed by that data.
    return QLatin1Char(letter) + threeDigits(data.size()) + "000" + threeDigits(objectSet) + data;
}

QString prefixRecord()
{
    // kPrefix is 107 characters long, so this record starts with f107000000. The place of the
    // object set is zero, as the prefix belongs to no single set.
    return "f" + threeDigits(kPrefix.size()) + "000000" + kPrefix;
}

// A buffer that inserts group grpi of the demo form.
QString groupInsert(int grpi)
{
    return prefixRecord() + record('I', kGroups, q(", 'grpi', %1, 'labl', 'dmgrp.g%1'").arg(grpi));
}

QString kirvSet(const QString &buffer, int commit)
{
    // The buffer is filled in first and the flag second, so a buffer must not itself contain a
    // marker such as %2. With commit 0 the writes stay in the open transaction, with 1 they are
    // committed.
    return QStringLiteral("execute.kirv.set(%1,%2,0)").arg(quoteLiteral(buffer)).arg(commit);
}

const QString kAbort = QStringLiteral("am_abort_transaction()");

QString insertText(int sequ)
{
    return QStringLiteral("insert.kxadv302(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\","
                          "\"    \",%1,2,\"direct\",\"\")")
        .arg(sequ);
}

// The placeholder is given as a number of blanks, and its size limits how many rows the host can
// return. fifth is the last parameter here but stands before the placeholder in the call.
QString fetchText(int objectSet, int query, int mode, int maxRows, int placeholder, int fifth = 0)
{
    return QStringLiteral("am_query_fetch(%1,%2,%3,%4,%5,%6)")
        .arg(objectSet)
        .arg(query)
        .arg(mode)
        .arg(maxRows)
        .arg(fifth)
        .arg(quoteLiteral(QString(placeholder, u' ')));
}

// Written for object set 1. Tests that want another set replace "(1," in a copy, which works
// because that text occurs once. The condition uses single quotes and so can stand inside a
// double-quoted argument.
const QString kCommandQuery = QStringLiteral(
    "am_define_full_query(1,\"kxadv316.btyp, kxadv316.sern, kxadv316.mscf, kxadv316.sequ\","
    "\"kxadv316\",\"kxadv316._index1 = {'2','dm','D01 ','00','    ','ord','1110m0001'}\",\"\")");

} // namespace

// init() leaves a host with two open object sets and three command rows, and the tests drive it by
// call texts. run() sends them as they are, while send() wraps an update buffer for the library
// that takes writes. groups() and texts() then show what is stored, apart from what the host
// answered.
class TestKirvTransactions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // Object sets and queries.
    void objectSetHandles();
    void everyHandleUpTo999();
    void refusedCalls_data();
    void refusedCalls();
    void closingASetClosesItsQueries();
    void batchesFitMaximumAndPlaceholder();
    void storedValuesAnswerAsWrittenOrAreRefused_data();
    void storedValuesAnswerAsWrittenOrAreRefused();

    // The write transaction.
    void commitKeepsBuffersAndDirectWrites();
    void abortTakesBuffersAndDirectWrites();
    void refusedBufferKeepsTheTransactionOpen();
    void emptyBufferCommitsADirectWrite();
    void prefixLastsForItsTransaction_data();
    void prefixLastsForItsTransaction();
    void hostThatEndsTakesItsTransaction_data();
    void hostThatEndsTakesItsTransaction();

    // Injected faults.
    void injectedBufferFailures_data();
    void injectedBufferFailures();
    void injectedAbortAnswers_data();
    void injectedAbortAnswers();
    void injectedFetchAndOpenAnswers();
    void noDictionary();

private:
    QList<qint64> groups() const;
    QList<qint64> texts() const;
    Outcome run(const QString &callText, const QString &library = kSamMain)
    {
        return call(*m_host, library, callText);
    }
    Outcome send(const QString &buffer, int commit)
    {
        return run(kirvSet(buffer, commit), kExtInt);
    }

    VemoDictionaryFixture m_fixture;
    std::shared_ptr<VemoSimulator> m_host;
    CatalogueAnswers *m_answers = nullptr;
    KirvService *m_kirv = nullptr;
};

void TestKirvTransactions::init()
{
    QVERIFY2(m_fixture.create(), qPrintable(m_fixture.reason()));
    Dictionary &dictionary = m_fixture.dictionary();
    // The rows of these tables are counted and compared, so whatever the seed stored is removed
    // first. The key values go in the order in which the stored table lists its key columns.
    for (const char *table : {"kxadv302", "kxadv315", "kxadv316"}) {
        QList<QVariantMap> stored;
        QVERIFY(dictionary.select(table, {}, &stored).ok());
        for (const QVariantMap &row : std::as_const(stored)) {
            QVariantList key;
            for (const QString &column : findStoredTable(table)->key)
                key.append(row.value(column));
            QVERIFY(dictionary.remove(table, key).ok());
        }
    }
    QVariantMap command {{"clan", "2"}, {"cpac", "dm"},  {"vers", "D01"},      {"rele", "00"},
                         {"cust", ""},  {"cmod", "ord"}, {"cfrm", "1110m0001"}};
    QList<QVariantMap> commands;
    for (int sern = 1; sern <= 3; ++sern) {
        // One map serves the three rows, as insert() replaces the values of the round before. sequ
        // is not set and reads back as 00000.
        command.insert({{"sern", sern}, {"btyp", 2}, {"mscf", QStringLiteral("c%1").arg(sern)}});
        commands.append(command);
    }
    QVERIFY2(m_fixture.insert("kxadv316", commands), qPrintable(m_fixture.reason()));

    m_host = std::make_shared<VemoSimulator>(m_fixture.config());
    m_answers = CatalogueAnswers::of(*m_host);
    m_kirv = KirvService::of(*m_host);
    QVERIFY(m_answers && m_kirv);
    // Handles are given out from the lowest, so the order of these two calls makes kGroups 1 and
    // kCommands 2. The tests use the constants without opening the sets themselves.
    QCOMPARE(run("am_open_object_set(\"kxadv315\")").returnValue, QString::number(kGroups));
    QCOMPARE(run("am_open_object_set(\"kxadv316\")").returnValue, QString::number(kCommands));
}

void TestKirvTransactions::cleanup()
{
    // Both services were reached through the host, so their pointers are cleared first. The host
    // then goes before the dictionary it works on is replaced.
    m_kirv = nullptr;
    m_answers = nullptr;
    m_host.reset();
    m_fixture = VemoDictionaryFixture();
}

// The group numbers of the demo form, as the host's connection sees them.
QList<qint64> TestKirvTransactions::groups() const
{
    QList<QVariantMap> rows;
    // Read through the host's connection, so rows of an open transaction show as well. The seven
    // values cover the key up to the form code and so select the groups of one form.
    m_fixture.shared()->select("kxadv315", {"2", "dm", "D01", "00", "", "ord", "1110m0001"}, &rows);
    QList<qint64> numbers;
    for (const QVariantMap &row : std::as_const(rows))
        numbers.append(row.value("grpi").toLongLong());
    return numbers;
}

QList<qint64> TestKirvTransactions::texts() const
{
    QList<QVariantMap> rows;
    m_fixture.shared()->select("kxadv302", {"2", "dm", "D01", "00", "", "ord", "1110m0001"}, &rows);
    QList<qint64> numbers;
    for (const QVariantMap &row : std::as_const(rows))
        numbers.append(row.value("sequ").toLongLong());
    return numbers;
}

// ---- Object sets and queries -------------------------------------------------------

// The lowest free handle, whatever table; a closed one is free again.
void TestKirvTransactions::objectSetHandles()
{
    // Sets 1 and 2 are open from init(), so the next is 3. Closing 2 leaves a gap, which the next
    // open takes although it is for another table.
    QCOMPARE(run("am_open_object_set(\"kxadv150\")").returnValue, "3");
    QCOMPARE(run("am_close_object_set(2)").returnValue, "0");
    QCOMPARE(run("am_open_object_set(\"kxadv422\")").returnValue, "2");
    QCOMPARE(m_kirv->objectSets(), QList<qint32>({1, 2, 3}));
    QCOMPARE(m_kirv->objectSetTable(2), "kxadv422");

    const Outcome unknown = run("am_open_object_set(\"nosuchtab\")");
    QCOMPARE(unknown.lastError, HostError::UnknownTableOrColumn);
    QCOMPARE(m_kirv->objectSets().size(), 3);
}

void TestKirvTransactions::everyHandleUpTo999()
{
    for (int handle = 3; handle <= 999; ++handle)
        QCOMPARE(run("am_open_object_set(\"kxadv301\")").returnValue, QString::number(handle));
    // With 999 sets open the answer is 0 and there is no host error, unlike for an unknown table.
    // A caller has to look at the returned handle here.
    const Outcome full = run("am_open_object_set(\"kxadv301\")");
    QCOMPARE(full.lastError, 0);
    QCOMPARE(full.returnValue, "0");

    QCOMPARE(run("am_close_object_set(500)").returnValue, "0");
    QCOMPARE(run("am_open_object_set(\"kxadv301\")").returnValue, "500");
}

void TestKirvTransactions::refusedCalls_data()
{
    QTest::addColumn<QString>("callText");
    QTest::addColumn<int>("lastError");
    QTest::addColumn<QString>("returnValue");

    // 8 answers a handle that is not open and 9 a mode or maximum out of range, both with an empty
    // return value. Mode 2 before mode 1 is no host error but answers -303. The placeholder of 380
    // has room for ten rows of 38, so it plays no part in the refusals.
    QTest::newRow("close of a set not open") << "am_close_object_set(7)" << 8 << "";
    QTest::newRow("close of set 0") << "am_close_object_set(0)" << 8 << "";
    QTest::newRow("query on a set not open")
        << QString(kCommandQuery).replace("(1,", "(7,") << 8 << "";
    QTest::newRow("fetch of a query not defined") << fetchText(kCommands, 9, 1, 10, 380) << 8 << "";
    QTest::newRow("fetch on a set not open") << fetchText(7, 1, 1, 10, 380) << 8 << "";
    QTest::newRow("close of a query not defined") << "am_query_close(2,9)" << 8 << "";
    QTest::newRow("mode 3") << fetchText(kCommands, 1, 3, 10, 380) << 9 << "";
    QTest::newRow("mode 0") << fetchText(kCommands, 1, 0, 10, 380) << 9 << "";
    QTest::newRow("maximum 0") << fetchText(kCommands, 1, 1, 0, 380) << 9 << "";
    QTest::newRow("mode 2 before mode 1") << fetchText(kCommands, 1, 2, 10, 380) << 0 << "-303";
}

void TestKirvTransactions::refusedCalls()
{
    QFETCH(QString, callText);
    QFETCH(int, lastError);
    QFETCH(QString, returnValue);

    // With query 1 defined on set 2, the rows for mode and maximum fail for that argument alone,
    // while query 9 and set 7 still do not exist.
    QCOMPARE(run(QString(kCommandQuery).replace("(1,", "(2,")).returnValue, "1");
    const Outcome o = run(callText);
    QCOMPARE(o.lastError, lastError);
    QCOMPARE(o.returnValue, returnValue);
    // The query stays usable.
    QCOMPARE(run(fetchText(kCommands, 1, 1, 10, 380)).returnValue, "3");
}

void TestKirvTransactions::closingASetClosesItsQueries()
{
    const QString define = QString(kCommandQuery).replace("(1,", "(2,");
    QCOMPARE(run(define).returnValue, "1");
    QCOMPARE(run(define).returnValue, "2");
    QCOMPARE(run("am_query_close(2,1)").returnValue, "0");
    QCOMPARE(m_kirv->queries(kCommands), QList<qint32>({2}));
    QCOMPARE(run(define).returnValue, "1");

    // Queries 1 and 2 are open at this point. The set opened next gets handle 2 again but must not
    // inherit them, so a fetch with the old query number has to fail.
    QCOMPARE(run("am_close_object_set(2)").returnValue, "0");
    QCOMPARE(run("am_open_object_set(\"kxadv316\")").returnValue, "2");
    QVERIFY(m_kirv->queries(kCommands).isEmpty());
    QCOMPARE(run(fetchText(kCommands, 1, 1, 10, 380)).lastError, HostError::UnknownHandle);
}

// A query is defined on any open set. A batch holds at most the maximum and
// only whole rows that fit the placeholder; mode 2 goes on after the last
// row delivered; the echo keeps the placeholder's length.
void TestKirvTransactions::batchesFitMaximumAndPlaceholder()
{
    QCOMPARE(run(kCommandQuery).returnValue, "1");
    // btyp takes 3 positions, sern 5, mscf 25 and sequ 5, together 38.
    const int row = 38;
    const QString first = "00200001" + QStringLiteral("c1").leftJustified(25) + "00000";

    // 2 × 38 + 37 = 113 blanks, one short of a third row. Three rows are stored and ten are
    // allowed, so it is the placeholder that holds the answer to 2.
    const Outcome two = run(fetchText(kGroups, 1, 1, 10, 2 * row + 37, 7));
    QCOMPARE(two.returnValue, "2");
    const ParseResult echo = parseCallText(two.echo);
    QVERIFY(echo.ok);
    QCOMPARE(echo.call.arguments.at(5).text.size(), 2 * row + 37);
    QCOMPARE(echo.call.arguments.at(5).text.left(row), first);

    // Now there is room for three rows and the maximum of 1 is the limit. The row returned is the
    // third, after the two delivered above, and one more call in mode 2 finds nothing left and
    // answers 0.
    const Outcome rest = run(fetchText(kGroups, 1, 2, 1, 3 * row));
    QCOMPARE(rest.returnValue, "1");
    QCOMPARE(parseCallText(rest.echo).call.arguments.at(5).text.left(8), "00200003");
    QCOMPARE(run(fetchText(kGroups, 1, 2, 10, 3 * row)).returnValue, "0");

    // Mode 1 starts again.
    const Outcome again = run(fetchText(kGroups, 1, 1, 1, 3 * row));
    QCOMPARE(again.returnValue, "1");
    QCOMPARE(parseCallText(again.echo).call.arguments.at(5).text.left(row), first);
}

void TestKirvTransactions::storedValuesAnswerAsWrittenOrAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("sequ");
    // The image of the first command row, empty when the fetch is refused.
    QTest::addColumn<QString>("image");
    // The reason the host gives when it refuses.
    QTest::addColumn<QString>("reason");

    // leftJustified() counts UTF-16 units, so a surrogate pair takes two of the 25 positions: 23
    // letters and one pair just fit, 24 letters and a pair make 26.
    const auto row = [](const QString &text, const QString &sequ) {
        return "00200001" + text.leftJustified(25) + sequ;
    };
    const QString full = QString(25, u'x');
    QTest::newRow("ASCII") << "c1" << qint64(0) << row("c1", "00000") << QString();
    QTest::newRow("trailing blanks do not count")
        << full + "   " << qint64(0) << row(full, "00000") << QString();
    // The sign takes one of the five positions, so -13 is written -0013. For the same reason
    // -12345 is refused below, just like the six digits of 123456.
    QTest::newRow("negative number") << "c1" << qint64(-13) << row("c1", "-0013") << QString();
    QTest::newRow("accented") << "Grüße" << qint64(7) << row("Grüße", "00007") << QString();
    QTest::newRow("wide characters") << "表示名" << qint64(0) << row("表示名", "00000") << QString();
    QTest::newRow("surrogate pair, two positions")
        << QString(23, u'y') + "😀" << qint64(0) << row(QString(23, u'y') + "😀", "00000")
        << QString();
    QTest::newRow("ASCII one too long")
        << full + "x" << qint64(0) << QString()
        << "a text of 26 characters does not fit the 25 of mscf";
    QTest::newRow("accented one too long")
        << full + "é" << qint64(0) << QString()
        << "a text of 26 characters does not fit the 25 of mscf";
    QTest::newRow("surrogate pair one too long")
        << QString(24, u'y') + "😀" << qint64(0) << QString()
        << "a text of 26 characters does not fit the 25 of mscf";
    QTest::newRow("ASCII with Chr(1)") << QStringLiteral("a\x01z") << qint64(0) << QString()
                                       << "the text for mscf holds the character Chr(1)";
    QTest::newRow("accented with Chr(1)") << QStringLiteral("é\x01") << qint64(0) << QString()
                                          << "the text for mscf holds the character Chr(1)";
    QTest::newRow("number beyond its positions")
        << "c1" << qint64(123456) << QString() << "123456 does not fit the 5 positions of sequ";
    QTest::newRow("negative number beyond its positions")
        << "c1" << qint64(-12345) << QString() << "-12345 does not fit the 5 positions of sequ";
}

// Stored values reach the query's answer exactly as the record-image writer
// writes them; one that does not fit its column (stored by other means than
// the host's own writes) fails the fetch with the check's reason, never cut.
void TestKirvTransactions::storedValuesAnswerAsWrittenOrAreRefused()
{
    QFETCH(QString, text);
    QFETCH(qint64, sequ);
    QFETCH(QString, image);
    QFETCH(QString, reason);
    // Plain SQL puts the value in place past the host's own writes. sern alone finds the row, as
    // init() stores one command with number 1, and the affected count confirms it.
    QSqlQuery update(m_fixture.dictionary().database());
    QVERIFY(update.prepare(QStringLiteral("UPDATE kxadv316 SET mscf = ?, sequ = ? WHERE sern = 1")));
    update.addBindValue(text);
    update.addBindValue(sequ);
    QVERIFY2(update.exec(), qPrintable(update.lastError().text()));
    QCOMPARE(update.numRowsAffected(), 1);
    QCOMPARE(run(kCommandQuery).returnValue, "1");

    const int length = 38;
    const Outcome fetched = run(fetchText(kGroups, 1, 1, 10, 3 * length));

    // An empty reason marks a value that must be accepted. The second row is looked at too: it has
    // to begin right at position 38, which it would not if the first came out too long or too
    // short.
    if (reason.isEmpty()) {
        QCOMPARE(fetched.returnValue, "3");
        const QString answer = parseCallText(fetched.echo).call.arguments.at(5).text;
        QCOMPARE(answer.left(length), image);
        QCOMPARE(answer.mid(length, 8), "00200002");
    } else {
        // One value that does not fit fails the whole fetch, although the other two rows would
        // fit.
        QCOMPARE(fetched.lastError, HostError::Dictionary);
        QCOMPARE(m_host->callLog().last().reason, reason);
    }
}

// ---- The write transaction ------------------------------------------------------------

// A flushed buffer and a direct write stay in the transaction until a
// buffer with the commit flag commits them; an abort then has nothing left
// to take back.
void TestKirvTransactions::commitKeepsBuffersAndDirectWrites()
{
    // Flag 0 leaves the transaction open after the write. The direct write joins it, and flag 1 on
    // the last buffer commits the three writes together, so the abort below answers 0 and changes
    // nothing.
    QCOMPARE(send(groupInsert(1), 0).returnValue, "0");
    QVERIFY(m_answers->inWriteTransaction());
    QCOMPARE(run(insertText(5), kExtInt).returnValue, "0");
    QCOMPARE(send(groupInsert(2), 1).returnValue, "0");
    QVERIFY(!m_answers->inWriteTransaction());

    QCOMPARE(run(kAbort).returnValue, "0");
    QCOMPARE(groups(), QList<qint64>({1, 2}));
    QCOMPARE(texts(), QList<qint64>({5}));
}

void TestKirvTransactions::abortTakesBuffersAndDirectWrites()
{
    QCOMPARE(send(groupInsert(1), 0).returnValue, "0");
    QCOMPARE(run(insertText(5), kExtInt).returnValue, "0");
    QCOMPARE(send(groupInsert(2), 0).returnValue, "0");
    // Seen inside the open transaction. Without this check, the empty lists after the abort would
    // also pass if nothing had been written in the first place.
    QCOMPARE(groups(), QList<qint64>({1, 2}));

    const Outcome aborted = run(kAbort);
    QCOMPARE(aborted.lastError, 0);
    QCOMPARE(aborted.returnValue, "0");
    QVERIFY(!m_answers->inWriteTransaction());
    QVERIFY(groups().isEmpty());
    QVERIFY(texts().isEmpty());

    // Nothing open: still "0".
    QCOMPARE(run(kAbort).returnValue, "0");
}

// A refused buffer leaves no trace and the writes before it in place; the
// transaction stays open for the caller to commit or abort.
void TestKirvTransactions::refusedBufferKeepsTheTransactionOpen()
{
    QCOMPARE(send(groupInsert(1), 0).returnValue, "0");
    // The first record is valid and the second repeats group 1, which is already there. The buffer
    // is refused as a whole: group 2 is not kept either, and the commit flag has no effect.
    const QString duplicate = prefixRecord() + record('I', kGroups, q(", 'grpi', 2"))
        + record('I', kGroups, q(", 'grpi', 1"));
    QCOMPARE(send(duplicate, 1).returnValue, QString::number(KirvResult::KeyExists));
    QVERIFY(m_answers->inWriteTransaction());
    QCOMPARE(groups(), QList<qint64>({1}));

    // An empty buffer with the flag commits what was left open, so group 1 outlives the abort that
    // follows.
    QCOMPARE(send(QString(), 1).returnValue, "0");
    QVERIFY(!m_answers->inWriteTransaction());
    QCOMPARE(run(kAbort).returnValue, "0");
    QCOMPARE(groups(), QList<qint64>({1}));
}

// A label created before any store is committed by an empty buffer.
void TestKirvTransactions::emptyBufferCommitsADirectWrite()
{
    QCOMPARE(run("insert.kxadv140(\"2\",\"dm\",\"dmnew\",20,1,\"D01\",\"00\",\"\",\"New\","
                 "\"NEW\")",
                 kExtInt)
                 .returnValue,
             "0");
    QVERIFY(m_answers->inWriteTransaction());
    QCOMPARE(send(QString(), 1).returnValue, "0");
    QCOMPARE(run(kAbort).returnValue, "0");
    // Looked up after the abort, so the row must have been committed and not just written.
    QList<QVariantMap> rows;
    QVERIFY(m_fixture.dictionary().select("kxadv140", {"2", "dm", "dmnew"}, &rows).ok());
    QCOMPARE(rows.size(), 1);
}

void TestKirvTransactions::prefixLastsForItsTransaction_data()
{
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("result");

    // 0: none, the transaction goes on; 1: commit; 2: abort; 3: the test
    // API's rollback.
    QTest::newRow("same transaction") << 0 << 0;
    QTest::newRow("after a commit") << 1 << int(KirvResult::Malformed);
    QTest::newRow("after an abort") << 2 << int(KirvResult::Malformed);
    QTest::newRow("after a rollback") << 3 << int(KirvResult::Malformed);
}

// A record that leaves the prefix out is read with the prefix of the
// transaction's "f" record; a new transaction has none, and the pairs
// alone do not parse.
void TestKirvTransactions::prefixLastsForItsTransaction()
{
    QFETCH(int, end);
    QFETCH(int, result);

    // The buffer holds the prefix record alone and inserts nothing. A commit clears the prefix at
    // once; in the other cases it is still there until the abort or rollback below.
    QCOMPARE(send(prefixRecord(), end == 1 ? 1 : 0).returnValue, "0");
    QCOMPARE(m_kirv->prefix(), end == 1 ? QString() : kPrefix);
    if (end == 2)
        QCOMPARE(run(kAbort).returnValue, "0");
    if (end == 3)
        QVERIFY(m_answers->rollback().ok());

    // This buffer has no "f" record, and its data starts with a comma, so it makes a whole list
    // only after a kept prefix. Then group 3 is stored; otherwise the answer is Malformed and the
    // form stays without groups.
    QCOMPARE(send(record('I', kGroups, q(", 'grpi', 3")), 0).returnValue, QString::number(result));
    QCOMPARE(groups(), result == 0 ? QList<qint64>({3}) : QList<qint64>());
}

void TestKirvTransactions::hostThatEndsTakesItsTransaction_data()
{
    QTest::addColumn<bool>("quits");
    QTest::newRow("quits") << true;
    QTest::newRow("goes away") << false;
}

// What the host did not commit is gone when it quits or goes away.
void TestKirvTransactions::hostThatEndsTakesItsTransaction()
{
    QFETCH(bool, quits);

    QCOMPARE(send(groupInsert(1), 1).returnValue, "0");
    QCOMPARE(send(groupInsert(2), 0).returnValue, "0");
    QCOMPARE(run(insertText(5), kExtInt).returnValue, "0");
    // Quitting leaves the host object in place. In the other branch m_host gives up the host
    // itself, so the pointers into it are cleared first. Either way group 1, already committed,
    // must stay.
    if (quits) {
        m_kirv->hostQuits();
    } else {
        m_kirv = nullptr;
        m_answers = nullptr;
        m_host.reset();
    }
    QVERIFY(!m_fixture.dictionary().inTransaction());
    QCOMPARE(groups(), QList<qint64>({1}));
    QVERIFY(texts().isEmpty());
}

// ---- Injected faults ---------------------------------------------------------------------

void TestKirvTransactions::injectedBufferFailures_data()
{
    QTest::addColumn<bool>("onCommit");
    QTest::addColumn<int>("commit");
    QTest::addColumn<QList<qint64>>("groupsAfter");

    QTest::newRow("buffer without commit") << false << 0 << QList<qint64>({1});
    QTest::newRow("buffer with commit") << false << 1 << QList<qint64>({1});
    QTest::newRow("commit") << true << 1 << QList<qint64>({1, 2});
}

// The second buffer fails as injected: a failing buffer applies nothing, a
// failing commit applies its buffer without committing. Either way the
// transaction stays open and an abort takes back all of it.
void TestKirvTransactions::injectedBufferFailures()
{
    QFETCH(bool, onCommit);
    QFETCH(int, commit);
    QFETCH(QList<qint64>, groupsAfter);

    // The two injections count different things. The failing buffer is the second one sent, but
    // the failing commit is the first, since the first buffer goes out with flag 0.
    if (onCommit)
        m_kirv->injectCommitFailure(1, 77);
    else
        m_kirv->injectSetFailure(2, 77);
    QCOMPARE(send(groupInsert(1), 0).returnValue, "0");
    QCOMPARE(send(groupInsert(2), commit).returnValue, "77");
    QVERIFY(m_answers->inWriteTransaction());
    QCOMPARE(groups(), groupsAfter);

    QCOMPARE(run(kAbort).returnValue, "0");
    QVERIFY(groups().isEmpty());
    // Each fires once.
    QCOMPARE(send(groupInsert(3), 1).returnValue, "0");
}

void TestKirvTransactions::injectedAbortAnswers_data()
{
    QTest::addColumn<bool>("hostError");
    QTest::newRow("answer 5") << false;
    QTest::newRow("host error 100") << true;
}

// An abort that answers a number leaves the transaction open, as the editor
// then keeps its flags; one refused with a host error rolls back, as the
// editor counts it as done.
void TestKirvTransactions::injectedAbortAnswers()
{
    QFETCH(bool, hostError);

    // Both act on the first abort. The host error comes back as lastError with an empty return
    // value, the plain result as a return value with no error.
    if (hostError)
        m_kirv->injectAbortHostError(1, HostError::Injected);
    else
        m_kirv->injectAbortResult(1, 5);
    QCOMPARE(send(groupInsert(1), 0).returnValue, "0");

    const Outcome o = run(kAbort);
    QCOMPARE(o.lastError, hostError ? HostError::Injected : 0);
    QCOMPARE(o.returnValue, hostError ? QString() : QStringLiteral("5"));
    QCOMPARE(m_answers->inWriteTransaction(), !hostError);
    QCOMPARE(groups(), hostError ? QList<qint64>() : QList<qint64>({1}));
}

void TestKirvTransactions::injectedFetchAndOpenAnswers()
{
    QCOMPARE(run(kCommandQuery).returnValue, "1");
    m_kirv->injectFetchResult(1, -17);
    const QString fetch = fetchText(kGroups, 1, 1, 10, 380);
    // The injected answer takes the place of a real fetch: the echo is the call text unchanged,
    // with its blanks not filled in. The same call sent again then reads the three rows.
    const Outcome injected = run(fetch);
    QCOMPARE(injected.returnValue, "-17");
    QCOMPARE(injected.echo, fetch);
    QCOMPARE(run(fetch).returnValue, "3");

    // Counted from here, so the two opens in init() do not matter and the second open below is
    // refused. It uses up no handle: the one after it gets 4.
    m_kirv->injectOpenRefusal(2);
    QCOMPARE(run("am_open_object_set(\"kxadv301\")").returnValue, "3");
    QCOMPARE(run("am_open_object_set(\"kxadv301\")").returnValue, "0");
    QCOMPARE(run("am_open_object_set(\"kxadv301\")").returnValue, "4");

    // This answer stands in for the real define, so no query is made and the set still holds just
    // query 1 from the start of the test.
    HandlerResult none;
    none.returnValue = QStringLiteral("0");
    m_answers->overrideAnswer(kSamMain, "am_define_full_query", 1, none);
    QCOMPARE(run(kCommandQuery).returnValue, "0");
    QCOMPARE(m_kirv->queries(kGroups), QList<qint32>({1}));
}

void TestKirvTransactions::noDictionary()
{
    // A host of its own, used in place of the one from init(). Opening a set and sending a buffer,
    // even an empty one, both end in the dictionary error.
    VemoSimulator host(quietConfig());
    const Outcome o = call(host, kSamMain, "am_open_object_set(\"kxadv315\")");
    QCOMPARE(o.lastError, HostError::Dictionary);
    QCOMPARE(call(host, kExtInt, kirvSet(QString(), 1)).lastError, HostError::Dictionary);
}

QTEST_GUILESS_MAIN(TestKirvTransactions)
#include "tst_kirvtransactions.moc"
