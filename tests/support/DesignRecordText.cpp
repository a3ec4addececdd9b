/*
 * Writes the global design model out as text and compares two such texts line by line, so that
 * tests can see which member of which record changed. wholeModelText walks the global arrays in
 * slot order and hands each live record to an append function, which chains one add call per
 * member on a Lines writer. designRecordLines cuts that text into a list without the domain
 * records, and recordDifferences compares two of these lists by position. The model is only read
 * here, so a test takes one list before its step and one after it.
 */
#include "DesignRecordText.h"

#include "model/globals.h"

#include <type_traits>

namespace qme::test {

namespace {

namespace sweeptext {

// A text without the blanks the host pads its fixed-width columns with.
QString value(const QString &v)
{
    // Only trailing blanks go: "ab  " becomes "ab", a text of nothing but blanks becomes empty,
    // and leading blanks stay. A padded column and the same text unpadded therefore give equal
    // lines.
    qsizetype end = v.size();
    while (end > 0 && v.at(end - 1) == QLatin1Char(' '))
        --end;
    return v.left(end);
}
// bool is an integral type too, but a plain function wins over a template on an equal match, so
// flags come out as True or False and not as 1 or 0.
QString value(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
// Takes the integer types of whatever width. A floating-point or unscoped enum value fails the
// constraint and would convert to the bool overload, so a member of such a type needs an overload
// of its own.
template<typename Number>
    requires std::is_integral_v<Number>
QString value(Number v)
{
    return QString::number(v);
}

// Lines of one record: "<prefix>.<member> = <value>".
class Lines
{
public:
    // Keeps a reference to the caller's text and appends to it directly, so the text must outlive
    // the writer. The prefix is held as a copy.
    Lines(QString &text, QString prefix) : m_text(text), m_prefix(std::move(prefix)) { }
    // Returns the writer itself so that calls can be chained. The name is copied into the text at
    // once, so a name in a temporary buffer is enough.
    template<typename Value>
    Lines &add(const char *member, const Value &v)
    {
        m_text += m_prefix;
        m_text += QLatin1Char('.');
        m_text += QLatin1String(member);
        m_text += QStringLiteral(" = ");
        m_text += value(v);
        m_text += QLatin1Char('\n');
        return *this;
    }

private:
    QString &m_text;
    QString m_prefix;
};

} // namespace sweeptext

// Expands to a call that starts with a dot, so it must follow a Lines object or another add call.
// The printed name is made from the member itself, so renaming a member in the record also renames
// it in the text.
#define QME_RECORD_MEMBER(record, member) .add(#member, (record).member)

// An index into gaDomains or gaSpecificCommands as what it points to: the
// load and a command may place the same domain or command elsewhere.
QString domainNamed(qint32 index)
{
    // An index of 0, a negative one or one past the array is written as the bare number: nothing
    // is read out of range, and a field without a resolved domain shows "0" rather than a name.
    if (index <= 0 || index >= qint32(gaDomains.size()))
        return QString::number(index);
    return QStringLiteral("domain ") + sweeptext::value(gaDomains[size_t(index)].sDomain);
}

// A picture's size, which only a picture has: the columns it is stored in
// hold other values of a field.
QString picture(const tField &f, qint16 size)
{
    // With lControl 4 a stored 12 is written as "12"; with another control the same 12 becomes the
    // fixed text, so two fields that are not pictures never differ here.
    return f.lControl == 4 ? QString::number(size) : QStringLiteral("(no picture)");
}

QString commandNamed(qint32 index)
{
    // Same guard as in domainNamed. A valid index gives the same "command <sequence number>" that
    // appendCommandText uses as its prefix, so a field's reference can be matched to the command's
    // own lines.
    if (index <= 0 || index >= qint32(gaSpecificCommands.size()))
        return QString::number(index);
    return QStringLiteral("command %1").arg(gaSpecificCommands[size_t(index)].nSequenceNumber);
}

// The slot must be valid, as the caller's loop ensures. It is part of every line's prefix, so a
// field that moves to another slot differs in all its lines. A member added to tField is compared
// only once it is added to this chain. Indexes and picture sizes go through the helpers above
// instead of the macro, because their raw numbers may differ between equal designs.
void appendFieldText(QString &text, qint32 slot)
{
    const tField &f = gaFields[size_t(slot)];
    sweeptext::Lines(text, QStringLiteral("field %1").arg(slot))
        QME_RECORD_MEMBER(f, bStored) QME_RECORD_MEMBER(f, bStoredToggled)
        QME_RECORD_MEMBER(f, lFieldId) QME_RECORD_MEMBER(f, bNewInSlot)
        QME_RECORD_MEMBER(f, iFieldXPos)
        QME_RECORD_MEMBER(f, iFieldYPos) QME_RECORD_MEMBER(f, sFieldName)
        QME_RECORD_MEMBER(f, iElement) QME_RECORD_MEMBER(f, bMultiCurrency)
        QME_RECORD_MEMBER(f, sDomainPackage) QME_RECORD_MEMBER(f, sDomainCode)
        .add("nDomainIndex", domainNamed(f.nDomainIndex)) QME_RECORD_MEMBER(f, lFieldType)
        QME_RECORD_MEMBER(f, sDisplayFormat) QME_RECORD_MEMBER(f, bLinkDisplFormatToDomain)
        QME_RECORD_MEMBER(f, iMinInpLen) QME_RECORD_MEMBER(f, iMaxDispLen)
        QME_RECORD_MEMBER(f, bLinkMaxDisplLenToDomain) QME_RECORD_MEMBER(f, iMaxInpLen)
        QME_RECORD_MEMBER(f, bLinkMaxInpLenToDomain) QME_RECORD_MEMBER(f, iStartPosOfString)
        QME_RECORD_MEMBER(f, bDefault) QME_RECORD_MEMBER(f, sMessage)
        QME_RECORD_MEMBER(f, bEchoField) QME_RECORD_MEMBER(f, iFieldLength)
        QME_RECORD_MEMBER(f, bMandatoryInput) QME_RECORD_MEMBER(f, sLanguageUnitExpression)
        QME_RECORD_MEMBER(f, sLabelCode) QME_RECORD_MEMBER(f, nZoomField)
        QME_RECORD_MEMBER(f, sZoomTo) QME_RECORD_MEMBER(f, sZoomToParallelMenus)
        QME_RECORD_MEMBER(f, sZoomReturnField) QME_RECORD_MEMBER(f, nOmod)
        QME_RECORD_MEMBER(f, b302Loaded) QME_RECORD_MEMBER(f, b302Exists)
        QME_RECORD_MEMBER(f, b302ExistsToggled) QME_RECORD_MEMBER(f, bRemove302)
        QME_RECORD_MEMBER(f, sInpRefExpr) QME_RECORD_MEMBER(f, sDefaultValue)
        QME_RECORD_MEMBER(f, bSyncField) QME_RECORD_MEMBER(f, Grpi)
        QME_RECORD_MEMBER(f, lParentField) QME_RECORD_MEMBER(f, lNextField)
        QME_RECORD_MEMBER(f, lChildField) QME_RECORD_MEMBER(f, bFollowUp)
        QME_RECORD_MEMBER(f, bImmediateBehind) QME_RECORD_MEMBER(f, bFieldInSingleOcc)
        QME_RECORD_MEMBER(f, bFieldInMultiOcc) QME_RECORD_MEMBER(f, lLabelAlignment)
        QME_RECORD_MEMBER(f, nLabelXPos) QME_RECORD_MEMBER(f, bDependent)
        QME_RECORD_MEMBER(f, lLabelPosition) QME_RECORD_MEMBER(f, iLabelLengthSO)
        QME_RECORD_MEMBER(f, iLabelHeightSO) QME_RECORD_MEMBER(f, iLabelLengthMO)
        QME_RECORD_MEMBER(f, iLabelHeightMO) QME_RECORD_MEMBER(f, nFieldEndPos)
        QME_RECORD_MEMBER(f, iColumnId) QME_RECORD_MEMBER(f, lOptions)
        QME_RECORD_MEMBER(f, bIsViewField) QME_RECORD_MEMBER(f, iFieldHeight)
        QME_RECORD_MEMBER(f, iYesValue) QME_RECORD_MEMBER(f, iLinkedConst)
        QME_RECORD_MEMBER(f, sSearchField) QME_RECORD_MEMBER(f, sIconName)
        QME_RECORD_MEMBER(f, iZoomIndex) QME_RECORD_MEMBER(f, lControl)
        QME_RECORD_MEMBER(f, iDataAli) QME_RECORD_MEMBER(f, bAutoEnable)
        QME_RECORD_MEMBER(f, bInGrid) QME_RECORD_MEMBER(f, bOccIndependentViewField)
        QME_RECORD_MEMBER(f, bInitialHidden) QME_RECORD_MEMBER(f, bInitialHiddenOverview)
        QME_RECORD_MEMBER(f, bInitialHiddenDetails) QME_RECORD_MEMBER(f, sUuid)
        .add("iPictureWidth", picture(f, f.iPictureWidth))
        .add("iPictureHeight", picture(f, f.iPictureHeight))
        QME_RECORD_MEMBER(f, bDragDropPicture) QME_RECORD_MEMBER(f, bTableFieldChecked)
        QME_RECORD_MEMBER(f, bIsTableField) QME_RECORD_MEMBER(f, bTableMandatory)
        QME_RECORD_MEMBER(f, sTableDefault) QME_RECORD_MEMBER(f, bTableRef)
        QME_RECORD_MEMBER(f, nTableNrOfElements)
        // Whether the field is an array: the picker counts the elements of
        // a column that has none as 0, the host's definition as 1, and a
        // field of no table keeps what it was made with.
        .add("array", f.nTableNrOfElements >= 2) QME_RECORD_MEMBER(f, iTableFieldIndex)
        QME_RECORD_MEMBER(f, lPreviousField) QME_RECORD_MEMBER(f, sLabelDescSO)
        QME_RECORD_MEMBER(f, sLabelDescMO) QME_RECORD_MEMBER(f, sNodeKey)
        .add("lCommandIndex", commandNamed(f.lCommandIndex)) QME_RECORD_MEMBER(f, bDocuChecked)
        QME_RECORD_MEMBER(f, bDocuAvailable) QME_RECORD_MEMBER(f, bChanged)
        QME_RECORD_MEMBER(f, bChanged301) QME_RECORD_MEMBER(f, bChanged302)
        QME_RECORD_MEMBER(f, bChanged308) QME_RECORD_MEMBER(f, nHostGrpi)
        QME_RECORD_MEMBER(f, nHostChildField) QME_RECORD_MEMBER(f, nHostNextField)
        QME_RECORD_MEMBER(f, nHostParentField) QME_RECORD_MEMBER(f, bHostFollowUp)
        QME_RECORD_MEMBER(f, nHostOmod) QME_RECORD_MEMBER(f, nHostFieldXPos)
        QME_RECORD_MEMBER(f, nHostFieldYPos) QME_RECORD_MEMBER(f, nHostLabelXPos)
        QME_RECORD_MEMBER(f, nHostFieldEndPos) QME_RECORD_MEMBER(f, nHostColumnId);
}

// Takes group 0 as well. The links to other groups are written as plain indexes, so groups that
// are renumbered show up as differences even if the tree has the same shape.
void appendGroupText(QString &text, qint32 index)
{
    const tGroup &g = gaGroups[size_t(index)];
    sweeptext::Lines(text, QStringLiteral("group %1").arg(index))
        QME_RECORD_MEMBER(g, bStored) QME_RECORD_MEMBER(g, bStoredToggled)
        QME_RECORD_MEMBER(g, Grpi) QME_RECORD_MEMBER(g, bRepeatingGroup)
        QME_RECORD_MEMBER(g, lGroupLevel) QME_RECORD_MEMBER(g, sLabelCode)
        QME_RECORD_MEMBER(g, bShowGroupBox) QME_RECORD_MEMBER(g, bGroupInSingleOcc)
        QME_RECORD_MEMBER(g, bGroupInMultiOcc) QME_RECORD_MEMBER(g, bRichView)
        QME_RECORD_MEMBER(g, lParentGroup) QME_RECORD_MEMBER(g, lPreviousGroup)
        QME_RECORD_MEMBER(g, lNextGroup) QME_RECORD_MEMBER(g, lChildGroup)
        QME_RECORD_MEMBER(g, lFirstField) QME_RECORD_MEMBER(g, lAlignmentGroupId)
        QME_RECORD_MEMBER(g, bVirtualGroup) QME_RECORD_MEMBER(g, iGroupWidth)
        QME_RECORD_MEMBER(g, iNrOfSubGroups) QME_RECORD_MEMBER(g, sFrameDesc)
        QME_RECORD_MEMBER(g, sTabDesc) QME_RECORD_MEMBER(g, bChanged)
        QME_RECORD_MEMBER(g, sNodeKey) QME_RECORD_MEMBER(g, bCheckBoxesOnly)
        QME_RECORD_MEMBER(g, bNewPage) QME_RECORD_MEMBER(g, bNewPageMO)
        QME_RECORD_MEMBER(g, bPlaceBeside) QME_RECORD_MEMBER(g, bCheckOnGroupBox)
        QME_RECORD_MEMBER(g, nHostGroupWidth) QME_RECORD_MEMBER(g, nHostGrpi)
        QME_RECORD_MEMBER(g, nHostFirstField) QME_RECORD_MEMBER(g, nHostChildGroup)
        QME_RECORD_MEMBER(g, nHostNextGroup) QME_RECORD_MEMBER(g, nHostPreviousGroup)
        QME_RECORD_MEMBER(g, nHostParentGroup) QME_RECORD_MEMBER(g, nHostGroupLevel)
        QME_RECORD_MEMBER(g, bHostCheckBoxesOnly) QME_RECORD_MEMBER(g, bButtonGroupOnDashboard)
        QME_RECORD_MEMBER(g, bSelectionGroup) QME_RECORD_MEMBER(g, sParentTable);
}

void appendDomainText(QString &text, qint32 index)
{
    const tDomain &d = gaDomains[size_t(index)];
    // designRecordLines recognises domain records by this leading word and the blank after it, so
    // the two must change together.
    const QString prefix = QStringLiteral("domain ") + d.sDomain;
    sweeptext::Lines lines(text, prefix);
    lines QME_RECORD_MEMBER(d, lDataType) QME_RECORD_MEMBER(d, sDataTypeDesc)
        QME_RECORD_MEMBER(d, bIsCheckBox) QME_RECORD_MEMBER(d, nYesValue)
        QME_RECORD_MEMBER(d, sDisplayFormat) QME_RECORD_MEMBER(d, nDisplayFormatLength)
        QME_RECORD_MEMBER(d, nDigb) QME_RECORD_MEMBER(d, nDiga) QME_RECORD_MEMBER(d, nLeng)
        QME_RECORD_MEMBER(d, iMaxDispLen) QME_RECORD_MEMBER(d, iMaxInpLen)
        QME_RECORD_MEMBER(d, nNrOfConstants) QME_RECORD_MEMBER(d, bEnumsLoaded)
        QME_RECORD_MEMBER(d, bSegmented);
    // Entries keep their array position in the name: with only 1 and 3 filled, the lines are
    // aConstDesc[1], aConstName[1], aConstDesc[3] and aConstName[3]. An entry with just one of the
    // two texts is written in full. aConstName is read within the bounds of aConstDesc, so it must
    // be at least as long.
    for (size_t c = 0; c < d.aConstDesc.size(); ++c) {
        if (d.aConstDesc[c].isEmpty() && d.aConstName[c].isEmpty())
            continue;
        const QByteArray at = QByteArray::number(qulonglong(c));
        lines.add(QByteArray("aConstDesc[" + at + "]").constData(), d.aConstDesc[c]);
        lines.add(QByteArray("aConstName[" + at + "]").constData(), d.aConstName[c]);
    }
}

// Named by sequence number and not by array position, so a command placed elsewhere keeps the
// wording of its lines. Their place in the text still follows the array.
void appendCommandText(QString &text, qint32 index)
{
    const tSpecificCommand &c = gaSpecificCommands[size_t(index)];
    sweeptext::Lines(text, QStringLiteral("command %1").arg(c.nSequenceNumber))
        QME_RECORD_MEMBER(c, bStored) QME_RECORD_MEMBER(c, bStoredToggled)
        QME_RECORD_MEMBER(c, nSpecificCommandId) QME_RECORD_MEMBER(c, Grpi)
        QME_RECORD_MEMBER(c, lFieldId) QME_RECORD_MEMBER(c, nSequenceNumber)
        QME_RECORD_MEMBER(c, nCommandType) QME_RECORD_MEMBER(c, lLinkId)
        QME_RECORD_MEMBER(c, sSpecificCommand) QME_RECORD_MEMBER(c, bChanged)
        QME_RECORD_MEMBER(c, lHostLinkId) QME_RECORD_MEMBER(c, nHostCommandType);
}

#undef QME_RECORD_MEMBER

} // namespace

// The whole model: live groups, live fields, every domain record, the
// form commands in use, the omod list and the pending documentation
// deletes.
QString wholeModelText()
{
    QString text;
    // Starts at element 0, unlike the field and domain loops. A negative Grpi marks an element
    // that is not in use.
    for (qint32 i = 0; i < qint32(gaGroups.size()); ++i) {
        if (gaGroups[size_t(i)].Grpi >= 0)
            appendGroupText(text, i);
    }
    // giNrOfFields is itself a slot number, so the loop includes it; the second condition keeps it
    // inside the array. Slots with lFieldId 0 or below are skipped, and the slots after them keep
    // their numbers.
    for (qint32 slot = 1; slot <= giNrOfFields && slot < qint32(gaFields.size()); ++slot) {
        if (gaFields[size_t(slot)].lFieldId > 0)
            appendFieldText(text, slot);
    }
    for (qint32 i = 1; i <= giNrOfDomains && i < qint32(gaDomains.size()); ++i)
        appendDomainText(text, i);
    // An id of 0 counts as a live command here, whereas a field needs an id above 0.
    for (qint32 i = 0; i < qint32(gaSpecificCommands.size()); ++i) {
        if (gaSpecificCommands[size_t(i)].nSpecificCommandId >= 0)
            appendCommandText(text, i);
    }
    // Writes every element from 1 on, used or not. Entry 3 with omod 30 for field 5 reads "omod 3
    // = 30 -> 5", followed by " out of order" if it is flagged.
    for (size_t i = 1; i < gaOmodList.size(); ++i) {
        const tOmodEntry &e = gaOmodList[i];
        text += QStringLiteral("omod %1 = %2 -> %3%4\n")
                    .arg(i)
                    .arg(e.nOmod)
                    .arg(e.lFieldIndex)
                    .arg(e.bOutOfOrder ? QStringLiteral(" out of order") : QString());
    }
    text += QStringLiteral("documentation deletes = ") + gsPendingDocuDeletes.join(QLatin1Char(','))
        + QLatin1Char('\n');
    // Free slots write no lines of their own, so this count is what shows that their number
    // changed.
    text += QStringLiteral("fields = %1\n").arg(giNrOfFields);
    return text;
}


QStringList designRecordLines()
{
    QStringList lines;
    // Only lines that begin with the word are dropped; a field's nDomainIndex line begins with
    // "field" and stays, so a changed domain reference is still seen.
    for (const QString &line : wholeModelText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("domain ")))
            lines << line;
    }
    lines << QStringLiteral("design changed = %1").arg(sweeptext::value(gbDesignChanged));
    return lines;
}

