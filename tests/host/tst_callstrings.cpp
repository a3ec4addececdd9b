/*
 * Pins the string helpers around host calls: quoting texts into call literals, parsing the call
 * text the host echoes back, reading single arguments from that parse, and packing nine flags into
 * a mask. mParseRefArgs publishes its result in five globals that glGetRefArgLong and
 * gsGetRefArgString read, so a parse has to come before a read. Malformed echoes and wrong reads
 * are reported through the message service, which a recording double replaces here. The last two
 * tests let that double overwrite the globals while a message is up and check that the interrupted
 * results come back.
 */
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CallStrings.h"
#include "host/HostMessages.h"
#include "host/globals.h"

#include <limits>

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// Test texts write the double quote as ' to stay readable.
QString q(const char *text)
{
    // Each apostrophe is replaced, so a test text written through q cannot hold a real one.
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

// "kind.number" or "kind.number:p1" for every recorded message.
QStringList messagesOf(const RecordingMessageService &service)
{
    QStringList list;
    for (const auto &r : service.records) {
        QString line = QStringLiteral("%1.%2").arg(r.kind).arg(r.number);
        // The p1 part appears only when it is filled: a parse error shows as 2.5, a wrong read of
        // argument 3 as 2.3:3. p2 and p3 are left out.
        if (!r.p1.isEmpty())
            line += u':' + r.p1;
        list.append(line);
    }
    return list;
}

// Snapshot of the five globals that mParseRefArgs publishes, so a test can compare the whole state
// before and after a message. The vectors are copied, so later parses do not change a snapshot.
struct RefArgs
{
    std::vector<QString> texts;
    std::vector<qint32> values;
    std::vector<bool> isNumber;
    qint16 first = 0;
    qint16 last = 0;

    static RefArgs current()
    {
        return {gasRefArgText, galRefArgValue, gabRefArgIsNumber, giRefArgFirst, giRefArgLast};
    }
    bool operator==(const RefArgs &) const = default;
};

} // namespace

class TestCallStrings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quoting_data();
    void quoting();
    void echoParsing_data();
    void echoParsing();
    void readers_data();
    void readers();
    void bitIsSet_data();
    void bitIsSet();
    void bitsToMask_data();
    void bitsToMask();
    void maskRoundTripsThroughBits();
    void hostMessageRestoresTheResults();
    void nestedHostCallsDuringMessagesLeaveTheResults();
};

void TestCallStrings::quoting_data()
{
    QTest::addColumn<QString>("text");
    // The 4GL form adds outer quotes and doubles the inner ones. The raw form leaves the inner
    // quotes alone, and the Kirv form doubles the finished 4GL literal once more, so one inner
    // quote becomes four.
    QTest::addColumn<QString>("quoted4GL");
    QTest::addColumn<QString>("quotedRaw");
    QTest::addColumn<QString>("quotedKirv");
    // Pairs are counted from left to right without overlap: three quotes hold one pair, four hold
    // two. Undoubling turns each pair into one quote and keeps a lone one, so three quotes become
    // two.
    QTest::addColumn<qint32>("doubledQuotes");
    QTest::addColumn<QString>("undoubled");

    QTest::newRow("plain") << q("abc") << q("'abc'") << q("'abc'") << q("''abc''") << 0 << q("abc");
    QTest::newRow("one quote") << q("a'b") << q("'a''b'") << q("'a'b'") << q("''a''''b''") << 0
                               << q("a'b");
    QTest::newRow("empty") << q("") << q("''") << q("''") << q("''''") << 0 << q("");
    QTest::newRow("one pair") << q("a''b") << q("'a''''b'") << q("'a''b'") << q("''a''''''''b''")
                              << 1 << q("a'b");
    QTest::newRow("three quotes") << q("'''") << q("''''''''") << q("'''''")
                                  << q("''''''''''''''''") << 1 << q("''");
    QTest::newRow("four quotes") << q("''''") << q("''''''''''") << q("''''''")
                                 << q("''''''''''''''''''''") << 2 << q("''");
    QTest::newRow("lone quote at the end")
        << q("ab'") << q("'ab'''") << q("'ab''") << q("''ab''''''") << 0 << q("ab'");
    QTest::newRow("pair then lone quote") << q("x'''y'") << q("'x''''''y'''") << q("'x'''y''")
                                          << q("''x''''''''''''y''''''") << 1 << q("x''y'");
    QTest::newRow("pairs at the start, between and at the end")
        << q("''a''b''") << q("'''''a''''b'''''") << q("'''a''b'''")
        << q("''''''''''a''''''''b''''''''''") << 3 << q("'a'b'");
}

