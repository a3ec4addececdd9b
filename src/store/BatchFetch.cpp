#include "store/BatchFetch.h"

#include "store/globals.h"

namespace qme {

void gRunBatchFetch(const tBatchFetch &fetch)
{
    const qint32 length = fetch.recordLength;
    if (length <= 0)
        return;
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
            if (batch.size() > kMaxBatchLength - length)
                break;
        }
        start = index + 1;
        if (count > 0 && fetch.send(batch))
            fetch.parse(batch, count, length, batchFirst);
    }
}

} // namespace qme
