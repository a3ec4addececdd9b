/*
 * Checks the database calls of the host against a simulated host: the exact call text sent, the
 * value returned, the state left in the module's globals and the message or box shown. For each
 * test function and data row, init() builds fresh doubles and registerHost() installs handlers
 * that answer from the fixture's members. A test therefore sets those members or injects a fault
 * first, then makes its glKirv... or gbKirv... calls, and finally reads the call log and the
 * globals. Fetch tests take their rows from m_rows, while the sending tests cut the buffers the
 * host received back into records with splitBuffer().
 */
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CallPath.h"
#include "host/CallStrings.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "vemosim/VemoSimulator.h"

#include <cstring>

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::HandlerResult;
using sim::VemoSimulator;

namespace {

// Test texts write the double quote as ' to stay readable.
QString q(const char *text)
{
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

// Key pairs in the form they have inside a 4GL string literal: q() turns '' into two double
// quotes, so each quote is already doubled. The blanks in D01 and in the four-blank customer are
// part of the values and count towards the record length.
const QString kDemoPairs
    = q("''cpac'', ''dm'', ''cmod'', ''ord'', ''cfrm'', ''1110m0001'', ''clan'', ''2'', "
        "''vers'', ''D01 '', ''rele'', ''00'', ''cust'', ''    ''");
// Header f, then 107, 000 and 000. The 107 is the length after the quotes are undoubled: 14 quoted
// values of 81 characters plus 13 separators of 2. In this doubled form the pairs take 135
// characters, so a change to kDemoPairs needs a new 107 here. It must stand after kDemoPairs,
// because constants of one source file are initialised in order of definition.
const QString kDemoPrefixRecord = QStringLiteral("f107000000") + kDemoPairs;

// Written without q(), so its single quotes stay single and reach the call text unchanged.
const QString kDemoCondition
    = QStringLiteral("kxadv315._index1 = {'2','dm','D01 ','00','    ','ord','1110m0001'}");

// The fetch placeholder of the callers: a 4GL literal of blanks.
QString blankLiteral(qsizetype length)
{
    // The surrounding quotes belong to the placeholder, since the fetch puts the buffer into the
    // call text as it stands. After an answered fetch the buffer holds plain text without them.
    return gsQuote4GL(QString(length, u' '));
}

// One record of an update buffer as the host reads it: lengths count the
// characters of the text received.
struct ReceivedRecord
{
    QChar letter;
    int first = 0;
    int second = 0;
    int objectSet = 0;
    QString data;
};

// Splits a received buffer into its records; false when a header or a
// length does not fit the text.
bool splitBuffer(const QString &buffer, QList<ReceivedRecord> &records)
{
    // Each pass reads a header of 10 characters (a letter and three numbers of 3 digits) and then
    // the data. On failure the records read so far stay in the list, so callers must check the
    // result before they use it.
    qsizetype pos = 0;
    while (pos < buffer.size()) {
        if (pos + 10 > buffer.size())
            return false;
        ReceivedRecord r;
        r.letter = buffer.at(pos);
        bool ok1 = false, ok2 = false, ok3 = false;
        r.first = buffer.mid(pos + 1, 3).toInt(&ok1);
        r.second = buffer.mid(pos + 4, 3).toInt(&ok2);
        r.objectSet = buffer.mid(pos + 7, 3).toInt(&ok3);
        // The letter check is case sensitive and takes f in lower case only. Without it a wrong
        // length earlier in the buffer could make data pass for a header.
        if (!ok1 || !ok2 || !ok3 || !QStringLiteral("fuvViIdD").contains(r.letter))
            return false;
        // Which number gives the data length depends on the letter: u carries two texts, so both
        // count; v and V count the second alone; the others count the first. For f107000000 the
        // data is 107 characters long and the next record starts at 117.
        const int length = r.letter == u'u'          ? r.first + r.second
            : (r.letter == u'v' || r.letter == u'V') ? r.second
                                                     : r.first;
        if (pos + 10 + length > buffer.size())
            return false;
        r.data = buffer.mid(pos + 10, length);
        records.append(r);
        pos += 10 + length;
    }
    return true;
}

} // namespace

// QtTest runs each private slot as a test, except init() and cleanup(), which it runs around every
// test and data row, and the _data slots, which supply the rows. Helpers such as registerHost()
// must stay out of the slots section or they would run as tests.
class TestKirvCalls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void callTexts_data();
    void callTexts();
    void refusedCallAnswersZero_data();
    void refusedCallAnswersZero();

