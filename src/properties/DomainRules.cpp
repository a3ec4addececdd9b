// The field sheet's controls that follow the shown field's domain: the
// lengths, the display format, the string and enumeration styles, the data
// alignment and the zoom, the defaults a new domain or style implies, the
// reset of every domain-dependent value and the three link boxes.
//
// These rules change controls only. Setting a check box or option button
// here runs that control's Click rule at once when its value changes, and
// several steps rely on it: checking a link box copies the domain's value
// into its box, selecting a style runs the style's defaults.

#include "properties/PropertySheet.h"

#include "host/Catalogue.h"
#include "host/HostTexts.h"
#include "model/FieldSheetRules.h"
#include "model/Fonts.h"
#include "model/MainWindowServices.h"
#include "model/SheetChecks.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/BoxPatterns.h"
#include "properties/DisplayLength.h"
#include "properties/EnumLists.h"
#include "store/DomainFetchers.h"
#include "validation/globals.h"

namespace qme {

namespace {

// Data types of a domain.
enum DataType : qint16 {
    kNoType = 0,
    kAmount = 4,
    kNumber = 5,
    kString = 6,
    kEnum = 7,
    kDate = 9,
    kText = 10,
    kMultiByteString = 11,
    kDateTime = 12,
};

bool isStringType(qint16 t) { return t == kString || t == kMultiByteString; }
bool isDigitsType(qint16 t) { return t == kAmount || t == kNumber; }

// The enumeration styles as miEnumControl holds them.
constexpr qint32 kCheckBoxStyle = 1;
constexpr qint32 kListBoxStyle = 2;

// The label position and data alignment that the rules select by value.
constexpr qint32 kLabelLeftOfField = 1;
constexpr qint32 kAlignLeft = 2;

constexpr qint16 kCaptionOption = 11;
constexpr qint32 kFirstStringStyleRelease = 2020;
constexpr qint32 kTextDisplayHeight = 5;
constexpr qint32 kUrlAreaDisplayLength = 40;

const QString kSegmented = QStringLiteral("chkSegmented");
const QString kFraMaxDispLen = QStringLiteral("fraMaxDispLen");
const QString kFraMaxInpLen = QStringLiteral("fraMaxInpLen");
const QString kLinkFormat = QStringLiteral("chkLinkDisplFormatToDomain");
const QString kLinkMaxDisp = QStringLiteral("chkLinkMaxDisplLenToDomain");
const QString kLinkMaxInp = QStringLiteral("chkLinkMaxInpLenToDomain");
const QString kLinkLabelLength = QStringLiteral("chkLinkLabLenToDispLen");
const QString kDisplayFormat = QStringLiteral("txtDisplayFormat");
const QString kMaxDispLen = QStringLiteral("txtMaxDispLen");
const QString kMaxInpLen = QStringLiteral("txtMaxInpLen");
const QString kMinInpLength = QStringLiteral("txtMinInpLength");
const QString kDispHeight = QStringLiteral("txtDispHeight");
const QString kDataTypeText = QStringLiteral("lblDataTypeText");
const QString kLangUnitExpr = QStringLiteral("txtLangUnitExpr");
const QString kStartPosOfString = QStringLiteral("txtStartPosOfString");
const QString kLabelPosition = QStringLiteral("cboLabelPosition");
const QString kLabelCode = QStringLiteral("txtLabelCode");
const QString kLabelLengthMO = QStringLiteral("txtLabelLengthMO");
const QString kOptCheckbox = QStringLiteral("optCheckbox");
const QString kOptListbox = QStringLiteral("optListbox");
const QString kOptOptionset = QStringLiteral("optOptionset");
const QString kYesValue = QStringLiteral("cboYesValue");
const QString kAutoEnable = QStringLiteral("chkAutoEnable");
const QString kDefault = QStringLiteral("chkDefault");
const QString kDefaultValue = QStringLiteral("txtDefaultValue");
const QString kDefaultValueList = QStringLiteral("cboDefaultValue");
const QString kTableDefault = QStringLiteral("lblTableDefaultVal");
const QString kOptStrNormal = QStringLiteral("optStrNormal");
const QString kOptStrList = QStringLiteral("optStrList");
const QString kOptStrCombo = QStringLiteral("optStrCombo");
const QString kOptStrUrlArea = QStringLiteral("optStrUrlArea");
const QString kDataAlignment = QStringLiteral("cboDataAli");
const QString kFieldZoom = QStringLiteral("cboFieldZoom");
const QString kZoomInd = QStringLiteral("txtZoomInd");
const QString kSearchDesc = QStringLiteral("txtSearchDesc");
const QString kZoomSearchDesc = QStringLiteral("cmdZoomSearchDesc");
const QString kDomainPackage = QStringLiteral("txtDomainPackage");
const QString kDomainCode = QStringLiteral("txtDomainCode");

const tField &shownField(const tSheetVariables &vars)
{
    static const tField none;
    if (vars.mlIndex < 0 || size_t(vars.mlIndex) >= gaFields.size())
        return none;
    return gaFields[size_t(vars.mlIndex)];
}

// The shown field's domain; an index outside the array reads as the empty
// record of a field without a domain.
const tDomain &shownDomain(const tSheetVariables &vars)
{
    static const tDomain none;
    const qint16 index = shownField(vars).nDomainIndex;
    if (index < 0 || size_t(index) >= gaDomains.size())
        return none;
    return gaDomains[size_t(index)];
}

qint16 shownDomainIndex(const tSheetVariables &vars)
{
    return shownField(vars).nDomainIndex;
}

bool checked(const SheetControls &c, const QString &box) { return c.value(box) != 0; }

void setNumber(SheetControls &c, const QString &box, qint32 n)
{
    c.setText(box, QString::number(n));
}

// A box holds a number when its trimmed text begins with a digit, or with a
// sign followed by a digit. An empty box, or one holding "x", holds none.
bool holdsNumber(const SheetControls &c, const QString &box)
{
    const QString text = c.text(box).trimmed();
    if (text.isEmpty())
        return false;
    qsizetype first = 0;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-'))
        first = 1;
    return first < text.size() && text.at(first).isDigit()
        && text.at(first).unicode() < 128;
}

// The field's type name, as the enumeration of field types has it.
QString fieldTypeName(const tField &field)
{
    const size_t index = field.lFieldType;
    return index < gaFieldTypes.size() ? gaFieldTypes[index].sName : QString();
}

// The node selected in the main window's tree has children.
bool selectedNodeHasChildren()
{
    MainWindowServices *window = installedMainWindowServices();
    if (!window)
        return false;
    const Node *node = window->tvwGroups().selectedItem();
    return node && node->firstChild();
}

} // namespace

// ---- The MO label length follows the display length ------------------------------------

void PropertySheet::mRelinkLabelLengthMO(bool bDomainLengthWithoutFormat)
{
    if (!checked(m_c, kLinkLabelLength))
        return;
    const qint32 lLength = bDomainLengthWithoutFormat && m_c.text(kDisplayFormat).trimmed().isEmpty()
        ? qint32(shownDomain(vars).iMaxDispLen)
        : qint32(mCalculateFieldLength());
    if (holdsNumber(m_c, kLabelLengthMO) && giBoxNumber(m_c, kLabelLengthMO) == lLength)
        return;
    setNumber(m_c, kLabelLengthMO, lLength);
    sheetChecks().gbValidateControl(kLabelLengthMO, 2, QString());
}

// ---- Resetting the domain ------------------------------------------------------------

void PropertySheet::mResetDomainProps()
{
    m_c.setText(kDomainPackage, QString());
    m_c.setText(kDomainCode, QString());
    gsOldDomainPackage.clear();
    gsOldDomainCode.clear();
    m_c.setText(kDataTypeText, QString());

    m_c.setValue(kDefault, 0);
    m_c.setText(kDefaultValue, QString());
    m_c.setEnabled(kDefaultValue, false);
    m_c.setEnabled(kDefaultValueList, m_c.enabled(kDefaultValue));
    m_c.setText(kTableDefault, QString());

    m_c.setText(kMinInpLength, QStringLiteral("0"));

    // Checking a link box that was unchecked copies the domain's value
    // first; the reset value overwrites it.
    m_c.setValue(kLinkFormat, 1);
    m_c.setText(kDisplayFormat, QString());
    m_c.setValue(kLinkMaxDisp, 1);
    m_c.setText(kMaxDispLen, QStringLiteral("0"));
    m_c.setValue(kLinkMaxInp, 1);
    m_c.setText(kMaxInpLen, QStringLiteral("0"));

    mRelinkLabelLengthMO();
}

// ---- The link boxes -------------------------------------------------------------------

void PropertySheet::chkLinkDisplFormatToDomain_Click()
{
    const bool linked = checked(m_c, kLinkFormat);
    m_c.setEnabled(kDisplayFormat, !linked);
    if (!linked)
        return;
    const QString format = shownDomain(vars).sDisplayFormat;
    m_c.setText(kDisplayFormat, format);
    if (format.trimmed().isEmpty())
        return;
    // The box stays open while the domain's format is checked, so that a
    // refused format gets the focus and can be corrected; an accepted one
    // is locked as the link wants.
    m_c.setEnabled(kDisplayFormat, true);
    if (mbValidate_OnLostFocus(kDisplayFormat, 2, QString()))
        m_c.setEnabled(kDisplayFormat, false);
}

void PropertySheet::chkLinkMaxDisplLenToDomain_Click()
{
    const bool linked = checked(m_c, kLinkMaxDisp);
    m_c.setEnabled(kMaxDispLen, !linked);
    if (!linked)
        return;
    const tDomain &domain = shownDomain(vars);
    switch (domain.lDataType) {
    case 1:
    case 2:
    case 3:
    case kDate: {
        // The host's display length of a value in the shown format; a failed
        // call keeps what the box held rather than writing a length of 0.
        bool failed = false;
        const qint32 length
            = glVemoFormat(domain.lDataType, m_c.text(kDisplayFormat), 0, 0, &failed);
        if (!failed)
            setNumber(m_c, kMaxDispLen, length);
        break;
    }
    case kDateTime:
        break;
    default:
        setNumber(m_c, kMaxDispLen, domain.iMaxDispLen);
        break;
    }
    mRelinkLabelLengthMO();
}

void PropertySheet::chkLinkMaxInpLenToDomain_Click()
{
    const bool linked = checked(m_c, kLinkMaxInp);
    m_c.setEnabled(kMaxInpLen, !linked);
    if (!linked)
        return;
    setNumber(m_c, kMaxInpLen, shownDomain(vars).iMaxInpLen);
    mRelinkLabelLengthMO();
}

void PropertySheet::mClearValidationFailed_LostFocus()
{
    vars.mbValidationFailed = false;
}

// ---- The domain's data type on the whole sheet ----------------------------------------

void PropertySheet::mSetDomainData()
{
    const tField &field = shownField(vars);
    const tDomain &domain = shownDomain(vars);
    const qint16 t = domain.lDataType;
    const bool segmented = domain.bSegmented;
    // The values the domain fixes, which a command that makes a field gives
    // its record too.
    const tFieldDomainRules rules = gFieldDomainRules(t, segmented, checked(m_c, kOptCheckbox),
                                                      checked(m_c, kOptOptionset),
                                                      checked(m_c, kOptStrUrlArea));

    // The segmented flag is shown only.
    m_c.setEnabled(kSegmented, false);

    // Captions of the length frames: digits before and after the point for
    // amounts and numbers.
    m_c.setText(kFraMaxDispLen, gsGetLabel(isDigitsType(t) ? QStringLiteral("qmadv301.maxd2")
                                                          : QStringLiteral("qmadv301.maxd1"),
                                           kCaptionOption));
    m_c.setText(kFraMaxInpLen, gsGetLabel(isDigitsType(t) ? QStringLiteral("qmadv301.maxi2")
                                                         : QStringLiteral("qmadv301.maxi1"),
                                          kCaptionOption));
    const bool formatDrivenLength = t == 1 || t == 2 || t == 3 || t == kDate || t == kDateTime;
    m_c.setText(kLinkMaxDisp,
                gsGetLabel(formatDrivenLength ? QStringLiteral("qmadv301.link2")
                                              : QStringLiteral("qmadv301.link"),
                           kCaptionOption));

    // The max input link.
    if (rules.inputLengthLink == SheetLink::Free) {
        m_c.setEnabled(kLinkMaxInp, true);
        if (!checked(m_c, kLinkMaxInp))
            m_c.setEnabled(kMaxInpLen, true);
    } else {
        m_c.setEnabled(kLinkMaxInp, false);
        m_c.setValue(kLinkMaxInp, rules.inputLengthLink == SheetLink::On ? 1 : 0);
        m_c.setEnabled(kMaxInpLen, false);
    }

    m_c.setText(kDataTypeText, gsGetDomainTypeText(field.nDomainIndex));

    if (!rules.unit)
        m_c.setText(kLangUnitExpr, QString());
    m_c.setEnabled(kLangUnitExpr, rules.unit);

    m_c.setEnabled(kStartPosOfString, isStringType(t));
    m_c.setValue(kSegmented, isStringType(t) && segmented ? 1 : 0);

    // Display format and max display length.
    const auto formatOff = [this] {
        m_c.setEnabled(kLinkFormat, false);
        m_c.setValue(kLinkFormat, 0);
        m_c.setEnabled(kDisplayFormat, false);
        m_c.setText(kDisplayFormat, QString());
    };
    const auto formatFollowsLink = [this, &domain] {
        m_c.setEnabled(kLinkFormat, true);
        if (checked(m_c, kLinkFormat)) {
            m_c.setEnabled(kDisplayFormat, false);
            m_c.setText(kDisplayFormat, domain.sDisplayFormat);
        } else {
            m_c.setEnabled(kDisplayFormat, true);
        }
    };
    // A linked max display length takes the domain's and locks.
    const auto maxDispFollowsLink = [this, &domain] {
        if (checked(m_c, kLinkMaxDisp)) {
            setNumber(m_c, kMaxDispLen, domain.iMaxDispLen);
            m_c.setEnabled(kMaxDispLen, false);
        } else {
            m_c.setEnabled(kMaxDispLen, true);
        }
    };
    if (rules.displayFormat)
        formatFollowsLink();
    else
        formatOff();
    if (rules.displayLengthLink != SheetLink::Free) {
        m_c.setEnabled(kLinkMaxDisp, false);
        m_c.setValue(kLinkMaxDisp, rules.displayLengthLink == SheetLink::On ? 1 : 0);
    }
    switch (t) {
    case kAmount:
    case kNumber:
        m_c.setEnabled(kLinkMaxDisp, true);
        maxDispFollowsLink();
        break;
    case kString:
    case kMultiByteString:
        maxDispFollowsLink();
        break;
    case kEnum:
        // A check box's length is its own, one.
        if (rules.displayLengthLink == SheetLink::Off)
            m_c.setEnabled(kMaxDispLen, false);
        else
            maxDispFollowsLink();
        break;
    case kText:
        m_c.setEnabled(kMaxDispLen, true);
        break;
    case kDateTime:
        m_c.setEnabled(kMaxDispLen, false);
        if (checked(m_c, kLinkFormat))
            setNumber(m_c, kMaxDispLen, domain.nDisplayFormatLength);
        break;
    default:
        m_c.setEnabled(kLinkMaxDisp, true);
        if (checked(m_c, kLinkMaxDisp)) {
            m_c.setEnabled(kMaxDispLen, false);
            if (checked(m_c, kLinkFormat))
                setNumber(m_c, kMaxDispLen, domain.nDisplayFormatLength);
        } else {
            m_c.setEnabled(kMaxDispLen, true);
        }
        break;
    }

    // Display height.
    if (rules.displayHeight) {
        m_c.setEnabled(kDispHeight, true);
    } else {
        setNumber(m_c, kDispHeight, 1);
        m_c.setEnabled(kDispHeight, false);
    }
    if (t == kText)
        m_c.setEnabled(kMinInpLength, false);

    if (rules.labelLeftOfField) {
        msSetEnum(m_c, kLabelPosition, kLabelLeftOfField);
        m_c.setEnabled(kLabelPosition, false);
    }

    // Max input length: the domain's while linked, and for a type whose
    // input length the user does not set (the link and the box are
    // disabled above), so that a field that takes another domain does not keep
    // the length of the one before; a string's own number is capped by the
    // domain's.
    if (checked(m_c, kLinkMaxInp) || rules.inputLengthLink != SheetLink::Free) {
        setNumber(m_c, kMaxInpLen, domain.iMaxInpLen);
    } else if (rules.inputLengthAtMostDomains && holdsNumber(m_c, kMaxInpLen)) {
        const qint16 own = giBoxNumber(m_c, kMaxInpLen);
        if (own != 0)
            setNumber(m_c, kMaxInpLen, gvMin(own, domain.iMaxInpLen));
    }

    mRelinkLabelLengthMO(true);

    // Enumeration styles.
    if (t == kEnum) {
        m_c.setEnabled(kOptCheckbox, domain.nNrOfConstants == 2);
        m_c.setEnabled(kOptListbox, true);
        m_c.setEnabled(kOptOptionset, true);
        if (checked(m_c, kOptCheckbox)) {
            m_c.setEnabled(kYesValue, true);
        } else {
            m_c.setEnabled(kYesValue, false);
            m_c.clearList(kYesValue);
        }
        m_c.setVisible(kDefaultValueList, true);
        m_c.setTabStop(kDefaultValue, false);
    } else {
        m_c.setEnabled(kOptCheckbox, false);
        m_c.setEnabled(kOptListbox, false);
        m_c.setEnabled(kOptOptionset, false);
        m_c.setEnabled(kYesValue, false);
        m_c.clearList(kYesValue);
        m_c.setVisible(kDefaultValueList, false);
        m_c.setTabStop(kDefaultValue, true);
    }

    // String styles: a URL or text area only on a field that is shown, not
    // typed into.
    if (isStringType(t)) {
        m_c.setEnabled(kOptStrUrlArea, false);
        const bool open = !segmented;
        m_c.setEnabled(kOptStrNormal, open);
        m_c.setEnabled(kOptStrList, open);
        m_c.setEnabled(kOptStrCombo, open);
        if (open) {
            const QString type = fieldTypeName(field);
            if (type == QLatin1String("display") || type == QLatin1String("display.alone"))
                m_c.setEnabled(kOptStrUrlArea, true);
        }
    } else {
        m_c.setEnabled(kOptStrNormal, false);
        m_c.setEnabled(kOptStrList, false);
        m_c.setEnabled(kOptStrCombo, false);
        m_c.setEnabled(kOptStrUrlArea, false);
    }

    // Data alignment.
    if (!rules.dataAlignment) {
        m_c.setEnabled(kDataAlignment, false);
        m_c.clearList(kDataAlignment);
    } else {
        m_c.setEnabled(kDataAlignment, true);
        if (m_c.listCount(kDataAlignment) == 0) {
            mFillDataAlignment(m_c);
            msSetEnum(m_c, kDataAlignment, kAlignLeft);
        }
    }

    // Zoom and search field.
    if (t == kEnum) {
        m_c.setEnabled(kFieldZoom, false);
        m_c.setEnabled(kZoomInd, false);
        m_c.setEnabled(kSearchDesc, false);
        m_c.setEnabled(kZoomSearchDesc, false);
    } else {
        m_c.setEnabled(kFieldZoom, true);
        m_c.setEnabled(kZoomInd, true);
        const bool searchable = vars.mbCurrentIsTableField && vars.mbCurrentTableRef
            && (!field.sSearchField.isEmpty() || !segmented);
        m_c.setEnabled(kSearchDesc, searchable);
        m_c.setEnabled(kZoomSearchDesc, m_c.enabled(kSearchDesc));
    }
}

// ---- Defaults of a new domain and of the styles ---------------------------------------

void PropertySheet::gSetDomainDefaults()
{
    const tDomain &domain = shownDomain(vars);
    switch (domain.lDataType) {
    case 1:
    case 2:
    case 3:
    case kDate:
    case kDateTime:
        m_c.setValue(kLinkMaxDisp, 1);
        m_c.setValue(kLinkFormat, 1);
        break;
    case kAmount:
    case kNumber:
        m_c.setValue(kLinkMaxDisp, 1);
        m_c.setValue(kLinkFormat, 1);
        m_c.setValue(kLinkMaxInp, 1);
        break;
    case kString:
    case kMultiByteString:
        m_c.setValue(kLinkMaxInp, 1);
        if (!checked(m_c, kOptStrUrlArea)) {
            m_c.setValue(kOptStrNormal, 1);
            m_c.setValue(kLinkMaxDisp, 1);
        }
        break;
    case kEnum:
        setNumber(m_c, kMaxDispLen, domain.iMaxDispLen);
        if (checked(m_c, kDefault))
            mFillDefaultValue(m_c, shownDomainIndex(vars));
        else
            m_c.clearList(kDefaultValueList);
        m_c.setText(kDefaultValue, QString());
        if (domain.bIsCheckBox) {
            m_c.setValue(kOptCheckbox, 1);
            vars.miEnumControl = kCheckBoxStyle;
        } else {
            m_c.setValue(kOptListbox, 1);
            vars.miEnumControl = kListBoxStyle;
        }
        gSetControlDefaults();
        break;
    case kText:
        setNumber(m_c, kMaxDispLen, domain.iMaxDispLen);
        setNumber(m_c, kDispHeight, kTextDisplayHeight);
        break;
    default:
        break;
    }
}

void PropertySheet::gSetControlDefaults()
{
    const tDomain &domain = shownDomain(vars);
    if (checked(m_c, kOptCheckbox)) {
        setNumber(m_c, kMaxDispLen, 1);
        m_c.setEnabled(kMaxDispLen, false);
        m_c.setEnabled(kLinkMaxDisp, false);
        m_c.setEnabled(kYesValue, true);
        mFillYesValue(m_c, shownDomainIndex(vars));
        msSetEnum(m_c, kYesValue, domain.nYesValue);
        m_c.setEnabled(kAutoEnable, false);
        msSetEnum(m_c, kLabelPosition, kLabelLeftOfField);
        m_c.setEnabled(kLabelPosition, false);
        return;
    }

    // List box and option set: a check box's length of 1 gives way to the
    // domain's.
    if (giBoxNumber(m_c, kMaxDispLen) <= 1)
        setNumber(m_c, kMaxDispLen, domain.iMaxDispLen);
    m_c.setEnabled(kMaxDispLen, !checked(m_c, kLinkMaxDisp));
    m_c.setEnabled(kLinkMaxDisp, true);
    m_c.setEnabled(kYesValue, false);
    m_c.clearList(kYesValue);
    if (checked(m_c, kOptListbox)) {
        m_c.setEnabled(kAutoEnable, false);
        m_c.setEnabled(kLabelPosition, !m_c.text(kLabelCode).isEmpty());
    } else {
        m_c.setEnabled(kAutoEnable, selectedNodeHasChildren());
        msSetEnum(m_c, kLabelPosition, kLabelLeftOfField);
        m_c.setEnabled(kLabelPosition, false);
    }
}

void PropertySheet::gSetStringDefaults()
{
    if (glToolsRelease < kFirstStringStyleRelease)
        return;
    if (checked(m_c, kOptStrNormal) || checked(m_c, kOptStrList) || checked(m_c, kOptStrCombo)) {
        if (holdsNumber(m_c, kMaxDispLen) && holdsNumber(m_c, kMaxInpLen)
            && giBoxNumber(m_c, kMaxDispLen) > giBoxNumber(m_c, kMaxInpLen))
            m_c.setText(kMaxDispLen, m_c.text(kMaxInpLen));
        m_c.setEnabled(kDispHeight, false);
        setNumber(m_c, kDispHeight, 1);
    } else if (checked(m_c, kOptStrUrlArea)) {
        m_c.setValue(kLinkMaxDisp, 0);
        m_c.setEnabled(kMaxDispLen, true);
        setNumber(m_c, kMaxDispLen, kUrlAreaDisplayLength);
        m_c.setEnabled(kDispHeight, true);
        setNumber(m_c, kDispHeight, kTextDisplayHeight);
    }
}

} // namespace qme
