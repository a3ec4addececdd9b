#include "properties/PropertySheet.h"

namespace qme {

const QList<SheetRule> &sheetHelpRules()
{
    static const QList<SheetRule> rules = {};
    return rules;
}

} // namespace qme
