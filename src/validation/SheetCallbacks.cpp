/*
 * Holds the one pointer through which the checks reach the loaded sheet.
 */
#include "validation/SheetCallbacks.h"

#include <QtGlobal>

namespace qme {

namespace {
SheetCallbacks *g_callbacks = nullptr;
}

SheetCallbacks *installSheetCallbacks(SheetCallbacks *callbacks)
{
    // The caller gets the previous pointer back and can reinstall it later; nothing is deleted
    // here.
    SheetCallbacks *previous = g_callbacks;
    g_callbacks = callbacks;
    return previous;
}

SheetCallbacks &sheetCallbacks()
{
    if (!g_callbacks)
        qFatal("the property sheet's callbacks used before a sheet installed them");
    return *g_callbacks;
}

SheetCallbacks *installedSheetCallbacks()
{
    return g_callbacks;
}

} // namespace qme
