#pragma once

// Puts the globals that a start-up against the host fills back to their
// program-start values, so that one start-up case cannot leak into the next.
//
// Header only: qme_testsupport does not link the host library; the tests
// that include this link it themselves.

#include "host/CommandLine.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/RegistrySettings.h"
#include "model/globals.h"

namespace qme::test {

inline void resetHostStartupGlobals()
{
    setCommandLineSource({});
    goVemoApplication.reset();
    gResetTableDescriptions();
    gFormContext = tFormContext();
    gsMainTable.clear();
    gsUserLanguage.clear();
    gbCopyFailureShown = false;
    gsCaller.clear();
    gsToolsVersionArg.clear();
    glBytesPerChar = 0;
    glToolsRelease = 0;
    glBackendGeneration = 0;
    glBackendRevision = 0;
    glScriptTiv = 0;
    glSessionTiv = 0;
    glVrcTiv = 0;
    glFormVersion = 0;
    gbDictionaryInUseSinceLastAnswer = false;
}

} // namespace qme::test
