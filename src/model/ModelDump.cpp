/*
 * Turns the live records of the global model arrays into readable text. One walk, dumpModel,
 * visits groups, fields, domains and form commands in that order and passes each finished entry to
 * a sink; one public function sinks into the log, the other into a single string. Each entry is
 * built by Entry, which writes one line per member named through a macro. The arrays are read in
 * place and never changed, so both outputs show the model as it stands at the call.
 */
#include "model/ModelDump.h"

#include "model/Log.h"
#include "model/TextValue.h"
#include "model/globals.h"

#include <functional>
#include <type_traits>

namespace qme {

namespace {

const QString kHeaderRule = QStringLiteral("######################### ");
const QString kLineEnd = QStringLiteral("\r\n");

QString dumpValue(const QString &value) { return value; }
// A bool matches this overload exactly, and a non-template wins over the template below, so flags
// read True or False instead of 1 or 0.
QString dumpValue(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Takes the integer widths of the records without converting them. Without it a qint16 could turn
// into a bool and read True. A quint8 is widened to a number here, so a field type of 5 prints as
// "5" and not as a character.
template<typename Number, typename = std::enable_if_t<std::is_integral_v<Number>>>
QString dumpValue(Number value)
{
    return QString::number(value);
}

// Collects one record's entry: the header line and one line per member.
class Entry
{
public:
    // The prefix is built once because each member line repeats it: for array gaFields and index 3
    // it is a tab and "gaFields(3).".
    Entry(const QString &kind, const QString &array, qsizetype index)
        : m_prefix(QLatin1Char('\t') + array + QLatin1Char('(') + QString::number(index)
                   + QStringLiteral(")."))
    {
        m_text = kHeaderRule + kind + QLatin1Char(' ') + gsNumberText(double(index)) + kLineEnd;
    }

    // An entry runs to some fifty lines: each piece is appended in place.
    template<typename Value>
    Entry &add(const char *member, const Value &value)
    {
        // With that prefix, member iElement and value 1 give the line "gaFields(3).iElement = 1"
        // behind a tab, closed by CR LF.
        m_text += m_prefix;
        m_text += QLatin1String(member);
        m_text += QLatin1String(" = ");
        m_text += dumpValue(value);
        m_text += kLineEnd;
        return *this;
    }

    const QString &text() const { return m_text; }

private:
    QString m_prefix;
    QString m_text;
};

// The member's spelling serves both as the printed name and as the access, so the two can't drift
// apart; renaming a member in the records also changes the dump.
#define QME_DUMP(entry, record, member) (entry).add(#member, (record).member)

QString dumpGroup(qsizetype i)
{
    // The index must lie inside the array, as operator[] does not check it; dumpModel keeps to
    // that for all four kinds.
    const tGroup &g = gaGroups[size_t(i)];
    Entry e(QStringLiteral("Group"), QStringLiteral("gaGroups"), i);
    QME_DUMP(e, g, sLabelCode);
    QME_DUMP(e, g, Grpi);
    QME_DUMP(e, g, lGroupLevel);
    QME_DUMP(e, g, lParentGroup);
    QME_DUMP(e, g, lPreviousGroup);
    QME_DUMP(e, g, lNextGroup);
    QME_DUMP(e, g, lChildGroup);
    QME_DUMP(e, g, lFirstField);
    QME_DUMP(e, g, iNrOfSubGroups);
    QME_DUMP(e, g, lAlignmentGroupId);
    QME_DUMP(e, g, bVirtualGroup);
    QME_DUMP(e, g, bShowGroupBox);
    QME_DUMP(e, g, bRepeatingGroup);
    QME_DUMP(e, g, bGroupInSingleOcc);
    QME_DUMP(e, g, bGroupInMultiOcc);
    QME_DUMP(e, g, iGroupWidth);
    return e.text();
}

QString dumpField(qsizetype i)
{
    // Only members listed below reach the dump. Store marks such as bChanged and the nHost copies
    // are not among them, so a change in those alone does not show when two dumps are compared.
    const tField &f = gaFields[size_t(i)];
    Entry e(QStringLiteral("Field"), QStringLiteral("gaFields"), i);
    QME_DUMP(e, f, sFieldName);
    QME_DUMP(e, f, lFieldId);
    QME_DUMP(e, f, nOmod);
    QME_DUMP(e, f, Grpi);
    QME_DUMP(e, f, lParentField);
    QME_DUMP(e, f, lNextField);
    QME_DUMP(e, f, lChildField);
    QME_DUMP(e, f, bFollowUp);
    QME_DUMP(e, f, bImmediateBehind);
    QME_DUMP(e, f, iElement);
    QME_DUMP(e, f, sLabelCode);
    QME_DUMP(e, f, nLabelXPos);
    QME_DUMP(e, f, iLabelLengthSO);
    QME_DUMP(e, f, iLabelLengthMO);
    QME_DUMP(e, f, iFieldXPos);
    QME_DUMP(e, f, iFieldYPos);
    QME_DUMP(e, f, iFieldLength);
    QME_DUMP(e, f, nFieldEndPos);
    QME_DUMP(e, f, iColumnId);
    QME_DUMP(e, f, sDomainPackage);
    QME_DUMP(e, f, sDomainCode);
    QME_DUMP(e, f, nDomainIndex);
    QME_DUMP(e, f, lFieldType);
    QME_DUMP(e, f, sDisplayFormat);
    QME_DUMP(e, f, bLinkDisplFormatToDomain);
    QME_DUMP(e, f, iMinInpLen);
    QME_DUMP(e, f, iMaxDispLen);
    QME_DUMP(e, f, bLinkMaxDisplLenToDomain);
    QME_DUMP(e, f, iMaxInpLen);
    QME_DUMP(e, f, bLinkMaxInpLenToDomain);
    QME_DUMP(e, f, iStartPosOfString);
    QME_DUMP(e, f, bDefault);
    QME_DUMP(e, f, sMessage);
    QME_DUMP(e, f, bEchoField);
    QME_DUMP(e, f, bMandatoryInput);
    QME_DUMP(e, f, sLanguageUnitExpression);
    QME_DUMP(e, f, bMultiCurrency);
    QME_DUMP(e, f, bFieldInSingleOcc);
    QME_DUMP(e, f, bFieldInMultiOcc);
    QME_DUMP(e, f, bDependent);
    QME_DUMP(e, f, lLabelPosition);
    QME_DUMP(e, f, iLabelHeightSO);
    QME_DUMP(e, f, iLabelHeightMO);
    QME_DUMP(e, f, bTableMandatory);
    QME_DUMP(e, f, sTableDefault);
    QME_DUMP(e, f, nTableNrOfElements);
    QME_DUMP(e, f, bTableRef);
    return e.text();
}

QString dumpDomain(qsizetype i)
{
    // A domain that is still bare is dumped too; its lDataType then reads 0.
    const tDomain &d = gaDomains[size_t(i)];
    Entry e(QStringLiteral("Domain"), QStringLiteral("gaDomains"), i);
    QME_DUMP(e, d, sDomain);
    QME_DUMP(e, d, lDataType);
    QME_DUMP(e, d, sDataTypeDesc);
    QME_DUMP(e, d, bIsCheckBox);
    QME_DUMP(e, d, sDisplayFormat);
    QME_DUMP(e, d, nDigb);
    QME_DUMP(e, d, nDiga);
    QME_DUMP(e, d, nLeng);
    QME_DUMP(e, d, iMaxDispLen);
    QME_DUMP(e, d, iMaxInpLen);
    return e.text();
}

QString dumpCommand(qsizetype i)
{
    const tSpecificCommand &c = gaSpecificCommands[size_t(i)];
    Entry e(QStringLiteral("Form Command"), QStringLiteral("gaSpecificCommands"), i);
    QME_DUMP(e, c, sSpecificCommand);
    QME_DUMP(e, c, nSpecificCommandId);
    QME_DUMP(e, c, Grpi);
    QME_DUMP(e, c, lFieldId);
    QME_DUMP(e, c, nSequenceNumber);
    QME_DUMP(e, c, nCommandType);
    QME_DUMP(e, c, lLinkId);
    return e.text();
}

#undef QME_DUMP

// Hands every live group, field, domain and form command to sink, one
// entry per record.
void dumpModel(const std::function<void(const QString &)> &sink)
{
    // Starts at element 0, which is the form itself. Free slots carry Grpi -1 and are skipped, so
    // the printed indexes can have gaps.
    for (qsizetype i = 0; i < qsizetype(gaGroups.size()); ++i) {
        if (gaGroups[size_t(i)].Grpi >= 0)
            sink(dumpGroup(i));
    }
    // The smaller of counter and last element bounds the walk: a counter of 5 with 4 elements
    // stops at 3. The size is made signed before 1 is taken off, so an empty array gives -1 and
    // the loop does not run.
    const qsizetype lastField = qMin<qsizetype>(giNrOfFields, qsizetype(gaFields.size()) - 1);
    for (qsizetype i = 1; i <= lastField; ++i) {
        if (gaFields[size_t(i)].lFieldId >= 0)
            sink(dumpField(i));
    }
    const qsizetype lastDomain = qMin<qsizetype>(giNrOfDomains, qsizetype(gaDomains.size()) - 1);
    // Domains have no free mark, so each one up to the bound is written.
    for (qsizetype i = 1; i <= lastDomain; ++i)
        sink(dumpDomain(i));
    // An id of 0 means in use, hence the test for 0 or more rather than for non-zero.
    for (qsizetype i = 0; i < qsizetype(gaSpecificCommands.size()); ++i) {
        if (gaSpecificCommands[size_t(i)].nSpecificCommandId >= 0)
            sink(dumpCommand(i));
    }
}

} // namespace

void gLogModelDump()
{
    // Tested before the walk so that no entry is built just to be thrown away.
    if (!gbLogging)
        return;
    dumpModel([](const QString &entry) { gLogMessage(entry); });
}

QString gsModelDumpText()
{
    QString text;
    // Entries are joined without a separator, as each ends with its own CR LF; a model with no
    // live record gives an empty text.
    dumpModel([&text](const QString &entry) { text += entry; });
    return text;
}

} // namespace qme
