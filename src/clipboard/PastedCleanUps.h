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

// The index of the first group under top, top itself first and then in
// tree order, that is repeating where the property sheet could not have
// made it so: its repeating-group check box is enabled only where the rule
// allows a repeating group (gbCanBeRepeatingGroup), and a Save asks about
// any other. -1 when there is none. Clearing the flag would change what the
// user sees of the copy, so the paste refuses such a copy instead.
qint32 glRepeatingWhereSheetCouldNot(const Node *top);

} // namespace qme
