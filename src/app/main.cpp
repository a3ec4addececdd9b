// The composition root: installs the production services and starts the editor.

#include "model/globals.h"
#include "platform/QtPlatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmar Editor"));
    QApplication::setOrganizationName(QStringLiteral("Vemo"));
    qme::installQtPlatform();
    return 0;
}
