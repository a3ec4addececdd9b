#pragma once

// Splitting an SQL script into single statements, for a driver that runs
// one statement per call.

#include <QString>
#include <QStringList>

namespace qme::sim {

struct SqlScriptSplit
{
    QStringList statements;
    // Empty when the whole script was split; otherwise why not, with the
    // line it concerns.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// The statements of script, in order, each without its ";" and without
// leading and trailing white space. A ";" ends a statement only outside
// 'text literals' (a doubled '' stays inside), "quoted", `quoted` and
// [bracketed] names, "--" line comments and /* block comments */.
// Comments are dropped, each replaced by one blank; statements holding
// nothing else are left out. A literal, quoted name or block comment that
// is still open at the end of the script is an error, and no statements
// are given then.
//
// A statement that itself holds ";" outside literals (the body of a
// trigger) is not supported.
SqlScriptSplit splitSqlScript(const QString &script);

} // namespace qme::sim
