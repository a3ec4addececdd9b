#pragma once

// The form-command session's list without its window: the kxadv316 rows of
// one form, edited in place, and the edits that turn the rows the session
// opened with into the rows it closes with.
//
// The serial number sern is each row's key and is not edited: a new row
// takes the next one (one above the highest the list has held). The other
// columns (btyp, mscf, sequ) take what their column takes.

#include "vemosim/SessionProvider.h"

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace qme::sim {

class SessionCommandList
{
public:
    // rows: the form's kxadv316 rows (every stored column); formKey: the
    // form key the rows share (see SessionRequest::formKey).
    SessionCommandList(const QList<QVariantMap> &rows, QVariantMap formKey, int bytesPerChar = 1);

    // The columns shown, in order: btyp, sern, mscf, sequ.
    static QStringList columns();
    static bool isEditable(const QString &column);

    int count() const { return int(m_rows.size()); }
    QVariant value(int row, const QString &column) const;
    // A value as shown: a text as stored, a number in decimal digits.
    QString text(int row, const QString &column) const;

    // Appends a row with the next sern and empty values; its index.
    int addRow();
    // Drops the row; false when there is none at row.
    bool removeRow(int row);
    // Sets an editable column of row from the text typed: a number column
    // takes a whole number, a text column a text that fits. False, with the
    // reason, when the column or the text is refused; nothing changes then.
    bool setText(int row, const QString &column, const QString &text, QString *reason = nullptr);

    // Deletes of the rows removed, updates of the rows changed (their key
    // and the columns that differ), inserts of the rows added (the whole
    // row with the form key), in this order.
    QList<RowEdit> edits() const;
    // OK: the edits; no choice when nothing changed.
    SessionAnswer answer() const;

private:
    struct Row
    {
        QVariantMap values;
        // The row as the session opened with it; empty for a row added.
        std::optional<QVariantMap> original;
    };

    QVariantMap keyOf(const QVariantMap &values) const;

    QList<Row> m_rows;
    QList<QVariantMap> m_removed;
    QVariantMap m_formKey;
    int m_bytesPerChar = 1;
    qint64 m_highestSern = 0;
};

} // namespace qme::sim
