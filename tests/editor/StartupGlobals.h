#pragma once

// Puts every global that a whole start-up of the editor fills back to its
// program-start value, so that one start-up case cannot leak into the next:
// the host's (command line, form context, versions, table descriptions), the
// model's (arrays, enumerations, flags, log), the store's, the property
// sheet's and the main window's.

#include "HostStartupReset.h"
#include "editor/MainWindow.h"
#include "host/FormData.h"
#include "host/HostTexts.h"
#include "model/Log.h"
#include "model/MessageService.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "properties/globals.h"
#include "store/globals.h"

namespace qme::test {

inline void resetStartupGlobals()
{
    resetHostStartupGlobals();
    gDeveloperFormDefaults = tDeveloperFormDefaults();
    glObjectSet = 0;
    gbMissingLabelReported = false;

    gResetModelArrays();
    gaFieldTypes.assign(1, tEnumEntry());
    gaZoomTypes.assign(1, tEnumEntry());
    gaDataAlignments.assign(1, tEnumEntry());
    gaLabelPositions.assign(1, tEnumEntry());
    gaDataTypes.assign(1, tEnumEntry());
    gaCommandTypes.assign(1, tEnumEntry());
    gbDesignChanged = false;
    gbCommandsNotLoaded = false;
    gbOutOfResources = false;
    gbOmodOverflow = false;
    gbTableFieldsVisible = false;
    gvWorkflowMode = false;
    gbMessageBoxOpen = false;
    goFonts.reset();
    glCharWidth = 0;
    gsInstallPath.clear();
    gsHelpFile.clear();
    gsTempPath.clear();
    gbLogging = false;
    gbLogFirstWrite = false;
    gResetLogClock();

    glStoredFormVersion = 0;
    glEnumConstLimit = 0;
    gEnumsFill = HostFill();

    gsHostViewFields.clear();
    glHostViewFieldCount = 0;
    gHostViewFieldsFill = HostFill();
    gbHelpTableFilled = false;

    gbPropertiesLoaded = false;
    gbPreviewOpen = false;
    gbTableFieldsLoaded = false;
    gbTreeVisible = true;
}

} // namespace qme::test
