#pragma once

// The zoom sessions of the property sheet: a zoom button (or Ctrl+B in its
// box) starts a host session on one of the dictionary tables, positioned at
// a start key built from the sheet's boxes; the user picks a record, whose
// asked-for columns come back in a result buffer; the zoom writes them into
// its box and companions and, for most zooms, checks the box at once
// through the sheet's focus check.
//
// Every zoom runs one sequence (guard, previous texts, buffer, start key,
// session, refused rule, read-only guard, new text, empty rule, check,
// focus), driven by two tables: the sessions (which host session on which
// table, the key set, the buffer length, the columns and the column set
// they are read with) and the behaviour of the eight plain zooms after the
// session. The zoom target and the return field, which choose their
// session or find their table first, are in validation/ZoomTargets.h.
//
// The handlers reach the sheet only through its controls and its
// callbacks; they show no message of their own.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qme {

class SheetControls;
class SheetCallbacks;

// The sessions a zoom can start, one per row of the session table.
enum class ZoomSession {
    FieldName,
    FieldLabel,
    GroupLabel,
    PictureLabel,
    Domain,
    Message,
    ParentTable,
    SearchField,
    ZoomTargetSession,
    ZoomTargetMenu,
    ReturnField,
};

// One row of the session table.
struct tZoomSessionRow
{
    ZoomSession zoom;
    const char *session;   // the host session's code
    const char *table;     // the dictionary table it runs on
    const char *keySet;    // the start key's name (the sheet's mSetKeyInBuf)
    bool bZoomFieldName;   // the start key's field-name flag
    const char *lengthSet; // the column set whose record length sizes the buffer, or
    qint16 fixedLength;    // this length when lengthSet is null
    QStringList columns;   // asked for, in this order
    const char *readWith;  // the column set the returned columns are read with
};

// Every row, in the order of ZoomSession.
const QList<tZoomSessionRow> &gZoomSessionTable();
const tZoomSessionRow &gZoomSessionRow(ZoomSession zoom);

// The column list of a row as the host is sent it: the names joined by
// " ,", nothing before the first or after the last ("clab ,leng ,lhgt").
QString gsZoomColumnList(const tZoomSessionRow &row);
// The length of the row's result buffer: its fixed length, or the numeric
// value of the record length of its length set (0 for a text that is no
// number).
qint16 giZoomBufferLength(const tZoomSessionRow &row);

// The record a session handed back, read by column name with the row's
// column set: texts trimmed, numbers as the text of their value.
class tZoomRecord
{
public:
    tZoomRecord(const tZoomSessionRow &row, const QString &record) : m_row(row), m_record(record) { }
    // The column's text, trimmed.
    QString text(const char *column) const;
    // The column as the text of its numeric value ("020" -> "20", blank -> "0").
    QString number(const char *column) const;
    // Package, module, table number, "." and field name: a table field's
    // name as the field-name box holds it; it ends in "." when nothing was
    // chosen.
    QString tableFieldText() const;

private:
    const tZoomSessionRow &m_row;
    QString m_record;
};

// Runs the row's session: the buffer of blanks, the start key from the
// sheet, the session with the windows locked. False when the host refused
// the session or the call failed (record then unchanged blanks); true
// otherwise, with the record the host handed back (blanks when nothing was
// chosen).
bool gbRunZoomSession(SheetCallbacks &sheet, const tZoomSessionRow &row, QString &sRecord);

// The Click handlers of the eight plain zooms.
void cmdFieldNameZoom_Click(SheetControls &controls, SheetCallbacks &sheet);
void cmdLabelsZoom_Click(SheetControls &controls, SheetCallbacks &sheet);
void cmdGroupLabelsZoom_Click(SheetControls &controls, SheetCallbacks &sheet);
void cmdLabelsZoomPict_Click(SheetControls &controls, SheetCallbacks &sheet);
void cmdDomainZoom_Click(SheetControls &controls, SheetCallbacks &sheet);
void cmdMessageZoom_Click(SheetControls &controls, SheetCallbacks &sheet);
void cmdParentTableZoom_Click(SheetControls &controls, SheetCallbacks &sheet);
void cmdZoomSearchDesc_Click(SheetControls &controls, SheetCallbacks &sheet);

} // namespace qme
