/*
 * Connects the sheet's check interface to the free check functions by supplying the controls of
 * the loaded sheet. The controls are looked up anew on every call, so no pointer to an earlier
 * sheet is kept.
 */
#include "validation/PropertyChecks.h"

#include "platform/SheetControls.h"
#include "validation/ControlChecks.h"
#include "validation/PreStoreChecks.h"

#include <QtGlobal>

namespace qme {

namespace {

SheetControls &loadedSheetControls()
{
    SheetControls *controls = installedSheetControls();
    if (!controls)
        qFatal("the property checks ran while no sheet had installed its controls");
    return *controls;
}

} // namespace

bool PropertyChecks::gbValidateControl(const QString &control, qint16 iLevel, const QString &sType)
{
    // The qualifier is needed: without it the name would find this member instead of the free
    // function.
    return qme::gbValidateControl(loadedSheetControls(), control, iLevel, sType);
}

bool PropertyChecks::gbValidateFieldProps()
{
    return qme::gbValidateFieldProps(loadedSheetControls());
}

bool PropertyChecks::gbValidateGroupProps()
{
    return qme::gbValidateGroupProps(loadedSheetControls());
}

} // namespace qme
