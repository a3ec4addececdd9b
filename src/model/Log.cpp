// The log of a run and its older generations in the temporary folder.
#include "model/Log.h"

#include "model/globals.h"
#include "platform/OwnFiles.h"
#include "platform/Platform.h"

#include <QLocale>

#include <optional>

namespace qme {

namespace {

std::optional<quint32> g_previousTick;

// The log of this run, open from its first line on: a line costs one write
// instead of an open, a write and a close each.
OwnAppendFile g_logFile;

const char *const kLogFiles[] = {"QuilmrEd.txt", "Quilmr1.txt", "Quilmr2.txt", "Quilmr3.txt"};

QString logPath(int generation)
{
    return gsTempPath + QLatin1Char('/') + QLatin1String(kLogFiles[generation]);
}

// Copies one generation over the next older one; a missing source leaves
// the target as it is. The temporary folder is shared with other users, so
// only plain files of ours are copied and replaced: a link or someone else's
// file at either name keeps that generation where it is.
void shiftGeneration(int from)
{
    gbCopyOwnFile(logPath(from), logPath(from + 1));
}

} // namespace

QString gsLogSeconds(quint32 previousTick, quint32 currentTick)
{
    const quint32 elapsed = currentTick - previousTick; // wraps like the counter
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(elapsed) / 1000.0, 'f', 3);
}

QString gsLogLine(const QString &text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void gResetLogClock()
{
    g_previousTick.reset();
}

void gLogMessage(const QString &text)
{
    if (!gbLogging)
        return;
    Clock &clock = systemClock();
    const quint32 current = clock.tickCount();
    if (!g_previousTick)
        g_previousTick = current;

    // A log name that is a link or someone else's file is never written
    // through: the line is lost instead. The first line of a run closes the
    // log of the run before, shifts the generations and starts a new log;
    // the later lines go to the file that line opened, and a log that could
    // not be opened is tried again at the next line.
    const QString path = logPath(0);
    if (gbLogFirstWrite) {
        g_logFile.close();
        for (int from = 2; from >= 0; --from)
            shiftGeneration(from);
        g_logFile.open(path, OwnFileWrite::Truncate);
    } else if (!g_logFile.isOpen() || g_logFile.path() != path) {
        g_logFile.open(path, OwnFileWrite::Append);
    }

    const QString line = clock.now().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" (")
            + gsLogSeconds(*g_previousTick, current) + QStringLiteral(") - ") + text
            + QStringLiteral("\r\n");
    g_logFile.append(line.toUtf8());
    g_previousTick = current;
}

} // namespace qme
