// The item document's writer, its tables, the check value, escaping and the
// element reader.

#include "clipboard/ItemDocument.h"

#include "host/globals.h"
#include "model/Items.h"
#include "model/globals.h"
#include "validation/BoxInput.h"
#include "validation/SheetChoices.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace qme {

namespace {

// The numbers of a field and of a group that are document numbers in the
// clipboard form, by their element's position in its table.
enum FieldNumber { FieldOmod = 1, FieldGroup = 2, FieldParent = 3, FieldChild = 4, FieldNext = 5 };
// The values are used as a range by gbIsDocumentNumber and mvGetGroupProps, so they have to stay
// without gaps and in step with the first six rows of groupElements. GroupParent to GroupNext are
// the links that lead out of a copied top group.
enum GroupNumber {
    GroupNumberElement = 0,
    GroupParent = 1,
    GroupPrevious = 2,
    GroupNext = 3,
    GroupChild = 4,
    GroupFirstField = 5
};

// Gives v its document number from map and counter, raised by step.
qint32 mapNumber(std::vector<qint32> &map, qint32 &count, qint32 v, qint32 step)
{
    // 0 is no link; no model number is negative, and one would be kept.
    if (v <= 0)
        return v;
    // The map is indexed by the model number itself and grows up to the highest one met. New
    // places hold 0, which means "no number yet"; that works because the first number given is the
    // step, not 0.
    if (map.size() <= size_t(v))
        map.resize(size_t(v) + 1, 0);
    if (map[size_t(v)] != 0)
        return map[size_t(v)];
    // With a step of 10, omod 250 met first becomes 10, omod 30 met next becomes 20, and 250 met
    // again is still 10.
    count += step;
    map[size_t(v)] = count;
    return count;
}

// Puts a blank where the minus sign would stand: 5 becomes " 5" and -5 stays "-5". gbWrittenNumber
// accepts just this spelling, so the two have to change together.
QString numberText(qint64 v)
{
    return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v);
}

// The member is a variant of member pointers, and the visit picks the one it holds. The QVariant
// keeps the C++ type of the member, by which msXmlElement chooses the spelling; a member of a type
// without a case there would lose its element.
template <typename Record, typename Member>
QVariant memberValue(const Record &record, const Member &member)
{
    return std::visit(
        [&record](auto pointer) -> QVariant {
            return QVariant::fromValue(record.*pointer);
        },
        member);
}

} // namespace

// There is one state for the whole program, so one document can be written at a time, and the text
// of the last one stays until the next replaces it.
tXmlWriterState &xmlWriter()
{
    static tXmlWriterState state;
    return state;
}

// ---- Tables ------------------------------------------------------------------------------

