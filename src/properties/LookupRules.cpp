#include "properties/PropertySheet.h"

namespace qme {

const QList<SheetRule> &sheetLookupRules()
{
    static const QList<SheetRule> rules = {};
    return rules;
}

} // namespace qme
