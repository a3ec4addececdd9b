#include "properties/PropertySheet.h"

namespace qme {

const QList<SheetRule> &sheetNavigationRules()
{
    static const QList<SheetRule> rules = {};
    return rules;
}

} // namespace qme
