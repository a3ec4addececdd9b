/*
 * Compares the form's stored design rows with the answers noted in gaStoredRows, and renews those
 * notes by reading again. Both functions walk the same fixed list of queries and define each one
 * anew. The check changes no notes and ends at the first outcome other than Same; the second
 * reading replaces the notes only as a whole.
 */
#include "store/StoredRowsCheck.h"

#include "model/globals.h"
#include "store/DesignQueries.h"

namespace qme {

namespace {

constexpr StoredQuery kStoredQueryOrder[kStoredQueries]
    = {StoredQuery::Groups, StoredQuery::Fields, StoredQuery::Texts, StoredQuery::Commands};

StoredRowsCheck compareWithNoted(StoredQuery kind, const tRowsPrint &noted)
{
    tDesignQuery design;
    const qint32 query = glDefineDesignQuery(kind, design);
    if (query <= 0)
        return StoredRowsCheck::Unreadable;
    // Counts the batches that matched so far, and so is also the index of the noted answer the
    // next batch must equal.
    qsizetype next = 0;
    bool differs = false;
    const bool complete = gbReadDesignQuery(query, design, [&](const QString &batch, qint32 rows) {
        if (next >= noted.answers.size() || noted.answers.at(next).rows != rows
            || noted.answers.at(next).text != batch) {
            // The rest is not needed: the query is closed at once.
            differs = true;
            return false;
        }
        ++next;
        return true;
    });
    // Tested before complete: a reading broken off at a difference could otherwise pass for an
    // unreadable one.
    if (differs)
        return StoredRowsCheck::Differs;
    if (!complete)
        return StoredRowsCheck::Unreadable;
    // Catches rows that are gone from the end: with three noted answers and two matching batches,
    // next is 2 and the result is Differs.
    return next == noted.answers.size() ? StoredRowsCheck::Same : StoredRowsCheck::Differs;
}

} // namespace

StoredRowsCheck gCheckStoredRows()
{
    for (const StoredQuery kind : kStoredQueryOrder) {
        const tRowsPrint &noted = storedRowsOf(gaStoredRows, kind);
        if (noted.state != tRowsPrint::State::Read)
            continue;
        const StoredRowsCheck outcome = compareWithNoted(kind, noted);
        if (outcome != StoredRowsCheck::Same)
            return outcome;
    }
    return StoredRowsCheck::Same;
}

bool gRereadStoredRows()
{
    // Read into a copy: only a read of every noted query replaces the notes.
    tStoredRows reread = gaStoredRows;
    for (const StoredQuery kind : kStoredQueryOrder) {
        tRowsPrint &noted = storedRowsOf(reread, kind);
        if (noted.state == tRowsPrint::State::NotRead)
            continue;
        tDesignQuery design;
        const qint32 query = glDefineDesignQuery(kind, design);
        // The callback accepts every batch, as the reading is here to fill noted; a failure
        // returns early and drops the copy.
        if (query <= 0
            || !gbReadDesignQuery(
                query, design, [](const QString &, qint32) { return true; }, &noted))
            return false;
    }
    gaStoredRows = std::move(reread);
    return true;
}

} // namespace qme
