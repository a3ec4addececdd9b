/*
 * Keeps an unowned pointer to the loaded picker; callers must test it for null, and it must be
 * replaced before the picker is destroyed.
 */
#include "model/TableFieldPickerServices.h"

namespace qme {

namespace {
TableFieldPickerServices *g_picker = nullptr;
}

TableFieldPickerServices *installTableFieldPickerServices(TableFieldPickerServices *picker)
{
    TableFieldPickerServices *previous = g_picker;
    g_picker = picker;
    return previous;
}

TableFieldPickerServices *tableFieldPickerServices()
{
    return g_picker;
}

} // namespace qme
