#pragma once

// Reads back the log this test run wrote into the temporary folder.
//
// Header only, like the log it reads: it needs no more than the model's
// globals.

#include "model/globals.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace qme::test {

// The text after " - " of every line of the log (QuilmrEd.txt in
// gsTempPath) that contains fragment; every line when fragment is empty.
// Empty when there is no log.
inline QStringList logLines(const QString &fragment = QString())
{
    QFile file(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
        const qsizetype at = line.indexOf(QStringLiteral(" - "));
        if (at >= 0 && line.contains(fragment))
            lines << line.mid(at + 3);
    }
    return lines;
}

} // namespace qme::test
