#pragma once

#include "platform/CachedIniFile.h"
#include "platform/SettingsStore.h"

namespace qme {

// The settings store kept in one INI file, one section per application and
// section ("[Quillmar Editor/Enums/Language.2/FieldTypes]"), values as text.
// The file is kept parsed in memory and read again only when it changed on
// disk; a value is written at once, a copy may wait for flushCopies (see
// setDeferCopies).
class IniSettingsStore : public SettingsStore
{
public:
    explicit IniSettingsStore(QString filePath);

    QString value(const QString &application, const QString &section, const QString &key,
                  const QString &defaultValue) override;
    QList<QPair<QString, QString>> allValues(const QString &application,
                                             const QString &section) override;
    bool setValue(const QString &application, const QString &section, const QString &key,
                  const QString &value) override;
    bool setCopyValue(const QString &application, const QString &section, const QString &key,
                      const QString &value) override;
    bool flushCopies() override;

    // While on, copies wait in memory for flushCopies instead of being
    // written one save each. Off unless turned on.
    void setDeferCopies(bool defer) { m_deferCopies = defer; }

    const QString &filePath() const { return m_filePath; }
    // How often the file was read and saved.
    qint64 fileReads() const { return m_cache.reads(); }
    qint64 fileSaves() const { return m_cache.saves(); }

private:
    static QString sectionName(const QString &application, const QString &section);
    static bool write(const IniFile &content, FileStamp &written, QByteArray &digest);

    QString m_filePath;
    CachedIniFile m_cache;
    bool m_deferCopies = false;
};

} // namespace qme
