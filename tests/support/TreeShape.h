#pragma once

// The shape of a tree as text, to compare a tree with the one expected.

#include <QString>

namespace qme {
class NodeTree;
} // namespace qme

namespace qme::test {

// One line per node, its key indented by two blanks a level, in tree order.
QString treeShape(const NodeTree &tree);

} // namespace qme::test
