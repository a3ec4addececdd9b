/*
 * Splits an SQL script into statements in one pass over its characters. Text gathers in a buffer
 * that a ";" or the end of the script flushes; comments and quoted parts are consumed whole by
 * inner loops, so a ";" inside them is not seen as an end. A line counter runs along for the error
 * messages.
 */
#include "vemosim/SqlScript.h"

namespace qme::sim {

SqlScriptSplit splitSqlScript(const QString &script)
{
    SqlScriptSplit result;
    QString current;
    int line = 1;
    int openedOnLine = 0;

    const auto finishStatement = [&]() {
        // Trimming first means that ";;" or a part made only of comments adds no statement.
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            result.statements.append(statement);
        current.clear();
    };

    const qsizetype n = script.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        // A null character stands in after the last one, so a final "-" or "/" is taken as plain
        // text.
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();

        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // Up to the end of the line; the line end itself stays.
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            current.append(QLatin1Char(' '));
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            openedOnLine = line;
            i += 2;
            bool closed = false;
            while (i < n) {
                if (script.at(i) == QLatin1Char('\n'))
                    ++line;
                if (script.at(i) == QLatin1Char('*') && i + 1 < n
                    && script.at(i + 1) == QLatin1Char('/')) {
                    i += 2;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed) {
                result.error
                    = QStringLiteral("comment opened on line %1 is not closed").arg(openedOnLine);
                // Drops the statements already split, so a caller cannot run the first half of a
                // broken script.
                result.statements.clear();
                return result;
            }
            current.append(QLatin1Char(' '));
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
            || c == QLatin1Char('[')) {
            // A literal or quoted name: copied as it is. Inside, the closing
            // character doubled stands for itself (not so for brackets).
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const bool doubling = c != QLatin1Char('[');
            openedOnLine = line;
            current.append(c);
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar d = script.at(i);
                if (d == QLatin1Char('\n'))
                    ++line;
                current.append(d);
                ++i;
                if (d == close) {
                    // In 'it''s' the quote after "it" is followed by another, so both are copied
                    // and the literal goes on; the quote after "s" stands alone and closes it. A
                    // bracketed name ends at its first "]".
                    if (doubling && i < n && script.at(i) == close) {
                        current.append(close);
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
            }
            if (!closed) {
                result.error = QStringLiteral("%1 opened on line %2 is not closed")
                                   .arg(c == QLatin1Char('\'') ? QStringLiteral("text literal")
                                                               : QStringLiteral("quoted name"))
                                   .arg(openedOnLine);
                result.statements.clear();
                return result;
            }
            continue;
        }
        if (c == QLatin1Char(';')) {
            finishStatement();
            ++i;
            continue;
        }
        // The inner loops count the line ends they consume themselves. A "--" comment stops before
        // its line end, which is counted here.
        if (c == QLatin1Char('\n'))
            ++line;
        current.append(c);
        ++i;
    }
    // The last statement needs no ";" after it.
    finishStatement();
    return result;
}

} // namespace qme::sim
