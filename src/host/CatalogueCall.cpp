/*
 * Turns typed arguments into the text of a 4GL call, runs it through the call path and hands the
 * checked answer to the caller's variables. The read methods only note a position and a pointer to
 * the variable, so they come before run and the variables must still exist when it executes. The
 * run then takes the result from gvCallResult, collects the outputs from the last parse of the
 * echo, and stores them once all have passed. A separate function tells the user about a write
 * that the host answered with an error number.
 */
#include "host/CatalogueCall.h"

#include "host/HostTables.h"

#include "host/CallPath.h"
#include "host/CallStrings.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/HostFill.h"
#include "model/Log.h"
#include "platform/Platform.h"

#include <limits>

namespace qme {

namespace {

// The whole number a result text holds, blanks around it allowed: an
// optional sign and one or more decimal digits that fit 32 bits.
bool parseWholeNumber(const QString &text, qint32 &value)
{
    // Only blanks are trimmed, and only at the ends: "  -12 " reads as -12, while "1 2" is refused
    // at the inner blank.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    bool negative = false;
    if (first < last && (text.at(first) == QLatin1Char('-') || text.at(first) == QLatin1Char('+'))) {
        negative = text.at(first) == QLatin1Char('-');
        ++first;
    }
    // Empty text, blanks alone and a lone sign end here. As on every refusal, value keeps what it
    // held.
    if (first == last)
        return false;
    qint64 magnitude = 0;
    for (qsizetype i = first; i < last; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c - u'0');
        // The limit is one above the largest 32-bit number so that -2147483648 gets through; the
        // same digits without a minus are refused after the loop. Testing at each digit also keeps
        // the 64-bit sum from overflowing, however long the text is.
        if (magnitude > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    const qint64 signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(signedValue);
    return true;
}

bool fitsShort(qint32 value)
{
    return value >= std::numeric_limits<qint16>::min()
        && value <= std::numeric_limits<qint16>::max();
}

// The call path's stand-in for an empty answer is the 16-bit integer 0; a
// host's text is a string.
bool isEmptyAnswer(const QVariant &result)
{
    return result.typeId() == QMetaType::Short;
}

} // namespace

CallArg::CallArg(QString written) : m_written(std::move(written)) { }

CallArg CallArg::text(const QString &value)
{
    // Quotes inside the value are doubled, so 5" pipe goes out as "5"" pipe".
    return CallArg(gsQuote4GL(value));
}

CallArg CallArg::raw(const QString &value)
{
    // The value must already be in 4GL form: a lone quote in it would end the literal early and
    // shift the arguments after it.
    return CallArg(gsQuoteRaw(value));
}

CallArg CallArg::number(qint32 value)
{
    return CallArg(QString::number(value));
}

CallArg CallArg::blanks(qint32 count)
{
    // A count of 0 or less gives a literal with nothing between its quotes.
    return CallArg(gsQuote4GL(QString(qMax(count, 0), QLatin1Char(' '))));
}

CallArg CallArg::column(const QString &table, const QString &column)
{
    // Registered widths hold once the start-up has described the tables;
    // before that (a message text fetched while the form context is being
    // completed) the catalogue gives the same width.
    return blanks(gbFieldIsDescribed(table, column) ? glGetFieldLength(table, column)
                                                    : glCatalogueColumnWidth(table, column));
}

QString gsCatalogueCallText(const QString &function, std::initializer_list<CallArg> arguments)
{
    // Arguments are joined by bare commas, as in name("kx",0), and an empty list gives name(). A
    // call that needs other spacing brings its own text through withCallText.
    QString text = function + QLatin1Char('(');
    bool first = true;
    for (const CallArg &argument : arguments) {
        if (!first)
            text += QLatin1Char(',');
        text += argument.written();
        first = false;
    }
    return text + QLatin1Char(')');
}

// first and last bound the arguments that are read back. A position given to a read method has to
// lie between them, because reading outside the range shows an error and gives 0 or an empty text.
CatalogueCall::CatalogueCall(const QString &library, const QString &function, QString callText,
                             qint16 first, qint16 last)
    : m_library(library), m_function(function), m_callText(std::move(callText)), m_first(first),
      m_last(last)
{
}

CatalogueCall::CatalogueCall(const QString &library, const QString &function,
                             std::initializer_list<CallArg> arguments, qint16 first, qint16 last)
    : CatalogueCall(library, function, gsCatalogueCallText(function, arguments), first, last)
{
}

CatalogueCall CatalogueCall::withCallText(const QString &library, const QString &function,
                                          const QString &callText, qint16 first, qint16 last)
{
    return CatalogueCall(library, function, callText, first, last);
}

CatalogueCall &CatalogueCall::readText(qint16 position, QString &target)
{
    // Nothing is read yet; the pointer that matches the kind is set and the other two stay null,
    // so run must follow the pointer by kind.
    m_outputs.push_back({position, OutputKind::Text, &target, nullptr, nullptr});
    return *this;
}

CatalogueCall &CatalogueCall::readUndoubled(qint16 position, QString &target)
{
    m_outputs.push_back({position, OutputKind::Undoubled, &target, nullptr, nullptr});
    return *this;
}

CatalogueCall &CatalogueCall::readShort(qint16 position, qint16 &target)
{
    m_outputs.push_back({position, OutputKind::Short, nullptr, &target, nullptr});
    return *this;
}

CatalogueCall &CatalogueCall::readLong(qint16 position, qint32 &target)
{
    m_outputs.push_back({position, OutputKind::Long, nullptr, nullptr, &target});
    return *this;
}

void CatalogueCall::logUnexpected(const QString &answer) const
{
    gNoteHostAnswerMissed();
    gLogMessage(QStringLiteral("Unexpected answer of ") + m_function + QStringLiteral(": ")
                + answer);
}

bool CatalogueCall::readResult(CallResultRead read)
{
    // Ignored leaves both result members as they were. Long and Short leave the switch to share
    // the number parsing below.
    switch (read) {
    case CallResultRead::Ignored:
        return true;
    case CallResultRead::Text:
        // Without the test an empty answer would become the text "0", since it arrives as the
        // integer 0.
        m_resultText = isEmptyAnswer(gvCallResult) ? QString() : gvCallResult.toString();
        return true;
    case CallResultRead::Long:
    case CallResultRead::Short:
        break;
    }
    // For a number an empty answer counts as 0 and as success, not as an unexpected answer.
    if (isEmptyAnswer(gvCallResult)) {
        m_resultNumber = 0;
        return true;
    }
    const QString text = gvCallResult.toString();
    qint32 value = 0;
    // "40000" is accepted for Long but refused for Short, whose upper limit is 32767.
    if (!parseWholeNumber(text, value) || (read == CallResultRead::Short && !fitsShort(value))) {
        logUnexpected(text);
        return false;
    }
    m_resultNumber = value;
    return true;
}

bool CatalogueCall::run(CallResultRead read)
{
    gsLastCall = m_callText;
    // The member, not gsLastCall: a message shown inside the call path may
    // make host calls of its own, which replace gsLastCall meanwhile.
    if (!gbExecFunction(m_library, m_callText, m_first, m_last, gvCallResult))
        return false;
    // The result is copied into the members before the outputs are read, as reading one may show a
    // message and so lead to another call that overwrites gvCallResult. The host has already
    // carried out the call here, so a false from this point on does not mean that nothing happened
    // there.
    if (!readResult(read))
        return false;

    // Every output is read and checked before any is stored, so that a
    // malformed answer leaves all of them as they were.
    std::vector<QString> texts(m_outputs.size());
    // Both lists run parallel to m_outputs; each output fills its entry in just one of them.
    std::vector<qint32> numbers(m_outputs.size(), 0);
    for (size_t i = 0; i < m_outputs.size(); ++i) {
        const Output &output = m_outputs[i];
        switch (output.kind) {
        case OutputKind::Text:
            texts[i] = gsGetRefArgString(output.position);
            break;
        case OutputKind::Undoubled:
            texts[i] = gsUndoubleQuotes(gsGetRefArgString(output.position));
            break;
        case OutputKind::Short:
            numbers[i] = glGetRefArgLong(output.position);
            // Narrowed to 16 bits, 40000 would turn into -25536. Leaving here keeps even the
            // outputs already collected from being stored.
            if (!fitsShort(numbers[i])) {
                logUnexpected(QString::number(numbers[i]));
                return false;
            }
            break;
        case OutputKind::Long:
            numbers[i] = glGetRefArgLong(output.position);
            break;
        }
    }
    // No step in this loop can refuse a value, so the outputs are stored together or not at all.
    for (size_t i = 0; i < m_outputs.size(); ++i) {
        const Output &output = m_outputs[i];
        switch (output.kind) {
        case OutputKind::Text:
        case OutputKind::Undoubled:
            *output.text = texts[i];
            break;
        case OutputKind::Short:
            *output.shortTarget = qint16(numbers[i]);
            break;
        case OutputKind::Long:
            *output.longTarget = numbers[i];
            break;
        }
    }
    return true;
}

void gShowKirvError(qint32 result)
{
    // The dictionary in use is no fault: the user is told what happened
    // and that the write can simply be made again.
    if (result == kKirvDictionaryInUse) {
        // The note is made even while giDictionaryInUseQuiet is not 0; that counter holds back
        // only the message to the user.
        gNoteDictionaryInUse();
        if (giDictionaryInUseQuiet == 0)
            gTellDictionaryInUse(kDictionaryInUseText);
        return;
    }
    prompts().messageBox(QStringLiteral("KIrv error occurred : ") + QString::number(result),
                         vbOKOnly, kApplicationTitle);
}

} // namespace qme