const std::vector<tFieldElement> &fieldElements()
{
    // The order of the rows is the order of the elements in a document. Rows 1 to 5 have to match
    // the FieldNumber values, and each form writes the first rows up to its own count, so where a
    // new row is put decides which forms hold it. After name and member come the box, the list of
    // choices, the mark for "not negative" and the kind of control the box belongs to.
    static const std::vector<tFieldElement> elements = {
        {"sfieldname", &tField::sFieldName, "txtFieldName"},
        {"nomod", &tField::nOmod},
        {"grpi", &tField::Grpi},
        {"lparentfield", &tField::lParentField},
        {"lchildfield", &tField::lChildField},
        {"lnextfield", &tField::lNextField},
        {"sdomainpackage", &tField::sDomainPackage, "txtDomainPackage"},
        {"sdomaincode", &tField::sDomainCode, "txtDomainCode"},
        {"lfieldtype", &tField::lFieldType, nullptr, "cboFieldType"},
        {"bistablefield", &tField::bIsTableField},
        {"ielement", &tField::iElement, "txtElement"},
        {"bmulticurrency", &tField::bMultiCurrency},
        {"slabelcode", &tField::sLabelCode, "txtLabelCode"},
        {"slabeldescso", &tField::sLabelDescSO},
        {"slabeldescmo", &tField::sLabelDescMO},
        {"llabelposition", &tField::lLabelPosition, nullptr, "cboLabelPosition"},
        {"ilabellengthso", &tField::iLabelLengthSO, "txtLabelLengthSO"},
        {"ilabelheightso", &tField::iLabelHeightSO, "txtLabelHeightSO"},
        {"ilabellengthmo", &tField::iLabelLengthMO, "txtLabelLengthMO"},
        {"ilabelheightmo", &tField::iLabelHeightMO, "txtLabelHeightMO"},
        {"sdisplayformat", &tField::sDisplayFormat, "txtDisplayFormat"},
        {"blinkdisplformattodomain", &tField::bLinkDisplFormatToDomain},
        {"imaxinplen", &tField::iMaxInpLen, "txtMaxInpLen"},
        {"blinkmaxinplentodomain", &tField::bLinkMaxInpLenToDomain},
        {"imaxdisplen", &tField::iMaxDispLen, "txtMaxDispLen"},
        {"blinkmaxdisplentodomain", &tField::bLinkMaxDisplLenToDomain},
        {"istartposofstring", &tField::iStartPosOfString, "txtStartPosOfString"},
        {"bdefault", &tField::bDefault},
        {"smessage", &tField::sMessage, "txtMessage"},
        {"bechofield", &tField::bEchoField},
        {"ifieldlenght", &tField::iFieldLength, nullptr, nullptr, true},
        {"bmandatoryinput", &tField::bMandatoryInput},
        {"slanguageunitexpression", &tField::sLanguageUnitExpression, "txtLangUnitExpr"},
        {"nzoomfield", &tField::nZoomField, nullptr, "cboFieldZoom"},
        {"szoomto", &tField::sZoomTo, "txtFieldZoomTo"},
        {"szoomreturnfield", &tField::sZoomReturnField, "txtZoomReturnField"},
        {"btablefieldchecked", &tField::bTableFieldChecked},
        {"btablemandatory", &tField::bTableMandatory},
        {"stabledefault", &tField::sTableDefault},
        {"btableref", &tField::bTableRef},
        {"ntablenrofelelements", &tField::nTableNrOfElements, nullptr, nullptr, true},
        {"sdefaultvalue", &tField::sDefaultValue, "txtDefaultValue"},
        {"bsyncfield", &tField::bSyncField},
        {"sinprefexpr", &tField::sInpRefExpr, "txtInpRefExpr"},
        {"bimmediatebehind", &tField::bImmediateBehind},
        {"bfieldinsingleocc", &tField::bFieldInSingleOcc},
        {"bfieldinmultiocc", &tField::bFieldInMultiOcc},
        {"bdependent", &tField::bDependent},
        {"bisviewfield", &tField::bIsViewField},
        {"bdocuavailable", &tField::bDocuAvailable},
        {"bdocuchecked", &tField::bDocuChecked},
        {"ifieldheight", &tField::iFieldHeight, "txtDispHeight", nullptr, false, tBoxOf::NoPicture},
        {"iyesvalue", &tField::iYesValue, nullptr, "cboYesValue"},
        {"ilinkedconst", &tField::iLinkedConst, nullptr, "cboLinkedValue"},
        {"ssearchfield", &tField::sSearchField, "txtSearchDesc"},
        {"siconname", &tField::sIconName, "txtIcon"},
        {"izoomindex", &tField::iZoomIndex},
        {"lcontrol", &tField::lControl, nullptr, kControlTypeOptions},
        {"idataali", &tField::iDataAli, nullptr, "cboDataAli"},
        {"bautoenable", &tField::bAutoEnable},
        {"bingrid", &tField::bInGrid},
        {"boccindependentviewfield", &tField::bOccIndependentViewField},
        {"binitialhidden", &tField::bInitialHidden},
        {"binitialhiddenOverview", &tField::bInitialHiddenOverview},
        {"binitialhiddenDetails", &tField::bInitialHiddenDetails},
        {"ipictureWidth", &tField::iPictureWidth, "txtPictureWidth", nullptr, false,
         tBoxOf::PictureOnly},
        {"ipictureHeight", &tField::iPictureHeight, "txtPictureHeight", nullptr, false,
         tBoxOf::PictureOnly},
        {"ifieldxpos", &tField::iFieldXPos},
        {"ifieldypos", &tField::iFieldYPos},
        {"nlabelxpos", &tField::nLabelXPos},
        {"nfieldendpos", &tField::nFieldEndPos},
        {"icolumnid", &tField::iColumnId},
    };
    return elements;
}

