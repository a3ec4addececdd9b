/*
 * Holds a non-owning pointer to the installed host services and hands it out as a reference,
 * ending the program through qFatal when none is set.
 */
#include "model/ModelHostServices.h"

namespace qme {

namespace {
ModelHostServices *g_hostServices = nullptr;
}

ModelHostServices *installModelHostServices(ModelHostServices *services)
{
    ModelHostServices *previous = g_hostServices;
    g_hostServices = services;
    return previous;
}

ModelHostServices &modelHostServices()
{
    if (!g_hostServices)
        qFatal("model host services used before they were installed");
    return *g_hostServices;
}

} // namespace qme
