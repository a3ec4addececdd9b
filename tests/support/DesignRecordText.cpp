#include "DesignRecordText.h"

#include "model/globals.h"

namespace qme::test {

namespace {

constexpr qint32 kControlPicture = 4;

QString text(const QString &value) { return QLatin1Char('"') + value + QLatin1Char('"'); }
QString text(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
template<typename Number>
QString text(Number value)
{
    return QString::number(value);
}

class Lines
{
public:
    explicit Lines(QStringList &lines) : m_lines(lines) { }
    void record(const QString &name) { m_record = name; }
    template<typename Value>
    void add(const char *member, const Value &value)
    {
        m_lines << m_record + QLatin1Char(' ') + QLatin1String(member) + QStringLiteral(" = ")
                + text(value);
    }

private:
    QStringList &m_lines;
    QString m_record;
};

#define QME_RECORD(lines, record, member) (lines).add(#member, (record).member)

void addField(Lines &l, const tField &f)
{
    QME_RECORD(l, f, bStored);
    QME_RECORD(l, f, lFieldId);
    QME_RECORD(l, f, iFieldXPos);
    QME_RECORD(l, f, iFieldYPos);
    QME_RECORD(l, f, sFieldName);
    QME_RECORD(l, f, iElement);
    QME_RECORD(l, f, bMultiCurrency);
    QME_RECORD(l, f, sDomainPackage);
    QME_RECORD(l, f, sDomainCode);
    // The domain by its key: its place in the domain list is the order the
    // run came to know the domains in.
    l.add("domain", f.nDomainIndex > 0 && size_t(f.nDomainIndex) < gaDomains.size()
                        ? gaDomains[size_t(f.nDomainIndex)].sDomain
                        : QString());
    QME_RECORD(l, f, lFieldType);
    QME_RECORD(l, f, sDisplayFormat);
    QME_RECORD(l, f, bLinkDisplFormatToDomain);
    QME_RECORD(l, f, iMinInpLen);
    QME_RECORD(l, f, iMaxDispLen);
    QME_RECORD(l, f, bLinkMaxDisplLenToDomain);
    QME_RECORD(l, f, iMaxInpLen);
    QME_RECORD(l, f, bLinkMaxInpLenToDomain);
    QME_RECORD(l, f, iStartPosOfString);
    QME_RECORD(l, f, bDefault);
    QME_RECORD(l, f, sMessage);
    QME_RECORD(l, f, bEchoField);
    QME_RECORD(l, f, iFieldLength);
    QME_RECORD(l, f, bMandatoryInput);
    QME_RECORD(l, f, sLanguageUnitExpression);
    QME_RECORD(l, f, sLabelCode);
    QME_RECORD(l, f, nZoomField);
    QME_RECORD(l, f, sZoomTo);
    QME_RECORD(l, f, sZoomReturnField);
    QME_RECORD(l, f, nOmod);
    QME_RECORD(l, f, b302Exists);
    QME_RECORD(l, f, bRemove302);
    QME_RECORD(l, f, sInpRefExpr);
    QME_RECORD(l, f, sDefaultValue);
    QME_RECORD(l, f, bSyncField);
    QME_RECORD(l, f, Grpi);
    QME_RECORD(l, f, lParentField);
    QME_RECORD(l, f, lNextField);
    QME_RECORD(l, f, lChildField);
    QME_RECORD(l, f, bFollowUp);
    QME_RECORD(l, f, bImmediateBehind);
    QME_RECORD(l, f, bFieldInSingleOcc);
    QME_RECORD(l, f, bFieldInMultiOcc);
    QME_RECORD(l, f, lLabelAlignment);
    QME_RECORD(l, f, nLabelXPos);
    QME_RECORD(l, f, bDependent);
    QME_RECORD(l, f, lLabelPosition);
    QME_RECORD(l, f, iLabelLengthSO);
    QME_RECORD(l, f, iLabelHeightSO);
    QME_RECORD(l, f, iLabelLengthMO);
    QME_RECORD(l, f, iLabelHeightMO);
    QME_RECORD(l, f, nFieldEndPos);
    QME_RECORD(l, f, iColumnId);
    QME_RECORD(l, f, lOptions);
    QME_RECORD(l, f, bIsViewField);
    QME_RECORD(l, f, iFieldHeight);
    QME_RECORD(l, f, iYesValue);
    QME_RECORD(l, f, iLinkedConst);
    QME_RECORD(l, f, sSearchField);
    QME_RECORD(l, f, sIconName);
    QME_RECORD(l, f, iZoomIndex);
    QME_RECORD(l, f, lControl);
    QME_RECORD(l, f, iDataAli);
    QME_RECORD(l, f, bAutoEnable);
    QME_RECORD(l, f, bInGrid);
    QME_RECORD(l, f, bOccIndependentViewField);
    QME_RECORD(l, f, bInitialHidden);
    QME_RECORD(l, f, bInitialHiddenOverview);
    QME_RECORD(l, f, bInitialHiddenDetails);
    QME_RECORD(l, f, sUuid);
    // A field that is no picture has no picture size of its own: the rows
    // carry its display length and height in those columns.
    if (f.lControl == kControlPicture) {
        QME_RECORD(l, f, iPictureWidth);
        QME_RECORD(l, f, iPictureHeight);
    }
    QME_RECORD(l, f, bDragDropPicture);
    QME_RECORD(l, f, bIsTableField);
    QME_RECORD(l, f, bTableMandatory);
    QME_RECORD(l, f, sTableDefault);
    QME_RECORD(l, f, bTableRef);
    // Whether the field is an array: the picker counts the elements of a
    // column that has none as 0, the host's definition as 1, and a field
    // of no table keeps what it was made with.
    l.add("array", f.nTableNrOfElements >= 2);
    QME_RECORD(l, f, lPreviousField);
    QME_RECORD(l, f, sLabelDescSO);
    QME_RECORD(l, f, sNodeKey);
    QME_RECORD(l, f, lCommandIndex);
    QME_RECORD(l, f, bChanged);
    QME_RECORD(l, f, bChanged301);
    QME_RECORD(l, f, bChanged302);
    QME_RECORD(l, f, bChanged308);
    QME_RECORD(l, f, nHostGrpi);
    QME_RECORD(l, f, nHostChildField);
    QME_RECORD(l, f, nHostNextField);
    QME_RECORD(l, f, nHostParentField);
    QME_RECORD(l, f, bHostFollowUp);
    QME_RECORD(l, f, nHostOmod);
    QME_RECORD(l, f, nHostFieldXPos);
    QME_RECORD(l, f, nHostFieldYPos);
    QME_RECORD(l, f, nHostLabelXPos);
    QME_RECORD(l, f, nHostFieldEndPos);
    QME_RECORD(l, f, nHostColumnId);
}

void addGroup(Lines &l, const tGroup &g)
{
    QME_RECORD(l, g, bStored);
    QME_RECORD(l, g, Grpi);
    QME_RECORD(l, g, bRepeatingGroup);
    QME_RECORD(l, g, lGroupLevel);
    QME_RECORD(l, g, sLabelCode);
    QME_RECORD(l, g, bShowGroupBox);
    QME_RECORD(l, g, bGroupInSingleOcc);
    QME_RECORD(l, g, bGroupInMultiOcc);
    QME_RECORD(l, g, bRichView);
    QME_RECORD(l, g, lParentGroup);
    QME_RECORD(l, g, lPreviousGroup);
    QME_RECORD(l, g, lNextGroup);
    QME_RECORD(l, g, lChildGroup);
    QME_RECORD(l, g, lFirstField);
    QME_RECORD(l, g, lAlignmentGroupId);
    QME_RECORD(l, g, bVirtualGroup);
    QME_RECORD(l, g, iGroupWidth);
    QME_RECORD(l, g, iNrOfSubGroups);
    QME_RECORD(l, g, sFrameDesc);
    QME_RECORD(l, g, sTabDesc);
    QME_RECORD(l, g, bChanged);
    QME_RECORD(l, g, sNodeKey);
    QME_RECORD(l, g, bCheckBoxesOnly);
    QME_RECORD(l, g, bNewPage);
    QME_RECORD(l, g, bNewPageMO);
    QME_RECORD(l, g, bPlaceBeside);
    QME_RECORD(l, g, bCheckOnGroupBox);
    QME_RECORD(l, g, nHostGroupWidth);
    QME_RECORD(l, g, nHostGrpi);
    QME_RECORD(l, g, nHostFirstField);
    QME_RECORD(l, g, nHostChildGroup);
    QME_RECORD(l, g, nHostNextGroup);
    QME_RECORD(l, g, nHostPreviousGroup);
    QME_RECORD(l, g, nHostParentGroup);
    QME_RECORD(l, g, nHostGroupLevel);
    QME_RECORD(l, g, bHostCheckBoxesOnly);
    QME_RECORD(l, g, bButtonGroupOnDashboard);
    QME_RECORD(l, g, bSelectionGroup);
    QME_RECORD(l, g, sParentTable);
}

void addCommand(Lines &l, const tSpecificCommand &c)
{
    QME_RECORD(l, c, bStored);
    QME_RECORD(l, c, nSpecificCommandId);
    QME_RECORD(l, c, Grpi);
    QME_RECORD(l, c, lFieldId);
    QME_RECORD(l, c, nSequenceNumber);
    QME_RECORD(l, c, nCommandType);
    QME_RECORD(l, c, lLinkId);
    QME_RECORD(l, c, sSpecificCommand);
    QME_RECORD(l, c, bChanged);
    QME_RECORD(l, c, lHostLinkId);
    QME_RECORD(l, c, nHostCommandType);
}

#undef QME_RECORD

} // namespace

QStringList designRecordLines()
{
    QStringList lines;
    Lines l(lines);
    for (size_t i = 0; i < gaGroups.size(); ++i) {
        if (gaGroups[i].Grpi < 0)
            continue;
        l.record(QStringLiteral("group %1").arg(i));
        addGroup(l, gaGroups[i]);
    }
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        if (gaFields[size_t(slot)].lFieldId < 0)
            continue;
        l.record(QStringLiteral("field %1").arg(slot));
        addField(l, gaFields[size_t(slot)]);
    }
    for (size_t i = 0; i < gaSpecificCommands.size(); ++i) {
        if (gaSpecificCommands[i].nSpecificCommandId < 0)
            continue;
        l.record(QStringLiteral("command %1").arg(i));
        addCommand(l, gaSpecificCommands[i]);
    }
    for (const tOmodEntry &entry : std::as_const(gaOmodList))
        lines << QStringLiteral("omod %1 slot %2").arg(entry.nOmod).arg(entry.lFieldIndex);
    lines << QStringLiteral("design changed %1").arg(text(gbDesignChanged))
          << QStringLiteral("pending documentation deletes %1")
                 .arg(gsPendingDocuDeletes.join(QLatin1Char(',')));
    return lines;
}

QString recordDifferences(const QStringList &before, const QStringList &after,
                          const QString &beforeName, const QString &afterName)
{
    QStringList differences;
    for (qsizetype i = 0; i < qMax(before.size(), after.size()) && differences.size() < 8; ++i) {
        const QString b = before.value(i, QStringLiteral("(nothing)"));
        const QString a = after.value(i, QStringLiteral("(nothing)"));
        if (b != a)
            differences << QStringLiteral("%1: \"%2\", %3: \"%4\"").arg(beforeName, b, afterName, a);
    }
    return differences.join(QStringLiteral("; "));
}

} // namespace qme::test
