/*
 * Keeps the installed message service in one pointer and passes messages on to it, and provides a
 * plain service that builds its text without the host.
 */
#include "model/Messages.h"

#include "model/Log.h"
#include "platform/Platform.h"

namespace qme {

namespace {
MessageService *g_service = nullptr;
}

MessageService *installMessageService(MessageService *service)
{
    // The service is neither copied nor deleted here, so the installer must keep it alive while it
    // is installed.
    MessageService *previous = g_service;
    g_service = service;
    return previous;
}

qint32 glShowMessage(quint8 kind, qint32 number, qint16 buttons, const QString &p1,
                     const QString &p2, const QString &p3)
{
    if (!g_service)
        qFatal("message %d.%d shown before a message service was installed", kind, number);
    return g_service->showMessage(kind, number, buttons, p1, p2, p3);
}

qint32 PlainMessageService::showMessage(quint8 kind, qint32 number, qint16 buttons,
                                        const QString &p1, const QString &p2, const QString &p3)
{
    QString text = QStringLiteral("message %1.%2").arg(kind).arg(number);
    // An empty p1 drops p2 and p3 too; p1 "a" alone gives "message 2.5:a, , ".
    if (!p1.isEmpty())
        text += QStringLiteral(":") + p1 + QStringLiteral(", ") + p2 + QStringLiteral(", ") + p3;
    gLogMessage(QStringLiteral("Message: ") + text);
    if (buttons == -1)
        return 0;
    return prompts().messageBox(text, buttons, kApplicationTitle);
}

} // namespace qme
