#pragma once

namespace qme {

// Empties the design model: groups, fields, domains, table-field rows, form
// commands, the omod list and the icon files each keep one fresh element 0
// and every counter is 0; no documentation delete is pending, and no stored
// row is known (gaStoredRows). The group, field and command of element 0
// are marked free (-1). Run once at start-up, before a design is loaded.
void gResetModelArrays();

} // namespace qme
