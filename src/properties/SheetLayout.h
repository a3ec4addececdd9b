#pragma once

// Where the property sheet's controls stand inside their containers: for
// every frame of the sheet a small grid of cells by control name. The
// window's own controls are not here; the sheet places them by their twips.

#include <QStringView>

#include <array>
#include <span>

namespace qme {

// A column span that reaches to the last column of the container's grid.
inline constexpr int kSheetRestOfRow = -1;

// The place of one control in its container's grid. Controls that share a
// row and a column stand side by side in that cell, in the order of the
// table (a box, then its zoom button); a control that lies over another
// shares the cell without standing beside it, and while it is shown it is
// the one the user sees and reaches there.
struct SheetLayoutCell
{
    const char *control;
    int row = 0;
    int column = 0;
    int columnSpan = 1; // kSheetRestOfRow: to the last column
    int rowSpan = 1;
    bool over = false;
};

inline constexpr int kSheetLayoutColumns = 4;

// One container's arrangement: its cells, and how its spare width is shared
// among its columns (a caption column takes none).
struct SheetLayout
{
    const char *container;
    std::span<const SheetLayoutCell> cells;
    std::array<int, kSheetLayoutColumns> columnStretch {};
};

// The arrangement of every container of the sheet.
std::span<const SheetLayout> sheetLayouts();

// The arrangement of a container, or null when the sheet has none for it.
const SheetLayout *findSheetLayout(QStringView container);

} // namespace qme
