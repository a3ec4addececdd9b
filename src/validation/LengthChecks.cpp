// The checks of the three lengths, the display format, the default value,
// the two expressions and the URL/text-area control.

#include "host/Catalogue.h"
#include "host/FormData.h"
#include "model/Fonts.h"
#include "model/Records.h"
#include "platform/SheetControls.h"
#include "validation/Ascii.h"
#include "validation/FieldCheckSupport.h"
#include "validation/FieldChecks.h"

namespace qme {

namespace {

const QString kMinInpLen = QStringLiteral("txtMinInpLength");
const QString kMaxInpLen = QStringLiteral("txtMaxInpLen");
const QString kMaxDispLen = QStringLiteral("txtMaxDispLen");
const QString kLinkMaxInpLen = QStringLiteral("chkLinkMaxInpLenToDomain");
const QString kLinkMaxDispLen = QStringLiteral("chkLinkMaxDisplLenToDomain");
const QString kDisplayFormat = QStringLiteral("txtDisplayFormat");
const QString kDefaultValue = QStringLiteral("txtDefaultValue");
const QString kOptionSet = QStringLiteral("optOptionset");
const QString kUrlArea = QStringLiteral("optStrUrlArea");
const QString kStrNormal = QStringLiteral("optStrNormal");

// The widest display a URL or text area takes, whatever its domain allows.
constexpr qint32 kUrlAreaMaxDisplay = 255;

// Data types whose unlinked maximum lengths are cut to the domain's.
bool cutsToDomain(qint16 dataType)
{
    return dataType == 1 || dataType == 2 || dataType == 3 || dataType == 6 || dataType == 11;
}

// The shared shape of the two maximum-length checks: refuse a maximum below
// the minimum while the link box is enabled; while it is unchecked, cut a
// length the domain's type limits to what it allows.
bool validateMaximum(SheetControls &c, const QString &box, const QString &linkBox,
                     qint32 refusal, qint32 domainMaximum)
{
    // An empty box is accepted before any number is read from it, so it is neither compared with
    // the minimum nor cut.
    if (c.text(box).isEmpty())
        return true;
    const qint32 length = glNumberInBox(c, box);
    // With a minimum of 10, a maximum of 5 is refused while the link box is enabled. With the link
    // box disabled the comparison is skipped and the length goes on to the cut below.
    if (length < glNumberInBox(c, kMinInpLen) && c.enabled(linkBox)) {
        gShowCheckMessage(2, refusal);
        return false;
    }
    // Only an unlinked length is cut, so with the link box checked the box keeps its text.
    if (c.value(linkBox) != 0)
        return true;
    // With a domain maximum of 30, a typed 50 becomes 30 and a typed 20 stays 20. A zero is left
    // as typed, and so is any length of a type outside cutsToDomain.
    if (cutsToDomain(gShownDomain().lDataType) && length != 0)
        c.setText(box, QString::number(gvMin(length, domainMaximum)));
    return true;
}

} // namespace

// Compares the minimum with both maxima, the input length first, and stops at the first refusal.
// The messages 21 and 22 are those the two maximum checks show for the same conflict, so whichever
// box is left last reports it the same way. A maximum whose link box is disabled is not compared.
bool mbValidateMinInpLen(SheetControls &c)
{
    if (c.text(kMinInpLen).isEmpty())
        return true;
    const qint32 minimum = glNumberInBox(c, kMinInpLen);
    if (minimum > glNumberInBox(c, kMaxInpLen) && c.enabled(kLinkMaxInpLen)) {
        gShowCheckMessage(2, 21);
        return false;
    }
    if (minimum > glNumberInBox(c, kMaxDispLen) && c.enabled(kLinkMaxDispLen)) {
        gShowCheckMessage(2, 22);
        return false;
    }
    return true;
}

bool mbValidateMaxInpLen(SheetControls &c)
{
    return validateMaximum(c, kMaxInpLen, kLinkMaxInpLen, 21, gShownDomain().iMaxInpLen);
}

bool mbValidateMaxDispLen(SheetControls &c)
{
    // For a URL or text area the limit of 255 replaces the domain's own. With a domain maximum of
    // 30, an unlinked 300 is then cut to 255 rather than to 30.
    const qint32 maximum = c.value(kUrlArea) != 0 ? kUrlAreaMaxDisplay
                                                  : qint32(gShownDomain().iMaxDispLen);
    return validateMaximum(c, kMaxDispLen, kLinkMaxDispLen, 22, maximum);
}

bool mbValidateDisplayFormat(SheetControls &c)
{
    const QString format = c.text(kDisplayFormat);
    bool result = mbIsAscii(format);
    if (result) {
        const qint16 dataType = gShownDomain().lDataType;
        // For these types the length of the formatted result can also become the maximum display
        // length. Types 4 and 5 have their format tested below but never write a length, and for
        // the remaining types being ASCII is enough.
        const bool writesLength = dataType == 1 || dataType == 2 || dataType == 3
            || dataType == 9 || dataType == 12;
        if (writesLength || dataType == 4 || dataType == 5) {
            // A blank format keeps length 0 and is refused for the tested types without
            // glVemoFormat being called.
            qint32 length = 0;
            if (!format.trimmed().isEmpty())
                length = glVemoFormat(dataType, format, 0, 0);
            result = length > 0;
            // The length is written only while the display length is linked to the domain; an
            // unlinked length is the user's own and stays.
            if (result && writesLength && c.value(kLinkMaxDispLen) != 0)
                c.setText(kMaxDispLen, QString::number(length));
        }
    }
    if (!result)
        gShowCheckMessage(3, 17);
    return result;
}

bool mbValidateDefaultValue(SheetControls &c)
{
    // The default value is judged only while the option set can be chosen; otherwise any text
    // passes.
    if (!c.enabled(kOptionSet))
        return true;
    const QString text = c.text(kDefaultValue);
    // An empty default is refused with message 34 only when the option set is chosen, the type is
    // not a display type and lblTableDefaultVal shows no text either.
    if (c.value(kOptionSet) != 0 && !gbChosenTypeIsDisplay(c)
        && c.text(QStringLiteral("lblTableDefaultVal")).isEmpty() && text.isEmpty()) {
        gShowCheckMessage(2, 34);
        return false;
    }
    const QString trimmed = text.trimmed();
    // These two expressions pass only while the main table is unavailable; otherwise they must
    // match a constant name like any other text. Surrounding spaces are ignored here, but not in
    // the comparison with the constants.
    if ((trimmed == QLatin1String("fmin($#)") || trimmed == QLatin1String("fmax($#)"))
        && gbMainTableUnavailable())
        return true;
    const tDomain &domain = gShownDomain();
    // The search starts at element 1, so the name in element 0 is never compared. The match is
    // exact, including case and spaces.
    for (size_t value = 1; value < domain.aConstName.size(); ++value) {
        if (domain.aConstName[value] == text)
            return true;
    }
    gShowCheckMessage(2, 41);
    return false;
}

bool mbValidateLangUnitExpr(SheetControls &c)
{
    return mbIsAscii(c.text(QStringLiteral("txtLangUnitExpr")));
}

bool mbValidateInpRefExpr(SheetControls &c)
{
    return mbIsAscii(c.text(QStringLiteral("txtInpRefExpr")));
}

bool mbValidateUrlArea(SheetControls &c)
{
    // A URL area chosen for a type that is not a display type is corrected rather than refused:
    // the choice moves to optStrNormal and the check still accepts.
    if (c.value(kUrlArea) != 0 && !gbChosenTypeIsDisplay(c)) {
        c.setValue(kUrlArea, 0);
        c.setValue(kStrNormal, 1);
    }
    return true;
}

} // namespace qme
