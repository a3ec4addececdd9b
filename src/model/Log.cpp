// The log of a run and its older generations in the temporary folder.
#include "model/Log.h"

#include "model/globals.h"
#include "platform/OwnFiles.h"
#include "platform/Platform.h"

#include <QDateTime>
#include <QLocale>

#include <optional>

namespace qme {

namespace {

std::optional<quint32> g_previousTick;

// The time of day of the last line, kept for the lines of the same second.
qint64 g_timeSecond = 0;
int g_timeOffset = 0;
QString g_timeText;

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
    // A locale that writes the digits 0 to 9 gets the whole seconds and the
    // three digits of the milliseconds put together here, which costs far
    // less than formatting a fraction for every line.
    if (locale.zeroDigit() == QLatin1String("0")) {
        QString text = QString::number(elapsed / 1000);
        text += locale.decimalPoint();
        const quint32 ms = elapsed % 1000;
        text += QChar(char16_t(u'0' + ms / 100));
        text += QChar(char16_t(u'0' + ms / 10 % 10));
        text += QChar(char16_t(u'0' + ms % 10));
        return text;
    }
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

    // A message may be a call text of tens of kilobytes: the line is put
    // together in one string, its room reserved once.
    const QDateTime now = clock.now();
    const qint64 ms = now.toMSecsSinceEpoch();
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (g_timeText.isEmpty() || second != g_timeSecond || now.offsetFromUtc() != g_timeOffset) {
        g_timeText = now.toString(QStringLiteral("HH:mm:ss"));
        g_timeSecond = second;
        g_timeOffset = now.offsetFromUtc();
    }
    const QString &time = g_timeText;
    const QString seconds = gsLogSeconds(*g_previousTick, current);
    QString line;
    line.reserve(time.size() + seconds.size() + text.size() + 8);
    line += time;
    line += QLatin1String(" (");
    line += seconds;
    line += QLatin1String(") - ");
    line += text;
    line += QLatin1String("\r\n");
    g_logFile.append(line.toUtf8());
    g_previousTick = current;
}

} // namespace qme
