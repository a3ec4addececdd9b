#include "validation/CheckRows.h"

namespace qme {

std::vector<CheckRow> gHostCheckRows()
{
    return {};
}

} // namespace qme
