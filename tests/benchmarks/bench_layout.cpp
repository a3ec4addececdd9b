// Times the layout calculation on the generated 999-field design with every
// domain loaded, so that no host call is made, and prints the median time
// of one calculation.
//
//   bench_layout [runs] [fields] [seed]     (defaults: 25 999 1)

#include "DesignGenerator.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "model/globals.h"
#include "vemosim/VemoSimulator.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

using namespace qme;
using namespace qme::test;

namespace {

int argument(const QStringList &arguments, int position, int fallback)
{
    bool ok = false;
    const int value = arguments.value(position).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int runs = argument(arguments, 1, 25);
    const int fields = argument(arguments, 2, 999);
    const quint32 seed = quint32(argument(arguments, 3, 1));

    TestPlatform platform;
    QStringList problems;
    platform.prompts.report = [&problems](const QString &why) { problems << why; };
    RecordingMessageService messages;
    RecordingMainWindow window;
    FakeModelHost modelHost;
    // A host without a dictionary: any call would land in its call log.
    auto host = std::make_shared<sim::VemoSimulator>(sim::VemoSimulator::Config {});
    goVemoApplication = host;
    gbLogging = false;
    glBytesPerChar = 1;
    glSessionTiv = 1075;
    glBackendGeneration = 5;
    gInitFormTableDescriptions();
    gInitTableDescriptions();

    const GeneratedDesign design = generateDesign(window.groups, fields, seed);
    // The first calculation also makes the virtual groups and resolves the
    // domains the fields left open; it is not counted.
    gCalculateAlignment();

    std::vector<qint64> times;
    times.reserve(size_t(runs));
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        gCalculateAlignment();
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    const qint64 median = runs % 2 == 1
        ? times[size_t(runs / 2)]
        : (times[size_t(runs / 2 - 1)] + times[size_t(runs / 2)]) / 2;

    std::printf("gCalculateAlignment, %d fields in %d groups (seed %u): median %.3f ms per "
                "calculation over %d runs (fastest %.3f ms, slowest %.3f ms)\n",
                design.fieldCount, design.groupCount, seed, milliseconds(median), runs,
                milliseconds(times.front()), milliseconds(times.back()));

    if (!host->callLog().isEmpty())
        problems << QStringLiteral("the calculation called the host %1 times")
                        .arg(host->callLog().size());
    if (!messages.records.isEmpty())
        problems
            << QStringLiteral("the calculation showed %1 messages").arg(messages.records.size());
    for (const ScriptedPrompts::Shown &box : platform.prompts.shown())
        problems << QStringLiteral("box shown: ") + box.text;
    goVemoApplication.reset();
    for (const QString &problem : std::as_const(problems))
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return problems.isEmpty() ? 0 : 1;
}
