/*
 * Composes the texts that the field and group nodes show in the main tree, and switches the tree
 * from one view of them to another. A field's text starts with its name, to which the part
 * function of the chosen view adds pieces read from the global field, domain and enumeration
 * records; a group's text is built in the same way from its own record. Data that a view needs
 * from the host has to be fetched before the texts are rewritten. A view change therefore notes
 * the old texts, fetches, rewrites, and puts the old texts back if the host could not answer for
 * real.
 */
#include "editor/NodeTexts.h"

#include "host/CallPath.h"
#include "host/FormData.h"
#include "host/HostTexts.h"
#include "model/FormVersions.h"
#include "model/HostFill.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/MainWindowServices.h"
#include "model/RegistrySettings.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "properties/ViewFields.h"
#include "store/DomainFetchers.h"
#include "store/LabelFetchers.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include <QStringList>

namespace qme {

namespace {

// Put in front of each added part, so a part that is left out leaves no gap behind.
const QString kSeparator = QStringLiteral(" - ");
constexpr qint16 kLabelOption = 11;
constexpr qint16 kLabelFetchOption = 1;
constexpr qint32 kControlCheckBox = 1;
constexpr qint32 kControlListBox = 2;
constexpr qint32 kControlOptionSet = 3;
constexpr qint32 kControlPicture = 4;
// Treated the same as kControlListBox in the appearance view.
constexpr qint32 kControlListBoxToo = 7;
constexpr qint32 kControlSpecial = 8;
// This and kZoomMenu are also the indexes at which gaZoomTypes is read for the zoom's description.
constexpr qint16 kZoomSession = 2;
constexpr qint16 kZoomMenu = 3;
// The lowest glSessionTiv at which a group's text mentions its selection group.
constexpr qint32 kSelectionGroupTiv = 1075;
// Constants from 0 up to one less than this have a description; others are shown as numbers.
constexpr qsizetype kConstantCount = 256;

// Data types of the domains.
enum : qint16 {
    // The values are compared as a range as well: mAddDisplayParts takes everything from kTypeByte
    // to kTypeDouble, 1 to 5, as numeric, including 2 and 3, which have no name here.
    kTypeByte = 1,
    kTypeFloat = 4,
    kTypeDouble = 5,
    kTypeString = 6,
    kTypeEnum = 7,
    kTypeDate = 9,
    kTypeText = 10,
    kTypeMultibyteString = 11,
    kTypeTime = 12,
};

// The menu items of the views, by view number.
const QStringList kFieldViewItems {
    QStringLiteral("mnuVDefault"), QStringLiteral("mnuVGeneral"),
    QStringLiteral("mnuVLabel"),   QStringLiteral("mnuVPosition"),
    QStringLiteral("mnuVDisplay"), QStringLiteral("mnuVMiscellaneous"),
    QStringLiteral("mnuVZoom"),    QStringLiteral("mnuVEnums"),
};
// As in the list above, the position is the view number, so mnuVExtGrpProps is group view 1. The
// names must equal those of the menu rows, and reordering the list would change what a stored view
// number means.
const QStringList kGroupViewItems {
    QStringLiteral("mnuVDefGrpProps"),
    QStringLiteral("mnuVExtGrpProps"),
};

// The host's text of a label code; every part asks anew.
QString L(const QString &code)
{
    return gsGetLabel(code, kLabelOption);
}

// Square brackets mark a property that the record itself has switched on; a label "Grid" becomes
// "[Grid]".
QString mBracketed(const QString &code)
{
    return QLatin1Char('[') + L(code) + QLatin1Char(']');
}

// Braces mark a property that comes from elsewhere, such as a mandatory flag of the table or a
// view field setting taken over from a parent field.
QString mBraced(const QString &code)
{
    return QLatin1Char('{') + L(code) + QLatin1Char('}');
}

// Text made of blanks alone counts as empty.
bool mbFilled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// The domain record of an index; an index outside gaDomains reads as a
// record that was never fetched.
const tDomain &mDomainAt(qint32 index)
{
    // Static because the function returns a reference, which has to outlive the call.
    static const tDomain none;
    return index >= 0 && size_t(index) < gaDomains.size() ? gaDomains[size_t(index)] : none;
}

bool mbDomainExists(qint32 index)
{
    return index >= 0 && size_t(index) < gaDomains.size();
}

// The entry of an enumeration at index, or null when there is none.
const tEnumEntry *mEnumEntry(const std::vector<tEnumEntry> &enumeration, qint64 index)
{
    if (index < 0 || size_t(index) >= enumeration.size())
        return nullptr;
    const tEnumEntry &entry = enumeration[size_t(index)];
    // A slot whose name and description are both empty counts as no entry, so callers fall back to
    // the number instead of showing a blank.
    if (entry.sName.isEmpty() && entry.sDescription.isEmpty())
        return nullptr;
    return &entry;
}

// The description of the entry at index, or the stored value when the
// enumeration has no such entry.
QString msEnumDescription(const std::vector<tEnumEntry> &enumeration, qint64 index, qint64 value)
{
    // Index and value are separate because an enumeration may be read with an offset: data
    // alignment 3 looks at entry 2, but without that entry the text is "3".
    const tEnumEntry *entry = mEnumEntry(enumeration, index);
    return entry ? entry->sDescription : QString::number(value);
}

// The description of a constant of a domain, or the constant's number when
// it lies outside 0 to 255 or the domain is not there.
QString msConstantDescription(qint32 domainIndex, qint32 constant)
{
    // With an existing domain, constant 255 is read from the array and 256 gives "256". An empty
    // description is returned as it is, without falling back to the number.
    if (!mbDomainExists(domainIndex) || constant < 0 || constant >= kConstantCount)
        return QString::number(constant);
    return gaDomains[size_t(domainIndex)].aConstDesc[size_t(constant)];
}

// The field type is "display" or "display.alone".
bool mbIsDisplay(const tField &f)
{
    // A field type without an entry counts as not display. The names are compared exactly, without
    // trimming.
    const tEnumEntry *entry = mEnumEntry(gaFieldTypes, f.lFieldType);
    return entry
        && (entry->sName == QStringLiteral("display")
            || entry->sName == QStringLiteral("display.alone"));
}

// The text of a form command linked to a field, or its index when the
// array has no such element.
QString msCommandText(qint32 commandIndex)
{
    if (commandIndex < 0 || size_t(commandIndex) >= gaSpecificCommands.size())
        return QString::number(commandIndex);
    return gaSpecificCommands[size_t(commandIndex)].sSpecificCommand;
}

// The node of a key in the main tree, or null.
const Node *mNodeOf(const QString &key)
{
    // Null also when no main window is installed. msFieldText accepts that and leaves out the
    // parts that depend on the node's place in the tree.
    if (key.isEmpty())
        return nullptr;
    MainWindowServices *window = installedMainWindowServices();
    return window ? window->tvwGroups().node(key) : nullptr;
}

// Null when the node has no parent or hangs under something other than a field, such as a group.
const Node *mParentFieldNode(const Node *node)
{
    const Node *parent = node ? node->parent() : nullptr;
    return parent && gbIsFieldKey(parent->key()) ? parent : nullptr;
}

// The node must not be null; the caller here passes a parent that mParentFieldNode has already
// found to be a field.
qint32 mFieldIndexOf(const Node *node)
{
    return glKeyIndex(node->key());
}

// ---- The parts of each field view -------------------------------------------

void mAddGeneralParts(qint32 index, QString &text)
{
    const tField &f = gaFields[size_t(index)];
    const bool package = mbFilled(f.sDomainPackage);
    const bool display = mbIsDisplay(f);
    // The package is joined straight to the trimmed code: "tc" and " item " show as "tcitem",
    // followed by the type text of the domain in parentheses.
    if (package) {
        text += kSeparator + msEnumDescription(gaFieldTypes, f.lFieldType, f.lFieldType);
        text += kSeparator + f.sDomainPackage + f.sDomainCode.trimmed() + QStringLiteral(" (")
            + gsGetDomainTypeText(f.nDomainIndex) + QLatin1Char(')');
    }
    // The field's own default wins and stands in parentheses; the table's default stands in braces
    // and is looked at only when bDefault is off. Display fields show neither.
    if (f.bDefault && !display)
        text += kSeparator + L(QStringLiteral("qmprop.defa")) + QStringLiteral(" (")
            + f.sDefaultValue + QLatin1Char(')');
    else if (!display && mbFilled(f.sTableDefault) && package)
        text += kSeparator + L(QStringLiteral("qmprop.defa")) + QStringLiteral(" {")
            + f.sTableDefault.trimmed() + QLatin1Char('}');
    // When both flags are set the table's one decides, and the label stands in braces.
    if (package && (f.bMandatoryInput || f.bTableMandatory) && !display)
        text += kSeparator
            + (f.bTableMandatory ? mBraced(QStringLiteral("qmprop.mand"))
                                 : mBracketed(QStringLiteral("qmprop.mand")));
    // The linked command is shown for button fields, and only if the form version has the feature;
    // gShowFieldCommands relies on this being the one view that shows it.
    if (gbFormVersionSupports(kFeatureLinkedFormCommand) && gbFieldIsButton(index))
        text += kSeparator + L(QStringLiteral("qmprop.foco")) + QStringLiteral(" {")
            + msCommandText(f.lCommandIndex) + QLatin1Char('}');
}

void mAddLabelParts(qint32 index, QString &text)
{
    const tField &f = gaFields[size_t(index)];
    const bool code = mbFilled(f.sLabelCode);
    // A separate overview label matters only for a coded label on a grid field whose groups are in
    // the overview all the way up to the root. Grpi counts from 1 and gaGroups from 0, so Grpi 3
    // is checked as group 2.
    bool multi = code && !gbMainTableUnavailable() && f.lControl != kControlPicture
        && f.bFieldInMultiOcc && f.bInGrid && bIsGroupInOverviewRecursive(qint16(f.Grpi - 1));
    // Asks the host only when the overview description is still blank.
    if (multi && f.sLabelDescMO.trimmed().isEmpty())
        gFetchFieldLabels(kLabelFetchOption, false);
    // The fetch fills the record in place; read it again all the same.
    const tField &g = gaFields[size_t(index)];
    // Equal descriptions, two blank ones included, are shown once, without the labels that tell
    // the two apart.
    if (multi && g.sLabelDescMO.trimmed() == g.sLabelDescSO.trimmed())
        multi = false;
    // With code "abc", descriptions "Order" and "Ord." and label position 1, the parts read " -
    // abc - X (Order) - Y (Ord.)", where X and Y are the labels of qmprop.inso and qmprop.inmo.
    const bool both = code && multi;

    // Without a domain the name at the start of the text is already the label description, which
    // would otherwise appear a second time below.
    if (!gbFieldHasDomain(index))
        text.clear();
    if (code) {
        text += kSeparator + g.sLabelCode;
        text += kSeparator;
        if (both)
            text += L(QStringLiteral("qmprop.inso")) + QStringLiteral(" (");
        text += g.sLabelDescSO.trimmed();
        // Position 1 is passed over in silence; another one is named in square brackets, or given
        // as its number if the enumeration lacks it.
        if (g.lLabelPosition != 1)
            text += kSeparator + QStringLiteral(" [")
                + msEnumDescription(gaLabelPositions, g.lLabelPosition, g.lLabelPosition)
                + QLatin1Char(']');
        if (both)
            text += QLatin1Char(')');
    }
    if (multi) {
        text += kSeparator;
        if (both)
            text += L(QStringLiteral("qmprop.inmo")) + QStringLiteral(" (");
        text += g.sLabelDescMO.trimmed();
        if (both)
            text += QLatin1Char(')');
    }
}

void mAddPositionParts(qint32 index, const QString &key, const Node *node, QString &text)
{
    const tField &f = gaFields[size_t(index)];
    // The parts about single and multiple occurrence, the grid and view fields are left out when
    // there is no usable main table.
    const bool mainTable = !gbMainTableUnavailable();
    const bool picture = f.lControl == kControlPicture;
    if (mainTable && f.bFieldInSingleOcc)
        text += kSeparator + mBracketed(QStringLiteral("qmprop.inso"));
    if (mainTable && f.bFieldInMultiOcc)
        text += kSeparator + mBracketed(QStringLiteral("qmprop.inmo"));
    if (mainTable && f.bFieldInMultiOcc && f.bInGrid)
        text += kSeparator + mBracketed(QStringLiteral("qmprop.grid"));
    if (mainTable && !key.isEmpty() && !picture) {
        qint16 viewType = kNotViewField;
        qint32 parent = 0;
        // Sets viewType to tell an own view field from an inherited one, and parent to the field
        // it is inherited from.
        if (gbIsViewField(index, node, false, viewType, parent)) {
            if (viewType == kOwnViewField) {
                text += kSeparator + mBracketed(QStringLiteral("qmprop.viewfld"));
                if (!gbFieldOfMainTable(index) && f.bOccIndependentViewField)
                    text += kSeparator + mBracketed(QStringLiteral("qmprop.ocin"));
            } else if (viewType == kInheritedViewField) {
                text += kSeparator + mBraced(QStringLiteral("qmprop.viewfld"));
                // For an inherited view field the flag is read from the parent's record, so the
                // slot is checked before gaFields is indexed.
                if (gbIsFieldSlot(parent) && gaFields[size_t(parent)].bOccIndependentViewField)
                    text += kSeparator + mBraced(QStringLiteral("qmprop.ocin"));
            }
        }
    }
    // These parts depend on the neighbours in the tree, which is why PlaceTextsAfterMove rewrites
    // more than the moved node.
    if (node) {
        const Node *parentField = mParentFieldNode(node);
        // The flag is shown only if there is a field to depend on: a parent field or the node
        // before this one.
        if (!picture && f.bDependent && (parentField || gbPreviousNodeIsField(node)))
            text += kSeparator + mBracketed(QStringLiteral("qmprop.depe"));
        // The flag is shown only while the node has children, so gaining or losing a child can
        // change the parent's text.
        if (node->childCount() > 0 && f.bImmediateBehind)
            text += kSeparator + mBracketed(QStringLiteral("qmprop.behi"));
        const qint32 parentIndex = parentField ? mFieldIndexOf(parentField) : 0;
        // The linked constant belongs to the option set above this field, so its description is
        // looked up in the parent's domain, not in the field's own. Constant 0 means that no
        // option is linked.
        if (gbIsFieldSlot(parentIndex)
            && gaFields[size_t(parentIndex)].lControl == kControlOptionSet && f.iLinkedConst != 0)
            text += kSeparator + L(QStringLiteral("qmprop.cnst")) + QStringLiteral(" (")
                + msConstantDescription(gaFields[size_t(parentIndex)].nDomainIndex, f.iLinkedConst)
                + QLatin1Char(')');
    }
    const bool hidden = gbFormVersionSupports(kFeatureInitialHidden);
    const bool hiddenPerView = gbFormVersionSupports(kFeatureUuidAndSplitHidden);
    // Form versions with separate flags show them nested, as in "[X[Y][Z]]" when both are set, and
    // do not look at bInitialHidden. Versions with the single flag show plain "[X]".
    if (hidden && hiddenPerView && (f.bInitialHiddenOverview || f.bInitialHiddenDetails)) {
        text += kSeparator + QLatin1Char('[') + L(QStringLiteral("qmprop.inhi"));
        if (f.bInitialHiddenOverview)
            text += mBracketed(QStringLiteral("qmprop.inmo"));
        if (f.bInitialHiddenDetails)
            text += mBracketed(QStringLiteral("qmprop.inso"));
        text += QLatin1Char(']');
    } else if (hidden && !hiddenPerView && f.bInitialHidden) {
        text += kSeparator + mBracketed(QStringLiteral("qmprop.inhi"));
    }
}

void mAddDisplayParts(qint32 index, QString &text)
{
    const tField &f = gaFields[size_t(index)];
    const tDomain &d = mDomainAt(f.nDomainIndex);
    const qint16 type = d.lDataType;
    const bool display = mbIsDisplay(f);
    const bool decimal = type == kTypeFloat || type == kTypeDouble;
    const QString displayCode
        = decimal ? QStringLiteral("qmadv301.maxd2") : QStringLiteral("qmadv301.maxd1");
    const QString inputCode
        = decimal ? QStringLiteral("qmadv301.maxi2") : QStringLiteral("qmadv301.maxi1");

    // A length linked to the domain is taken from it and shown in braces, as "{12}"; the field's
    // own length is shown in parentheses, as "(12)". The input length and the display format below
    // follow the same pattern.
    if (f.bLinkMaxDisplLenToDomain)
        text += kSeparator + L(displayCode) + QStringLiteral(" {") + QString::number(d.iMaxDispLen)
            + QLatin1Char('}');
    else
        text += kSeparator + L(displayCode) + QStringLiteral(" (") + QString::number(f.iMaxDispLen)
            + QLatin1Char(')');
    if (!display && type != kTypeEnum && f.iMinInpLen > 0)
        text += kSeparator + L(QStringLiteral("qmprop.mini")) + QStringLiteral(" (")
            + QString::number(f.iMinInpLen) + QLatin1Char(')');
    // The maximum input length is shown for float, double and the two string types; other types
    // show only the minimum above, if they have one.
    if (!display && (decimal || type == kTypeString || type == kTypeMultibyteString)) {
        if (f.bLinkMaxInpLenToDomain)
            text += kSeparator + L(inputCode) + QStringLiteral(" {") + QString::number(d.iMaxInpLen)
                + QLatin1Char('}');
        else
            text += kSeparator + L(inputCode) + QStringLiteral(" (") + QString::number(f.iMaxInpLen)
                + QLatin1Char(')');
    }
    const bool formatted
        = (type >= kTypeByte && type <= kTypeDouble) || type == kTypeDate || type == kTypeTime;
    // A format linked to a domain whose format is blank shows nothing; the field's own format does
    // not step in for it.
    if (formatted && f.bLinkDisplFormatToDomain && mbFilled(d.sDisplayFormat))
        text += kSeparator + L(QStringLiteral("qmprop.difo")) + QStringLiteral(" {")
            + d.sDisplayFormat + QLatin1Char('}');
    else if (formatted && !f.bLinkDisplFormatToDomain && mbFilled(f.sDisplayFormat))
        text += kSeparator + L(QStringLiteral("qmprop.difo")) + QStringLiteral(" (")
            + f.sDisplayFormat + QLatin1Char(')');
    if (type == kTypeText)
        text += kSeparator + L(QStringLiteral("qmprop.hght")) + QStringLiteral(" (")
            + QString::number(f.iFieldHeight) + QLatin1Char(')');
    // Strings, enumerations, dates, texts and times show no data alignment.
    const bool aligned = type != kTypeString && type != kTypeEnum && type != kTypeDate
        && type != kTypeText && type != kTypeMultibyteString && type != kTypeTime;
    // Alignments 0 and 2 are not mentioned. The enumeration is read one lower than the stored
    // value, so 1 takes entry 0 and 3 takes entry 2.
    if (aligned && f.iDataAli != 0 && f.iDataAli != 2)
        text += kSeparator + L(QStringLiteral("qmprop.adju")) + QStringLiteral(" (")
            + msEnumDescription(gaDataAlignments, qint64(f.iDataAli) - 1, f.iDataAli)
            + QLatin1Char(')');
}

void mAddMiscellaneousParts(qint32 index, QString &text)
{
    const tField &f = gaFields[size_t(index)];
    // Appends straight to the caller's text, as a label with its value in parentheses.
    const auto value = [&text](const QString &code, const QString &shown) {
        text += kSeparator + L(code) + QStringLiteral(" (") + shown + QLatin1Char(')');
    };
    if (mbFilled(f.sLanguageUnitExpression))
        value(QStringLiteral("qmprop.dcex"), f.sLanguageUnitExpression);
    // An expression that is just "1" is treated like an empty one and not shown.
    if (mbFilled(f.sInpRefExpr) && f.sInpRefExpr.trimmed() != QStringLiteral("1"))
        value(QStringLiteral("qmprop.inpc"), f.sInpRefExpr);
    // Start position 1 is taken as the usual case and left out.
    if (f.iStartPosOfString != 1)
        value(QStringLiteral("qmprop.sttp"), QString::number(f.iStartPosOfString));
    if (mbFilled(f.sMessage) && !mbIsDisplay(f))
        value(QStringLiteral("qmprop.cmes"), f.sMessage);
    const bool package = mbFilled(f.sDomainPackage);
    if (package && f.bEchoField)
        text += kSeparator + mBracketed(QStringLiteral("qmprop.echo"));
    if (package && f.bSyncField)
        text += kSeparator + mBracketed(QStringLiteral("qmprop.sync"));
    if (f.bMultiCurrency)
        text += kSeparator + mBracketed(QStringLiteral("qmprop.mcur"));
}

void mAddZoomParts(qint32 index, QString &text)
{
    const tField &f = gaFields[size_t(index)];
    // A menu zoom shows its target alone; a session zoom adds the return field and the index, as
    // in "(target, field, 2)". Other values of nZoomField add nothing, but the search field below
    // is still shown.
    if (f.nZoomField == kZoomMenu)
        text += kSeparator + msEnumDescription(gaZoomTypes, kZoomMenu, kZoomMenu)
            + QStringLiteral(" (") + f.sZoomTo + QLatin1Char(')');
    else if (f.nZoomField == kZoomSession)
        text += kSeparator + msEnumDescription(gaZoomTypes, kZoomSession, kZoomSession)
            + QStringLiteral(" (") + f.sZoomTo + QStringLiteral(", ") + f.sZoomReturnField
            + QStringLiteral(", ") + QString::number(f.iZoomIndex) + QLatin1Char(')');
    if (mbFilled(f.sSearchField))
        text += kSeparator + L(QStringLiteral("qmprop.srch")) + QStringLiteral(" (")
            + f.sSearchField + QLatin1Char(')');
}

void mAddAppearanceParts(qint32 index, QString &text)
{
    // Comes first because the check box part below reads the descriptions of constants. The field
    // record is taken only after the fetch.
    gFetchEnumConstants();
    const tField &f = gaFields[size_t(index)];
    switch (f.lControl) {
    case kControlCheckBox:
        // Shows which constant stands for a ticked box, or its plain number if the domain is
        // missing or the value lies outside 0 to 255.
        text += kSeparator + L(QStringLiteral("qmprop.ctrl1")) + QStringLiteral(" (")
            + msConstantDescription(f.nDomainIndex, f.iYesValue) + QLatin1Char(')');
        break;
    case kControlListBox:
    case kControlListBoxToo:
        text += kSeparator + L(QStringLiteral("qmprop.ctrl2"));
        break;
    case kControlOptionSet:
        text += kSeparator + L(QStringLiteral("qmprop.ctrl3"));
        if (f.bAutoEnable)
            text += kSeparator + mBracketed(QStringLiteral("qmadv308.za_able"));
        break;
    case kControlSpecial:
        text += kSeparator + L(QStringLiteral("qmprop.ctrl5"));
        break;
    default:
        break;
    }
    // Outside the switch, so it applies whatever the control is.
    if (mDomainAt(f.nDomainIndex).bSegmented)
        text += kSeparator + L(QStringLiteral("qmprop.segm"));
}

QString msFieldText(qint32 nFldi, const QString &oKey, const Node *node, qint16 iShowProp)
{
    // An index that is no field slot gives an empty text, so the part functions can index gaFields
    // without testing again.
    if (!gbIsFieldSlot(nFldi))
        return QString();
    QString text = msDefaultFieldName(nFldi);
    const bool picture = gaFields[size_t(nFldi)].lControl == kControlPicture;
    // The icon name is added before the view is looked at, so it does not depend on which view is
    // chosen.
    if (picture)
        text += kSeparator + gaFields[size_t(nFldi)].sIconName;

    // For pictures the general, display, miscellaneous and zoom views add nothing beyond the name
    // and icon. An unknown view number leaves the text at that for other fields too.
    switch (iShowProp) {
    case kFieldViewDefault:
        // Without a domain the name is the label description already, so it is not added again.
        if (gbFieldHasDomain(nFldi))
            text += kSeparator + gaFields[size_t(nFldi)].sLabelDescSO.trimmed();
        break;
    case kFieldViewGeneral:
        if (!picture)
            mAddGeneralParts(nFldi, text);
        break;
    case kFieldViewLabel:
        mAddLabelParts(nFldi, text);
        break;
    case kFieldViewPosition:
        mAddPositionParts(nFldi, oKey, node, text);
        break;
    case kFieldViewDisplay:
        if (!picture && mbFilled(gaFields[size_t(nFldi)].sDomainPackage))
            mAddDisplayParts(nFldi, text);
        break;
    case kFieldViewMiscellaneous:
        if (!picture)
            mAddMiscellaneousParts(nFldi, text);
        break;
    case kFieldViewZoom:
        if (!picture)
            mAddZoomParts(nFldi, text);
        break;
    case kFieldViewAppearance:
        mAddAppearanceParts(nFldi, text);
        break;
    default:
        break;
    }
    return text;
}

} // namespace

// ---- Texts -----------------------------------------------------------------------

QString msFieldProps(qint32 nFldi, const QString &oKey, qint16 iShowProp)
{
    // For callers that have just the key. Loops that hold the node call msFieldText directly and
    // save this lookup.
    return msFieldText(nFldi, oKey, mNodeOf(oKey), iShowProp);
}

// Has to be made before the node is moved, since it notes the old next sibling and the old parent.
// In views other than the position view m_moved is null and both write methods do nothing. The
// later members read m_moved, so it must be declared ahead of them in the class.
PlaceTextsAfterMove::PlaceTextsAfterMove(Node *moved, qint16 view)
    : m_moved(view == kFieldViewPosition ? moved : nullptr),
      m_oldNext(m_moved ? m_moved->next() : nullptr),
      m_oldParent(m_moved ? m_moved->parent() : nullptr),
      m_view(view)
{
}

namespace {

// The list may hold nulls, group nodes and the same node twice: the first two are skipped, and a
// repeat just writes the same text again.
void writePlaceTexts(std::initializer_list<Node *> nodes, qint16 view)
{
    for (Node *node : nodes) {
        if (node && gbIsFieldKey(node->key()))
            node->setText(msFieldProps(glKeyIndex(node->key()), node->key(), view));
    }
}

} // namespace

// Call after the move: the new sibling and parent are read now, the old ones were noted by the
// constructor. Moving A from before B to before C rewrites A, B and C, and both parents if they
// are fields.
void PlaceTextsAfterMove::write() const
{
    if (m_moved)
        writePlaceTexts({m_moved, m_oldNext, m_moved->next(), m_oldParent, m_moved->parent()},
                        m_view);
}

void PlaceTextsAfterMove::writeAfterRemoval() const
{
    // The removed node itself is gone: only the nodes it left are written.
    if (m_moved)
        writePlaceTexts({m_oldNext, m_oldParent}, m_view);
}

// A field without a domain goes by its label description; one with a domain goes by its field
// name, with the element number added when the table field has two or more elements.
QString msDefaultFieldName(qint32 lFldi)
{
    if (!gbIsFieldSlot(lFldi))
        return QString();
    const tField &f = gaFields[size_t(lFldi)];
    if (!gbFieldHasDomain(lFldi))
        return f.sLabelDescSO.trimmed();
    QString name = f.sFieldName.trimmed();
    if (f.nTableNrOfElements >= 2) {
        // The element as a number with a blank in place of its sign.
        const QString sign = f.iElement < 0 ? QString() : QStringLiteral(" ");
        // Element 3 of "price" reads "price( 3)" and element -1 reads "price(-1)".
        name += QLatin1Char('(') + sign + QString::number(f.iElement) + QLatin1Char(')');
    }
    return name;
}

bool bIsGroupInOverviewRecursive(qint16 nGrpi)
{
    // A negative index stands for the root group, so a field whose Grpi is 0 is judged by group 0.
    qint32 g = nGrpi < 0 ? 0 : nGrpi;
    // A parent chain longer than the array runs in a circle.
    for (size_t steps = 0; steps <= gaGroups.size(); ++steps) {
        if (!gbIsGroupElement(g))
            return false;
        const tGroup &group = gaGroups[size_t(g)];
        if (!group.bGroupInMultiOcc)
            return false;
        // True only here, after each group on the way up, the root included, had bGroupInMultiOcc
        // set.
        if (g == 0)
            return true;
        // lParentGroup counts from 1: 3 leads to index 2, while 0 or less leads to the root.
        g = group.lParentGroup > 0 ? group.lParentGroup - 1 : 0;
    }
    return false;
}

QString msGroupProps(qint32 nGrpi, qint16 iShowGrpProp)
{
    if (!gbIsGroupElement(nGrpi))
        return QString();
    const tGroup &g = gaGroups[size_t(nGrpi)];
    QString text = g.sFrameDesc.trimmed();
    // The other group views show the trimmed frame description alone.
    if (iShowGrpProp != kGroupViewAll)
        return text;

    const bool mainTable = !gbMainTableUnavailable();
    const bool root = g.sNodeKey == kRootKey;
    // Groups are shown counting from 1, so index 0 reads as 1. The wider type keeps the addition
    // from overflowing.
    text += kSeparator + QString::number(qint64(nGrpi) + 1);
    if (mainTable && g.bGroupInSingleOcc)
        text += kSeparator + mBracketed(QStringLiteral("qmprop.inso"));
    if (mainTable && g.bGroupInMultiOcc)
        text += kSeparator + mBracketed(QStringLiteral("qmprop.inmo"));
    // The root has its own set of parts, in the branch at the end; width, frame and alignment are
    // mentioned for the groups below it.
    if (!root) {
        if (g.bRepeatingGroup)
            text += kSeparator + mBracketed(QStringLiteral("qmprop.repe"));
        if (g.bShowGroupBox)
            text += kSeparator + mBracketed(QStringLiteral("qmprop.fram"));
        // A positive id names a specific alignment and 0 the equal one; a negative id adds
        // nothing.
        if (g.lAlignmentGroupId > 0)
            text += kSeparator + L(QStringLiteral("qmadv315.alispec"));
        else if (g.lAlignmentGroupId == 0)
            text += kSeparator + L(QStringLiteral("qmadv315.aliequ"));
        // A width of 1 is taken as the usual case and left out.
        if (g.iGroupWidth != 1)
            text += kSeparator + L(QStringLiteral("qmprop.cols")) + QStringLiteral(" (")
                + QString::number(g.iGroupWidth) + QLatin1Char(')');
        if (g.bPlaceBeside)
            text += kSeparator + mBracketed(QStringLiteral("qmprop.besi"));
        if (g.bCheckOnGroupBox)
            text += kSeparator + mBracketed(QStringLiteral("qmprop.cong"));
        if (gbFormVersionSupports(kFeatureButtonGroupOnDashboard) && g.bButtonGroupOnDashboard)
            text += kSeparator + mBracketed(QStringLiteral("qmprop.bgod"));
        if (glSessionTiv >= kSelectionGroupTiv && g.bSelectionGroup) {
            // The parent table is nested inside the brackets when there is one, as in
            // "[X(orders)]", and plain "[X]" otherwise.
            text += kSeparator + QLatin1Char('[') + L(QStringLiteral("qmprop.selg"));
            if (mbFilled(g.sParentTable))
                text += QLatin1Char('(') + g.sParentTable + QLatin1Char(')');
            text += QLatin1Char(']');
        }
    } else {
        // Each width flag counts only together with the matching occurrence flag of the root.
        if (g.bNewPage && g.bGroupInSingleOcc)
            text += kSeparator + mBracketed(QStringLiteral("qmprop.wdth"));
        if (g.bNewPageMO && g.bGroupInMultiOcc)
            text += kSeparator + mBracketed(QStringLiteral("qmprop.wdthmo"));
        if (g.bRichView)
            text += kSeparator + mBracketed(QStringLiteral("qmprop.rivw"));
    }
    return text;
}

// ---- View menu -----------------------------------------------------------------

QString gsFieldViewItem(qint16 iView)
{
    // A number outside the list, a negative one included, gives an empty name.
    return kFieldViewItems.value(iView);
}

QString gsGroupViewItem(qint16 iView)
{
    return kGroupViewItems.value(iView);
}

bool gbViewOfItem(const QString &item, bool &bFieldView, qint16 &iView)
{
    // The outputs are written only on a match: mnuVLabel gives a field view and 2, mnuVExtGrpProps
    // a group view and 1. For another name they keep what the caller put in them.
    qsizetype at = kFieldViewItems.indexOf(item);
    if (at >= 0) {
        bFieldView = true;
        iView = qint16(at);
        return true;
    }
    at = kGroupViewItems.indexOf(item);
    if (at >= 0) {
        bFieldView = false;
        iView = qint16(at);
        return true;
    }
    return false;
}

// Compares bare numbers, so the current view passed in must be of the same kind as the item's:
// field view 1 and group view 1 would look equal.
bool gbViewClickOnlyBeeps(qint16 iItemView, qint16 iCurrentView)
{
    return iItemView == iCurrentView;
}

namespace {

// The texts of the nodes that a view of the kind rewrites, by key.
std::vector<std::pair<QString, QString>> mViewNodeTexts(bool bFields)
{
    NodeTree &tree = mainWindowServices().tvwGroups();
    std::vector<std::pair<QString, QString>> texts;
    // Notes the key and not the node pointer, so that putting a text back looks the node up again
    // and passes over one that is no longer there.
    const auto note = [&tree, &texts](const QString &key) {
        if (const Node *node = key.isEmpty() ? nullptr : tree.node(key))
            texts.emplace_back(key, node->text());
    };
    if (bFields) {
        // Fields are numbered from 1 and groups from 0; both loops end at the first index that is
        // no valid slot.
        for (qint32 i = 1; i <= giNrOfFields && gbIsFieldSlot(i); ++i)
            note(gaFields[size_t(i)].sNodeKey);
    } else {
        for (qint32 i = 0; gbIsGroupElement(i); ++i)
            note(gaGroups[size_t(i)].sNodeKey);
    }
    return texts;
}

} // namespace

bool gbSetPropertyView(bool bFieldView, qint16 iView, qint16 iPreviousView,
                       const CheckViewItem &checkItem)
{
    // A text that the host could not give, because another program holds
    // the dictionary or because it refused the call, stands in as its code
    // or as nothing: such a view is not shown. The tree keeps its texts and
    // the menu the view it had, so that the next pick asks the host again.
    const auto textsBefore = mViewNodeTexts(bFieldView);
    // Both watches are made before the first fetch, so that the fetches and the rewriting of the
    // texts, which asks for labels, fall under them.
    const DictionaryInUseWatch inUse;
    const HostAnswerWatch reads;
    if (bFieldView)
        gFetchFieldLabels(kLabelFetchOption, true);
    else
        gFetchGroupLabels();
    gShowPropertyView(bFieldView, true, iView, checkItem);
    if (inUse.met() || !reads.allReal()) {
        NodeTree &tree = mainWindowServices().tvwGroups();
        {
            // The inner block ends the batch before the menu is changed and the message is shown,
            // so the tree is redrawn with its old texts by then.
            const NodeTreeChangeBatch batch(tree);
            for (const auto &[key, text] : textsBefore) {
                if (Node *node = tree.node(key))
                    node->setText(text);
            }
        }
        // gShowPropertyView has already checked the new view's item, so the mark has to go back to
        // the previous one.
        if (checkItem)
            checkItem(bFieldView ? gsFieldViewItem(iPreviousView) : gsGroupViewItem(iPreviousView));
        // A refusal has been told by the host's box.
        if (inUse.met())
            gTellDictionaryInUse(kDictionaryInUseReadText);
        return false;
    }
    // Reached only when the view is really shown, so the registry does not keep a view that
    // failed. Field and group views have a value each.
    gbSaveRegDword(kRegistryKey,
                   bFieldView ? QStringLiteral("SHOWPROP") : QStringLiteral("SHOWGRPPROP"), iView);
    return true;
}

namespace {

// Every field node with a key gets its text of iView.
void rewriteFieldTexts(NodeTree &tree, qint16 iView)
{
    // The view redraws the rewritten texts together at the end.
    const NodeTreeChangeBatch batch(tree);
    for (qint32 i = 1; i <= giNrOfFields && gbIsFieldSlot(i); ++i) {
        const tField &f = gaFields[size_t(i)];
        // Records without a node key or with lFieldId -1 are passed over and their nodes keep the
        // text they have.
        if (f.sNodeKey.isEmpty() || f.lFieldId == -1)
            continue;
        // A copy, so that the key does not hang on the record while msFieldText runs, as some
        // views fetch data on the way.
        const QString key = f.sNodeKey;
        if (Node *node = tree.node(key))
            node->setText(msFieldText(i, key, node, iView));
    }
}

} // namespace

bool gShowFieldCommands(qint16 iView)
{
    // The general view is the one that shows linked form commands, so in another view there is
    // nothing to rewrite and this counts as success.
    if (iView != kFieldViewGeneral)
        return true;
    NodeTree &tree = mainWindowServices().tvwGroups();
    const auto textsBefore = mViewNodeTexts(true);
    const DictionaryInUseWatch inUse;
    const HostAnswerWatch reads;
    rewriteFieldTexts(tree, iView);
    if (!inUse.met() && reads.allReal())
        return true;
    // Puts the old texts back as gbSetPropertyView does, but leaves the menu, the message and the
    // registry alone; the caller learns of the failure from the result.
    const NodeTreeChangeBatch batch(tree);
    for (const auto &[key, text] : textsBefore) {
        if (Node *node = tree.node(key))
            node->setText(text);
    }
    return false;
}

// With bRefresh off, the data is fetched and the menu item checked but the node texts stay as they
// are. It does not judge whether the host's answers were real; gbSetPropertyView does that around
// this call.
void gShowPropertyView(bool bFields, bool bRefresh, qint16 iView, const CheckViewItem &checkItem)
{
    NodeTree &tree = mainWindowServices().tvwGroups();
    if (bFields) {
        // Form commands that are due and cannot be read stop the rebuild
        // with the links as they were (their load has said why): the texts
        // below show the records as they stand all the same.
        (void)gRebuildPointers();
        // The fetches come before the rewrite further down, which reads the records they fill.
        if (iView == kFieldViewLabel) {
            gFetchFieldLabels(kLabelFetchOption, false);
        } else if (iView == kFieldViewDisplay || iView == kFieldViewAppearance) {
            // The node texts show the domains of the fields.
            const OnlyDomainsOfFields ofFields;
            gFetchDomains();
            gFetchEnumConstants();
        }
        if (checkItem)
            checkItem(gsFieldViewItem(iView));
        if (bRefresh)
            rewriteFieldTexts(tree, iView);
        return;
    }

    // Nothing is fetched for groups here; gbSetPropertyView gets their labels before it calls.
    if (checkItem)
        checkItem(gsGroupViewItem(iView));
    if (!bRefresh)
        return;
    const NodeTreeChangeBatch batch(tree);
    for (qint32 i = 0; gbIsGroupElement(i); ++i) {
        const tGroup &g = gaGroups[size_t(i)];
        // Groups without a node key or with Grpi -1 are skipped, as the unusable field records are
        // in rewriteFieldTexts.
        if (g.sNodeKey.isEmpty() || g.Grpi == -1)
            continue;
        if (Node *node = tree.node(g.sNodeKey))
            node->setText(msGroupProps(i, iView));
    }
}

} // namespace qme
