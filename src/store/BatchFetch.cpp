/*
 * Exchanges fixed-width records with the host in batches sized by kMaxBatchLength, through two
 * loops. One fetches a query's rows into a blank-filled buffer until a batch comes back short; the
 * other packs request records for elements that lack data, sends them and has the answer parsed
 * out of the same string. The length helpers let a parser hold a stated row count against what
 * really arrived.
 */
#include "store/BatchFetch.h"

#include "host/CallStrings.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "model/HostFill.h"
#include "model/Log.h"
#include "store/globals.h"

namespace qme {

namespace {

constexpr qint32 kFetchFirst = 1;
constexpr qint32 kFetchNext = 2;

} // namespace

qsizetype gReceivedLength(const QString &answer)
{
    qsizetype length = answer.size();
    while (length > 0 && answer.at(length - 1) == QLatin1Char(' '))
        --length;
    return length;
}

qint32 glReceivedRecords(const QString &answer, qint32 recordLength)
{
    if (recordLength <= 0)
        return 0;
    // Rounds up, so a last record shortened by the trimming still counts: 25 characters with a
    // recordLength of 10 give (25 + 9) / 10 = 3.
    return qint32((gReceivedLength(answer) + recordLength - 1) / recordLength);
}

bool gbRowCountMatches(const QString &what, qint64 expected, qint64 received)
{
    if (expected >= 0 && expected <= received)
        return true;
    gNoteHostAnswerMissed();
    gLogMessage(what + QStringLiteral(": ") + QString::number(expected)
                + QStringLiteral(" rows expected, ") + QString::number(received)
                + QStringLiteral(" received"));
    return false;
}

bool gbFetchQueryRows(qint32 query, qint32 recordLength,
                      const std::function<bool(const QString &batch, qint32 rows)> &parse,
                      const std::function<void()> &afterFullBatch)
{
    bool complete = recordLength > 0;
    if (complete) {
        const qint32 rowsPerBatch = kMaxBatchLength / recordLength;
        qint32 mode = kFetchFirst;
        for (;;) {
            QString buffer
                = gsQuote4GL(QString(qsizetype(rowsPerBatch) * recordLength, QLatin1Char(' ')));
            const qint32 rows = glKirvQueryFetch(glObjectSet, query, mode, rowsPerBatch, 0, buffer);
            // A refused call answers 0 as well: the rows are unknown then,
            // not absent.
            if (gbKirvLastCallFailed() || rows < 0) {
                complete = false;
                break;
            }
            if (!parse(buffer, rows)) {
                complete = false;
                break;
            }
            // A full batch cannot tell whether more rows follow, so another fetch is made; if that
            // one answers 0, parse still runs, with 0 rows, and the loop ends here.
            if (rows != rowsPerBatch)
                break;
            if (afterFullBatch)
                afterFullBatch();
            mode = kFetchNext;
        }
    }
    // Reached on every path, a refused recordLength included, so callers must not close query
    // themselves.
    glKirvQueryClose(glObjectSet, query);
    if (!complete)
        gNoteHostAnswerMissed();
    return complete;
}

bool gRunBatchFetch(const tBatchFetch &fetch)
{
    const qint32 length = fetch.recordLength;
    if (length <= 0) {
        // Nothing can be asked for: complete only when nothing is missing.
        for (qint32 index = fetch.firstIndex; index <= fetch.lastIndex; ++index) {
            if (fetch.selected(index))
                return false;
        }
        return true;
    }
    bool complete = true;
    qint32 start = fetch.firstIndex;
    while (start <= fetch.lastIndex) {
        QString batch;
        qint32 count = 0;
        const qint32 batchFirst = start;
        qint32 index = start;
        for (; index <= fetch.lastIndex; ++index) {
            if (!fetch.selected(index))
                continue;
            batch += fetch.request(index).leftJustified(length, u' ', true);
            ++count;
            // Tested after appending: with a limit of 100 and a length of 30, the batch closes at
            // 90, because 90 > 70.
            if (batch.size() > kMaxBatchLength - length)
                break;
        }
        start = index + 1;
        if (count == 0)
            continue;
        // A failed batch only clears complete; later batches are still sent.
        if (!fetch.send(batch) || !fetch.parse(batch, count, length, batchFirst))
            complete = false;
    }
    return complete;
}

} // namespace qme