const std::vector<tGroupElement> &groupElements()
{
    // The first six rows have to match the GroupNumber values. Groups have no count for each form
    // as fields do: both forms write the whole table.
    static const std::vector<tGroupElement> elements = {
        {"grpi", &tGroup::Grpi},
        {"lparentgroup", &tGroup::lParentGroup},
        {"lpreviousgroup", &tGroup::lPreviousGroup},
        {"lnextgroup", &tGroup::lNextGroup},
        {"lchildgroup", &tGroup::lChildGroup},
        {"lfirstfield", &tGroup::lFirstField},
        {"lalignmentgroupid", &tGroup::lAlignmentGroupId},
        {"bvirtualgroup", &tGroup::bVirtualGroup},
        {"igroupwidth", &tGroup::iGroupWidth, "txtGroupCols"},
        {"slabelcode", &tGroup::sLabelCode, "txtGroupLabelCode"},
        {"bshowgroupbox", &tGroup::bShowGroupBox},
        {"bgroupinsingleocc", &tGroup::bGroupInSingleOcc},
        {"bgroupinmultiocc", &tGroup::bGroupInMultiOcc},
        {"bcheckboxesonly", &tGroup::bCheckBoxesOnly},
        {"bnewpage", &tGroup::bNewPage},
        {"bnewpagemo", &tGroup::bNewPageMO},
        {"bplacebeside", &tGroup::bPlaceBeside},
        {"bcheckongroupbox", &tGroup::bCheckOnGroupBox},
        {"brepeatinggroup", &tGroup::bRepeatingGroup},
    };
    return elements;
}

// The names are taken from the tables by position, so a row moved into or out of these ranges
// changes the answer. The comparison heeds upper and lower case.
bool gbIsDocumentNumber(QStringView name)
{
    for (int i = FieldOmod; i <= FieldNext; ++i) {
        if (name == QLatin1String(fieldElements()[size_t(i)].name))
            return true;
    }
    for (int i = GroupNumberElement; i <= GroupFirstField; ++i) {
        if (name == QLatin1String(groupElements()[size_t(i)].name))
            return true;
    }
    return false;
}

// Reads leading blanks, at most one minus sign and then 1 to 12 digits: " 42" gives 42 and "-7"
// gives -7, while "+7", "- 7", "7 " and an empty text give no value. It is more lenient than the
// writer's spelling; gbWrittenNumber is the strict test.
std::optional<qint64> gnDocumentNumber(QStringView digits)
{
    while (!digits.isEmpty() && digits.front() == QLatin1Char(' '))
        digits = digits.mid(1);
    bool negative = false;
    if (!digits.isEmpty() && digits.front() == QLatin1Char('-')) {
        negative = true;
        digits = digits.mid(1);
    }
    // Twelve digits reach 999999999999 at most, so the sum below cannot overflow 64 bits, however
    // long the text is.
    if (digits.isEmpty() || digits.size() > 12)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        // Compared with the ASCII digits and not with QChar::isDigit, which also accepts the
        // digits of other scripts; for those the subtraction below would give a wrong value.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return negative ? -value : value;
}

