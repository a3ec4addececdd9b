#include "store/DesignUpgrade.h"

#include "model/FieldSheetRules.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/Platform.h"
#include "platform/Prompts.h"
#include "store/DomainFetchers.h"
#include "store/FieldRows.h"
#include "store/globals.h"

#include <QString>

#include <type_traits>

namespace qme {

namespace {

// Data types of domains the rules look at (adv.type): the strings, which
// the field sheet gives no display format and shows with the string
// styles, and the enumerations and times. The multi-line text type (10)
// has no rule here of its own.
constexpr qint16 kTypeString = 6;
constexpr qint16 kTypeEnumerated = 7;
constexpr qint16 kTypeMultiByteString = 11;
constexpr qint16 kTypeTime = 12;

// Control types the rules set.
constexpr qint32 kControlNone = 0;
constexpr qint32 kControlCheckBox = 1;
constexpr qint32 kControlListBox = 2;
constexpr qint32 kControlLabelOnly = 5;
constexpr qint32 kControlText = 6;
constexpr qint32 kControlPicture = 4;
constexpr qint32 kControlOptionSet = 3;
constexpr qint32 kControlUrlArea = 10;

// The label position left of the field, the one position of a check box
// and an option set.
constexpr qint32 kLabelLeftOfField = 1;

// Level offset and width offset of designs below form version 5.
constexpr qint16 kOldLevelOffset = 100;
constexpr qint16 kOldWidthOffset = 100;

constexpr qint16 kLabelLengthOfField = 999;

const tDomain &domainOf(const tField &f)
{
    static const tDomain none;
    if (f.nDomainIndex < 0 || size_t(f.nDomainIndex) >= gaDomains.size())
        return none;
    return gaDomains[size_t(f.nDomainIndex)];
}

bool isStringType(qint16 t)
{
    return t == kTypeString || t == kTypeMultiByteString;
}

// The control of an enumerated field: a check box with the domain's yes
// value, or a list box.
void setEnumeratedControl(tField &f, const tDomain &domain)
{
    if (domain.bIsCheckBox) {
        f.lControl = kControlCheckBox;
        f.iYesValue = domain.nYesValue;
    } else {
        f.lControl = kControlListBox;
    }
}

// The rules of gSyncFieldWithDomain on the live field in slot; a field a
// rule counted as changed gets bChanged. True when one did.
bool syncFieldWithDomain(qint32 slot)
{
    if (slot < 1 || slot > giNrOfFields || size_t(slot) >= gaFields.size())
        return false;
    tField &f = gaFields[size_t(slot)];
    if (f.lFieldId == -1)
        return false;
    // A domain not read yet (a fetch that was not answered) has no values
    // to bring the field in line with: its lengths would become 0.
    if (!gbFieldDomainRead(f))
        return false;
    const tDomain &domain = domainOf(f);
    const qint16 t = domain.lDataType;
    bool changed = false;

    if (!f.sDisplayFormat.isEmpty() && isStringType(t)) {
        f.sDisplayFormat.clear();
        f.bChanged301 = true;
        changed = true;
    }
    if (f.sDefaultValue.isEmpty() && t == kTypeEnumerated && f.bDefault
        && ((f.bTableMandatory && f.bIsTableField) || f.bMandatoryInput)) {
        f.sDefaultValue = domain.aConstName[1];
        f.bChanged302 = true;
        changed = true;
    }
    if (f.bLinkDisplFormatToDomain && f.sDisplayFormat != domain.sDisplayFormat) {
        f.sDisplayFormat = domain.sDisplayFormat;
        f.bChanged301 = true;
    }
    if (f.bLinkMaxInpLenToDomain && f.iMaxInpLen != domain.iMaxInpLen) {
        f.iMaxInpLen = domain.iMaxInpLen;
        f.bChanged301 = true;
        changed = true;
    }
    switch (t) {
    case 4: case 5: case 6: case 7: case 10: case 11:
        if (f.bLinkMaxDisplLenToDomain && f.iMaxDispLen != domain.iMaxDispLen) {
            f.iMaxDispLen = domain.iMaxDispLen;
            f.bChanged301 = true;
            changed = true;
        }
        break;
    case 1: case 2: case 3: case 9:
        if (f.bLinkMaxDisplLenToDomain && f.bLinkDisplFormatToDomain
            && f.iMaxDispLen != domain.nDisplayFormatLength) {
            f.iMaxDispLen = domain.nDisplayFormatLength;
            f.bChanged301 = true;
            changed = true;
        }
        break;
    case kTypeTime: {
        bool rule = false;
        if (f.iMaxDispLen != domain.nDisplayFormatLength) {
            f.iMaxDispLen = domain.nDisplayFormatLength;
            rule = true;
        }
        if (f.bLinkMaxDisplLenToDomain) {
            f.bLinkMaxDisplLenToDomain = false;
            rule = true;
        }
        if (rule) {
            f.bChanged301 = true;
            changed = true;
        }
        break;
    }
    default:
        break;
    }
    // The field length last, from the lengths as the rules above left them:
    // computed from a display length the domain then replaced, it would
    // change again at the next load of what a store wrote.
    const qint16 length = giComputeFieldLength(qint16(slot));
    if (f.iFieldLength != length) {
        f.iFieldLength = length;
        f.bChanged301 = true;
        changed = true;
    }
    // A field that is no picture reads its picture width from the column of
    // its display length, which the store writes as the rules left it.
    if (f.lControl != kControlPicture)
        gReadPictureSizes(f);
    if (changed)
        f.bChanged = true;
    return changed;
}

// What the field and picture sheets store for a record they show unchanged,
// given to a field or picture just made, so that OK without a change on its
// sheet finds nothing to store: the values the sheets' own rules fix
// (model/FieldSheetRules.h), which the sheets fill, lock and store their
// boxes by.
void giveSheetValues(tField &f)
{
    bool changed301 = false;
    bool changed308 = false;
    const auto set = [](auto &member, auto value, bool &changed) {
        using Member = std::remove_reference_t<decltype(member)>;
        if (member != Member(value)) {
            member = Member(value);
            changed = true;
        }
    };
    if (f.lControl == kControlPicture) {
        // A picture with a size of its own has no link to a domain for its
        // width.
        if (gbPictureHasOwnSize(f.sIconName))
            set(f.bLinkMaxDisplLenToDomain, false, changed301);
    } else if (f.sDomainPackage.isEmpty()) {
        // A label-only field: the sheet shows the field type "display",
        // no mandatory input and no data alignment.
        const qint32 display = glGetEnumValue(gaFieldTypes, QString::fromLatin1(kLabelOnlyFieldType));
        if (display >= 0)
            set(f.lFieldType, display, changed301);
        set(f.bMandatoryInput, false, changed301);
        set(f.iDataAli, 0, changed308);
    } else if (gbFieldDomainRead(f)) {
        const tDomain &domain = domainOf(f);
        const tFieldDomainRules rules
            = gFieldDomainRules(domain.lDataType, domain.bSegmented, f.lControl == kControlCheckBox,
                                f.lControl == kControlOptionSet, f.lControl == kControlUrlArea);
        if (!rules.displayFormat) {
            set(f.bLinkDisplFormatToDomain, false, changed301);
            if (!f.sDisplayFormat.isEmpty()) {
                f.sDisplayFormat.clear();
                changed301 = true;
            }
        }
        if (rules.inputLengthLink != SheetLink::Free) {
            set(f.bLinkMaxInpLenToDomain, rules.inputLengthLink == SheetLink::On, changed301);
            set(f.iMaxInpLen, domain.iMaxInpLen, changed301);
        } else if (rules.inputLengthAtMostDomains && !f.bLinkMaxInpLenToDomain && f.iMaxInpLen != 0
                   && f.iMaxInpLen > domain.iMaxInpLen) {
            set(f.iMaxInpLen, domain.iMaxInpLen, changed301);
        }
        if (!rules.displayLengthLinkStored)
            set(f.bLinkMaxDisplLenToDomain, false, changed301);
        else if (rules.displayLengthLink != SheetLink::Free)
            set(f.bLinkMaxDisplLenToDomain, rules.displayLengthLink == SheetLink::On, changed301);
        if (!rules.displayHeight)
            set(f.iFieldHeight, 1, changed308);
        if (!rules.dataAlignment)
            set(f.iDataAli, 0, changed308);
        if (!rules.unit && !f.sLanguageUnitExpression.isEmpty()) {
            f.sLanguageUnitExpression.clear();
            changed301 = true;
        }
        if (rules.labelLeftOfField)
            set(f.lLabelPosition, kLabelLeftOfField, changed308);
    }
    if (f.lControl != kControlPicture) {
        if (f.sLabelCode.trimmed().isEmpty()) {
            // No label: no label sizes either.
            if (f.iLabelLengthSO <= 0) {
                set(f.iLabelLengthSO, 0, changed308);
                set(f.iLabelHeightSO, 1, changed308);
            }
            set(f.iLabelLengthMO, 0, changed308);
            set(f.iLabelHeightMO, 1, changed308);
        } else if (f.iLabelLengthMO == kLabelLengthOfField && f.iLabelHeightMO < 2
                   && f.iLabelLengthSO > f.iFieldLength) {
            // A one-line multi-occurrence label follows the field's length,
            // in which a label longer than the field is not known to
            // exist: it keeps the size its single-occurrence label has,
            // which the sheet stores as it stands.
            set(f.iLabelLengthMO,
                glMoLabelLengthStored(false, f.iLabelLengthSO, f.iLabelHeightMO, f.iFieldLength),
                changed308);
        }
    }
    if (changed301)
        f.bChanged301 = true;
    if (changed308)
        f.bChanged308 = true;
    if (changed301 || changed308)
        f.bChanged = true;
}

} // namespace

bool gSyncFieldWithDomain(qint32 slot)
{
    const bool changed = syncFieldWithDomain(slot);
    if (changed)
        gbDesignChanged = true;
    return changed;
}

void gSyncNewFieldWithDomain(qint32 slot)
{
    syncFieldWithDomain(slot);
    if (slot >= 1 && slot <= giNrOfFields && size_t(slot) < gaFields.size()
        && gaFields[size_t(slot)].lFieldId != -1)
        giveSheetValues(gaFields[size_t(slot)]);
}

void gSyncFieldsWithDomains()
{
    for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i)
        gSyncFieldWithDomain(i);
}

