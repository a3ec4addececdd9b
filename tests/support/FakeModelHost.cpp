/*
 * Records the model's requests of its host and answers them from settable fields, keeping the host
 * it replaces to install it again when destroyed.
 */
#include "FakeModelHost.h"

namespace qme::test {

FakeModelHost::FakeModelHost() : m_previous(installModelHostServices(this)) { }

FakeModelHost::~FakeModelHost()
{
    installModelHostServices(m_previous);
}

void FakeModelHost::gFetchDomains()
{
    calls.append(QStringLiteral("fetchdomains"));
    if (onFetchDomains)
        onFetchDomains();
}

bool FakeModelHost::gLoadSpecificCommands()
{
    calls.append(QStringLiteral("loadcommands"));
    return commandsRead;
}

} // namespace qme::test
