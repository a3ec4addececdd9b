// Calls to the simulated host: what it accepts, what it refuses, what the
// handlers see and the echo it builds from their answers.

#include "SimulatorTestSupport.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme;
using namespace qme::sim;
using namespace qme::sim::test;

namespace {

const QString kQ = QStringLiteral("\"");
// Going through QChar makes the 1 a character code; the result is a text of length one.
const QString kChr1 = QString(QChar(1));
const QString kCrLf = QStringLiteral("\r\n");

// The arguments a handler saw: numbers in decimal, texts in brackets.
QStringList describe(const CallArgs &args)
{
    QStringList seen;
    for (int i = 0; i < args.count(); ++i) {
        // The brackets tell the text "0" from the number 0 and keep an empty or blank text
        // visible, as [] or [    ].
        if (isTextKind(args.kind(i)))
            seen.append(QLatin1Char('[') + args.text(i) + QLatin1Char(']'));
        else
            seen.append(QString::number(args.number(i)));
    }
    return seen;
}

} // namespace

// No simulator is shared: each test makes its own, registers the functions it needs, sends call
// texts through call() and examines the Outcome. Reading the text, handing over the arguments and
// building the echo are tested apart, so a change in one of them shows in its own table.
class TestSimulator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void beforeAnyCall();
    void setterValuesAreRecorded();
    void refusals_data();
    void refusals();
    void accepted_data();
    void accepted();
    void outputsArriveWithTheirCurrentValues();
    void echo_data();
    void echo();
    void handlerErrorKeepsCallTextAsEcho();
    void outputAtAnInputPositionIsIgnored();
    void calledFromVornakiteRecordsToolsVersion();
    void registrationNeedsAKnownLibrary();
};

void TestSimulator::beforeAnyCall()
{
    VemoSimulator sim(quietConfig());
    // Start values that a fresh simulator does not give, so the checks below prove that the
    // getters wrote to the variables.
    qint32 error = -1;
    QString value = QStringLiteral("x");
    QString echo = QStringLiteral("x");
    QVERIFY(sim.LastError(error).ok());
    QVERIFY(sim.ReturnValue(value).ok());
    QVERIFY(sim.CallEcho(echo).ok());
    QCOMPARE(error, 0);
    QCOMPARE(value, QString());
    QCOMPARE(echo, QString());
    // An optional without a value tells a setter that was not called from one called with 0.
    QVERIFY(!sim.linkState().has_value());
    QVERIFY(!sim.linkFlag().has_value());
    QCOMPARE(sim.toolsVersion(), QString());
}

// LinkState is set twice with LinkFlag in between: the later 5 replaces the 3, and neither setter
// disturbs the other's value.
void TestSimulator::setterValuesAreRecorded()
{
    VemoSimulator sim(quietConfig());
    QVERIFY(sim.LinkState(3).ok());
    QVERIFY(sim.LinkFlag(-1).ok());
    QVERIFY(sim.LinkState(5).ok());
    QCOMPARE(sim.linkState(), std::optional<qint32>(5));
    QCOMPARE(sim.linkFlag(), std::optional<qint32>(-1));
}

