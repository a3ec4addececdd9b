#pragma once

// The sheet's side of the property checks, recorded: installed while it
// lives, it logs every call the checks make into the sheet and answers from
// its members. A test that needs an operation to act on the controls (a
// table-field read that fills the domain boxes, a label look-up that writes a
// text) sets the matching hook; the hook runs after the call is logged and
// its answer replaces the member's.

#include "validation/SheetCallbacks.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace qme::test {

class FakeSheetCallbacks : public SheetCallbacks
{
public:
    FakeSheetCallbacks() : m_previous(installSheetCallbacks(this)) { }
    ~FakeSheetCallbacks() override { installSheetCallbacks(m_previous); }

    FakeSheetCallbacks(const FakeSheetCallbacks &) = delete;
    FakeSheetCallbacks &operator=(const FakeSheetCallbacks &) = delete;

    // Logged as "lostFocus <control> <level> <type>".
    bool mbValidate_OnLostFocus(const QString &control, qint16 iLevel, const QString &sType) override
    {
        calls << QStringLiteral("lostFocus %1 %2 %3").arg(control).arg(iLevel).arg(sType);
        if (onLostFocus)
            return onLostFocus(control, iLevel, sType);
        return lostFocusAnswer;
    }

    void gSetDomainDefaults() override { log(QStringLiteral("gSetDomainDefaults"), onSetDomainDefaults); }
    void mSetDomainData() override { log(QStringLiteral("mSetDomainData"), onSetDomainData); }
    void mResetDomainProps() override { log(QStringLiteral("mResetDomainProps"), onResetDomainProps); }
    // Logged as "mEnableFields 1" or "mEnableFields 0".
    void mEnableFields(bool &bDomainPresent) override
    {
        calls << QStringLiteral("mEnableFields %1").arg(bDomainPresent ? 1 : 0);
        if (onEnableFields)
            onEnableFields(bDomainPresent);
    }
    void mCheckOldField() override { log(QStringLiteral("mCheckOldField"), onCheckOldField); }
    // Logged as "mbGetTableFieldData <name>".
    bool mbGetTableFieldData(QString psFieldName) override
    {
        calls << QStringLiteral("mbGetTableFieldData %1").arg(psFieldName);
        if (onGetTableFieldData)
            return onGetTableFieldData(psFieldName);
        return tableFieldDataAnswer;
    }
    // Logged as "msGetRefTable"; answers refTable split 2/3/3 when it is not
    // empty, false otherwise.
    bool msGetRefTable(QString &sPack, QString &sMod, QString &sTableNr) override
    {
        calls << QStringLiteral("msGetRefTable");
        if (refTable.isEmpty())
            return false;
        sPack = refTable.left(2);
        sMod = refTable.mid(2, 3);
        sTableNr = refTable.mid(5, 3);
        return true;
    }

    // Logged as "mlGetLabelData 1" (SO label) or "mlGetLabelData 0".
    qint32 mlGetLabelData(bool bGetSOLabel) override
    {
        calls << QStringLiteral("mlGetLabelData %1").arg(bGetSOLabel ? 1 : 0);
        if (onGetLabelData)
            return onGetLabelData(bGetSOLabel);
        return labelDataAnswer;
    }
    qint32 mlGetGroupLabelData() override
    {
        calls << QStringLiteral("mlGetGroupLabelData");
        if (onGetGroupLabelData)
            return onGetGroupLabelData();
        return groupLabelDataAnswer;
    }
    qint32 mlGetPictLabelData() override
    {
        calls << QStringLiteral("mlGetPictLabelData");
        if (onGetPictLabelData)
            return onGetPictLabelData();
        return pictLabelDataAnswer;
    }
    void mResetLabelProps() override { log(QStringLiteral("mResetLabelProps"), onResetLabelProps); }
    void mResetGroupLabelProps() override { log(QStringLiteral("mResetGroupLabelProps"), onResetGroupLabelProps); }
    void mResetPictLabelProps() override { log(QStringLiteral("mResetPictLabelProps"), onResetPictLabelProps); }

