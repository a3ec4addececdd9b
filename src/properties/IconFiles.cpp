#include "properties/IconFiles.h"

#include "host/Catalogue.h"
#include "model/globals.h"

namespace qme {

QString msGetIconFile(const QString &sIcon)
{
    for (size_t i = 1; i < gaIconFiles.size(); ++i) {
        const tIconFile &icon = gaIconFiles[i];
        if (icon.sIconName == sIcon)
            return icon.sFolder + icon.sFileName;
    }

    QString fileName;
    if (glGetPicture(gsFormImageGroup(), sIcon, fileName) != 0)
        return QString();

    // Element 0 is never used, also when a reset left the array empty.
    if (gaIconFiles.empty())
        gaIconFiles.resize(1);
    gaIconFiles.push_back({sIcon, gsInstallPath + QStringLiteral("/tmp/"), fileName});
    const tIconFile &added = gaIconFiles.back();
    return added.sFolder + added.sFileName;
}

} // namespace qme
