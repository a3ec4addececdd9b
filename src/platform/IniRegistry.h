#pragma once

#include "platform/Registry.h"

#include <QHash>

namespace qme {

// The registry kept in one INI file: one section per key path, written with
// "/" in place of "\" ([Software/Vemo/Quillmar Editor]), each value with its
// type ("LOGGING=dword:1", "Mode=sz:Hidden"). The file is read at every
// open and query and replaced as a whole at every write, so that two
// programs using it at once see each other's values.
class IniRegistry : public Registry
{
public:
    explicit IniRegistry(QString filePath);

    bool createKey(const QString &keyPath, Handle &handle) override;
    bool openKey(const QString &keyPath, Handle &handle) override;
    bool closeKey(Handle handle) override;
    bool queryValue(Handle handle, const QString &name, Value &value) override;
    bool setValue(Handle handle, const QString &name, const Value &value) override;

    const QString &filePath() const { return m_filePath; }

    // "Software\Vemo\Quillmar Editor" -> "Software/Vemo/Quillmar Editor".
    static QString sectionName(const QString &keyPath);
    static QString encodeValue(const Value &value);
    static Value decodeValue(const QString &stored);

protected:
    // Writes the file; a test double overrides it to fail.
    virtual bool writeFile(const class IniFile &file);

private:
    Handle newHandle(const QString &section);

    QString m_filePath;
    QHash<Handle, QString> m_open;
    Handle m_nextHandle = 1;
};

} // namespace qme
