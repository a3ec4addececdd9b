#pragma once

// The records of the host's sessions: the start key a session opens on and
// the return record of a pick.
//
// Return record. The columns asked for (the list split at ",", names
// trimmed, in the order asked, a name may come twice) of the chosen row,
// each as the record-image writer writes it in the layout of the session's
// table (fixed text left-aligned, numbers zero-filled, multibyte text
// padded or compact as the host is set, with its terminator); then blanks
// to the length of the buffer received. A record longer than the buffer is
// cut to it, as the echo would.
//
// Start key. The leading key columns of the table, read with the
// record-image reader in the table's layout: numbers may carry "+", and a
// key may be shorter than the full key (it holds the columns that start
// inside it; a text column cut by its end compares as the part it holds).
// The session opens on the first row in key order whose key is not below
// the values read.

#include "vemosim/HostErrors.h"
#include "vemosim/RecordImage.h"
#include "vemosim/SessionProvider.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qme::sim {

// The names of a column list, trimmed; empty when the list holds nothing
// but blanks. "clab ,leng ,lhgt" gives clab, leng, lhgt; an empty name
// between two commas stays (and is no column).
QStringList splitColumnList(const QString &columns);

struct ReturnRecord
{
    // HostError::None; UnknownTableOrColumn for a table without a record
    // layout or a name that is no column of it; what the writer refused
    // otherwise.
    qint32 error = HostError::None;
    QString reason;
    QString record;

    bool ok() const { return error == HostError::None; }
};

// Whether every name of columns is a column of table's record layout.
ReturnRecord checkReturnColumns(const QString &table, const QString &columns);

// The return record of row (a row of table as the dictionary gives it) in
// format. An empty column list gives an empty record.
ReturnRecord formatReturnRecord(const QString &table, const QVariantMap &row,
                                const RecordFormat &format);

struct StartKey
{
    // HostError::None; UnknownTableOrColumn for a table without a layout;
    // WrongArguments for a key the reader refuses (letters in a number).
    qint32 error = HostError::None;
    QString reason;
    // The leading key columns the key holds, in key order.
    QList<ColumnValue> values;

    bool ok() const { return error == HostError::None; }
};

StartKey readStartKey(const QString &table, const QString &startKey, int bytesPerChar);

// Below 0 when row's key is below key, 0 when the columns key holds are
// equal, above 0 otherwise. Texts compare by character code, as the
// dictionary orders them; numbers by value.
int compareWithStartKey(const QVariantMap &row, const QList<ColumnValue> &key);

// The first of rows (in key order) whose key is not below key; -1 when
// none is.
int startRowOf(const QList<QVariantMap> &rows, const QList<ColumnValue> &key);

} // namespace qme::sim
