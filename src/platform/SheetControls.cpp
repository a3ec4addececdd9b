#include "platform/SheetControls.h"

namespace qme {

namespace {
SheetControls *g_controls = nullptr;
} // namespace

SheetControls *installSheetControls(SheetControls *controls)
{
    SheetControls *previous = g_controls;
    g_controls = controls;
    return previous;
}

SheetControls *installedSheetControls()
{
    return g_controls;
}

} // namespace qme
