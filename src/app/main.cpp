// The composition root: installs the production services and starts the editor.

#include "app/AppServices.h"
#include "host/ModelHostBridge.h"
#include "model/ModelHostServices.h"
#include "host/CallPath.h"
#include "host/CommandLine.h"
#include "host/HostTexts.h"
#include "model/MessageService.h"
#include "model/globals.h"
#include "platform/QtPlatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmar Editor"));
    QApplication::setOrganizationName(QStringLiteral("Vemo"));

    qme::installQtPlatform();
    static qme::ProcessMainWindowServices mainWindow;
    qme::installMainWindowServices(&mainWindow);
    static qme::HostTextSource texts;
    qme::installTextSource(&texts);
    static qme::HostTextMessageService messages;
    qme::installMessageService(&messages);
    static qme::ModelHostBridge modelHost;
    qme::installModelHostServices(&modelHost);
    qme::registerHostClasses();

    if (!qme::gbCheckCommandLine(qme::gsCommandLine()))
        return 1;
    if (!qme::gbConnectHost())
        return 1;
    // The main window takes over from here once it exists; until then the
    // editor detaches at once.
    qme::gQuitHostAndEnd();
    return 0;
}
