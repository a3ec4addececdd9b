#include "store/DesignLoad.h"

#include "host/CallStrings.h"
#include "host/Kirv.h"
#include "host/ModelHostBridge.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Items.h"
#include "model/Log.h"
#include "model/Messages.h"
#include "model/ModelDump.h"
#include "model/globals.h"
#include "platform/Platform.h"
#include "store/CommandRows.h"
#include "store/DomainFetchers.h"
#include "store/FieldRows.h"
#include "store/FormKeyCondition.h"
#include "store/GroupRows.h"
#include "store/LabelFetchers.h"
#include "store/TextRows.h"
#include "store/globals.h"

#include <functional>

namespace qme {

namespace {

const QString kGroupTable = QStringLiteral("kxadv315");
const QString kFieldTable = QStringLiteral("kxadv301");
const QString kPlacementTable = QStringLiteral("kxadv308");
const QString kCommandTable = QStringLiteral("kxadv316");

constexpr qint32 kFetchFirst = 1;
constexpr qint32 kFetchNext = 2;
constexpr qint32 kProgressMessage = 5;

// Free slots reserved by the load beyond what the rows take.
constexpr qint32 kSpareGroups = 100;
constexpr qint32 kSpareFields = 200;

void showProgress(const QString &percentage)
{
    glShowMessage(kMsgStatus, kProgressMessage, -1, percentage, QString(), QString());
}

// Runs the batch loop of query on glObjectSet and closes the query. parse
// receives each batch that came back with its row count; afterFullBatch
// runs after a full batch, before the next fetch. True when every fetch was
// answered with a count of 0 or more.
bool runBatches(qint32 query, qint32 recordLength,
                const std::function<void(const QString &batch, qint32 rows)> &parse,
                const std::function<void()> &afterFullBatch = {})
{
    bool complete = recordLength > 0;
    if (complete) {
        const qint32 rowsPerBatch = kMaxBatchLength / recordLength;
        qint32 mode = kFetchFirst;
        for (;;) {
            QString buffer
                = gsQuote4GL(QString(qsizetype(rowsPerBatch) * recordLength, QLatin1Char(' ')));
            const qint32 rows = glKirvQueryFetch(glObjectSet, query, mode, rowsPerBatch, 0, buffer);
            // A refused call answers 0 as well: the rows are unknown then,
            // not absent.
            if (gbKirvLastCallFailed() || rows < 0) {
                complete = false;
                break;
            }
            parse(buffer, rows);
            if (rows != rowsPerBatch)
                break;
            if (afterFullBatch)
                afterFullBatch();
            mode = kFetchNext;
        }
    }
    glKirvQueryClose(glObjectSet, query);
    return complete;
}

qint32 defineQuery(const QString &columns, const QString &tables, const QString &condition,
                   const QString &order)
{
    return glKirvDefineQuery(glObjectSet, columns, tables, condition, order);
}

} // namespace

QString gsFieldQueryCondition()
{
    QString condition;
    if (!gbFormKeyCondition(kFieldTable, condition))
        return QString();
    return kFieldTable + QStringLiteral(".cmba REFERS TO ") + kPlacementTable
        + QStringLiteral(" AND ") + condition;
}

bool gLoadDesignDefinitions()
{
    gbDesignChanged = false;
    gaOmodList.resize(1);
    gaOmodList[0] = tOmodEntry();
    if (gaGroups.empty())
        gaGroups.resize(1);
    {
        tGroup &form = gaGroups[0];
        form.Grpi = 1;
        form.nHostGrpi = 1;
        form.bChanged = false;
        form.bStored = false;
    }

    showProgress(QStringLiteral("10%"));
    const bool groupsRead = mLoadGroupDefinitions();
    showProgress(QStringLiteral("20%"));
    const bool fieldsRead = mLoadFieldDefinitions();

    gbCommandsNotLoaded = true;
    gLoadSpecificCommands();
    mLinkSpecificCommandsToFields();

    showProgress(QStringLiteral("90%"));
    gLogModelDump();
    return groupsRead && fieldsRead;
}

bool mLoadGroupDefinitions()
{
    if (gaGroups.empty())
        gaGroups.resize(1);
    gaGroups.resize(1);
    gLogMessage(QStringLiteral("----- Loading Group Definitions -----"));
    gInitGroup(0);
    gaGroups[0].bVirtualGroup = true;
    busyPointer().setBusy(true);

    bool complete = false;
    QString condition;
    qint32 query = 0;
    const qint32 recordLength = mGetRecordLength(kGroupTable);
    if (gbFormKeyCondition(kGroupTable, condition))
        query = defineQuery(gsGroupQueryColumns(), kGroupTable, condition,
                            kGroupTable + QStringLiteral(".grpi"));
    if (query > 0) {
        complete = runBatches(query, recordLength, [recordLength](const QString &batch, qint32 rows) {
            mParseGroupRecords(batch, rows, recordLength);
        });
        qint32 inUse = 0;
        gbGroupSlotsLeft(QStringLiteral("group"), inUse);
        const size_t upper = gaGroups.size() - 1;
        const size_t newUpper = upper + size_t(inUse) + kSpareGroups;
        tGroup free;
        free.Grpi = -1;
        gaGroups.resize(newUpper + 1, free);
    }
    gLogMessage(QStringLiteral("----- Group Definitions Loaded -----"));
    return complete;
}

bool mLoadFieldDefinitions()
{
    gaOmodList.resize(1);
    gLogMessage(QStringLiteral("----- Loading Field Definitions -----"));
    busyPointer().setBusy(true);

    bool complete = false;
    const qint32 recordLength = mGetRecordLength(kFieldTable) + mGetRecordLength(kPlacementTable);
    const QString condition = gsFieldQueryCondition();
    qint32 query = 0;
    if (!condition.isEmpty())
        query = defineQuery(gsFieldQueryColumns(), kFieldTable + QStringLiteral(", ") + kPlacementTable,
                            condition, kFieldTable + QStringLiteral(".omod"));
    if (query > 0) {
        const qint32 length = qMax(recordLength, 0);
        complete = runBatches(
            query, length,
            [length](const QString &batch, qint32 rows) { mParseFieldRecords(batch, rows, length); },
            [] { showProgress(QStringLiteral("30%")); });
        if (gaFields.empty())
            gaFields.resize(1);
        tField free;
        free.lFieldId = -1;
        gaFields.resize(gaFields.size() + kSpareFields, free);

        showProgress(QStringLiteral("50%"));
        gLoadTable302(0);
        showProgress(QStringLiteral("60%"));
        gFetchTableFieldInfo();
        showProgress(QStringLiteral("70%"));
        glEnumConstLimit = glComputeEnumConstLimit();
        gFetchDomains();
        showProgress(QStringLiteral("80%"));
    }
    gLogMessage(QStringLiteral("----- Field Definitions Loaded -----"));
    return complete;
}

void gLoadSpecificCommands()
{
    gLogMessage(QStringLiteral("----- Loading Specific Command Definitions -----"));
    busyPointer().setBusy(true);

    QString condition;
    qint32 query = 0;
    const qint32 recordLength = mGetRecordLength(kCommandTable);
    if (gbFormKeyCondition(kCommandTable, condition))
        query = defineQuery(gsCommandQueryColumns(), kCommandTable, condition, QString());
    if (query > 0) {
        gaSpecificCommands.assign(1, tSpecificCommand());
        gaSpecificCommands[0].nSpecificCommandId = -1;
        qint32 next = 1;
        runBatches(query, recordLength, [&next, recordLength](const QString &batch, qint32 rows) {
            mParseSpecificCommandRecords(next, batch, rows, recordLength);
        });
        gbCommandsNotLoaded = false;
        // A new list invalidates the command indexes of the fields.
        mLinkSpecificCommandsToFields();
    }
    gLogMessage(QStringLiteral("----- Specific Command Definitions Loaded -----"));
}

void gInstallDesignLoadHooks(ModelHostBridge &bridge)
{
    bridge.loadSpecificCommands = [] { gLoadSpecificCommands(); };
}

} // namespace qme
