#pragma once

// The property sheet's side of the start keys: the key sources read from
// its boxes as they stand, and the table the shown table field refers to.

#include <QString>

namespace qme {

class SheetControls;
struct tSheetVariables;

// Builds the start key named sTableName into sBuf (see host/StartKeys.h)
// from the sheet's boxes as they stand, the sheet's kind (the Tag of
// "frm_Properties") and gsZoomSessionTable; tables' VRCs come from the
// host, the reference table from msGetRefTable below.
void mSetKeyInBuf(SheetControls &controls, const tSheetVariables &sheet,
                  const QString &sTableName, QString &sBuf, bool bZoomFieldName);

// The table the table field shown on the sheet refers to. False, without
// looking further, unless the field is a table field with a reference
// (mbCurrentIsTableField and mbCurrentTableRef). Otherwise the table-field
// picker is loaded (hidden) when it is not yet, and the first row of
// gaTableFields from 1 whose field name equals, with exact case, the part
// of txtFieldName behind its first "." (all of it without one) gives its
// reference package, module and number; false with the outputs unchanged
// when no row matches or the row's reference package is empty.
bool msGetRefTable(SheetControls &controls, const tSheetVariables &sheet, QString &sPack,
                   QString &sMod, QString &sTableNr);

} // namespace qme
