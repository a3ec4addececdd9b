#pragma once

// The record picker of a pick session without its window: the rows it
// shows, the row it opens on, its filter, and the record a choice answers.
// The interactive provider's picker window shows one; tests drive it
// directly.

#include "vemosim/HostCatalog.h"
#include "vemosim/SessionProvider.h"
#include "vemosim/SessionRecord.h"

#include <QList>
#include <QString>
#include <QtCore/qnamespace.h>

namespace qme::sim {

class PickerLogic
{
public:
    // request is a Pick request of the host: its rows in key order, its
    // start row and the format of its return record.
    explicit PickerLogic(SessionRequest request);

    const SessionRequest &request() const { return m_request; }

    // Every column of the table's record layout, in layout order.
    const QList<CatalogColumn> &columns() const { return m_columns; }
    int rowCount() const { return int(m_request.rows.size()); }
    // A cell as shown: a text as stored, a number in decimal digits.
    QString cellText(int row, int column) const;

    // The row the session opens on (the first not below the start key);
    // -1 when none is.
    int startRow() const { return m_request.startRow; }

    // Shows only the rows with a cell holding text, ignoring case; an
    // empty text (or only blanks) shows every row. A current row the
    // filter hides gives way to the first row shown (none when no row is).
    void setFilter(const QString &text);
    QString filter() const { return m_filter; }
    bool isShown(int row) const;
    QList<int> shownRows() const;

    // The row OK would pick: at first the start row; -1 for none.
    int currentRow() const { return m_current; }
    // Makes row current; false, and nothing changes, for a row that is not
    // shown. -1 makes none current.
    bool setCurrent(int row);

    // A key pressed in the filter box, as a list picker takes it there: Up
    // and Down make the shown row before or after the current one current,
    // Page Up and Page Down the one pageRows shown rows away (at least
    // one), each stopping at the first or last shown row; with no current
    // row each makes the first shown row current. Only these keys without
    // Shift, Ctrl, Alt or Meta move; true when key was one of them (also
    // when it could not move), false for any other key, which the box
    // keeps.
    bool moveByKey(int key, Qt::KeyboardModifiers modifiers, int pageRows);

    // What OK answers: the current row, or no choice when there is none.
    SessionAnswer pick() const;
    // The return record the host writes for the current row; an empty
    // record when there is none.
    ReturnRecord record() const;

private:
    SessionRequest m_request;
    QList<CatalogColumn> m_columns;
    QString m_filter;
    QList<bool> m_shown;
    int m_current = -1;
};

} // namespace qme::sim
