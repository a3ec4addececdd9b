#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace qme {

// The per-user settings store addressed by application, section and key,
// holding string values.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    virtual QString value(const QString &application, const QString &section,
                          const QString &key, const QString &defaultValue) = 0;
    // Every key and value of a section, in the order they were first written.
    virtual QList<QPair<QString, QString>> allValues(const QString &application,
                                                     const QString &section) = 0;
    virtual bool setValue(const QString &application, const QString &section,
                          const QString &key, const QString &value) = 0;
};

} // namespace qme
