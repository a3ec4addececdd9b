// The echo of a call and its by-reference results, from both sides: the
// editor's reader (mParseRefArgs and the readers of its results), the
// editor's quoting, and the simulated host's reader of call texts
// (parseCallText) and writer of echoes (buildEcho).
//
// The first byte chooses what the rest is:
//   even  an echo as a host might send it (bytes: first, last, then the
//         echo as UTF-8). Both readers read it; where the host's reader
//         takes it as a well-formed call, the editor must read the same
//         arguments without a message.
//   odd   a call the editor builds (a count, then per argument its kind and
//         value, then the values the host gives its outputs). The host must
//         read the call as built, and the editor must read back from the
//         host's echo exactly what the host wrote.

#include "FuzzSupport.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CallStrings.h"
#include "host/globals.h"
#include "vemosim/CallText.h"
#include "vemosim/HostFunction.h"

#include <QList>

using namespace qme;
using qme::fuzz::FuzzBytes;

namespace {

constexpr const char *kTarget = "echoes";

struct Doubles
{
    fuzz::FuzzPlatform platform;
    test::RecordingMessageService messages;
};

Doubles *doubles = nullptr;

// The host's reader: a call it reads must read the same again when written
// back from its arguments, and each argument's span must read alone as
// that argument.
bool sameArgument(const sim::CallArgument &a, const sim::CallArgument &b)
{
    return a.form == b.form && a.text == b.text && a.number == b.number;
}

void checkCallText(const QString &text, const sim::ParseResult &parsed)
{
    if (!parsed.ok) {
        QME_FUZZ_CHECK(kTarget, parsed.errorPosition >= 0 && parsed.errorPosition <= text.size(),
                       QStringLiteral("error position %1 in \"%2\"")
                           .arg(parsed.errorPosition)
                           .arg(fuzz::printable(text)));
        return;
    }
    QStringList written;
    for (const sim::CallArgument &a : parsed.call.arguments) {
        QME_FUZZ_CHECK(kTarget, a.start >= 0 && a.length > 0 && a.start + a.length <= text.size(),
                       QStringLiteral("argument span %1+%2 in \"%3\"")
                           .arg(a.start)
                           .arg(a.length)
                           .arg(fuzz::printable(text)));
        const QString span = text.mid(a.start, a.length);
        const sim::ParseResult alone = sim::parseCallText(QStringLiteral("f(") + span + u')');
        QME_FUZZ_CHECK(kTarget, alone.ok && alone.call.arguments.size() == 1
                           && sameArgument(alone.call.arguments.first(), a),
                       QStringLiteral("argument span \"%1\" of \"%2\" reads otherwise alone")
                           .arg(fuzz::printable(span), fuzz::printable(text)));
        written << (a.form == sim::CallArgument::Form::Literal ? sim::quoteLiteral(a.text)
                                                               : QString::number(a.number));
    }
    const sim::ParseResult again = sim::parseCallText(
        parsed.call.name + u'(' + written.join(u',') + u')');
    bool same = again.ok && again.call.arguments.size() == parsed.call.arguments.size();
    for (qsizetype i = 0; same && i < parsed.call.arguments.size(); ++i)
        same = sameArgument(again.call.arguments.at(i), parsed.call.arguments.at(i));
    QME_FUZZ_CHECK(kTarget, same,
                   QStringLiteral("\"%1\" does not read again").arg(fuzz::printable(text)));
}

// What the editor's results must hold after mParseRefArgs(echo, first,
// last): one slot per argument up to last, and argument i of the call (when
// the call has one) read as the host's reader read it.
void checkRefArgs(const QString &echo, qint16 first, qint16 last, const sim::ParseResult &parsed)
{
    const size_t slots = last >= 0 ? size_t(last) + 1 : 0;
    QME_FUZZ_CHECK(kTarget,
                   gasRefArgText.size() == slots && galRefArgValue.size() == slots
                       && gabRefArgIsNumber.size() == slots && giRefArgFirst == first
                       && giRefArgLast == last,
                   QStringLiteral("result slots for %1..%2").arg(first).arg(last));
    for (qint16 i = 1; i <= last && i < first; ++i) {
        QME_FUZZ_CHECK(kTarget, gasRefArgText[size_t(i)].isEmpty() && !gabRefArgIsNumber[size_t(i)],
                       QStringLiteral("argument %1 before the first kept one was kept").arg(i));
    }
    if (!parsed.ok)
        return;
    // A literal right after "(" behind a blank reads as the number 0: that
    // is the reader's documented rule, so such echoes are not compared.
    const qsizetype open = echo.indexOf(u'(');
    if (open + 1 < echo.size() && echo.at(open + 1) == u' ')
        return;
    const qsizetype count = parsed.call.arguments.size();
    QME_FUZZ_CHECK(kTarget, doubles->messages.records.isEmpty() || last > count,
                   QStringLiteral("message %1 for the well-formed echo \"%2\"")
                       .arg(doubles->messages.records.value(0).number)
                       .arg(fuzz::printable(echo)));
    for (qint16 i = qMax<qint16>(first, 1); i <= last && i <= count; ++i) {
        const sim::CallArgument &a = parsed.call.arguments.at(i - 1);
        if (a.form == sim::CallArgument::Form::Literal) {
            QME_FUZZ_CHECK(kTarget, !gabRefArgIsNumber[size_t(i)]
                               && gsUndoubleQuotes(gasRefArgText[size_t(i)]) == a.text,
                           QStringLiteral("argument %1 of \"%2\" read as \"%3\"")
                               .arg(i)
                               .arg(fuzz::printable(echo), fuzz::printable(gasRefArgText[size_t(i)])));
            QME_FUZZ_CHECK(kTarget, gsGetRefArgString(i) == gasRefArgText[size_t(i)],
                           QStringLiteral("text of argument %1").arg(i));
        } else {
            QME_FUZZ_CHECK(kTarget, gabRefArgIsNumber[size_t(i)] && galRefArgValue[size_t(i)] == a.number,
                           QStringLiteral("argument %1 of \"%2\" read as %3")
                               .arg(i)
                               .arg(fuzz::printable(echo))
                               .arg(galRefArgValue[size_t(i)]));
            QME_FUZZ_CHECK(kTarget, glGetRefArgLong(i) == a.number,
                           QStringLiteral("number of argument %1").arg(i));
        }
    }
}

void readRawEcho(FuzzBytes &in)
{
    const qint16 first = qint16(in.byte() % 24) - 2;
    const qint16 last = qint16(in.byte() % 24) - 2;
    const QString echo = in.rest();
    const sim::ParseResult parsed = sim::parseCallText(echo);
    checkCallText(echo, parsed);
    mParseRefArgs(echo, first, last);
    checkRefArgs(echo, first, last, parsed);
    // Reading outside what was parsed answers a message and an empty value.
    doubles->messages.records.clear();
    QME_FUZZ_CHECK(kTarget, glGetRefArgLong(qint16(last + 1)) == 0 && gsGetRefArgString(0).isEmpty()
                       && doubles->messages.records.size() == 2,
                   QStringLiteral("results outside %1..%2").arg(first).arg(last));
}

void roundTrip(FuzzBytes &in)
{
    const int count = int(in.byte() % 9) + 1;
    QList<sim::ArgKind> kinds;
    QStringList arguments;
    QList<QString> texts;
    QList<qint32> numbers;
    const bool blankAfterComma = in.flag();
    for (int i = 0; i < count; ++i) {
        const sim::ArgKind kind = sim::ArgKind(in.byte() % 4);
        kinds << kind;
        texts << in.text(48);
        numbers << in.edgyNumber();
        arguments << (sim::isTextKind(kind) ? gsQuote4GL(texts.last())
                                            : QString::number(numbers.last()));
        QME_FUZZ_CHECK(kTarget, gsQuote4GL(texts.last()) == sim::quoteLiteral(texts.last()),
                       QStringLiteral("the two sides quote \"%1\" differently").arg(fuzz::printable(texts.last())));
    }
    const QString call = QStringLiteral("fuzz.call(")
        + arguments.join(blankAfterComma ? QStringLiteral(", ") : QStringLiteral(","))
        + QLatin1Char(')');
    const sim::ParseResult parsed = sim::parseCallText(call);
    QME_FUZZ_CHECK(kTarget, parsed.ok && parsed.call.arguments.size() == count,
                   QStringLiteral("the host does not read \"%1\": %2").arg(fuzz::printable(call), parsed.error));
    QME_FUZZ_CHECK(kTarget, sim::signatureMismatch(parsed.call, kinds).isEmpty(),
                   QStringLiteral("\"%1\" does not match its own kinds").arg(fuzz::printable(call)));

    sim::HandlerResult answer;
    for (int i = 0; i < count; ++i) {
        QME_FUZZ_CHECK(kTarget,
                       sim::isTextKind(kinds.at(i)) ? parsed.call.arguments.at(i).text == texts.at(i)
                                                    : parsed.call.arguments.at(i).number == numbers.at(i),
                       QStringLiteral("argument %1 of \"%2\" read otherwise").arg(i).arg(fuzz::printable(call)));
        if (kinds.at(i) == sim::ArgKind::TextOut && in.flag())
            answer.textOutputs.insert(i, in.text(64));
        else if (kinds.at(i) == sim::ArgKind::NumberOut && in.flag())
            answer.numberOutputs.insert(i, in.edgyNumber());
    }
    const QString echo = sim::buildEcho(call, parsed.call, kinds, answer);
    const sim::ParseResult echoed = sim::parseCallText(echo);
    QME_FUZZ_CHECK(kTarget, echoed.ok && echoed.call.arguments.size() == count,
                   QStringLiteral("the host's echo \"%1\" does not read").arg(fuzz::printable(echo)));

    mParseRefArgs(echo, 1, qint16(count));
    QME_FUZZ_CHECK(kTarget, doubles->messages.records.isEmpty(),
                   QStringLiteral("message %1 for the echo \"%2\"")
                       .arg(doubles->messages.records.value(0).number)
                       .arg(fuzz::printable(echo)));
    for (int i = 0; i < count; ++i) {
        const size_t slot = size_t(i + 1);
        if (sim::isTextKind(kinds.at(i))) {
            const QString sent = texts.at(i);
            const QString expected = answer.textOutputs.contains(i)
                ? sim::fitToLength(answer.textOutputs.value(i), sent.size())
                : sent;
            QME_FUZZ_CHECK(kTarget, gsUndoubleQuotes(gasRefArgText[slot]) == expected,
                           QStringLiteral("text %1 of \"%2\" read back as \"%3\", \"%4\" written")
                               .arg(i + 1)
                               .arg(fuzz::printable(echo), fuzz::printable(gasRefArgText[slot]), fuzz::printable(expected)));
        } else {
            const qint32 expected = answer.numberOutputs.value(i, numbers.at(i));
            QME_FUZZ_CHECK(kTarget, gabRefArgIsNumber[slot] && galRefArgValue[slot] == expected,
                           QStringLiteral("number %1 of \"%2\" read back as %3, %4 written")
                               .arg(i + 1)
                               .arg(fuzz::printable(echo))
                               .arg(galRefArgValue[slot])
                               .arg(expected));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUpProcess();
    doubles = new Doubles;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    doubles->messages.records.clear();
    if ((in.byte() & 1) == 0)
        readRawEcho(in);
    else
        roundTrip(in);
    return 0;
}