// The codes are 1 for an unknown library, 2 for a function not registered in it, 3 for call text
// that cannot be read and 4 for arguments that do not fit the signature. The two rows named
// "beats" fix the order of the checks: library, then text, then function.
void TestSimulator::refusals_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("callText");
    QTest::addColumn<int>("lastError");

    const auto row = [](const char *name, const QString &library, const QString &text, int error) {
        QTest::newRow(name) << library << text << error;
    };
    // The test function is f(NumberIn, TextIn) in okxdlltiv.
    row("unknown library", QStringLiteral("okxdllnothing"), QStringLiteral("f(1, \"a\")"), 1);
    row("library in other case", QStringLiteral("OKXDLLTIV"), QStringLiteral("f(1, \"a\")"), 1);
    row("empty library", QString(), QStringLiteral("f(1, \"a\")"), 1);
    // "f(1" also lacks its closing parenthesis, which alone would give 3.
    row("unknown library beats malformed", QStringLiteral("nolib"), QStringLiteral("f(1"), 1);
    row("unknown function", kTiv, QStringLiteral("g(1, \"a\")"), 2);
    row("function in other case", kTiv, QStringLiteral("F(1, \"a\")"), 2);
    // kLabels is a known library, but f is registered in kTiv, and functions are looked up per
    // library.
    row("function of another library", kLabels, QStringLiteral("f(1, \"a\")"), 2);
    // g is not registered and 1.5 is not a whole number. The 3 shows that the text is read before
    // the function is looked up.
    row("malformed beats unknown function", kTiv, QStringLiteral("g(1.5)"), 3);
    row("missing )", kTiv, QStringLiteral("f(1, \"a\""), 3);
    row("unterminated literal", kTiv, QStringLiteral("f(1, \"a)"), 3);
    // The two quotes after the a stand for one quote inside the literal, so the parenthesis
    // belongs to the text and the literal never ends.
    row("literal ending in a doubled quote", kTiv, QStringLiteral("f(1, \"a\"\")"), 3);
    // The call text has to end with the closing parenthesis; even a blank after it is too much.
    row("blank after )", kTiv, QStringLiteral("f(1, \"a\") "), 3);
    row("text after )", kTiv, QStringLiteral("f(1, \"a\");"), 3);
    row("second )", kTiv, QStringLiteral("f(1, \"a\"))"), 3);
    row("empty argument", kTiv, QStringLiteral("f(1,,2)"), 3);
    row("only a comma", kTiv, QStringLiteral("f(,)"), 3);
    row("trailing comma", kTiv, QStringLiteral("f(1,)"), 3);
    row("decimal point", kTiv, QStringLiteral("f(1.5)"), 3);
    row("literal then text", kTiv, QStringLiteral("f(\"a\"1)"), 3);
    row("number then literal", kTiv, QStringLiteral("f(1\"a\")"), 3);
    row("beyond 32 bits", kTiv, QStringLiteral("f(99999999999)"), 3);
    // The 32-bit range is part of reading a number, so a value beyond it is malformed (3) and not
    // a mismatch with the signature (4). The limits themselves pass in accepted_data().
    row("one above the largest", kTiv, QStringLiteral("f(2147483648, \"a\")"), 3);
    row("one below the smallest", kTiv, QStringLiteral("f(-2147483649, \"a\")"), 3);
    row("lone minus", kTiv, QStringLiteral("f(-, \"a\")"), 3);
    row("plus sign", kTiv, QStringLiteral("f(+1, \"a\")"), 3);
    row("single quotes", kTiv, QStringLiteral("f(1, 'a')"), 3);
    row("bare word", kTiv, QStringLiteral("f(1, a)"), 3);
    row("empty name", kTiv, QStringLiteral("(1, \"a\")"), 3);
    row("no parentheses", kTiv, QStringLiteral("f"), 3);
    row("empty call text", kTiv, QString(), 3);
    row("blank before name", kTiv, QStringLiteral(" f(1, \"a\")"), 3);
    row("blank before (", kTiv, QStringLiteral("f (1, \"a\")"), 3);
    // Blanks may stand after the opening parenthesis, after a comma and before the closing
    // parenthesis, but not before a comma. A tab is not taken for a blank, as the next row shows.
    row("blank before comma", kTiv, QStringLiteral("f(1 , \"a\")"), 3);
    row("tab after (", kTiv, QStringLiteral("f(\t1, \"a\")"), 3);
    row("blank inside number", kTiv, QStringLiteral("f(- 1, \"a\")"), 3);
    row("other character in name", kTiv, QStringLiteral("f-g(1, \"a\")"), 3);
    row("too few arguments", kTiv, QStringLiteral("f(1)"), 4);
    row("too many arguments", kTiv, QStringLiteral("f(1, \"a\", 2)"), 4);
    // "f()" is well formed with zero arguments, so the fault is their number; "f(,)" above has
    // empty arguments and cannot be read.
    row("no arguments", kTiv, QStringLiteral("f()"), 4);
    // A literal made of digits is not converted: the kind of the argument decides, not its
    // content.
    row("literal for number", kTiv, QStringLiteral("f(\"1\", \"a\")"), 4);
    row("number for literal", kTiv, QStringLiteral("f(1, 2)"), 4);
}

