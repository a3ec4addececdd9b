/*
 * Builds a simulator from environment variables, or reports why it cannot. A failure set
 * beforehand is used up first, then the session provider is chosen and the dictionary opened; the
 * first step that fails ends the creation. The pending failure is process-wide and is reached
 * under one mutex.
 */
#include "vemosim/SimulatorFactory.h"

#include "vemosim/InteractiveProvider.h"
#include "vemosim/ScriptedProvider.h"

#include <cstdio>
#include <optional>
#include <utility>

#include <QMutex>
#include <QMutexLocker>

namespace qme::sim {

namespace {

QMutex &creationMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<QString> &pendingFailure()
{
    static std::optional<QString> reason;
    return reason;
}

// Swapping under the lock reads and clears the failure in one step, so two creations at once
// cannot both take it.
std::optional<QString> takePendingFailure()
{
    QMutexLocker lock(&creationMutex());
    std::optional<QString> reason;
    pendingFailure().swap(reason);
    return reason;
}

} // namespace

std::shared_ptr<VemoSimulator> createVemoSimulator(QString *reason)
{
    const auto fail = [reason](const QString &why) {
        const QByteArray line = "Vemo simulator cannot start: " + why.toUtf8() + '\n';
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        if (reason)
            *reason = why;
        return std::shared_ptr<VemoSimulator>();
    };

    if (const std::optional<QString> failure = takePendingFailure())
        return fail(*failure);

    VemoSimulator::Config config = VemoSimulator::Config::fromEnvironment();
    QString why;
    config.sessionProvider = sessionProviderFromEnvironment(&why);
    if (!config.sessionProvider)
        return fail(why);
    config.dictionary = Dictionary::openFromEnvironment(&why);
    if (!config.dictionary)
        return fail(why);
    // Clears the text an earlier failed attempt may have left in the caller's string.
    if (reason)
        reason->clear();
    return std::make_shared<VemoSimulator>(std::move(config));
}

std::shared_ptr<SessionProvider> sessionProviderFromEnvironment(QString *reason)
{
    // An unset variable reads as an empty string, so both cases choose the interactive provider.
    const QString script = qEnvironmentVariable("VEMO_SESSION_SCRIPT");
    if (script.isEmpty())
        return std::make_shared<InteractiveProvider>();
    return ScriptedProvider::fromFile(script, reason);
}

void failNextCreation(const QString &reason)
{
    QMutexLocker lock(&creationMutex());
    pendingFailure() = reason;
}

void clearCreationFailure()
{
    QMutexLocker lock(&creationMutex());
    pendingFailure().reset();
}

} // namespace qme::sim
