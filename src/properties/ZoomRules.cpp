#include "properties/PropertySheet.h"

namespace qme {

const QList<SheetRule> &sheetZoomRules()
{
    static const QList<SheetRule> rules = {};
    return rules;
}

} // namespace qme
