/*
 * Ties control names to the field checks, for mbValidateByName to search. The comparison there is
 * exact and a name without a row passes, so a misspelt name here would switch its check off
 * without any message.
 */
#include "validation/CheckRows.h"

#include "validation/FieldChecks.h"

namespace qme {

std::vector<CheckRow> gFieldCheckRows()
{
    // Both domain boxes check the pair, the package box first.
    const auto domain = [](SheetControls &c) {
        // The lambda captures nothing, because CheckRow holds a bare function pointer and a
        // capturing lambda would not convert to one.
        return mbValidateDomain(c, QStringLiteral("txtDomainPackage"), QStringLiteral("txtDomainCode"));
    };
    return {
        {QStringLiteral("txtDefaultValue"), mbValidateDefaultValue},
        {QStringLiteral("txtDisplayFormat"), mbValidateDisplayFormat},
        {QStringLiteral("txtDomainCode"), domain},
        {QStringLiteral("txtDomainPackage"), domain},
        {QStringLiteral("txtElement"), mbValidateElement},
        {QStringLiteral("txtFieldName"), mbValidateFieldName},
        {QStringLiteral("cboFieldType"), mbValidateFieldType},
        {QStringLiteral("txtFieldNamePict"), mbValidatePictFieldName},
        {QStringLiteral("txtInpRefExpr"), mbValidateInpRefExpr},
        {QStringLiteral("txtLangUnitExpr"), mbValidateLangUnitExpr},
        {QStringLiteral("txtMaxDispLen"), mbValidateMaxDispLen},
        {QStringLiteral("txtMaxInpLen"), mbValidateMaxInpLen},
        {QStringLiteral("txtMinInpLength"), mbValidateMinInpLen},
        {QStringLiteral("txtSearchDesc"), mbValidateSearchDesc},
        {QStringLiteral("optStrUrlArea"), mbValidateUrlArea},
    };
}

} // namespace qme
