#include "validation/CheckRows.h"

namespace qme {

std::vector<CheckRow> gLabelCheckRows()
{
    return {};
}

} // namespace qme
