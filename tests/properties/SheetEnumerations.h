#pragma once

// The editor's enumerations as the seed has them, and the session's main
// table, for the sheet's tests that run without the host's enumeration load.
//
// Header only, for the test executables of this folder.

#include "host/FormData.h"
#include "host/globals.h"
#include "model/globals.h"

namespace qme::test {

inline void fillEnumerations()
{
    gaFieldTypes.assign(6, tEnumEntry());
    gaFieldTypes[1] = {"input", "Input", 1};
    gaFieldTypes[2] = {"display", "Display", 2};
    gaFieldTypes[4] = {"display.alone", "Display only", 4};
    gaFieldTypes[5] = {"workflow.status", "Workflow status", 5};
    gaZoomTypes.assign(4, tEnumEntry());
    gaZoomTypes[1] = {"none", "No zoom", 1};
    gaZoomTypes[2] = {"session", "Session", 2};
    gaZoomTypes[3] = {"menu", "Menu", 3};
    gaLabelPositions.assign(4, tEnumEntry());
    gaLabelPositions[1] = {"left", "Left of the field", 1};
    gaLabelPositions[2] = {"above", "Above the field", 2};
    gaLabelPositions[3] = {"right", "Right of the field", 3};
    gaDataAlignments.assign(3, tEnumEntry());
    gaDataAlignments[0] = {"none", "None", 1};
    gaDataAlignments[1] = {"left", "Left", 2};
    gaDataAlignments[2] = {"right", "Right", 3};
}

// A session with a main table, or without one.
inline void setMainTable(bool mainTable)
{
    gFormContext.iSessionType = 1;
    gsMainTable = mainTable ? QStringLiteral("dmord100") : QString();
}

} // namespace qme::test
