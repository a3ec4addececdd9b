#include "store/DesignLoad.h"

#include "host/CallPath.h"
#include "host/CallStrings.h"
#include "host/Kirv.h"
#include "host/ModelHostBridge.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/CommandScope.h"
#include "model/DesignSnapshot.h"
#include "model/Items.h"
#include "model/Log.h"
#include "model/MainWindowServices.h"
#include "model/Messages.h"
#include "model/ModelDump.h"
#include "model/globals.h"
#include "platform/Platform.h"
#include "store/CommandRows.h"
#include "store/DesignQueries.h"
#include "store/DomainFetchers.h"
#include "store/FieldRows.h"
#include "store/GroupRows.h"
#include "store/LabelFetchers.h"
#include "store/TextRows.h"
#include "store/globals.h"

#include <QList>

#include <functional>
#include <vector>

namespace qme {

namespace {

constexpr qint32 kProgressMessage = 5;

// Free slots reserved by the load beyond what the rows take.
constexpr qint32 kSpareGroups = 100;
constexpr qint32 kSpareFields = 200;

void showProgress(const QString &percentage)
{
    glShowMessage(kMsgStatus, kProgressMessage, -1, percentage, QString(), QString());
}

// How a load of the form commands ended.
enum class CommandLoad {
    Complete,
    // The query was not defined: the list stays as it was and
    // gbCommandsNotLoaded stays set, so that its next user loads it again.
    NotDefined,
    // A fetch was refused or failed, or a batch held fewer rows than its
    // count: the list holds what was read.
    Incomplete,
};

CommandLoad loadCommands()
{
    gLogMessage(QStringLiteral("----- Loading Specific Command Definitions -----"));
    busyPointer().setBusy(true);

    CommandLoad outcome = CommandLoad::NotDefined;
    tDesignQuery design;
    const qint32 query = glDefineDesignQuery(StoredQuery::Commands, design);
    if (query > 0) {
        gaSpecificCommands.assign(1, tSpecificCommand());
        gaSpecificCommands[0].nSpecificCommandId = -1;
        qint32 next = 1;
        const qint32 recordLength = design.recordLength;
        // The list read is what is stored from now on, also after a
        // reload while the design is edited.
        const bool complete = gbReadDesignQuery(
            query, design,
            [&next, recordLength](const QString &batch, qint32 rows) {
                return mParseSpecificCommandRecords(next, batch, rows, recordLength);
            },
            &storedRowsOf(gaStoredRows, StoredQuery::Commands));
        outcome = complete ? CommandLoad::Complete : CommandLoad::Incomplete;
        gbCommandsNotLoaded = false;
        // A new list invalidates the command indexes of the fields.
        mLinkSpecificCommandsToFields();
    }
    gLogMessage(QStringLiteral("----- Specific Command Definitions Loaded -----"));
    return outcome;
}

void markDesignIncomplete(const QString &what)
{
    gbDesignIncomplete = true;
    gLogMessage(what + QStringLiteral(" not loaded completely"));
}

} // namespace

bool gLoadDesignDefinitions()
{
    const CommandScope command;
    gbDesignChanged = false;
    // Each query that is read completely notes its rows again.
    gaStoredRows = tStoredRows();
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

    // Commands whose query could not be defined are loaded again before
    // their first use (gbCommandsNotLoaded stays set); a load that failed
    // after that leaves the list incomplete.
    gbCommandsNotLoaded = true;
    const bool commandsRead = loadCommands() != CommandLoad::Incomplete;
    mLinkSpecificCommandsToFields();

    showProgress(QStringLiteral("90%"));
    gLogModelDump();
    const bool complete = groupsRead && fieldsRead && commandsRead;
    if (!complete)
        markDesignIncomplete(QStringLiteral("Design"));
    return complete;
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
    tDesignQuery design;
    const qint32 query = glDefineDesignQuery(StoredQuery::Groups, design);
    if (query > 0) {
        const qint32 recordLength = design.recordLength;
        complete = gbReadDesignQuery(
            query, design,
            [recordLength](const QString &batch, qint32 rows) {
                return mParseGroupRecords(batch, rows, recordLength);
            },
            &storedRowsOf(gaStoredRows, StoredQuery::Groups));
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
    tDesignQuery design;
    const qint32 query = glDefineDesignQuery(StoredQuery::Fields, design);
    if (query > 0) {
        const qint32 length = design.recordLength;
        complete = gbReadDesignQuery(
            query, design,
            [length](const QString &batch, qint32 rows) {
                return mParseFieldRecords(batch, rows, length);
            },
            &storedRowsOf(gaStoredRows, StoredQuery::Fields),
            [] { showProgress(QStringLiteral("30%")); });
        if (gaFields.empty())
            gaFields.resize(1);
        tField free;
        free.lFieldId = -1;
        gaFields.resize(gaFields.size() + kSpareFields, free);

        // The texts, the table-field definitions and the domains belong to
        // the rows as much as the rows themselves: a field without its
        // domain would be written back with the lengths and formats of no
        // domain once the load brings the fields in line with their domains.
        showProgress(QStringLiteral("50%"));
        const bool textsRead = gLoadTable302(0);
        showProgress(QStringLiteral("60%"));
        const bool tableFieldsRead = gFetchTableFieldInfo();
        showProgress(QStringLiteral("70%"));
        glEnumConstLimit = glComputeEnumConstLimit();
        // The fetch brings every field's length in line with its domain
        // when it asks for a domain; when the fields' domains were all
        // fetched before (with the table fields), the load does it itself.
        const bool domainsAsked = gbDomainsToFetch();
        const bool domainsRead = gFetchDomains();
        if (!domainsAsked)
            gRecomputeFieldLengths();
        showProgress(QStringLiteral("80%"));
        complete = complete && textsRead && tableFieldsRead && domainsRead;
    }
    gLogMessage(QStringLiteral("----- Field Definitions Loaded -----"));
    return complete;
}

bool gLoadSpecificCommands(const QString &notReadText)
{
    // A read that was not answered in this command is not tried again in
    // it: the user has been told once, and the host is not asked twice.
    if (gbCommandMarked(CommandMark::FormCommandsNotRead))
        return false;

    // What the list replaces stays until the new one is read whole: the
    // commands, the notes of their stored rows and the fields' links to
    // them.
    const DesignSnapshot previous;

    // A stored command the user deleted (with its field or group, or as a
    // command of its own) is deleted by the next store: that answer is the
    // user's, and the host's row of it, read again, does not take it back.
    QList<qint16> deleted;
    for (const tSpecificCommand &c : gaSpecificCommands) {
        if (c.nSpecificCommandId >= 0 && c.bStored && c.lLinkId == -1)
            deleted << c.nSequenceNumber;
    }

    // The list before, for the commands whose rows the host still holds as
    // they were: what the editor made of them stays.
    const std::vector<tSpecificCommand> before = gaSpecificCommands;

    const DictionaryInUseWatch inUse;
    if (loadCommands() == CommandLoad::Complete) {
        // The rows count in the numbers of the design the host holds, not
        // in those of the design as edited since.
        mPlaceReloadedCommands(before);
        for (tSpecificCommand &c : gaSpecificCommands) {
            if (c.nSpecificCommandId >= 0 && deleted.contains(c.nSequenceNumber))
                c.lLinkId = -1;
        }
        mLinkSpecificCommandsToFields();
        // The fields' links to the list read show at once. When their
        // texts could not be read, the tree keeps what it showed, and the
        // list goes back with it: it is read and shown again by the next
        // command that needs it, so that no code stands in on the tree.
        MainWindowServices *window = installedMainWindowServices();
        if (!window || window->mShowFieldCommands())
            return true;
    }

    // Not answered whole: the list is not what the host holds, and a store
    // over it would rewrite or delete command rows by it. The list as it
    // was stays, and stays due for the next command that needs it.
    previous.restoreFormCommands();
    gbCommandsNotLoaded = true;
    gSetCommandMark(CommandMark::FormCommandsNotRead);
    gLogMessage(notReadText);
    // A lock is answered by the call path, or by the command that keeps
    // it quiet; one that only a text met (the texts ask quietly) is told
    // here unless the command answers it itself. Any other failure is
    // told here, once.
    if (inUse.met() || gbDictionaryInUseInCommand()) {
        if (giDictionaryInUseQuiet == 0)
            gTellDictionaryInUse(kDictionaryInUseReadText);
    } else {
        prompts().messageBox(notReadText, vbExclamation | vbOKOnly, kApplicationTitle);
    }
    return false;
}

void gInstallDesignLoadHooks(ModelHostBridge &bridge)
{
    bridge.loadSpecificCommands = [] { return gLoadSpecificCommands(); };
}

} // namespace qme
