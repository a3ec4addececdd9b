/*
 * Turns call arguments into look-up keys, runs the look-ups and shapes their outcome into answers.
 * Arguments are stripped of blanks, may be checked against the column they are compared with, and
 * then go to a keyed table select or are bound into an SQL query. Both routes return Rows, where a
 * set failure is already a complete answer that the caller hands back unchanged. Being in use by
 * another connection is a state kept on the dictionary, which the SQL route both reads and sets.
 */
#include "vemosim/CatalogueAnswersSupport.h"

#include "vemosim/CallText.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/SqliteStatement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qme::sim::answers {

namespace {

constexpr int kSlotWidth = 18;
constexpr int kMaxSlots = 32;

} // namespace

HandlerResult returning(const QString &value)
{
    // Only the return value is set here; callers such as get.label add their outputs to the result
    // afterwards.
    HandlerResult result;
    result.returnValue = value;
    return result;
}

HandlerResult returning(qint64 number)
{
    // The return value is held as text, so the number 1 is answered as "1".
    return returning(QString::number(number));
}

HandlerResult hostError(qint32 error, const QString &reason)
{
    HandlerResult result;
    result.lastError = error;
    result.reason = reason;
    return result;
}

HandlerResult hostError(const RowResult &result)
{
    return hostError(result.error == HostError::None ? HostError::Dictionary : result.error,
                     result.reason);
}

QString keyText(const CallArgs &args, int i)
{
    // Leading blanks stay part of the key: " ab " gives " ab" here but "ab" from trimmedText.
    return withoutTrailingBlanks(args.text(i));
}

QString trimmedText(const CallArgs &args, int i)
{
    return args.text(i).trimmed();
}

std::optional<HandlerResult> checkLookupText(const Dictionary &dictionary, const QString &table,
                                             const QString &column, const QString &text)
{
    // An unknown table and an unknown column both leave found null. The assertion stops a debug
    // build; where it is compiled out, the branch below answers with a host error instead of
    // dereferencing null.
    const StoredTable *stored = findStoredTable(table);
    const CatalogColumn *found = stored ? stored->column(column) : nullptr;
    Q_ASSERT(found);
    if (!found) {
        return hostError(HostError::UnknownTableOrColumn,
                         QStringLiteral("no column %1.%2").arg(table, column));
    }
    const CheckedValue checked = checkColumnValue(*found, text, dictionary.bytesPerChar());
    if (!checked.ok())
        return hostError(checked.error, checked.reason);
    return std::nullopt;
}

std::optional<HandlerResult> checkLookupTexts(const Dictionary &dictionary, const QString &table,
                                              const QList<QPair<QString, QString>> &texts)
{
    for (const auto &[column, text] : texts) {
        if (auto refused = checkLookupText(dictionary, table, column, text))
            return refused;
    }
    return std::nullopt;
}

std::optional<HandlerResult> checkPackageVrc(const Dictionary &dictionary, const CallArgs &args,
                                             int first)
{
    return checkLookupTexts(dictionary, QStringLiteral("kxadv420"),
                            {{QStringLiteral("cpac"), keyText(args, first)},
                             {QStringLiteral("vers"), keyText(args, first + 1)},
                             {QStringLiteral("rele"), keyText(args, first + 2)},
                             {QStringLiteral("cust"), keyText(args, first + 3)}});
}

Rows selectRows(const Dictionary &dictionary, const QString &table, const QVariantList &key)
{
    Rows rows;
    // A key without a match is no failure, so callers test failure first and then whether rows is
    // empty.
    const RowResult result = dictionary.select(table, key, &rows.rows);
    if (!result.ok())
        rows.failure = hostError(result);
    return rows;
}

QVariant bindable(const QVariant &value)
{
    // The type test comes first because an invalid QVariant also converts to a null string; it is
    // passed on unchanged.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QStringLiteral(""));
    return value;
}

// Texts are bound without a check against their columns, so callers run checkLookupTexts or
// checkPackageVrc first. The values must stand in the order of the question marks in sql.
Rows querySim(const Dictionary &dictionary, const QString &sql, const QVariantList &values)
{
    Rows rows;
    if (dictionary.foundInUse()) {
        rows.failure = hostError(HostError::DictionaryBusy,
                                 QStringLiteral("the dictionary is in use by another connection"));
        return rows;
    }
    QSqlQuery query(dictionary.database());
    // Rows are read once, front to back, so Qt need not cache them; this has to be set before the
    // query is prepared.
    query.setForwardOnly(true);
    bool ran = query.prepare(sql);
    if (ran) {
        for (const QVariant &value : values)
            query.addBindValue(bindable(value));
        ran = query.exec();
    }
    // A failed prepare and a failed exec both end here. Busy is noted on the dictionary and keeps
    // its own error code, apart from other SQL errors.
    if (!ran) {
        const bool busy = SqliteStatement::isBusyError(query.lastError());
        if (busy)
            dictionary.noteInUse();
        rows.failure = hostError(busy ? HostError::DictionaryBusy : HostError::Dictionary,
                                 query.lastError().text());
        return rows;
    }
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i) {
            const QVariant value = query.value(i);
            // Whatever is not text is stored as a whole number, so a fraction would not survive.
            row.insert(record.fieldName(i),
                       value.typeId() == QMetaType::QString ? QVariant(value.toString())
                                                            : QVariant(value.toLongLong()));
        }
        rows.rows.append(row);
    }
    return rows;
}

QString textOf(const QVariantMap &row, const QString &column)
{
    // A column the row lacks reads as empty text, and as 0 in numberOf, so a misspelt name raises
    // no error.
    return row.value(column).toString();
}

qint64 numberOf(const QVariantMap &row, const QString &column)
{
    return row.value(column).toLongLong();
}

Rows latestSession(const Dictionary &dictionary, const QString &package, const QString &module,
                   const QString &session)
{
    // The key stops before the VRC, so the session is selected in all its VRCs.
    Rows rows = selectRows(dictionary, QStringLiteral("kxadv200"), {package, module, session});
    // Key order puts the highest version, release and customer last.
    if (!rows.failure && rows.rows.size() > 1)
        rows.rows = {rows.rows.constLast()};
    return rows;
}

SlotList slotList(const QStringList &names, qsizetype received)
{
    SlotList list;
    // Whole slots only: a received length of 100 has room for 5 names, 1000 would hold 55 but is
    // cut to 32, and below 18 nothing is written.
    const qsizetype room = qMin<qsizetype>(kMaxSlots, received / kSlotWidth);
    for (const QString &name : names) {
        if (list.count >= room)
            break;
        list.text += fitToLength(name, kSlotWidth);
        ++list.count;
    }
    return list;
}

bool isPlainFileName(const QString &name)
{
    // Two dots in a row are refused anywhere, so "a..b" fails too.
    if (name.isEmpty() || name.contains(QStringLiteral("..")))
        return false;
    bool onlyDots = true;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.unicode() < 32 || c.unicode() == 127)
            return false;
        if (c != QLatin1Char('.'))
            onlyDots = false;
    }
    // With ".." already refused, this catches the single "."; a name such as ".cfg" passes.
    return !onlyDots;
}

} // namespace qme::sim::answers
