#include "model/ModelArrays.h"

#include "model/globals.h"

namespace qme {

void gResetModelArrays()
{
    // assign() rather than resize(): element 0 must not keep anything of
    // the design that was there before.
    gaGroups.assign(1, tGroup());
    gaGroups[0].Grpi = -1;

    gaFields.assign(1, tField());
    gaFields[0].lFieldId = -1;
    giNrOfFields = 0;

    gaDomains.assign(1, tDomain());
    giDomainCapacity = 0;
    giNrOfDomains = 0;

    gaTableFields.assign(1, tTableField());
    giNrOfTableFields = 0;

    gaSpecificCommands.assign(1, tSpecificCommand());
    gaSpecificCommands[0].nSpecificCommandId = -1;

    gaOmodList.assign(1, tOmodEntry());
    gaIconFiles.assign(1, tIconFile());
    gsPendingDocuDeletes.clear();
    gbDesignIncomplete = false;
    gaStoredRows = tStoredRows();
}

} // namespace qme
