/*
 * Pairs box names with host look-up checks; each check reads its box through its own constant, so
 * a renamed box must change in both places.
 */
#include "validation/CheckRows.h"
#include "validation/HostChecks.h"

namespace qme {

std::vector<CheckRow> gHostCheckRows()
{
    return {
        {QStringLiteral("txtIcon"), mbValidateIcon},
        {QStringLiteral("txtMessage"), mbValidateMessage},
        {QStringLiteral("txtZoomReturnField"), mbValidateZoomReturnField},
        {QStringLiteral("txtFieldZoomTo"), mbValidateFieldZoomTo},
        {QStringLiteral("txtParentTable"), mbValidateParentTable},
    };
}

} // namespace qme
