/*
 * Reads and writes per-user registry values and keeps copies that may wait until a running command
 * ends. A read opens the key, queries one value and closes the key. A single save goes through
 * saveValue, which creates the key, runs the setter it was given and reports a failure by the
 * caller's rule. A copy made during a command goes to the store's copy area and raises a wait
 * flag. The command-end hook then calls gFlushSettingsCopies, which acts on those flags.
 */
#include "model/RegistrySettings.h"

#include "model/CommandScope.h"
#include "model/Log.h"
#include "platform/Platform.h"

namespace qme {

namespace {

using Handle = Registry::Handle;

// The only hive the program uses.
enum class RegRoot { CurrentUser };

const QString kSetFailedText = QStringLiteral("Could't set Registry Entry");

// handle is set to 0 before anything can fail, so a refused empty path leaves the value that the
// mbSetReg functions reject.
bool mbCreateRegKey(RegRoot, const QString &keyPath, Handle &handle)
{
    handle = 0;
    if (keyPath.isEmpty())
        return false;
    return registry().createKey(keyPath, handle);
}

bool mbOpenRegKey(RegRoot, const QString &keyPath, Handle &handle)
{
    handle = 0;
    return registry().openKey(keyPath, handle);
}

bool mbCloseRegKey(Handle handle)
{
    return registry().closeKey(handle);
}

// A value of another type counts as missing. value is written only on success, so a caller's
// default survives a failed query.
bool mbQueryRegDword(Handle handle, const QString &valueName, qint32 &value)
{
    Registry::Value v;
    if (!registry().queryValue(handle, valueName, v) || v.type != Registry::ValueType::Dword)
        return false;
    // The bits are taken over as signed: a stored 4294967295 reads as -1, and mbSetRegDword turns
    // -1 back into 4294967295.
    value = qint32(v.dword);
    return true;
}

bool mbQueryRegString(Handle handle, const QString &valueName, QString &text)
{
    Registry::Value v;
    if (!registry().queryValue(handle, valueName, v) || v.type != Registry::ValueType::String)
        return false;
    text = gsCutAtNul(v.text);
    return true;
}

bool mbSetRegDword(Handle handle, const QString &valueName, qint32 value)
{
    if (handle == 0)
        return false;
    Registry::Value v;
    v.type = Registry::ValueType::Dword;
    v.dword = quint32(value);
    return registry().setValue(handle, valueName, v);
}

bool mbSetRegString(Handle handle, const QString &valueName, const QString &text)
{
    if (handle == 0)
        return false;
    Registry::Value v;
    v.type = Registry::ValueType::String;
    v.text = text;
    return registry().setValue(handle, valueName, v);
}

void showSetFailed()
{
    gLogMessage(kSetFailedText);
    prompts().messageBox(kSetFailedText, vbExclamation | vbOKOnly, kApplicationTitle);
}

// An empty key path names no key: refused without a box, as mbCreateRegKey
// refuses it; every other failure is reported through failed.
template<typename Setter, typename Failed>
bool saveValue(const QString &keyPath, Setter setter, Failed failed)
{
    if (keyPath.isEmpty())
        return false;
    Handle handle = 0;
    if (!mbCreateRegKey(RegRoot::CurrentUser, keyPath, handle)) {
        failed();
        return false;
    }
    // The result is kept in a variable because the key must be closed after a failed write too.
    // Only the write decides what is returned; the result of the close is ignored.
    const bool written = setter(handle);
    if (!written)
        failed();
    mbCloseRegKey(handle);
    return written;
}

// Copies wait in the registry or in the settings store for the end of the
// command; the box rule of the last copy made applies when they fail.
bool g_registryCopiesWait = false;
bool g_settingsCopiesWait = false;
bool g_copyMayShowBox = false;

void reportCopyFailure(const QString &name, bool bMayShowBox)
{
    // The log line comes before the test for the box, so failures that show no box are still
    // logged.
    gLogMessage(kSetFailedText + QStringLiteral(": ") + name);
    if (!bMayShowBox || gbCopyFailureShown)
        return;
    // Set before the box opens, so another failure reported while the box is still up does not
    // open a second one.
    gbCopyFailureShown = true;
    prompts().messageBox(kSetFailedText, vbExclamation | vbOKOnly, kApplicationTitle);
}

// The end of every command writes the copies that wait.
void flushAtCommandEnd()
{
    // The static initializer runs once in the process, so the hook is added with the first copy
    // that waits and later calls add nothing.
    static const qint32 hook = giAddCommandEndHook(gFlushSettingsCopies);
    Q_UNUSED(hook);
}

} // namespace

QString gsCutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    // A NUL in front gives an empty text; a text without one is returned whole.
    return nul < 0 ? text : text.left(nul);
}

