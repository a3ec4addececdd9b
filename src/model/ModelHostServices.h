#pragma once

// What the model asks of the host connection and the design store: the
// session's main table, and the fetch and load hooks that the store
// connects. The composition root installs the host's implementation;
// tests install a fake.

#include <QString>
#include <QtGlobal>

namespace qme {

class ModelHostServices
{
public:
    virtual ~ModelHostServices() = default;

    // The session's main table as one code, or empty; and whether the
    // features that need it are off.
    virtual QString gsMainTable() const = 0;
    virtual bool gbMainTableUnavailable() const = 0;

    // Fetches the definitions of the domains that have none yet.
    virtual void gFetchDomains() = 0;
    // Loads the form commands of the design again; true when the list was
    // read whole. Otherwise the list stays as it was and stays due
    // (gbCommandsNotLoaded), and the user has been told: the caller stops.
    [[nodiscard]] virtual bool gLoadSpecificCommands() = 0;
};

// Returns the previous services so that callers can restore them.
ModelHostServices *installModelHostServices(ModelHostServices *services);
// The installed services; none installed is a programming error.
ModelHostServices &modelHostServices();

} // namespace qme
