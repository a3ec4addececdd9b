#pragma once

#include "platform/Clipboard.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "platform/SettingsStore.h"

namespace qme {

// The platform services the program uses. The composition root installs the
// production ones (installQtPlatform), tests install doubles. Asking for a
// service that nobody installed is a programming error and stops the program.
struct PlatformServices
{
    Prompts *prompts = nullptr;
    Registry *registry = nullptr;
    SettingsStore *settings = nullptr;
    Help *help = nullptr;
    Clipboard *clipboard = nullptr;
    Files *files = nullptr;
    BusyPointer *busyPointer = nullptr;
    Clock *clock = nullptr;
};

// The installed services; returns the previous set so that callers can restore it.
PlatformServices installPlatform(const PlatformServices &services);
const PlatformServices &installedPlatform();

// The installed prompts, behind a gate: before every box or input box the
// calls queued on the application object run (QCoreApplication::
// sendPostedEvents of the application's queued calls), as the box's own
// event loop would run them once it is shown. What must not wait while
// someone reads a box is queued there: the simulated host's end of a read
// snapshot, so that no box is open while the editor's connection keeps
// another connection's commit waiting. installedPlatform().prompts is the
// implementation itself.
Prompts &prompts();

// While one lives, the boxes that only inform (OK alone) are not shown but
// kept, and the outermost one shows them in their order when it ends, each
// answered OK meanwhile; a box that asks something is shown at once. The
// editor holds them while its connection to the host may hold a write
// transaction, so that no one reads a box while another editor waits for
// the dictionary: the transaction is committed or rolled back first.
class InformingBoxesHeld
{
public:
    InformingBoxesHeld();
    ~InformingBoxesHeld();
    InformingBoxesHeld(const InformingBoxesHeld &) = delete;
    InformingBoxesHeld &operator=(const InformingBoxesHeld &) = delete;
};

Registry &registry();
SettingsStore &settingsStore();
Help &help();
Clipboard &clipboard();
Files &files();
BusyPointer &busyPointer();
Clock &systemClock();

// Installs the production services, which live until the program ends.
// Settings and the registry live in configDir (default: $XDG_CONFIG_HOME/Vemo).
void installQtPlatform(const QString &configDir = QString());

// The folder that holds registry.ini and settings.ini.
QString defaultConfigDir();

} // namespace qme
