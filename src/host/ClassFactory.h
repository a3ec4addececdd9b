#pragma once

#include "host/IVemoApplication.h"

#include <functional>
#include <memory>

namespace qme {

// Creates an automation object by its class name. Class names compare
// without regard to case. A creator returns an empty pointer when its host
// cannot start, with the reason in *reason (never null), which it also
// writes to the standard error output.
using AutomationCreator = std::function<std::shared_ptr<IVemoApplication>(QString *reason)>;

void registerAutomationClass(const QString &className, AutomationCreator creator);
void unregisterAutomationClass(const QString &className);

// Status 429 "Cannot create an object of class '<name>'" when the class is
// unknown or empty, or when its creator could not start the host; *reason
// (when given) is then the creator's reason, empty when no creator ran.
AutomationStatus createAutomationObject(const QString &className,
                                        std::shared_ptr<IVemoApplication> &object,
                                        QString *reason = nullptr);

} // namespace qme
