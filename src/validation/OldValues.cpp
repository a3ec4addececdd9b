#include "validation/OldValues.h"

#include "platform/SheetControls.h"
#include "validation/globals.h"

namespace qme {

void gSaveOldValues(const SheetControls &controls, const QString &kind)
{
    auto text = [&controls](const char *name) { return controls.text(QString::fromLatin1(name)); };
    if (kind == QLatin1String("Group &Properties")) {
        gsOldGroupLabelCode = text("txtGroupLabelCode");
        return;
    }
    gsOldFieldName = text("txtFieldName");
    gsOldDomainPackage = text("txtDomainPackage");
    gsOldDomainCode = text("txtDomainCode");
    gsOldMessage = text("txtMessage");
    gsOldLabelCode = text("txtLabelCode");
    gsOldZoomType = text("cboFieldZoom");
    gsOldZoomReturnField = text("txtZoomReturnField");
    gsOldLabelLengthSO = text("txtLabelLengthSO");
    gsOldLabelHeightSO = text("txtLabelHeightSO");
    gsOldLabelLengthMO = text("txtLabelLengthMO");
    gsOldLabelHeightMO = text("txtLabelHeightMO");
}

} // namespace qme