    void fetchDeliversWholeBatches_data();
    void fetchDeliversWholeBatches();
    void fetchedRowsKeepTheirQuotes_data();
    void fetchedRowsKeepTheirQuotes();
    void negativeFetchShowsItsBox_data();
    void negativeFetchShowsItsBox();

    void commitSendsOneBuffer();
    void largeStoreIsSentInPieces();
    void refusedCommitResetsTheBuffer_data();
    void refusedCommitResetsTheBuffer();
    void abortAlwaysResetsTheBuffer_data();
    void abortAlwaysResetsTheBuffer();

private:
    void registerHost();
    // The execute.kirv.set calls of the call log.
    QList<sim::CallLogEntry> sends() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    // Shared because goVemoApplication holds the same simulator; both must let go before it is
    // destroyed.
    std::shared_ptr<VemoSimulator> m_host;

    // What the test host holds and answers.
    QStringList m_rows; // rows of the one query, each of its record length
    qsizetype m_nextRow = 0; // the next row a mode 2 fetch delivers
    QStringList m_kirvAnswers; // answers of the coming execute.kirv.set calls; "0" when empty
    QStringList m_received; // the buffers execute.kirv.set received, as read by the host
    QString m_abortAnswer = QStringLiteral("0");
};

void TestKirvCalls::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config {});
    // The calls under test reach the host through this global, so it must be set before a test
    // makes one.
    goVemoApplication = m_host;
    gResetKirvModule();
    gFormContext = tFormContext();
    // These seven values must agree with kDemoPairs: the prefix record that the module puts at the
    // start of its buffer is compared with kDemoPrefixRecord.
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sDesignLanguage = QStringLiteral("2");
    gFormContext.sVrcVersion = QStringLiteral("D01 ");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sVrcCustomer = QStringLiteral("    ");
    m_rows.clear();
    m_nextRow = 0;
    m_kirvAnswers.clear();
    m_received.clear();
    m_abortAnswer = QStringLiteral("0");
    registerHost();
}

void TestKirvCalls::cleanup()
{
    gResetKirvModule();
    // The handlers capture this fixture, so both owners of the simulator are released here, before
    // the doubles go, and no handler outlives its test.
    goVemoApplication.reset();
    m_host.reset();
    gFormContext = tFormContext();
    m_messages.reset();
    m_platform.reset();
}

void TestKirvCalls::registerHost()
{
    using K = ArgKind;
    const auto answer = [](const QString &value) {
        HandlerResult r;
        r.returnValue = value;
        return r;
    };
    m_host->registerFunction(kLibSam, "am_open_object_set", {K::TextIn},
                             [answer](const CallArgs &args) {
                                 // Only this name is refused, by setting lastError instead of a
                                 // return value. Any other name opens as object set 4.
                                 if (args.text(0) == QLatin1String("nosuchtab")) {
                                     HandlerResult r;
                                     r.lastError = 7;
                                     return r;
                                 }
                                 return answer(QStringLiteral("4"));
                             });
    m_host->registerFunction(kLibSam, "am_close_object_set", {K::NumberIn},
                             [answer](const CallArgs &) { return answer("0"); });
    // Answers query 3 whatever the definition says, so a bad column name shows up only at the
    // fetch, as negativeFetchShowsItsBox() needs.
    m_host->registerFunction(kLibSam, "am_define_full_query",
                             {K::NumberIn, K::TextIn, K::TextIn, K::TextIn, K::TextIn},
                             [answer](const CallArgs &) { return answer("3"); });
    m_host->registerFunction(
        kLibSam, "am_query_fetch",
        {K::NumberIn, K::NumberIn, K::NumberIn, K::NumberIn, K::NumberIn, K::TextOut},
        [this](const CallArgs &args) {
            // Mode 1 starts again at the first row; any other mode goes on from m_nextRow.
            if (args.number(2) == 1)
                m_nextRow = 0;
            // Limits the answer to the rows left. With 234 rows and 233 asked for, the first fetch
            // gives 233 and the next gives 1; once the rows are used up it gives 0 and an empty
            // text.
            const qsizetype count = qMin<qsizetype>(args.number(3), m_rows.size() - m_nextRow);
            HandlerResult r;
            r.returnValue = QString::number(count);
            // Index 5 is the sixth argument, the one declared TextOut. The rows are joined without
            // a separator, so each must have its full record length or the later ones shift.
            r.textOutputs.insert(5, m_rows.mid(m_nextRow, count).join(QString()));
            m_nextRow += count;
            return r;
        });
    m_host->registerFunction(kLibSam, "am_query_close", {K::NumberIn, K::NumberIn},
                             [answer](const CallArgs &) { return answer("0"); });
    m_host->registerFunction(kLibSam, "am_abort_transaction", {},
                             [this, answer](const CallArgs &) { return answer(m_abortAnswer); });
    m_host->registerFunction(kLibExtInt, "execute.kirv.set", {K::TextIn, K::NumberIn, K::NumberOut},
                             [this, answer](const CallArgs &args) {
                                 // The text arrives as the host decodes the literal, with doubled
                                 // quotes made single. The lengths in the record headers refer to
                                 // this form.
                                 m_received.append(args.text(0));
                                 return answer(m_kirvAnswers.isEmpty() ? QStringLiteral("0")
                                                                       : m_kirvAnswers.takeFirst());
                             });
}

