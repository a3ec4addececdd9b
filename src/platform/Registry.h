#pragma once

#include <QString>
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
};

} // namespace qme