void gUpgradeGroups()
{
    const qint32 stored = glStoredFormVersion;
    for (size_t i = 0; i < gaGroups.size(); ++i) {
        tGroup &g = gaGroups[i];
        if (g.Grpi == -1)
            continue;
        const bool form = i == 0;
        bool changed = form;
        if (stored < 5) {
            if (g.lGroupLevel > kOldLevelOffset) {
                g.lGroupLevel = qint16(g.lGroupLevel - kOldLevelOffset);
                changed = true;
            }
            if (form) {
                g.lGroupLevel = qint16(-glFormVersion);
                changed = true;
            }
            if (g.iGroupWidth == 0) {
                g.iGroupWidth = 1;
                changed = true;
            }
            if (g.iGroupWidth > kOldWidthOffset) {
                g.iGroupWidth = qint16(g.iGroupWidth - kOldWidthOffset);
                g.bNewPage = true;
                changed = true;
            }
            // A parent that names no group leaves the rule out.
            const qint32 parent = g.lParentGroup - 1;
            if (!form && parent >= 0 && size_t(parent) < gaGroups.size()
                && gaGroups[size_t(parent)].iGroupWidth > 1 && g.bShowGroupBox) {
                g.bPlaceBeside = true;
                changed = true;
            }
            if (form && g.bRepeatingGroup) {
                g.bRepeatingGroup = false;
                changed = true;
            }
        }
        if (stored < 8 && g.bNewPage) {
            if (g.bGroupInMultiOcc) {
                g.bNewPageMO = true;
                changed = true;
            }
            if (!g.bGroupInSingleOcc) {
                g.bNewPage = false;
                changed = true;
            }
        }
        if (changed) {
            g.bChanged = true;
            gbDesignChanged = true;
        }
    }
}

