#pragma once

#include "platform/CachedIniFile.h"
#include "platform/Registry.h"

#include <QHash>

namespace qme {

// The registry kept in one INI file: one section per key path, written with
// "/" in place of "\" ([Software/Vemo/Quillmar Editor]), each value with its
// type ("LOGGING=dword:1", "Mode=sz:Hidden"). The file is kept parsed in
// memory and read again only when it changed on disk, so that two programs
// using it at once see each other's values; every write replaces it as a
// whole at once (several values of one key together: setValues), except
// copies, which may wait for flushCopies (see setDeferCopies). A save
// writes the copies that wait too.
class IniRegistry : public Registry
{
public:
    explicit IniRegistry(QString filePath);

    bool createKey(const QString &keyPath, Handle &handle) override;
    bool openKey(const QString &keyPath, Handle &handle) override;
    bool closeKey(Handle handle) override;
    bool queryValue(Handle handle, const QString &name, Value &value) override;
    bool setValue(Handle handle, const QString &name, const Value &value) override;
    // All the values in one save of the file.
    bool setValues(const QString &keyPath, const QList<QPair<QString, Value>> &values) override;
    bool setCopyValue(const QString &keyPath, const QString &name, const Value &value) override;
    QStringList flushCopies() override;

    // While on, copies wait in memory for flushCopies instead of being
    // written one save each. Off unless turned on.
    void setDeferCopies(bool defer) { m_deferCopies = defer; }

    const QString &filePath() const { return m_filePath; }
    // How often the file was read and saved.
    qint64 fileReads() const { return m_cache.reads(); }
    qint64 fileSaves() const { return m_cache.saves(); }
    qint64 fileParses() const { return m_cache.parses(); }

    // "Software\Vemo\Quillmar Editor" -> "Software/Vemo/Quillmar Editor".
    static QString sectionName(const QString &keyPath);
    static QString encodeValue(const Value &value);
    static Value decodeValue(const QString &stored);

protected:
    // Writes the file; a test double overrides it to fail.
    virtual bool writeFile(const class IniFile &file);

private:
    Handle newHandle(const QString &section);
    bool save();
    CachedIniFile::Writer writer();

    QString m_filePath;
    CachedIniFile m_cache;
    // Where writeFile leaves the stamp of its file and the digest of its bytes.
    FileStamp *m_written = nullptr;
    QByteArray *m_digest = nullptr;
    bool m_deferCopies = false;
    QHash<Handle, QString> m_open;
    Handle m_nextHandle = 1;
};

} // namespace qme
