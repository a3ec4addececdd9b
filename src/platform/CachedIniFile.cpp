#include "platform/CachedIniFile.h"

namespace qme {

CachedIniFile::CachedIniFile(QString path) : m_file(std::move(path)) { }

bool CachedIniFile::refresh()
{
    if (m_loaded && m_stamp.vouchesFor(FileStamp::ofPath(m_file.path())))
        return true;
    m_loaded = false;
    FileStamp read;
    if (!m_file.load(&read))
        return false;
    if (read.exists)
        ++m_reads;
    m_stamp = read;
    m_loaded = true;
    applyCopies();
    return true;
}

bool CachedIniFile::save(const Writer &write)
{
    FileStamp written;
    if (!write(m_file, written)) {
        m_loaded = false;
        return false;
    }
    ++m_saves;
    m_stamp = written;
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
    return copies;
}

void CachedIniFile::applyCopies()
{
    for (const Copy &copy : std::as_const(m_copies))
        m_file.setValue(copy.section, copy.name, copy.storedValue);
}

} // namespace qme
