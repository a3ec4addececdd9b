/*
 * Holds one process-wide pointer, which installing swaps and the accessor reads.
 */
#include "model/ClipboardXmlServices.h"

namespace qme {

namespace {
// Not owned: replacing it deletes nothing.
ClipboardXmlServices *g_clipboardXml = nullptr;
}

ClipboardXmlServices *installClipboardXmlServices(ClipboardXmlServices *services)
{
    ClipboardXmlServices *previous = g_clipboardXml;
    g_clipboardXml = services;
    return previous;
}

ClipboardXmlServices *clipboardXmlServices()
{
    return g_clipboardXml;
}

} // namespace qme
