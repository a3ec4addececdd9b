#pragma once

// The whole design model as text, for the host-fault sweep: every member
// of every live group, field, domain and form command, the omod list and
// the documentation deletes that wait for the next store. One line per
// member, "<kind> <slot>.<member> = <value>"; a domain is named by its
// package and code instead of its slot, and its enumeration constants
// that hold a text follow as members of their own; a form command by its
// sequence number. An index into the domains or the form commands is
// written as what it points to, and a text without the blanks the host
// pads it with. Unlike the log's model
// dump, which writes a fixed choice of members, nothing is left out: a
// member a command forgot to give back shows.
//
// Header only, for the sweep's test executable.

#include "model/globals.h"

#include <QString>
#include <QStringList>

namespace qme::test {

namespace sweeptext {

// A text without the blanks the host pads its fixed-width columns with.
inline QString value(const QString &v)
{
    qsizetype end = v.size();
    while (end > 0 && v.at(end - 1) == QLatin1Char(' '))
        --end;
    return v.left(end);
}
inline QString value(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
template<typename Number>
    requires std::is_integral_v<Number>
inline QString value(Number v)
{
    return QString::number(v);
}

// Lines of one record: "<prefix>.<member> = <value>".
class Lines
{
public:
    Lines(QString &text, QString prefix) : m_text(text), m_prefix(std::move(prefix)) { }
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

#define QME_SWEEP_MEMBER(record, member) .add(#member, (record).member)

// An index into gaDomains or gaSpecificCommands as what it points to: the
// load and a command may place the same domain or command elsewhere.
inline QString domainNamed(qint32 index)
{
    if (index <= 0 || index >= qint32(gaDomains.size()))
        return QString::number(index);
    return QStringLiteral("domain ") + sweeptext::value(gaDomains[size_t(index)].sDomain);
}

// A picture's size, which only a picture has: the columns it is stored in
// hold other values of a field.
inline QString picture(const tField &f, qint16 size)
{
    return f.lControl == 4 ? QString::number(size) : QStringLiteral("(no picture)");
}

inline QString commandNamed(qint32 index)
{
    if (index <= 0 || index >= qint32(gaSpecificCommands.size()))
        return QString::number(index);
    return QStringLiteral("command %1").arg(gaSpecificCommands[size_t(index)].nSequenceNumber);
}

inline void appendFieldText(QString &text, qint32 slot)
{
    const tField &f = gaFields[size_t(slot)];
    sweeptext::Lines(text, QStringLiteral("field %1").arg(slot))
        QME_SWEEP_MEMBER(f, bStored) QME_SWEEP_MEMBER(f, bStoredToggled)
        QME_SWEEP_MEMBER(f, lFieldId) QME_SWEEP_MEMBER(f, iFieldXPos)
        QME_SWEEP_MEMBER(f, iFieldYPos) QME_SWEEP_MEMBER(f, sFieldName)
        QME_SWEEP_MEMBER(f, iElement) QME_SWEEP_MEMBER(f, bMultiCurrency)
        QME_SWEEP_MEMBER(f, sDomainPackage) QME_SWEEP_MEMBER(f, sDomainCode)
        .add("nDomainIndex", domainNamed(f.nDomainIndex)) QME_SWEEP_MEMBER(f, lFieldType)
        QME_SWEEP_MEMBER(f, sDisplayFormat) QME_SWEEP_MEMBER(f, bLinkDisplFormatToDomain)
        QME_SWEEP_MEMBER(f, iMinInpLen) QME_SWEEP_MEMBER(f, iMaxDispLen)
        QME_SWEEP_MEMBER(f, bLinkMaxDisplLenToDomain) QME_SWEEP_MEMBER(f, iMaxInpLen)
        QME_SWEEP_MEMBER(f, bLinkMaxInpLenToDomain) QME_SWEEP_MEMBER(f, iStartPosOfString)
        QME_SWEEP_MEMBER(f, bDefault) QME_SWEEP_MEMBER(f, sMessage)
        QME_SWEEP_MEMBER(f, bEchoField) QME_SWEEP_MEMBER(f, iFieldLength)
        QME_SWEEP_MEMBER(f, bMandatoryInput) QME_SWEEP_MEMBER(f, sLanguageUnitExpression)
        QME_SWEEP_MEMBER(f, sLabelCode) QME_SWEEP_MEMBER(f, nZoomField)
        QME_SWEEP_MEMBER(f, sZoomTo) QME_SWEEP_MEMBER(f, sZoomToParallelMenus)
        QME_SWEEP_MEMBER(f, sZoomReturnField) QME_SWEEP_MEMBER(f, nOmod)
        QME_SWEEP_MEMBER(f, b302Loaded) QME_SWEEP_MEMBER(f, b302Exists)
        QME_SWEEP_MEMBER(f, b302ExistsToggled) QME_SWEEP_MEMBER(f, bRemove302)
        QME_SWEEP_MEMBER(f, sInpRefExpr) QME_SWEEP_MEMBER(f, sDefaultValue)
        QME_SWEEP_MEMBER(f, bSyncField) QME_SWEEP_MEMBER(f, Grpi)
        QME_SWEEP_MEMBER(f, lParentField) QME_SWEEP_MEMBER(f, lNextField)
        QME_SWEEP_MEMBER(f, lChildField) QME_SWEEP_MEMBER(f, bFollowUp)
        QME_SWEEP_MEMBER(f, bImmediateBehind) QME_SWEEP_MEMBER(f, bFieldInSingleOcc)
        QME_SWEEP_MEMBER(f, bFieldInMultiOcc) QME_SWEEP_MEMBER(f, lLabelAlignment)
        QME_SWEEP_MEMBER(f, nLabelXPos) QME_SWEEP_MEMBER(f, bDependent)
        QME_SWEEP_MEMBER(f, lLabelPosition) QME_SWEEP_MEMBER(f, iLabelLengthSO)
        QME_SWEEP_MEMBER(f, iLabelHeightSO) QME_SWEEP_MEMBER(f, iLabelLengthMO)
        QME_SWEEP_MEMBER(f, iLabelHeightMO) QME_SWEEP_MEMBER(f, nFieldEndPos)
        QME_SWEEP_MEMBER(f, iColumnId) QME_SWEEP_MEMBER(f, lOptions)
        QME_SWEEP_MEMBER(f, bIsViewField) QME_SWEEP_MEMBER(f, iFieldHeight)
        QME_SWEEP_MEMBER(f, iYesValue) QME_SWEEP_MEMBER(f, iLinkedConst)
        QME_SWEEP_MEMBER(f, sSearchField) QME_SWEEP_MEMBER(f, sIconName)
        QME_SWEEP_MEMBER(f, iZoomIndex) QME_SWEEP_MEMBER(f, lControl)
        QME_SWEEP_MEMBER(f, iDataAli) QME_SWEEP_MEMBER(f, bAutoEnable)
        QME_SWEEP_MEMBER(f, bInGrid) QME_SWEEP_MEMBER(f, bOccIndependentViewField)
        QME_SWEEP_MEMBER(f, bInitialHidden) QME_SWEEP_MEMBER(f, bInitialHiddenOverview)
        QME_SWEEP_MEMBER(f, bInitialHiddenDetails) QME_SWEEP_MEMBER(f, sUuid)
        .add("iPictureWidth", picture(f, f.iPictureWidth))
        .add("iPictureHeight", picture(f, f.iPictureHeight))
        QME_SWEEP_MEMBER(f, bDragDropPicture) QME_SWEEP_MEMBER(f, bTableFieldChecked)
        QME_SWEEP_MEMBER(f, bIsTableField) QME_SWEEP_MEMBER(f, bTableMandatory)
        QME_SWEEP_MEMBER(f, sTableDefault) QME_SWEEP_MEMBER(f, bTableRef)
        QME_SWEEP_MEMBER(f, nTableNrOfElements) QME_SWEEP_MEMBER(f, iTableFieldIndex)
        QME_SWEEP_MEMBER(f, lPreviousField) QME_SWEEP_MEMBER(f, sLabelDescSO)
        QME_SWEEP_MEMBER(f, sLabelDescMO) QME_SWEEP_MEMBER(f, sNodeKey)
        .add("lCommandIndex", commandNamed(f.lCommandIndex)) QME_SWEEP_MEMBER(f, bDocuChecked)
        QME_SWEEP_MEMBER(f, bDocuAvailable) QME_SWEEP_MEMBER(f, bChanged)
        QME_SWEEP_MEMBER(f, bChanged301) QME_SWEEP_MEMBER(f, bChanged302)
        QME_SWEEP_MEMBER(f, bChanged308) QME_SWEEP_MEMBER(f, nHostGrpi)
        QME_SWEEP_MEMBER(f, nHostChildField) QME_SWEEP_MEMBER(f, nHostNextField)
        QME_SWEEP_MEMBER(f, nHostParentField) QME_SWEEP_MEMBER(f, bHostFollowUp)
        QME_SWEEP_MEMBER(f, nHostOmod) QME_SWEEP_MEMBER(f, nHostFieldXPos)
        QME_SWEEP_MEMBER(f, nHostFieldYPos) QME_SWEEP_MEMBER(f, nHostLabelXPos)
        QME_SWEEP_MEMBER(f, nHostFieldEndPos) QME_SWEEP_MEMBER(f, nHostColumnId);
}

inline void appendGroupText(QString &text, qint32 index)
{
    const tGroup &g = gaGroups[size_t(index)];
    sweeptext::Lines(text, QStringLiteral("group %1").arg(index))
        QME_SWEEP_MEMBER(g, bStored) QME_SWEEP_MEMBER(g, bStoredToggled)
        QME_SWEEP_MEMBER(g, Grpi) QME_SWEEP_MEMBER(g, bRepeatingGroup)
        QME_SWEEP_MEMBER(g, lGroupLevel) QME_SWEEP_MEMBER(g, sLabelCode)
        QME_SWEEP_MEMBER(g, bShowGroupBox) QME_SWEEP_MEMBER(g, bGroupInSingleOcc)
        QME_SWEEP_MEMBER(g, bGroupInMultiOcc) QME_SWEEP_MEMBER(g, bRichView)
        QME_SWEEP_MEMBER(g, lParentGroup) QME_SWEEP_MEMBER(g, lPreviousGroup)
        QME_SWEEP_MEMBER(g, lNextGroup) QME_SWEEP_MEMBER(g, lChildGroup)
        QME_SWEEP_MEMBER(g, lFirstField) QME_SWEEP_MEMBER(g, lAlignmentGroupId)
        QME_SWEEP_MEMBER(g, bVirtualGroup) QME_SWEEP_MEMBER(g, iGroupWidth)
        QME_SWEEP_MEMBER(g, iNrOfSubGroups) QME_SWEEP_MEMBER(g, sFrameDesc)
        QME_SWEEP_MEMBER(g, sTabDesc) QME_SWEEP_MEMBER(g, bChanged)
        QME_SWEEP_MEMBER(g, sNodeKey) QME_SWEEP_MEMBER(g, bCheckBoxesOnly)
        QME_SWEEP_MEMBER(g, bNewPage) QME_SWEEP_MEMBER(g, bNewPageMO)
        QME_SWEEP_MEMBER(g, bPlaceBeside) QME_SWEEP_MEMBER(g, bCheckOnGroupBox)
        QME_SWEEP_MEMBER(g, nHostGroupWidth) QME_SWEEP_MEMBER(g, nHostGrpi)
        QME_SWEEP_MEMBER(g, nHostFirstField) QME_SWEEP_MEMBER(g, nHostChildGroup)
        QME_SWEEP_MEMBER(g, nHostNextGroup) QME_SWEEP_MEMBER(g, nHostPreviousGroup)
        QME_SWEEP_MEMBER(g, nHostParentGroup) QME_SWEEP_MEMBER(g, nHostGroupLevel)
        QME_SWEEP_MEMBER(g, bHostCheckBoxesOnly) QME_SWEEP_MEMBER(g, bButtonGroupOnDashboard)
        QME_SWEEP_MEMBER(g, bSelectionGroup) QME_SWEEP_MEMBER(g, sParentTable);
}

inline void appendDomainText(QString &text, qint32 index)
{
    const tDomain &d = gaDomains[size_t(index)];
    const QString prefix = QStringLiteral("domain ") + d.sDomain;
    sweeptext::Lines lines(text, prefix);
    lines QME_SWEEP_MEMBER(d, lDataType) QME_SWEEP_MEMBER(d, sDataTypeDesc)
        QME_SWEEP_MEMBER(d, bIsCheckBox) QME_SWEEP_MEMBER(d, nYesValue)
        QME_SWEEP_MEMBER(d, sDisplayFormat) QME_SWEEP_MEMBER(d, nDisplayFormatLength)
        QME_SWEEP_MEMBER(d, nDigb) QME_SWEEP_MEMBER(d, nDiga) QME_SWEEP_MEMBER(d, nLeng)
        QME_SWEEP_MEMBER(d, iMaxDispLen) QME_SWEEP_MEMBER(d, iMaxInpLen)
        QME_SWEEP_MEMBER(d, nNrOfConstants) QME_SWEEP_MEMBER(d, bEnumsLoaded)
        QME_SWEEP_MEMBER(d, bSegmented);
    for (size_t c = 0; c < d.aConstDesc.size(); ++c) {
        if (d.aConstDesc[c].isEmpty() && d.aConstName[c].isEmpty())
            continue;
        const QByteArray at = QByteArray::number(qulonglong(c));
        lines.add(QByteArray("aConstDesc[" + at + "]").constData(), d.aConstDesc[c]);
        lines.add(QByteArray("aConstName[" + at + "]").constData(), d.aConstName[c]);
    }
}

inline void appendCommandText(QString &text, qint32 index)
{
    const tSpecificCommand &c = gaSpecificCommands[size_t(index)];
    sweeptext::Lines(text, QStringLiteral("command %1").arg(c.nSequenceNumber))
        QME_SWEEP_MEMBER(c, bStored) QME_SWEEP_MEMBER(c, bStoredToggled)
        QME_SWEEP_MEMBER(c, nSpecificCommandId) QME_SWEEP_MEMBER(c, Grpi)
        QME_SWEEP_MEMBER(c, lFieldId) QME_SWEEP_MEMBER(c, nSequenceNumber)
        QME_SWEEP_MEMBER(c, nCommandType) QME_SWEEP_MEMBER(c, lLinkId)
        QME_SWEEP_MEMBER(c, sSpecificCommand) QME_SWEEP_MEMBER(c, bChanged)
        QME_SWEEP_MEMBER(c, lHostLinkId) QME_SWEEP_MEMBER(c, nHostCommandType);
}

#undef QME_SWEEP_MEMBER

// The whole model: live groups, live fields, every domain record, the
// form commands in use, the omod list and the pending documentation
// deletes.
inline QString wholeModelText()
{
    QString text;
    for (qint32 i = 0; i < qint32(gaGroups.size()); ++i) {
        if (gaGroups[size_t(i)].Grpi >= 0)
            appendGroupText(text, i);
    }
    for (qint32 slot = 1; slot <= giNrOfFields && slot < qint32(gaFields.size()); ++slot) {
        if (gaFields[size_t(slot)].lFieldId > 0)
            appendFieldText(text, slot);
    }
    for (qint32 i = 1; i <= giNrOfDomains && i < qint32(gaDomains.size()); ++i)
        appendDomainText(text, i);
    for (qint32 i = 0; i < qint32(gaSpecificCommands.size()); ++i) {
        if (gaSpecificCommands[size_t(i)].nSpecificCommandId >= 0)
            appendCommandText(text, i);
    }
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
    text += QStringLiteral("fields = %1\n").arg(giNrOfFields);
    return text;
}

} // namespace qme::test
