#pragma once

namespace qme {

class ModelHostBridge;

// Hands the store's services to the model's bridge to the host: the domain
// fetch that the model runs after adding a domain (gFetchDomains). Called
// once by the composition root, before anything runs.
void gInstallStoreHooks(ModelHostBridge &bridge);

} // namespace qme
