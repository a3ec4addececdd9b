#include "model/RegistrySettings.h"

#include "model/Log.h"
#include "platform/Platform.h"

namespace qme {

namespace {

using Handle = Registry::Handle;

// The only hive the program uses.
enum class RegRoot { CurrentUser };

const QString kSetFailedText = QStringLiteral("Could't set Registry Entry");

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

bool mbQueryRegDword(Handle handle, const QString &valueName, qint32 &value)
{
    Registry::Value v;
    if (!registry().queryValue(handle, valueName, v) || v.type != Registry::ValueType::Dword)
        return false;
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
    const bool written = setter(handle);
    if (!written)
        failed();
    mbCloseRegKey(handle);
    return written;
}

} // namespace

QString gsCutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

qint32 glGetRegDword(const QString &keyPath, const QString &valueName, const QString &defaultText)
{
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

bool gbSaveRegStringCopy(const QString &keyPath, const QString &valueName, const QString &text,
                         bool bMayShowBox)
{
    const auto copyFailed = [&] {
        gLogMessage(kSetFailedText + QStringLiteral(": ") + keyPath + QLatin1Char('\\') + valueName);
        if (!bMayShowBox || gbCopyFailureShown)
            return;
        gbCopyFailureShown = true;
        prompts().messageBox(kSetFailedText, vbExclamation | vbOKOnly, kApplicationTitle);
    };
    return saveValue(keyPath, [&](Handle h) { return mbSetRegString(h, valueName, text); },
                     copyFailed);
}

} // namespace qme
