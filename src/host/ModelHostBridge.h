#pragma once

// The host connection's side of the model's ModelHostServices: the catalogue
// call, the data-access calls and the key pairs of this library, and the
// session facts of the form context. The fetch of domains and the load of
// the form commands belong to the design store; until it hands them in they
// do nothing.

#include "model/ModelHostServices.h"

#include <functional>

namespace qme {

class ModelHostBridge : public ModelHostServices
{
public:
    bool gbCheckTechDocExists(const QString &fieldName) override;
    qint32 glKirvOpenObjectSet(const QString &table) override;
    bool gbKirvDelete(qint32 objectSet, const QString &keys) override;
    qint32 glKirvCommit() override;
    qint32 glKirvCloseObjectSet(qint32 objectSet) override;
    QString gsTable150Key(qint16 fieldIndex) override;
    // The edit mode of the form context is "r".
    bool gbReadOnly() const override;
    QString gsMainTable() const override;
    bool gbMainTableUnavailable() const override;
    void gFetchDomains() override;
    void gLoadSpecificCommands() override;

    // Set by the composition root once the store provides them.
    std::function<void()> fetchDomains;
    std::function<void()> loadSpecificCommands;
};

} // namespace qme
