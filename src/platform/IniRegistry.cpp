/*
 * Maps registry key paths and typed values onto an INI file held by CachedIniFile. A key path
 * becomes a section name and a value becomes a string with a type prefix; an open handle stands
 * for a section name. Methods that look something up or change it at once refresh the cache first,
 * then work on its content, and changes go out through save(). Copies can instead be queued in the
 * cache until flushCopies.
 */
#include "platform/IniRegistry.h"

#include "platform/IniFile.h"

namespace qme {

// m_filePath is declared before m_cache and so initialised first; m_cache must take the member,
// since the parameter has been moved from.
IniRegistry::IniRegistry(QString filePath)
    : m_filePath(std::move(filePath)), m_cache(m_filePath) { }

QString IniRegistry::sectionName(const QString &keyPath)
{
    // Empty parts are dropped, so "\A\\B\" gives "A/B", and a path of backslashes alone gives an
    // empty name, which the callers refuse.
    const QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

QString IniRegistry::encodeValue(const Value &value)
{
    switch (value.type) {
    case ValueType::Dword:
        // Written in decimal, which decodeValue must match when it parses with base 10.
        return QStringLiteral("dword:%1").arg(value.dword);
    case ValueType::String:
        return QStringLiteral("sz:") + IniFile::escape(value.text);
    case ValueType::None:
        break;
    }
    return QString();
}

IniRegistry::Value IniRegistry::decodeValue(const QString &stored)
{
    Value v;
    if (stored.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        // toUInt also fails on overflow: "dword:4294967296" leaves ok false and v as it was
        // constructed.
        const quint32 n = stored.mid(6).toUInt(&ok, 10);
        if (ok) {
            v.type = ValueType::Dword;
            v.dword = n;
        }
    } else if (stored.startsWith(QLatin1String("sz:"))) {
        bool ok = false;
        const QString text = IniFile::unescape(stored.mid(3), &ok);
        if (ok) {
            v.type = ValueType::String;
            v.text = text;
        }
    }
    return v; // anything else is a value of a type we do not know: missing
}

IniRegistry::Handle IniRegistry::newHandle(const QString &section)
{
    // Zero is skipped when the counter wraps, because createKey and openKey set the handle to 0
    // when they fail.
    const Handle h = m_nextHandle++;
    if (m_nextHandle == 0)
        m_nextHandle = 1;
    m_open.insert(h, section);
    return h;
}

bool IniRegistry::writeFile(const IniFile &file)
{
    return file.save(m_written, m_digest);
}

CachedIniFile::Writer IniRegistry::writer()
{
    // writeFile takes only the content, so the places for the stamp and digest reach it through
    // two members, set just for the length of the call. The lambda captures this and must not
    // outlive the registry.
    return [this](const IniFile &content, FileStamp &written, QByteArray &digest) {
        m_written = &written;
        m_digest = &digest;
        const bool saved = writeFile(content);
        m_written = nullptr;
        m_digest = nullptr;
        return saved;
    };
}

bool IniRegistry::save()
{
    return m_cache.save(writer());
}

bool IniRegistry::createKey(const QString &keyPath, Handle &handle)
{
    handle = 0;
    const QString name = sectionName(keyPath);
    if (name.isEmpty())
        return false;
    if (!m_cache.refresh())
        return false;
    // A key also exists when only a key below it has a section: with "A/B" in the file, creating
    // "A" adds nothing and saves nothing.
    if (!m_cache.content().sectionOrChildExists(name)) {
        m_cache.content().ensureSection(name);
        if (!save())
            return false;
    }
    // The handle keeps the name rather than a Section pointer, so it stays usable when the content
    // is read again.
    handle = newHandle(name);
    return true;
}

bool IniRegistry::openKey(const QString &keyPath, Handle &handle)
{
    handle = 0;
    const QString name = sectionName(keyPath);
    if (name.isEmpty())
        return false;
    if (!m_cache.refresh() || !m_cache.content().sectionOrChildExists(name))
        return false;
    handle = newHandle(name);
    return true;
}

bool IniRegistry::closeKey(Handle handle)
{
    return m_open.remove(handle) > 0;
}

bool IniRegistry::queryValue(Handle handle, const QString &name, Value &value)
{
    const auto it = m_open.constFind(handle);
    if (it == m_open.constEnd())
        return false;
    if (!m_cache.refresh())
        return false;
    // The entry belongs to the cached content, so it is decoded here before another refresh can
    // replace that content.
    const IniFile::Entry *e = m_cache.content().value(*it, name);
    if (!e)
        return false;
    value = decodeValue(e->value());
    return true;
}

bool IniRegistry::setValue(Handle handle, const QString &name, const Value &value)
{
    const auto it = m_open.constFind(handle);
    if (it == m_open.constEnd() || value.type == ValueType::None)
        return false;
    if (!m_cache.refresh())
        return false;
    m_cache.content().setValue(*it, name, encodeValue(value));
    return save();
}

bool IniRegistry::setValues(const QString &keyPath, const QList<QPair<QString, Value>> &values)
{
    const QString section = sectionName(keyPath);
    if (section.isEmpty())
        return false;
    // Types are checked before anything changes, so one value of type None refuses the whole call
    // with no part of it applied.
    for (const auto &[name, value] : values) {
        if (value.type == ValueType::None)
            return false;
    }
    if (!m_cache.refresh())
        return false;
    // A key without values still gets its section, as createKey makes it.
    if (!m_cache.content().sectionOrChildExists(section))
        m_cache.content().ensureSection(section);
    else if (values.isEmpty())
        return true;
    // Values are set in list order in memory, so the last one wins for a repeated name, and the
    // single save below covers them all.
    for (const auto &[name, value] : values)
        m_cache.content().setValue(section, name, encodeValue(value));
    return save();
}

bool IniRegistry::setCopyValue(const QString &keyPath, const QString &name, const Value &value)
{
    if (!m_deferCopies)
        return Registry::setCopyValue(keyPath, name, value);
    const QString section = sectionName(keyPath);
    if (section.isEmpty() || value.type == ValueType::None)
        return false;
    // The last field is the label, the full registry path of the value, which flushCopies returns
    // for a copy that failed.
    return m_cache.keepCopy(
        {section, name, encodeValue(value), keyPath + QLatin1Char('\\') + name});
}

QStringList IniRegistry::flushCopies()
{
    QStringList failed;
    for (const CachedIniFile::Copy &copy : m_cache.flushCopies(writer()))
        failed << copy.label;
    return failed;
}

} // namespace qme
