#pragma once

// What a Save makes of the records a paste placed, made at the paste so that
// the design shown is the one the Save stores.

namespace qme {

class Node;

// For the nodes under top and top itself only, by where their nodes stand:
// clears a field's linked value under a parent that is no option set and
// the dependent flag of a field with neither a parent field nor a field or
// group before it, as the Save's clean-up does; and gives a group
// with child nodes the "check boxes only" mark the layout gives it (only
// check boxes and option sets among the fields it holds, no sub-group).
// No record outside the pasted nodes is changed.
void gCleanUpPasted(const Node *top);

} // namespace qme
