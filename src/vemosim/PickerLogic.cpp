/*
 * Keeps the state of a row list under a text filter: one shown flag per request row and the index
 * of the current row. That index is either -1 or a shown row; the constructor, the filter and both
 * ways of moving keep it so, which is why the answers test only for -1. Row numbers are the
 * request's own throughout, not positions among the shown rows.
 */
#include "vemosim/PickerLogic.h"

#include <algorithm>
#include <utility>

namespace qme::sim {

PickerLogic::PickerLogic(SessionRequest request) : m_request(std::move(request))
{
    // A table without a layout leaves no columns: cells then read as empty and a filter that is
    // not blank hides every row.
    if (const ImageLayout *layout = findImageLayout(m_request.table))
        m_columns = layout->columns;
    m_shown = QList<bool>(m_request.rows.size(), true);
    const int start = m_request.startRow;
    m_current = start >= 0 && start < rowCount() ? start : -1;
}

QString PickerLogic::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= int(m_columns.size()))
        return {};
    const QVariant value = m_request.rows.at(row).value(m_columns.at(column).name);
    return isNumberValue(value) ? QString::number(value.toLongLong()) : value.toString();
}

void PickerLogic::setFilter(const QString &text)
{
    m_filter = text;
    const QString wanted = text.trimmed();
    for (int row = 0; row < rowCount(); ++row) {
        bool shown = wanted.isEmpty();
        for (int column = 0; !shown && column < int(m_columns.size()); ++column)
            shown = cellText(row, column).contains(wanted, Qt::CaseInsensitive);
        m_shown[row] = shown;
    }
    // Runs only once every flag is rebuilt. A row replaced here is not remembered, so clearing the
    // filter does not bring it back.
    if (m_current >= 0 && !m_shown.at(m_current)) {
        const QList<int> rows = shownRows();
        m_current = rows.isEmpty() ? -1 : rows.constFirst();
    }
}

bool PickerLogic::isShown(int row) const
{
    return row >= 0 && row < rowCount() && m_shown.at(row);
}

QList<int> PickerLogic::shownRows() const
{
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (m_shown.at(row))
            rows.append(row);
    }
    return rows;
}

bool PickerLogic::setCurrent(int row)
{
    if (row != -1 && !isShown(row))
        return false;
    m_current = row;
    return true;
}

bool PickerLogic::moveByKey(int key, Qt::KeyboardModifiers modifiers, int pageRows)
{
    // Keys of the number pad carry KeypadModifier, so that one is let through.
    if (modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return false;
    const int page = qMax(pageRows, 1);
    int step = 0;
    switch (key) {
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Down:
        step = 1;
        break;
    case Qt::Key_PageUp:
        step = -page;
        break;
    case Qt::Key_PageDown:
        step = page;
        break;
    default:
        return false;
    }
    const QList<int> rows = shownRows();
    if (rows.isEmpty())
        return true;
    // Steps count shown rows: with 2, 5 and 9 shown, current 5 and a page of 3, position 1 + 3 is
    // clamped to 2, row 9. The clamp needs the list not to be empty.
    const qsizetype at = rows.indexOf(m_current);
    m_current = at < 0 ? rows.constFirst()
                       : rows.at(std::clamp(at + step, qsizetype(0), rows.size() - 1));
    return true;
}

SessionAnswer PickerLogic::pick() const
{
    if (m_current < 0)
        return SessionAnswer::cancel();
    SessionAnswer answer;
    answer.kind = SessionAnswer::Kind::Pick;
    answer.row = m_request.rows.at(m_current);
    return answer;
}

ReturnRecord PickerLogic::record() const
{
    if (m_current < 0)
        return {};
    return formatReturnRecord(m_request.table, m_request.rows.at(m_current), m_request.format);
}

} // namespace qme::sim
