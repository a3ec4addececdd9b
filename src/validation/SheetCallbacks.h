#pragma once

// What the property checks call back into the sheet that shows the
// controls they judge: the sheet's focus check, its domain, enabling and
// label rules, its table-field reads and the form variable that says
// whether the shown field is a table field. The loaded sheet installs
// itself; using the callbacks with none installed stops the program.

#include <QString>
#include <QtGlobal>

namespace qme {

class SheetCallbacks
{
public:
    virtual ~SheetCallbacks() = default;

    // The sheet's focus check of one control (the check entry with the
    // skip-once flag around it).
    virtual bool mbValidate_OnLostFocus(const QString &control, qint16 iLevel, const QString &sType) = 0;
    // The same focus check for the checks before storing: the focus on the
    // sheet's cancel button lets a box be left unchecked, but it does not
    // let a store through unchecked, so this one checks whatever control
    // has the focus. The skip-once flag, the page and the focus after a
    // refusal are those of the focus check. A callback without a cancel
    // button of its own may leave it to the focus check.
    virtual bool mbValidateBeforeStore(const QString &control, qint16 iLevel, const QString &sType)
    {
        return mbValidate_OnLostFocus(control, iLevel, sType);
    }

    virtual void gSetDomainDefaults() = 0;
    virtual void mSetDomainData() = 0;
    virtual void mResetDomainProps() = 0;
    virtual void mEnableFields(bool &bDomainPresent) = 0;
    virtual void mCheckOldField() = 0;
    virtual bool mbGetTableFieldData(QString psFieldName) = 0;
    // The reference table of the shown field: false, outputs unchanged,
    // when it has none.
    virtual bool msGetRefTable(QString &sPack, QString &sMod, QString &sTableNr) = 0;

    virtual qint32 mlGetLabelData(bool bGetSOLabel) = 0;
    virtual qint32 mlGetGroupLabelData() = 0;
    virtual qint32 mlGetPictLabelData() = 0;
    virtual void mResetLabelProps() = 0;
    virtual void mResetGroupLabelProps() = 0;
    virtual void mResetPictLabelProps() = 0;

    virtual qint16 mCalculateFieldLength() = 0;

    virtual bool currentIsTableField() const = 0;
    virtual void setCurrentIsTableField(bool value) = 0;

    // ---- The zoom sessions ----
    // The start key named sTableName built from the sheet's boxes as they
    // stand (properties/SheetStartKeys.h).
    virtual void mSetKeyInBuf(const QString &sTableName, QString &sBuf, bool bZoomFieldName) = 0;
    // The form variable that says the field name was checked since its
    // last edit; a field-name zoom lowers it, so that leaving the box checks
    // the name the zoom wrote.
    virtual void setFieldNameChecked(bool value) = 0;

    // ---- The label search boxes and the icon choice ----------------------------------
    // The label searches by description of the field, picture and group
    // sheets, with the text as typed: each raises its kind's search-done
    // flag; a hit fills the kind's code box, a miss says so and sends the
    // focus to the code box.
    virtual void mGetLabelDataWithDesc(const QString &sLabelSearchString) = 0;
    virtual void mGetPictLabelWithDesc(const QString &sLabelSearchString) = 0;
    virtual void mGetGroupLabelWithDesc(const QString &sLabelSearchString) = 0;
    // The local picture file of an icon of the form's image group, "" when
    // the host has none.
    virtual QString msGetIconFile(const QString &sIcon) = 0;
};

// Returns the previous callbacks; nullptr uninstalls.
SheetCallbacks *installSheetCallbacks(SheetCallbacks *callbacks);
// The installed callbacks; stops the program when none are installed.
SheetCallbacks &sheetCallbacks();
// The installed callbacks or nullptr.
SheetCallbacks *installedSheetCallbacks();

} // namespace qme