QString recordMember(const QString &line)
{
    // The first " = " ends the name, so a value may hold another one, and the last dot before it
    // starts the name, so a prefix may hold dots. "field 12.sFieldName = a.b" has its dot at 8 and
    // the separator at 19, which gives the 10 characters "sFieldName". Lines such as "omod 3 = 30
    // -> 5" have no dot before the separator and give an empty text.
    const qsizetype equals = line.indexOf(QStringLiteral(" = "));
    if (equals < 0)
        return QString();
    const qsizetype dot = line.lastIndexOf(QLatin1Char('.'), equals);
    return dot < 0 ? QString() : line.mid(dot + 1, equals - dot - 1);
}

// The entries must be spelled exactly as recordMember returns them. They are plain texts, so the
// compiler does not notice when a member is renamed in its record. The list is built on the first
// call and the reference stays valid afterwards.
const QStringList &membersTheLoadDoesNotGiveBack()
{
    static const QStringList members = {
        QStringLiteral("bStoredToggled"),    QStringLiteral("b302ExistsToggled"),
        QStringLiteral("b302Loaded"),        QStringLiteral("bDocuChecked"),
        QStringLiteral("bDocuAvailable"),    QStringLiteral("bTableFieldChecked"),
        QStringLiteral("nTableNrOfElements"), QStringLiteral("iTableFieldIndex"),
        QStringLiteral("sZoomToParallelMenus"), QStringLiteral("sLabelDescMO"),
    };
    return members;
}

QString recordDifferences(const QStringList &before, const QStringList &after,
                          const QString &beforeName, const QString &afterName)
{
    QStringList differences;
    // Lines are paired by position without realigning, so one inserted line makes the following
    // ones differ too, and the first difference says most. The longer list sets the end: {A, B}
    // against {A} reports B against "(nothing)".
    for (qsizetype i = 0; i < qMax(before.size(), after.size()) && differences.size() < 8; ++i) {
        const QString b = before.value(i, QStringLiteral("(nothing)"));
        const QString a = after.value(i, QStringLiteral("(nothing)"));
        // All four texts go into one arg call, which fills the places in a single pass. With
        // chained calls a value that itself contains "%3" would be taken for a place to fill.
        if (b != a)
            differences << QStringLiteral("%1: \"%2\", %3: \"%4\"").arg(beforeName, b, afterName, a);
    }
    return differences.join(QStringLiteral("; "));
}

} // namespace qme::test
