#pragma once

// The zoom type chosen in the field sheet's zoom list, read by the item
// value of the chosen entry. The list offers only the zoom types that have a
// description, so an entry's position says nothing about its type when the
// host's zoom types leave a gap or begin at 0. The sheet's zoom-type rule,
// the checks of the zoom boxes and the zoom-target zoom all read it here.
//
// Header only, so that the sheet and the checks share it without linking
// each other.

#include "model/globals.h"
#include "platform/SheetControls.h"

#include <QString>

namespace qme {

inline const QString kZoomTypeList = QStringLiteral("cboFieldZoom");

// The name of the zoom type whose value the chosen entry of cboFieldZoom
// carries; "" when no entry is chosen or no zoom type has that value.
inline QString gsChosenZoomType(const SheetControls &controls)
{
    const int entry = controls.listIndex(kZoomTypeList);
    if (entry < 0)
        return QString();
    const int value = controls.itemData(kZoomTypeList, entry);
    if (value < 0 || size_t(value) >= gaZoomTypes.size())
        return QString();
    return gaZoomTypes[size_t(value)].sName;
}

} // namespace qme
