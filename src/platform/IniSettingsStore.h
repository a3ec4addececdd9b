#pragma once

#include "platform/SettingsStore.h"

namespace qme {

// The settings store kept in one INI file, one section per application and
// section ("[Quillmar Editor/Enums/Language.2/FieldTypes]"), values as text.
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

private:
    static QString sectionName(const QString &application, const QString &section);

    QString m_filePath;
};

} // namespace qme
