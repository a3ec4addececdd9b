/*
 * Keeps an unowned pointer to the installed text source; asking for it before one is installed
 * ends the program through qFatal.
 */
#include "model/TextSource.h"

namespace qme {

namespace {
TextSource *g_textSource = nullptr;
}

TextSource *installTextSource(TextSource *source)
{
    TextSource *previous = g_textSource;
    g_textSource = source;
    return previous;
}

TextSource &textSource()
{
    if (!g_textSource)
        qFatal("host texts asked for before a text source was installed");
    return *g_textSource;
}

} // namespace qme
