#include "validation/CheckRows.h"

namespace qme {

std::vector<CheckRow> gFieldCheckRows()
{
    return {};
}

} // namespace qme
