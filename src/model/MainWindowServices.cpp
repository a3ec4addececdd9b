/*
 * Holds the one pointer through which lower code reaches the main window; it is swapped on install
 * and never deleted here.
 */
#include "model/MainWindowServices.h"

#include <QtGlobal>

namespace qme {

namespace {
MainWindowServices *g_mainWindow = nullptr;
}

MainWindowServices *installMainWindowServices(MainWindowServices *services)
{
    MainWindowServices *previous = g_mainWindow;
    g_mainWindow = services;
    return previous;
}

MainWindowServices &mainWindowServices()
{
    // qFatal does not return, so the dereference below never sees null.
    if (!g_mainWindow)
        qFatal("main window services used before they were installed");
    return *g_mainWindow;
}

MainWindowServices *installedMainWindowServices()
{
    return g_mainWindow;
}

} // namespace qme
