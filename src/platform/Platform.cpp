#include "platform/Platform.h"

#include <QtGlobal>

namespace qme {

namespace {
PlatformServices g_services;

template<typename T>
T &require(T *service, const char *name)
{
    if (!service)
        qFatal("platform service '%s' used before it was installed", name);
    return *service;
}
} // namespace

PlatformServices installPlatform(const PlatformServices &services)
{
    const PlatformServices previous = g_services;
    g_services = services;
    return previous;
}

const PlatformServices &installedPlatform()
{
    return g_services;
}

Prompts &prompts() { return require(g_services.prompts, "Prompts"); }
Registry &registry() { return require(g_services.registry, "Registry"); }
SettingsStore &settingsStore() { return require(g_services.settings, "SettingsStore"); }
Help &help() { return require(g_services.help, "Help"); }
Clipboard &clipboard() { return require(g_services.clipboard, "Clipboard"); }
Files &files() { return require(g_services.files, "Files"); }
BusyPointer &busyPointer() { return require(g_services.busyPointer, "BusyPointer"); }
Clock &systemClock() { return require(g_services.clock, "Clock"); }

} // namespace qme