qint32 glGetRegDword(const QString &keyPath, const QString &valueName, const QString &defaultText)
{
    // toInt gives 0 for text that is not a whole number in range, so " 12 " defaults to 12 but
    // "abc" and "1.5" default to 0.
    qint32 result = defaultText.trimmed().toInt();
    Handle handle = 0;
    if (mbOpenRegKey(RegRoot::CurrentUser, keyPath, handle)) {
        qint32 value = 0;
        if (mbQueryRegDword(handle, valueName, value))
            result = value;
        mbCloseRegKey(handle);
    }
    return result;
}

QString gsGetRegString(const QString &keyPath, const QString &valueName, const QString &defaultText)
{
    QString result = defaultText;
    Handle handle = 0;
    if (mbOpenRegKey(RegRoot::CurrentUser, keyPath, handle)) {
        QString text;
        if (mbQueryRegString(handle, valueName, text))
            result = text;
        mbCloseRegKey(handle);
    }
    return result;
}

bool gbSaveRegDword(const QString &keyPath, const QString &valueName, qint32 value)
{
    return saveValue(keyPath, [&](Handle h) { return mbSetRegDword(h, valueName, value); },
                     showSetFailed);
}

bool gbSaveRegString(const QString &keyPath, const QString &valueName, const QString &text)
{
    return saveValue(keyPath, [&](Handle h) { return mbSetRegString(h, valueName, text); },
                     showSetFailed);
}

bool gbSaveRegStrings(const QString &keyPath, const QList<QPair<QString, QString>> &values)
{
    if (keyPath.isEmpty())
        return false;
    QList<QPair<QString, Registry::Value>> stored;
    for (const auto &[name, text] : values) {
        Registry::Value v;
        v.type = Registry::ValueType::String;
        v.text = text;
        stored.append({name, v});
    }
    if (registry().setValues(keyPath, stored))
        return true;
    // One box for each value, so three values that fail together show three boxes, and an empty
    // list shows none.
    for (qsizetype i = 0; i < values.size(); ++i)
        showSetFailed();
    return false;
}

bool gbSaveRegStringCopy(const QString &keyPath, const QString &valueName, const QString &text,
                         bool bMayShowBox)
{
    const auto copyFailed = [&] {
        reportCopyFailure(keyPath + QLatin1Char('\\') + valueName, bMayShowBox);
    };
    if (gbCommandOpen()) {
        // This path does not pass through saveValue, so the empty key path has to be refused here
        // as well.
        if (keyPath.isEmpty())
            return false;
        Registry::Value v;
        v.type = Registry::ValueType::String;
        v.text = text;
        // A copy the registry refuses to hold is reported at once and leaves the wait flag and the
        // box rule as they were.
        if (!registry().setCopyValue(keyPath, valueName, v)) {
            copyFailed();
            return false;
        }
        g_registryCopiesWait = true;
        g_copyMayShowBox = bMayShowBox;
        flushAtCommandEnd();
        // True here means that the copy waits, not that it is written; a later failure to write it
        // is reported only by the flush.
        return true;
    }
    return saveValue(keyPath, [&](Handle h) { return mbSetRegString(h, valueName, text); },
                     copyFailed);
}

void gSaveSettingsCopy(const QString &application, const QString &section, const QString &key,
                       const QString &value)
{
    if (!gbCommandOpen()) {
        settingsStore().setValue(application, section, key, value);
        return;
    }
    settingsStore().setCopyValue(application, section, key, value);
    g_settingsCopiesWait = true;
    flushAtCommandEnd();
}

void gFlushSettingsCopies()
{
    if (g_registryCopiesWait) {
        // Cleared before the flush, so a copy that starts to wait while a failure box is open
        // raises the flag again and is not forgotten.
        g_registryCopiesWait = false;
        // flushCopies runs once, before the first report; the loop then goes over the names it
        // returned.
        for (const QString &name : registry().flushCopies())
            reportCopyFailure(name, g_copyMayShowBox);
    }
    if (g_settingsCopiesWait) {
        g_settingsCopiesWait = false;
        settingsStore().flushCopies();
    }
}

} // namespace qme
