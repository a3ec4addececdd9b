#pragma once

// The view-field rule: whether a field of the design counts as a view field
// of the session, by its own flag, or because it depends on a field that is
// one. The field sheet applies it to the field it shows; the node texts of
// the main window and the preview apply it to any field, with the sheet
// closed.

#include <QtGlobal>

namespace qme {

class Node;

// What gbIsViewField found (iViewType).
enum ViewFieldType : qint16 {
    kNotViewField = 0, // not a view field
    kOwnViewField = 1, // a view field by its own bIsViewField
    kHostViewField = 2, // one of the host's view fields of the session: never one of the form
    kInheritedViewField = 3, // depends on a view field; lParent names that field
};

// Whether field lIndex, shown by node nField of the main tree, is a view
// field; iViewType receives the kind and lParent, for kInheritedViewField,
// the index of the field it depends on (0 otherwise).
//
// The first call of the run asks the host for the view fields of the
// session (gsHostViewFields). A field named there is kHostViewField and the
// answer is false. Otherwise a dependent field whose parent node is a field
// or picture takes the answer of that field, and no other; a dependent
// field whose node's previous sibling is a field or picture takes that
// field's answer. The field's own flag decides when neither makes it a view
// field. With bGetFromDlg the loaded sheet's "dependent" box (chkDependent)
// stands for the field's bDependent; with no sheet loaded the record's flag
// is read. An index outside gaFields is no view field; a null node has
// neither parent nor sibling.
bool gbIsViewField(qint32 lIndex, const Node *nField, bool bGetFromDlg, qint16 &iViewType,
                   qint32 &lParent);

} // namespace qme