void TestSimulator::refusals()
{
    QFETCH(QString, library);
    QFETCH(QString, callText);
    QFETCH(int, lastError);

    VemoSimulator sim(quietConfig());
    QVERIFY(sim.registerFunction(kTiv, QStringLiteral("f"), {ArgKind::NumberIn, ArgKind::TextIn},
                                 [](const CallArgs &) {
                                     HandlerResult r;
                                     r.returnValue = QStringLiteral("ran");
                                     return r;
                                 }));
    // A call that succeeds first, so that the refusal has something to
    // overwrite.
    const Outcome before = call(sim, kTiv, QStringLiteral("f(7, \"ok\")"));
    QCOMPARE(before.lastError, 0);
    QCOMPARE(before.returnValue, QStringLiteral("ran"));

    const Outcome o = call(sim, library, callText);
    // A refusal is no failure of the interface call: the status stays good, and the code arrives
    // alike in result and lastError.
    QVERIFY(o.status.ok());
    QCOMPARE(o.lastError, lastError);
    QCOMPARE(o.result, lastError);
    QCOMPARE(o.returnValue, QString());
    // The refused text comes back unchanged, in place of the echo left by the call before.
    QCOMPARE(o.echo, callText);
    QCOMPARE(sim.callLog().size(), 2);
    QVERIFY(!sim.callLog().last().reason.isEmpty());
}

void TestSimulator::accepted_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("callText");
    QTest::addColumn<QList<ArgKind>>("signature");
    QTest::addColumn<QStringList>("seen");

    using K = ArgKind;
    // Output arguments, too, reach the handler with the values sent, here four blanks and 0.
    QTest::newRow("blank before )")
        << kExtInt << QStringLiteral("init.dllextint(0, 0, \"    \", \"86\", 0 )")
        << QList<K> {K::NumberIn, K::NumberIn, K::TextOut, K::TextIn, K::NumberOut}
        << QStringList {"0", "0", "[    ]", "[86]", "0"};
    QTest::newRow("no blank after comma")
        << kLabels << QStringLiteral("get.group.labels.set(\"2\", 40,\"...\")")
        << QList<K> {K::TextIn, K::NumberIn, K::TextOut} << QStringList {"[2]", "40", "[...]"};
    // The simulator has this function from the start; the handler registered for the row takes its
    // place, or the count of runs in accepted() would stay 0.
    QTest::newRow("blank after (") << kExtInt << QStringLiteral("called.from.Vornakite( \"2020\")")
                                   << QList<K> {K::TextIn} << QStringList {"[2020]"};
    QTest::newRow("no arguments") << kSamMain << QStringLiteral("am_abort_transaction()")
                                  << QList<K> {} << QStringList {};
    QTest::newRow("no arguments, blanks")
        << kSamMain << QStringLiteral("am_abort_transaction(  )") << QList<K> {} << QStringList {};
    QTest::newRow("many blanks") << kTiv << QStringLiteral("f(   1,   \"a\"   )")
                                 << QList<K> {K::NumberIn, K::TextIn} << QStringList {"1", "[a]"};
    // Both limits are included, -0 is read as 0 and 007 as decimal 7. The echo still shows -0 and
    // 007, because an argument that is not filled keeps its notation.
    QTest::newRow("32-bit limits") << kTiv << QStringLiteral("f(-2147483648,2147483647, -0, 007)")
                                   << QList<K> {K::NumberIn, K::NumberOut, K::NumberIn, K::NumberIn}
                                   << QStringList {"-2147483648", "2147483647", "0", "7"};
    // Commas, parentheses, line breaks and tabs inside quotes do not end an argument. The six
    // quotes at the end are the outer pair and two doubled ones, hence a text of two quotes.
    QTest::newRow("literal content")
        << kTiv
        << QStringLiteral("f(\"a,b)\", \"x\"\"y\", \"\", \"") + kChr1 + kCrLf
            + QStringLiteral("(\t)\", \"\"\"\"\"\")")
        << QList<K> {K::TextIn, K::TextIn, K::TextIn, K::TextIn, K::TextOut}
        << QStringList {"[a,b)]", "[x\"y]", "[]", "[" + kChr1 + kCrLf + "(\t)]", "[\"\"]"};
    // Letters of either case, digits, dots and underscores may form a name; the hyphen of "f-g" in
    // refusals_data() may not.
    QTest::newRow("name characters")
        << kTiv << QStringLiteral("Name_9.x.Y(1)") << QList<K> {K::NumberIn} << QStringList {"1"};
    QTest::newRow("library with dots")
        << QStringLiteral("okxscm.dll.comm") << QStringLiteral("scm.open(\"x\")")
        << QList<K> {K::TextIn} << QStringList {"[x]"};
}

