#pragma once

// The run's settings that the sheet's store tests share: the settings a
// store reads at the start of a case (form version 13, tools release 2020,
// the tree shown, logging on, the design unchanged) and their reset at its
// end, after the test has dropped its sheet and controls.
//
// Header only, for the test executables of this folder.

#include "host/globals.h"
#include "model/globals.h"
#include "properties/globals.h"

namespace qme::test {

inline void gStartStoreCase()
{
    glFormVersion = 13;
    glToolsRelease = 2020;
    gbTreeVisible = true;
    gbDesignChanged = false;
    gbLogging = true;
}

inline void gEndStoreCase()
{
    gbLogging = false;
    gbDesignChanged = false;
    gbPropertiesLoaded = false;
}

} // namespace qme::test
