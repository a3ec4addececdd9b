/*
 * Parses the text of a host function call, a name with literals and numbers in parentheses, and
 * builds literals and fixed-length texts for the way back. Reader walks the text once with a
 * single position that its methods move forward; each returns false after noting an error and its
 * place, and read() then gives up at once. quoteLiteral doubles quotes in the way readLiteral
 * undoes them.
 */
#include "vemosim/CallText.h"

namespace qme::sim {

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kBlank = u' ';

// ASCII only, and with no rule for the first character: a name may begin with a digit, a "." or a
// "_".
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
        || u == u'.' || u == u'_';
}

// Not QChar::isDigit, which also accepts digits of other scripts; readNumber subtracts '0' and
// needs these ten.
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

class Reader
{
public:
    explicit Reader(const QString &text) : m_text(text) { }

    // Blanks are skipped after "(", after a comma and before ")", but not before a comma: "f(1, 2
    // )" is read, while "f(1 ,2)" fails with "')' expected". After a comma an argument must
    // follow, so "f(1,)" fails in readNumber.
    ParseResult read()
    {
        ParseResult result;
        if (!readName(result.call.name) || !expect(u'('))
            return failure();
        skipBlanks();
        if (peek(u')')) {
            ++m_pos;
        } else {
            for (;;) {
                CallArgument argument;
                if (!readArgument(argument))
                    return failure();
                result.call.arguments.append(argument);
                if (peek(u',')) {
                    ++m_pos;
                    skipBlanks();
                    continue;
                }
                skipBlanks();
                if (!expect(u')'))
                    return failure();
                break;
            }
        }
        // The call has to fill the whole text; even a blank after ")" is refused.
        if (m_pos != m_text.size())
            return fail(QStringLiteral("text after the closing parenthesis"));
        result.ok = true;
        return result;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool peek(QChar c) const { return !atEnd() && m_text.at(m_pos) == c; }

    void skipBlanks()
    {
        while (peek(kBlank))
            ++m_pos;
    }

    bool expect(QChar c)
    {
        if (peek(c)) {
            ++m_pos;
            return true;
        }
        setError(atEnd() ? QStringLiteral("'%1' expected at the end").arg(c)
                         : QStringLiteral("'%1' expected").arg(c));
        return false;
    }

    bool readName(QString &name)
    {
        const qsizetype start = m_pos;
        while (!atEnd() && isNameChar(m_text.at(m_pos)))
            ++m_pos;
        if (m_pos == start) {
            setError(QStringLiteral("function name expected"));
            return false;
        }
        name = m_text.mid(start, m_pos - start);
        return true;
    }

    bool readArgument(CallArgument &argument)
    {
        // start and length cover the argument as written, with quotes and sign, so a caller can
        // find it again in the call text. For "a""b" the length is 6 although the decoded text has
        // 3 characters.
        argument.start = m_pos;
        const bool ok = peek(kQuote) ? readLiteral(argument) : readNumber(argument);
        argument.length = m_pos - argument.start;
        return ok;
    }

    bool readLiteral(CallArgument &argument)
    {
        argument.form = CallArgument::Form::Literal;
        ++m_pos; // opening quote
        // A buffer literal runs to tens of kilobytes with few quotes: the
        // text between quotes is taken a run at a time.
        for (;;) {
            const qsizetype quote = m_text.indexOf(kQuote, m_pos);
            if (quote < 0) {
                m_pos = m_text.size();
                // Reported at the opening quote, since the end of the text would not show which
                // literal was left open.
                setError(QStringLiteral("unterminated literal"), argument.start);
                return false;
            }
            argument.text.append(QStringView(m_text).mid(m_pos, quote - m_pos));
            m_pos = quote + 1;
            // A quote directly after a quote stands for one quote in the text and the literal goes
            // on; anything else, or the end of the text, means that the literal is closed.
            if (!peek(kQuote))
                return true;
            argument.text.append(kQuote);
            ++m_pos;
        }
    }

    bool readNumber(CallArgument &argument)
    {
        argument.form = CallArgument::Form::Number;
        const bool negative = peek(u'-');
        if (negative)
            ++m_pos;
        if (atEnd() || !isDigit(m_text.at(m_pos))) {
            setError(QStringLiteral("literal or number expected"));
            return false;
        }
        // One past the largest magnitude keeps the sum far from overflowing.
        constexpr qint64 limit = qint64(1) << 31;
        qint64 magnitude = 0;
        while (!atEnd() && isDigit(m_text.at(m_pos))) {
            magnitude = magnitude * 10 + (m_text.at(m_pos).unicode() - u'0');
            ++m_pos;
            // Tested after each digit, so magnitude is at most 2147483648 before the next
            // multiplication, whatever the number of digits.
            if (magnitude > limit) {
                setError(QStringLiteral("number beyond 32 bits"), argument.start);
                return false;
            }
        }
        // The loop lets 2147483648 through because it is valid with a minus sign, as the smallest
        // qint32; without the sign it is refused here.
        if (!negative && magnitude == limit) {
            setError(QStringLiteral("number beyond 32 bits"), argument.start);
            return false;
        }
        argument.number = qint32(negative ? -magnitude : magnitude);
        return true;
    }

    void setError(const QString &error) { setError(error, m_pos); }
    void setError(const QString &error, qsizetype position)
    {
        m_error = error;
        m_errorPosition = position;
    }

    ParseResult fail(const QString &error)
    {
        setError(error);
        return failure();
    }

    // Builds a fresh result, so that a name or arguments read before the error do not reach the
    // caller.
    ParseResult failure() const
    {
        ParseResult result;
        result.error = m_error;
        result.errorPosition = m_errorPosition;
        return result;
    }

    // A reference, not a copy: the text must outlive the Reader, as it does in parseCallText,
    // where the Reader lasts for one expression.
    const QString &m_text;
    qsizetype m_pos = 0;
    QString m_error;
    qsizetype m_errorPosition = 0;
};

} // namespace

ParseResult parseCallText(const QString &callText)
{
    return Reader(callText).read();
}

QString quoteLiteral(const QString &value)
{
    QString quoted;
    quoted.reserve(value.size() + 2);
    quoted.append(kQuote);
    // Copied in runs up to and including each quote, which is then doubled:
    // an answer of tens of thousands of blanks is one copy, not one append
    // per character.
    const QStringView text(value);
    qsizetype from = 0;
    // For a"b the first run is a" and a second quote follows it; the rest, b, is added after the
    // loop, giving "a""b" with the outer quotes. An empty value gives just the two outer quotes.
    for (qsizetype at = text.indexOf(kQuote); at >= 0; at = text.indexOf(kQuote, from)) {
        quoted.append(text.mid(from, at + 1 - from));
        quoted.append(kQuote);
        from = at + 1;
    }
    quoted.append(text.mid(from));
    quoted.append(kQuote);
    return quoted;
}

// The result has exactly length characters: "abc" becomes "ab" for 2 and gains two blanks for 5. A
// length of 0 or less gives an empty text; without that test, left() would return the whole value
// for a negative length.
QString fitToLength(const QString &value, qsizetype length)
{
    if (length <= 0)
        return QString();
    if (value.size() >= length)
        return value.left(length);
    return value + QString(length - value.size(), kBlank);
}

} // namespace qme::sim
