/*
 * Sets the bridge's domain fetch to gFetchDomains, then has the design load install its hooks.
 */
#include "store/StoreHooks.h"

#include "host/ModelHostBridge.h"
#include "store/DesignLoad.h"
#include "store/DomainFetchers.h"

namespace qme {

void gInstallStoreHooks(ModelHostBridge &bridge)
{
    bridge.fetchDomains = [] { gFetchDomains(); };
    gInstallDesignLoadHooks(bridge);
}

} // namespace qme
