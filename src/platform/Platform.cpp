#include "platform/Platform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QThread>
#include <QtGlobal>

#include <utility>

namespace qme {

namespace {
PlatformServices g_services;

template<typename T>
T &require(T *service, const char *name)
{
    if (!service)
        qFatal("platform service '%s' used before it was installed", name);
    return *service;
}

// Runs the calls queued on the application object before a box waits for
// someone (see prompts()).
void runCallsDueBeforeWaiting()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application && application->thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(application, QEvent::MetaCall);
}

// The boxes kept while InformingBoxesHeld objects live, and how many do.
struct HeldBox
{
    QString text;
    int style = 0;
    QString title;
};
int g_holdDepth = 0;
QList<HeldBox> g_heldBoxes;

// The buttons of a box's style: the lowest four bits.
constexpr int kButtonsMask = 0xF;

// What prompts() hands out: the installed prompts, each box after the calls
// due before anyone waits.
class WaitingPrompts : public Prompts
{
public:
    int messageBox(const QString &text, int style, const QString &title) override
    {
        Prompts &shown = require(g_services.prompts, "Prompts");
        if (g_holdDepth > 0 && (style & kButtonsMask) == vbOKOnly) {
            g_heldBoxes.append({text, style, title});
            return vbOK;
        }
        runCallsDueBeforeWaiting();
        return shown.messageBox(text, style, title);
    }

    QString inputBox(const QString &prompt, const QString &title, const QString &preset) override
    {
        Prompts &shown = require(g_services.prompts, "Prompts");
        runCallsDueBeforeWaiting();
        return shown.inputBox(prompt, title, preset);
    }
};

} // namespace

PlatformServices installPlatform(const PlatformServices &services)
{
    const PlatformServices previous = g_services;
    g_services = services;
    return previous;
}

const PlatformServices &installedPlatform()
{
    return g_services;
}

Prompts &prompts()
{
    require(g_services.prompts, "Prompts");
    static WaitingPrompts waiting;
    return waiting;
}
InformingBoxesHeld::InformingBoxesHeld() { ++g_holdDepth; }

InformingBoxesHeld::~InformingBoxesHeld()
{
    if (--g_holdDepth > 0)
        return;
    // A box shown here may lead to another one being held by a new holder:
    // the list is taken whole before any is shown.
    const QList<HeldBox> held = std::exchange(g_heldBoxes, {});
    for (const HeldBox &box : held)
        prompts().messageBox(box.text, box.style, box.title);
}

Registry &registry() { return require(g_services.registry, "Registry"); }
SettingsStore &settingsStore() { return require(g_services.settings, "SettingsStore"); }
Help &help() { return require(g_services.help, "Help"); }
Clipboard &clipboard() { return require(g_services.clipboard, "Clipboard"); }
Files &files() { return require(g_services.files, "Files"); }
BusyPointer &busyPointer() { return require(g_services.busyPointer, "BusyPointer"); }
Clock &systemClock() { return require(g_services.clock, "Clock"); }

} // namespace qme
