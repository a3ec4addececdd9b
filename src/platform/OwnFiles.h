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

// A file of ours held open for appending, such as the log for the length of
// a run: opened as gbOpenOwnFile opens it (a link, another user's file or
// anything but a plain file is refused), every append written at the file's
// end with one write call and nothing kept back in memory, so that a crash
// loses at most the text of the append under way. Once open, the file is
// written through its descriptor: a name that is later taken away or
// replaced, by a link or anything else, is not looked at again.
class OwnAppendFile
{
public:
    OwnAppendFile() = default;
    ~OwnAppendFile();
    OwnAppendFile(const OwnAppendFile &) = delete;
    OwnAppendFile &operator=(const OwnAppendFile &) = delete;

    // Closes what was open and opens path; false when refused.
    bool open(const QString &path, OwnFileWrite mode);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The name the open file was opened under; empty while none is open.
    const QString &path() const { return m_path; }
    // Writes bytes at the end of the file; false when they were not all written.
    bool append(const QByteArray &bytes);

private:
    int m_fd = -1;
    QString m_path;
};

} // namespace qme