// Accepts a number just as numberText spells it, so that reading and writing it again gives the
// same text. " 7", "-7" and " 0" pass; "7", "  7", " 07" and "-0" do not.
bool gbWrittenNumber(QStringView text)
{
    if (text.size() < 2 || (text.front() != QLatin1Char(' ') && text.front() != QLatin1Char('-')))
        return false;
    const QStringView digits = text.mid(1);
    const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    // A leading zero is refused only when more digits follow, which leaves " 0" as the spelling of
    // zero.
    if (!allDigits || (digits.size() > 1 && digits.front() == QLatin1Char('0')))
        return false;
    if (text.front() == QLatin1Char('-') && digits == u"0")
        return false;
    // The form is right by now; what this call can still refuse is a number of more than 12
    // digits.
    return gnDocumentNumber(text).has_value();
}

// These are the spellings msXmlElement writes. Upper and lower case count, so "true" is refused.
bool gbWrittenBoolean(QStringView text)
{
    return text == u"True" || text == u"False";
}

namespace {

// Asks the box first, then the sign, then the list of choices; an element without any of these
// rules accepts every value.
template <typename Element>
bool sheetCouldGive(const Element &element, const QString &value, const char *choice,
                    bool notNegative)
{
    if (element.box && !gbBoxCouldHold(QString::fromLatin1(element.box), value))
        return false;
    if (!choice && !notNegative)
        return true;
    // A text that is no number passes here, because the rules below speak of numbers alone.
    // Whether it is spelled as a number is a separate question, answered by gbWrittenNumber.
    const std::optional<qint64> n = gnDocumentNumber(value);
    if (!n)
        return true;
    if (notNegative && *n < 0)
        return false;
    return !choice || gbSheetCouldChoose(QString::fromLatin1(choice), *n);
}

} // namespace

bool gbSheetCouldGive(const tFieldElement &element, const QString &value, qint64 lControl)
{
    // A value whose box belongs to the other kind of control is let through unread: the picture
    // width of a field that is no picture, or the field height of a picture. lControl therefore
    // has to be that of the same field as the value.
    const bool picture = lControl == kPictureControlType;
    if ((element.boxOf == tBoxOf::PictureOnly && !picture)
        || (element.boxOf == tBoxOf::NoPicture && picture))
        return true;
    return sheetCouldGive(element, value, element.choice, element.notNegative);
}

// Rows of groupElements carry a box at most, so the list of choices and the sign are left out.
bool gbSheetCouldGive(const tGroupElement &element, const QString &value)
{
    return sheetCouldGive(element, value, nullptr, false);
}

QVariant gvFieldValue(const tField &field, const tFieldMember &member)
{
    return memberValue(field, member);
}

QVariant gvGroupValue(const tGroup &group, const tGroupMember &member)
{
    return memberValue(group, member);
}

// ---- Writer ------------------------------------------------------------------------------

QString msOpenTag(const QString &sName)
{
    return QLatin1Char('<') + sName + QLatin1Char('>');
}

QString msCloseTag(const QString &sName)
{
    return QStringLiteral("</") + sName + QLatin1Char('>');
}

// Calls have to come in pairs, since the level carries over from one writer function to the next.
// The indent text is held at no tabs for a level below 0, but the level itself goes on counting.
void mSetIndent(bool bIn)
{
    tXmlWriterState &w = xmlWriter();
    w.mlIndentLevel += bIn ? 1 : -1;
    w.msIndent = w.msTab.repeated(qMax(0, w.mlIndentLevel));
}

// The type of the value decides its spelling: a text is escaped, the number 5 becomes " 5" and a
// Boolean "True" or "False". An invalid value gives an empty element, opening and closing tag with
// nothing between.
QString msXmlElement(const QString &sName, const QVariant &vValue)
{
    QString value;
    if (vValue.isValid()) {
        switch (vValue.typeId()) {
        case QMetaType::QString:
            value = vValue.toString();
            mEscapeXml(value);
            break;
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UChar:
            value = numberText(vValue.toLongLong());
            break;
        case QMetaType::Bool:
            value = vValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
            break;
        // For a type without a case the whole line is left out, not just the value, so the
        // document would lack that element.
        default:
            return QString();
        }
    }
    const tXmlWriterState &w = xmlWriter();
    return w.msIndent + msOpenTag(sName) + value + msCloseTag(sName) + w.msCrLf;
}

