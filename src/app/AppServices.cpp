#include "app/AppServices.h"

#include "host/CallPath.h"
#include "host/ClassFactory.h"
#include "model/globals.h"
#include "vemosim/SimulatorFactory.h"

#include <cstdio>
#include <cstdlib>

namespace qme {

void ProcessMainWindowServices::unloadMainWindow()
{
    gQuitHostAndEnd();
}

void ProcessMainWindowServices::cmdCancel_Click()
{
    gbTableFieldsVisible = false;
}

void ProcessMainWindowServices::endProgram(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void registerHostClasses()
{
    const AutomationCreator simulator = []() -> std::shared_ptr<IVemoApplication> {
        return sim::createVemoSimulator();
    };
    registerAutomationClass(QStringLiteral("Vemo.Application"), simulator);
    registerAutomationClass(QStringLiteral("Vemo.Simulator"), simulator);
}

} // namespace qme
