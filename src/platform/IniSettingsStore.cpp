#include "platform/IniSettingsStore.h"

#include "platform/IniFile.h"
#include "platform/IniRegistry.h"

namespace qme {

IniSettingsStore::IniSettingsStore(QString filePath) : m_filePath(std::move(filePath)) { }

QString IniSettingsStore::sectionName(const QString &application, const QString &section)
{
    return IniRegistry::sectionName(application + QLatin1Char('\\') + section);
}

QString IniSettingsStore::value(const QString &application, const QString &section,
                                const QString &key, const QString &defaultValue)
{
    IniFile file(m_filePath);
    if (!file.load())
        return defaultValue;
    const IniFile::Section *s = file.section(sectionName(application, section));
    const IniFile::Entry *e = s ? IniFile::entry(*s, key) : nullptr;
    return e ? IniFile::unescape(e->value) : defaultValue;
}

QList<QPair<QString, QString>> IniSettingsStore::allValues(const QString &application,
                                                           const QString &section)
{
    QList<QPair<QString, QString>> result;
    IniFile file(m_filePath);
    if (!file.load())
        return result;
    if (const IniFile::Section *s = file.section(sectionName(application, section))) {
        for (const IniFile::Entry &e : s->entries) {
            if (!e.verbatim)
                result.append({e.name, IniFile::unescape(e.value)});
        }
    }
    return result;
}

bool IniSettingsStore::setValue(const QString &application, const QString &section,
                                const QString &key, const QString &value)
{
    const QString name = sectionName(application, section);
    if (name.isEmpty() || key.isEmpty())
        return false;
    IniFile file(m_filePath);
    if (!file.load())
        return false;
    IniFile::setEntry(file.ensureSection(name), key, IniFile::escape(value));
    return file.save();
}

} // namespace qme
