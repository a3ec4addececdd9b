// The composition root: installs the production services and starts the editor.

#include "app/AppServices.h"
#include "editor/MainWindow.h"
#include "host/ModelHostBridge.h"
#include "model/ModelHostServices.h"
#include "host/CallPath.h"
#include "host/CommandLine.h"
#include "host/HostTexts.h"
#include "model/MessageService.h"
#include "model/globals.h"
#include "platform/QtPlatform.h"
#include "store/StoreHooks.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmar Editor"));
    QApplication::setOrganizationName(QStringLiteral("Vemo"));

    qme::installQtPlatform();
    static qme::HostTextSource texts;
    qme::installTextSource(&texts);
    static qme::HostTextMessageService messages;
    qme::installMessageService(&messages);
    static qme::ModelHostBridge modelHost;
    qme::gInstallStoreHooks(modelHost);
    qme::installModelHostServices(&modelHost);
    qme::registerHostClasses();

    // The program ends when the main window unloads; closing the last
    // window alone does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    qme::frm_QuillmarEditor mainWindow;
    qme::installMainWindowServices(&mainWindow);
    mainWindow.Form_Load();
    if (mainWindow.programEnded())
        return 0;
    return app.exec();
}
