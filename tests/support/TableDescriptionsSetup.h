#pragma once

// The table descriptions as a started editor has registered them.
//
// Header only: qme_testsupport does not link the host library; the tests
// that include this link it themselves.

#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "model/globals.h"

namespace qme::test {

// Sets the bytes per character, the script TIV of the session and the
// backend generation, and registers the descriptions afresh from them.
inline void registerTableDescriptions(qint32 bytesPerChar = 1, qint32 sessionTiv = 1075,
                                      qint32 generation = 5)
{
    glBytesPerChar = bytesPerChar;
    glSessionTiv = sessionTiv;
    glBackendGeneration = generation;
    gResetTableDescriptions();
    gInitFormTableDescriptions();
    gInitTableDescriptions();
}

} // namespace qme::test
