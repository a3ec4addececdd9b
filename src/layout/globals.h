#pragma once

// The program-wide state of the layout and design checks.

#include "layout/AlignmentGrid.h"

#include <vector>

namespace qme {

// The layout grid of the last layout calculation, indexed by group index
// with the bounds 0 to the upper bound of gaGroups at that calculation.
// Replaced by every gCalculateAlignment and touched by nothing else; the
// preview reads it.
inline std::vector<tAlignGroup> gaAlignment;

} // namespace qme
