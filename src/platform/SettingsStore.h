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

    // Writes a value that is only a copy kept to save work later. A store
    // may let copies wait in memory until flushCopies (readers see them at
    // once); this one writes at once.
    virtual bool setCopyValue(const QString &application, const QString &section,
                              const QString &key, const QString &value)
    {
        return setValue(application, section, key, value);
    }
    // Writes the copies that wait, all in one go; false when they could not
    // be written (they no longer wait).
    virtual bool flushCopies() { return true; }
};

} // namespace qme
