#include "model/FieldSheetRules.h"

#include "model/Domains.h"

namespace qme {

namespace {

// The data types the rules single out, beside those of model/Domains.h.
constexpr qint16 kAmount = 4;
constexpr qint16 kNumber = 5;
constexpr qint16 kDate = 9;

// A linked multi-occurrence label length follows the field's length.
constexpr qint32 kMoLengthLinked = 999;

} // namespace

tFieldDomainRules gFieldDomainRules(qint16 dataType, bool segmented, bool checkBox, bool optionSet,
                                    bool urlArea)
{
    const qint16 t = dataType;
    const bool digits = t == kAmount || t == kNumber;
    const bool string = t == kDataTypeString || t == kDataTypeMultiByteString;
    const bool enumeration = t == kDataTypeEnum;
    const bool text = t == kDataTypeText;
    const bool dateTime = t == kDataTypeNoMaxDisplay;

    tFieldDomainRules rules;
    // No display format on a string, an enumeration or a text.
    rules.displayFormat = !(string || enumeration || text);
    // The input length is the user's only on amounts, numbers and strings,
    // and linked on a segmented one; any other type takes its domain's.
    if (digits || string)
        rules.inputLengthLink = segmented ? SheetLink::On : SheetLink::Free;
    else
        rules.inputLengthLink = SheetLink::Off;
    rules.inputLengthAtMostDomains = string;
    // The display length of a text and of a check box is the field's own; a
    // segmented string's and a date-time's follow the domain (a date-time's
    // its display format, so that its record holds no link).
    if (text || (enumeration && checkBox))
        rules.displayLengthLink = SheetLink::Off;
    else if ((string && segmented) || dateTime)
        rules.displayLengthLink = SheetLink::On;
    rules.displayLengthLinkStored = gbDisplayLengthLinkStored(t);
    // One line high, but for a text and a string shown as a URL or text
    // area.
    rules.displayHeight = text || (string && urlArea);
    // A data alignment only on numbers and amounts and the plain types.
    rules.dataAlignment = !(string || enumeration || t == kDate || text || dateTime);
    // A unit only on numbers, amounts, dates and date-times.
    rules.unit = digits || t == kDate || dateTime;
    // A check box and an option set have their label left of them.
    rules.labelLeftOfField = enumeration && (checkBox || optionSet);
    return rules;
}

bool gbDisplayLengthLinkStored(qint16 dataType)
{
    return dataType != kDataTypeNoMaxDisplay;
}

bool gbPictureHasOwnSize(const QString &iconName)
{
    return iconName.trimmed().isEmpty();
}

qint32 glMoLabelLengthStored(bool linked, qint32 length, qint32 height, qint32 fieldLength)
{
    if (linked)
        return kMoLengthLinked;
    if (length == 0 || height >= 2)
        return length;
    return qMax(length, fieldLength);
}

} // namespace qme
