#pragma once

#include "platform/IniFile.h"

#include <functional>

#include <QList>
#include <QString>

namespace qme {

// An INI file kept parsed in memory. Before each use the file's stamp is
// taken (one stat, no read); the file is read again only when its stamp
// no longer vouches for the content held, so that a value another program
// wrote is seen at the next look, and a file nobody changed is read once.
// A file whose times are too recent for its stamp to vouch for it is read
// at every look, but parsed again only when its bytes differ from those the
// content was parsed from or saved as (told by their digest, so that the
// bytes themselves are not kept twice).
//
// Copies - values kept only to save work later, which the program would
// fetch again without them - may wait in memory and be written together in
// one save. They stay in the content held, also when the file is read again
// because someone else changed it, until a save writes them.
class CachedIniFile
{
public:
    // Writes the content as one atomic save and gives the stamp of the file
    // written (left invalid when it cannot be told) and the digest of the
    // bytes written (IniFile::save).
    using Writer
        = std::function<bool(const IniFile &content, FileStamp &written, QByteArray &digest)>;

    struct Copy
    {
        QString section;
        QString name;
        QString storedValue; // as it stands in the file after "name="
        QString label; // what a report of a failure names
    };

    explicit CachedIniFile(QString path);

    const QString &path() const { return m_file.path(); }

    // Brings the content up to date with the file; false when the file is
    // there but cannot be read.
    bool refresh();
    IniFile &content() { return m_file; }

    // Writes the content, copies included. On success the copies no longer
    // wait; on failure the content is dropped and read again at the next
    // refresh, so that it holds what the file holds (and the copies).
    bool save(const Writer &write);

    // Puts a copy into the content (up to date first) and lets it wait.
    bool keepCopy(const Copy &copy);
    bool hasCopies() const { return !m_copies.isEmpty(); }
    // Writes the copies that wait in one save. They no longer wait after it,
    // written or not (a copy that could not be written is fetched again by
    // the next run); the answer lists those not written.
    QList<Copy> flushCopies(const Writer &write);

    // How often the file was read, parsed and saved, for tests and benchmarks.
    qint64 reads() const { return m_reads; }
    qint64 parses() const { return m_parses; }
    qint64 saves() const { return m_saves; }

private:
    void applyCopies();
    bool load();

    IniFile m_file;
    FileStamp m_stamp; // of the file the content was read from or saved to
    bool m_loaded = false;
    // The digest of the bytes the content was parsed from or saved as, while
    // it is known: only while the stamp is unsettled, for a stamp that
    // vouches needs no comparison, and a settled one that no longer vouches
    // names a file changed since.
    QByteArray m_digest;
    QList<Copy> m_copies;
    qint64 m_reads = 0;
    qint64 m_parses = 0;
    qint64 m_saves = 0;
};

} // namespace qme
