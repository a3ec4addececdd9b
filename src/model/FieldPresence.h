#pragma once

// Whether a field appears in a view of the form, by its own occurrence flag
// and, for a dependent field, by the field it depends on.

#include <QtGlobal>

namespace qme {

class Node;

// Whether field lIndex, shown by node nField of the main tree, appears in
// the single- or multi-occurrence view: a dependent field whose parent
// node, or else previous sibling, is a field appears only where that field
// does; then the field's own occurrence flag decides. Changes nothing.
bool gbFieldIsPresent(qint32 lIndex, const Node *nField, bool bSingleOcc);

} // namespace qme
