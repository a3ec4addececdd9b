#include "host/Kirv.h"

#include "host/CallPath.h"
#include "host/CallStrings.h"
#include "host/Catalogue.h"
#include "host/KeyPairs.h"
#include "host/globals.h"
#include "model/Log.h"
#include "model/TextValue.h"
#include "platform/Platform.h"

#include <cmath>
#include <limits>

namespace qme {

namespace {

// The fetch answer for a query text the host cannot read.
constexpr qint32 kQuerySyntaxError = -302;

// The echo argument that carries the fetched rows.
constexpr qint16 kFetchBufferArgument = 6;

// A value text this long no longer fits a three-digit length.
constexpr qsizetype kTooLongValueText = 1000;

// Header: letter and three three-digit fields.
constexpr qsizetype kRecordHeaderLength = 10;

const QString kTooLargeText = QStringLiteral("Kirv parameter too large");

bool g_lastCallFailed = false;
// An abort whose call the host did not answer: the transaction it was to
// end may still be open, with what this run wrote in it.
bool g_abortOwed = false;

// The length of text as the host receives it from the unquoted buffer literal.
qint32 receivedLength(const QString &text)
{
    return qint32(text.size()) - glCountDoubledQuotes(text);
}

bool fitsHeader(qint32 number)
{
    return number >= 0 && number <= kKirvMaxHeaderNumber;
}

// Appends number (0 to 999) as three digits, with leading zeros.
void appendThreeDigits(QString &text, qint32 number)
{
    text += QLatin1Char(char('0' + number / 100));
    text += QLatin1Char(char('0' + number / 10 % 10));
    text += QLatin1Char(char('0' + number % 10));
}

// The record "letter first second objectSet data", or empty when a number
// does not fit three digits.
QString record(QChar letter, qint32 first, qint32 second, qint32 objectSet, const QString &data)
{
    if (!fitsHeader(first) || !fitsHeader(second) || !fitsHeader(objectSet))
        return QString();
    QString text;
    text.reserve(kRecordHeaderLength + data.size());
    text += letter;
    appendThreeDigits(text, first);
    appendThreeDigits(text, second);
    appendThreeDigits(text, objectSet);
    text += data;
    return text;
}

// The result of a data-access call as a 32-bit number: the host answers
// decimal text, or nothing (0).
qint32 resultNumber(const QVariant &result)
{
    const double value = std::round(gdValueOfText(result.toString()));
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

// Runs callText in okxsammain and notes whether the call path refused it.
bool execute(const QString &callText, qint16 first = 0, qint16 last = 0)
{
    g_lastCallFailed = !gbExecFunction(kLibSam, callText, first, last, mvKirvResult);
    return !g_lastCallFailed;
}

void showBox(const QString &text)
{
    gLogMessage(text);
    prompts().messageBox(text, vbOKOnly, kApplicationTitle);
}

// Sends the buffer; true when the host accepted it. The wrapper has shown
// a refusal; an answer that is missing (the call failed) or not true counts
// as not sent.
bool send(qint16 commit)
{
    const QVariant answer = gvExecuteKirvSet(msKirvBuffer, commit);
    g_lastCallFailed = !answer.isValid();
    return answer.isValid() && answer.toBool();
}

bool append(KirvOperation operation, qint32 objectSet, const QString &keys, const QString &values)
{
    const bool update = operation == KirvOperation::Update;
    const bool usesKeys = operation != KirvOperation::Insert;
    const bool usesValues = operation != KirvOperation::Delete;

    // A record whose numbers would not fit three digits is refused before
    // anything is sent: the buffer and the host stay as they were, and the
    // false result makes the store abort instead of committing without the
    // row. Leaving out the prefix only shortens a text, so the whole texts
    // decide.
    const bool tooLarge = (usesValues && values.size() >= kTooLongValueText)
        || (usesKeys && !fitsHeader(receivedLength(keys))) || !fitsHeader(objectSet);
    if (tooLarge) {
        showBox(kTooLargeText);
        return false;
    }

    // The size the record can take at most, header included for every
    // letter, so that no buffer literal passes the host's limit.
    qsizetype size = kRecordHeaderLength;
    if (update)
        size += values.startsWith(keys) ? values.size() : keys.size() + values.size();
    else
        size += usesValues ? values.size() : keys.size();

    bool result = true;
    if (msKirvBuffer.size() + 2 + size > kKirvMaxBatch) {
        result = send(0);
        // The records that follow may leave the prefix out, so the new
        // buffer declares it again.
        gResetKirvBuffer();
    }
    msKirvBuffer += gsKirvRecord(operation, msKirvKeyPrefix, objectSet, keys, values);
    return result;
}

} // namespace

// ---- Object sets and queries --------------------------------------------------

qint32 glKirvOpenObjectSet(const QString &table)
{
    msKirvLastCall = QStringLiteral("am_open_object_set(") + gsQuote4GL(table) + QLatin1Char(')');
    return execute(msKirvLastCall) ? resultNumber(mvKirvResult) : 0;
}

qint32 glKirvCloseObjectSet(qint32 objectSet)
{
    msKirvLastCall
        = QStringLiteral("am_close_object_set(") + QString::number(objectSet) + QLatin1Char(')');
    return execute(msKirvLastCall) ? resultNumber(mvKirvResult) : 0;
}

qint32 glKirvDefineQuery(qint32 objectSet, const QString &columns, const QString &tables,
                         const QString &condition, const QString &order)
{
    msKirvLastQuery = QStringLiteral("am_define_full_query(") + QString::number(objectSet)
        + QLatin1Char(',') + gsQuote4GL(columns) + QLatin1Char(',') + gsQuote4GL(tables)
        + QLatin1Char(',') + gsQuote4GL(condition) + QLatin1Char(',') + gsQuote4GL(order)
        + QLatin1Char(')');
    return execute(msKirvLastQuery) ? resultNumber(mvKirvResult) : 0;
}

bool gbIsSafeConditionValue(const QString &value)
{
    for (const QChar c : value) {
        if (c == u'\'' || c == u'{' || c == u'}' || c == u','
            || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

qint32 glKirvQueryFetch(qint32 objectSet, qint32 query, qint32 mode, qint32 maxRows, qint32 fifth,
                        QString &buffer)
{
    msKirvLastCall = QStringLiteral("am_query_fetch(") + QString::number(objectSet)
        + QLatin1Char(',') + QString::number(query) + QLatin1Char(',') + QString::number(mode)
        + QLatin1Char(',') + QString::number(maxRows) + QLatin1Char(',') + QString::number(fifth)
        + QLatin1Char(',') + buffer + QLatin1Char(')');
    if (!execute(msKirvLastCall, kFetchBufferArgument, kFetchBufferArgument))
        return 0;

    // The echo parser keeps the literal's "" pairs; undone here, once, the
    // rows are the host's and every column lies at its place.
    const size_t index = size_t(kFetchBufferArgument);
    buffer = index < gasRefArgText.size() ? gsUndoubleQuotes(gasRefArgText[index]) : QString();

    const qint32 rows = resultNumber(mvKirvResult);
    if (rows == kQuerySyntaxError)
        showBox(QStringLiteral("Query syntax error: ") + msKirvLastQuery);
    else if (rows < 0)
        showBox(QStringLiteral("Query fetch error: ") + QString::number(rows));
    return rows;
}

qint32 glKirvQueryClose(qint32 objectSet, qint32 query)
{
    msKirvLastCall = QStringLiteral("am_query_close(") + QString::number(objectSet)
        + QLatin1Char(',') + QString::number(query) + QLatin1Char(')');
    return execute(msKirvLastCall) ? resultNumber(mvKirvResult) : 0;
}

qint32 glKirvAbortTransaction()
{
    msKirvLastCall = QStringLiteral("am_abort_transaction()");
    const bool answered = execute(msKirvLastCall);
    g_abortOwed = !answered;
    const qint32 result = answered ? resultNumber(mvKirvResult) : 0;
    gResetKirvBuffer();
    return result;
}

bool gbKirvOwedAbortSent()
{
    if (g_abortOwed)
        glKirvAbortTransaction();
    return !g_abortOwed;
}

bool gbKirvLastCallFailed()
{
    return g_lastCallFailed;
}

// ---- Update buffer --------------------------------------------------------------

QString gsKirvRecord(KirvOperation operation, const QString &prefix, qint32 objectSet,
                     const QString &keys, const QString &values)
{
    const auto beginsWithPrefix
        = [&prefix](const QString &text) { return text.startsWith(prefix); };
    const auto afterPrefix = [&prefix](const QString &text) { return text.mid(prefix.size()); };

    switch (operation) {
    case KirvOperation::Prefix:
        return record(u'f', receivedLength(prefix), 0, 0, prefix);
    case KirvOperation::Update:
        if (!values.startsWith(keys))
            return record(u'u', receivedLength(keys), receivedLength(values), objectSet,
                          keys + values);
        // Keys shorter than the prefix cannot lose it; they go whole.
        if (beginsWithPrefix(values) && beginsWithPrefix(keys)) {
            const QString data = afterPrefix(values);
            return record(u'V', receivedLength(afterPrefix(keys)), receivedLength(data), objectSet,
                          data);
        }
        return record(u'v', receivedLength(keys), receivedLength(values), objectSet, values);
    case KirvOperation::Insert:
        if (beginsWithPrefix(values)) {
            const QString data = afterPrefix(values);
            return record(u'I', receivedLength(data), 0, objectSet, data);
        }
        return record(u'i', receivedLength(values), 0, objectSet, values);
    case KirvOperation::Delete:
        if (beginsWithPrefix(keys)) {
            const QString data = afterPrefix(keys);
            return record(u'D', receivedLength(data), 0, objectSet, data);
        }
        return record(u'd', receivedLength(keys), 0, objectSet, keys);
    }
    return QString();
}

void gResetKirvBuffer()
{
    if (mlKirvKeyPrefixLength == 0) {
        msKirvKeyPrefix = gsFormKeyPairs(QString());
        mlKirvKeyPrefixLength = qint32(msKirvKeyPrefix.size());
    }
    msKirvBuffer = gsKirvRecord(KirvOperation::Prefix, msKirvKeyPrefix, 0, QString(), QString());
}

bool gbKirvUpdate(qint32 objectSet, const QString &keys, const QString &values)
{
    return append(KirvOperation::Update, objectSet, keys, values);
}

bool gbKirvInsert(qint32 objectSet, const QString &values)
{
    return append(KirvOperation::Insert, objectSet, QString(), values);
}

bool gbKirvDelete(qint32 objectSet, const QString &keys)
{
    return append(KirvOperation::Delete, objectSet, keys, QString());
}

qint32 glKirvFlush()
{
    const bool sent = send(0);
    gResetKirvBuffer();
    return sent ? 0 : 1;
}

qint32 glKirvCommit()
{
    const bool sent = send(1);
    gResetKirvBuffer();
    return sent ? 0 : 1;
}

void gResetKirvModule()
{
    msKirvLastCall.clear();
    msKirvLastQuery.clear();
    mvKirvResult = QVariant();
    msKirvBuffer.clear();
    msKirvKeyPrefix.clear();
    mlKirvKeyPrefixLength = 0;
    g_lastCallFailed = false;
    g_abortOwed = false;
}

} // namespace qme