    qint16 mCalculateFieldLength() override
    {
        calls << QStringLiteral("mCalculateFieldLength");
        return fieldLength;
    }

    bool currentIsTableField() const override { return isTableField; }
    // Logged as "setCurrentIsTableField 1" or "... 0".
    void setCurrentIsTableField(bool value) override
    {
        calls << QStringLiteral("setCurrentIsTableField %1").arg(value ? 1 : 0);
        isTableField = value;
    }

    // Logged as "mSetKeyInBuf <key set> <flag 1 or 0>"; the key is startKey.
    void mSetKeyInBuf(const QString &sTableName, QString &sBuf, bool bZoomFieldName) override
    {
        calls << QStringLiteral("mSetKeyInBuf %1 %2").arg(sTableName).arg(bZoomFieldName ? 1 : 0);
        sBuf = startKey;
    }
    // Logged as "setFieldNameChecked 1" or "... 0".
    void setFieldNameChecked(bool value) override
    {
        calls << QStringLiteral("setFieldNameChecked %1").arg(value ? 1 : 0);
        fieldNameChecked = value;
    }

    // Logged as "mGetLabelDataWithDesc <text>" and so on, the text as given.
    void mGetLabelDataWithDesc(const QString &text) override
    {
        log(QStringLiteral("mGetLabelDataWithDesc ") + text, onLabelSearch);
    }
    void mGetPictLabelWithDesc(const QString &text) override
    {
        log(QStringLiteral("mGetPictLabelWithDesc ") + text, onLabelSearch);
    }
    void mGetGroupLabelWithDesc(const QString &text) override
    {
        log(QStringLiteral("mGetGroupLabelWithDesc ") + text, onLabelSearch);
    }
    // Logged as "msGetIconFile <icon>"; answers iconFiles' path for it, or "".
    QString msGetIconFile(const QString &sIcon) override
    {
        calls << QStringLiteral("msGetIconFile ") + sIcon;
        return iconFiles.value(sIcon);
    }

    // The calls whose log line starts with prefix, in order.
    QStringList callsStartingWith(const QString &prefix) const
    {
        QStringList found;
        for (const QString &call : calls)
            if (call.startsWith(prefix))
                found << call;
        return found;
    }

    QStringList calls;

    bool lostFocusAnswer = true;
    bool tableFieldDataAnswer = true;
    qint32 labelDataAnswer = 1;
    qint32 groupLabelDataAnswer = 1;
    qint32 pictLabelDataAnswer = 1;
    qint16 fieldLength = 0;
    bool isTableField = false;
    // The shown field's reference table, 8 characters ("dmcom010"), or ""
    // for none.
    QString refTable;
    // The start key every zoom gets, and the field-name flag as set last.
    QString startKey;
    bool fieldNameChecked = true;
    // The picture files of the icons msGetIconFile knows.
    QHash<QString, QString> iconFiles;

    std::function<bool(const QString &, qint16, const QString &)> onLostFocus;
    std::function<void()> onSetDomainDefaults;
    std::function<void()> onSetDomainData;
    std::function<void()> onResetDomainProps;
    std::function<void(bool &)> onEnableFields;
    std::function<void()> onCheckOldField;
    std::function<bool(const QString &)> onGetTableFieldData;
    std::function<qint32(bool)> onGetLabelData;
    std::function<qint32()> onGetGroupLabelData;
    std::function<qint32()> onGetPictLabelData;
    std::function<void()> onResetLabelProps;
    std::function<void()> onResetGroupLabelProps;
    std::function<void()> onResetPictLabelProps;
    std::function<void()> onLabelSearch;

private:
    void log(const QString &call, const std::function<void()> &hook)
    {
        calls << call;
        if (hook)
            hook();
    }

    SheetCallbacks *m_previous;
};

} // namespace qme::test
