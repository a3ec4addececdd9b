#include "host/CallStrings.h"

#include "host/HostMessages.h"
#include "host/globals.h"
#include "model/Messages.h"
#include "platform/Prompts.h"

#include <limits>

namespace qme {

namespace {

constexpr QChar kQuote = u'"';

// Host messages of the echo and its readers.
constexpr qint32 kMsgRefArgNotNumber = 3;
constexpr qint32 kMsgRefArgNotText = 4;
constexpr qint32 kMsgLiteralNotClosed = 5;
constexpr qint32 kMsgArgumentNotEnded = 6;

// Where the literal at the start of rest (rest[0] is its opening quote)
// ends: the first quote after it that is not followed by another one. A ""
// pair inside is passed over as a whole. -1 when there is no such quote.
qsizetype closingQuote(QStringView rest)
{
    for (qsizetype pos = rest.indexOf(kQuote, 1); pos >= 0; pos = rest.indexOf(kQuote, pos)) {
        if (pos + 1 < rest.size() && rest.at(pos + 1) == kQuote) {
            pos += 2;
            continue;
        }
        return pos;
    }
    return -1;
}

// The decimal number the text starts with: an optional "-" and ASCII
// digits, right at the start. 0 when there is none or when it does not fit
// 32 bits.
qint32 leadingNumber(QStringView text)
{
    qsizetype pos = 0;
    const bool negative = !text.isEmpty() && text.at(0) == u'-';
    if (negative)
        ++pos;
    qint64 magnitude = 0;
    constexpr qint64 kLimit = qint64(std::numeric_limits<qint32>::max()) + 1;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text.at(pos).unicode();
        if (c < u'0' || c > u'9')
            break;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > kLimit)
            return 0;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(value);
}

void removeLeadingBlanks(QStringView &text)
{
    qsizetype count = 0;
    while (count < text.size() && text.at(count) == u' ')
        ++count;
    text = text.sliced(count);
}

// text without its first count characters (all of them when it is shorter).
void dropFront(QStringView &text, qsizetype count)
{
    text = text.sliced(qMin(count, text.size()));
}

bool refArgIsReadable(qint16 n)
{
    if (n < 1 || n < giRefArgFirst || n > giRefArgLast)
        return false;
    const size_t index = size_t(n);
    return index < gasRefArgText.size() && index < galRefArgValue.size()
        && index < gabRefArgIsNumber.size();
}

} // namespace

QString gsQuote4GL(const QString &text)
{
    // Most texts hold no quote (a fetch's placeholder is all blanks): those
    // are copied once, without a pass that replaces nothing.
    if (!text.contains(kQuote))
        return kQuote + text + kQuote;
    QString doubled = text;
    doubled.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + doubled + kQuote;
}

QString gsQuoteRaw(const QString &text)
{
    return kQuote + text + kQuote;
}

void gAppendQuotedKirv(QString &out, QStringView text)
{
    const QLatin1StringView pair("\"\"");
    out.append(pair);
    qsizetype from = 0;
    for (qsizetype quote = text.indexOf(kQuote); quote >= 0;
         quote = text.indexOf(kQuote, from)) {
        out.append(text.mid(from, quote - from));
        out.append(pair);
        out.append(pair);
        from = quote + 1;
    }
    out.append(text.mid(from));
    out.append(pair);
}

QString gsQuoteKirv(const QString &text)
{
    QString quoted;
    quoted.reserve(text.size() + 4);
    gAppendQuotedKirv(quoted, text);
    return quoted;
}

qint32 glCountDoubledQuotes(const QString &text)
{
    // Quote by quote: a quote followed by another is a pair, and the search
    // goes on behind it.
    qint32 count = 0;
    qsizetype pos = text.indexOf(kQuote);
    while (pos >= 0 && pos + 1 < text.size()) {
        if (text.at(pos + 1) == kQuote) {
            ++count;
            pos = text.indexOf(kQuote, pos + 2);
        } else {
            pos = text.indexOf(kQuote, pos + 1);
        }
    }
    return count;
}

