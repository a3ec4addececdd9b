/*
 * Maps two automation class names, Vemo.Application and Vemo.Simulator, to one creator function,
 * so a request for either name is answered with a simulator.
 */
#include "app/AppServices.h"

#include "host/ClassFactory.h"
#include "vemosim/SimulatorFactory.h"

namespace qme {

void registerHostClasses()
{
    const AutomationCreator simulator = [](QString *reason) -> std::shared_ptr<IVemoApplication> {
        return sim::createVemoSimulator(reason);
    };
    registerAutomationClass(QStringLiteral("Vemo.Application"), simulator);
    registerAutomationClass(QStringLiteral("Vemo.Simulator"), simulator);
}

} // namespace qme
