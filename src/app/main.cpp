// The composition root: installs the production services and starts the editor.

#include "app/AppServices.h"
#include "app/DisplayCheck.h"
#include "clipboard/ClipboardXml.h"
#include "editor/MainWindow.h"
#include "host/ModelHostBridge.h"
#include "model/ModelHostServices.h"
#include "host/CallPath.h"
#include "host/CommandLine.h"
#include "host/HostTexts.h"
#include "model/MessageService.h"
#include "model/globals.h"
#include "platform/QtPlatform.h"
#include "preview/PreviewDialog.h"
#include "store/StoreHooks.h"
#include "validation/PropertyChecks.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

// Whether the command line asks for mode "i", which saves and ends without
// showing a window. Read before Qt is started, from the arguments as Qt
// will give them: each decoded from the locale, joined by one blank.
bool runsWithoutWindow(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return qme::gReadCommandLine(arguments.join(QLatin1Char(' '))).sEditMode
            == QLatin1String("i");
}

} // namespace

int main(int argc, char *argv[])
{
    // The arguments Qt is started with: the program's, and the platform
    // chosen here when one was.
    std::vector<char *> qtArguments(argv, argv + argc);
    static char platformOption[] = "-platform";
    static char xcbPlatform[] = "xcb";
    const qme::app::DisplayChoice display = qme::app::gChooseDisplay(argc, argv);
    if (!display.usable) {
        if (runsWithoutWindow(argc, argv)) {
            // A run that shows no window needs no display: it runs on Qt's
            // platform that draws into memory.
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else {
            const QByteArray line = "quillmar-editor: no display to show the window on ("
                    + display.problem.toLocal8Bit()
                    + "): the editor needs an X display (set DISPLAY), or run it under a "
                      "virtual X server, for example xvfb-run scripts/run\n";
            std::fputs(line.constData(), stderr);
            return 2;
        }
    } else if (display.platform == "xcb") {
        qtArguments.push_back(platformOption);
        qtArguments.push_back(xcbPlatform);
    }
    int qtArgumentCount = int(qtArguments.size());
    qtArguments.push_back(nullptr);
    QApplication app(qtArgumentCount, qtArguments.data());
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
    static qme::ClipboardXml clipboardXml;
    qme::installClipboardXmlServices(&clipboardXml);
    // The property sheet's checks of what the user types.
    static qme::PropertyChecks propertyChecks;
    qme::installSheetChecks(&propertyChecks);

    // The program ends when the main window unloads; closing the last
    // window alone does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    qme::frm_QuillmarEditor mainWindow;
    qme::installMainWindowServices(&mainWindow);
    // Every preview command opens a new preview window over the main window.
    qme::PreviewLauncher preview(&mainWindow);
    mainWindow.setPreviewWindow(&preview);
    mainWindow.Form_Load();
    if (mainWindow.programEnded())
        return 0;
    return app.exec();
}
