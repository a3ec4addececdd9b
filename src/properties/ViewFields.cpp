#include "properties/ViewFields.h"

#include "host/Catalogue.h"
#include "host/globals.h"
#include "model/HostFill.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/SheetControls.h"
#include "properties/globals.h"

namespace qme {

namespace {

// Asks the host for the view fields of the session once per run: the list
// is blank, never empty, once it has been asked for, whatever came back. A
// missed answer counts no field for the rest of its command, and the next
// look-up in a later command asks again.
void mFetchHostViewFields()
{
    if (!gsHostViewFields.isEmpty() && !gHostViewFieldsFill.due())
        return;
    HostFill::Run fill(gHostViewFieldsFill);
    gsHostViewFields = QString(kHostViewFieldsWidth, QLatin1Char(' '));
    const tFormContext &c = gFormContext;
    glHostViewFieldCount = glGetViewFields(
        c.sPackage.text(), c.sModule.text(), c.sSessionCode.text(), c.sMainTablePackage.text(),
        c.sMainTableModule.text(), c.sMainTableNumber.text(), c.sSessionVrcVersion,
        c.sSessionVrcRelease.text(), c.sSessionVrcCustomer.text(), gsHostViewFields);
}

// The view-field answer of the field shown by node, which the dependent
// field below it or after it takes over.
bool mbSourceIsViewField(const Node *node, qint16 &iViewType, qint32 &lParent)
{
    const qint32 index = glKeyIndex(node->key());
    qint16 type = kNotViewField;
    qint32 parent = 0;
    if (!gbIsViewField(index, node, false, type, parent))
        return false;
    iViewType = kInheritedViewField;
    lParent = index;
    return true;
}

} // namespace

bool gbIsViewField(qint32 lIndex, const Node *nField, bool bGetFromDlg, qint16 &iViewType,
                   qint32 &lParent)
{
    iViewType = kNotViewField;
    lParent = 0;
    if (lIndex < 0 || size_t(lIndex) >= gaFields.size())
        return false;

    mFetchHostViewFields();
    const tField &f = gaFields[size_t(lIndex)];
    // A count beyond the list would compare the name with slots that are
    // not there.
    const qint32 slots = qBound(qint32(0), glHostViewFieldCount,
                                qint32(kHostViewFieldsWidth / kHostViewFieldSlot));
    qint32 position = 0;
    if (gbFindInFixedList(f.sFieldName, gsHostViewFields, slots, position)) {
        iViewType = kHostViewField;
        return false;
    }

    // The sheet's box stands for the field it shows; without a loaded sheet
    // the record's flag does.
    const SheetControls *sheet = bGetFromDlg ? installedSheetControls() : nullptr;
    const bool dependent = sheet ? sheet->value(QStringLiteral("chkDependent")) != 0 : f.bDependent;
    if (dependent && nField) {
        // Each step goes to a node earlier in the tree, so the walk ends.
        const Node *parent = nField->parent();
        if (parent && gbIsFieldKey(parent->key())) {
            if (mbSourceIsViewField(parent, iViewType, lParent))
                return true;
        } else if (gbPreviousNodeIsField(nField)) {
            if (mbSourceIsViewField(nField->previous(), iViewType, lParent))
                return true;
        }
    }

    if (f.bIsViewField) {
        iViewType = kOwnViewField;
        return true;
    }
    return false;
}

} // namespace qme
