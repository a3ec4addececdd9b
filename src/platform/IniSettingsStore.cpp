/*
 * Stores untyped text settings in an INI file through CachedIniFile. Application and section are
 * joined into one section name, values are escaped on the way in and unescaped on the way out, and
 * each read or immediate write refreshes the cache first. Deferred copies are queued already
 * escaped and written by flushCopies.
 */
#include "platform/IniSettingsStore.h"

#include "platform/IniFile.h"
#include "platform/IniRegistry.h"

namespace qme {

IniSettingsStore::IniSettingsStore(QString filePath)
    : m_filePath(std::move(filePath)), m_cache(m_filePath)
{
}

QString IniSettingsStore::sectionName(const QString &application, const QString &section)
{
    // Joining with a backslash lets the registry's splitting drop empty parts: "App" with an empty
    // section gives "App", and "App" with "X\Y" gives "App/X/Y".
    return IniRegistry::sectionName(application + QLatin1Char('\\') + section);
}

bool IniSettingsStore::write(const IniFile &content, FileStamp &written, QByteArray &digest)
{
    return content.save(&written, &digest);
}

QString IniSettingsStore::value(const QString &application, const QString &section,
                                const QString &key, const QString &defaultValue)
{
    if (!m_cache.refresh())
        return defaultValue;
    const IniFile::Entry *e = m_cache.content().value(sectionName(application, section), key);
    // The default stands in only for a missing entry or a failed refresh; an entry that is present
    // but empty gives an empty string.
    return e ? IniFile::unescape(e->value()) : defaultValue;
}

QList<QPair<QString, QString>> IniSettingsStore::allValues(const QString &application,
                                                           const QString &section)
{
    QList<QPair<QString, QString>> result;
    if (!m_cache.refresh())
        return result;
    // The pointers lead into the cached content, so names and values are copied out before
    // anything can refresh it. A name that stands twice is listed twice.
    for (const IniFile::Entry *e : m_cache.content().values(sectionName(application, section)))
        result.append({e->name(), IniFile::unescape(e->value())});
    return result;
}

bool IniSettingsStore::setValue(const QString &application, const QString &section,
                                const QString &key, const QString &value)
{
    const QString name = sectionName(application, section);
    if (name.isEmpty() || key.isEmpty())
        return false;
    if (!m_cache.refresh())
        return false;
    m_cache.content().setValue(name, key, IniFile::escape(value));
    return m_cache.save(write);
}

bool IniSettingsStore::setCopyValue(const QString &application, const QString &section,
                                    const QString &key, const QString &value)
{
    if (!m_deferCopies)
        return setValue(application, section, key, value);
    const QString name = sectionName(application, section);
    if (name.isEmpty() || key.isEmpty())
        return false;
    // The label is built from the section name and key, but flushCopies here only checks whether
    // the list of failed copies is empty.
    return m_cache.keepCopy({name, key, IniFile::escape(value), name + QLatin1Char('/') + key});
}

bool IniSettingsStore::flushCopies()
{
    return m_cache.flushCopies(write).isEmpty();
}

} // namespace qme