void TestCallStrings::quoting()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted4GL);
    QFETCH(QString, quotedRaw);
    QFETCH(QString, quotedKirv);
    QFETCH(qint32, doubledQuotes);
    QFETCH(QString, undoubled);

    QCOMPARE(gsQuote4GL(text), quoted4GL);
    QCOMPARE(gsQuoteRaw(text), quotedRaw);
    QCOMPARE(gsQuoteKirv(text), quotedKirv);
    QCOMPARE(glCountDoubledQuotes(text), doubledQuotes);
    QCOMPARE(gsUndoubleQuotes(text), undoubled);
    // the inside of a 4GL literal un-doubles back to the text
    QCOMPARE(gsUndoubleQuotes(quoted4GL.mid(1).chopped(1)), text);
}

void TestCallStrings::echoParsing_data()
{
    QTest::addColumn<QString>("echo");
    QTest::addColumn<qint16>("first");
    QTest::addColumn<qint16>("last");
    // one entry per argument first..last: an int for a number, a QString
    // for a text, an invalid QVariant for a cleared argument
    QTest::addColumn<QVariantList>("expected");
    QTest::addColumn<QStringList>("messages");

    const QVariant cleared;
    const QStringList none;

    // mParseRefArgs leaves the doubled quotes of a literal as they are; turning them into single
    // ones is a separate step.
    QTest::newRow("number and texts") << q("f(12,'ab','x''y')") << qint16(1) << qint16(3)
                                      << QVariantList {12, q("ab"), q("x''y")} << none;
    QTest::newRow("output arguments after inputs")
        << q("init.dllextint(0, 1, 'y007', '86', 2020 )") << qint16(2) << qint16(5)
        << QVariantList {1, q("y007"), q("86"), 2020} << none;
    // Blanks are skipped after a comma but not after the opening parenthesis. There the blank
    // itself starts the argument, which is then read as a number without digits: 0 and no message.
    QTest::newRow("blank after the parenthesis makes a literal a number")
        << q("f( 'ab')") << qint16(1) << qint16(1) << QVariantList {0} << none;
    QTest::newRow("blank after the parenthesis hides a number")
        << q("f( 12,7)") << qint16(1) << qint16(2) << QVariantList {0, 7} << none;
    QTest::newRow("pair before a comma stays inside the literal")
        << q("f('a'',b',7)") << qint16(1) << qint16(2) << QVariantList {q("a'',b"), 7} << none;
    QTest::newRow("literal ending in a pair")
        << q("f('x''', 3)") << qint16(1) << qint16(2) << QVariantList {q("x''"), 3} << none;
    QTest::newRow("separators inside literals")
        << q("f('', ',', 'a)b', ')')") << qint16(1) << qint16(4)
        << QVariantList {q(""), q(","), q("a)b"), q(")")} << none;
    // Digits count only from the start, after an optional minus: 7abc gives 7, while abc, a lone
    // minus, an empty argument and +5 give 0. None of these is reported as an error.
    QTest::newRow("number is read up to the first non-digit")
        << q("f(-42,7abc,-,abc, ,+5)") << qint16(1) << qint16(6)
        << QVariantList {-42, 7, 0, 0, 0, 0} << none;
    // One past either limit gives 0 instead of wrapping round, again without a message.
    QTest::newRow("32-bit limits")
        << q("f(2147483647,-2147483648,2147483648,-2147483649)") << qint16(1) << qint16(4)
        << QVariantList {std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(), 0,
                         0}
        << none;
    QTest::newRow("unclosed literal")
        << q("f('ab)") << qint16(1) << qint16(1) << QVariantList {cleared} << QStringList {"2.5"};
    // Error 5 ends the parse once kept arguments are being read: argument 2 and argument 3, which
    // is not reached, both stay cleared, with one message for the two.
    QTest::newRow("unclosed literal stops the parse")
        << q("f(1,'ab, 2)") << qint16(1) << qint16(3) << QVariantList {1, cleared, cleared}
        << QStringList {"2.5"};
    // Neither a comma nor a closing parenthesis follows the 2, so it is not taken over. Error 6
    // comes for argument 2 and again for 3 and 4, which makes three messages when last is 4.
    QTest::newRow("unended number once per remaining argument")
        << q("f(1, 2") << qint16(1) << qint16(4) << QVariantList {1, 0, 0, 0}
        << QStringList {"2.6", "2.6", "2.6"};
    QTest::newRow("too few arguments in the echo")
        << q("f('a')") << qint16(1) << qint16(2) << QVariantList {q("a"), 0} << QStringList {"2.6"};
    // Before first, an unclosed literal is reported but does not stop the parse. Scanning goes on
    // in the text, so argument 2 comes out as 0 and argument 3 gets the 7, one place later than it
    // stands in the echo.
    QTest::newRow("malformed literal before the first kept argument")
        << q("f('ab, 7, 8)") << qint16(2) << qint16(3) << QVariantList {0, 7}
        << QStringList {"2.5"};
    QTest::newRow("unended number before the first kept argument")
        << q("f(5") << qint16(2) << qint16(2) << QVariantList {0} << QStringList {"2.6", "2.6"};
}

