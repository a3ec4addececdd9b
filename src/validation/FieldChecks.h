#pragma once

// The checks of the field and picture pages' own boxes: the field and
// picture names (with the table-field look-up that loads a table field's
// definition into the sheet), the element, the field type, the search
// field, the three lengths, the display format, the domain, the default
// value, the two expressions and the URL/text-area control.
//
// Each check takes the sheet's controls (the box by its name where the
// check names it) and returns true to accept. A refusal shows its own
// message (exclamation icon, OK) and returns false; the caller moves the
// focus. The sheet's own rules are reached through sheetCallbacks().

#include <QString>
#include <QtGlobal>

namespace qme {

class SheetControls;
struct tDomain;

// ---- The shown field -------------------------------------------------------------------

// The gaFields index that follows the two-character prefix of the key of the
// main tree's selected node; -1 when no main window, no selection or no field
// slot, which no record takes a domain for.
qint32 glShownFieldIndex();
// The domain record of the shown field; an empty record (data type 0, no
// constants) when its index is 0 or outside gaDomains.
const tDomain &gShownDomain();

// ---- Names, element, type, search field ------------------------------------------------

bool mbValidateElement(SheetControls &c);
bool mbValidateFieldType(SheetControls &c);
// Characters 6 to 8 read as a number (an optional sign, digits, at most one
// decimal point, blanks around them) and character 9 is ".".
bool mbLooksLikeTableField(const QString &name);
// Whether the host knows the table and its field; name is replaced by the
// field part padded to the width of a table-field name.
bool mbTableFieldExists(QString &name);
// The field or picture name as the sheet's name checks keep it, whatever
// case it was typed or pasted in: folded to lower case. Every road that
// takes a name the user gave (the sheet's two name boxes, the paste) keeps
// it so, and asks gbLoadRemovesField of the name so kept.
inline QString gsFieldNameAsKept(const QString &sName)
{
    return sName.toLower();
}
bool mbValidateFieldName(SheetControls &c);
bool mbValidatePictFieldName(SheetControls &c);
bool mbValidateSearchDesc(SheetControls &c);

// ---- Lengths, format, domain, value ----------------------------------------------------

bool mbValidateMinInpLen(SheetControls &c);
bool mbValidateMaxInpLen(SheetControls &c);
bool mbValidateMaxDispLen(SheetControls &c);
bool mbValidateDisplayFormat(SheetControls &c);
// The package box first, then the code box.
bool mbValidateDomain(SheetControls &c, const QString &packageBox, const QString &codeBox);
bool mbValidateDefaultValue(SheetControls &c);
bool mbValidateLangUnitExpr(SheetControls &c);
bool mbValidateInpRefExpr(SheetControls &c);
bool mbValidateUrlArea(SheetControls &c);

} // namespace qme
