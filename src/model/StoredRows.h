#pragma once

// What this run last read of the form's stored design rows: for each of the
// four queries of the design load (groups; fields joined with their
// placements and links; the fields' texts; the form commands), the answers
// of its fetches exactly as the host gave them. The load notes them, and a
// store notes them again inside its transaction; before a store writes anything
// it reads the rows once more and compares (store/StoredRowsCheck.h), so
// that a design another editor stored in the meantime is never written
// over with rows of this one.

#include <array>

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qme {

// The design tables by the query that reads them.
enum class StoredQuery : quint8 { Groups, Fields, Texts, Commands };
inline constexpr int kStoredQueries = 4;

// One fetch's answer: the row count the host gave and the text it wrote
// into the buffer (blanks to the buffer's end included).
struct tRowsAnswer
{
    qint32 rows = 0;
    QString text;

    bool operator==(const tRowsAnswer &) const = default;
};

struct tRowsPrint
{
    enum class State : quint8 {
        // Not read in this run (a design made without a load): nothing to
        // compare.
        NotRead,
        // answers hold every fetch of the query, in order.
        Read,
    };
    State state = State::NotRead;
    QList<tRowsAnswer> answers;

    bool operator==(const tRowsPrint &) const = default;
};

using tStoredRows = std::array<tRowsPrint, kStoredQueries>;

inline tRowsPrint &storedRowsOf(tStoredRows &rows, StoredQuery kind)
{
    return rows[size_t(kind)];
}

} // namespace qme
