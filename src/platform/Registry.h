#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qme {

// The per-user hierarchical store of typed values that stands in for the
// current user's hive of the system registry. Keys are addressed by their
// path with "\" between the parts ("Software\Vemo\Quillmar Editor\Window");
// key paths and value names compare without regard to case.
class Registry
{
public:
    enum class ValueType { None, Dword, String };

    struct Value
    {
        ValueType type = ValueType::None;
        quint32 dword = 0;
        QString text; // may hold NUL characters; readers cut at the first
    };

    using Handle = quint32; // 0 is never a valid handle

    virtual ~Registry() = default;

    // Opens the key, creating it (and the keys above it) when missing.
    // False when the path is empty or the store cannot be written.
    virtual bool createKey(const QString &keyPath, Handle &handle) = 0;
    // Opens an existing key; False when the key does not exist.
    virtual bool openKey(const QString &keyPath, Handle &handle) = 0;
    virtual bool closeKey(Handle handle) = 0;

    // Reads a value's type and data; False when the handle or value is unknown.
    virtual bool queryValue(Handle handle, const QString &name, Value &value) = 0;
    // Writes a value (replacing one of any type); False when it could not be stored.
    virtual bool setValue(Handle handle, const QString &name, const Value &value) = 0;

    // Writes several values of one key in one go, in the order given,
    // creating the key when needed: true when all of them were stored. A
    // registry may store them together, all or none (the INI registry writes
    // its file once); this one writes them one by one.
    virtual bool setValues(const QString &keyPath, const QList<QPair<QString, Value>> &values)
    {
        Handle handle = 0;
        if (!createKey(keyPath, handle))
            return false;
        bool written = true;
        for (const auto &[name, value] : values)
            written = setValue(handle, name, value) && written;
        closeKey(handle);
        return written;
    }

    // Writes a value that is only a copy kept to save work later, creating
    // its key when needed. A registry may let copies wait in memory until
    // flushCopies (readers see them at once); this one writes at once.
    virtual bool setCopyValue(const QString &keyPath, const QString &name, const Value &value)
    {
        Handle handle = 0;
        if (!createKey(keyPath, handle))
            return false;
        const bool written = setValue(handle, name, value);
        closeKey(handle);
        return written;
    }
    // Writes the copies that wait, all in one go. Answers those that could
    // not be written, as "key path\value name"; they no longer wait.
    virtual QStringList flushCopies() { return {}; }
};

} // namespace qme