QList<sim::CallLogEntry> TestKirvCalls::sends() const
{
    // Keeps the order of the log, which the tests rely on to tell the last send from the earlier
    // ones.
    QList<sim::CallLogEntry> list;
    for (const sim::CallLogEntry &e : m_host->callLog()) {
        if (e.callText.startsWith(QLatin1String("execute.kirv.set(")))
            list.append(e);
    }
    return list;
}

// ---- Object sets and queries ----------------------------------------------------

void TestKirvCalls::callTexts_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");

    QTest::newRow("open") << 0 << "am_open_object_set(\"kxadv315\")" << 4;
    QTest::newRow("close") << 1 << "am_close_object_set(4)" << 0;
    QTest::newRow("define")
        << 2
        << "am_define_full_query(1,\"kxadv315.grpi, kxadv315.repe\",\"kxadv315\",\""
            + kDemoCondition + "\",\"kxadv315.grpi\")"
        << 3;
    // 32682 is 419 rows of 78 characters. The result is 0 because m_rows is empty here.
    QTest::newRow("fetch") << 3 << "am_query_fetch(1,3,1,419,0," + blankLiteral(32682) + ")" << 0;
    QTest::newRow("query close") << 4 << "am_query_close(1,3)" << 0;
    QTest::newRow("abort") << 5 << "am_abort_transaction()" << 0;
}

void TestKirvCalls::callTexts()
{
    QFETCH(int, call);
    QFETCH(QString, text);
    QFETCH(int, result);

    QString buffer = blankLiteral(32682);
    qint32 answer = -1;
    switch (call) {
    case 0:
        answer = glKirvOpenObjectSet("kxadv315");
        break;
    case 1:
        answer = glKirvCloseObjectSet(4);
        break;
    case 2:
        answer = glKirvDefineQuery(1, "kxadv315.grpi, kxadv315.repe", "kxadv315", kDemoCondition,
                                   "kxadv315.grpi");
        break;
    case 3:
        answer = glKirvQueryFetch(1, 3, 1, 419, 0, buffer);
        break;
    case 4:
        answer = glKirvQueryClose(1, 3);
        break;
    default:
        answer = glKirvAbortTransaction();
        break;
    }
    QCOMPARE(answer, result);
    QCOMPARE(m_host->callLog().size(), 1);
    QCOMPARE(m_host->callLog().first().library, kLibSam);
    QCOMPARE(m_host->callLog().first().callText, text);
    // The text of a query definition is looked up in msKirvLastQuery, which is kept apart from
    // msKirvLastCall so that a later fetch error can still quote it.
    QCOMPARE(call == 2 ? msKirvLastQuery : msKirvLastCall, text);
    QVERIFY(!gbKirvLastCallFailed());
    QVERIFY(m_messages->records.isEmpty());
}

void TestKirvCalls::refusedCallAnswersZero_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown table") << 0 << "am_open_object_set(\"nosuchtab\")"
                                   << " 7";
    QTest::newRow("closed query") << 1 << "am_query_fetch(1,9,1,233,0," + blankLiteral(32620) + ")"
                                  << " 8";
    QTest::newRow("definition") << 2 << "am_define_full_query(1,\"a.b\",\"a\",\"\",\"\")"
                                << " 8";
}

