#pragma once

#include "host/IVemoApplication.h"

#include <functional>
#include <memory>

namespace qme {

// Creates an automation object by its class name. Class names compare
// without regard to case. A creator returns an empty pointer when its host
// cannot start, writing the reason to the standard error output.
using AutomationCreator = std::function<std::shared_ptr<IVemoApplication>()>;

void registerAutomationClass(const QString &className, AutomationCreator creator);
void unregisterAutomationClass(const QString &className);

// Status 429 "Cannot create an object of class '<name>'" when the class is
// unknown or empty, or when its creator could not start the host.
AutomationStatus createAutomationObject(const QString &className,
                                        std::shared_ptr<IVemoApplication> &object);

} // namespace qme
