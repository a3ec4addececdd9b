#include "model/Log.h"

#include "model/globals.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <optional>

namespace qme {

namespace {

std::optional<quint32> g_previousTick;

const char *const kLogFiles[] = {"QuilmrEd.txt", "Quilmr1.txt", "Quilmr2.txt", "Quilmr3.txt"};

QString logPath(int generation)
{
    return gsTempPath + QLatin1Char('/') + QLatin1String(kLogFiles[generation]);
}

// Copies one generation over the next older one; a missing source leaves
// the target as it is.
void shiftGeneration(int from)
{
    const QString source = logPath(from);
    const QString target = logPath(from + 1);
    if (!QFile::exists(source))
        return;
    const QString fresh = target + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!QFile::copy(source, fresh))
        return;
    QFile::remove(target);
    if (!QFile::rename(fresh, target))
        QFile::remove(fresh);
}

} // namespace

QString gsLogSeconds(quint32 previousTick, quint32 currentTick)
{
    const quint32 elapsed = currentTick - previousTick; // wraps like the counter
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(elapsed) / 1000.0, 'f', 3);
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

    QFile file(logPath(0));
    bool opened = false;
    if (gbLogFirstWrite) {
        for (int from = 2; from >= 0; --from)
            shiftGeneration(from);
        opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    } else {
        opened = file.open(QIODevice::WriteOnly | QIODevice::Append);
    }

    const QString line = clock.now().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" (")
            + gsLogSeconds(*g_previousTick, current) + QStringLiteral(") - ") + text
            + QStringLiteral("\r\n");
    if (opened)
        file.write(line.toUtf8());
    g_previousTick = current;
    file.close();
}

} // namespace qme
