#pragma once

// The text row of a field in kxadv302: its input/reference expression
// (inpc), its default value (defa) and its synchronised-field flag
// (za_prop), beside columns written with fixed values. The two texts are
// multibyte columns, so a fetched row is as long as its texts make it.

#include "model/Records.h"

#include <QString>
#include <QtGlobal>

namespace qme {

// The column list of the text query, exactly as the host is sent it:
// "kxadv302.cpac, kxadv302.sequ, kxadv302.za_prop,kxadv302.inpc,kxadv302.defa".
QString gsTextQueryColumns();

// Reads the text rows of the form (fieldSequence 0) or of the field in
// that slot into gaFields, with one query on glObjectSet on the form-key
// condition of kxadv302 (narrowed to the one field), fetched in batches of
// 32750 div the record length rows while a batch comes back full. Logs
// "----- Loading Table 302 -----" and "----- Table 302 Loaded -----" and
// shows the busy pointer meanwhile. Nothing is read, and no field is
// marked, when the condition is refused, the query cannot be defined or the
// first fetch is refused or fails; a later failed fetch ends the reading.
// True when every row was read: false when the query was not defined, a
// fetch was refused or failed, or a batch held fewer rows than its count.
// A form or field without a row counts as read. Callers that mark a field
// as loaded do so only on true, so that a load that did not run is asked
// for again and its texts are never stored as if they had been read.
bool gLoadTable302(qint32 fieldSequence);

// Parses the rows of one successful fetch. When fieldSequence is 0 on
// entry, every slot 1 to giNrOfFields is first marked as loaded. Each row
// then names its slot in sequ (fieldSequence takes it), marks it loaded
// and, unless its cpac is blank, sets b302Exists, bSyncField, sInpRefExpr
// and, for a field whose bDefault is set, sDefaultValue; a blank cpac
// stands for no row (b302Exists False, sInpRefExpr kNoTextRowExpression,
// sDefaultValue empty). A row whose sequ is no slot 1 to giNrOfFields is logged and
// passed over. The next row begins after this row's defa terminator;
// recordLength is not needed for that. Reading stops at the end of what the
// batch received, whatever rowCount says: true when rowCount rows were
// there, false (with a log line) when fewer were or rowCount is negative.
bool gParse302Records(const QString &batch, qint32 rowCount, qint32 recordLength,
                      qint32 &fieldSequence);

// The value pairs of the text row of the field in slot fieldIndex: the form
// key pairs, then sequ, conv 0, adju 0, ille "", lega "", divf 0, rndm 0,
// rang "", ranm "", itfo "", inpc, defa (whatever bDefault holds), cnow "",
// za_prop, zb_mgui 1, zc_mcur 2. Also sets gsRecordValues. A slot outside
// gaFields gives an empty text.
QString msBuild302Values(qint16 fieldIndex);

// Gives f the texts of a field without a text row, those of a new field:
// the expression kNoTextRowExpression, no default value, not synchronised.
// The load gives them to every field before it reads the rows there are.
void gTakeNoTextRow(tField &f);
// Whether the texts of the field in slot fieldIndex differ from those a
// load leaves a field without a text row (gTakeNoTextRow): a new field
// needs its row written to keep them.
bool gbTextRowNeeded(qint16 fieldIndex);
// Gives the field in slot fieldIndex the texts the next load reads back
// from the text row the store writes of it now (written: a default value
// only with bDefault set), or leaves a field without one. Whether its row
// exists (b302Exists) stays as it is.
void gReadBackTextRow(qint16 fieldIndex, bool written);

} // namespace qme
