// The store of the field and picture sheets: every value the sheet shows
// goes back into the record through the compare-assign-log step, then the
// node's text and image in the main tree are rebuilt.

#include "properties/PropertySheet.h"

#include "model/globals.h"

namespace qme {

QString PropertySheet::msFieldLogName() const
{
    if (vars.mlIndex < 0 || size_t(vars.mlIndex) >= gaFields.size())
        return QString();
    const tField &field = gaFields[size_t(vars.mlIndex)];
    return (field.sFieldName + QStringLiteral(" - ") + field.sLabelDescSO).trimmed();
}

QString PropertySheet::msGroupLogName() const
{
    if (vars.mlIndex < 0 || size_t(vars.mlIndex) >= gaGroups.size())
        return QString();
    const tGroup &group = gaGroups[size_t(vars.mlIndex)];
    return (group.sLabelCode + QStringLiteral(" - ") + group.sFrameDesc).trimmed();
}

} // namespace qme
