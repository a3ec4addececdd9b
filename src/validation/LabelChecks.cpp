#include "validation/LabelChecks.h"

#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/HostFill.h"
#include "model/TextValue.h"
#include "platform/SheetControls.h"
#include "validation/FieldCheckSupport.h"
#include "validation/SetBackValues.h"
#include "validation/SheetCallbacks.h"
#include "validation/globals.h"

#include <algorithm>
#include <climits>

namespace qme {

namespace {

const QString kCode = QStringLiteral("txtLabelCode");
const QString kLengthSO = QStringLiteral("txtLabelLengthSO");
const QString kHeightSO = QStringLiteral("txtLabelHeightSO");
const QString kLengthMO = QStringLiteral("txtLabelLengthMO");
const QString kHeightMO = QStringLiteral("txtLabelHeightMO");
const QString kDescSO = QStringLiteral("lblLabelDescSOText");
const QString kDescMO = QStringLiteral("lblLabelDescMOText");
const QString kLink = QStringLiteral("chkLinkLabLenToDispLen");
const QString kLabelOnly = QStringLiteral("chkNoControl");

const QString kGroupCode = QStringLiteral("txtGroupLabelCode");
const QString kGroupCols = QStringLiteral("txtGroupCols");

const QString kPictCode = QStringLiteral("txtLabelCodePict");
const QString kPictLength = QStringLiteral("txtLabelLenPict");
const QString kPictHeight = QStringLiteral("txtLabelHghtPict");
const QString kPictDesc = QStringLiteral("lblLabelDescTextPict");

// The length a new label code gets when its box says 0.
const QString kNewLabelLength = QStringLiteral("20");

// A label size is at most three digits; anything beyond 16 bits is cut.
qint16 boxNumber(const SheetControls &controls, const QString &box)
{
    return qint16(qBound<qint32>(SHRT_MIN, glNumberInBox(controls, box), SHRT_MAX));
}

// The text of a label in one size, as the host gives it; "" for length 0
// (nothing is asked) and when the call fails. Whether the host knows the
// label in that size is not looked at: its text is shown as it comes.
QString labelText(const QString &code, qint16 length, qint16 height)
{
    if (length == 0)
        return QString();
    const qint32 width = glGetFieldLength(QStringLiteral("kxadv422"), QStringLiteral("clab"));
    QString text;
    bool failed = false;
    glGetLabel(gFormContext.sPackage, code.leftJustified(qMax(width, 0)),
               gFormContext.sFormLanguage, text, length, height, 0, 1, &failed);
    return failed ? QString() : gsWithoutTrailingBlanks(text);
}

// The length the MO label is shown in. Linked, the box holds the field's
// display length already; a one-line MO label is at least as long as the
// field. The length check tests its own text for "0", the height check the
// number.
qint16 moLength(const SheetControls &controls, bool lengthCheck)
{
    const qint16 typed = boxNumber(controls, kLengthMO);
    if (controls.value(kLink) == 1)
        return typed;
    if (lengthCheck ? controls.text(kLengthMO) == QLatin1String("0") : typed == 0)
        return 0;
    if (boxNumber(controls, kHeightMO) >= 2)
        return typed;
    return std::max(sheetCallbacks().mCalculateFieldLength(), typed);
}

enum class Page { Field, Picture };
enum class Size { Length, Height };

// One size box: the page it is on, whether it holds the length or the
// height, the box that holds the other size, where the text is shown, and
// the value the box held when it got the focus.
struct SizeBox
{
    const QString &box;
    Page page;
    Size size;
    bool multiOcc;
    const QString &otherSize;
    const QString &desc;
    QString &noted;
};

// A size box with no picture label code is reset without a look-up. With
// a code, a size changed since the box got the focus shows the label in
// the new size.
bool checkSize(SheetControls &controls, const SizeBox &s)
{
    if (s.page == Page::Picture && controls.text(kPictCode).trimmed().isEmpty()) {
        controls.setText(s.box, s.size == Size::Length ? QStringLiteral("0") : QStringLiteral("1"));
        return true;
    }
    const QString code
        = s.page == Page::Picture ? controls.text(kPictCode).trimmed() : controls.text(kCode);
    const QString typed = controls.text(s.box);
    if (!code.isEmpty() && typed != s.noted && !typed.isEmpty()) {
        const bool lengthBox = s.size == Size::Length;
        const qint16 own
            = s.multiOcc && lengthBox ? moLength(controls, true) : boxNumber(controls, s.box);
        qint16 other = boxNumber(controls, s.otherSize);
        if (s.multiOcc && !lengthBox)
            other = moLength(controls, false);
        if (s.multiOcc && lengthBox)
            controls.setText(s.box, QString::number(own));
        const qint16 length = lengthBox ? own : other;
        const qint16 height = lengthBox ? other : own;
        controls.setText(s.desc, labelText(code, length, height));
    }
    s.noted = controls.text(s.box);
    return true;
}

// After a refused code the box gets back restore; nothing else the check
// changed before the look-up is undone. A code refused only because the
// host gave no answer (its look-up or its creation met the dictionary in
// use, or the host refused the call) stays in the box as typed, for
// another try: no answer says nothing about the code.
template<typename LookUp, typename Reset, typename Restore>
bool checkCode(SheetControls &controls, const QString &box, QString &noted, LookUp lookUp,
               Reset reset, Restore restore)
{
    const QString code = controls.text(box);
    if (code != noted && !code.isEmpty()) {
        // A creation refused because the dictionary was in use is a write
        // the host answered: the in-use watch tells it apart.
        const HostAnswerWatch answers;
        const DictionaryInUseWatch inUse;
        if (lookUp() == 0) {
            if (answers.allReal() && !inUse.met())
                controls.setText(box, restore());
            return false;
        }
    } else if (code.trimmed().isEmpty()) {
        reset();
    }
    noted = controls.text(box);
    return true;
}

// A whole number, blanks around it aside, with an optional sign and
// fraction.
bool isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

bool mbValidateLabelLengthSO(SheetControls &controls)
{
    return checkSize(
        controls,
        {kLengthSO, Page::Field, Size::Length, false, kHeightSO, kDescSO, gsOldLabelLengthSO});
}

bool mbValidateLabelHeightSO(SheetControls &controls)
{
    return checkSize(
        controls,
        {kHeightSO, Page::Field, Size::Height, false, kLengthSO, kDescSO, gsOldLabelHeightSO});
}

bool mbValidateLabelLengthMO(SheetControls &controls)
{
    return checkSize(
        controls,
        {kLengthMO, Page::Field, Size::Length, true, kHeightMO, kDescMO, gsOldLabelLengthMO});
}

bool mbValidateLabelHeightMO(SheetControls &controls)
{
    return checkSize(
        controls,
        {kHeightMO, Page::Field, Size::Height, true, kLengthMO, kDescMO, gsOldLabelHeightMO});
}

bool mbValidateLabelLenPict(SheetControls &controls)
{
    return checkSize(controls,
                     {kPictLength, Page::Picture, Size::Length, false, kPictHeight, kPictDesc,
                      gsOldLabelLenPict});
}

bool mbValidateLabelHghtPict(SheetControls &controls)
{
    return checkSize(controls,
                     {kPictHeight, Page::Picture, Size::Height, false, kPictLength, kPictDesc,
                      gsOldLabelHghtPict});
}

// A new code gets a length when it has none: the SO length 20 and an MO
// length linked to the field's display length, whose link rule checks the
// MO size for the new code before the code's own texts are read. A code
// the look-up refuses stays in the box as typed, beside the box that said
// why (a code the host has only in other sizes can then be kept while the
// size is changed): it is not noted, so that OK, Next and Previous look it
// up again and store nothing while it is refused.
bool mbValidateLabelCode(SheetControls &controls)
{
    SheetCallbacks &sheet = sheetCallbacks();
    const bool accepted = checkCode(
        controls, kCode, gsOldLabelCode,
        [&] {
            if (boxNumber(controls, kLengthSO) == 0)
                controls.setText(kLengthSO, kNewLabelLength);
            if (boxNumber(controls, kLengthMO) == 0)
                controls.setValue(kLink, 1);
            return sheet.mlGetLabelData(true);
        },
        [&] { sheet.mResetLabelProps(); }, [&controls] { return controls.text(kCode); });
    if (!accepted)
        return false;
    bool domainPresent = controls.value(kLabelOnly) == 0;
    sheet.mEnableFields(domainPresent);
    return true;
}

bool mbValidateGroupLabelCode(SheetControls &controls)
{
    SheetCallbacks &sheet = sheetCallbacks();
    return checkCode(
        controls, kGroupCode, gsOldGroupLabelCode, [&] { return sheet.mlGetGroupLabelData(); },
        [&] { sheet.mResetGroupLabelProps(); }, [] { return gsOldGroupLabelCode; });
}

// The last accepted picture code carries over from picture to picture; a
// refusal puts back this picture's own code.
bool mbValidateLabelCodePict(SheetControls &controls)
{
    SheetCallbacks &sheet = sheetCallbacks();
    const bool accepted = checkCode(
        controls, kPictCode, gsOldPictLabelCode,
        [&] {
            if (boxNumber(controls, kPictLength) == 0)
                controls.setText(kPictLength, kNewLabelLength);
            return sheet.mlGetPictLabelData();
        },
        [&] { sheet.mResetPictLabelProps(); }, [] { return gsSetBack(kPictCode); });
    if (accepted)
        gSetSetBack(kPictCode, controls.text(kPictCode));
    return accepted;
}

// No message: a column count that is no positive number is put back to
// this group's own count.
bool mbValidateGroupCols(SheetControls &controls)
{
    const QString typed = controls.text(kGroupCols);
    bool accepted = true;
    if (typed != gsOldGroupCols && (!isNumber(typed) || gdValueOfText(typed) <= 0)) {
        controls.setText(kGroupCols, gsSetBack(kGroupCols));
        accepted = false;
    }
    gsOldGroupCols = controls.text(kGroupCols);
    if (accepted)
        gSetSetBack(kGroupCols, gsOldGroupCols);
    return accepted;
}

bool mbClearLabelSearch(SheetControls &controls, const QString &box)
{
    controls.setText(box, QString());
    return true;
}

} // namespace qme
