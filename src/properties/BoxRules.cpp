#include "properties/PropertySheet.h"

namespace qme {

const QList<SheetRule> &sheetBoxRules()
{
    static const QList<SheetRule> rules = {};
    return rules;
}

} // namespace qme
