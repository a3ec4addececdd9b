#pragma once

// The batch pattern of the fetchers that complete the model from the host
// with as few 4GL calls as possible: one fixed-width request record for
// every element that still lacks its data, as many records per call as fit
// into kMaxBatchLength characters, and the host's answer parsed back into
// the elements.

#include <functional>

#include <QString>
#include <QtGlobal>

namespace qme {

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
    // again from the batch's first index.
    std::function<void(const QString &batch, qint32 count, qint32 recordLength, qint32 firstIndex)>
        parse;
};

// Runs the pattern: from the first index, a batch takes the request of
// every selected element in index order and closes after the record that
// makes it longer than kMaxBatchLength - L (so it never exceeds
// kMaxBatchLength); the next batch begins with the element after the last
// one walked. A batch with at least one record is sent, and parsed only
// when the call succeeded; after a failed call its elements stay as they
// were and are asked for at the next fetch. Nothing is sent when nothing is
// selected or L is not positive.
void gRunBatchFetch(const tBatchFetch &fetch);

} // namespace qme
