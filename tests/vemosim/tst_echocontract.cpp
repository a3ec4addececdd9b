// The simulated host's echo read back by the editor's own parser: what a
// handler answers must reach the editor unchanged, whatever the text holds.

#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CallPath.h"
#include "host/CallStrings.h"
#include "host/globals.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::HandlerResult;
using sim::VemoSimulator;

// Sends calls through the editor's gbExecFunction() to a simulated host with handlers registered
// by the test, then reads the arguments back from the editor's own parser state. Text with quotes,
// control characters or line breaks, numbers, and odd spacing in the call must come back at the
// right argument, fitted to the width of the placeholder sent. The host is reached through the
// global goVemoApplication, so init() has to set it before a call and cleanup() has to release it.
class TestEchoContract : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void textOutputs_data();
    void textOutputs();
    void numberOutputsAndSpacing_data();
    void numberOutputsAndSpacing();

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    // Shared with goVemoApplication; the tests keep this pointer to register handlers on the same
    // object that the editor calls.
    std::shared_ptr<VemoSimulator> m_host;
};

void TestEchoContract::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config());
    goVemoApplication = m_host;
}

void TestEchoContract::cleanup()
{
    // The global lets go first, so that resetting m_host can destroy the host while the message
    // and platform doubles still exist.
    goVemoApplication.reset();
    m_host.reset();
    m_messages.reset();
    m_platform.reset();
}

// The placeholder is the number of blanks sent for the output argument, and the answer takes that
// width: "value" in 8 becomes "value" and three blanks, "longer" in 4 becomes "long".
void TestEchoContract::textOutputs_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("placeholder");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // after the editor un-doubles the text

    const QChar one(1);
    QTest::newRow("plain") << "abc" << 8 << "value" << "value   ";
    QTest::newRow("quote inside") << "a\"b" << 6 << "x\"y" << "x\"y   ";
    // Inside the echo, a quote followed by a comma looks like the end of an argument. The value is
    // six characters long, so it fills its placeholder and no padding hides a wrong cut.
    QTest::newRow("quote before comma") << "in" << 6 << "ab\",cd" << "ab\",cd";
    QTest::newRow("quote before parenthesis") << "in" << 6 << "ab\")cd" << "ab\")cd";
    // The value fills its width, so its own last quote stands directly before the closing one.
    QTest::newRow("ends in a quote") << "in" << 3 << "ab\"" << "ab\"";
    QTest::newRow("terminator character") << "in" << 6 << QString("ab") + one + "cd" << QString("ab") + one + "cd ";
    QTest::newRow("line breaks") << "in" << 8 << "l1\r\nl2" << "l1\r\nl2  ";
    QTest::newRow("shorter than its placeholder") << "in" << 10 << "short" << "short     ";
    QTest::newRow("longer than its placeholder") << "in" << 4 << "longer" << "long";
    QTest::newRow("empty input text") << "" << 2 << "" << "  ";
}

void TestEchoContract::textOutputs()
{
    QFETCH(QString, input);
    QFETCH(int, placeholder);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    QString received;
    // Handlers count arguments from 0 while the editor counts from 1, so text output 1 here is
    // read back below as argument 2.
    m_host->registerFunction(kLibExtInt, "get.text",
                             {ArgKind::TextIn, ArgKind::TextOut, ArgKind::NumberIn},
                             [&](const CallArgs &args) {
                                 received = args.text(0);
                                 HandlerResult r;
                                 r.textOutputs.insert(1, value);
                                 return r;
                             });
    // For the row "plain" the call is get.text("abc","        ",7), with eight blanks to be
    // replaced.
    const QString call = "get.text(" + gsQuote4GL(input) + ","
            + gsQuote4GL(QString(placeholder, ' ')) + ",7)";
    QVariant result;
    // 2 and 3 are the first and last argument to read back. The third is a plain input, included
    // to show that it keeps its place after the text.
    QVERIFY(gbExecFunction(kLibExtInt, call, 2, 3, result));
    QCOMPARE(received, input);
    // The parser keeps quotes doubled, so they are un-doubled before the comparison with the
    // handler's value.
    QCOMPARE(gsUndoubleQuotes(gsGetRefArgString(2)), expected);
    QCOMPARE(glGetRefArgLong(3), 7); // the argument after the text is not shifted
    QVERIFY(m_messages->records.isEmpty());
}

void TestEchoContract::numberOutputsAndSpacing_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("expected"); // "n:<value>" or "t:<text>" per argument

    // Blanks after commas and before the closing parenthesis must not upset the parser. Argument 4
    // is an input that the handler leaves alone, so "86" comes back as sent.
    QTest::newRow("start-up handshake spacing")
            << "init.dllextint(0, 0, \"    \", \"86\", 0 )" << 2 << 5
            << QStringList {"n:-3", "t:y007", "t:86", "n:2020"};
    // Spacing is mixed here, with a blank after one comma and none after the next; "batch" is
    // padded to the six blanks sent.
    QTest::newRow("group labels spacing")
            << "get.group.labels.set(\"2\", 40,\"      \")" << 3 << 3 << QStringList {"t:batch "};
}

void TestEchoContract::numberOutputsAndSpacing()
{
    QFETCH(QString, call);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, expected);

    // Both handlers are registered for each row, and the name in the call picks one. Outputs 1, 2
    // and 4 count from 0, so they are arguments 2, 3 and 5 of the expected list.
    m_host->registerFunction(kLibExtInt, "init.dllextint",
                             {ArgKind::NumberIn, ArgKind::NumberOut, ArgKind::TextOut,
                              ArgKind::TextIn, ArgKind::NumberOut},
                             [](const CallArgs &) {
                                 HandlerResult r;
                                 r.numberOutputs.insert(1, -3);
                                 r.textOutputs.insert(2, "y007");
                                 r.numberOutputs.insert(4, 2020);
                                 return r;
                             });
    m_host->registerFunction(kLibExtInt, "get.group.labels.set",
                             {ArgKind::TextIn, ArgKind::NumberIn, ArgKind::TextOut},
                             [](const CallArgs &) {
                                 HandlerResult r;
                                 r.textOutputs.insert(2, "batch");
                                 return r;
                             });
    QVariant result;
    QVERIFY(gbExecFunction(kLibExtInt, call, qint16(first), qint16(last), result));
    QStringList actual;
    // The result arrays are indexed by argument number, so the loop runs from first to last
    // without an offset. The prefix makes a number returned as text fail, even when the digits
    // agree.
    for (int i = first; i <= last; ++i) {
        actual << (gabRefArgIsNumber.at(i) ? "n:" + QString::number(galRefArgValue.at(i))
                                           : "t:" + gasRefArgText.at(i));
    }
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(TestEchoContract)
#include "tst_echocontract.moc"
