/*
 * Answers main-table queries from the host globals and forwards the other requests to optional
 * callbacks.
 */
#include "host/ModelHostBridge.h"

#include "host/FormData.h"
#include "host/globals.h"

namespace qme {

QString ModelHostBridge::gsMainTable() const
{
    return qme::gsMainTable;
}

bool ModelHostBridge::gbMainTableUnavailable() const
{
    // Without the qualifier this would call itself endlessly.
    return qme::gbMainTableUnavailable();
}

void ModelHostBridge::gFetchDomains()
{
    if (fetchDomains)
        fetchDomains();
}

bool ModelHostBridge::gLoadSpecificCommands()
{
    // Also false while no callback is set.
    return loadSpecificCommands && loadSpecificCommands();
}

} // namespace qme
