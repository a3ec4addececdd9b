#pragma once

// The program-wide state of the form model and its services. Every variable
// lives for the whole run; the start-up sets most of them once.

#include <QString>
#include <QtGlobal>

#include <memory>

namespace qme {

class Fonts;

// The registry key of the program, below the current user's hive.
inline const QString kRegistryKey = QStringLiteral("Software\\Vemo\\Quillmar Editor");

// ---- Log file -------------------------------------------------------------
inline bool gbLogging = false;       // lines are written to the log
inline bool gbLogFirstWrite = false; // the next line is the first of this run
inline QString gsTempPath;           // the temporary folder, no trailing separator
inline QString gsInstallPath;        // the install folder, no trailing separator

// ---- Default font ---------------------------------------------------------
inline std::shared_ptr<Fonts> goFonts; // the one font measurer of the run
inline qint32 glCharWidth = 0;          // maximum character width of the default font, pixels

// ---- Form versions and the host's character set ----------------------------
// Delivered by the start-up handshake before any table is described.
inline qint32 glFormVersion = 0;       // the form version this editor writes
inline qint32 glSessionTiv = 0;        // the session script's TIV
inline qint32 glToolsRelease = 0;
inline qint32 glBytesPerChar = 0;      // bytes per character of the host's character set
inline qint32 glBackendGeneration = 0;

inline qint32 glGetBackendGeneration()
{
    return glBackendGeneration;
}

} // namespace qme
