#include "host/FormVersionCheck.h"

#include "host/Catalogue.h"
#include "host/globals.h"
#include "model/FormVersions.h"
#include "model/Log.h"
#include "model/globals.h"
#include "platform/Platform.h"

namespace qme {

namespace {

// The level of this editor that the host's extension library is told.
const QString kEditorLevel = QStringLiteral("86");

// Generations this editor works with.
constexpr qint32 kOldestGeneration = 4;
constexpr qint32 kNewestGeneration = 5;

// Above this backend limit the session's script can restrict the version.
constexpr qint32 kScriptTivAskedAbove = 10;

// The most bytes a character of the host's multibyte texts takes. 0 leaves
// it unknown, which the column widths count as one.
constexpr qint32 kMostBytesPerChar = 4;

} // namespace

bool gbCheckBackendVersion()
{
    glInitDllExtInt(kEditorLevel, glBytesPerChar, gFormContext.sBackendVersion, glToolsRelease);
    // Every width of a multibyte column is multiplied by this number: a host
    // that answers more than a character can take would make the editor
    // reserve absurd buffers, or overflow their sizes.
    if (glBytesPerChar < 0 || glBytesPerChar > kMostBytesPerChar) {
        const QString text = QStringLiteral("The host answered %1 bytes per character; the Ulvex "
                                            "Quillmar Editor cannot work with it")
                                 .arg(glBytesPerChar);
        glBytesPerChar = 1;
        gLogMessage(text);
        prompts().messageBox(text, vbOKOnly + vbCritical, kApplicationTitle);
        return false;
    }
    glBackendRevision = glBackendRevisionOf(gFormContext.sBackendVersion);
    glBackendGeneration = glBackendGenerationOf(gFormContext.sBackendVersion, glBackendGeneration);

    if (glBackendGeneration == kNewestGeneration)
        return true;
    bool result = true;
    if (glBackendGeneration < kOldestGeneration) {
        // The log line and the box differ by the word "the".
        gLogMessage(QStringLiteral("Older version of the Ulvex Quillmar Editor needed"));
        prompts().messageBox(QStringLiteral("Older version of Ulvex Quillmar Editor needed"),
                             vbOKOnly, kApplicationTitle);
        result = false;
    } else if (glBackendGeneration > kNewestGeneration) {
        const QString text = QStringLiteral("Newer version of Ulvex Quillmar Editor needed");
        gLogMessage(text);
        prompts().messageBox(text, vbOKOnly, kApplicationTitle);
    }
    return result;
}

void gDetermineFormVersion()
{
    if (mlGetBackendFormVersion() > kScriptTivAskedAbove)
        glScriptTiv = glGetScriptTiv(gFormContext.sPackage, gFormContext.sModule,
                                     gFormContext.sSessionCode);
    else
        glScriptTiv = 0;
    glSessionTiv = glScriptTiv;
    // One after the other: the order of the log lines is part of the log,
    // and the order in which arguments are evaluated is not fixed.
    const qint32 backendLimit = mlGetBackendFormVersion();
    const qint32 sessionLimit = mlGetSessionFormVersion();
    glFormVersion = mlMinLong(backendLimit, sessionLimit);
    glVrcTiv = glGetVrcTiv(gFormContext.sPackage, gFormContext.sVrcVersion,
                           gFormContext.sVrcRelease, gFormContext.sVrcCustomer);
    const qint32 vrcLimit = mlGetVrcFormVersion();
    glFormVersion = mlMinLong(glFormVersion, vrcLimit);
}

} // namespace qme
