/*
 * Runs the checks that must pass before a field or group sheet is stored, in a fixed order that
 * ends at the first refusal. Each step hands a control name and a level to the installed sheet's
 * check for storing, so a sheet must have installed its callbacks before either sequence runs. The
 * group sequence ends with a test made here directly on the controls, which shows its own message.
 */
#include "validation/PreStoreChecks.h"

#include "model/Messages.h"
#include "platform/SheetControls.h"
#include "validation/SheetCallbacks.h"

#include <QString>

namespace qme {

namespace {

bool checked(const SheetControls &controls, const char *box)
{
    return controls.value(QString::fromLatin1(box)) != 0;
}

bool step(const QString &control, qint16 iLevel)
{
    return sheetCallbacks().mbValidateBeforeStore(control, iLevel, QString());
}

bool step(const char *control, qint16 iLevel)
{
    return step(QString::fromLatin1(control), iLevel);
}

} // namespace

// The control with the focus comes first, then the field name, the domain and lengths, the
// element, and last the label, message and default value boxes. Steps that passed are not undone
// when a later one refuses.
bool gbValidateFieldProps(SheetControls &controls)
{
    // The box the user may still be typing in when the sheet is confirmed
    // by keyboard; a button has no check of its own.
    if (!step(controls.activeControl(), 2))
        return false;
    // The name is checked at level 1 and then at level 2; the second check runs only when the
    // first accepts.
    if (!step("txtFieldName", 1) || !step("txtFieldName", 2))
        return false;

    // With chkNoControl set, the domain and length boxes are left out, while the element and label
    // steps below still run.
    if (!checked(controls, "chkNoControl")) {
        if (!step("txtDomainCode", 3) || !step("txtDomainPackage", 3)
            || !step("txtMinInpLength", 3))
            return false;
        const QString displayLink = QStringLiteral("chkLinkMaxDisplLenToDomain");
        // A maximum length is checked only while its link box is both unchecked and enabled; the
        // input length below follows the same rule.
        if (controls.value(displayLink) == 0 && controls.enabled(displayLink)
            && !step("txtMaxDispLen", 3))
            return false;
        const QString inputLink = QStringLiteral("chkLinkMaxInpLenToDomain");
        if (controls.value(inputLink) == 0 && controls.enabled(inputLink)
            && !step("txtMaxInpLen", 3))
            return false;
    }

    // The element box has no check on leaving it, so its range is checked
    // here; a multi-currency field shows -1 in it, which stores 1.
    if (!step("txtElement", checked(controls, "chkMultiCurrency") ? 1 : 3))
        return false;

    if (!step("cboLabelPosition", 3) || !step("txtLabelCode", 2) || !step("txtLabelHeightMO", 1)
        || !step("txtLabelHeightSO", 1))
        return false;
    if (controls.enabled(QStringLiteral("txtLabelLengthMO")) && !step("txtLabelLengthMO", 1))
        return false;
    return step("txtLabelLengthSO", 1) && step("txtMessage", 2) && step("txtStartPosOfString", 1)
           && step("txtDefaultValue", 2) && step("optStrUrlArea", 2);
}

bool gbValidateGroupProps(SheetControls &controls)
{
    return step("txtGroupLabelCode", 2) && step("txtGroupCols", 2) && step("txtParentTable", 2)
           && mbValidateGroupBox(controls);
}

bool mbValidateGroupBox(SheetControls &controls)
{
    return mbGroupBoxHasLabel(controls);
}

bool mbGroupBoxHasLabel(SheetControls &controls)
{
    // A shown frame with an empty label code is refused, but passes as soon as chkCheckOnBox is
    // set or the frame is not shown.
    if (checked(controls, "chkShowGroupBox") && !checked(controls, "chkCheckOnBox")
        && controls.text(QStringLiteral("txtGroupLabelCode")).isEmpty()) {
        glShowMessage(2, 30, 48, QString(), QString(), QString());
        return false;
    }
    return true;
}

} // namespace qme
