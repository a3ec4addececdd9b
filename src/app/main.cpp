// The composition root: installs the production services and starts the editor.

#include "app/AppServices.h"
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
#include <cstring>

namespace {

// Whether the platform Qt will load has a display to show the window on.
// Without one, Qt ends the process in its platform plugin with an abort and
// a hint that does not help; the program says what is missing instead. A
// platform chosen on the command line or one that needs no display (such as
// "offscreen") is left to Qt.
bool hasDisplay(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.trimmed().isEmpty())
        return !display.isEmpty() || !wayland.isEmpty();
    // A list of platforms, each perhaps with options after a colon: Qt
    // tries them in turn.
    for (const QByteArray &entry : platforms.split(';')) {
        const QByteArray name = entry.split(':').first().trimmed();
        if (name == "xcb") {
            if (!display.isEmpty())
                return true;
        } else if (name.startsWith("wayland")) {
            if (!wayland.isEmpty())
                return true;
        } else if (!name.isEmpty()) {
            return true;
        }
    }
    return false;
}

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
    if (!hasDisplay(argc, argv)) {
        if (runsWithoutWindow(argc, argv)) {
            // A run that shows no window needs no display: it runs on Qt's
            // platform that draws into memory.
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else {
            std::fputs("quillmar-editor: no display to show the window on: the editor needs an "
                       "X display (set DISPLAY), or run it under a virtual X server, for example "
                       "xvfb-run scripts/run\n",
                       stderr);
            return 2;
        }
    }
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
