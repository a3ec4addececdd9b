#pragma once

// The program-wide state of the layout and design checks.

#include "layout/AlignmentGrid.h"
#include "model/DesignSnapshot.h"

#include <vector>

namespace qme {

// The layout grid of the last layout calculation, indexed by group index
// with the bounds 0 to the upper bound of gaGroups at that calculation.
// Replaced by every gCalculateAlignment and touched by nothing else; the
// preview reads it.
inline std::vector<tAlignGroup> gaAlignment;

// Every design snapshot keeps the grid: a command that gives the design
// back (model/DesignSnapshot.h) gives back the grid its own layout
// calculation replaced.
inline const bool gbAlignmentInDesignSnapshots = gbAddDesignSnapshotPart([] {
    return [grid = gaAlignment] { gaAlignment = grid; };
});

} // namespace qme
