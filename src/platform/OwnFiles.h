#pragma once

#include <QString>

class QFile;

namespace qme {

// The program's own files in a folder that other users share (the temporary
// folder: the log and its generations, the clipboard's debug files). Another
// user can plant a symbolic link or a file of their own under such a name
// before the program writes it; these functions never follow a link and
// never write a file the user does not own, so such a name is simply not
// written.

enum class OwnFileWrite { Truncate, Append };

// Opens path for writing. A missing file is created new, readable and
// writable by the user only; the creation is exclusive, so a link planted
// between the look and the creation is not followed either. An existing
// file is opened only when it is a regular file owned by the user, and is
// then emptied (Truncate) or written at its end (Append); file is opened
// on the descriptor. A link, a file of
// another user, a pipe, a device or a folder is refused: false, and nothing
// has been written or changed.
bool gbOpenOwnFile(const QString &path, OwnFileWrite mode, QFile &file);

// Copies source over target when source is a regular file owned by the user
// and target is missing or such a file too; the copy is written to
// "<target>.new" and renamed over target, so target is never written
// through. Anything else leaves both as they are and returns false.
bool gbCopyOwnFile(const QString &source, const QString &target);

} // namespace qme