// The parts are joined in this order without a separator, so the key can be compared as a whole
// but not taken apart again.
QString msGetFormKey()
{
    return gFormContext.sPackage.text() + gFormContext.sVrcVersion.text()
        + gFormContext.sVrcRelease.text() + gFormContext.sVrcCustomer.text()
        + gFormContext.sModule.text() + gFormContext.sFormCode;
}

QString msGetHeaderXml()
{
    // Held by reference, so w.msIndent follows the mSetIndent calls below; a copy would give the
    // closing tag an indent that matches just by chance of the pairing.
    const tXmlWriterState &w = xmlWriter();
    QString header = w.msIndent + msOpenTag(QStringLiteral("header")) + w.msCrLf;
    mSetIndent(true);
    // Holds the place of the check value, which cannot be known before the definition is written.
    // mSetDocumentId replaces it in the clipboard form.
    header += msXmlElement(QStringLiteral("qme_id"), QVariant::fromValue(qint16(0)));
    header += msXmlElement(QStringLiteral("key306"), msGetFormKey());
    mSetIndent(false);
    header += w.msIndent + msCloseTag(QStringLiteral("header")) + w.msCrLf;
    return header;
}

// A field's own omod, its links to parent, child and next field and a group's first field all go
// through this one map, which is why a link and the item it points to carry the same number.
qint32 mlMapOmod(qint32 nOmod)
{
    tXmlWriterState &w = xmlWriter();
    return mapNumber(w.maOmodMap, w.mlOmodMapCount, nOmod, 10);
}

// Groups count 1, 2, 3 in a map of their own, so a group and a field with the same model number do
// not disturb each other.
qint32 mlMapGroup(qint32 nGroup)
{
    tXmlWriterState &w = xmlWriter();
    return mapNumber(w.maGroupNumberMap, w.mlGroupNumberMapCount, nGroup, 1);
}

QString mvGetFieldProps(qint32 lFieldIndex, bool bToClipboard)
{
    QString lines;
    if (!gbIsFieldSlot(lFieldIndex))
        return lines;
    const tField &field = gaFields[size_t(lFieldIndex)];
    const std::vector<tFieldElement> &elements = fieldElements();
    const int count = bToClipboard ? kClipboardFieldElements : kDebugFieldElements;
    mSetIndent(true);
    for (int i = 0; i < count; ++i) {
        const tFieldElement &element = elements[size_t(i)];
        QVariant value = gvFieldValue(field, element.member);
        // In the clipboard form the rows 1 to 5 hold document numbers, the group from the group
        // map and the other four from the omod map. The debug form shows them as the model holds
        // them.
        if (bToClipboard && i >= FieldOmod && i <= FieldNext) {
            const qint32 stored = value.toInt();
            value = QVariant::fromValue(qint16(i == FieldGroup ? mlMapGroup(stored)
                                                               : mlMapOmod(stored)));
        }
        lines += msXmlElement(QString::fromLatin1(element.name), value);
    }
    mSetIndent(false);
    return lines;
}

QString mvGetGroupProps(qint32 lGroupIndex, bool bToClipboard)
{
    QString lines;
    if (!gbIsGroupElement(lGroupIndex))
        return lines;
    const tGroup &group = gaGroups[size_t(lGroupIndex)];
    // For the item being copied the links to parent, previous and next group point outside the
    // copy, so they are written as 0 and take no number from the map.
    const bool top = lGroupIndex == xmlWriter().mlTopGroupIndex;
    mSetIndent(true);
    int i = 0;
    for (const tGroupElement &element : groupElements()) {
        QVariant value = gvGroupValue(group, element.member);
        if (bToClipboard && i <= GroupFirstField) {
            const qint32 stored = value.toInt();
            qint32 number = 0;
            // The first field is an omod, not a group number, though it stands among the group
            // links. As an example, copying group 7 with child group 9 and first field 40 writes
            // group number 1, parent, previous and next 0, child 2 and first field 10.
            if (i == GroupFirstField)
                number = mlMapOmod(stored);
            else if (!(top && i >= GroupParent && i <= GroupNext))
                number = mlMapGroup(stored);
            value = QVariant::fromValue(qint16(number));
        }
        lines += msXmlElement(QString::fromLatin1(element.name), value);
        ++i;
    }
    mSetIndent(false);
    return lines;
}

