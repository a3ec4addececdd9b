#pragma once

// The enumerated lists of the property sheet: each entry shows a text and
// carries the enumeration value as its item data. Four fixed lists are
// filled from the editor's enumerations, each emptied first; three are
// filled from the constants of one domain when needed. Lists are set by value (msSetEnum)
// and read by value (miGetItemData); the constants of the shown field's
// domain are looked up by name and by description.

#include <QString>
#include <QtGlobal>

namespace qme {

class SheetControls;
struct tSheetVariables;

// mFillFieldType, mFillFieldZoom, mFillLabelPosition, mFillDataAlignment,
// in this order.
void mFillLists(SheetControls &controls);

// cboFieldType: every field type with a description, in value order;
// "workflow.status" only when the session has a main table and the tools
// release is 1800 or more.
void mFillFieldType(SheetControls &controls);
// cboFieldZoom: every zoom type with a description.
void mFillFieldZoom(SheetControls &controls);
// cboLabelPosition and cboLabelPosPict: every label position with a
// description, added to both.
void mFillLabelPosition(SheetControls &controls);
// cboDataAli, emptied first: the data alignments of values 2 and 3 (the
// elements at 1 and 2), also without a description, as far as the
// enumeration has them. Value 1 and the values above 3 are never offered.
void mFillDataAlignment(SheetControls &controls);

// The list emptied and filled with the constants 1 to 255 of the domain in
// element lIndex of gaDomains that have a description, each with its value
// as item data.
void mFillYesValue(SheetControls &controls, qint32 lIndex);
void mFillDefaultValue(SheetControls &controls, qint32 lIndex);
void mFillLinkedValue(SheetControls &controls, qint32 lIndex);

// Selects entry 0, then each next entry in turn until one carries lValue,
// and returns the text of the entry left selected; when none does, entry 0
// is selected again. Every change of the selection runs the list's Click
// rule. An empty list gets no selection and gives "".
QString msSetEnum(SheetControls &controls, const QString &rcCtrl, qint32 lValue);

// The item data of the selected entry, 0 when no entry is selected; a value
// beyond 16 bits is taken as the nearest 16-bit value.
qint16 miGetItemData(SheetControls &controls, const QString &oCtrl);

// The look-ups among the constants 1 to 255 of the domain in element
// domainIndex of gaDomains (an element outside the array reads as an empty
// domain), comparing the whole text with exact case and stopping at the
// first match: the description of the constant named sConstant, or
// sConstant itself; its value, or -1; the value of the first constant with
// the description sDescription, or 255.
QString gsEnumDescription(qint32 domainIndex, const QString &sConstant);
qint32 glEnumIndex(qint32 domainIndex, const QString &sConstant);
qint32 glEnumIndexByDesc(qint32 domainIndex, const QString &sDescription);

// The same look-ups in the domain of the field the sheet shows (element
// mlIndex of gaFields).
QString msGetEnumDescription(const tSheetVariables &sheet, const QString &sConstant);
qint32 mlGetEnumIndex(const tSheetVariables &sheet, const QString &sConstant);
qint32 mlGetEnumIndexByDesc(const tSheetVariables &sheet, const QString &sDescription);

} // namespace qme