void TestCallStrings::echoParsing()
{
    QFETCH(QString, echo);
    QFETCH(qint16, first);
    QFETCH(qint16, last);
    QFETCH(QVariantList, expected);
    QFETCH(QStringList, messages);

    TestPlatform platform;
    RecordingMessageService service;
    // leftovers of an earlier, longer parse must not survive
    mParseRefArgs(q("f(9,9,9,9,9,9,9,9,9)"), 1, 9);
    QVERIFY(service.records.isEmpty());

    mParseRefArgs(echo, first, last);

    QCOMPARE(messagesOf(service), messages);
    for (const auto &r : service.records)
        QCOMPARE(r.buttons, qint16(16));
    QCOMPARE(giRefArgFirst, first);
    QCOMPARE(giRefArgLast, last);
    // Argument n sits at index n. Index 0 exists but belongs to no argument, hence last + 1
    // entries.
    QCOMPARE(gasRefArgText.size(), size_t(last) + 1);
    QCOMPARE(galRefArgValue.size(), size_t(last) + 1);
    QCOMPARE(gabRefArgIsNumber.size(), size_t(last) + 1);
    QCOMPARE(qsizetype(expected.size()), qsizetype(last - first + 1));

    for (qint16 i = 0; i <= last; ++i) {
        const auto n = size_t(i);
        // Entries below first, index 0 among them, have to be cleared: not a number, empty text,
        // value 0. Leftovers of the nine-argument parse would show there.
        const QVariant want = i >= first ? expected.at(i - first) : QVariant();
        const QByteArray where = "argument " + QByteArray::number(i);
        if (want.typeId() == QMetaType::Int) {
            QVERIFY2(gabRefArgIsNumber[n], where.constData());
            QCOMPARE(galRefArgValue[n], want.toInt());
            QVERIFY2(gasRefArgText[n].isEmpty(), where.constData());
        } else if (want.typeId() == QMetaType::QString) {
            QVERIFY2(!gabRefArgIsNumber[n], where.constData());
            QCOMPARE(gasRefArgText[n], want.toString());
            QCOMPARE(galRefArgValue[n], 0);
        } else {
            QVERIFY2(!gabRefArgIsNumber[n], where.constData());
            QVERIFY2(gasRefArgText[n].isEmpty(), where.constData());
            QCOMPARE(galRefArgValue[n], 0);
        }
    }
}

void TestCallStrings::readers_data()
{
    QTest::addColumn<QString>("echo");
    QTest::addColumn<qint16>("first");
    QTest::addColumn<qint16>("last");
    QTest::addColumn<qint16>("n");
    QTest::addColumn<QVariant>("expected"); // int: read as number, QString: read as text
    QTest::addColumn<QString>("message");

    // Only arguments 2 to 4 are kept: 12, ab and -7. Argument 1 is in the echo too, but reading it
    // is an error just like reading 5 or -1.
    const QString echo = q("f(0,12,'ab',-7)");
    const auto row
        = [&](const char *name, qint16 n, const QVariant &expected, const QString &message) {
              QTest::newRow(name) << echo << qint16(2) << qint16(4) << n << expected << message;
          };
    row("number", 2, 12, QString());
    row("negative number", 4, -7, QString());
    row("text", 3, q("ab"), QString());
    // Error 3 is a failed read as number, error 4 a failed read as text, and p1 names the
    // argument. The reader still returns, with 0 or an empty text.
    row("text read as number", 3, 0, "2.3:3");
    row("number read as text", 2, q(""), "2.4:2");
    row("parsed but before first, as number", 1, 0, "2.3:1");
    row("parsed but before first, as text", 1, q(""), "2.4:1");
    row("after last", 5, 0, "2.3:5");
    row("zero", 0, q(""), "2.4:0");
    row("negative", -1, 0, "2.3:-1");
    row("largest", std::numeric_limits<qint16>::max(), q(""), "2.4:32767");

    // A cleared argument counts as text, so reading it as text is quiet and gives an empty string;
    // reading it as a number reports error 3.
    QTest::newRow("argument cleared by an unclosed literal")
        << q("f(1,'x") << qint16(1) << qint16(2) << qint16(2) << QVariant(q("")) << QString();
    QTest::newRow("argument cleared by an unclosed literal, as number")
        << q("f(1,'x") << qint16(1) << qint16(2) << qint16(2) << QVariant(0) << "2.3:2";
}

