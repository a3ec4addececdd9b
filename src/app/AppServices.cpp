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

QString ProcessMainWindowServices::msGroupProps(qint16 groupIndex)
{
    if (groupIndex < 0 || size_t(groupIndex) >= gaGroups.size())
        return QString();
    return gaGroups[size_t(groupIndex)].sFrameDesc.trimmed();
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
