#pragma once

// The host connection's side of the model's ModelHostServices: the session
// facts of the form context. The fetch of domains and the load of the form
// commands belong to the design store; until it hands them in they do
// nothing (and no list is read).

#include "model/ModelHostServices.h"

#include <functional>

namespace qme {

class ModelHostBridge : public ModelHostServices
{
public:
    QString gsMainTable() const override;
    bool gbMainTableUnavailable() const override;
    void gFetchDomains() override;
    bool gLoadSpecificCommands() override;

    // Set by the composition root once the store provides them.
    std::function<void()> fetchDomains;
    std::function<bool()> loadSpecificCommands;
};

} // namespace qme