void TestCallStrings::readers()
{
    QFETCH(QString, echo);
    QFETCH(qint16, first);
    QFETCH(qint16, last);
    QFETCH(qint16, n);
    QFETCH(QVariant, expected);
    QFETCH(QString, message);

    TestPlatform platform;
    RecordingMessageService service;
    mParseRefArgs(echo, first, last);
    // The rows with an unclosed literal have already recorded 2.5 during the parse. It is dropped
    // so that only the reader's own message is compared.
    service.records.clear();

    if (expected.typeId() == QMetaType::Int)
        QCOMPARE(glGetRefArgLong(n), expected.toInt());
    else
        QCOMPARE(gsGetRefArgString(n), expected.toString());

    QCOMPARE(messagesOf(service), message.isEmpty() ? QStringList() : QStringList {message});
    if (!message.isEmpty())
        QCOMPARE(service.records.at(0).buttons, qint16(16));
}

void TestCallStrings::bitIsSet_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<qint16>("bit");
    QTest::addColumn<bool>("set");

    QTest::newRow("511 bit 0") << 511 << qint16(0) << true;
    QTest::newRow("511 bit 8") << 511 << qint16(8) << true;
    // 1000 is 512 + 256 + 128 + 64 + 32 + 8, so bit 3 is set while bits 0 and 4 are clear.
    QTest::newRow("1000 bit 3") << 1000 << qint16(3) << true;
    QTest::newRow("1000 bit 0") << 1000 << qint16(0) << false;
    QTest::newRow("1000 bit 4") << 1000 << qint16(4) << false;
    QTest::newRow("256 bit 8") << 256 << qint16(8) << true;
    // 1023 does have bit 9 (512) set in binary, but gbBitIsSet answers only for bits 0 to 8.
    // Negative values give false as well, although -1 has all its bits set.
    QTest::newRow("bit 9 is never set") << 1023 << qint16(9) << false;
    QTest::newRow("255 bit 9") << 255 << qint16(9) << false;
    QTest::newRow("negative bit") << 511 << qint16(-1) << false;
    QTest::newRow("negative value") << -1 << qint16(0) << false;
    QTest::newRow("most negative value")
        << std::numeric_limits<qint32>::min() << qint16(8) << false;
}

void TestCallStrings::bitIsSet()
{
    QFETCH(qint32, value);
    QFETCH(qint16, bit);
    QFETCH(bool, set);

    QCOMPARE(gbBitIsSet(value, bit), set);
}

void TestCallStrings::bitsToMask_data()
{
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<qint32>("mask");

    QTest::newRow("none") << QList<bool>() << 0;
    QTest::newRow("first only") << QList<bool> {true} << 1;
    QTest::newRow("nine set") << QList<bool>(9, true) << 511;
    // Flags 3, 5, 6, 7 and 8 are set: 8 + 32 + 64 + 128 + 256 = 488.
    QTest::newRow("mixed") << QList<bool> {false, false, false, true, false, true, true, true, true}
                           << 488;
    // More than nine flags give 0 for the whole list, even when the extra flag is clear and the
    // first one is set.
    QTest::newRow("ten flags") << QList<bool>(10, true) << 0;
    QTest::newRow("ten flags, the tenth clear")
        << QList<bool> {true, false, false, false, false, false, false, false, false, false} << 0;
}

void TestCallStrings::bitsToMask()
{
    QFETCH(QList<bool>, flags);
    QFETCH(qint32, mask);

    QCOMPARE(glBitsToMask(std::vector<bool>(flags.cbegin(), flags.cend())), mask);
}

