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
    return qme::gbMainTableUnavailable();
}

void ModelHostBridge::gFetchDomains()
{
    if (fetchDomains)
        fetchDomains();
}

void ModelHostBridge::gLoadSpecificCommands()
{
    if (loadSpecificCommands)
        loadSpecificCommands();
}

} // namespace qme
