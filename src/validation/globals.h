#pragma once

// The state of the property checks that other subsystems read: inline
// variables only, so that the sheet can include this header without linking
// the checks.

#include <QString>

namespace qme {

// ---- The last accepted values ------------------------------------------------
// What each checked box of the property sheet held when its check last
// passed (or when the sheet was filled), so that a box left unchanged is not
// checked again.
inline QString gsOldFieldName;
inline QString gsOldMessage;
inline QString gsOldDomainPackage;
inline QString gsOldDomainCode;
inline QString gsOldLabelCode;
inline QString gsOldPictLabelCode;
inline QString gsOldLabelLengthSO;
inline QString gsOldLabelHeightSO;
inline QString gsOldLabelLengthMO;
inline QString gsOldLabelHeightMO;
inline QString gsOldGroupLabelCode;
inline QString gsOldLabelLenPict;
inline QString gsOldLabelHghtPict;
// The zoom type by its name (as the enumeration of zoom types has it).
inline QString gsOldZoomType;
inline QString gsOldZoomReturnField;
// The zoom target and its parallel menus: noted by the fill, moved on by
// the target's check, emptied with the boxes when the zoom type changes.
inline QString gsOldFieldZoomTo;
inline QString gsOldParallelMenus;
// The group's column count as its check last accepted it; the fill does
// not note it, so it carries over from the sheet shown before.
inline QString gsOldGroupCols;

// The picture name as the picture-name check last saw it, whichever picture
// it belonged to: not noted when a sheet is filled.
inline QString gsOldPictFieldName;

// The main table (8 characters) of the session the field zooms to, "" when
// unknown; the field fill empties it and the zoom-target rule sets it. The
// sheet's start keys read it.
inline QString gsZoomSessionTable;

} // namespace qme
