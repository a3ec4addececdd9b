// The rules of the label code boxes, the label size boxes and the box that
// links the MO label length to the display length.

#include "host/CallPath.h"
#include "model/CommandScope.h"
#include "model/SheetChecks.h"
#include "platform/SheetControls.h"
#include "properties/BoxPatterns.h"
#include "properties/DisplayLength.h"
#include "properties/LabelSupport.h"
#include "properties/PropertySheet.h"
#include "validation/BoxInput.h"
#include "validation/globals.h"

namespace qme {

namespace {

// A code box with the controls the focus may go to without a check (its
// zoom button, for two of them its search box too) and the search box it
// empties on leaving.
struct CodeBox
{
    const char *box;
    const char *noCheckTowards[2]; // the second may be null
    const char *searchBox;
};

const CodeBox kFieldCode {"txtLabelCode", {"cmdLabelsZoom", nullptr}, "txtLabelSearchString"};
const CodeBox kGroupCode {"txtGroupLabelCode", {"cmdGroupLabelsZoom", "txtLabelSearchGroups"},
                          "txtLabelSearchGroups"};
const CodeBox kPictCode {"txtLabelCodePict", {"cmdLabelsZoomPict", "txtLabelSearchPict"},
                         "txtLabelSearchPict"};

// A size box with the last value its check compares with and its range.
struct SizeBox
{
    const char *box;
    QString *noted;
    qint16 lowest;
    qint16 highest;
};

constexpr qint16 kLowestHeight = kLowestLabelHeight;
constexpr qint16 kHighestHeight = kHighestLabelHeight;
constexpr qint16 kLowestLength = kLowestLabelLength;
constexpr qint16 kHighestLength = kHighestLabelLength;

const SizeBox kLengthSO {"txtLabelLengthSO", &gsOldLabelLengthSO, kLowestLength, kHighestLength};
const SizeBox kHeightSO {"txtLabelHeightSO", &gsOldLabelHeightSO, kLowestHeight, kHighestHeight};
const SizeBox kLengthMO {"txtLabelLengthMO", &gsOldLabelLengthMO, kLowestLength, kHighestLength};
const SizeBox kHeightMO {"txtLabelHeightMO", &gsOldLabelHeightMO, kLowestHeight, kHighestHeight};
const SizeBox kLenPict {"txtLabelLenPict", &gsOldLabelLenPict, kLowestLength, kHighestLength};
const SizeBox kHghtPict {"txtLabelHghtPict", &gsOldLabelHghtPict, kLowestHeight, kHighestHeight};

void enterCodeBox(PropertySheet &sheet, const CodeBox &code)
{
    sheet.controls().selectAllText(QString::fromLatin1(code.box));
}

// The check runs without clearing the failed flag first, so that it is
// skipped once after a failure elsewhere. The search box is emptied after
// the check, which may still offer to create the label with the
// description it holds; a code refused because the dictionary was in use
// keeps both, for another try. The check is one command: a lock that its
// look-ups and the creation meet is waited for and told once.
//
// A field label code typed, new to the sheet, that the check takes while the
// focus goes to OK, Next or Previous has filled the label's texts and sizes
// only now: the focus comes back to the box, so that the button stores
// nothing the sheet has not shown, and the next OK or step stores what it
// shows.
void leaveCodeBox(PropertySheet &sheet, const CodeBox &code)
{
    const CommandScope command;
    SheetControls &c = sheet.controls();
    const QString box = QString::fromLatin1(code.box);
    const QString receiving = c.activeControl();
    bool check = true;
    for (const char *target : code.noCheckTowards)
        check = check && (!target || receiving != QLatin1String(target));
    const bool fieldCodeNew = &code == &kFieldCode && !c.text(box).isEmpty()
        && c.text(box) != sheet.vars.msLabelCodeShown;
    const DictionaryInUseWatch inUse;
    const bool passed = !check || sheet.mbValidate_OnLostFocus(box, 2, QString());
    const bool refusedInUse = !passed && inUse.met();
    labels::emptySearchBox(c, QString::fromLatin1(code.searchBox), refusedInUse);
    const bool storing = gbStoringButton(receiving);
    if (check && passed && fieldCodeNew && sheet.vars.msLabelCodeShown == c.text(box) && storing
        && c.canTakeFocus(box))
        c.setFocus(box);
}

void enterSizeBox(PropertySheet &sheet, const SizeBox &size)
{
    const QString box = QString::fromLatin1(size.box);
    sheet.controls().selectAllText(box);
    *size.noted = sheet.controls().text(box);
}

// A size box's own check always runs, also right after a failure
// elsewhere. A number out of range, pasted or set before, is corrected
// before the check sees it.
void leaveSizeBox(PropertySheet &sheet, const SizeBox &size)
{
    SheetControls &c = sheet.controls();
    const QString box = QString::fromLatin1(size.box);
    sheet.vars.mbValidationFailed = false;
    const qint16 number = giNormaliseBox(c, box);
    const qint16 limited = qBound(size.lowest, number, size.highest);
    if (limited != number)
        c.setText(box, QString::number(limited));
    sheet.mbValidate_OnLostFocus(box, 2, QStringLiteral("0"));
}

} // namespace

void PropertySheet::txtLabelCode_GotFocus() { enterCodeBox(*this, kFieldCode); }
void PropertySheet::txtGroupLabelCode_GotFocus() { enterCodeBox(*this, kGroupCode); }
void PropertySheet::txtLabelCodePict_GotFocus() { enterCodeBox(*this, kPictCode); }
void PropertySheet::txtLabelLengthSO_GotFocus() { enterSizeBox(*this, kLengthSO); }
void PropertySheet::txtLabelHeightSO_GotFocus() { enterSizeBox(*this, kHeightSO); }
void PropertySheet::txtLabelLengthMO_GotFocus() { enterSizeBox(*this, kLengthMO); }
void PropertySheet::txtLabelHeightMO_GotFocus() { enterSizeBox(*this, kHeightMO); }
void PropertySheet::txtLabelLenPict_GotFocus() { enterSizeBox(*this, kLenPict); }
void PropertySheet::txtLabelHghtPict_GotFocus() { enterSizeBox(*this, kHghtPict); }

void PropertySheet::txtLabelCode_LostFocus() { leaveCodeBox(*this, kFieldCode); }
void PropertySheet::txtGroupLabelCode_LostFocus() { leaveCodeBox(*this, kGroupCode); }
void PropertySheet::txtLabelCodePict_LostFocus() { leaveCodeBox(*this, kPictCode); }
void PropertySheet::txtLabelLengthSO_LostFocus() { leaveSizeBox(*this, kLengthSO); }
void PropertySheet::txtLabelHeightSO_LostFocus() { leaveSizeBox(*this, kHeightSO); }
void PropertySheet::txtLabelLengthMO_LostFocus() { leaveSizeBox(*this, kLengthMO); }
void PropertySheet::txtLabelHeightMO_LostFocus() { leaveSizeBox(*this, kHeightMO); }
void PropertySheet::txtLabelLenPict_LostFocus() { leaveSizeBox(*this, kLenPict); }
void PropertySheet::txtLabelHghtPict_LostFocus() { leaveSizeBox(*this, kHghtPict); }

void PropertySheet::mDigitsOnly_KeyPress(int &keyAscii)
{
    gDigitFilter(keyAscii);
}

// Runs on a click and whenever code changes the box's value. The MO length
// is checked directly, without the focus check: no focus moves here.
void PropertySheet::chkLinkLabLenToDispLen_Click()
{
    const QString lengthMO = QString::fromLatin1(kLengthMO.box);
    if (m_c.value(QStringLiteral("chkLinkLabLenToDispLen")) == 0) {
        m_c.setEnabled(lengthMO, true);
        return;
    }
    m_c.setText(lengthMO, QString::number(mCalculateFieldLength()));
    if (sheetChecks().gbValidateControl(lengthMO, 2, QString()))
        m_c.setEnabled(lengthMO, false);
}

} // namespace qme
