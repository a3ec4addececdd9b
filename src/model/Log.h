#pragma once

#include <QString>

namespace qme {

// Appends one line to the log "QuilmrEd.txt" in gsTempPath when logging is
// on: "hh:mm:ss (seconds since the previous line) - text". The first line of
// a run shifts the older logs by one generation and opens the new log, which
// stays open for the run: each line is written to it with one write call and
// kept back nowhere, so a crash loses at most the line being written. Errors
// are ignored: a line that cannot be written is lost and nothing else happens.
void gLogMessage(const QString &text);

// The text as one log line: every line break (CR LF, CR or LF) made a blank.
QString gsLogLine(const QString &text);

// Forgets the interval clock, as at the start of a new run (for tests).
void gResetLogClock();

// The seconds column of a line: the milliseconds between two tick readings
// (a 32-bit counter that wraps) as seconds with three decimals, in the
// locale's decimal separator and without group separators.
QString gsLogSeconds(quint32 previousTick, quint32 currentTick);

} // namespace qme
