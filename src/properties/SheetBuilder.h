#pragma once

// Makes the property sheet's widgets from rows of the inventory.

#include "validation/SheetInventory.h"

#include <QHash>
#include <QString>

#include <span>

class QButtonGroup;
class QTabBar;
class QWidget;

namespace qme {

// What the builder made: every row's widget by control name (object name =
// control name), one exclusive button group per frame holding option
// buttons, the tab strip when the rows have one, and for each control that
// lies over others in its frame's grid the controls beneath it.
struct SheetWidgets
{
    QWidget *window = nullptr;
    QHash<QString, QWidget *> controls;
    QHash<QString, QButtonGroup *> optionGroups; // by frame name
    QTabBar *tabBar = nullptr;
    QHash<QString, QStringList> beneath; // by the control lying over them
};

// Makes every control of rows inside window, with the design-time settings
// of the table (caption or initial text, hidden, disabled, read-only).
//
// The window's own controls are placed by their geometry, which the sheet
// sets; inside a frame, controls are placed in a grid by the frame's
// arrangement (SheetLayout), so a hidden control takes no room. A control
// that lies over another stands above it; showing only one of them is the
// caller's part. Controls of rows the arrangement does not name go below
// the others, one to a row.
// The tab strip is a tab bar with seven tabs above the page frames, which
// the sheet shows and hides itself.
// Buttons, zoom buttons and the tab bar take the focus on a click; labels,
// frames and images never take it. No button is a default button.
SheetWidgets buildSheetWidgets(QWidget *window, std::span<const SheetControlRow> rows);

} // namespace qme
