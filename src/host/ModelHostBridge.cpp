#include "host/ModelHostBridge.h"

#include "host/Catalogue.h"
#include "host/FormData.h"
#include "host/KeyPairs.h"
#include "host/Kirv.h"
#include "host/globals.h"

namespace qme {

bool ModelHostBridge::gbCheckTechDocExists(const QString &fieldName)
{
    const tFormContext &context = gFormContext;
    return qme::gbCheckTechDocExists(context.sPackage.text(), context.sModule.text(),
                                     context.sFormCode, context.sVrcVersion.text(),
                                     context.sVrcRelease.text(), context.sVrcCustomer.text(),
                                     fieldName);
}

qint32 ModelHostBridge::glKirvOpenObjectSet(const QString &table)
{
    return qme::glKirvOpenObjectSet(table);
}

bool ModelHostBridge::gbKirvDelete(qint32 objectSet, const QString &keys)
{
    return qme::gbKirvDelete(objectSet, keys);
}

qint32 ModelHostBridge::glKirvCommit()
{
    return qme::glKirvCommit();
}

qint32 ModelHostBridge::glKirvCloseObjectSet(qint32 objectSet)
{
    return qme::glKirvCloseObjectSet(objectSet);
}

QString ModelHostBridge::gsTable150Key(qint16 fieldIndex)
{
    return qme::gsTable150Key(fieldIndex);
}

bool ModelHostBridge::gbReadOnly() const
{
    return gFormContext.sEditMode.text() == QStringLiteral("r");
}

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
