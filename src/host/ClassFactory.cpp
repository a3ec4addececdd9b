/*
 * Keeps one process-wide map from lower-cased class names to creators; creation looks the name up
 * there, runs the creator found and turns an empty result into status 429.
 */
#include "host/ClassFactory.h"

#include <QHash>

namespace qme {

namespace {
QHash<QString, AutomationCreator> &creators()
{
    // Built on first use, so a registration made during static initialisation already finds a
    // working map.
    static QHash<QString, AutomationCreator> map;
    return map;
}
} // namespace

void registerAutomationClass(const QString &className, AutomationCreator creator)
{
    creators().insert(className.toLower(), std::move(creator));
}

void unregisterAutomationClass(const QString &className)
{
    creators().remove(className.toLower());
}

AutomationStatus createAutomationObject(const QString &className,
                                        std::shared_ptr<IVemoApplication> &object, QString *reason)
{
    object.reset();
    QString why;
    const auto it = creators().constFind(className.toLower());
    // An empty std::function may be registered; testing *it avoids the exception that calling it
    // would throw.
    if (!className.isEmpty() && it != creators().constEnd() && *it)
        object = (*it)(&why);
    if (reason)
        *reason = object ? QString() : why;
    if (object)
        return {};
    return {429, QStringLiteral("ActiveX component"),
            QStringLiteral("Cannot create an object of class '%1'").arg(className)};
}

} // namespace qme
