#pragma once

// A fake of what the model asks of the host and the store: answers from
// what the test sets and records every request. Installed while it lives.

#include "model/ModelHostServices.h"

#include <functional>

#include <QStringList>

namespace qme::test {

class FakeModelHost : public ModelHostServices
{
public:
    FakeModelHost();
    ~FakeModelHost() override;
    FakeModelHost(const FakeModelHost &) = delete;
    FakeModelHost &operator=(const FakeModelHost &) = delete;

    QString gsMainTable() const override { return mainTable; }
    bool gbMainTableUnavailable() const override { return mainTableUnavailable; }
    void gFetchDomains() override;
    bool gLoadSpecificCommands() override;

    // "fetchdomains", "loadcommands".
    QStringList calls;

    QString mainTable;
    bool mainTableUnavailable = false;
    std::function<void()> onFetchDomains;
    // What a load of the form commands answers: read whole, or not.
    bool commandsRead = true;

private:
    ModelHostServices *m_previous;
};

} // namespace qme::test
