#pragma once

namespace qme {

// Writes every live group, field, domain and form command into the log, one
// entry per record with its members by name. Nothing happens while logging
// is off.
void gLogModelDump();

} // namespace qme