void TestCallStrings::maskRoundTripsThroughBits()
{
    for (qint32 value = 0; value <= 511; ++value) {
        std::vector<bool> flags;
        for (qint16 bit = 0; bit <= 8; ++bit)
            flags.push_back(gbBitIsSet(value, bit));
        QCOMPARE(glBitsToMask(flags), value);
    }
}

void TestCallStrings::hostMessageRestoresTheResults()
{
    TestPlatform platform;
    RecordingMessageService service;
    mParseRefArgs(q("f(4,'out')"), 1, 2);
    gsLastCall = q("f(4,'out')");
    gvCallResult = QStringLiteral("ok");
    const RefArgs before = RefArgs::current();

    service.answers = {vbYes};
    // Runs while the message is shown. Seven entries and the range 3 to 6 differ from the real
    // parse in size and content, so a restore that misses one of the globals fails the comparisons
    // below.
    service.onShow = [](const RecordingMessageService::Record &) {
        gasRefArgText.assign(7, QStringLiteral("x"));
        galRefArgValue.assign(7, 5);
        gabRefArgIsNumber.assign(7, true);
        giRefArgFirst = 3;
        giRefArgLast = 6;
        gsLastCall = QStringLiteral("msgtext(3)");
        gvCallResult = QStringLiteral("Some text");
    };

    QCOMPARE(glShowHostMessage(kMsgWarning, 9, 36, "a", "b", "c"), qint32(vbYes));

    QCOMPARE(service.records.size(), 1);
    const auto &r = service.records.at(0);
    QCOMPARE(r.kind, quint8(kMsgWarning));
    QCOMPARE(r.number, 9);
    QCOMPARE(r.buttons, qint16(36));
    QCOMPARE(QStringList({r.p1, r.p2, r.p3}), QStringList({"a", "b", "c"}));
    QVERIFY(RefArgs::current() == before);
    QCOMPARE(gsLastCall, q("f(4,'out')"));
    QCOMPARE(gvCallResult, QVariant(QStringLiteral("ok")));
}

void TestCallStrings::nestedHostCallsDuringMessagesLeaveTheResults()
{
    TestPlatform platform;
    RecordingMessageService service;
    // arguments 2 and 3 are read before the unclosed literal 4 raises error 5
    const QString outerEcho = q("f(12,'ab',-3,'cd");

    mParseRefArgs(outerEcho, 2, 4);
    const RefArgs alone = RefArgs::current();
    QCOMPARE(messagesOf(service), QStringList {"2.5"});

    // The message service fetches each text with a host call of its own.
    int nestedParses = 0;
    // The nested echo is well formed, so it raises no message and the handler does not end up
    // calling itself.
    service.onShow = [&](const RecordingMessageService::Record &) {
        mParseRefArgs(q("msgtext(7,'Text of the message',99,'more',5)"), 2, 5);
        gsLastCall = QStringLiteral("msgtext(...)");
        gvCallResult = 1;
        QCOMPARE(giRefArgLast, qint16(5)); // the nested parse did publish
        ++nestedParses;
    };
    gsLastCall = outerEcho;
    gvCallResult = QStringLiteral("done");

    // Error 5 is raised inside this parse, so the nested parse publishes its range 2 to 5 before
    // the outer one is done. The outer results still have to be the ones left in the globals.
    mParseRefArgs(outerEcho, 2, 4);
    QCOMPARE(nestedParses, 1);
    QVERIFY(RefArgs::current() == alone);

    // error 3 between two reads of the outer results
    QCOMPARE(glGetRefArgLong(3), -3);
    // Argument 2 holds text, so this read raises error 3 and runs the handler a second time. The
    // reads after it must still see the outer parse.
    QCOMPARE(glGetRefArgLong(2), 0);
    QCOMPARE(nestedParses, 2);
    QCOMPARE(gsGetRefArgString(2), q("ab"));
    QCOMPARE(gsGetRefArgString(4), QString());
    QCOMPARE(glGetRefArgLong(3), -3);
    QCOMPARE(nestedParses, 2);

    QVERIFY(RefArgs::current() == alone);
    QCOMPARE(gsLastCall, outerEcho);
    QCOMPARE(gvCallResult, QVariant(QStringLiteral("done")));
    QCOMPARE(messagesOf(service), (QStringList {"2.5", "2.5", "2.3:2"}));
}

// Supplies main with a core application only, so no display is needed. The moc file is included
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCallStrings)
#include "tst_callstrings.moc"