void gUpgradeFields()
{
    const qint32 stored = glStoredFormVersion;
    for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
        tField &f = gaFields[size_t(i)];
        if (f.lFieldId == -1)
            continue;
        const tDomain &domain = domainOf(f);
        const qint16 t = domain.lDataType;
        bool changed = false;

        if (f.iLabelHeightMO == 0) {
            f.iLabelHeightMO = 1;
            changed = true;
        }
        if (f.iLabelHeightSO == 0) {
            f.iLabelHeightSO = 1;
            changed = true;
        }
        if (stored < 2) {
            if (!f.sLabelCode.isEmpty() && f.iLabelLengthSO == 0) {
                f.iLabelLengthSO = 1;
                changed = true;
            }
            if (f.iLabelLengthMO == 0) {
                f.iLabelLengthMO = kLabelLengthOfField;
                changed = true;
            }
        }
        if (stored < 5) {
            if (f.sLabelCode.isEmpty() && f.iLabelLengthSO != 0) {
                f.iLabelLengthSO = 0;
                changed = true;
            }
            if (f.lOptions & 1) {
                f.bIsViewField = true;
                f.lOptions = 0;
                changed = true;
            }
            if (f.sDomainPackage.isEmpty()) {
                f.lControl = kControlLabelOnly;
                changed = true;
            }
            if (t == kTypeEnumerated) {
                setEnumeratedControl(f, domain);
                changed = true;
            }
        }
        if (stored < 6) {
            f.bInGrid = f.bFieldInMultiOcc;
            if (isStringType(t))
                f.lControl = kControlText;
            changed = true;
        }
        if (stored < 7 && f.bDependent && f.lParentField == 0) {
            f.bDependent = false;
            changed = true;
        }
        if (stored < 8 && f.iZoomIndex == 1) {
            f.iZoomIndex = 0;
            changed = true;
        }
        if (f.lControl == kControlLabelOnly && f.bIsTableField) {
            prompts().messageBox(QStringLiteral("Table field ") + f.sFieldName
                                     + QStringLiteral(" has Label-Only property set, please save session."),
                                 vbOKOnly, kApplicationTitle);
            if (isStringType(t))
                f.lControl = kControlText;
            else if (t == kTypeEnumerated)
                setEnumeratedControl(f, domain);
            else
                f.lControl = kControlNone;
            changed = true;
        }
        if (changed) {
            f.bChanged = true;
            f.bChanged308 = true;
            gbDesignChanged = true;
        }
    }
}

} // namespace qme