QString gsUndoubleQuotes(const QString &text)
{
    // Answers of the host run to tens of kilobytes with few quotes in them:
    // the text between quotes is copied a run at a time, and a text without
    // a quote is handed back as it is.
    qsizetype quote = text.indexOf(kQuote);
    if (quote < 0)
        return text;
    const QStringView view(text);
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (quote >= 0) {
        // The quote is kept; the one right after it, if any, is its pair.
        result.append(view.mid(from, quote + 1 - from));
        from = quote + 1;
        if (from < text.size() && text.at(from) == kQuote)
            ++from;
        quote = text.indexOf(kQuote, from);
    }
    result.append(view.mid(from));
    return result;
}

bool gbBitIsSet(qint32 value, qint16 bit)
{
    if (value < 0 || bit < 0 || bit > 8)
        return false;
    return ((value >> bit) & 1) != 0;
}

qint32 glBitsToMask(const std::vector<bool> &flags)
{
    if (flags.size() > 9)
        return 0;
    qint32 mask = 0;
    for (size_t i = 0; i < flags.size(); ++i) {
        if (flags[i])
            mask += qint32(1) << i;
    }
    return mask;
}

void mParseRefArgs(const QString &echo, qint16 first, qint16 last)
{
    // Collected here and published at the end: a message shown meanwhile may
    // make the message service call the host, which parses its own echo into
    // the globals; the message helper puts them back afterwards, and this
    // parse then overwrites them with its own result only.
    const size_t size = last >= 0 ? size_t(last) + 1 : 0;
    std::vector<QString> texts(size);
    std::vector<qint32> values(size, 0);
    std::vector<bool> isNumber(size, false);

    // A view on the echo moved along it: the arguments are read without
    // copying what is still ahead (an answer's text may be long).
    QStringView rest = QStringView(echo).sliced(echo.indexOf(u'(') + 1);
    for (int i = 1; i <= last; ++i) {
        const bool keep = i >= first;
        if (rest.startsWith(kQuote)) {
            const qsizetype close = closingQuote(rest);
            if (close < 0) {
                glShowHostMessage(kMsgError, kMsgLiteralNotClosed, vbCritical);
                if (keep)
                    break;
                dropFront(rest, 1);
            } else {
                if (keep)
                    texts[size_t(i)] = rest.sliced(1, close - 1).toString();
                dropFront(rest, close + 2); // the text, its closing quote and "," or ")"
            }
        } else {
            qsizetype end = rest.indexOf(u',');
            if (end < 0)
                end = rest.indexOf(u')');
            qint32 value = 0;
            if (end < 0) {
                glShowHostMessage(kMsgError, kMsgArgumentNotEnded, vbCritical);
            } else {
                value = leadingNumber(rest.left(end));
                dropFront(rest, end + 1);
            }
            if (keep) {
                values[size_t(i)] = value;
                isNumber[size_t(i)] = true;
            }
        }
        removeLeadingBlanks(rest);
    }

    gasRefArgText = std::move(texts);
    galRefArgValue = std::move(values);
    gabRefArgIsNumber = std::move(isNumber);
    giRefArgFirst = first;
    giRefArgLast = last;
}

qint32 glGetRefArgLong(qint16 n)
{
    if (refArgIsReadable(n) && gabRefArgIsNumber[size_t(n)])
        return galRefArgValue[size_t(n)];
    glShowHostMessage(kMsgError, kMsgRefArgNotNumber, vbCritical, QString::number(n));
    return 0;
}

QString gsGetRefArgString(qint16 n)
{
    if (refArgIsReadable(n) && !gabRefArgIsNumber[size_t(n)])
        return gasRefArgText[size_t(n)];
    glShowHostMessage(kMsgError, kMsgRefArgNotText, vbCritical, QString::number(n));
    return QString();
}

} // namespace qme
