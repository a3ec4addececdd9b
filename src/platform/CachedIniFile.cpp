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

// Reads the file as IniFile::load reads it. Bytes equal to those the
// content was parsed from leave the content as it is (with the copies
// already in it), so that a file read at every look because its times are
// recent is not parsed at every look.
bool CachedIniFile::load()
{
    const bool held = m_loaded && m_bytesKnown;
    m_loaded = false;
    FileStamp read;
    QByteArray bytes;
    QFile file(m_file.path());
    if (!file.exists()) {
        read = FileStamp::ofPath(m_file.path());
    } else {
        if (!file.open(QIODevice::ReadOnly)) {
            m_bytesKnown = false;
            return false;
        }
        // The stamp of the file opened, taken before reading it: a write
        // after it changes the stamp, so the next look sees it.
        read = FileStamp::ofDescriptor(file.handle());
        bytes = file.readAll();
        file.close();
        ++m_reads;
    }
    m_stamp = read;
    m_loaded = true;
    if (held && read.exists && bytes == m_bytes)
        return true;
    ++m_parses;
    m_file.reportDamagedLines(m_file.parse(bytes));
    m_bytes = bytes;
    m_bytesKnown = read.exists;
    applyCopies();
    return true;
}

bool CachedIniFile::save(const Writer &write)
{
    FileStamp written;
    if (!write(m_file, written)) {
        m_loaded = false;
        m_bytesKnown = false;
        return false;
    }
    ++m_saves;
    m_stamp = written;
    m_bytesKnown = false;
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
    m_bytesKnown = false;
    return copies;
}

void CachedIniFile::applyCopies()
{
    for (const Copy &copy : std::as_const(m_copies))
        m_file.setValue(copy.section, copy.name, copy.storedValue);
}

} // namespace qme
