#pragma once

#include <QString>

namespace qme {

// Writes every live group, field, domain and form command into the log, one
// entry per record with its members by name. Nothing happens while logging
// is off.
void gLogModelDump();

// The same entries as one text, whether or not the log is on: for comparing
// the model before and after a step.
QString gsModelDumpText();

} // namespace qme
