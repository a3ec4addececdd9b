#pragma once

// The link rebuild: brings the group and field links of the records in line
// with the main tree, which is the truth about the structure of the design.
//
// After a rebuild every live field in the tree has an omod, the omods
// increase in tree order, every link matches the tree, and each run of
// fields that stands beside sub-groups sits in a freshly made virtual group
// (a group without a tree node). Omods are computed in 32 bits: when they
// would pass 32767, gbOmodOverflow is set and the fields are numbered 10,
// 20, 30, ... in tree order instead, so no 16-bit member wraps.

#include <QtGlobal>

namespace qme {

class Node;

// The rebuild: loads the form commands when gbCommandsNotLoaded is set,
// frees the old virtual groups, renumbers the omods, links every group and
// field from the main tree's root and verifies the result. A link found
// wrong, or a field after a group in a group without sub-groups, shows a box
// ("Internal Error" for the latter); nothing is repaired and the rebuild
// completes. False, with nothing changed, when the commands were due and
// could not be read (the load has told the user): a command that needs
// the links stops.
[[nodiscard]] bool gRebuildPointers();

// Rebuilds the omod list from the main tree and makes the omods increase in
// tree order, changing as few as it can: a run of out-of-order omods is
// spread over the gap before the next in-order omod, or, when the gap is too
// small, the omods from the run on are pushed up one by one.
void mRenumberOmods();

// Appends every live field and picture below node, in pre-order, to the
// omod list from entry next on. A field without an omod gets the largest
// omod met so far plus 10. Sets gbOmodOverflow when the running maximum
// passes 32000.
void gBuildOmodList(const Node *node, qint32 &next, qint32 &max);

// Link the group of node and everything below it at level (the root call
// starts with 0 and becomes 1), and the child fields of a field node.
void mLinkGroupNode(const Node *node, qint32 &level);
void mLinkChildFields(const Node *node);

// The checks of the rebuild; each wrong link shows one box (OK only).
void mVerifyLinks(const Node *node);
void mVerifyFieldLinks(qint32 slot, const Node *node);
void mVerifyGroupLinks(qint32 index);
void mVerifyFirstField(qint32 index);

// The slot of the field with omod in the omod list; 0 when no entry has it.
qint32 gvFieldIndexByOmod(qint32 omod);

// Repairs the links of the form commands before a store: a field command
// follows its field's new omod; the command of a freed group or field (or
// of one its link does not name) becomes a session command; a command
// whose link or type differs from the host's is flagged. Commands marked
// for deletion (lLinkId -1) are left alone.
void gFixCommandLinks();

} // namespace qme
