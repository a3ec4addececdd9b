#include "validation/ControlChecks.h"

#include "model/Messages.h"
#include "platform/SheetControls.h"
#include "validation/BoxInput.h"
#include "validation/CheckRows.h"

#include <vector>

namespace qme {

namespace {

// Every control that has an own check, from the three families. The names
// are distinct, so the first match is the only one.
const std::vector<CheckRow> &allCheckRows()
{
    static const std::vector<CheckRow> rows = [] {
        std::vector<CheckRow> all;
        for (auto family : {gFieldCheckRows, gHostCheckRows, gLabelCheckRows}) {
            std::vector<CheckRow> part = family();
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }();
    return rows;
}

} // namespace

bool gbValidateControl(SheetControls &controls, const QString &control, qint16 iLevel,
                       const QString &sType)
{
    if ((iLevel & 1) && !mbValidateMandatory(controls, control, sType))
        return false;
    if ((iLevel & 2) && !mbValidateByName(controls, control))
        return false;
    return true;
}

bool mbValidateMandatory(SheetControls &controls, const QString &control, const QString &sType)
{
    if (controls.text(control) != sType)
        return true;
    glShowMessage(2, 10, 48, QString(), QString(), QString());
    return false;
}

bool mbValidateByName(SheetControls &controls, const QString &control)
{
    // A code holds printable ASCII only: any other character is refused
    // before the box's own check asks the host, without a message of its
    // own, as the names' checks refuse it.
    if (gbIsCodeBox(control) && !gbIsNameBox(control) && !gbIsCodeText(controls.text(control)))
        return false;
    for (const CheckRow &row : allCheckRows()) {
        if (row.name == control)
            return row.check(controls);
    }
    return true;
}

bool mbValidateNothing(SheetControls &)
{
    return true;
}

} // namespace qme
