/*
 * Pairs the label boxes with their checks. The code checks look up a changed code and reset the
 * label properties for an empty one; the size checks show the label's text again for a changed
 * size.
 */
#include "validation/CheckRows.h"
#include "validation/ControlChecks.h"
#include "validation/LabelChecks.h"

namespace qme {

std::vector<CheckRow> gLabelCheckRows()
{
    return {
        // Boxes whose value needs no check of its own.
        {QStringLiteral("txtStartPosOfString"), mbValidateNothing},
        {QStringLiteral("cboLabelPosition"), mbValidateNothing},
        {QStringLiteral("txtGroupLabelCode"), mbValidateGroupLabelCode},
        {QStringLiteral("txtGroupCols"), mbValidateGroupCols},
        {QStringLiteral("txtLabelCode"), mbValidateLabelCode},
        {QStringLiteral("txtLabelCodePict"), mbValidateLabelCodePict},
        {QStringLiteral("txtLabelHeightMO"), mbValidateLabelHeightMO},
        {QStringLiteral("txtLabelHeightSO"), mbValidateLabelHeightSO},
        {QStringLiteral("txtLabelLengthMO"), mbValidateLabelLengthMO},
        {QStringLiteral("txtLabelLengthSO"), mbValidateLabelLengthSO},
        {QStringLiteral("txtLabelLenPict"), mbValidateLabelLenPict},
        {QStringLiteral("txtLabelHghtPict"), mbValidateLabelHghtPict},
        {QStringLiteral("txtLabelSearchGroups"),
         [](SheetControls &c) {
             // The check needs the box name besides the controls, so the lambda supplies it. It
             // empties the box and accepts, so no search text outlasts the check.
             return mbClearLabelSearch(c, QStringLiteral("txtLabelSearchGroups"));
         }},
        {QStringLiteral("txtLabelSearchString"),
         [](SheetControls &c) {
             // This name must repeat the row's own, or a different box would be emptied.
             return mbClearLabelSearch(c, QStringLiteral("txtLabelSearchString"));
         }},
    };
}

} // namespace qme