// ---- Check value ---------------------------------------------------------------------------

qint64 glCheckValue(const QString &sText)
{
    // msGetElementValue gives an empty text both for an empty definition and for one without its
    // closing tag. This test keeps them apart: the first has the check value 0, the second -1.
    if (glFind(sText, msCloseTag(QStringLiteral("definition")), 1) == 0)
        return -1;
    // Counts the characters of the definition after unescaping, so "a&amp;b" counts 3 and not 7.
    // Tags, indents and line ends within the definition count too, so a change of the layout
    // changes the value.
    const qint64 value = qint64(msGetElementValue(1, QStringLiteral("definition"), sText).size())
        * kCheckValueMultiplier;
    return value > std::numeric_limits<qint32>::max() ? -1 : value;
}

// Takes the first "qme_id" in the text, which is the header's, since the header comes before the
// definition. The number lies outside the definition, so putting it in does not change the length
// it was made from.
void mSetDocumentId()
{
    QString &document = xmlWriter().msXmlDocument;
    const QString open = msOpenTag(QStringLiteral("qme_id"));
    const qint32 p = glFind(document, open, 1);
    const qint32 q = glFind(document, msCloseTag(QStringLiteral("qme_id")), 1);
    if (p == 0 || q == 0)
        return;
    // glFind counts from 1 and QString from 0. With "<qme_id>", 8 characters, at p = 1 and the
    // closing tag at q = 11, the value starts at 8 and is 11 - 1 - 8 = 2 characters long, the " 0"
    // of the header.
    const qint32 from = p - 1 + qint32(open.size());
    document.replace(from, q - 1 - from, numberText(glCheckValue(document)));
}

// ---- Escaping and the reader ---------------------------------------------------------------

void mEscapeXml(QString &sText)
{
    // The ampersand goes first, because the other replacements bring in ampersands of their own;
    // done later, "<" would end up as "&amp;lt;".
    sText.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    sText.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    sText.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    sText.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    sText.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

void mUnescapeXml(QString &sText)
{
    sText.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    sText.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    sText.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    sText.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // The ampersand goes last, the reverse of mEscapeXml. The text "&lt;" is written as "&amp;lt;"
    // and comes back whole; with the ampersand first it would turn into "<".
    sText.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

qint32 glFind(const QString &sText, const QString &sFind, qint32 lStart)
{
    // A start one past the end is allowed and finds nothing but an empty text. A start below 1 has
    // to be stopped here, because QString::indexOf counts a negative position from the end.
    if (lStart < 1 || lStart > sText.size() + 1)
        return 0;
    const qsizetype at = sText.indexOf(sFind, lStart - 1);
    return at < 0 ? 0 : qint32(at + 1);
}

// Takes the first opening and the first closing tag from lStart on, each found on its own. An
// element that holds another of the same name is therefore cut at the inner closing tag, and an
// opening tag with attributes is not found. A missing element and an empty one both give an empty
// text.
QString msGetElementValue(qint32 lStart, const QString &sName, const QString &sText)
{
    const QString open = msOpenTag(sName);
    const qint32 p = glFind(sText, open, lStart);
    const qint32 q = glFind(sText, msCloseTag(sName), lStart);
    if (q == 0 || p == 0 || p > q)
        return QString();
    const qint32 from = p - 1 + qint32(open.size());
    if (from > q - 1)
        return QString();
    QString value = sText.mid(from, q - 1 - from);
    // Unescaped after the cut, so that an escaped tag inside a value is not taken for the end of
    // the element.
    mUnescapeXml(value);
    return value;
}

} // namespace qme
