#include "validation/OldValues.h"

#include "platform/SheetControls.h"
#include "validation/ZoomTypes.h"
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
    // The list's text is the type's description; choosing the type shown
    // must keep the zoom target and return field.
    gsOldZoomType = gsChosenZoomType(controls);
    gsOldZoomReturnField = text("txtZoomReturnField");
    // The target the record holds stands as accepted: leaving it unchanged,
    // or having it put back after a refusal, asks the host nothing and
    // keeps the return field.
    gsOldFieldZoomTo = text("txtFieldZoomTo");
    gsOldParallelMenus = text("txtZoomToParallelMenus");
    gsOldLabelLengthSO = text("txtLabelLengthSO");
    gsOldLabelHeightSO = text("txtLabelHeightSO");
    gsOldLabelLengthMO = text("txtLabelLengthMO");
    gsOldLabelHeightMO = text("txtLabelHeightMO");
}

} // namespace qme