void TestSimulator::accepted()
{
    QFETCH(QString, library);
    QFETCH(QString, callText);
    QFETCH(QList<ArgKind>, signature);
    QFETCH(QStringList, seen);

    VemoSimulator sim(quietConfig());
    // Everything before the first parenthesis is the name. A row with a blank there would register
    // a name that no call can reach, as such a text is refused.
    const QString name = callText.left(callText.indexOf(QLatin1Char('(')));
    QStringList handlerSaw;
    int runs = 0;
    // The handler refers to the locals above, so it must not run after this method has returned.
    QVERIFY(sim.registerFunction(library, name, signature, [&](const CallArgs &args) {
        ++runs;
        handlerSaw = describe(args);
        return HandlerResult();
    }));

    const Outcome o = call(sim, library, callText);
    QVERIFY(o.status.ok());
    QCOMPARE(o.lastError, 0);
    QCOMPARE(runs, 1);
    QCOMPARE(handlerSaw, seen);
    // The handler fills nothing, so the echo has to equal the call text down to its blanks.
    QCOMPARE(o.echo, callText);
}

// An output argument carries a value in as well: the handler can read what the caller sent and how
// long it was.
void TestSimulator::outputsArriveWithTheirCurrentValues()
{
    VemoSimulator sim(quietConfig());
    QString library;
    QString function;
    QList<qsizetype> lengths;
    QList<qint32> numbers;
    QList<QString> texts;
    QVERIFY(sim.registerFunction(kTiv, QStringLiteral("get.it"),
                                 {ArgKind::TextOut, ArgKind::NumberOut, ArgKind::TextOut},
                                 [&](const CallArgs &args) {
                                     library = args.library();
                                     function = args.function();
                                     lengths = {args.receivedLength(0), args.receivedLength(2)};
                                     numbers = {args.number(1)};
                                     texts = {args.text(0), args.text(2)};
                                     return HandlerResult();
                                 }));
    QCOMPARE(call(sim, kTiv, QStringLiteral("get.it(\"a\"\"b\", -12, \"\")")).lastError, 0);
    QCOMPARE(library, kTiv);
    QCOMPARE(function, QStringLiteral("get.it"));
    QCOMPARE(texts, (QList<QString> {QStringLiteral("a\"b"), QString()}));
    // Lengths count the text and not its notation: "a""b" has four characters between the outer
    // quotes but gives 3, since the doubled quote is one.
    QCOMPARE(lengths, (QList<qsizetype> {3, 0}));
    QCOMPARE(numbers, QList<qint32> {-12});
}

