// A table field's definition on the field sheet: when the name typed is a
// column of a host table (ppmmmnnn.field), its domain, label, mandatory
// input and initial value are read from the host and applied to the sheet,
// together with the table-field form variables and node image that the
// store copies into the field, and the field record is pointed at the
// table field's domain with that domain loaded.

#include "properties/LabelSupport.h"
#include "model/Domains.h"
#include "properties/PropertySheet.h"

#include "host/Catalogue.h"
#include "model/HostFill.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/SheetControls.h"
#include "properties/EnumLists.h"
#include "store/DomainFetchers.h"
#include "store/RowValues.h"
#include "validation/globals.h"

namespace qme {

namespace {

// The width of kxadv422.fdnm, to which the field's own name is padded.
constexpr qint32 kFieldNameWidth = 8;

// The data type of an enumerated domain.

// A definition with this first or second status number is refused.
constexpr qint32 kRefusedFirstStatus = 2;
constexpr qint32 kRefusedSecondStatus = 1;

// The SO label length a new table field's label is looked up in.
const QString kTableLabelLength = QStringLiteral("20");

const QString kMandatory = QStringLiteral("chkMandatoryInput");
const QString kDomainCode = QStringLiteral("txtDomainCode");
const QString kLabelSearchButton = QStringLiteral("cmdLabelSearch");
const QString kTableDefault = QStringLiteral("lblTableDefaultVal");

// What the host tells of one table field.
struct TableFieldInfo
{
    QString domainPackage;
    QString domainCode;
    qint32 mandatory = 0;
    QString labelCode;
    QString referencePackage;
    qint32 elements = 0;
    qint32 firstStatus = 0;
    qint32 secondStatus = 0;
    QString initialValue;
};

// Reads the definition of field (the part behind the "."), of the table
// package module number, from the host in the table's VRC. False when the
// table or the field is unknown, or a call failed.
bool readTableField(const QString &package, const QString &module, const QString &number,
                    const QString &field, TableFieldInfo &info)
{
    QString version;
    QString release;
    QString customer;
    if (!gbGetTableVrc(package, module, number, 1, version, release, customer))
        return false;
    return gbGetTableFieldInfo(package, module, number, version, release, customer,
                               field.leftJustified(kFieldNameWidth), info.domainPackage,
                               info.domainCode, info.mandatory, info.labelCode,
                               info.referencePackage, info.elements, info.firstStatus,
                               info.secondStatus, info.initialValue);
}

qint16 dataTypeOf(qint16 domainIndex)
{
    if (domainIndex < 0 || size_t(domainIndex) >= gaDomains.size())
        return 0;
    return gaDomains[size_t(domainIndex)].lDataType;
}

} // namespace

bool PropertySheet::mbGetTableFieldData(QString psFieldName)
{
    using namespace labels;
    TableFieldInfo info;
    if (!readTableField(psFieldName.mid(0, 2), psFieldName.mid(2, 3), psFieldName.mid(5, 3),
                        psFieldName.mid(9), info)) {
        vars.mbCurrentIsTableField = false;
        return false;
    }
    if (info.firstStatus == kRefusedFirstStatus || info.secondStatus == kRefusedSecondStatus)
        return false;
    // The sheet takes the field's lengths, format and control from its
    // domain: a definition the host did not give leaves the sheet and the
    // field as they were, and the name is not taken.
    if (const QString domainKey = info.domainPackage + info.domainCode;
        !domainKey.trimmed().isEmpty()
        && !gbDomainReadFor(giFindOrAddDomain(domainKey),
                            QStringLiteral("the table field \"%1\"").arg(psFieldName),
                            QStringLiteral("the name was not taken"))) {
        vars.mbCurrentIsTableField = false;
        return false;
    }

    const bool reference = !info.referencePackage.trimmed().isEmpty();
    const bool mandatory = info.mandatory == 1;
    vars.miTableNrOfElements
        = giFitInt16(info.elements, QStringLiteral("elements of table field ") + psFieldName);
    vars.mbTableRef = reference;
    vars.msTableDefault = info.initialValue.trimmed();
    vars.mbTableMandatory = mandatory;
    vars.mbCurrentTableRef = reference;
    vars.mbCurrentIsTableField = true;
    vars.mbCurrentTableMandatory = mandatory;
    vars.msNodeImage = QLatin1String(reference ? "reffield" : "tablefield");
    if (gbFieldIsButton(vars.mlIndex))
        vars.msNodeImage += QLatin1String("button");

    m_c.setValue(kMandatory, mandatory ? 1 : 0);
    m_c.setEnabled(kMandatory, !mandatory);

    mResetLabelProps();
    const QString labelCode = info.labelCode.trimmed();
    m_c.setText(kCode, labelCode.isEmpty() ? psFieldName : labelCode);
    m_c.setEnabled(kCode, true);
    m_c.setEnabled(kSearch, true);
    m_c.setEnabled(kLabelSearchButton, true);
    if (!m_c.text(kCode).isEmpty()) {
        m_c.setText(kLengthSO, kTableLabelLength);
        // A label the host gave no answer for keeps its code, for the
        // label check to ask again.
        const HostAnswerWatch labelRead;
        if (mlGetLabelData(true) == 0 && labelRead.allReal())
            m_c.setText(kCode, QString());
    }
    // The texts shown are no longer those of the code the sheet was filled
    // with: the code's check compares with none, so that whatever code the
    // box holds next (the name's, or the field's own from before the name
    // changed, typed back) is looked up and shows its own texts.
    gsOldLabelCode.clear();

    m_c.setText(kDomainPackage, info.domainPackage);
    m_c.setText(kDomainCode, info.domainCode);
    const qint16 domain
        = giSetFieldDomain(vars.mlIndex, QString(), m_c.text(kDomainPackage) + m_c.text(kDomainCode));
    gFetchDomains();
    gFetchEnumConstants();

    const QString initialValue = info.initialValue.trimmed();
    if (!initialValue.isEmpty()) {
        m_c.setText(kTableDefault, dataTypeOf(domain) == kDataTypeEnum
                                       ? gsEnumDescription(domain, initialValue)
                                       : info.initialValue);
    }
    return true;
}

} // namespace qme