void TestKirvCalls::refusedCallAnswersZero()
{
    QFETCH(int, call);
    QFETCH(QString, text);
    QFETCH(QString, error);

    // The fault must be injected before the call and hits only the next one: the fetch at the end
    // of this test is answered normally.
    if (call == 1)
        m_host->injectHostError(kLibSam, "am_query_fetch", 1, 8);
    if (call == 2)
        m_host->injectHostError(kLibSam, "am_define_full_query", 1, 8);
    const QString placeholder = blankLiteral(32620);
    QString buffer = placeholder;
    qint32 answer = -1;
    switch (call) {
    case 0:
        answer = glKirvOpenObjectSet("nosuchtab");
        break;
    case 1:
        answer = glKirvQueryFetch(1, 9, 1, 233, 0, buffer);
        break;
    default:
        answer = glKirvDefineQuery(1, "a.b", "a", "", "");
        break;
    }
    // A refused call returns 0, just like a fetch that finds no rows. Callers can tell the two
    // apart only through gbKirvLastCallFailed().
    QCOMPARE(answer, 0);
    QVERIFY(gbKirvLastCallFailed());
    // On refusal the buffer keeps the placeholder, quotes included, and must not be read as rows.
    QCOMPARE(buffer, placeholder);
    QCOMPARE(m_messages->records.size(), 1);
    const RecordingMessageService::Record &r = m_messages->records.first();
    QCOMPARE(r.kind, quint8(3));
    QCOMPARE(r.number, 3);
    // The message carries the full call text and the error number with a leading blank, so error 7
    // appears as " 7".
    QCOMPARE(r.p1, text);
    QCOMPARE(r.p2, error);

    // A call the host answers, even with nothing, is no refusal.
    QCOMPARE(glKirvQueryFetch(1, 3, 1, 233, 0, buffer), 0);
    QVERIFY(!gbKirvLastCallFailed());
    // No rows came back, yet the buffer is filled with blanks to the 32620 characters of the
    // placeholder, now without its quotes.
    QCOMPARE(buffer, QString(32620, u' '));
}

// ---- Fetching -------------------------------------------------------------------

void TestKirvCalls::fetchDeliversWholeBatches_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("secondBatch");

    QTest::newRow("exactly one batch") << 233 << 0;
    QTest::newRow("one row more") << 234 << 1;
}

void TestKirvCalls::fetchDeliversWholeBatches()
{
    QFETCH(int, rowCount);
    QFETCH(int, secondBatch);

    const int length = 140;
    const int rowsPerBatch = kKirvMaxBatch / length;
    // Whole rows only: 233 rows of 140 characters make 32620, and a 234th must not fit into
    // kKirvMaxBatch. Both row counts in the data depend on this number.
    QCOMPARE(rowsPerBatch, 233);
    for (int i = 0; i < rowCount; ++i)
        m_rows.append(
            QStringLiteral("row %1").arg(i, 4, 10, QLatin1Char('0')).leftJustified(length));

    QString buffer = blankLiteral(qsizetype(rowsPerBatch) * length);
    QCOMPARE(glKirvQueryFetch(1, 3, 1, rowsPerBatch, 0, buffer), rowsPerBatch);
    QCOMPARE(buffer, m_rows.mid(0, rowsPerBatch).join(QString()));

    // The first fetch replaced the placeholder with row text, so a new one is needed before the
    // next call.
    buffer = blankLiteral(qsizetype(rowsPerBatch) * length);
    QCOMPARE(glKirvQueryFetch(1, 3, 2, rowsPerBatch, 0, buffer), secondBatch);
    QCOMPARE(msKirvLastCall,
             "am_query_fetch(1,3,2,233,0," + blankLiteral(qsizetype(rowsPerBatch) * length) + ")");
    QCOMPARE(buffer.left(secondBatch * length), m_rows.mid(rowsPerBatch).join(QString()));
    // A short batch is padded to full size. With one row left, 140 characters are data and the
    // rest is filler, so the row count has to come from the return value and not from the buffer
    // size.
    QCOMPARE(buffer.size(), qsizetype(rowsPerBatch) * length);
}