// A text output is first cut or filled with blanks to the length of its placeholder, and then its
// quotes are doubled. Numbers are written in decimal with as many characters as they need.
void TestSimulator::echo_data()
{
    QTest::addColumn<QString>("callText");
    QTest::addColumn<QList<ArgKind>>("signature");
    QTest::addColumn<HandlerResult>("outputs");
    QTest::addColumn<QString>("echo");

    using K = ArgKind;
    const auto text = [](int position, const QString &value) {
        HandlerResult r;
        r.textOutputs.insert(position, value);
        return r;
    };
    const auto number = [](int position, qint32 value) {
        HandlerResult r;
        r.numberOutputs.insert(position, value);
        return r;
    };
    const QList<K> oneText {K::TextOut};

    // The value has 3 characters and the placeholder 4, so one blank is added. Doubling the quote
    // afterwards gives 5 characters between the outer quotes.
    QTest::newRow("quote") << QStringLiteral("f(\"xxxx\")") << oneText
                           << text(0, QStringLiteral("a\"b")) << QStringLiteral("f(\"a\"\"b \")");
    // A quote followed by a comma looks like the end of an argument; doubling keeps it inside the
    // text.
    QTest::newRow("quote comma") << QStringLiteral("f(\"   \")") << oneText
                                 << text(0, QStringLiteral("\","))
                                 << QStringLiteral("f(\"\"\", \")");
    QTest::newRow("quote parenthesis")
        << QStringLiteral("f(\"  \")") << oneText << text(0, QStringLiteral("\")"))
        << QStringLiteral("f(\"\"\")\")");
    QTest::newRow("Chr(1)") << QStringLiteral("f(\"     \")") << oneText
                            << text(0, "a" + kChr1 + "b" + kChr1)
                            << "f(\"a" + kChr1 + "b" + kChr1 + " \")";
    // CR and LF count one each, so the value fills the 4 places exactly.
    QTest::newRow("CR LF") << QStringLiteral("f(\"    \")") << oneText << text(0, "a" + kCrLf + "b")
                           << "f(\"a" + kCrLf + "b\")";
    QTest::newRow("shorter is filled")
        << QStringLiteral("f(\"12345\")") << oneText << text(0, QStringLiteral("ab"))
        << QStringLiteral("f(\"ab   \")");
    QTest::newRow("longer is cut")
        << QStringLiteral("f(\"123\")") << oneText << text(0, QStringLiteral("abcdef"))
        << QStringLiteral("f(\"abc\")");
    // Cut to 3 characters the value ends in its quote, which is then doubled. Doubling before
    // cutting would leave a single quote there and break the literal.
    QTest::newRow("cut right after a quote")
        << QStringLiteral("f(\"123\")") << oneText << text(0, QStringLiteral("ab\"cd"))
        << QStringLiteral("f(\"ab\"\"\")");
    // A placeholder of length 0 has room for nothing, so the value is dropped without an error.
    QTest::newRow("empty placeholder")
        << QStringLiteral("f(\"\")") << oneText << text(0, QStringLiteral("abc"))
        << QStringLiteral("f(\"\")");
    // The placeholder reads a"b", 4 characters although it takes 6 between its outer quotes, so
    // vwxyz loses its z.
    QTest::newRow("doubled quotes in placeholder count one")
        << QStringLiteral("f(\"a\"\"b\"\"\")") << oneText << text(0, QStringLiteral("vwxyz"))
        << QStringLiteral("f(\"vwxy\")");
    QTest::newRow("negative number") << QStringLiteral("f(0)") << QList<K> {K::NumberOut}
                                     << number(0, -42) << QStringLiteral("f(-42)");
    QTest::newRow("smallest number")
        << QStringLiteral("f(1)") << QList<K> {K::NumberOut}
        << number(0, std::numeric_limits<qint32>::min()) << QStringLiteral("f(-2147483648)");
    // Numbers are not bound to the length of the placeholder: two characters give way to six.
    QTest::newRow("negative placeholder") << QStringLiteral("f(-7)") << QList<K> {K::NumberOut}
                                          << number(0, 123456) << QStringLiteral("f(123456)");

    HandlerResult all;
    // The keys are positions counted from 0 over all arguments, inputs included, so the text after
    // "in" is 2.
    all.numberOutputs = {{0, -1}, {3, 42}};
    all.textOutputs = {{2, QStringLiteral("q\"")}};
    // The first number grows by one character and shifts all that follows, yet each later output
    // still lands in its own place. The text q" is filled to the 3 characters of a"b.
    QTest::newRow("spacing kept, spans move")
        << QStringLiteral("f( 0, \"in\",   \"a\"\"b\", 1 )")
        << QList<K> {K::NumberOut, K::TextIn, K::TextOut, K::NumberOut} << all
        << QStringLiteral("f( -1, \"in\",   \"q\"\" \", 42 )");
    HandlerResult some;
    some.numberOutputs = {{1, 9}};
    // Only argument 1 is replaced; the texts around it keep their notation, doubled quotes
    // included.
    QTest::newRow("unfilled outputs stay as received")
        << QStringLiteral("f(\"a\"\"b\", 5,\"c,)\")")
        << QList<K> {K::TextOut, K::NumberOut, K::TextOut} << some
        << QStringLiteral("f(\"a\"\"b\", 9,\"c,)\")");
    QTest::newRow("nothing filled")
        << QStringLiteral("f( \"x\", 2 )") << QList<K> {K::TextOut, K::NumberOut} << HandlerResult()
        << QStringLiteral("f( \"x\", 2 )");
}

void TestSimulator::echo()
{
    QFETCH(QString, callText);
    QFETCH(QList<ArgKind>, signature);
    QFETCH(HandlerResult, outputs);
    QFETCH(QString, echo);

    VemoSimulator sim(quietConfig());
    // Set for each row, to show that the return value travels beside the outputs and does not
    // enter the echo.
    outputs.returnValue = QStringLiteral("rv");
    QVERIFY(sim.registerFunction(kTiv, QStringLiteral("f"), signature,
                                 [&](const CallArgs &) { return outputs; }));
    const Outcome o = call(sim, kTiv, callText);
    QCOMPARE(o.lastError, 0);
    QCOMPARE(o.returnValue, QStringLiteral("rv"));
    QCOMPARE(o.echo, echo);
}

