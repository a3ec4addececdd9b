/*
 * Works out how wide the shown field displays, using the sheet's live boxes together with the
 * stored domain record. Box texts become bounded whole numbers, glComputeDisplayLength combines
 * them with the domain's values, and giFitInt16 narrows the result.
 */
#include "properties/DisplayLength.h"

#include "model/TextValue.h"
#include "model/globals.h"
#include "platform/SheetControls.h"
#include "properties/SheetVariables.h"
#include "store/DomainFetchers.h"
#include "store/RowValues.h"

#include <limits>

namespace qme {

namespace {

// The whole number a length box holds; 0 when it holds none.
qint32 boxNumber(const SheetControls &controls, const QString &box)
{
    const qint64 value = glRoundHalfAway(gdValueOfText(controls.text(box)));
    // Clamped while still 64 bits wide, since a plain cast could change the number: 3000000000
    // becomes 2147483647.
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), value,
                         qint64(std::numeric_limits<qint32>::max())));
}

} // namespace

qint16 mCalculateFieldLength(SheetControls &controls, const tSheetVariables &sheet)
{
    static const tField noField;
    const bool shown = sheet.mlIndex >= 0 && size_t(sheet.mlIndex) < gaFields.size();
    const tField &field = shown ? gaFields[size_t(sheet.mlIndex)] : noField;
    // Index 0 counts as no domain, like an index past the end; the computation then gets data type
    // 0 and format length 0.
    const bool hasDomain
        = field.nDomainIndex > 0 && size_t(field.nDomainIndex) < gaDomains.size();
    const tDomain *domain = hasDomain ? &gaDomains[size_t(field.nDomainIndex)] : nullptr;

    bool formatFailed = false;
    const qint64 length = glComputeDisplayLength(
        domain ? domain->lDataType : 0, boxNumber(controls, QStringLiteral("txtMaxDispLen")),
        boxNumber(controls, QStringLiteral("txtMaxInpLen")),
        controls.text(QStringLiteral("txtDisplayFormat")),
        controls.value(QStringLiteral("chkLinkDisplFormatToDomain")) != 0,
        domain ? domain->nDisplayFormatLength : 0, formatFailed);
    if (formatFailed)
        return field.iFieldLength;
    return giFitInt16(length, QStringLiteral("display length of ") + field.sFieldName);
}

} // namespace qme