void TestKirvCalls::fetchedRowsKeepTheirQuotes_data()
{
    QTest::addColumn<QString>("text");

    // These texts contain what could pass for the end of a literal or of the argument list. They
    // must come back unchanged and without shifting the rows behind them.
    QTest::newRow("quote and comma") << QStringLiteral("Say \"hi\", go");
    QTest::newRow("two quotes") << QStringLiteral("a\"\"b");
    QTest::newRow("quote and parenthesis") << QStringLiteral("x\")");
    QTest::newRow("only a quote") << QStringLiteral("\"");
}

void TestKirvCalls::fetchedRowsKeepTheirQuotes()
{
    QFETCH(QString, text);

    // Three form-command rows of 38 characters: btyp 2, sern 4, mscf 28, sequ 4.
    const int length = 38;
    m_rows << ("01" + QString("0007") + text.leftJustified(28) + "0040")
           << ("02" + QString("0008") + QString("second").leftJustified(28) + "0050")
           << ("01" + QString("0009") + QString("\"third\"").leftJustified(28) + "0060");
    // leftJustified() pads but does not cut, so a sample text over 28 characters would make its
    // row too long; this catches it before the fetch.
    for (const QString &row : std::as_const(m_rows))
        QCOMPARE(row.size(), length);

    const int rowsPerBatch = kKirvMaxBatch / length;
    QString buffer = blankLiteral(qsizetype(rowsPerBatch) * length);
    QCOMPARE(glKirvQueryFetch(1, 3, 1, rowsPerBatch, 0, buffer), 3);
    QCOMPARE(buffer.size(), qsizetype(rowsPerBatch) * length);
    QCOMPARE(buffer.left(3 * length), m_rows.join(QString()));
    // Offsets follow from the field widths: the text starts at 2 + 4 = 6 and the last field at 6 +
    // 28 = 34. In the second row that field is at 38 + 34 = 72, and the third row's text is at 76
    // + 6 = 82.
    QCOMPARE(buffer.mid(6, 28).trimmed(), text);
    QCOMPARE(buffer.mid(length + 34, 4), QString("0050"));
    QCOMPARE(buffer.mid(2 * length + 6, 28).trimmed(), QString("\"third\""));
}

void TestKirvCalls::negativeFetchShowsItsBox_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("syntax");

    QTest::newRow("syntax error") << "-302" << true;
    QTest::newRow("other error") << "-17" << false;
}

void TestKirvCalls::negativeFetchShowsItsBox()
{
    QFETCH(QString, answer);
    QFETCH(bool, syntax);

    // The definition has to come first, because the syntax error box quotes its text rather than
    // that of the fetch.
    const qint32 query = glKirvDefineQuery(1, "kxadv315.nonesuch", "kxadv315", kDemoCondition, "");
    QCOMPARE(query, 3);
    const QString box = syntax
        ? "Query syntax error: am_define_full_query(1,\"kxadv315.nonesuch\",\"kxadv315\",\""
            + kDemoCondition + "\",\"\")"
        : "Query fetch error: " + answer;
    m_host->injectReturnValue(kLibSam, "am_query_fetch", 1, answer);
    // The box comes up during the fetch, so it has to be announced beforehand.
    m_platform->prompts.expectMessage(box, vbOKOnly);
    QString buffer = blankLiteral(419 * 78);
    // A negative answer is passed on to the caller unchanged. The host did answer, so it does not
    // count as a failed call.
    QCOMPARE(glKirvQueryFetch(1, query, 1, 419, 0, buffer), answer.toInt());
    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_platform->prompts.shown().size(), 1);
    QCOMPARE(m_platform->prompts.shown().first().text, box);
    QVERIFY(!gbKirvLastCallFailed());
}

// ---- Sending ----------------------------------------------------------------------

