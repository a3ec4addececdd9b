#include "vemosim/SimulatorFactory.h"

#include <cstdio>
#include <optional>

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
    if (const std::optional<QString> failure = takePendingFailure()) {
        const QByteArray line = "Vemo simulator cannot start: " + failure->toUtf8() + '\n';
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        if (reason)
            *reason = *failure;
        return {};
    }
    if (reason)
        reason->clear();
    return std::make_shared<VemoSimulator>();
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
