#pragma once

// The last accepted values of the property checks, seeded when the sheet
// has been filled for a node, so that the first check of a box asks the
// host only when the user changed the box.

#include <QString>

namespace qme {

class SheetControls;

// kind is the sheet's Tag. The group sheet notes only its label code; every
// other sheet notes the field page's boxes as they stand, the zoom target
// with its parallel menus among them, and the zoom type by the name of the
// chosen entry's type, which is what the zoom-type rule compares.
void gSaveOldValues(const SheetControls &controls, const QString &kind);

} // namespace qme