void TestKirvCalls::commitSendsOneBuffer()
{
    gResetKirvBuffer();
    const QString groupKeys = kDemoPairs + q(", ''grpi'', 2");
    QVERIFY(gbKirvUpdate(4, groupKeys, groupKeys + q(", ''labl'', ''dmgrp.ovw''")));
    // gsQuoteKirv() has to protect the inner quote twice, once for the value and once for the
    // literal around the buffer. The host then reads "a""b", which is still a quoted value.
    QVERIFY(gbKirvInsert(6, kDemoPairs + q(", ''sequ'', 5, ''inpc'', ") + gsQuoteKirv("a\"b")));
    QVERIFY(gbKirvDelete(5, kDemoPairs + q(", ''sequ'', 7")));
    QVERIFY(gbKirvInsert(8, q("''clan'', ''2'', ''sern'', 7")));
    // Copied before the commit, which sets msKirvBuffer back to the prefix record.
    const QString buffer = msKirvBuffer;
    QCOMPARE(glKirvCommit(), 0);

    const QList<sim::CallLogEntry> sent = sends();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().library, kLibExtInt);
    // The buffer already has its quotes doubled, so it is only wrapped in quotes; doubling again
    // would break the header lengths. The 1 marks a commit, where a flush sends 0.
    QCOMPARE(sent.first().callText, "execute.kirv.set(" + gsQuoteRaw(buffer) + ",1,0)");
    QCOMPARE(msKirvBuffer, kDemoPrefixRecord);

    // The host reads every record whole, at the lengths the headers give.
    QList<ReceivedRecord> records;
    QVERIFY(splitBuffer(m_received.first(), records));
    QCOMPARE(records.size(), 5);
    QCOMPARE(records[0].data, gsUndoubleQuotes(kDemoPairs));
    QCOMPARE(records[1].letter, u'V');
    // A capital letter marks a record whose text began with the pairs of the prefix record. Those
    // pairs are left out and the data starts at the comma, here 32 characters instead of 139.
    QCOMPARE(records[1].data, QString(", \"grpi\", 2, \"labl\", \"dmgrp.ovw\""));
    QCOMPARE(records[2].letter, u'I');
    QCOMPARE(records[2].data, QString(", \"sequ\", 5, \"inpc\", \"a\"\"b\""));
    QCOMPARE(records[3].letter, u'D');
    QCOMPARE(records[3].data, QString(", \"sequ\", 7"));
    // This insert does not begin with the prefix pairs, so it keeps the small letter and its full
    // text.
    QCOMPARE(records[4].letter, u'i');
    QCOMPARE(records[4].objectSet, 8);
    QCOMPARE(records[4].data, QString("\"clan\", \"2\", \"sern\", 7"));

    // Nothing is pending after the commit, but the flush still sends a call with just the prefix
    // record.
    QCOMPARE(glKirvFlush(), 0);
    QCOMPARE(sends().last().callText,
             "execute.kirv.set(" + gsQuoteRaw(kDemoPrefixRecord) + ",0,0)");
}

void TestKirvCalls::largeStoreIsSentInPieces()
{
    const int rows = 400;
    gResetKirvBuffer();
    for (int sequ = 1; sequ <= rows; ++sequ) {
        const QString text = QStringLiteral("text \"%1\" ").arg(sequ).leftJustified(60, u'.');
        // Each insert adds 105 to 107 characters to the buffer: 10 for the header, 24 for the
        // names and separators, 1 to 3 for the number and 70 for the text with its quotes doubled
        // twice. The 400 rows come to about 42,700, too much for one call.
        QVERIFY(gbKirvInsert(6,
                             kDemoPairs + q(", ''sequ'', ") + QString::number(sequ)
                                 + q(", ''inpc'', ") + gsQuoteKirv(text)));
    }
    QCOMPARE(glKirvCommit(), 0);

    const QList<sim::CallLogEntry> sent = sends();
    QVERIFY(sent.size() >= 2);
    QList<ReceivedRecord> inserts;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const QString &call = sent.at(i).callText;
        // Only the last piece may commit; an earlier 1 would make part of the store final before
        // the rest was sent.
        QVERIFY(call.endsWith(i + 1 == sent.size() ? ",1,0)" : ",0,0)"));
        // The call text without its literal has 22 characters, the same for both endings. What
        // remains includes the two outer quotes, so the limit covers the whole literal.
        const qsizetype literal = call.size() - qsizetype(strlen("execute.kirv.set(,1,0)"));
        QVERIFY2(literal <= kKirvMaxBatch, qPrintable(QString::number(literal)));

        QVERIFY(m_received.at(i).startsWith("f107000000" + gsUndoubleQuotes(kDemoPairs)));
        QList<ReceivedRecord> records;
        QVERIFY(splitBuffer(m_received.at(i), records));
        // Each piece must repeat the prefix record, because its shortened records depend on it. It
        // is skipped here so that only the inserts are collected.
        inserts += records.mid(1);
    }
    QCOMPARE(inserts.size(), rows);
    for (int sequ = 1; sequ <= rows; ++sequ) {
        // Row n must be at position n - 1 across all pieces, which shows that no row was lost,
        // repeated or reordered, or cut at a boundary.
        const ReceivedRecord &r = inserts.at(sequ - 1);
        QCOMPARE(r.letter, u'I');
        const QString text = QStringLiteral("text \"%1\" ").arg(sequ).leftJustified(60, u'.');
        QCOMPARE(r.data,
                 QStringLiteral(", \"sequ\", %1, \"inpc\", \"").arg(sequ)
                     + QString(text).replace("\"", "\"\"") + "\"");
    }
}