// When the handler reports an error, its code and return value get through but its outputs are
// dropped: the echo is the call text and not f("zz", 5).
void TestSimulator::handlerErrorKeepsCallTextAsEcho()
{
    VemoSimulator sim(quietConfig());
    QVERIFY(sim.registerFunction(kTiv, QStringLiteral("f"), {ArgKind::TextOut, ArgKind::NumberOut},
                                 [](const CallArgs &) {
                                     HandlerResult r;
                                     r.lastError = 6;
                                     r.returnValue = QStringLiteral("too long");
                                     r.textOutputs.insert(0, QStringLiteral("zz"));
                                     r.numberOutputs.insert(1, 5);
                                     return r;
                                 }));
    const QString text = QStringLiteral("f(\"ab\", 0)");
    const Outcome o = call(sim, kTiv, text);
    QCOMPARE(o.lastError, 6);
    QCOMPARE(o.result, 6);
    QCOMPARE(o.returnValue, QStringLiteral("too long"));
    QCOMPARE(o.echo, text);
}

// None of the three outputs fits: position 0 is an input, position 1 takes a number instead of a
// text, and position 5 lies beyond the two arguments.
void TestSimulator::outputAtAnInputPositionIsIgnored()
{
    VemoSimulator sim(quietConfig());
    QVERIFY(sim.registerFunction(kTiv, QStringLiteral("f"), {ArgKind::TextIn, ArgKind::NumberOut},
                                 [](const CallArgs &) {
                                     HandlerResult r;
                                     r.textOutputs.insert(0, QStringLiteral("no"));
                                     r.textOutputs.insert(1, QStringLiteral("no"));
                                     r.numberOutputs.insert(5, 1);
                                     return r;
                                 }));
    // Has to be announced before the call. Qt Test fails the test if an announced message does not
    // come, so the warnings are checked and not merely silenced.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("text output at argument 0 ignored"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("text output at argument 1 ignored"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("number output at argument 5 ignored"));
    const QString text = QStringLiteral("f(\"in\", 3)");
    const Outcome o = call(sim, kTiv, text);
    QCOMPARE(o.lastError, 0);
    QCOMPARE(o.echo, text);
}

// Relies on the function that the simulator brings along: its one text argument becomes the tools
// version, and the return value stays empty.
void TestSimulator::calledFromVornakiteRecordsToolsVersion()
{
    VemoSimulator sim(quietConfig());
    const QString text = QStringLiteral("called.from.Vornakite( \"2020\")");
    const Outcome o = call(sim, kExtInt, text);
    QCOMPARE(o.lastError, 0);
    QCOMPARE(o.returnValue, QString());
    QCOMPARE(o.echo, text);
    QCOMPARE(sim.toolsVersion(), QStringLiteral("2020"));

    // One call is refused for the kind of its argument, the other for its library, so neither 2021
    // nor 2022 replaces the recorded version.
    QCOMPARE(call(sim, kExtInt, QStringLiteral("called.from.Vornakite(2021)")).lastError, 4);
    QCOMPARE(call(sim, kTiv, QStringLiteral("called.from.Vornakite(\"2022\")")).lastError, 2);
    QCOMPARE(sim.toolsVersion(), QStringLiteral("2020"));
}

void TestSimulator::registrationNeedsAKnownLibrary()
{
    VemoSimulator sim(quietConfig());
    const Handler handler = [](const CallArgs &) { return HandlerResult(); };
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown library object okxother"));
    QVERIFY(!sim.registerFunction(QStringLiteral("okxother"), QStringLiteral("f"), {}, handler));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without a handler"));
    QVERIFY(!sim.registerFunction(kTiv, QStringLiteral("f"), {}, Handler()));
    QVERIFY(!sim.hasFunction(kTiv, QStringLiteral("f")));
    // "f()" would fit the empty signature, so the 2 proves that the refused registration left
    // nothing behind.
    QCOMPARE(call(sim, kTiv, QStringLiteral("f()")).lastError, 2);

    // The same name can be registered in each library without one entry blocking another.
    for (const QString &library : VemoSimulator::knownLibraries())
        QVERIFY(sim.registerFunction(library, QStringLiteral("f"), {}, handler));
    QCOMPARE(call(sim, kTiv, QStringLiteral("f()")).lastError, 0);
}

// Runs with a plain QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
