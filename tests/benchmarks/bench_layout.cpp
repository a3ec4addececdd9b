// Times the layout calculation and the design checks on the generated
// 999-field design with every domain loaded, so that no host call is made,
// and prints the median time of one calculation and of one check run.
// Several field counts, separated by commas, are timed one after the other
// in one process, each against the first: the ratio shows whether the time
// grows with the design or faster.
//
//   bench_layout [runs] [fields[,fields...]] [seed]     (defaults: 25 999 1)
//
// --short runs each once. Exits with 1 when a calculation or the design
// checks refused the design, the host was called, or a line, message or
// box was shown.

#include "BenchSupport.h"
#include "DesignGenerator.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "layout/DesignChecks.h"
#include "layout/ModelessMessages.h"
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

// The design-check lines, counted instead of shown.
class CountedCheckLines : public ModelessMessages
{
public:
    CountedCheckLines() : m_previous(installModelessMessages(this)) { }
    ~CountedCheckLines() override { installModelessMessages(m_previous); }
    CountedCheckLines(const CountedCheckLines &) = delete;
    CountedCheckLines &operator=(const CountedCheckLines &) = delete;

    bool gbShowModelessMessage(const QString &, const QString &, const QString &, const QString &,
                               const QString &) override
    {
        ++lines;
        return true;
    }

    int lines = 0;

private:
    ModelessMessages *m_previous;
};

struct Timing
{
    qint64 median = 0;
    qint64 fastest = 0;
    qint64 slowest = 0;
};

template<typename Step> Timing timed(int runs, Step step)
{
    std::vector<qint64> times;
    times.reserve(size_t(runs));
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    const qint64 median = runs % 2 == 1
        ? times[size_t(runs / 2)]
        : (times[size_t(runs / 2 - 1)] + times[size_t(runs / 2)]) / 2;
    return {median, times.front(), times.back()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::BenchRun how = bench::benchRun(app.arguments());
    const QStringList &arguments = how.arguments;
    const int runs = argument(arguments, 1, how.isShort ? 1 : 25);
    QList<int> fieldCounts;
    for (const QString &count : arguments.value(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int value = count.toInt();
        if (value > 0)
            fieldCounts << value;
    }
    if (fieldCounts.isEmpty())
        fieldCounts << 999;
    const quint32 seed = quint32(argument(arguments, 3, 1));

    TestPlatform platform;
    QStringList problems;
    platform.prompts.report = [&problems](const QString &why) { problems << why; };
    RecordingMessageService messages;
    RecordingMainWindow window;
    FakeModelHost modelHost;
    CountedCheckLines checkLines;
    // A host without a dictionary: any call would land in its call log.
    auto host = std::make_shared<sim::VemoSimulator>(sim::VemoSimulator::Config {});
    goVemoApplication = host;
    gbLogging = false;
    glBytesPerChar = 1;
    glSessionTiv = 1075;
    glBackendGeneration = 5;
    gInitFormTableDescriptions();
    gInitTableDescriptions();

    Timing firstLayout;
    Timing firstChecks;
    int firstFields = 0;
    for (const int fields : std::as_const(fieldCounts)) {
        const GeneratedDesign design = generateDesign(window.groups, fields, seed);
        // The first calculation also makes the virtual groups and resolves
        // the domains the fields left open; it is not counted.
        bool laidOut = gCalculateAlignment();
        const Timing layout
            = timed(runs, [&laidOut] { laidOut = gCalculateAlignment() && laidOut; });
        if (!laidOut)
            problems << QStringLiteral("the layout of the %1-field design was not calculated")
                            .arg(fields);
        const Node *root = window.groups.node(QStringLiteral("g_0"));
        bool valid = true;
        const Timing checks = timed(runs, [&valid, root] { valid = mbValidateDesign(root) && valid; });
        if (!valid)
            problems << QStringLiteral("the design checks refused the %1-field design").arg(fields);

        std::printf("gCalculateAlignment, %d fields in %d groups (seed %u): median %.3f ms per "
                    "calculation over %d runs (fastest %.3f ms, slowest %.3f ms)\n",
                    design.fieldCount, design.groupCount, seed, milliseconds(layout.median), runs,
                    milliseconds(layout.fastest), milliseconds(layout.slowest));
        std::printf("mbValidateDesign, %d fields: median %.3f ms per check run (fastest %.3f ms, "
                    "slowest %.3f ms)\n",
                    design.fieldCount, milliseconds(checks.median), milliseconds(checks.fastest),
                    milliseconds(checks.slowest));
        if (firstFields == 0) {
            firstLayout = layout;
            firstChecks = checks;
            firstFields = design.fieldCount;
        } else {
            std::printf("  against %d fields: %.2f times the fields, layout %.2f times the time, "
                        "checks %.2f times the time\n",
                        firstFields, double(design.fieldCount) / firstFields,
                        double(layout.median) / double(firstLayout.median),
                        double(checks.median) / double(firstChecks.median));
        }
    }

    if (!host->callLog().isEmpty())
        problems << QStringLiteral("the calculation called the host %1 times")
                        .arg(host->callLog().size());
    if (checkLines.lines > 0)
        problems << QStringLiteral("the design checks added %1 lines").arg(checkLines.lines);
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
