#pragma once

// The two start-up steps of the form versions, which ask the host: the
// backend check right after the window placement is read, and the supported
// form version once the form context is complete. The rules themselves are
// in model/FormVersions.h.

namespace qme {

// Runs the handshake init.dllextint with the editor level "86", which fills
// glBytesPerChar, gFormContext.sBackendVersion and glToolsRelease, and sets
// glBackendRevision and glBackendGeneration from the code. A generation
// below 4 (also a failed handshake, which leaves the code empty) logs "Older
// version of the Ulvex Quillmar Editor needed", shows the box "Older version
// of Ulvex Quillmar Editor needed" and gives false: the start-up ends the
// program. A generation above 5 logs and shows "Newer version of Ulvex
// Quillmar Editor needed" and gives true: the editor goes on. Generations 4
// and 5 give true without a box.
bool gbCheckBackendVersion();

// Sets glScriptTiv (asked with get.script.tiv only when the backend allows
// more than form version 10, else 0), glSessionTiv, glVrcTiv (get.vrc.tiv)
// and glFormVersion, the smallest of the limits of backend, session and VRC.
// The log shows the backend line twice, then the session and the VRC line.
void gDetermineFormVersion();

} // namespace qme
