#pragma once

// The batch patterns of the store: the data-access query whose rows come
// back in batches of whole records, and the fetchers that complete the
// model from the host with as few 4GL calls as possible (one fixed-width
// request record for every element that still lacks its data, as many
// records per call as fit into kMaxBatchLength characters, and the host's
// answer parsed back into the elements).
//
// Whatever count the host gives for an answer, its readers stop at the end
// of what came back: the host fills the rest of the placeholder with
// blanks, so a record that would begin there was not received.

#include <functional>

#include <QString>
#include <QtGlobal>

namespace qme {

// The length of a host answer without the blanks that fill its placeholder
// after the last record: a record that begins beyond it was not received.
qsizetype gReceivedLength(const QString &answer);

// The records of recordLength characters an answer received: those that
// begin before the end of what it holds. 0 for a length that is not
// positive.
qint32 glReceivedRecords(const QString &answer, qint32 recordLength);

// Whether the count of rows given for an answer matches what was received:
// true when expected is 0 or more and no more than received. Otherwise
// logs "<what>: <expected> rows expected, <received> received" and returns
// false.
bool gbRowCountMatches(const QString &what, qint64 expected, qint64 received);

// Runs the batch loop of query on glObjectSet and closes the query: rows
// per batch R = kMaxBatchLength div recordLength, mode 1, then mode 2 while
// a batch came back with exactly R rows. parse receives each batch that
// came back with the row count the host gave; it reads the rows received
// and returns false when that count does not match them, which ends the
// loop. afterFullBatch runs after a full batch, before the next fetch.
// True when every fetch was answered with a count of 0 or more and every
// batch was parsed completely; false as well for a record length that is
// not positive.
bool gbFetchQueryRows(qint32 query, qint32 recordLength,
                      const std::function<bool(const QString &batch, qint32 rows)> &parse,
                      const std::function<void()> &afterFullBatch = {});

struct tBatchFetch
{
    // The indexes walked, first to last.
    qint32 firstIndex = 1;
    qint32 lastIndex = 0;
    // The length L of one request record.
    qint32 recordLength = 0;
    // Whether the element still lacks its data. Called again by the parser
    // for the same elements, so it must not depend on the walk.
    std::function<bool(qint32 index)> selected;
    // The request record of a selected element, recordLength characters.
    std::function<QString(qint32 index)> request;
    // Sends one batch in one 4GL call; true when the call itself succeeded,
    // the batch then holding the answer with every doubled quote made one.
    std::function<bool(QString &batch)> send;
    // Reads the answer of count records into the elements, walking them
    // again from the batch's first index, and stops at the end of the
    // answer; false when it held fewer than count records.
    std::function<bool(const QString &batch, qint32 count, qint32 recordLength, qint32 firstIndex)>
        parse;
};

// Runs the pattern: from the first index, a batch takes the request of
// every selected element in index order and closes after the record that
// makes it longer than kMaxBatchLength - L (so it never exceeds
// kMaxBatchLength); the next batch begins with the element after the last
// one walked. A batch with at least one record is sent, and parsed only
// when the call succeeded; after a failed call its elements stay as they
// were and are asked for at the next fetch. Nothing is sent when nothing is
// selected or L is not positive. True when every batch sent was answered
// and parsed completely, or when nothing was selected; false as well when
// L is not positive while an element is selected.
bool gRunBatchFetch(const tBatchFetch &fetch);

} // namespace qme
