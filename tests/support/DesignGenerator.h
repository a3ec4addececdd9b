#pragma once

// Generates a whole, valid design of a chosen number of fields, for tests
// and benchmarks that need a large realistic form rather than a hand-made
// one. The same field count and seed always give the same design.
//
// The design is built with DesignBuilder, so every group, field and picture
// has its record and its node in the given tree, with the node keys the
// main tree uses. It mixes what real forms hold:
//   - a repeating overview group as the form's first child;
//   - runs of fields directly beside sub-groups (under the form and inside
//     groups), which the link rebuild turns into virtual groups;
//   - groups with alignment id 0, groups sharing a positive id +k together
//     with a group of id -k, and groups keeping their default id -index;
//   - groups shown with a group box, and groups nested three levels deep;
//   - a form whose iGroupWidth is 100 or 101 (the latter puts an extra line
//     above every level-1 group), chosen by the seed;
//   - groups holding only check boxes and option sets;
//   - child chains that stand behind their parent (bImmediateBehind) and
//     chains in the next layout column, and later children that open rows;
//   - labels beside and above their controls, fields without a label,
//     check boxes, list boxes, option sets, multi-line texts, pictures and
//     label-only fields.
//
// At most 60 runs of fields stand beside sub-groups, well inside the spare
// group slots the rebuild takes its virtual groups from.
//
// Fields get children only where the editor's own insert-position rule lets
// them: a field standing directly in a group, or the first child of a field
// that may hold several, may hold several children; every other field holds
// one child at most. So the editor's tree fill takes the design in as it is
// and a load moves no field; stored and loaded again by the editor, the
// design comes back with no field or real group changed.
//
// The model is left as a design load leaves it: groups 1 upward with their
// nodes and exact iNrOfSubGroups, then as many free group slots as real
// groups plus 100; field slots 1 to fieldCount in tree order with omods 10,
// 20, 30, ... and 200 free field slots after them; every domain the fields
// name is loaded (data type, lengths, constants of enumerated domains), so
// the domain and constant fetchers ask the host nothing; label texts are
// filled; a few fields leave nDomainIndex 0 for the layout to resolve from
// their domain package and code. No field has a display format: a field's
// wanted length stands in its iMaxDispLen (iMaxInpLen holds the decimals of
// numbers), and iFieldLength holds what the domain fetcher computed from it
// when the load fetched the domains. Pictures
// name no domain and carry what a load gives them: the editor's picture
// length of 20 as iFieldLength whatever their width, their width also as
// iMaxDispLen and their picture height also as iFieldHeight.
// gbCommandsNotLoaded is False, so the link rebuild and the layout
// calculation need no host.
//
// The design is valid for the design checks: one repeating group, first
// child of the form with no repeating group above or below it; option sets
// without children; no beside-placed groups; the form without tab pages;
// every field name unique; labels above only with a label code; and no line
// wide enough to put a control beyond character column 255.
//
// Links (Grpi, the parent, next and child omods, the group chain) are not
// set: the link rebuild (gRebuildPointers, also run by the layout
// calculation) makes them from the tree, as it does for a loaded design.

#include <QtGlobal>

namespace qme {
class Node;
class NodeTree;
} // namespace qme

namespace qme::test {

struct GeneratedDesign
{
    Node *form = nullptr; // the root node "g_0"
    qint32 fieldCount = 0; // live fields and pictures: slots 1 to fieldCount
    qint32 groupCount = 0; // real groups with a node: elements 1 to groupCount
    qint32 fieldRuns = 0; // runs of field nodes beside sub-groups: the virtual
                          // groups the link rebuild will make
};

// Empties the model and the tree and generates the design of fieldCount
// fields (at least 0) from seed. The tree is usually the main window's
// tvwGroups, the one the link rebuild reads.
GeneratedDesign generateDesign(NodeTree &tree, qint32 fieldCount = 999, quint32 seed = 1);

// Flags every live field of the model changed in all three of its rows, and
// so the design: the next store is a fully changed one.
void flagEveryFieldChanged();

} // namespace qme::test
