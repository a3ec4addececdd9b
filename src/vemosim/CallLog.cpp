/*
 * Turns call log entries into escaped, TAB-separated lines and appends them to a file.
 * formatCallLogLine picks the fields that apply to the entry's kind, passes each through
 * escapeCallLogField and joins them, and appendCallLogLine writes the result in one piece.
 */
#include "vemosim/CallLog.h"

#include <QFile>
#include <QStringList>

namespace qme::sim {

QString callLogKindName(CallLogEntry::Kind kind)
{
    switch (kind) {
    case CallLogEntry::Kind::LinkState:
        return QStringLiteral("LinkState");
    case CallLogEntry::Kind::LinkFlag:
        return QStringLiteral("LinkFlag");
    case CallLogEntry::Kind::Quit:
        return QStringLiteral("Quit");
    case CallLogEntry::Kind::ExecFunction:
        return QStringLiteral("ExecFunction");
    }
    // Reached only by a value outside the enumeration; with no default case above, a compiler can
    // report a kind that was added but not named.
    return QString();
}

QString escapeCallLogField(const QString &field)
{
    static const char hex[] = "0123456789abcdef";
    QString escaped;
    escaped.reserve(field.size());
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        // The backslash is escaped too, so that a field holding the four characters \x09 becomes
        // \\x09 and stays distinct from a real TAB, written \x09 (9 >> 4 is 0, 9 & 0xf is 9).
        if (u == u'\\') {
            escaped.append(QLatin1String("\\\\"));
        } else if (u < 32) {
            escaped.append(QLatin1String("\\x"));
            escaped.append(QLatin1Char(hex[u >> 4]));
            escaped.append(QLatin1Char(hex[u & 0xf]));
        } else {
            escaped.append(c);
        }
    }
    return escaped;
}

QString formatCallLogLine(const CallLogEntry &entry)
{
    const bool setter
        = entry.kind == CallLogEntry::Kind::LinkState || entry.kind == CallLogEntry::Kind::LinkFlag;
    const bool exec = entry.kind == CallLogEntry::Kind::ExecFunction;
    const bool executed = entry.executed();

    // Fields that do not apply stay empty but keep their place, so a 0 is always a real value. A
    // failed ExecFunction still shows library and call text, with its three answer fields empty.
    const QStringList fields = {
        callLogKindName(entry.kind),
        QString::number(entry.automationError),
        setter ? QString::number(entry.value) : QString(),
        exec ? entry.library : QString(),
        exec ? entry.callText : QString(),
        executed ? entry.echo : QString(),
        executed ? QString::number(entry.lastError) : QString(),
        executed ? entry.returnValue : QString(),
        entry.reason,
    };
    QStringList escaped;
    escaped.reserve(fields.size());
    for (const QString &field : fields)
        escaped.append(escapeCallLogField(field));
    // Joined after escaping, so the only TABs in the line are the separators.
    return escaped.join(QLatin1Char('\t'));
}

bool appendCallLogLine(const QString &path, const CallLogEntry &entry, QString *error)
{
    QFile file(path);
    // Opened without QIODevice::Text, so the line end stays a single "\n" on Windows as well.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray line = formatCallLogLine(entry).toUtf8() + '\n';
    const bool ok = file.write(line) == line.size();
    // Read before close(), which resets the file's error text.
    if (!ok && error)
        *error = file.errorString();
    file.close();
    return ok;
}

} // namespace qme::sim