void TestKirvCalls::refusedCommitResetsTheBuffer_data()
{
    QTest::addColumn<bool>("hostError"); // else the host answers 103

    QTest::newRow("duplicate key") << false;
    QTest::newRow("call refused") << true;
}

void TestKirvCalls::refusedCommitResetsTheBuffer()
{
    QFETCH(bool, hostError);

    gResetKirvBuffer();
    QVERIFY(gbKirvInsert(6, kDemoPairs + q(", ''sequ'', 1")));
    QCOMPARE(glKirvFlush(), 0);
    // The same key again: the flush has already sent the first record, so the commit carries only
    // this second one.
    QVERIFY(gbKirvInsert(6, kDemoPairs + q(", ''sequ'', 1")));
    if (hostError) {
        m_host->injectHostError(kLibExtInt, "execute.kirv.set", 1, 9);
    } else {
        m_kirvAnswers << QStringLiteral("103");
        m_platform->prompts.expectMessage("KIrv error occurred : 103", vbOKOnly);
    }
    // Both failures give 1, not the host's own number. An answer of 103 shows a box, while a
    // refused call goes to the message service and sets the failed flag.
    QCOMPARE(glKirvCommit(), 1);
    QCOMPARE(gbKirvLastCallFailed(), hostError);
    QVERIFY(m_platform->prompts.verifyAllShown());
    QCOMPARE(m_messages->records.size(), hostError ? 1 : 0);
    QCOMPARE(msKirvBuffer, kDemoPrefixRecord);

    // The commit does not abort by itself: the log below holds a single abort, the one from this
    // call. The caller has to make it to undo what the flush sent.
    QCOMPARE(glKirvAbortTransaction(), 0);
    QCOMPARE(msKirvBuffer, kDemoPrefixRecord);
    QStringList calls;
    // Drops the long literal by keeping 17 characters from the left and 5 from the right. The
    // abort text has exactly 22 characters and so comes out whole.
    for (const sim::CallLogEntry &e : m_host->callLog())
        calls << e.callText.left(17) + e.callText.right(5);
    QCOMPARE(calls,
             QStringList(
                 {"execute.kirv.set(,0,0)", "execute.kirv.set(,1,0)", "am_abort_transaction()"}));
}

void TestKirvCalls::abortAlwaysResetsTheBuffer_data()
{
    QTest::addColumn<int>("fault"); // 0 none, 1 the host answers 5, 2 the call is refused
    QTest::addColumn<int>("result");

    QTest::newRow("aborted") << 0 << 0;
    QTest::newRow("not aborted") << 1 << 5;
    QTest::newRow("call refused") << 2 << 0;
}

void TestKirvCalls::abortAlwaysResetsTheBuffer()
{
    QFETCH(int, fault);
    QFETCH(int, result);

    if (fault == 1)
        m_abortAnswer = QStringLiteral("5");
    if (fault == 2)
        m_host->injectHostError(kLibSam, "am_abort_transaction", 1, 8);
    // Records appended before the first reset: the abort still leaves the
    // prefix record.
    QVERIFY(gbKirvDelete(5, kDemoPairs + q(", ''sequ'', 7")));
    // The result alone does not prove success: a refused abort also gives 0 and differs only in
    // the failed flag and the message. An answer of 5 is handed on without a message.
    QCOMPARE(glKirvAbortTransaction(), result);
    QCOMPARE(msKirvBuffer, kDemoPrefixRecord);
    QCOMPARE(msKirvLastCall, QString("am_abort_transaction()"));
    QCOMPARE(gbKirvLastCallFailed(), fault == 2);
    QCOMPARE(m_messages->records.size(), fault == 2 ? 1 : 0);
    // The pending delete is dropped, not sent.
    QVERIFY(sends().isEmpty());
}

// Runs without a GUI application, since boxes go to the prompt double and none is really opened.
QTEST_GUILESS_MAIN(TestKirvCalls)
#include "tst_kirvcalls.moc"
