/*
 * Keeps each row the session opened with beside a copy of its starting values, and works out the
 * changes by comparing the two when asked. Adding, removing and setting text alter only the
 * current values and the list of removed rows; nothing is written to the dictionary here. The
 * edits are rebuilt from that state on each call, so asking for an answer changes nothing and can
 * be repeated after further typing. Row numbers are positions in the current list, and removing a
 * row moves those after it down by one.
 */
#include "vemosim/SessionCommandList.h"

#include "vemosim/HostCatalog.h"

#include <utility>

namespace qme::sim {

namespace {

const QString kTable = QStringLiteral("kxadv316");
const QString kSern = QStringLiteral("sern");

const CatalogColumn *commandColumn(const QString &name)
{
    const StoredTable *table = findStoredTable(kTable);
    return table ? table->column(name) : nullptr;
}

} // namespace

SessionCommandList::SessionCommandList(const QList<QVariantMap> &rows, QVariantMap formKey,
                                       int bytesPerChar)
    : m_formKey(std::move(formKey)),
      m_bytesPerChar(isValidBytesPerChar(bytesPerChar) ? bytesPerChar : 1)
{
    // Both copies start equal, so an untouched row yields no edit. With no rows the highest sern
    // stays 0 and the first row added gets 1.
    for (const QVariantMap &row : rows) {
        m_rows.append({row, row});
        m_highestSern = qMax(m_highestSern, row.value(kSern).toLongLong());
    }
}

QStringList SessionCommandList::columns()
{
    return {QStringLiteral("btyp"), kSern, QStringLiteral("mscf"), QStringLiteral("sequ")};
}

bool SessionCommandList::isEditable(const QString &column)
{
    return column != kSern && columns().contains(column);
}

QVariant SessionCommandList::value(int row, const QString &column) const
{
    if (row < 0 || row >= count())
        return {};
    return m_rows.at(row).values.value(column);
}

QString SessionCommandList::text(int row, const QString &column) const
{
    const QVariant v = value(row, column);
    return isNumberValue(v) ? QString::number(v.toLongLong()) : v.toString();
}

int SessionCommandList::addRow()
{
    QVariantMap values = m_formKey;
    // The counter only rises: after row 8 is added and removed, the next one gets 9, not 8 again.
    values.insert(kSern, ++m_highestSern);
    values.insert(QStringLiteral("btyp"), qint64(0));
    values.insert(QStringLiteral("mscf"), QString());
    values.insert(QStringLiteral("sequ"), qint64(0));
    m_rows.append({values, std::nullopt});
    return count() - 1;
}

bool SessionCommandList::removeRow(int row)
{
    if (row < 0 || row >= count())
        return false;
    const Row removed = m_rows.takeAt(row);
    // A row added in this session has no stored counterpart, so removing it leaves no delete
    // behind.
    if (removed.original)
        m_removed.append(*removed.original);
    return true;
}

bool SessionCommandList::setText(int row, const QString &column, const QString &text,
                                 QString *reason)
{
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (row < 0 || row >= count())
        return refuse(QStringLiteral("there is no row %1").arg(row + 1));
    const CatalogColumn *catalogColumn = commandColumn(column);
    if (!isEditable(column) || !catalogColumn)
        return refuse(QStringLiteral("%1 cannot be changed").arg(column));

    QVariant typed = text;
    if (catalogColumn->isNumber()) {
        bool ok = false;
        // Blanks around the digits are dropped, so " 12 " gives 12, while "1.5" and an empty text
        // are refused.
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (!ok)
            return refuse(QStringLiteral("%1 takes a whole number").arg(column));
        typed = number;
    }
    const CheckedValue checked = checkColumnValue(*catalogColumn, typed, m_bytesPerChar);
    if (!checked.ok())
        return refuse(checked.reason);
    m_rows[row].values.insert(column, checked.value);
    return true;
}

QVariantMap SessionCommandList::keyOf(const QVariantMap &values) const
{
    QVariantMap key;
    if (const StoredTable *table = findStoredTable(kTable)) {
        for (const QString &column : table->key)
            key.insert(column, values.value(column));
    }
    return key;
}

QList<RowEdit> SessionCommandList::edits() const
{
    QList<RowEdit> edits;
    for (const QVariantMap &removed : m_removed)
        edits.append({RowEdit::Op::Delete, kTable, keyOf(removed)});
    for (const Row &row : m_rows) {
        if (!row.original)
            continue;
        // The key goes in first so that an update names its row. The map is therefore not empty
        // even without changes, which is why a separate flag is kept. A sequ set from 10 to 20 and
        // back to 10 yields no update.
        QVariantMap changed = keyOf(row.values);
        bool differs = false;
        for (const QString &column : columns()) {
            if (isEditable(column) && row.values.value(column) != row.original->value(column)) {
                changed.insert(column, row.values.value(column));
                differs = true;
            }
        }
        if (differs)
            edits.append({RowEdit::Op::Update, kTable, changed});
    }
    for (const Row &row : m_rows) {
        if (!row.original)
            edits.append({RowEdit::Op::Insert, kTable, row.values});
    }
    return edits;
}

SessionAnswer SessionCommandList::answer() const
{
    SessionAnswer answer;
    answer.edits = edits();
    // Without edits the kind stays at the default of SessionAnswer.
    if (!answer.edits.isEmpty())
        answer.kind = SessionAnswer::Kind::Edits;
    return answer;
}

} // namespace qme::sim
