#include "platform/CachedIniFile.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace qme {

CachedIniFile::CachedIniFile(QString path) : m_file(std::move(path)) { }

bool CachedIniFile::refresh()
{
    if (m_loaded && m_stamp.vouchesFor(FileStamp::ofPath(m_file.path())))
        return true;
    return load();
}

// Reads the file as IniFile::load reads it. While the stamp of the content
// held is unsettled, a file whose digest is that of the bytes the content
// was parsed from or saved as leaves the content as it is (with the copies
// already in it), so that a file read at every look because its times are
// recent is not parsed at every look.
bool CachedIniFile::load()
{
    const bool held = m_loaded && !m_digest.isEmpty();
    m_loaded = false;
    QFile file(m_file.path());
    if (!file.exists()) {
        m_stamp = FileStamp::ofPath(m_file.path());
        m_digest.clear();
        m_loaded = true;
        ++m_parses;
        m_file.clear();
        applyCopies();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_digest.clear();
        return false;
    }
    // The stamp of the file opened, taken before reading it: a write
    // after it changes the stamp, so the next look sees it.
    const FileStamp read = FileStamp::ofDescriptor(file.handle());
    ++m_reads;
    if (held) {
        const QByteArray digest = IniFile::digestOf(file);
        if (!digest.isEmpty() && digest == m_digest) {
            m_stamp = read;
            m_loaded = true;
            return true;
        }
        if (!file.seek(0)) {
            m_digest.clear();
            return false;
        }
    }
    // The content held goes before the new one is read, so that the two
    // are never in memory together.
    m_file.clear();
    ++m_parses;
    QByteArray digest;
    const int damaged = m_file.read(file, read.unsettled ? &digest : nullptr);
    if (damaged < 0) {
        m_digest.clear();
        return false;
    }
    m_file.reportDamagedLines(damaged);
    m_stamp = read;
    m_digest = digest;
    m_loaded = true;
    applyCopies();
    return true;
}

bool CachedIniFile::save(const Writer &write)
{
    FileStamp written;
    QByteArray digest;
    if (!write(m_file, written, digest)) {
        m_loaded = false;
        m_digest.clear();
        return false;
    }
    ++m_saves;
    m_stamp = written;
    m_digest = digest;
    m_copies.clear();
    return true;
}

bool CachedIniFile::keepCopy(const Copy &copy)
{
    if (!refresh())
        return false;
    m_file.setValue(copy.section, copy.name, copy.storedValue);
    for (Copy &waiting : m_copies) {
        if (waiting.section.compare(copy.section, Qt::CaseInsensitive) == 0
            && waiting.name.compare(copy.name, Qt::CaseInsensitive) == 0) {
            waiting = copy;
            return true;
        }
    }
    m_copies.append(copy);
    return true;
}

QList<CachedIniFile::Copy> CachedIniFile::flushCopies(const Writer &write)
{
    if (m_copies.isEmpty())
        return {};
    const QList<Copy> copies = m_copies;
    if (refresh() && save(write))
        return {};
    // Not written: the content goes back to what the file holds.
    m_copies.clear();
    m_loaded = false;
    m_digest.clear();
    return copies;
}

void CachedIniFile::applyCopies()
{
    for (const Copy &copy : std::as_const(m_copies))
        m_file.setValue(copy.section, copy.name, copy.storedValue);
}

} // namespace qme
